// The battle frame: the background under everything, the overlays over
// everything, the set-up on the first frame and the fades.
#include "battle/battle_scene.h"
#include "tests/battle/battlecore_fixture.h"

namespace battlecore {
namespace {

using FrameTest = BattleFixture;

TEST_F(FrameTest, BackgroundByKind) {
  struct Case {
    int32_t kind, slot;
  } const cases[] = {{0, 280}, {1, 281}, {2, 282}, {3, 280}, {-1, 280}, {INT32_MIN, 280}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    game.gr->ClearSpriteQueue();
    DrawBattleBackground(*game.gr, k.kind);
    ASSERT_EQ(queue().Count, 1);
    const QueuedSprite s = Sprite(0);
    EXPECT_EQ(s.slot, k.slot);
    EXPECT_EQ(s.colour, 0xFFFFFFFFu);
    EXPECT_EQ(queue().BlendModes[0], 0);
    EXPECT_NEAR(s.left, -8, 0.01f);
    EXPECT_NEAR(s.top, 0, 0.01f);
    EXPECT_NEAR(s.right, 1288, 0.01f);
    EXPECT_NEAR(s.bottom, 768, 0.05f);
    EXPECT_NEAR(queue().Vertices[3].u * 512, 432, 0.01f);  // source 432 x 256
    EXPECT_NEAR(queue().Vertices[0].v * 512, 256, 0.01f);
  }
}

TEST_F(FrameTest, AQuietFrameDrawsBackgroundFirstAndOverlaysLast) {
  scene().SceneId = 3;
  w().FieldBattle.BattleBackgroundKind = 2;
  w().Map.ScreenFade.FadeLevel = 255;
  w().Map.ScreenFade.FadeInSwitch = 1;
  EXPECT_EQ(game.BattleSceneFrame(), 1);
  EXPECT_EQ(w().FieldBattle.BattleSetUpDone, 1);  // set up on the first frame
  EXPECT_EQ(w().Map.ScreenFade.FadeLevel, 250);    // one fade step per frame

  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    game.BattleSceneFrame();  // the queue is emptied first every frame
    const int32_t n = queue().Count;
    ASSERT_GE(n, 1 + 1 + 4 + 36);
    EXPECT_EQ(Sprite(0).slot, 282);
    // The fade quad, four bands and the diagnostic line close the frame.
    const QueuedSprite fade = Sprite(n - 41);
    EXPECT_EQ(fade.slot, 120);
    EXPECT_EQ(fade.colour, (static_cast<uint32_t>(w().Map.ScreenFade.FadeLevel) << 24) | 0xFFFFFFu);
    EXPECT_NEAR(fade.right - fade.left, 1280, 0.01f);
  }
}

TEST_F(FrameTest, BothSidesWipedOutTogetherIsADefeat) {
  // The result pages count the present members only: with two members absent
  // a double knock-out must still read as a defeat and end at the title.
  scene().SceneId = 3;
  scene().PartyList.Absent[43] = scene().PartyList.Absent[44] = 1;
  game.BattleSceneFrame();
  for (int32_t i = 0; i < 5; ++i) member(i).Hp = 0, member(i).Down = 1;
  for (int32_t j = 0; j < 6; ++j) enemy(j).Hp = 0, enemy(j).Down = 1;
  c().ActionPhase = 11;
  for (int32_t f = 0; f < 600 && scene().SceneId == 3; ++f) game.BattleSceneFrame();
  EXPECT_EQ(scene().SceneId, 1);
  EXPECT_EQ(game.sys->MusicTrack.load(), 0);
}

}  // namespace
}  // namespace battlecore
