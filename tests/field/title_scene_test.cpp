// The title's pictures: the loading picture while textures load, then the
// scrolling backdrop, the logo and the bobbing item under the cursor; the
// save-slot grid's cursors.
#include <gtest/gtest.h>

#include <vector>

#include "engine/CXi.h"
#include "engine/System.h"
#include "field/CTitleIcDX.h"
#include "tests/field/menu_fixture.h"
#include "tests/support/test_support.h"

namespace {

using menu_testing::MenuFixture;

class TitleSceneTest : public MenuFixture {
 protected:
  TitleSceneTest() { ResetTitleStatics(); }
};

TEST_F(TitleSceneTest, LoadingPictureThenBackdropLogoAndItems) {
  world().Map.Scene.TextureLoadPending = 1;
  std::vector<int32_t> caption_y;
  for (int i = 0; i < 34; ++i) {
    ClearQueue();
    CTitleIcDX().Draw();
    const auto s = Sprites();
    ASSERT_EQ(s.size(), 2u);
    caption_y.push_back(s[1].y);
  }
  // The bob runs 1..16 and back down.
  EXPECT_EQ(caption_y[0], 242);
  EXPECT_EQ(caption_y[15], 257);
  EXPECT_EQ(caption_y[16], 256);
  EXPECT_EQ(caption_y[31], 241);
  EXPECT_EQ(caption_y[32], 242);
  auto s = Sprites();
  EXPECT_EQ(s[0].slot, 2);
  EXPECT_EQ(s[0].sy, 256);
  EXPECT_EQ(s[0].w, 1536);
  EXPECT_EQ(s[1].sx, 256);
  EXPECT_EQ(s[1].w, 768);
  EXPECT_EQ(s[1].h, 132);

  world().Map.Scene.TextureLoadPending = 0;
  world().BattleWords.TitleHighlight = 1;
  for (int i = 0; i < 240; ++i) {
    ClearQueue();
    CTitleIcDX().Draw();
  }
  s = Sprites();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0].y, 0);  // 240 steps of 3: a full period of 720
  EXPECT_EQ(s[1].y, -720);
  EXPECT_EQ(s[0].slot, 0);
  EXPECT_EQ(s[2].x, 413);
  EXPECT_EQ(s[2].w, 480);
  EXPECT_EQ(s[3].y, 465);  // new game rests
  EXPECT_EQ(s[4].sy, 32);
  EXPECT_GT(s[4].y, 553);  // load bobs
}

// Confirm held stops the grid's cursor but leaves its repeat count running:
// a direction held through it keeps the rhythm it had.
TEST_F(TitleSceneTest, ConfirmHeldOverTheGridStopsTheCursorButNotItsRepeatCount) {
  testing_support::TempDir dir;  // no save files: a confirm on a slot chooses nothing
  sys().ProgramFolder = dir.folder();
  struct Case {
    int first, last;  // the frames that hold confirm with the direction
    std::vector<int> moves;
  } const cases[] = {
      {10, 19, {0, 48, 51, 54, 57, 60, 63, 66, 69}},
      {40, 55, {0, 56, 59, 62, 65, 68}},  // the ready count waits for the release
  };
  for (const Case& k : cases) {
    ResetTitleStatics();
    MenuState& m = menu();
    m = MenuState{};
    m.PickWindowState = kWindowActive;
    m.PickOpenLevel = 8;
    m.PartyCursor = 1;
    m.PageWindowState = kWindowActive;
    m.PageOpenLevel = 8;
    auto frame = [&](int32_t buttons, int32_t dirs) {
      sys().ButtonBits = buttons;
      sys().DirectionBits = dirs;
      ClearQueue();
      CTitleIcDX().Update();
    };
    frame(0, 0);  // nothing held: the counters are ready
    std::vector<int> moves;
    int32_t row = m.PageRow;
    for (int f = 0; f < 70; ++f) {
      frame(f >= k.first && f <= k.last ? kButtonConfirm : 0, kDirDown);
      if (m.PageRow != row) moves.push_back(f);
      row = m.PageRow;
    }
    EXPECT_EQ(moves, k.moves) << "confirm over frames " << k.first << ".." << k.last;
    EXPECT_EQ(m.PageWindowState, kWindowActive);
  }
}

}  // namespace
