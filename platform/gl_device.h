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

// How one quad is drawn: its texture (0 draws
// nothing), its blend state and the blend factor of the states that use one.
struct QuadDraw {
  uint32_t texture;
  BlendState state;
  float factor[4];
};

class SpriteDevice {
 public:
  SpriteDevice() = default;
  ~SpriteDevice();
  SpriteDevice(const SpriteDevice&) = delete;
  SpriteDevice& operator=(const SpriteDevice&) = delete;

  // Creates the context on the window (the SDL window of plat::Window), the
  // program from the two GLSL sources, a vertex buffer for max_quads quads and
  // the sampler. 1 on success; a negative result with the reason on stderr.
  // The pixel shader must discard texels below half alpha: the device relies
  // on it when it draws opaque texels without blending.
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
  // DrawQuads draws `count` quads (four vertices each) in order, each with
  // its own texture and blend state; EndFrame shows the frame with the given
  // swap interval.
  // The picture is the one of drawing the quads one by one, with fewer draws:
  // quads that change nothing on screen are left out, and a quad joins the
  // last batch of its texture and state when it shares no pixel with any
  // quad drawn after that batch (so no pixel sees another order).
  void BeginFrame();
  void DrawQuads(const void* vertices, const QuadDraw* quads, int count);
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
  void SetBlend(int state, const float factor[4], bool blend);
  void WarmUp();

  void* window_ = nullptr;
  void* context_ = nullptr;
  uint32_t program_ = 0;
  uint32_t vertex_array_ = 0;
  uint32_t vertex_buffer_ = 0;
  uint32_t index_buffer_ = 0;
  uint32_t sampler_ = 0;
  size_t buffer_bytes_ = 0;
  size_t max_quads_ = 0;
  int swap_interval_ = -1;
  bool robust_ = false;
  DeviceLoss lost_ = DeviceLoss::None;
  int draw_calls_ = 0;
  uint64_t frames_shown_ = 0;
  ViewportRect viewport_{0, 0, 0, 0};
  // A frame's batches: quads drawn together with one texture and one state,
  // in queue order within the batch (a list through next_).
  struct Batch {
    uint32_t texture;
    int state;
    float factor[4];
    int first, last, count;
  };
  // The pixels (columns and rows of the drawable, inclusive) a quad may touch.
  struct Pixels {
    int left, top, right, bottom;
  };
  struct CellRange {
    int left, top, right, bottom;
  };
  Pixels PixelsOf(const float* vertices, int quad) const;
  CellRange CellsOf(const Pixels& p) const;
  static bool Meet(const Pixels& a, const Pixels& b);
  bool MeetsLaterBatch(int quad, int batch) const;
  void Place(int quad, int batch);
  int& LatestBatchOf(const QuadDraw& q);
  std::vector<Batch> batches_;
  std::vector<Pixels> pixels_;     // by quad
  std::vector<int> quad_batch_;    // by quad
  std::vector<int> next_;          // by quad: the next quad of its batch, or -1
  // Where the quads lie: the drawable in square cells, each with the quads
  // placed over it (a list through the entries) and the latest of their batches.
  struct CellEntry {
    int quad, next;
  };
  int cells_x_ = 0, cells_y_ = 0;
  std::vector<int> cell_first_, cell_latest_;
  std::vector<CellEntry> cell_entries_;
  bool cells_full_ = false;  // then quads join only the last batch
  // The latest batch of each texture and state, by hash; a slot of another
  // frame (its stamp differs) counts as empty.
  struct KeySlot {
    uint32_t stamp;
    uint32_t texture;
    int state;
    float factor[4];
    int batch;
  };
  std::vector<KeySlot> key_slots_;
  uint32_t frame_stamp_ = 0;
  std::vector<uint32_t> indices_;
  // What is bound, so that unchanged state is not set again.
  uint32_t bound_texture_ = 0;
  int bound_state_ = -1;
  int blending_ = -1;
  float bound_factor_[4] = {-1, -1, -1, -1};
  void KeepFrame();
  bool capture_ = false;
  uint32_t kept_framebuffer_ = 0;
  uint32_t kept_renderbuffer_ = 0;
  int kept_width_ = 0, kept_height_ = 0;
  bool frame_kept_ = false;
  std::vector<uint8_t> frame_;  // the kept frame once read back
};

// Tests: every quad is drawn by a draw of its own with blending on, and none
// is left out: the picture the batched frame must equal.
void DrawQuadByQuadForTest(bool on);

// Tests: the next loss check of any device reports a hung or reset device once.
void SimulateDeviceLossForTest();

}  // namespace plat
