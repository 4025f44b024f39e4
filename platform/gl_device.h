// The sprite device: an OpenGL 3.3 core context on the game window that draws
// textured quads from one vertex buffer, with 16-bit textures, six fixed blend
// states and nearest sampling. The game decides what to draw; this layer only
// knows how.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// The fixed blend states. Source and destination colour factors:
// A src alpha / inverse src alpha, B constant / inverse constant,
// C constant / zero, D src alpha / dest colour, E constant / dest colour,
// F inverse constant / dest colour. Alpha always one / zero.
enum class BlendState : int32_t { A, B, C, D, E, F };

enum class DeviceLoss { None, HungOrReset, Other };

// Where the 1280 x 720 canvas lands in the drawable: the largest centred 16:9
// rectangle (GL window coordinates, origin bottom-left).
struct ViewportRect {
  int x, y, width, height;
};
ViewportRect FitCanvas(int drawable_width, int drawable_height);

// Vertices as the device reads them: position x, y, z in clip space, colour
// r, g, b, a, texture coordinate u, v (36 bytes); four per quad, in the order
// left-bottom, left-top, right-bottom, right-top.
constexpr size_t kQuadVertexBytes = 36;

class SpriteDevice {
 public:
  SpriteDevice() = default;
  ~SpriteDevice();
  SpriteDevice(const SpriteDevice&) = delete;
  SpriteDevice& operator=(const SpriteDevice&) = delete;

  // Creates the context on the window (the SDL window of plat::Window), the
  // program from the two GLSL sources, a vertex buffer for max_quads quads and
  // the sampler. 1 on success; a negative result with the reason on stderr.
  int Start(void* window, const char* vertex_source, const char* pixel_source, size_t max_quads);
  // Frees every object and the context.
  void Stop();
  bool Started() const { return context_ != nullptr; }

  // A width x height texture from B5G5R5A1 texels (alpha in bit 15, red in
  // bits 10-14, green 5-9, blue 0-4), rows top first. 0 on failure.
  uint32_t CreateTexture(int width, int height, const uint16_t* texels);
  void DeleteTexture(uint32_t texture);
  // Reads a texture back in the same texel format (tests).
  bool ReadTexture(uint32_t texture, int width, int height, std::vector<uint16_t>& texels);

  // One frame: BeginFrame clears the drawable and fits the canvas into it;
  // UploadVertices replaces the vertex buffer's first bytes; DrawQuads draws
  // consecutive quads of that buffer with one texture and one blend state;
  // EndFrame shows the frame with the given swap interval.
  void BeginFrame();
  void UploadVertices(const void* vertices, size_t bytes);
  void DrawQuads(uint32_t texture, BlendState state, const float factor[4], int first_quad,
                 int quad_count);
  DeviceLoss EndFrame(int swap_interval);
  // Asks the driver whether the context was lost.
  DeviceLoss CheckLoss();
  // Waits until every command sent so far has run (benchmarks).
  void WaitIdle();

  int swap_interval() const { return swap_interval_; }
  int draw_calls() const { return draw_calls_; }  // in the last frame
  // Frames shown since the program started, across device restarts (tests).
  uint64_t frames_shown() const { return frames_shown_; }

  // Tests: keep a copy of every frame's canvas as it was just before it was
  // shown. The copy stays on the GPU; LastFrame reads it back (RGB bytes,
  // rows top first) only when asked, once per frame.
  void CaptureFrames(bool on) { capture_ = on; }
  bool LastFrame(std::vector<uint8_t>& rgb, int& width, int& height);

 private:
  void* window_ = nullptr;
  void* context_ = nullptr;
  uint32_t program_ = 0;
  uint32_t vertex_array_ = 0;
  uint32_t vertex_buffer_ = 0;
  uint32_t index_buffer_ = 0;
  uint32_t sampler_ = 0;
  size_t buffer_bytes_ = 0;
  int swap_interval_ = -1;
  bool robust_ = false;
  DeviceLoss lost_ = DeviceLoss::None;
  int draw_calls_ = 0;
  uint64_t frames_shown_ = 0;
  // What is bound, so that unchanged state is not set again.
  uint32_t bound_texture_ = 0;
  int bound_state_ = -1;
  float bound_factor_[4] = {-1, -1, -1, -1};
  void KeepFrame();
  bool capture_ = false;
  uint32_t kept_framebuffer_ = 0;
  uint32_t kept_renderbuffer_ = 0;
  int kept_width_ = 0, kept_height_ = 0;
  bool frame_kept_ = false;
  std::vector<uint8_t> frame_;  // the kept frame once read back
};

// Tests: the next loss check of any device reports a hung or reset device once.
void SimulateDeviceLossForTest();

}  // namespace plat
