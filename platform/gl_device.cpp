#include "platform/gl_device.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace plat {

namespace {

std::atomic<bool> g_simulated_loss{false};

SDL_Window* Sdl(void* w) { return static_cast<SDL_Window*>(w); }

// GL drivers keep allocations of their own for the life of the process. When
// SDL unloads them at its shutdown, those allocations lose their last
// reference and leak checkers report them; so the modules loaded whenever a
// context exists stay loaded until the process ends (a module loaded again
// after a restart of the device, too).
void KeepDriverModulesLoaded() {
  std::vector<std::string> modules;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && info->dlpi_name[0] == '/') {
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        }
        return 0;
      },
      &modules);
  static std::set<std::string> held;
  for (const std::string& m : modules) {
    if (held.count(m) == 0 && dlopen(m.c_str(), RTLD_NOW | RTLD_NOLOAD)) held.insert(m);
  }
}

// Compiles one stage; 0 with the compiler's log on stderr on failure.
GLuint CompileStage(GLenum stage, const char* source, const char* what) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
  std::fprintf(stderr, "graphics device: the %s shader does not compile: %s\n", what, log);
  glDeleteShader(shader);
  return 0;
}

struct BlendFactors {
  GLenum source, destination;
};

constexpr BlendFactors kBlendStates[6] = {
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},            // A
    {GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR},  // B
    {GL_CONSTANT_COLOR, GL_ZERO},                      // C
    {GL_SRC_ALPHA, GL_DST_COLOR},                      // D
    {GL_CONSTANT_COLOR, GL_DST_COLOR},                 // E
    {GL_ONE_MINUS_CONSTANT_COLOR, GL_DST_COLOR},       // F
};

bool UsesFactor(int state) {
  const BlendFactors& b = kBlendStates[state];
  auto constant = [](GLenum f) { return f == GL_CONSTANT_COLOR || f == GL_ONE_MINUS_CONSTANT_COLOR; };
  return constant(b.source) || constant(b.destination);
}

}  // namespace

ViewportRect FitCanvas(int w, int h) {
  if (w <= 0 || h <= 0) return {0, 0, 0, 0};
  int vw = w, vh = h;
  if (static_cast<int64_t>(w) * 9 > static_cast<int64_t>(h) * 16) {
    vw = static_cast<int>(static_cast<int64_t>(h) * 16 / 9);
  } else {
    vh = static_cast<int>(static_cast<int64_t>(w) * 9 / 16);
  }
  return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

SpriteDevice::~SpriteDevice() { Stop(); }

int SpriteDevice::Start(void* window, const char* vertex_source, const char* pixel_source,
                        size_t max_quads) {
  Stop();
  if (!window) {
    std::fprintf(stderr, "graphics device: there is no window\n");
    return -2;
  }
  window_ = window;
  // A context that reports resets lets the game rebuild everything after a
  // driver reset; drivers without it get an ordinary context.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_ROBUST_ACCESS_FLAG);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_LOSE_CONTEXT);
  context_ = SDL_GL_CreateContext(Sdl(window));
  robust_ = context_ != nullptr;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_RESET_NOTIFICATION, SDL_GL_CONTEXT_RESET_NO_NOTIFICATION);
  if (!context_) context_ = SDL_GL_CreateContext(Sdl(window));
  if (!context_) {
    std::fprintf(stderr, "graphics device: no OpenGL 3.3 core context: %s\n", SDL_GetError());
    return -2;
  }
  KeepDriverModulesLoaded();
  if (SDL_GL_MakeCurrent(Sdl(window), context_) != 0) {
    std::fprintf(stderr, "graphics device: the context cannot be made current: %s\n", SDL_GetError());
    return -2;
  }
  if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
    std::fprintf(stderr, "graphics device: OpenGL 3.3 core is needed, the driver offers %d.%d\n",
                 epoxy_gl_version() / 10, epoxy_gl_version() % 10);
    return -3;
  }
  robust_ = robust_ && (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_robustness") ||
                        epoxy_has_gl_extension("GL_KHR_robustness"));

  // The program: position already in clip space, colour, texture coordinate.
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex_source, "vertex");
  const GLuint ps = vs ? CompileStage(GL_FRAGMENT_SHADER, pixel_source, "pixel") : 0;
  if (!vs || !ps) {
    if (vs) glDeleteShader(vs);
    return -4;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, ps);
  glBindAttribLocation(program_, 0, "Position");
  glBindAttribLocation(program_, 1, "Colour");
  glBindAttribLocation(program_, 2, "TexCoord");
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(ps);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log - 1, nullptr, log);
    std::fprintf(stderr, "graphics device: the shaders do not link: %s\n", log);
    return -4;
  }
  glUseProgram(program_);
  const GLint texture_uniform = glGetUniformLocation(program_, "Texture");
  if (texture_uniform >= 0) glUniform1i(texture_uniform, 0);

  // Fixed pipeline state: no culling (quads of negative size occur), no depth
  // test, no depth clipping, blending always on.
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_CLAMP);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);

  // One vertex buffer for the whole queue, and the indices that split every
  // quad's four vertices into two triangles.
  buffer_bytes_ = max_quads * 4 * kQuadVertexBytes;
  glGenVertexArrays(1, &vertex_array_);
  glBindVertexArray(vertex_array_);
  glGenBuffers(1, &vertex_buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer_bytes_), nullptr, GL_STREAM_DRAW);
  const GLsizei stride = static_cast<GLsizei>(kQuadVertexBytes);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(28));
  std::vector<GLuint> indices(max_quads * 6);
  for (size_t q = 0; q < max_quads; ++q) {
    const GLuint v = static_cast<GLuint>(q * 4);
    const GLuint quad[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
    std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
  }
  glGenBuffers(1, &index_buffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)),
               indices.data(), GL_STATIC_DRAW);

  // Nearest texels, repeating in every direction.
  glGenSamplers(1, &sampler_);
  if (!sampler_) {
    std::printf("Error : CreateSamplerState() Failed.\n");
    return -5;
  }
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_R, GL_REPEAT);
  glSamplerParameterf(sampler_, GL_TEXTURE_MIN_LOD, 0.0f);
  glSamplerParameterf(sampler_, GL_TEXTURE_MAX_LOD, 3.402823466e+38f);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, sampler_);

  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    std::fprintf(stderr, "graphics device: set-up failed with GL error 0x%04x\n", error);
    return -6;
  }
  bound_texture_ = 0;
  bound_state_ = -1;
  std::fill(bound_factor_, bound_factor_ + 4, -1.0f);
  swap_interval_ = -1;
  return 1;
}

void SpriteDevice::Stop() {
  if (context_) {
    glDeleteSamplers(1, &sampler_);
    glDeleteBuffers(1, &index_buffer_);
    glDeleteBuffers(1, &vertex_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
    glDeleteProgram(program_);
    if (kept_framebuffer_) {
      glDeleteFramebuffers(1, &kept_framebuffer_);
      glDeleteRenderbuffers(1, &kept_renderbuffer_);
    }
    SDL_GL_MakeCurrent(Sdl(window_), nullptr);
    SDL_GL_DeleteContext(context_);
  }
  context_ = nullptr;
  window_ = nullptr;
  program_ = vertex_array_ = vertex_buffer_ = index_buffer_ = sampler_ = 0;
  buffer_bytes_ = 0;
  robust_ = false;
  lost_ = DeviceLoss::None;
  kept_framebuffer_ = kept_renderbuffer_ = 0;
  kept_width_ = kept_height_ = 0;
  frame_kept_ = false;
  frame_.clear();
}

uint32_t SpriteDevice::CreateTexture(int width, int height, const uint16_t* texels) {
  if (!context_ || width <= 0 || height <= 0 || !texels) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (!texture) return 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, width, height, 0, GL_BGRA,
               GL_UNSIGNED_SHORT_1_5_5_5_REV, texels);
  bound_texture_ = texture;
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &texture);
    bound_texture_ = 0;
    return 0;
  }
  return texture;
}

void SpriteDevice::DeleteTexture(uint32_t texture) {
  if (!context_ || !texture) return;
  if (bound_texture_ == texture) bound_texture_ = 0;
  glDeleteTextures(1, &texture);
}

bool SpriteDevice::ReadTexture(uint32_t texture, int width, int height, std::vector<uint16_t>& texels) {
  if (!context_ || !texture || width <= 0 || height <= 0) return false;
  glBindTexture(GL_TEXTURE_2D, texture);
  bound_texture_ = texture;
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  if (w != width || h != height) return false;
  texels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 2);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, texels.data());
  return glGetError() == GL_NO_ERROR;
}

void SpriteDevice::BeginFrame() {
  if (!context_) return;
  draw_calls_ = 0;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Sdl(window_), &w, &h);
  // The whole drawable goes black, then the canvas is drawn into its 16:9 part.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const ViewportRect v = FitCanvas(w, h);
  glViewport(v.x, v.y, v.width, v.height);
  glUseProgram(program_);
  glBindVertexArray(vertex_array_);
}

void SpriteDevice::UploadVertices(const void* vertices, size_t bytes) {
  if (!context_) return;
  bytes = std::min(bytes, buffer_bytes_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  // A fresh store each frame, so the driver never waits for the last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer_bytes_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
}

void SpriteDevice::DrawQuads(uint32_t texture, BlendState state, const float factor[4],
                             int first_quad, int quad_count) {
  if (!context_ || !texture || quad_count <= 0 || first_quad < 0) return;
  const size_t end = (static_cast<size_t>(first_quad) + static_cast<size_t>(quad_count)) * 4 *
                     kQuadVertexBytes;
  if (end > buffer_bytes_) return;
  const int s = static_cast<int>(state);
  if (s < 0 || s > 5) return;
  if (s != bound_state_) {
    glBlendFuncSeparate(kBlendStates[s].source, kBlendStates[s].destination, GL_ONE, GL_ZERO);
    bound_state_ = s;
  }
  if (UsesFactor(s) && !std::equal(factor, factor + 4, bound_factor_)) {
    glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    std::copy(factor, factor + 4, bound_factor_);
  }
  if (texture != bound_texture_) {
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_texture_ = texture;
  }
  glDrawElements(GL_TRIANGLES, quad_count * 6, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<uintptr_t>(first_quad) * 6 * sizeof(GLuint)));
  ++draw_calls_;
}

DeviceLoss SpriteDevice::EndFrame(int swap_interval) {
  if (!context_) return DeviceLoss::None;
  if (capture_) KeepFrame();
  if (swap_interval != swap_interval_) {
    SDL_GL_SetSwapInterval(swap_interval);  // may be refused; the frame is shown anyway
    swap_interval_ = swap_interval;
  }
  SDL_GL_SwapWindow(Sdl(window_));
  ++frames_shown_;
  return CheckLoss();
}

DeviceLoss SpriteDevice::CheckLoss() {
  if (!context_) return DeviceLoss::None;
  if (g_simulated_loss.exchange(false)) lost_ = DeviceLoss::HungOrReset;
  if (lost_ == DeviceLoss::None && robust_) {
    switch (glGetGraphicsResetStatus()) {
      case GL_NO_ERROR:
        break;
      case GL_GUILTY_CONTEXT_RESET:
      case GL_INNOCENT_CONTEXT_RESET:
        lost_ = DeviceLoss::HungOrReset;
        break;
      default:
        lost_ = DeviceLoss::Other;
        break;
    }
  }
  // A lost context stays lost until the device is started again.
  return lost_;
}

void SpriteDevice::WaitIdle() {
  if (context_) glFinish();
}

void SpriteDevice::KeepFrame() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Sdl(window_), &w, &h);
  const ViewportRect v = FitCanvas(w, h);
  if (v.width <= 0 || v.height <= 0) return;
  if (!kept_framebuffer_) {
    glGenFramebuffers(1, &kept_framebuffer_);
    glGenRenderbuffers(1, &kept_renderbuffer_);
  }
  if (v.width != kept_width_ || v.height != kept_height_) {
    glBindRenderbuffer(GL_RENDERBUFFER, kept_renderbuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, v.width, v.height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept_framebuffer_);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, kept_renderbuffer_);
    kept_width_ = v.width;
    kept_height_ = v.height;
  }
  // A copy on the GPU only: the pixels come back to memory when a test asks.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, kept_framebuffer_);
  glBlitFramebuffer(v.x, v.y, v.x + v.width, v.y + v.height, 0, 0, v.width, v.height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  frame_kept_ = true;
  frame_.clear();
}

bool SpriteDevice::LastFrame(std::vector<uint8_t>& rgb, int& width, int& height) {
  if (!context_ || !frame_kept_) return false;
  if (frame_.empty()) {
    const size_t stride = static_cast<size_t>(kept_width_) * 3;
    std::vector<uint8_t> rows(stride * static_cast<size_t>(kept_height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_framebuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kept_width_, kept_height_, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom first; the copy keeps the canvas's own order.
    frame_.resize(rows.size());
    for (int y = 0; y < kept_height_; ++y) {
      std::memcpy(frame_.data() + static_cast<size_t>(y) * stride,
                  rows.data() + static_cast<size_t>(kept_height_ - 1 - y) * stride, stride);
    }
  }
  rgb = frame_;
  width = kept_width_;
  height = kept_height_;
  return true;
}

void SimulateDeviceLossForTest() { g_simulated_loss = true; }

}  // namespace plat
