// The sprite device: the vertex arithmetic of DrawSprite, the queue limits,
// the blend-state choice, and what Present really puts on the canvas.
#include <algorithm>
#include <array>
#include <cstring>

#include "tests/engine/gfx_test_support.h"

using gfxtest::Quad;

namespace {

// In clip units one pixel of the 1280 wide canvas is 2 / 1280 = 0.0015625, so this tolerance is
// far below a pixel.
constexpr float kTol = 1e-6f;

struct ExpectedVertex {
  float x, y, z, u, v;
};

// A queue entry owns four consecutive vertices starting at entry * 4, so entry 1 is checked
// against vertices 4 to 7. The order of `want` must match kNames.
void ExpectVertices(const SpriteQueue& q, int32_t entry, const std::array<ExpectedVertex, 4>& want,
                    float tol = kTol) {
  static const char* kNames[4] = {"left-bottom", "left-top", "right-bottom", "right-top"};
  for (int i = 0; i < 4; ++i) {
    const SpriteVertex& v = q.Vertices[entry * 4 + i];
    SCOPED_TRACE(kNames[i]);
    EXPECT_NEAR(v.x, want[i].x, tol);
    EXPECT_NEAR(v.y, want[i].y, tol);
    EXPECT_NEAR(v.z, want[i].z, tol);
    EXPECT_NEAR(v.u, want[i].u, tol);
    EXPECT_NEAR(v.v, want[i].v, tol);
  }
}

// GoogleTest builds a new fixture for each test, so each one starts with its own game and queue.
// These tests read the queued vertices directly and never present.
class SpriteQueueTest : public ::testing::Test {
 protected:
  gfxtest::GamePtr game_ = gfxtest::MakeGame();
  CDx_Gr& gr() { return *game_->gr; }
  const SpriteQueue& q() { return gr().Queue(); }
};

TEST_F(SpriteQueueTest, FullCanvasQuadSpansClipSpace) {
  SpriteDrawCmd c = Quad(0, 0, 1280, 720, 0);
  // Slot 0 is a 512 x 512 slot, so this source covers the whole texture and u and v run from 0 to
  // 1.
  c.SrcWidth = c.SrcHeight = 512;
  gr().DrawSprite(c);
  ASSERT_EQ(q().Count, 1);
  // y uses 0.00138888 (just under 1/720), so the edges sit at about +-0.999994.
  const float e = 0.000001f, top = 720 * 0.00138888f;
  // Clip y points up while v points down, so the bottom corners pair -top with v = 1. The small
  // inset e is added to all texture edges of an unflipped sprite.
  ExpectVertices(q(), 0,
                 {{{-1, -top, 0.00005f, 0 + e, 1 + e},
                   {-1, top, 0.00005f, 0 + e, 0 + e},
                   {1, -top, 0.00005f, 1 + e, 1 + e},
                   {1, top, 0.00005f, 1 + e, 0 + e}}});
  EXPECT_NEAR(top, 0.999994f, 1e-6f);
  float constant = 0.00138888f;
  uint32_t bits = 0;
  // Comparing the bits ties the literal to one exact float; a tolerance would also accept its
  // neighbours.
  std::memcpy(&bits, &constant, 4);
  EXPECT_EQ(bits, 0x3AB60B14u);
}

TEST_F(SpriteQueueTest, FlipModesSwapTextureEdgesWithTheirInset) {
  // Source (64, 128, 128, 64) of a 512 slot: uL .125, uR .375, vT .25, vB .375.
  const float e = 0.001f;
  // The inset is a thousand times kTol here, so a wrong sign on it fails the comparison.
  game_->sys->TexelEpsilon = e;
  const float uL = 0.125f, uR = 0.375f, vT = 0.25f, vB = 0.375f;
  struct Case {
    int32_t flip;
    std::array<std::array<float, 2>, 4> uv;  // left-bottom, left-top, right-bottom, right-top
  };
  // The sign of the inset depends on the mode: mode 1 subtracts it from both u edges, mode 2 moves
  // the two v edges apart, and mode 3 moves both pairs apart. The values 7 and -2 are no flip
  // modes and must give the result of mode 0.
  const Case cases[] = {
      {0, {{{uL + e, vB + e}, {uL + e, vT + e}, {uR + e, vB + e}, {uR + e, vT + e}}}},
      {1, {{{uR - e, vB + e}, {uR - e, vT + e}, {uL - e, vB + e}, {uL - e, vT + e}}}},
      {2, {{{uL + e, vT - e}, {uL + e, vB + e}, {uR + e, vT - e}, {uR + e, vB + e}}}},
      {3, {{{uR + e, vT - e}, {uR + e, vB + e}, {uL - e, vT - e}, {uL - e, vB + e}}}},
      {7, {{{uL + e, vB + e}, {uL + e, vT + e}, {uR + e, vB + e}, {uR + e, vT + e}}}},
      {-2, {{{uL + e, vB + e}, {uL + e, vT + e}, {uR + e, vB + e}, {uR + e, vT + e}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.flip);
    // Clearing puts the sprite of each case into entry 0, so the checks below can read vertices 0
    // to 3.
    gr().ClearSpriteQueue();
    // The source size is left as Quad sets it, 128 x 64: the right edge is (64 + 128) / 512 = .375
    // and the bottom edge (128 + 64) / 512 = .375.
    SpriteDrawCmd c = Quad(0, 0, 128, 64, 5);
    c.SrcX = 64;
    c.SrcY = 128;
    c.FlipMode = k.flip;
    gr().DrawSprite(c);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(q().Vertices[i].u, k.uv[i][0], kTol);
      EXPECT_NEAR(q().Vertices[i].v, k.uv[i][1], kTol);
    }
  }
}

TEST_F(SpriteQueueTest, TexelScaleFollowsTheSlotSize) {
  // Without the inset the expected coordinates are plain fractions.
  game_->sys->TexelEpsilon = 0;
  SpriteDrawCmd c = Quad(0, 0, 32, 32, 528);
  c.SrcX = 32;
  gr().DrawSprite(c);  // a 128 x 128 character slot
  c.Slot = 527;
  gr().DrawSprite(c);  // the last 512 x 512 slot
  // Vertex 2 is the right-bottom corner, whose source column is 32 + 32 = 64. The same column
  // gives 0.5 in the small slot and 0.125 in the large one; slot 528 is where the divisor changes.
  EXPECT_FLOAT_EQ(q().Vertices[2].u, 64.0f / 128);
  EXPECT_FLOAT_EQ(q().Vertices[4 + 2].u, 64.0f / 512);
}

TEST_F(SpriteQueueTest, PivotAndScaleAndRotationDepth) {
  // Both helpers turn canvas pixels into clip units, with y reversed: pixel column 0 gives -1 and
  // column 1280 gives 1.
  auto clip_x = [](float px) { return (2 * px - 1280) / 1280; };
  auto clip_y = [](float py) { return (720 - 2 * py) * 0.00138888f; };
  // Pivot (16, 8) from (100, 50), size 32 x 16, scale 2: P = (116, 58), corners +-32, +-16.
  SpriteDrawCmd c = Quad(100, 50, 32, 16, 0);
  c.PivotX = 16;
  c.PivotY = 8;
  c.ScaleX = c.ScaleY = 2;
  gr().DrawSprite(c);
  const float z = 0.00005f;
  const float e = 0.000001f;
  // The corners are 116 - 32 = 84 and 116 + 32 = 148 across, 58 - 16 = 42 and 58 + 16 = 74 down.
  // Scaling moves the corners only; the texture coordinates still span 32 x 16 texels.
  ExpectVertices(q(), 0,
                 {{{clip_x(84), clip_y(74), z, e, 16.0f / 512 + e},
                   {clip_x(84), clip_y(42), z, e, e},
                   {clip_x(148), clip_y(74), z, 32.0f / 512 + e, 16.0f / 512 + e},
                   {clip_x(148), clip_y(42), z, 32.0f / 512 + e, e}}});

  // A quarter turn in the screen plane maps (X, Y) to (-Y, X) at depth 0.5.
  c.ScaleX = c.ScaleY = 1;
  // A full turn has 256 steps, so 64 is a quarter.
  c.AngleZ = 64;
  gr().DrawSprite(c);
  const float rz = 0.8192f + 0.5f * 0.0001f;
  // The left-bottom corner is (-16, 8) from the pivot and turns to (-8, -16), which puts it at
  // (108, 42). Each corner keeps its own texture coordinates, so the picture turns with the quad.
  // The wider tolerance is still only about a hundredth of a pixel.
  ExpectVertices(q(), 1,
                 {{{clip_x(116 - 8), clip_y(58 - 16), rz, e, 16.0f / 512 + e},
                   {clip_x(116 + 8), clip_y(58 - 16), rz, e, e},
                   {clip_x(116 - 8), clip_y(58 + 16), rz, 32.0f / 512 + e, 16.0f / 512 + e},
                   {clip_x(116 + 8), clip_y(58 + 16), rz, 32.0f / 512 + e, e}}},
                 2e-5f);

  // A quarter turn about the vertical axis: X becomes 0.5 and the depth -X.
  c.AngleZ = 0;
  c.AngleY = 64;
  gr().DrawSprite(c);
  // This is the third sprite, so its vertices start at 8. Depth is scaled by 0.0001, so the
  // corners 16 pixels left of the pivot lie 0.0016 deeper than 0.8192.
  EXPECT_NEAR(q().Vertices[8].z, 0.8192f + 16 * 0.0001f, 1e-6f);   // left corners: X = -16
  EXPECT_NEAR(q().Vertices[10].z, 0.8192f - 16 * 0.0001f, 1e-6f);  // right corners: X = 16
  // Seen edge on, the quad collapses to a single column half a pixel right of the pivot, 116 +
  // 0.5.
  EXPECT_NEAR(q().Vertices[8].x, clip_x(116.5f), 1e-6f);
}

TEST_F(SpriteQueueTest, NegativeAnglesWrapIntoTheTables) {
  SpriteDrawCmd c = Quad(200, 200, 40, 20, 0);
  c.AngleX = -1;
  c.AngleY = -100;
  c.AngleZ = -255;
  gr().DrawSprite(c);
  // These are the first sprite's angles plus 256: -1 gives 255, -100 gives 156 and -255 gives 1.
  // Both sprites must therefore get the same corners.
  c.AngleX = 255;
  c.AngleY = 156;
  c.AngleZ = 1;
  gr().DrawSprite(c);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(q().Vertices[i].x, q().Vertices[4 + i].x);
    EXPECT_FLOAT_EQ(q().Vertices[i].y, q().Vertices[4 + i].y);
    EXPECT_FLOAT_EQ(q().Vertices[i].z, q().Vertices[4 + i].z);
  }
}

TEST_F(SpriteQueueTest, ColourBytesAreDividedBy256) {
  gr().DrawSprite(Quad(0, 0, 8, 8, 3, 0x80FF4020));
  for (int i = 0; i < 4; ++i) {
    const SpriteVertex& v = q().Vertices[i];
    // A full channel of 0xFF becomes 255 / 256 = 0.99609375 and never reaches 1.
    EXPECT_FLOAT_EQ(v.r, 255.0f / 256);
    EXPECT_FLOAT_EQ(v.g, 64.0f / 256);
    EXPECT_FLOAT_EQ(v.b, 32.0f / 256);
    EXPECT_FLOAT_EQ(v.a, 128.0f / 256);
  }
  // Besides the converted vertex colours the queue keeps the packed colour and the slot of each
  // entry.
  EXPECT_EQ(q().Colours[0], 0x80FF4020u);
  EXPECT_EQ(q().Slots[0], 3);
}

TEST_F(SpriteQueueTest, SlotsOutsideTheArrayAreNotQueued) {
  // The values include the nearest one on either side of the valid range 0 to 1567. A refused
  // sprite still returns 1, so the unchanged count is what shows the refusal.
  for (int32_t slot : {-1, 1568, 100000, INT32_MIN}) EXPECT_EQ(gr().DrawSprite(Quad(0, 0, 8, 8, slot)), 1);
  EXPECT_EQ(q().Count, 0);
  gr().DrawSprite(Quad(0, 0, 8, 8, 1567));
  gr().DrawSprite(Quad(0, 0, 8, 8, 0));
  EXPECT_EQ(q().Count, 2);
}

TEST_F(SpriteQueueTest, SpritesPastTheLimitOverwriteTheUndrawnLastEntry) {
  for (int i = 0; i < 14969; ++i) gr().DrawSprite(Quad(0, 0, 1, 1, 1));
  EXPECT_EQ(q().Count, 14969);
  // The count stays at 14969, so both extra sprites are written to index 14969, just past the
  // counted entries, and slot 3 replaces slot 2.
  gr().DrawSprite(Quad(0, 0, 1, 1, 2));
  gr().DrawSprite(Quad(0, 0, 1, 1, 3));
  EXPECT_EQ(q().Count, 14969);
  EXPECT_EQ(q().Slots[14968], 1);
  EXPECT_EQ(q().Slots[14969], 3);
  gr().ClearSpriteQueue();
  EXPECT_EQ(q().Count, 0);
  // A clear that stopped at the count would leave slot 3 in this uncounted entry.
  EXPECT_EQ(q().Slots[14969], 0);
  EXPECT_EQ(q().Vertices[0].x, 0.0f);
}

// A clear leaves every entry zero, however few or many sprites were queued
// since the last one.
TEST_F(SpriteQueueTest, AClearZeroesEveryEntry) {
  // The check runs over the raw bytes of the whole queue, so it also covers the count and the
  // entries beyond it.
  auto all_zero = [&] {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&q());
    return std::all_of(bytes, bytes + sizeof(SpriteQueue), [](unsigned char b) { return b == 0; });
  };
  // 14975 goes six sprites past the limit, the 0 after it clears an already empty queue, and 40
  // shows that filling and clearing still work afterwards.
  for (int sprites : {3, 14975, 0, 40}) {
    SpriteDrawCmd c = Quad(5, 6, 7, 8, 9, 0x80402010, 1);
    c.AngleZ = 3;
    for (int i = 0; i < sprites; ++i) gr().DrawSprite(c);
    gr().ClearSpriteQueue();
    EXPECT_TRUE(all_zero()) << sprites;
  }
}

// In mode 0 an alpha below 0xFF selects B, opaque white A and an opaque tint C. Mode 1 selects F
// whatever the colour, and the other modes tried, 2 and -1, select A. The factor does not depend
// on the mode: each colour channel / 256 times alpha / 256, then alpha / 256 itself.
TEST(SpriteBlendChoice, StateAndFactorByColourAndMode) {
  using plat::BlendState;
  struct Case {
    uint32_t colour;
    int32_t mode;
    BlendState state;
    std::array<float, 4> factor;
  };
  const float full = 255.0f / 256;
  const Case cases[] = {
      {0x80FFFFFF, 0, BlendState::B, {full * 0.5f, full * 0.5f, full * 0.5f, 0.5f}},
      {0xFFFFFFFF, 0, BlendState::A, {full * full, full * full, full * full, full}},
      {0xFFFFFFFF, 1, BlendState::F, {full * full, full * full, full * full, full}},
      {0xFF9F9F9F, 0, BlendState::C, {159.0f / 256 * full, 159.0f / 256 * full, 159.0f / 256 * full, full}},
      {0xFF9F9F9F, 1, BlendState::F, {159.0f / 256 * full, 159.0f / 256 * full, 159.0f / 256 * full, full}},
      {0x40FF0000, 0, BlendState::B, {full * 0.25f, 0, 0, 0.25f}},
      {0x40FF0000, 1, BlendState::F, {full * 0.25f, 0, 0, 0.25f}},
      {0x00FFFFFF, 0, BlendState::B, {0, 0, 0, 0}},
      {0x80FFFFFF, 2, BlendState::A, {full * 0.5f, full * 0.5f, full * 0.5f, 0.5f}},
      {0xFF102030, 2, BlendState::A, {16.0f / 256 * full, 32.0f / 256 * full, 48.0f / 256 * full, full}},
      {0xFF102030, -1, BlendState::A, {16.0f / 256 * full, 32.0f / 256 * full, 48.0f / 256 * full, full}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << k.colour << " mode " << k.mode);
    const BlendChoice c = ChooseBlend(k.colour, k.mode);
    EXPECT_EQ(c.State, k.state);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(c.Factor[i], k.factor[i]);
  }
}

TEST(SpriteCanvasFit, LargestCentredSixteenByNine) {
  struct Case {
    int w, h;
    plat::ViewportRect want;
  };
  // 1920 x 1200 is limited by its width, so the 120 spare rows are split into 60 above and below;
  // 2000 x 720 is limited by its height and gets 360 columns on either side. At 1 x 1 the height 9
  // / 16 rounds down to 0. A zero width gives an all-zero rectangle, with y at 0 and not at 360.
  const Case cases[] = {
      {1280, 720, {0, 0, 1280, 720}},   {1920, 1080, {0, 0, 1920, 1080}}, {1920, 1200, {0, 60, 1920, 1080}},
      {2000, 720, {360, 0, 1280, 720}}, {1, 1, {0, 0, 1, 0}},             {0, 720, {0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    const plat::ViewportRect v = plat::FitCanvas(k.w, k.h);
    EXPECT_EQ(v.x, k.want.x) << k.w << "x" << k.h;
    EXPECT_EQ(v.y, k.want.y) << k.w << "x" << k.h;
    EXPECT_EQ(v.width, k.want.width) << k.w << "x" << k.h;
    EXPECT_EQ(v.height, k.want.height) << k.w << "x" << k.h;
  }
}

// ---- On the device ----------------------------------------------------------

constexpr uint16_t kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F, kWhite = 0x7FFF;

class SpriteDeviceTest : public gfxtest::DeviceTest {};

// Channels run from 0 to 255. The default tolerance absorbs the rounding of blended values;
// callers pass 0 where the colour must be exact.
void ExpectPixel(const std::array<int, 3>& got, int r, int g, int b, int tol = 2) {
  EXPECT_NEAR(got[0], r, tol);
  EXPECT_NEAR(got[1], g, tol);
  EXPECT_NEAR(got[2], b, tol);
}

TEST_F(SpriteDeviceTest, TexelsLandOneToOneAndFlipped) {
  // Each texel's colour encodes its column and row.
  TextDib dib;
  dib.Width = dib.Height = 512;
  dib.Pixels.resize(512 * 512);
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      // Rows are stored bottom up, so canvas row y goes to row 511 - y. The final 1 keeps the
      // texel at column 0, row 0 from being 0, which would be transparent. Column 33 of row 2, for
      // example, gets red 1 and green 2.
      dib.Pixels[static_cast<size_t>((511 - y) * 512 + x)] =
          static_cast<uint16_t>(((x % 32) << 10) | ((y % 32) << 5) | 1);
    }
  }
  ASSERT_EQ(gr().CreateTextureFromDib16(10, dib, 512, 512), 1);
  SpriteDrawCmd plain = Quad(0, 0, 512, 512, 10);
  SpriteDrawCmd flipped = Quad(600, 0, 512, 512, 10);
  flipped.FlipMode = 3;
  gr().ClearSpriteQueue();
  gr().DrawSprite(plain);
  gr().DrawSprite(flipped);
  ASSERT_EQ(gr().Present(), 0);
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {31, 7}, {200, 300}, {511, 511}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    const auto p = Pixel(x, y);
    // Dropping the low three bits of the 8-bit channel gives back the 5-bit value that was stored.
    EXPECT_EQ(p[0] >> 3, x % 32);
    EXPECT_EQ(p[1] >> 3, y % 32);
    // Mode 3 mirrors both axes, so texel (0, 0) appears at (1111, 511).
    const auto f = Pixel(600 + 511 - x, 511 - y);
    EXPECT_EQ(f[0] >> 3, x % 32);
    EXPECT_EQ(f[1] >> 3, y % 32);
  }
}

TEST_F(SpriteDeviceTest, TranslucentTintedAndInverseSprites) {
  SolidTexture(1, kRed);
  SolidTexture(2, kBlue);
  SolidTexture(3, kWhite);
  // Sprites are drawn in queue order, so each red quad must be queued before the one blended over
  // it.
  gr().ClearSpriteQueue();
  gr().DrawSprite(Quad(0, 0, 400, 100, 1));                    // opaque red
  gr().DrawSprite(Quad(0, 0, 200, 100, 2, 0x80FFFFFF));        // B: half blue over red
  gr().DrawSprite(Quad(500, 0, 100, 100, 3, 0xFF808040));      // C: white tinted
  gr().DrawSprite(Quad(700, 0, 100, 100, 1));                  // red under ...
  gr().DrawSprite(Quad(700, 0, 100, 100, 3, 0xFF808080, 1));   // F: white x (1 - factor) + red x red
  ASSERT_EQ(gr().Present(), 0);
  // The blue adds 255 x 0.5 x 255 / 256 = 127, and the red beneath keeps half of its 255, about
  // 128.
  ExpectPixel(Pixel(100, 50), 128, 0, 127);
  ExpectPixel(Pixel(300, 50), 255, 0, 0);
  // The tint 0x80 halves red and green to 127, and 0x40 quarters blue to 63.
  ExpectPixel(Pixel(550, 50), 127, 127, 63);
  // F: white x (1 - 0.498) + red x red, clamped.
  ExpectPixel(Pixel(750, 50), 255, 128, 128);
}

TEST_F(SpriteDeviceTest, PaletteIndexZeroStaysTransparentInEveryState) {
  PictureDib dib;
  dib.Width = dib.Height = 512;
  dib.BitsPerPixel = 8;
  dib.Bits.assign(512 * 512, 0);
  // The left half keeps index 0 and the right half gets index 1, so each sprite has a transparent
  // and a visible side.
  for (int row = 0; row < 512; ++row) {
    for (int x = 256; x < 512; ++x) dib.Bits[static_cast<size_t>(row * 512 + x)] = 1;
  }
  dib.ColourTable[0][1] = 255;  // a green index 0, which must never show
  dib.ColourTable[1][0] = 255;  // index 1 blue
  ASSERT_EQ(gr().CreateTextureFromDib8To16(20, dib), 1);
  SolidTexture(1, kRed);
  struct Case {
    uint32_t colour;
    int32_t mode;
  };
  // By the choices tested above these give the states A, B, C, F and, for mode 2, A again.
  const Case cases[] = {{0xFFFFFFFF, 0}, {0x80FFFFFF, 0}, {0xFF808080, 0}, {0xFFFFFFFF, 1}, {0x40404040, 2}};
  gr().ClearSpriteQueue();
  int y = 0;
  for (const Case& k : cases) {
    // Each case gets its own red strip; any colour from index 0 would change the red beneath it.
    gr().DrawSprite(Quad(0, y, 512, 100, 1));
    gr().DrawSprite(Quad(0, y, 512, 100, 20, k.colour, k.mode));
    y += 120;
  }
  ASSERT_EQ(gr().Present(), 0);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ExpectPixel(Pixel(100, i * 120 + 50), 255, 0, 0, 0);
    // The visible half must differ from the red, or a sprite that was not drawn at all would pass
    // the check before.
    EXPECT_NE(Pixel(400, i * 120 + 50), (std::array<int, 3>{255, 0, 0}));
  }
}

TEST_F(SpriteDeviceTest, EmptySlotsAndSpritesPastTheLimitDrawNothing) {
  SolidTexture(1, kRed);
  SolidTexture(2, kGreen);
  gr().ClearSpriteQueue();
  gr().DrawSprite(Quad(0, 0, 100, 100, 1));
  gr().DrawSprite(Quad(0, 0, 50, 50, 30));  // slot 30 holds no texture
  ASSERT_EQ(gr().Present(), 0);
  ExpectPixel(Pixel(10, 10), 255, 0, 0, 0);

  gr().ClearSpriteQueue();
  // These fill the counted entries and lie far from (10, 10), so only the two green sprites past
  // the limit could colour that pixel.
  for (int i = 0; i < 14969; ++i) gr().DrawSprite(Quad(1000, 600, 1, 1, 1));
  gr().DrawSprite(Quad(0, 0, 100, 100, 2));  // the 14,970th
  gr().DrawSprite(Quad(0, 0, 100, 100, 2));
  ASSERT_EQ(gr().Present(), 0);
  ExpectPixel(Pixel(10, 10), 0, 0, 0, 0);
  // A red pixel here proves that the frame was drawn, so the black at (10, 10) is not just an
  // empty picture.
  ExpectPixel(Pixel(1000, 600), 255, 0, 0, 0);
}

// The device draws one pixel per blend state in the lower left corner at its
// start, to have the driver ready: none of it is shown, none of it is left in
// the first frame, and its blend state does not carry over.
TEST_F(SpriteDeviceTest, TheStartsWarmUpIsNeverShownNorLeftBehind) {
  EXPECT_EQ(gr().Device().frames_shown(), 0u);
  gr().ClearSpriteQueue();
  ASSERT_EQ(gr().Present(), 0);
  EXPECT_EQ(gr().Device().frames_shown(), 1u);
  EXPECT_EQ(gr().Device().draw_calls(), 0);
  // The first two points are in the lower left corner; the other two are opposite corners for
  // comparison.
  for (auto [x, y] : {std::pair{0, 719}, {1, 718}, {0, 0}, {1279, 719}}) ExpectPixel(Pixel(x, y), 0, 0, 0, 0);

  SolidTexture(1, kRed);
  gr().ClearSpriteQueue();
  // This quad covers rows 700 to 719 from column 0, so it includes the corner pixel. Half of red
  // over black gives 127; anything left there would add to it.
  gr().DrawSprite(Quad(0, 700, 20, 20, 1, 0x80FFFFFF));  // half translucent: state B
  gr().DrawSprite(Quad(40, 700, 20, 20, 1));              // opaque: state A
  ASSERT_EQ(gr().Present(), 0);
  ExpectPixel(Pixel(0, 719), 127, 0, 0);
  ExpectPixel(Pixel(45, 710), 255, 0, 0, 0);
}

// The setting is read at Present, so a change takes effect with the next frame without starting
// the device again.
TEST_F(SpriteDeviceTest, SwapIntervalFollowsTheVsyncSetting) {
  sys().VsyncSetting = 0;
  gr().Present();
  EXPECT_EQ(gr().Device().swap_interval(), 0);
  sys().VsyncSetting = 1;
  gr().Present();
  EXPECT_EQ(gr().Device().swap_interval(), 1);
}

TEST_F(SpriteDeviceTest, ReleaseEmptiesEverySlotAndInitStartsAgain) {
  SolidTexture(0, kRed);
  // Slots 0 and 1567 are the two ends of the array, so a release that misses either end is caught.
  SolidTexture(1567, kRed, 128);
  EXPECT_TRUE(gr().Release());
  EXPECT_FALSE(gr().HasTexture(0));
  EXPECT_FALSE(gr().HasTexture(1567));
  // Without a device Present fails with -1.
  EXPECT_EQ(gr().Present(), -1);
  gr().ResetPointers();
  ASSERT_EQ(gr().Init(), 1);
  // The slot was red before the release, so green on the canvas can only come from the new
  // texture.
  SolidTexture(0, kGreen);
  gr().ClearSpriteQueue();
  gr().DrawSprite(Quad(0, 0, 10, 10, 0));
  ASSERT_EQ(gr().Present(), 0);
  ExpectPixel(Pixel(5, 5), 0, 255, 0, 0);
}

TEST_F(SpriteDeviceTest, SimulatedLossRequestsRecreation) {
  EXPECT_EQ(gr().CheckDevice(), DeviceStatus::Ok);
  plat::SimulateDeviceLossForTest();
  // The loss shows up at Present, which fails and sets the request in the shared settings; it does
  // not recreate the device itself.
  EXPECT_EQ(gr().Present(), -1);
  EXPECT_EQ(sys().DeviceRecreateRequest, 1);
  EXPECT_EQ(gr().CheckDevice(), DeviceStatus::HungOrReset);  // stays lost until started again
  // Recovery is Release followed by Init, and the status is Ok again only after that.
  gr().Release();
  ASSERT_EQ(gr().Init(), 1);
  EXPECT_EQ(gr().CheckDevice(), DeviceStatus::Ok);
}

class SpriteDeviceStartTest : public gfxtest::DeviceTest {
 protected:
  // GoogleTest runs the constructor before SetUp, so the flag is already false there and the test
  // can call Init itself.
  SpriteDeviceStartTest() { start_device_ = false; }
};

TEST_F(SpriteDeviceStartTest, MissingOrBrokenShaderFilesFail) {
  // The file is found relative to the working directory. It is put back below, so that the second
  // failure comes from the other shader file alone.
  std::filesystem::rename("SamplePS.cso", "SamplePS.cso.away");
  EXPECT_EQ(gr().Init(), -1);
  // A failed Init is also followed by Release before the next attempt.
  gr().Release();
  std::filesystem::rename("SamplePS.cso.away", "SamplePS.cso");
  run_dir_.Write("SampleVS.cso", {'n', 'o', 't', ' ', 'G', 'L', 'S', 'L'});
  // A missing file must give exactly -1, while for a file that does not compile any negative
  // result will do.
  EXPECT_LT(gr().Init(), 0);
  gr().Release();
}

}  // namespace
