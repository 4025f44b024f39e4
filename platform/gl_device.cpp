#include "platform/gl_device.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "platform/x11_window.h"

namespace plat {

namespace {

// Set from outside the device and consumed by the next CheckLoss that has a context.
std::atomic<bool> g_simulated_loss{false};
std::atomic<bool> g_quad_by_quad{false};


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
        // Entries whose name is not an absolute path, such as the main program with its empty
        // name, are left out.
        if (info->dlpi_name && info->dlpi_name[0] == '/') {
          static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        }
        return 0;
      },
      &modules);
  static std::set<std::string> held;
  for (const std::string& m : modules) {
    // RTLD_NOLOAD succeeds only for a module that is still loaded, and then adds a reference. That
    // reference is deliberately never closed; held limits it to one per path however often the
    // device restarts.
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

// Indexed by the state number. DrawQuads skips quads whose state is outside 0 to 5, so later code
// indexes the table without a check.
constexpr BlendFactors kBlendStates[6] = {
    {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},            // A
    {GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR},  // B
    {GL_CONSTANT_COLOR, GL_ZERO},                      // C
    {GL_SRC_ALPHA, GL_DST_COLOR},                      // D
    {GL_CONSTANT_COLOR, GL_DST_COLOR},                 // E
    {GL_ONE_MINUS_CONSTANT_COLOR, GL_DST_COLOR},       // F
};

// States without a constant colour ignore the quad's factor, so quads that differ only in it can
// share a batch.
bool UsesFactor(int state) {
  const BlendFactors& b = kBlendStates[state];
  auto constant = [](GLenum f) { return f == GL_CONSTANT_COLOR || f == GL_ONE_MINUS_CONSTANT_COLOR; };
  return constant(b.source) || constant(b.destination);
}

constexpr int kStateA = static_cast<int>(BlendState::A);
// The batcher's cells, in drawable pixels, and how many quad-over-cell
// entries a frame may hold (a full-screen quad takes about 900 of them).
constexpr int kCellPixels = 32;
// 131072 entries. At 1280 x 720 the grid has 40 x 23 = 920 cells, so about 142 full-screen quads
// fill it; after that, batching goes on with a coarser rule.
constexpr size_t kCellEntries = 1u << 17;
constexpr int kStateB = static_cast<int>(BlendState::B);

// B with a zero factor keeps every pixel as it was: such a quad is left out.
bool ChangesNothing(int state, const float factor[4]) {
  return state == kStateB && factor[0] == 0.0f && factor[1] == 0.0f && factor[2] == 0.0f && factor[3] == 0.0f;
}

}  // namespace

// Gives the largest centred 16:9 area. 1920 x 1200 is too tall and gives (0, 60, 1920, 1080); 2560
// x 1080 is too wide and gives (320, 0, 1920, 1080). The products are 64-bit so that large sizes
// cannot overflow.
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

  // One vertex buffer for the whole queue, and the indices of the quads
  // drawn in a frame (two triangles each).
  max_quads_ = max_quads;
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
  glGenBuffers(1, &index_buffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(max_quads * 6 * sizeof(GLuint)), nullptr,
               GL_STREAM_DRAW);
  indices_.reserve(max_quads * 6);
  batches_.reserve(max_quads);
  pixels_.assign(max_quads, Pixels{});
  quad_batch_.assign(max_quads, -1);
  next_.assign(max_quads, -1);
  cell_entries_.reserve(kCellEntries);
  // Twice as many key slots as quads, a power of two: the search always ends.
  size_t slots = 1;
  while (slots < max_quads * 2) slots *= 2;
  key_slots_.assign(slots, KeySlot{});
  frame_stamp_ = 0;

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
  WarmUp();
  bound_texture_ = 0;
  bound_state_ = -1;
  blending_ = -1;
  std::fill(bound_factor_, bound_factor_ + 4, -1.0f);
  swap_interval_ = -1;
  return 1;
}

// A software driver builds the code for each blend state the first time a
// draw uses it; the game's first frames would pay for that. So every state the
// frames use, and drawing without blending, draws one quad of one pixel from a
// 1 x 1 texture of the pictures' format into the drawable once, waited for and
// cleared again; nothing of it is ever shown.
void SpriteDevice::WarmUp() {
  bound_state_ = -1;
  blending_ = -1;
  std::fill(bound_factor_, bound_factor_ + 4, -1.0f);
  const uint16_t texel = 0xFFFF;  // opaque white
  const uint32_t texture = CreateTexture(1, 1, &texel);
  if (!texture) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(Sdl(window_), &w, &h);
  glViewport(0, 0, std::max(w, 1), std::max(h, 1));
  // Left-bottom, left-top, right-bottom, right-top: one pixel in the lower left corner.
  const float px = 2.0f / static_cast<float>(std::max(w, 1)), py = 2.0f / static_cast<float>(std::max(h, 1));
  const float quad[4][9] = {{-1, -1, 0.5f, 1, 1, 1, 1, 0, 1},
                            {-1, -1 + py, 0.5f, 1, 1, 1, 1, 0, 0},
                            {-1 + px, -1, 0.5f, 1, 1, 1, 1, 1, 1},
                            {-1 + px, -1 + py, 0.5f, 1, 1, 1, 1, 1, 0}};
  const GLuint indices[6] = {0, 1, 2, 2, 1, 3};
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof quad, quad);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof indices, indices);
  const float factor[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  for (int state = -1; state < 6; ++state) {
    SetBlend(std::max(state, 0), factor, state >= 0);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
  }
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  DeleteTexture(texture);
  for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// Also works after a Start that failed part way, since GL ignores the name 0 in these deletes. The
// objects are deleted while their context still exists, and the members are then cleared so that a
// second call does nothing.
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
  max_quads_ = 0;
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
  // Rows are packed at two bytes a texel. With GL's default alignment of 4, a row of 3 texels (6
  // bytes) would be read as 8, and the following rows would be skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB5_A1, width, height, 0, GL_BGRA,
               GL_UNSIGNED_SHORT_1_5_5_5_REV, texels);
  // The upload changed the binding, so the mirror follows; otherwise DrawQuads could skip a bind
  // it needs.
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
  // GL goes back to texture 0 when the bound texture is deleted, and the mirror must say the same.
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
  // glGetTexImage writes as many texels as the texture has, whatever the caller expects, so a size
  // mismatch has to stop here, before the vector could be overrun.
  if (w != width || h != height) return false;
  texels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  // Set on every call because LastFrame leaves the pack alignment at 1.
  glPixelStorei(GL_PACK_ALIGNMENT, 2);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, texels.data());
  return glGetError() == GL_NO_ERROR;
}

void SpriteDevice::BeginFrame() {
  if (!context_) return;
  draw_calls_ = 0;
  // The size the window really has, asked anew each frame: a window manager
  // may keep the window at another size than the one asked for.
  int w = 0, h = 0;
  detail::RealDrawableSize(Sdl(window_), w, h);
  // The whole drawable goes black, then the canvas is drawn into its 16:9 part.
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  viewport_ = FitCanvas(w, h);
  glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  glUseProgram(program_);
  glBindVertexArray(vertex_array_);
}

// Sends only what differs from the last call. With blend off, the state and factor mirrors stay
// untouched and still describe what GL holds. The alpha factors ONE and ZERO store the source
// alpha in every state.
void SpriteDevice::SetBlend(int state, const float factor[4], bool blend) {
  if (static_cast<int>(blend) != blending_) {
    if (blend) {
      glEnable(GL_BLEND);
    } else {
      glDisable(GL_BLEND);
    }
    blending_ = blend;
  }
  if (!blend) return;
  if (state != bound_state_) {
    glBlendFuncSeparate(kBlendStates[state].source, kBlendStates[state].destination, GL_ONE, GL_ZERO);
    bound_state_ = state;
  }
  if (UsesFactor(state) && !std::equal(factor, factor + 4, bound_factor_)) {
    glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    std::copy(factor, factor + 4, bound_factor_);
  }
}

// Finds the inclusive range of viewport pixels a quad may cover. Taking the minimum and maximum
// over the four corners makes quads of negative size work as well.
SpriteDevice::Pixels SpriteDevice::PixelsOf(const float* v, int quad) const {
  constexpr size_t kFloatsPerVertex = kQuadVertexBytes / sizeof(float);
  const float sx = 0.5f * static_cast<float>(viewport_.width), sy = 0.5f * static_cast<float>(viewport_.height);
  float left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
  for (size_t k = 0; k < 4; ++k) {
    const float* p = v + (static_cast<size_t>(quad) * 4 + k) * kFloatsPerVertex;
    const float x = (p[0] + 1.0f) * sx, y = (p[1] + 1.0f) * sy;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  constexpr int kAll = 1 << 20;
  if (!(std::isfinite(left) && std::isfinite(right) && std::isfinite(top) && std::isfinite(bottom))) {
    // This box reaches past the 1e6 clamp below, so it meets every box that is not empty and the
    // quad cannot be moved ahead of one of them.
    return {-kAll, -kAll, kAll, kAll};
  }
  // A pixel is drawn only when its centre lies in the quad; the centres
  // within kSlack of the box count too, for the rasterizer's rounding.
  constexpr float kSlack = 1.0f / 32.0f;
  // Edges 10.0 and 20.0 give pixels 10 to 19. A sliver from 10.6 to 10.9 contains no centre and
  // gives first 11, last 10, which callers read as empty. The clamp keeps the conversion to int in
  // range.
  auto first = [](float edge) { return static_cast<int>(std::clamp(std::ceil(edge - kSlack - 0.5f), -1e6f, 1e6f)); };
  auto last = [](float edge) { return static_cast<int>(std::clamp(std::floor(edge + kSlack - 0.5f), -1e6f, 1e6f)); };
  return {first(left), first(top), last(right), last(bottom)};
}

// Finds the slot for the quad's key by linear probing and returns a reference to its batch number,
// -1 for a key new to this frame. The caller stores the new batch through that reference, which
// stays valid because the table is not resized during a frame.
int& SpriteDevice::LatestBatchOf(const QuadDraw& q) {
  const int state = static_cast<int>(q.state);
  const bool factor = UsesFactor(state);
  uint32_t h = q.texture * 2654435761u ^ static_cast<uint32_t>(state) * 40503u;
  if (factor) {
    for (float f : q.factor) {
      uint32_t bits = 0;
      std::memcpy(&bits, &f, sizeof bits);
      h = (h ^ bits) * 16777619u;
    }
  }
  const size_t mask = key_slots_.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    KeySlot& k = key_slots_[i];
    // A slot with an older stamp counts as empty, so the table needs no clearing between frames.
    if (k.stamp != frame_stamp_) {
      k = KeySlot{frame_stamp_, q.texture, state, {q.factor[0], q.factor[1], q.factor[2], q.factor[3]}, -1};
      return k.batch;
    }
    if (k.texture == q.texture && k.state == state && (!factor || std::equal(q.factor, q.factor + 4, k.factor))) {
      return k.batch;
    }
  }
}

// Both ends are inclusive: 0 to 9 meets 9 to 20 but not 10 to 19.
bool SpriteDevice::Meet(const Pixels& a, const Pixels& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Whether the quad shares a pixel with a quad of a batch after `batch`.
bool SpriteDevice::MeetsLaterBatch(int quad, int batch) const {
  const Pixels& p = pixels_[static_cast<size_t>(quad)];
  if (p.right < p.left || p.bottom < p.top) return false;  // it draws no pixel
  // Without complete cells only the newest batch may be joined, as no batch comes after it. This
  // costs draw calls but never changes the order.
  if (cells_full_) return batch != static_cast<int>(batches_.size()) - 1;
  const CellRange r = CellsOf(p);
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(cells_x_) + static_cast<size_t>(x);
      // The highest batch number in the cell settles most cases without walking its list.
      if (cell_latest_[cell] <= batch) continue;
      for (int e = cell_first_[cell]; e >= 0; e = cell_entries_[static_cast<size_t>(e)].next) {
        const int other = cell_entries_[static_cast<size_t>(e)].quad;
        if (quad_batch_[static_cast<size_t>(other)] > batch && Meet(p, pixels_[static_cast<size_t>(other)])) {
          return true;
        }
      }
    }
  }
  return false;
}

SpriteDevice::CellRange SpriteDevice::CellsOf(const Pixels& p) const {
  // Boxes that reach outside the viewport land in the edge cells, so their quads are still
  // compared with one another there.
  auto cell = [](int pixel, int cells) { return std::clamp(pixel / kCellPixels, 0, cells - 1); };
  return {cell(p.left, cells_x_), cell(p.top, cells_y_), cell(p.right, cells_x_), cell(p.bottom, cells_y_)};
}

// Puts the quad at the end of the batch and over the cells it may touch.
void SpriteDevice::Place(int quad, int b) {
  Batch& batch = batches_[static_cast<size_t>(b)];
  // The quads of a batch form a linked list through next_. A new batch has count 0 and already
  // names this quad as first, so there is nothing to link yet.
  if (batch.count > 0) next_[static_cast<size_t>(batch.last)] = quad;
  batch.last = quad;
  ++batch.count;
  // next_ keeps links from earlier frames, so the end mark has to be written each time.
  next_[static_cast<size_t>(quad)] = -1;
  quad_batch_[static_cast<size_t>(quad)] = b;
  const Pixels& p = pixels_[static_cast<size_t>(quad)];
  if (p.right < p.left || p.bottom < p.top || cells_full_) return;
  const CellRange r = CellsOf(p);
  for (int y = r.top; y <= r.bottom; ++y) {
    for (int x = r.left; x <= r.right; ++x) {
      // Checked before the push, so the vector never reallocates. The quad may be entered in only
      // some of its cells, which is harmless because cells_full_ stops the lookups for the rest of
      // the call.
      if (cell_entries_.size() == cell_entries_.capacity()) {
        cells_full_ = true;  // the cells no longer know every quad
        return;
      }
      const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(cells_x_) + static_cast<size_t>(x);
      cell_entries_.push_back(CellEntry{quad, cell_first_[cell]});
      cell_first_[cell] = static_cast<int>(cell_entries_.size()) - 1;
      // A quad can join an older batch than the latest one in this cell, hence the maximum.
      cell_latest_[cell] = std::max(cell_latest_[cell], b);
    }
  }
}

void SpriteDevice::DrawQuads(const void* vertices, const QuadDraw* quads, int count) {
  if (!context_ || !vertices || !quads || count <= 0) return;
  // The buffers and per-quad arrays are sized for max_quads_; quads beyond that are dropped.
  count = static_cast<int>(std::min(static_cast<size_t>(count), max_quads_));
  // In this mode every quad that has a texture and a valid state gets its own batch in the given
  // order, and blending stays on for state A too.
  const bool one_by_one = g_quad_by_quad.load();
  const float* v = static_cast<const float*>(vertices);
  if (++frame_stamp_ == 0) {  // every slot of old frames becomes empty again
    std::fill(key_slots_.begin(), key_slots_.end(), KeySlot{});
    frame_stamp_ = 1;
  }
  cells_x_ = std::max(1, (viewport_.width + kCellPixels - 1) / kCellPixels);
  cells_y_ = std::max(1, (viewport_.height + kCellPixels - 1) / kCellPixels);
  const size_t cells = static_cast<size_t>(cells_x_) * static_cast<size_t>(cells_y_);
  cell_first_.assign(cells, -1);
  cell_latest_.assign(cells, -1);
  cell_entries_.clear();
  cells_full_ = false;
  batches_.clear();
  for (int i = 0; i < count; ++i) {
    const QuadDraw& q = quads[i];
    const int state = static_cast<int>(q.state);
    if (!q.texture || state < 0 || state > 5) continue;  // an empty slot draws nothing
    if (!one_by_one && ChangesNothing(state, q.factor)) continue;
    pixels_[static_cast<size_t>(i)] = PixelsOf(v, i);
    // The latest batch of the quad's texture and state, unless a quad of a
    // later batch shares a pixel with it; else a new batch.
    int& latest = LatestBatchOf(q);
    if (one_by_one || latest < 0 || MeetsLaterBatch(i, latest)) {
      // Suppose quads 0 and 2 share a key and quad 1 has another. Quad 2 joins batch 0 if it does
      // not touch quad 1; if it does, it opens batch 2, because drawing it with batch 0 would put
      // it beneath quad 1.
      latest = static_cast<int>(batches_.size());
      batches_.push_back(Batch{q.texture, state, {q.factor[0], q.factor[1], q.factor[2], q.factor[3]}, i, i, 0});
    }
    Place(i, latest);
  }
  if (batches_.empty()) return;

  // The batches' quads in batch order; each batch then draws its stretch.
  indices_.clear();
  for (const Batch& batch : batches_) {
    for (int i = batch.first; i >= 0; i = next_[static_cast<size_t>(i)]) {
      // Quad 2 starts at vertex 8 and gives the triangles 8, 9, 10 and 10, 9, 11.
      const GLuint k = static_cast<GLuint>(i) * 4;
      for (GLuint index : {k, k + 1, k + 2, k + 2, k + 1, k + 3}) indices_.push_back(index);
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  // Fresh stores each frame, so the driver never waits for the last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer_bytes_), nullptr, GL_STREAM_DRAW);
  // Vertices are uploaded in their original order, skipped quads included, so an index still
  // follows from the quad's position in the input.
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(static_cast<size_t>(count) * 4 * kQuadVertexBytes),
                  vertices);
  // The index buffer needs no bind here: its binding belongs to the vertex array that BeginFrame
  // binds.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(max_quads_ * 6 * sizeof(GLuint)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indices_.size() * sizeof(GLuint)),
                  indices_.data());
  size_t first_index = 0;
  for (const Batch& batch : batches_) {
    // Opaque texels under state A replace the pixel exactly (the pixel shader
    // discards the others), so A draws without blending.
    SetBlend(batch.state, batch.factor, one_by_one || batch.state != kStateA);
    if (batch.texture != bound_texture_) {
      glBindTexture(GL_TEXTURE_2D, batch.texture);
      bound_texture_ = batch.texture;
    }
    const size_t index_count = static_cast<size_t>(batch.count) * 6;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(index_count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first_index * sizeof(GLuint)));
    // Batches of 3 and 2 quads draw 18 indices from byte 0, then 12 from byte 72.
    first_index += index_count;
    ++draw_calls_;
  }
}

DeviceLoss SpriteDevice::EndFrame(int swap_interval) {
  if (!context_) return DeviceLoss::None;
  // This has to precede the swap, after which the back buffer's contents are undefined.
  if (capture_) KeepFrame();
  if (swap_interval != swap_interval_) {
    SDL_GL_SetSwapInterval(swap_interval);  // may be refused; the frame is shown anyway
    // Remembered even when refused, so the same request is not repeated every frame.
    swap_interval_ = swap_interval;
  }
  SDL_GL_SwapWindow(Sdl(window_));
  ++frames_shown_;
  return CheckLoss();
}

DeviceLoss SpriteDevice::CheckLoss() {
  if (!context_) return DeviceLoss::None;
  // The exchange clears the request, so one request causes one loss and a restarted device does
  // not lose its context again.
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
  const ViewportRect v = viewport_;  // where this frame's canvas was drawn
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
    // RGB rows are tightly packed: at width 1366 a row is 4098 bytes, which the default alignment
    // of 4 would pad to 4100, beyond what rows allows for.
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

void DrawQuadByQuadForTest(bool on) { g_quad_by_quad = on; }

}  // namespace plat
