// The overlays every scene draws last: the fade quad, the four bands of the
// screen mask and the diagnostic line above the canvas.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/CDx_Gr.h"
#include "engine/System.h"
#include "field/CObjectIcDX.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

// Draws the fade quad, the four mask bands and the diagnostic line into the sprite queue and
// checks what was queued. A test writes its input into the world of game_, calls one draw method
// of overlays_ and reads the queue back, turning clip-space corners into canvas pixels or source
// cells into characters. Entries pile up from draw to draw, so the looping tests clear the queue
// before they count from entry 0.
class ScreenOverlaysTest : public ::testing::Test {
 protected:
  ScreenOverlaysTest() { game_.gr->SetPointers(game_.sys, game_.world); }
  ~ScreenOverlaysTest() override { game_.ReleaseAll(); }

  const SpriteQueue& q() { return game_.gr->Queue(); }
  // Canvas rectangle (left, top, right, bottom) of queue entry i, from its clip-space corners.
  std::array<float, 4> CanvasRect(int i) {
    // Corner 0 is left bottom and corner 3 right top, so two of the four corners give the whole
    // rectangle.
    const SpriteVertex& lb = q().Vertices[i * 4];
    const SpriteVertex& rt = q().Vertices[i * 4 + 3];
    auto cx = [](float x) { return (x + 1) * 640; };
    // Clip y points up: 1 gives about 0 and -1 about 720. The rounded constant misses by some
    // 0.002 pixels there, within the 0.01 that ExpectRect allows.
    auto cy = [](float y) { return 360 - y / 0.00138888f / 2; };
    return {cx(lb.x), cy(rt.y), cx(rt.x), cy(lb.y)};
  }
  void ExpectRect(int i, float l, float t, float r, float b) {
    const auto got = CanvasRect(i);
    EXPECT_NEAR(got[0], l, 0.01f) << "entry " << i;
    EXPECT_NEAR(got[1], t, 0.01f) << "entry " << i;
    EXPECT_NEAR(got[2], r, 0.01f) << "entry " << i;
    EXPECT_NEAR(got[3], b, 0.01f) << "entry " << i;
  }

  // The characters of 36 queued cells of the ASCII sheet, from their source cells.
  std::string LineText(int first) {
    std::string text;
    for (int i = first; i < first + 36; ++i) {
      const SpriteVertex& lt = q().Vertices[i * 4 + 1];
      // Cells are 16 by 32 pixels, 16 codes to a row: u 16/512 and v 128/512 give column 1, row 4,
      // so 4 * 16 + 1 = 65, 'A'.
      const int column = static_cast<int>(lt.u * 512 / 16), row = static_cast<int>(lt.v * 512 / 32);
      text.push_back(static_cast<char>(row * 16 + column));
    }
    return text;
  }

  Game game_;
  // Must stay declared after game_, whose address it takes, so that game_ is built first and
  // destroyed last.
  CObjectIcDX overlays_{&game_};
};

TEST_F(ScreenOverlaysTest, FadeQuadCoversTheCanvasAtTheFadeLevel) {
  struct Case {
    int32_t level;
    uint32_t colour;
  };
  // The level becomes the alpha over white; 0x1FF must still end as alpha 0xFF.
  for (const Case& k : {Case{0, 0x00FFFFFF}, Case{128, 0x80FFFFFF}, Case{255, 0xFFFFFFFF}, Case{0x1FF, 0xFFFFFFFF}}) {
    game_.gr->ClearSpriteQueue();
    game_.world->Map.ScreenFade.FadeLevel = k.level;
    EXPECT_EQ(overlays_.DrawFade(), 1);
    ASSERT_EQ(q().Count, 1);  // queued even when fully transparent
    EXPECT_EQ(q().Colours[0], k.colour);
    EXPECT_EQ(q().Slots[0], 120);
    EXPECT_EQ(q().BlendModes[0], 0);
    ExpectRect(0, 0, 0, 1280, 720);
    EXPECT_NEAR(q().Vertices[1].u, 32.0f / 512, 1e-5f);  // the black cell (32, 0, 16, 16)
    EXPECT_NEAR(q().Vertices[3].u, 48.0f / 512, 1e-5f);
    EXPECT_NEAR(q().Vertices[0].v, 16.0f / 512, 1e-5f);
  }
}

TEST_F(ScreenOverlaysTest, MaskLeavesTheViewOpenAndTheBattleTheWholeWidth) {
  for (int32_t scene : {1, 4, 5, 3}) {
    SCOPED_TRACE(scene);
    game_.gr->ClearSpriteQueue();
    game_.world->Map.Scene.SceneId = scene;
    EXPECT_EQ(overlays_.DrawScreenMask(), 1);
    ASSERT_EQ(q().Count, 4);
    ExpectRect(0, -256, -256, 1504, 0);   // top
    ExpectRect(1, -256, 720, 1504, 976);  // bottom
    // Scene 3 keeps all 1280 pixels open; the others lose 16 on each side, so their left band runs
    // from -240 to 16.
    const float open_left = scene == 3 ? 0 : 16, open_right = scene == 3 ? 1280 : 1264;
    ExpectRect(2, open_left - 256, -256, open_left, 976);
    ExpectRect(3, open_right, -256, open_right + 256, 976);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(q().Colours[i], 0xFFFFFFFFu);
      EXPECT_EQ(q().Slots[i], 120);
    }
  }
}

TEST_F(ScreenOverlaysTest, DiagnosticLineIsDrawnAboveTheCanvas) {
  MapSceneEntity& w = *game_.world;
  w.MenuState.TargetWindowState = 5;
  w.FieldBattle.NoticeCharacter = 47;
  w.BattleWords.BattleReportFlags[1] = 1;
  // The fourth number is looked up through NoticeCharacter, hence the same index 47.
  w.LearnNotices[47].NoticeCount = 12345678;
  EXPECT_EQ(overlays_.DrawDebugValues(), 1);
  ASSERT_EQ(q().Count, 36);
  EXPECT_EQ(LineText(0), "        5       47        1 12345678");
  for (int i = 0; i < 36; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(q().Slots[i], 6);
    // Characters advance by 10 pixels though their cells are 16 wide, so neighbours overlap by 6.
    ExpectRect(i, 10.0f * i, -100, 10.0f * i + 16, -68);
    for (int k = 0; k < 4; ++k) EXPECT_GT(q().Vertices[i * 4 + k].y, 1.0f);  // wholly above the canvas
  }
}

TEST_F(ScreenOverlaysTest, DiagnosticLineStaysBoundedWithWildValues) {
  MapSceneEntity& w = *game_.world;
  w.MenuState.TargetWindowState = INT32_MIN;
  w.FieldBattle.NoticeCharacter = 100000;  // no such character: the count of character 0 is shown
  w.BattleWords.BattleReportFlags[1] = -2000000000;
  w.LearnNotices[0].NoticeCount = 7;
  EXPECT_EQ(overlays_.DrawDebugValues(), 1);
  EXPECT_EQ(q().Count, 36);  // the first 36 of the 47 characters
  // The wide values stretch the first three fields to 12, 9 and 12 characters. That leaves 3 of
  // the 36 for the last field, so its 7 is cut off.
  EXPECT_EQ(LineText(0), " -2147483648   100000 -2000000000   ");
  w.FieldBattle.NoticeCharacter = -1;
  w.MenuState.TargetWindowState = 0;
  w.BattleWords.BattleReportFlags[1] = 0;
  EXPECT_EQ(overlays_.DrawDebugValues(), 1);
  // The queue was not cleared, so the second line starts at entry 36. Character -1 also falls back
  // to the count of character 0.
  EXPECT_EQ(LineText(36), "        0       -1        0        7");
}

}  // namespace
