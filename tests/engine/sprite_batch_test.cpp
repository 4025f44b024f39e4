// The device draws the queue in as few draws as it can; the picture must be
// the one drawn quad by quad with blending always on. The frames mix every
// blend state, translucent, tinted and invisible sprites, flips, rotations,
// repeated source rectangles, empty slots and textures of both sizes in many
// slots (some released and made again), and a menu-like grid whose textures
// change sprite by sprite.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/CDx_Gr.h"
#include "tests/engine/gfx_test_support.h"

namespace {

using gfxtest::Quad;

class SpriteBatchTest : public gfxtest::DeviceTest {
 protected:
  // A texture whose texels depend on the slot and their place, in blocks of
  // 4 x 4 texels (so that edges and flips show), a quarter of them transparent.
  void PatternTexture(int32_t slot, int size, uint32_t salt) {
    TextDib dib;
    dib.Width = dib.Height = size;
    dib.Pixels.resize(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u) ^
                     (static_cast<uint32_t>(slot) * 83492791u) ^ salt;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        const bool hole = ((x / 4 + y / 4 + slot) % 4) == 0;
        dib.Pixels[static_cast<size_t>(y * size + x)] = hole ? 0 : static_cast<uint16_t>((h & 0x7FFF) | 0x0421);
      }
    }
    ASSERT_EQ(gr().CreateTextureFromDib16(slot, dib, size, size), 1);
  }

  void MakeTextures() {
    for (int32_t slot = 0; slot < 48; ++slot) PatternTexture(slot, 512, 1);
    for (int32_t slot = 528; slot < 840; ++slot) PatternTexture(slot, 128, 2);
    for (int32_t slot = 3; slot < 48; slot += 5) gr().ReleaseTexture(slot);
    for (int32_t slot = 530; slot < 840; slot += 7) gr().ReleaseTexture(slot);
    for (int32_t slot = 3; slot < 48; slot += 10) PatternTexture(slot, 512, 3);
    for (int32_t slot = 530; slot < 840; slot += 14) PatternTexture(slot, 128, 4);
  }

  void QueueMixedFrame() {
    std::mt19937 dice(20261219);
    auto roll = [&](int lo, int hi) { return lo + static_cast<int>(dice() % static_cast<uint32_t>(hi - lo + 1)); };
    const uint32_t colours[] = {0xFFFFFFFF, 0xFFFFFFFF, 0x00FFFFFF, 0x80FFFFFF, 0x40808080,
                                0xFF8040C0, 0xFF000000, 0xC0FF2020, 0x00000000, 0xFF10F080};
    gr().ClearSpriteQueue();
    for (int i = 0; i < 3000; ++i) {
      // Runs of one slot and one state, then sprite-by-sprite changes.
      const bool run = i % 40 < 20;
      const bool small = roll(0, 3) == 0;
      const int32_t slot = run ? 16 + (i / 40) % 3 : small ? roll(528, 845) : roll(0, 50);
      const int32_t size = slot >= 528 ? 128 : 512;
      SpriteDrawCmd c = Quad(roll(-100, 1300), roll(-100, 740), roll(4, 300), roll(4, 200), slot);
      c.SrcX = roll(-size, size);
      c.SrcY = roll(-size, size);
      c.SrcWidth = roll(1, size * 2);
      c.SrcHeight = roll(1, size * 2);
      c.FlipMode = roll(0, 4);
      if (roll(0, 9) == 0) {
        c.AngleZ = roll(0, 255);
        c.AngleY = roll(0, 3) == 0 ? roll(0, 255) : 0;
        c.AngleX = roll(0, 3) == 0 ? roll(0, 255) : 0;
        c.PivotX = static_cast<float>(c.DstWidth) / 2;
        c.PivotY = static_cast<float>(c.DstHeight) / 2;
      }
      if (roll(0, 7) == 0) c.ScaleX = static_cast<float>(roll(1, 30)) / 10.0f;
      c.ArgbColour = run ? 0xFFFFFFFF : colours[roll(0, 9)];
      c.BlendMode = run ? 0 : roll(0, 2);
      gr().DrawSprite(c);
    }
  }

  // A window, then rows of an icon and a name of glyph cells that touch
  // each other, and a translucent cursor: the textures change sprite by sprite.
  void QueueMenuFrame() {
    gr().ClearSpriteQueue();
    gr().DrawSprite(Quad(200, 160, 880, 460, 5, 0xC0FFFFFF));
    for (int row = 0; row < 22; ++row) {
      for (int column = 0; column < 3; ++column) {
        const int x = 214 + 288 * column, y = 171 + 20 * row;
        gr().DrawSprite(Quad(x, y, 16, 16, 20));
        for (int k = 0; k < 9; ++k) {
          SpriteDrawCmd glyph = Quad(x + 20 + 20 * k, y - 3, 25, 25, 424);
          glyph.SrcX = 25 * ((row + k) % 20);
          gr().DrawSprite(glyph);
        }
        gr().DrawSprite(Quad(x + 236, y - 3, 16, 32, 6));
      }
    }
    gr().DrawSprite(Quad(208, 190, 272, 20, 5, 0x80FFFFFF));
  }

  // Presents the queue batched and quad by quad; both pictures, and the draws.
  void PresentBothWays(std::vector<uint8_t>& batched, std::vector<uint8_t>& one_by_one, int& draws) {
    int w = 0, h = 0;
    ASSERT_EQ(gr().Present(), 0);
    draws = gr().Device().draw_calls();
    ASSERT_TRUE(gr().Device().LastFrame(batched, w, h));
    plat::DrawQuadByQuadForTest(true);
    const int32_t result = gr().Present();
    plat::DrawQuadByQuadForTest(false);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(gr().Device().LastFrame(one_by_one, w, h));
    ASSERT_EQ(batched.size(), 1280u * 720u * 3u);
  }
};

TEST_F(SpriteBatchTest, TheBatchedFrameIsTheFrameDrawnQuadByQuad) {
  MakeTextures();
  QueueMixedFrame();
  std::vector<uint8_t> batched, one_by_one;
  int draws = 0;
  PresentBothWays(batched, one_by_one, draws);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(batched == one_by_one);
  size_t lit = 0;
  for (uint8_t v : batched) lit += v != 0;
  EXPECT_GT(lit, batched.size() / 2);  // the frame is busy
  EXPECT_LT(draws, 3000);
}

TEST_F(SpriteBatchTest, AMenuWhoseTexturesChangeSpriteBySpriteTakesAFewDraws) {
  for (int32_t slot : {5, 6, 20, 424}) PatternTexture(slot, 512, 5);
  QueueMenuFrame();
  std::vector<uint8_t> batched, one_by_one;
  int draws = 0;
  PresentBothWays(batched, one_by_one, draws);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(batched == one_by_one);
  EXPECT_LE(draws, 5);  // the window, icons, glyphs, digits, the cursor
}

}  // namespace
