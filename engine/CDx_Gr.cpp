/*
 * Turns draw commands into textured quads and keeps the textures they use in numbered slots.
 * DrawSprite does the geometry at once, storing four clip-space vertices and the slot, colour and
 * blend mode in a queue; Present later pairs each queued sprite with its slot's texture and a
 * blend state and passes the lot to the device. Textures arrive as bitmaps, are converted to
 * 16-bit texels with a one-bit alpha, and go into a slot under a fresh stamp. Init must have
 * started the device before Present can draw, and ClearSpriteQueue starts the next list of
 * sprites.
 */
#include "engine/CDx_Gr.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/GraphicsWorld.h"
#include "engine/Shell.h"
#include "engine/System.h"
#include "platform/files.h"
#include "world/Game.h"

namespace {

constexpr float kClipX = 0.00078125f;  // 2 / 2560
constexpr float kClipY = 0.00138888f;  // just under 1/720
constexpr float kDepthScale = 0.0001f;
constexpr float kRotatedDepth = 0.8192f;
constexpr int32_t kPictureSize = 512;

// Decides the texture coordinate scale in DrawSprite: source pixels are divided by 128 for slots
// from kFirstSmallSlot up and by 512 below it, whatever size the slot's texture really has.
bool SmallSlot(int32_t slot) { return slot >= kFirstSmallSlot; }
bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kTextureSlotCount; }

// Texture stamps count up over the whole process, so no two textures share one.
uint64_t g_next_stamp = 0;

// Bit 15 is alpha, then five bits each of red, green and blue, the low three bits of each channel
// being dropped. For example (255, 128, 8) gives 0xFE01.
uint16_t Opaque555(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}
// Bit 15 is clear, so the texel has zero alpha; its colour bits are full red and blue.
constexpr uint16_t kTransparent = 0x7C1F;

}  // namespace

// ---- Blend states ------------------------------------------------------------

BlendChoice ChooseBlend(uint32_t argb, int32_t mode) {
  const uint32_t alpha = argb >> 24, red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF,
                 blue = argb & 0xFF;
  // Dividing by 256 makes full alpha 255/256, not 1. The factor's colours are already multiplied
  // by alpha: 0xC0FFFFFF gives a = 0.75 and about 0.747 per colour.
  const float a = static_cast<float>(alpha) / 256.0f;
  BlendChoice c{plat::BlendState::A,
                {static_cast<float>(red) / 256.0f * a, static_cast<float>(green) / 256.0f * a,
                 static_cast<float>(blue) / 256.0f * a, a}};
  const bool white = red == 0xFF && green == 0xFF && blue == 0xFF;
  // This test comes before the one for white, so a translucent sprite in mode 0 gets B whether
  // tinted or not. Mode 1 ends in F for all colours, and modes other than 0 and 1 end in A.
  if (alpha < 0xFF && mode == 0) {
    c.State = plat::BlendState::B;
  } else if (white) {
    c.State = mode == 1 ? plat::BlendState::F : plat::BlendState::A;
  } else {
    c.State = mode == 0 ? plat::BlendState::C : mode == 1 ? plat::BlendState::F : plat::BlendState::A;
  }
  return c;
}

// ---- Converters --------------------------------------------------------------

bool ConvertPictureDib(const PictureDib& dib, std::vector<uint16_t>& texels) {
  // Both the bitmap and the texture are 512 x 512; a smaller picture shows in PictureWidth and
  // PictureHeight, not here. On failure texels is left as it was.
  if (dib.Width != kPictureSize || dib.Height != kPictureSize ||
      (dib.BitsPerPixel != 8 && dib.BitsPerPixel != 24) ||
      dib.Bits.size() < static_cast<size_t>(dib.Stride()) * kPictureSize) {
    return false;
  }
  texels.resize(static_cast<size_t>(kPictureSize) * kPictureSize);
  const size_t stride = static_cast<size_t>(dib.Stride());
  for (int32_t t = 0; t < kPictureSize; ++t) {
    const int32_t row = kPictureSize - 1 - t;  // the bitmap runs bottom first
    const uint8_t* src = dib.Bits.data() + static_cast<size_t>(row) * stride;
    uint16_t* dst = texels.data() + static_cast<size_t>(t) * kPictureSize;
    if (dib.BitsPerPixel == 8) {
      for (int32_t x = 0; x < kPictureSize; ++x) {
        const uint8_t index = src[x];
        const uint8_t* c = dib.ColourTable[index];
        // Palette index 0 is transparent whatever colour the table gives it. Table entries hold
        // blue, green, red in that order.
        dst[x] = index == 0 ? kTransparent : Opaque555(c[2], c[1], c[0]);
      }
    } else {
      // The test uses the bitmap's row number, not the texture's. With a PictureHeight of 100,
      // rows 0 to 99 are covered and land in texture rows 511 down to 412; the rest becomes
      // transparent.
      const bool row_covered = row < dib.PictureHeight;
      for (int32_t x = 0; x < kPictureSize; ++x) {
        const uint8_t* p = src + 3 * x;
        dst[x] = row_covered && x < dib.PictureWidth ? Opaque555(p[2], p[1], p[0]) : kTransparent;
      }
    }
  }
  return true;
}

// Copies the upper left width x height part of a bitmap stored bottom row first: with a Height of
// 128, texture row 0 comes from bitmap row 127.
bool ConvertTextDib(const TextDib& dib, int32_t width, int32_t height, std::vector<uint16_t>& texels) {
  if (width <= 0 || height <= 0 || width > dib.Width || height > dib.Height ||
      dib.Pixels.size() < static_cast<size_t>(dib.Width) * static_cast<size_t>(dib.Height)) {
    return false;
  }
  texels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t t = 0; t < height; ++t) {
    const uint16_t* src = dib.Pixels.data() + static_cast<size_t>(dib.Height - 1 - t) * dib.Width;
    uint16_t* dst = texels.data() + static_cast<size_t>(t) * width;
    for (int32_t x = 0; x < width; ++x) {
      // Black means background here: a zero colour becomes a fully clear texel, and other colours
      // get the alpha bit. The source's own bit 15 is ignored.
      const uint16_t colour = src[x] & 0x7FFF;
      dst[x] = colour != 0 ? static_cast<uint16_t>(colour | 0x8000) : 0;
    }
  }
  return true;
}

// ---- The device --------------------------------------------------------------

CDx_Gr::CDx_Gr() : queue_(std::make_unique<SpriteQueue>()), draws_(kSpriteQueueEntries) { ClearSpriteQueue(); }

// Release uses MainWindow while the device is started, so that window must still exist, or the
// pointer be null, at this point.
CDx_Gr::~CDx_Gr() { Release(); }

// Returns -2 without a window, -1 without the shader files, and otherwise whatever the device's
// Start reports.
int32_t CDx_Gr::Init() {
  if (!MainWindow || !MainWindow->Exists()) {
    std::fprintf(stderr, "graphics device: there is no window\n");
    return -2;
  }
  // The two shader files lie in the current directory (GLSL source here).
  std::vector<uint8_t> vs, ps;
  if (!plat::ReadWholeFile(u"SampleVS.cso", vs) || !plat::ReadWholeFile(u"SamplePS.cso", ps)) {
    std::fprintf(stderr, "graphics device: \"SampleVS.cso\" and \"SamplePS.cso\" must be in the current directory\n");
    return -1;
  }
  if (sys_ && sys_->FullscreenSetting == 1) MainWindow->SetFullscreen(true);
  // The file bytes carry no closing zero; the strings supply it for c_str().
  const std::string vs_source(vs.begin(), vs.end()), ps_source(ps.begin(), ps.end());
  const int result = device_.Start(MainWindow->NativeHandle(), vs_source.c_str(), ps_source.c_str(),
                                   kSpriteQueueEntries);
  return result;
}

bool CDx_Gr::Release() {
  // Textures are deleted while the device still runs, so this loop has to stay ahead of Stop.
  if (device_.Started()) {
    if (MainWindow) MainWindow->SetFullscreen(false);
    for (int32_t slot = 0; slot < kTextureSlotCount; ++slot) ReleaseTexture(slot);
  }
  device_.Stop();
  return true;
}

// Forgets the handles without deleting the textures, so live ones must be released first or they
// can no longer be reached. New stamps tell holders of an old stamp that the slot changed.
void CDx_Gr::ResetPointers() {
  std::fill(std::begin(Textures), std::end(Textures), 0u);
  std::fill(std::begin(TextureWidth), std::end(TextureWidth), uint16_t{0});
  std::fill(std::begin(TextureHeight), std::end(TextureHeight), uint16_t{0});
  for (uint64_t& stamp : Stamps) stamp = ++g_next_stamp;
}

DeviceStatus CDx_Gr::CheckDevice() {
  switch (device_.CheckLoss()) {
    case plat::DeviceLoss::None: return DeviceStatus::Ok;
    case plat::DeviceLoss::HungOrReset: return DeviceStatus::HungOrReset;
    default: return DeviceStatus::OtherLoss;
  }
}

void CDx_Gr::ClearSpriteQueue() {
  SpriteQueue& q = *queue_;
  // The entries past the last one written since the last clear are zero already.
  const size_t n = static_cast<size_t>(written_);
  std::fill_n(q.Slots, n, 0);
  std::fill_n(q.Colours, n, 0u);
  std::fill_n(q.BlendModes, n, 0);
  std::fill_n(q.Vertices, n * 4, SpriteVertex{});
  q.Count = 0;
  written_ = 0;
}

// Returns 1 even for a sprite it drops. Vertices are fixed here, but the texture is looked up in
// Present, so a slot refilled in between is drawn with its new picture.
int32_t CDx_Gr::DrawSprite(const SpriteDrawCmd& c) {
  // Slots outside the texture array are never drawn.
  if (!ValidSlot(c.Slot)) return 1;
  SpriteQueue& q = *queue_;
  const int32_t n = q.Count;
  // Counts the entry even when the queue is full and Count stays put, so that ClearSpriteQueue
  // also wipes the spare entry.
  written_ = std::max(written_, n + 1);
  q.Slots[n] = c.Slot;
  q.Colours[n] = c.ArgbColour;
  q.BlendModes[n] = c.BlendMode;
  // Once Count reaches kSpritesDrawn, later sprites overwrite the entry at that index, which
  // Present does not draw. The arrays therefore need at least one entry beyond kSpritesDrawn.
  if (q.Count < kSpritesDrawn) ++q.Count;

  // Source edges in texture coordinates, moved by the texel inset.
  const float g = SmallSlot(c.Slot) ? 1.0f / 128.0f : 1.0f / 512.0f;
  float uL = static_cast<float>(c.SrcX) * g;
  // The sum is made in 64 bits so that a large SrcX plus SrcWidth cannot overflow.
  float uR = static_cast<float>(static_cast<int64_t>(c.SrcX) + c.SrcWidth) * g;
  float vT = static_cast<float>(c.SrcY) * g;
  float vB = static_cast<float>(static_cast<int64_t>(c.SrcY) + c.SrcHeight) * g;
  const float e = sys_ ? sys_->TexelEpsilon : 0.0f;
  const int32_t flip = c.FlipMode >= 1 && c.FlipMode <= 3 ? c.FlipMode : 0;
  // The bottom edge moves by +e in all modes, while the signs of the other three follow the flip.
  // With a positive e, mode 0 shifts the whole rectangle and mode 3 widens it at all four edges.
  vB += e;
  switch (flip) {
    case 1: uL -= e; uR -= e; vT += e; break;
    case 2: uL += e; uR += e; vT -= e; break;
    case 3: uL -= e; uR += e; vT -= e; break;
    default: uL += e; uR += e; vT += e; break;
  }
  // Bit 0 of flip mirrors left and right, bit 1 top and bottom, so 3 is a half turn. The swap
  // follows the inset, which was applied to the unmirrored edges.
  const float left_u = flip & 1 ? uR : uL, right_u = flip & 1 ? uL : uR;
  const float bottom_v = flip & 2 ? vT : vB, top_v = flip & 2 ? vB : vT;

  // Corners about the pivot, scaled.
  const float px = static_cast<float>(c.DstX) + c.PivotX;
  const float py = static_cast<float>(c.DstY) + c.PivotY;
  // Offsets are measured from the pivot, which stays in place under scaling. DstX 100, PivotX 24,
  // DstWidth 48 and ScaleX 2 give px 124 and offsets -48 and 48, so the sprite spans 76 to 172.
  const float left = -c.PivotX * c.ScaleX;
  const float right = (static_cast<float>(c.DstWidth) - c.PivotX) * c.ScaleX;
  const float top = -c.PivotY * c.ScaleY;
  const float bottom = (static_cast<float>(c.DstHeight) - c.PivotY) * c.ScaleY;
  struct Corner {
    float x, y, u, v;
  };
  const Corner corners[4] = {{left, bottom, left_u, bottom_v},
                             {left, top, left_u, top_v},
                             {right, bottom, right_u, bottom_v},
                             {right, top, right_u, top_v}};

  // Without world_ the identity values below stay in use: the sprite keeps its shape but still
  // takes the rotated depth.
  const bool rotated = c.AngleX != 0 || c.AngleY != 0 || c.AngleZ != 0;
  double cx = 1, sx = 0, cy = 1, sy = 0, cz = 1, sz = 0;
  if (rotated && world_) {
    // Negative angles wrap into the tables like the others.
    const double* cosines = gworld::CosTable(*world_);
    const double* sines = gworld::SinTable(*world_);
    cx = cosines[c.AngleX & 255], sx = sines[c.AngleX & 255];
    cy = cosines[c.AngleY & 255], sy = sines[c.AngleY & 255];
    cz = cosines[c.AngleZ & 255], sz = sines[c.AngleZ & 255];
  }

  const float r = static_cast<float>((c.ArgbColour >> 16) & 0xFF) / 256.0f;
  const float gr = static_cast<float>((c.ArgbColour >> 8) & 0xFF) / 256.0f;
  const float b = static_cast<float>(c.ArgbColour & 0xFF) / 256.0f;
  const float a = static_cast<float>(c.ArgbColour >> 24) / 256.0f;

  SpriteVertex* out = q.Vertices + static_cast<size_t>(n) * 4;
  for (int i = 0; i < 4; ++i) {
    float x = corners[i].x, y = corners[i].y, depth = 0.5f;
    // Turns about Z, then Y, then X; changing the order changes the result. As y grows downwards,
    // AngleZ 64, a quarter turn, moves the corner (24, 0) to (0, 24), which is clockwise. Depth
    // has no effect on x and y, so there is no perspective.
    if (rotated) {
      const float x1 = static_cast<float>(x * cz - y * sz);
      const float y1 = static_cast<float>(y * cz + x * sz);
      const float x2 = static_cast<float>(x1 * cy + 0.5 * sy);
      const float z2 = static_cast<float>(0.5 * cy - x1 * sy);
      const float y3 = static_cast<float>(y1 * cx - z2 * sx);
      const float z3 = static_cast<float>(z2 * cx + y1 * sx);
      x = x2;
      y = y3;
      depth = z3;
    }
    const float canvas_x = px + x, canvas_y = py + y;
    SpriteVertex& v = out[i];
    // Maps the 1280 x 720 canvas to clip space: x of 0, 640 and 1280 become -1, 0 and 1, and y is
    // turned over so that the canvas top is positive.
    v.x = -(1280.0f - 2.0f * canvas_x) * kClipX;
    v.y = (720.0f - 2.0f * canvas_y) * kClipY;
    // Unrotated sprites all share the depth 0.00005. Rotated ones lie around 0.8192; a corner
    // depth of 24 gives 0.8216.
    v.z = depth * kDepthScale + (rotated ? kRotatedDepth : 0.0f);
    v.r = r;
    v.g = gr;
    v.b = b;
    v.a = a;
    v.u = corners[i].u;
    v.v = corners[i].v;
  }
  return 1;
}

// Leaves the queue as it is, so calling again without ClearSpriteQueue draws the same sprites once
// more.
int32_t CDx_Gr::Present() {
  if (!device_.Started()) return -1;
  const SpriteQueue& q = *queue_;
  device_.BeginFrame();

  // Each sprite with its texture and blend state, in the order of the queue;
  // the device batches them.
  for (int32_t i = 0; i < q.Count; ++i) {
    const BlendChoice blend = ChooseBlend(q.Colours[i], q.BlendModes[i]);
    plat::QuadDraw& d = draws_[static_cast<size_t>(i)];
    d.texture = Textures[q.Slots[i]];  // an empty slot draws nothing
    d.state = blend.State;
    std::copy(blend.Factor, blend.Factor + 4, d.factor);
  }
  device_.DrawQuads(q.Vertices, draws_.data(), q.Count);

  const int interval = sys_ && sys_->VsyncSetting != 0 ? 1 : 0;
  // A loss is only flagged through DeviceRecreateRequest; nothing is rebuilt here.
  if (device_.EndFrame(interval) != plat::DeviceLoss::None) {
    if (sys_) sys_->DeviceRecreateRequest = 1;
    return -1;
  }
  return 0;
}

// ---- Texture slots -----------------------------------------------------------

bool CDx_Gr::HasTexture(int32_t slot) const { return ValidSlot(slot) && Textures[slot] != 0; }

// Stamps handed out start at 1, so 0 for an invalid slot cannot match one of them.
uint64_t CDx_Gr::TextureStamp(int32_t slot) const { return ValidSlot(slot) ? Stamps[slot] : 0; }

// An empty slot gets a new stamp too, so a changed stamp does not prove that a texture was there.
void CDx_Gr::ReleaseTexture(int32_t slot) {
  if (!ValidSlot(slot)) return;
  Stamps[slot] = ++g_next_stamp;
  if (Textures[slot]) device_.DeleteTexture(Textures[slot]);
  Textures[slot] = 0;
  TextureWidth[slot] = TextureHeight[slot] = 0;
}

// The callers check the slot and the texel count beforehand. The old texture goes first, so a
// failed creation leaves the slot empty.
bool CDx_Gr::PutTexture(int32_t slot, int32_t width, int32_t height, const std::vector<uint16_t>& texels) {
  ReleaseTexture(slot);
  const uint32_t texture = device_.CreateTexture(width, height, texels.data());
  if (!texture) return false;
  Textures[slot] = texture;
  Stamps[slot] = ++g_next_stamp;
  TextureWidth[slot] = static_cast<uint16_t>(width);
  TextureHeight[slot] = static_cast<uint16_t>(height);
  return true;
}

int32_t CDx_Gr::CreateTextureFromDib8To16(int32_t slot, const PictureDib& dib) {
  std::vector<uint16_t> texels;
  // Conversion comes before PutTexture, so a bitmap that is refused leaves the slot's present
  // texture alone.
  if (!ValidSlot(slot) || !ConvertPictureDib(dib, texels)) return 0;
  return CreatePictureTexture(slot, texels);
}

int32_t CDx_Gr::CreatePictureTexture(int32_t slot, const std::vector<uint16_t>& texels) {
  if (!ValidSlot(slot) || texels.size() != static_cast<size_t>(kPictureSize) * kPictureSize) return 0;
  return PutTexture(slot, kPictureSize, kPictureSize, texels) ? 1 : 0;
}

int32_t CDx_Gr::CreateTextureFromDib16(int32_t slot, const TextDib& dib, int32_t width, int32_t height) {
  std::vector<uint16_t> texels;
  if (!ValidSlot(slot) || !ConvertTextDib(dib, width, height, texels)) return 0;
  return PutTexture(slot, width, height, texels) ? 1 : 0;
}

bool CDx_Gr::ReadTexture(int32_t slot, std::vector<uint16_t>& texels, int32_t& width, int32_t& height) {
  if (!HasTexture(slot)) return false;
  width = TextureWidth[slot];
  height = TextureHeight[slot];
  return device_.ReadTexture(Textures[slot], width, height, texels);
}

// ---- The drawing view --------------------------------------------------------

CSetVerTex::CSetVerTex(Game* game) : gr_(game->gr), sys_(game->sys), world_(game->world) {}

int32_t CSetVerTex::Draw(const SpriteDrawCmd& cmd) {
  gr_->DrawSprite(cmd);
  return 1;
}
