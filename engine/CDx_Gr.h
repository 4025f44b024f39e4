// The sprite device: every picture on screen is a textured quad. Drawing code
// fills a SpriteDrawCmd and hands it to DrawSprite, which turns it into four
// vertices on the 1280 x 720 canvas and queues them; Present draws the queue
// once per frame with each sprite's texture slot and blend state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gl_device.h"

class System;
class MapSceneEntity;
class Game;

// What the device check of a frame found.
enum class DeviceStatus { Ok, HungOrReset, OtherLoss };

// Texture slots: 0..527 hold 512 x 512 pictures, 528..1567 128 x 128 characters.
constexpr int32_t kTextureSlotCount = 1568;
constexpr int32_t kFirstSmallSlot = 528;
constexpr int32_t kSpriteQueueEntries = 14970;
// Entry 14,969 takes every sprite past the limit and is never drawn.
constexpr int32_t kSpritesDrawn = 14969;

// The draw command: 23 words.
struct SpriteDrawCmd {
  int32_t DstX = 0, DstY = 0;
  int32_t Depth = 0;  // stored by some effects, not read
  int32_t DstWidth = 0, DstHeight = 0;
  int32_t SrcX = 0, SrcY = 0, SrcWidth = 0, SrcHeight = 0;
  int32_t Reserved9 = 0, Reserved10 = 0;
  float ScaleX = 1.0f, ScaleY = 1.0f;
  int32_t FlipMode = 0;  // 0 none, 1 left-right, 2 top-bottom, 3 both; others as 0
  float PivotX = 0.0f, PivotY = 0.0f;
  int32_t Reserved16 = 0;
  int32_t AngleX = 0, AngleY = 0, AngleZ = 0;  // 256 steps a turn
  int32_t BlendMode = 0;  // 0 normal, 1 inverse factor, others plain alpha
  uint32_t ArgbColour = 0xFFFFFFFFu;
  int32_t Slot = 0;
};
static_assert(sizeof(SpriteDrawCmd) == 23 * 4, "the draw command is 23 words");

// Clip-space position, colour, texture coordinate.
struct SpriteVertex {
  float x, y, z;
  float r, g, b, a;
  float u, v;
};
static_assert(sizeof(SpriteVertex) == plat::kQuadVertexBytes, "the device reads 36-byte vertices");

// Rebuilt every frame: per entry the slot, the colour, the blend mode and four
// vertices (left-bottom, left-top, right-bottom, right-top).
struct SpriteQueue {
  int32_t Slots[kSpriteQueueEntries];
  uint32_t Colours[kSpriteQueueEntries];
  int32_t BlendModes[kSpriteQueueEntries];
  SpriteVertex Vertices[kSpriteQueueEntries * 4];
  int32_t Count;
};

// A sprite's blend state and blend factor (r x a, g x a, b x a, a), each
// channel byte / 256.
struct BlendChoice {
  plat::BlendState State;
  float Factor[4];
};
BlendChoice ChooseBlend(uint32_t argb, int32_t blend_mode);

// Bitmaps as the loaders hand them to the converters: rows bottom first.
// A picture bitmap is 512 x 512 with 8-bit palette indices (and a colour
// table) or 24-bit blue-green-red pixels; PictureWidth and PictureHeight give
// the part a 24-bit picture covers (columns from the left, rows from the bottom).
struct PictureDib {
  int32_t Width = 0, Height = 0, BitsPerPixel = 0;
  int32_t PictureWidth = 0, PictureHeight = 0;
  std::vector<uint8_t> Bits;
  uint8_t ColourTable[256][4] = {};  // blue, green, red, unused
  int32_t Stride() const { return Width * BitsPerPixel / 8; }
};
// A text bitmap: X1R5G5B5 pixels.
struct TextDib {
  int32_t Width = 0, Height = 0;
  std::vector<uint16_t> Pixels;
};

// The converters' texels (B5G5R5A1, rows top first). Palette index 0 becomes
// transparent 0x7C1F, every other index opaque; 24-bit pixels are opaque
// where the picture covers the bitmap. False when the bitmap is not a
// complete 512 x 512 picture bitmap.
bool ConvertPictureDib(const PictureDib& dib, std::vector<uint16_t>& texels);
// Every pixel that is not black becomes opaque with its own colour; black stays transparent.
bool ConvertTextDib(const TextDib& dib, int32_t width, int32_t height, std::vector<uint16_t>& texels);

class CDx_Gr {
 public:
  CDx_Gr();
  virtual ~CDx_Gr();
  CDx_Gr(const CDx_Gr&) = delete;
  CDx_Gr& operator=(const CDx_Gr&) = delete;

  void SetPointers(System* system, MapSceneEntity* world) {
    sys_ = system;
    world_ = world;
  }
  // 1 on success; -1 when a shader file cannot be opened; other negative
  // results when the device cannot start (the reason goes to stderr).
  int32_t Init();
  bool Release();
  void ResetPointers();
  // Draws the queue and shows the frame; a lost device sets DeviceRecreateRequest.
  int32_t Present();
  DeviceStatus CheckDevice();

  int32_t DrawSprite(const SpriteDrawCmd& cmd);
  void ClearSpriteQueue();

  void ReleaseTexture(int32_t slot);
  int32_t CreateTextureFromDib8To16(int32_t slot, const PictureDib& dib);
  // The same for a picture already converted: 512 x 512 texels.
  int32_t CreatePictureTexture(int32_t slot, const std::vector<uint16_t>& texels);
  int32_t CreateTextureFromDib16(int32_t slot, const TextDib& dib, int32_t width, int32_t height);

  const SpriteQueue& Queue() const { return *queue_; }
  bool HasTexture(int32_t slot) const;
  // Changes whenever the slot's texture is made or released (unique in the process).
  uint64_t TextureStamp(int32_t slot) const;
  // Reads a slot's texels back (tests).
  bool ReadTexture(int32_t slot, std::vector<uint16_t>& texels, int32_t& width, int32_t& height);
  plat::SpriteDevice& Device() { return device_; }

 private:
  bool PutTexture(int32_t slot, int32_t width, int32_t height, const std::vector<uint16_t>& texels);

  System* sys_ = nullptr;
  MapSceneEntity* world_ = nullptr;
  plat::SpriteDevice device_;
  uint32_t Textures[kTextureSlotCount] = {};
  uint16_t TextureWidth[kTextureSlotCount] = {};
  uint16_t TextureHeight[kTextureSlotCount] = {};
  uint64_t Stamps[kTextureSlotCount] = {};
  std::unique_ptr<SpriteQueue> queue_;
  int32_t written_ = kSpriteQueueEntries;  // entries written since the last clear
  std::vector<plat::QuadDraw> draws_;  // Present's quads, one per queue entry
};

// The view through which scenes draw: built on the stack from the Game.
class CSetVerTex {
 public:
  explicit CSetVerTex(Game* game);
  virtual ~CSetVerTex() = default;
  int32_t Draw(const SpriteDrawCmd& cmd);

 private:
  CDx_Gr* gr_;
  System* sys_;
  MapSceneEntity* world_;
};
