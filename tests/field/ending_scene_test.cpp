// The closing scene's timeline and the return to the title at full black.
#include <gtest/gtest.h>

#include "engine/CXi.h"
#include "field/CMenuIcDX.h"
#include "field/ending_scene.h"
#include "tests/field/menu_fixture.h"
#include "world/map_cells.h"

namespace {

using menu_testing::MenuFixture;

// Plays the closing scene frame by frame and checks when it fades and what state it leaves behind.
// The constructor starts each test in scene 5, fully black with the fade-in switched on. The first
// test runs two whole visits; the second calls ReturnToTitle directly to pin down its condition on
// the fade level.
class EndingSceneTest : public MenuFixture {
 protected:
  EndingSceneTest() {
    ResetEndingStatics();
    // As the field leaves it: reset, black, fading in.
    world().Map.Scene.SceneId = 5;
    world().Map.ScreenFade.FadeLevel = 255;
    world().Map.ScreenFade.FadeInSwitch = 1;
    sys().FieldViewSize[0] = 1248;
    sys().FieldViewSize[1] = 720;
  }
};

TEST_F(EndingSceneTest, ShowsThePictureThenReturnsToTheTitleOnFrame364) {
  // The map, its number and the music track get non-zero values so that the return can be seen to
  // clear them.
  world().Map.MapGrid.Width = 4;
  world().Map.MapGrid.Height = 4;
  world().Map.MapGrid.Cells = AllocateMapCells(4, 4);
  world().Map.Scene.MapNumber = 901;
  sys().MusicTrack = 6;
  int frame = 0;
  int fade_out_started = 0;
  // The bound of 1000 makes a scene that never ends fail on the frame count instead of hanging the
  // test.
  while (world().Map.Scene.SceneId == 5 && frame < 1000) {
    sys().ButtonBits = kButtonConfirm | kButtonCancel;  // no button skips the scene
    game_.EndingSceneFrame();
    ++frame;
    // Zero means not seen yet, so only the first frame with the fade-out on is kept.
    if (!fade_out_started && world().Map.ScreenFade.FadeOutSwitch == 1) fade_out_started = frame;
    if (frame == 1) {
      const auto s = Sprites();
      ASSERT_FALSE(s.empty());
      EXPECT_EQ(s[0].slot, 3);
      EXPECT_EQ(s[0].x, 16);
      EXPECT_EQ(s[0].y, 0);
      EXPECT_EQ(s[0].w, 1536);
      EXPECT_EQ(s[0].h, 768);
      EXPECT_EQ(s[0].sw, 512);
      EXPECT_EQ(s[0].sh, 256);
    }
    if (frame == 60) {
      EXPECT_EQ(world().Map.ScreenFade.FadeLevel, 0);
    }
  }
  EXPECT_EQ(fade_out_started, 182);
  EXPECT_EQ(frame, 364);
  EXPECT_EQ(world().Map.Scene.SceneId, 1);
  EXPECT_EQ(world().Map.ScreenFade.FadeLevel, 255);
  EXPECT_EQ(world().Map.ScreenFade.FadeInSwitch, 1);
  EXPECT_EQ(world().Map.ScreenFade.FadeOutSwitch, 0);
  EXPECT_EQ(world().Map.MapGrid.Cells, nullptr);
  EXPECT_EQ(world().Map.Scene.MapNumber, 0);
  EXPECT_EQ(sys().MusicTrack, 0);
  EXPECT_EQ(world().Map.Scene.TextureLoadPending, 1);  // the title starts afresh

  // The counter was left at 0: a second visit takes as long.
  world().Map.Scene.SceneId = 5;
  // The return left the level at 255 with the fade-in on, as the constructor does, so both visits
  // start alike and their counts can be compared.
  frame = 0;
  while (world().Map.Scene.SceneId == 5 && frame < 1000) {
    game_.EndingSceneFrame();
    ++frame;
  }
  EXPECT_EQ(frame, 364);
}

TEST_F(EndingSceneTest, ReturnToTitleActsOnlyAtFullBlack) {
  // Just short of 255, so neither the scene nor the gold may change.
  world().Map.ScreenFade.FadeLevel = 250;
  world().Map.Scene.Gold = 77;
  CMenuIcDX().ReturnToTitle(0);
  EXPECT_EQ(world().Map.Scene.SceneId, 5);
  EXPECT_EQ(world().Map.Scene.Gold, 77);
  world().Map.ScreenFade.FadeLevel = 255;
  world().Map.ScreenFade.EndRequest = 1;
  world().MenuState.MainWindowState = 4;
  CMenuIcDX().ReturnToTitle(1);
  EXPECT_EQ(world().Map.Scene.SceneId, 5);  // asked for the closing scene
  EXPECT_EQ(world().Map.Scene.Gold, 0);
  EXPECT_EQ(world().Map.ScreenFade.EndRequest, 0);
  EXPECT_EQ(world().MenuState.MainWindowState, 0);
}

}  // namespace
