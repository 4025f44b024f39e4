// The field frame: the encounter countdown, the start of a battle, the way to
// the closing scene and the title, the depth order, who moves when, and the
// release of a closed talk.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/COggVStm.h"
#include "engine/CXi.h"
#include "engine/Dice.h"
#include "tests/field/field_fixture.h"
#include "world/Game.h"

namespace {

using field_testing::FieldFixture;

class FieldSceneTest : public FieldFixture {
 protected:
  FieldSceneTest() {
    // No party member: the frame has no leader sheet to load.
    world().Map.Scene.PartyList.PartySize = 0;
    world().Map.Scene.MapNumber = world().Map.Scene.PreviousMapNumber = 900;
    world().Map.Scene.SceneId = 4;
    world().Map.Scene.EncountersEnabled = 1;
    player().BaseSpeed = 3;
  }
  void Frames(int n, int32_t directions = 0, int32_t buttons = 0) {
    for (int i = 0; i < n; ++i) {
      sys().DirectionBits = directions;
      sys().ButtonBits = buttons;
      ASSERT_EQ(game_.FieldSceneFrame(), 1);
    }
  }
  // Walks one cell (16 frames at the field's speed) and stands one frame.
  void WalkCell(int32_t direction) {
    Frames(1, direction);
    Frames(15);
    Frames(1);
  }
  FieldBattleWords& fb() { return world().FieldBattle; }
  static int32_t FirstCountdown() { return 40 + Dice().Range(0, 9); }
};

TEST_F(FieldSceneTest, TheCountdownLosesOnePerFinishedCellNotPerFrame) {
  Frames(1);  // the first frame at rest counts once
  EXPECT_EQ(fb().EncounterArmed, 1);
  const int32_t start = FirstCountdown() - 1;
  EXPECT_EQ(fb().EncounterCountdown, start);
  Frames(30);  // standing still
  EXPECT_EQ(fb().EncounterCountdown, start);
  WalkCell(kDirRight);
  EXPECT_EQ(player().MapX, 11 * 48);
  EXPECT_EQ(fb().EncounterCountdown, start - 1);
  WalkCell(kDirDown);
  EXPECT_EQ(fb().EncounterCountdown, start - 2);

  // A door or inn sequence keeps the player from walking and from counting.
  world().BattleWords.DoorCounter = 5;
  fb().EncounterStepCounted = 0;
  Frames(20, kDirLeft);
  EXPECT_EQ(player().MapX, 11 * 48);
  EXPECT_EQ(fb().EncounterCountdown, start - 2);
}

TEST_F(FieldSceneTest, NoCountingWithoutEncountersAndNoneOnTheFrameTheMapChanged) {
  world().Map.Scene.EncountersEnabled = 0;
  WalkCell(kDirRight);
  EXPECT_EQ(fb().EncounterArmed, 0);
  EXPECT_EQ(fb().EncounterCountdown, 0);

  // The countdown runs out on the first frame on a new map: no encounter, and it is drawn again.
  world().Map.Scene.EncountersEnabled = 1;
  fb().EncounterArmed = 1;
  fb().EncounterCountdown = 1;
  fb().EncounterStepCounted = 0;
  world().Map.Scene.MapAmbienceRequest = 1;
  world().Map.Scene.PreviousMapNumber = 906;
  Frames(1);
  EXPECT_EQ(world().Map.Scene.MapAmbienceRequest, 0);
  EXPECT_EQ(fb().EncounterCountdown, 1);  // the ambience frame does not count
  EXPECT_EQ(fb().EncounterRequest, 0);
  // The next finished cell counts, but the map number still differs from the one before: no encounter.
  fb().EncounterStepCounted = 0;
  Frames(1);
  EXPECT_EQ(fb().EncounterArmed, 0);
  EXPECT_EQ(fb().EncounterRequest, 0);
}

TEST_F(FieldSceneTest, AnEncounterWaitsForRestThenFadesOutAndHandsOverAtFullBlack) {
  StartMusicTrack(sys(), 5, false);
  fb().EncounterArmed = 1;
  fb().EncounterCountdown = 1;
  Frames(1, kDirRight);  // the step begins and the countdown runs out in the same frame
  EXPECT_EQ(fb().EncounterRequest, 1);
  EXPECT_EQ(world().Map.ScreenFade.FadeOutSwitch, 0);  // mid-step: no fade yet
  int frames = 0;
  while (world().Map.Scene.SceneId == 4 && frames < 100) {
    Frames(1);
    ++frames;
  }
  EXPECT_EQ(player().MapX, 11 * 48);  // the step finished first
  EXPECT_EQ(frames, 15 + 26);         // then 10 a frame up to 255
  EXPECT_EQ(world().Map.Scene.SceneId, 3);
  EXPECT_EQ(world().BattleWords.TroopId, 0);
  EXPECT_EQ(world().Map.Scene.RandomEncounterBattle, 1);
  EXPECT_EQ(sys().MusicTrack.load(), 4);
  EXPECT_EQ(sys().SavedMusicTrack, 5);
  EXPECT_EQ(sys().BgmRestartRequest, 0);
  EXPECT_EQ(fb().EncounterRequest, 0);
  // Handed over at 255; the frame's second fade step has begun the fade-in.
  EXPECT_EQ(world().Map.ScreenFade.FadeLevel, 250);
  EXPECT_EQ(world().Map.ScreenFade.FadeInSwitch, 1);
  EXPECT_EQ(world().BattleWords.PlayerInputEnabled, 1);
}

TEST_F(FieldSceneTest, TheScriptedBattleWinsOverAnEncounterOfTheSameFrame) {
  fb().EncounterRequest = 1;
  fb().ScriptedBattleRequest = 1;
  world().Map.ScreenFade.FadeLevel = 255;
  menu().TalkWindowState = 16;
  Frames(1);
  EXPECT_EQ(world().Map.Scene.SceneId, 3);
  EXPECT_EQ(world().BattleWords.TroopId, 80);
  EXPECT_EQ(world().Map.Scene.RandomEncounterBattle, 0);
  EXPECT_EQ(sys().MusicTrack.load(), 3);
  EXPECT_EQ(fb().ScriptedBattleRequest, 0);
  EXPECT_EQ(fb().EncounterRequest, 0);
  EXPECT_EQ(menu().TalkWindowState, 0);
}

TEST_F(FieldSceneTest, AnEndRequestResetsTheWorldAtFullBlackAndChangesScene) {
  for (int32_t request : {1, 2}) {
    SCOPED_TRACE(request);
    if (!world().Map.MapGrid.Cells) world().Map.MapGrid.Cells = AllocateMapCells(kWidth, kHeight);
    world().Map.Scene.PartyList.PartySize = 0;
    world().Map.Scene.SceneId = 4;
    world().Map.Scene.MapNumber = 913;
    world().Map.Scene.Gold = 5000;
    world().Map.ScreenFade.EndRequest = request;
    world().Map.ScreenFade.FadeOutSwitch = 1;
    world().Map.ScreenFade.FadeInSwitch = 0;
    world().Map.ScreenFade.FadeLevel = 245;
    StartMusicTrack(sys(), 11, false);
    Frames(1);  // full black only at the frame's second fade step
    EXPECT_EQ(world().Map.Scene.SceneId, 4);
    Frames(1);
    EXPECT_EQ(world().Map.Scene.SceneId, request == 1 ? 5 : 1);
    EXPECT_EQ(world().Map.Scene.MapNumber, 0);
    EXPECT_EQ(world().Map.Scene.Gold, 0);  // the world is already reset
    EXPECT_EQ(world().Map.MapGrid.Cells, nullptr);
    EXPECT_EQ(sys().MusicTrack.load(), 0);
    EXPECT_EQ(world().Map.ScreenFade.EndRequest, 0);
    EXPECT_EQ(world().Map.ScreenFade.FadeLevel, 250);
    EXPECT_EQ(world().Map.ScreenFade.FadeInSwitch, 1);
    EXPECT_EQ(world().Map.ScreenFade.FadeOutSwitch, 0);
  }
}

TEST_F(FieldSceneTest, LowerObjectsAreDrawnLater) {
  const int32_t ys[] = {12, 3, 20, 3, 7, 12};
  for (int32_t k = 1; k <= 6; ++k) Place(k, 2 + 3 * k, ys[k - 1]).NotPlaced = 1;  // standing, never moving
  Frames(1);
  const FieldObject* o = world().FieldObjects;
  std::vector<int32_t> order;
  for (int32_t slot = 0; slot < kFieldObjectCount; ++slot) order.push_back(o[slot].DrawOrder);
  std::vector<int32_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int32_t k = 0; k < kFieldObjectCount; ++k) ASSERT_EQ(sorted[k], k);  // every object once
  for (int32_t slot = 1; slot < kFieldObjectCount; ++slot) {
    ASSERT_LE(o[order[slot - 1]].MapY, o[order[slot]].MapY) << slot;
    ASSERT_EQ(o[slot].DepthKey, o[order[slot]].MapY);
  }
  const auto pos = [&](int32_t k) { return std::find(order.begin(), order.end(), k) - order.begin(); };
  EXPECT_LT(pos(0), pos(3));  // the player (row 10) before the person of row 20
  EXPECT_GT(pos(0), pos(5));  // and after the one of row 7
}

TEST_F(FieldSceneTest, PeopleNearTheViewWalkAndTheFieldMenuStopsThem) {
  FieldObject& near = Person(4, 14, 10);
  FieldObject& far = Person(5, 30, 10);
  world().FieldObjects[4].Pages[0].MoveMode = 1;
  world().FieldObjects[5].Pages[0].MoveMode = 1;
  near.ScreenX = 400, near.ScreenY = 300;
  far.ScreenX = 1248 + 96, far.ScreenY = 300;  // just past the view's near band
  near.StepProgress = far.StepProgress = 20;
  near.DeltaX = far.DeltaX = 1;
  near.Speed = far.Speed = 1;
  Frames(1);
  EXPECT_EQ(near.StepProgress, 21);
  EXPECT_EQ(far.StepProgress, 20);
  far.ScreenX = 1248 + 95;
  Frames(1);
  EXPECT_EQ(far.StepProgress, 21);

  // While the field menu is open the people stand; the player's step still completes.
  menu().MainWindowState = 4;
  Frames(1, kDirDown);
  EXPECT_EQ(near.StepProgress, 22);
  Place(0, 10, 10);
  player().DeltaY = 1, player().StepProgress = 0, player().Speed = 3;
  Frames(16);
  EXPECT_EQ(player().MapY, 11 * 48);
}

TEST_F(FieldSceneTest, AfterAMapChangeEveryoneStartsAtRest) {
  FieldObject& o = Person(4, 14, 10);
  o.StepProgress = 3, o.PaceIndex = 2, o.Speed = 6;
  world().Map.Scene.ObjectResetRequest = 1;
  Frames(1);
  EXPECT_EQ(world().Map.Scene.ObjectResetRequest, 0);
  EXPECT_EQ(o.StepProgress, 48);
  EXPECT_EQ(o.Speed, 1);
  EXPECT_EQ(o.BaseSpeed, 1);
  EXPECT_EQ(player().BaseSpeed, 3);
}

TEST_F(FieldSceneTest, AClosedTalkIsLetGoOnceBothButtonsAreUp) {
  menu().TalkWindowState = 16;
  Frames(3, 0, kButtonConfirm);
  EXPECT_EQ(menu().TalkWindowState, 16);
  Frames(1, 0, kButtonCancel);
  EXPECT_EQ(menu().TalkWindowState, 16);
  Frames(1);
  EXPECT_EQ(menu().TalkWindowState, 0);
}

TEST_F(FieldSceneTest, TheFrameEndsWithTheFadeQuadAndTheOverlays) {
  world().Map.ScreenFade.FadeLevel = 100;
  world().Map.ScreenFade.FadeInSwitch = 1;
  Frames(1);
  const auto s = Sprites();
  ASSERT_GE(s.size(), 5u + 36u);
  const auto& quad = s[s.size() - 41];
  EXPECT_EQ(quad.slot, 120);
  EXPECT_EQ(quad.w, 1280);
  EXPECT_EQ(quad.colour, (90u << 24) | 0xFFFFFFu);  // two steps of 5 each
  EXPECT_EQ(world().Map.ScreenFade.FadeLevel, 90);
}

}  // namespace
