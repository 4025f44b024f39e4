// Battles played through the shell on the sample world: a new game from the
// title, the world put into an encounter on the first field, then confirm
// pressed through commands, targets and result pages until the battle ends.
#include <gtest/gtest.h>

#include "engine/COggVStm.h"
#include "engine/System.h"
#include "platform/input.h"
#include "tests/scenario/harness.h"
#include "world/BattleSceneEntity.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/world_life_cycle.h"

namespace {

constexpr int32_t kFieldTrack = 5;
constexpr int32_t kBattleTrack = 4;

class BattleScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.started());
    ASSERT_TRUE(game_.RunUntil([&] { return w_.MenuState.PickWindowState == 4; }, 400));
    ASSERT_TRUE(game_.Tap(plat::kKeyZ));
    ASSERT_TRUE(game_.RunUntil([&] { return w_.Map.Scene.SceneId == 4; }, 200));
  }

  // What the field does when an encounter's fade-out is complete.
  void StartEncounter(int32_t map) {
    ASSERT_TRUE(LoadScenario(map));
    w_.Map.Scene.MapNumber = map;
    System& s = game_.sys();
    StartMusicTrack(s, kFieldTrack, true);
    s.SavedMusicTrack = s.MusicTrack;
    StartMusicTrack(s, kBattleTrack, true);
    w_.ClearMenuState();
    w_.Map.Scene.RandomEncounterBattle = 1;
    w_.BattleWords.TroopId = 0;
    w_.FieldBattle.BattleBackgroundKind = 1;
    w_.Map.ScreenFade.FadeLevel = 255;
    w_.Map.ScreenFade.FadeOutSwitch = 0;
    w_.Map.ScreenFade.FadeInSwitch = 1;
    w_.Map.Scene.SceneId = 3;
  }

  // Confirm, again and again, as a player attacking the first target would;
  // true once the battle scene has ended.
  bool ConfirmUntilTheBattleEnds(int32_t taps) {
    for (int32_t i = 0; i < taps; ++i) {
      if (w_.Map.Scene.SceneId != 3) return true;
      if (!game_.Tap(plat::kKeyZ, 3)) return false;
    }
    return w_.Map.Scene.SceneId != 3;
  }

  scenario::Game game_;
  MapSceneEntity& w_ = game_.world();
  BattleSceneEntity& b_ = game_.battle();
};

TEST_F(BattleScenario, AnEncounterWonReturnsToTheFieldWithItsMusic) {
  // Strong enough to win the first round.
  for (int32_t id = 40; id <= 42; ++id) w_.CharacterRecords[id].Attack = 999;
  const int32_t exp_before = w_.CharacterRecords[41].Exp;
  const int32_t gold_before = w_.Map.Scene.Gold;
  StartEncounter(900);
  ASSERT_TRUE(game_.Frames(1));
  EXPECT_EQ(w_.FieldBattle.BattleSetUpDone, 1);
  EXPECT_EQ(w_.BattleWords.TroopId, 0);
  EXPECT_EQ(b_.EnemyBattlers[0].EmptySlot, 0);
  EXPECT_EQ(b_.PartyBattlers[3].Absent, 1);  // 43 and 44 join later in the story

  bool won = false;
  for (int32_t i = 0; i < 1000 && w_.Map.Scene.SceneId == 3; ++i) {
    ASSERT_TRUE(game_.Tap(plat::kKeyZ, 3));
    if (b_.Control.BattleOverCounter > 0 && !won) {
      won = true;
      for (const EnemyBattler& e : b_.EnemyBattlers) EXPECT_TRUE(e.Down || e.EmptySlot || e.Stone);
    }
  }
  ASSERT_TRUE(won);
  ASSERT_EQ(w_.Map.Scene.SceneId, 4);
  EXPECT_EQ(game_.sys().MusicTrack.load(), kFieldTrack);
  EXPECT_EQ(w_.FieldBattle.ReturnedFromBattle, 1);
  EXPECT_EQ(w_.FieldBattle.BattleSetUpDone, 0);
  EXPECT_EQ(w_.Map.ScreenFade.FadeInSwitch, 1);
  EXPECT_GT(w_.CharacterRecords[41].Exp, exp_before);
  EXPECT_GT(w_.Map.Scene.Gold, gold_before);
  EXPECT_EQ(b_.Control.BattleOverCounter, 0);
}

TEST_F(BattleScenario, AnEncounterLostGoesBackToTheTitleInSilence) {
  // One hit point each, and blows too weak to fell anything first.
  for (int32_t id = 40; id <= 44; ++id) {
    w_.CharacterRecords[id].Hp = 1;
    w_.CharacterRecords[id].Attack = 0;
  }
  StartEncounter(900);
  ASSERT_TRUE(ConfirmUntilTheBattleEnds(1000));
  EXPECT_EQ(w_.Map.Scene.SceneId, 1);
  EXPECT_EQ(game_.sys().MusicTrack.load(), 0);
  EXPECT_EQ(w_.Map.Scene.MapNumber, 0);
  EXPECT_EQ(w_.Map.MapGrid.Cells, nullptr);
  EXPECT_TRUE(game_.boxes().empty());
}

}  // namespace
