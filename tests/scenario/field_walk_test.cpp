// The field played on the sample world as a player would: walk, face people
// and chests, confirm, go through doors, stay at the inn, meet an encounter.
// Each script starts the way the title's new game does, on a chosen map cell.
#include <gtest/gtest.h>

#include <functional>

#include "engine/CReSur.h"
#include "engine/System.h"
#include "field/field_scene.h"
#include "field/talk_window.h"
#include "platform/input.h"
#include "tests/field/field_probe.h"
#include "tests/scenario/harness.h"
#include "world/BattleSceneEntity.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"
#include "world/world_life_cycle.h"

namespace {

constexpr int kCellFrames = 16;  // one cell at the player's walking speed
constexpr int kRunFrames = 8;    // and running, with cancel held

class FieldWalk : public ::testing::Test {
 protected:
  // A new game on map `map` with the player on cell (x, y), faded in and at rest.
  void StartOn(int32_t map, int32_t x, int32_t y) {
    ASSERT_TRUE(game_.StartOn(map, x, y));
    EXPECT_EQ(world().BattleWords.PlayerInputEnabled, 1);
  }

  MapSceneEntity& world() { return game_.world(); }
  SceneWords& scene() { return world().Map.Scene; }
  MenuState& menu() { return world().MenuState; }
  FieldObject& player() { return world().FieldObjects[0]; }
  const MessageState& msg() { return world().DataTables.MessageState; }
  int32_t CellX() { return player().MapX / 48; }
  int32_t CellY() { return player().MapY / 48; }
  bool AtRest() { return game_.PlayerAtRest(); }

  // Runs (cancel held) `cells` cells one way and waits until the player stands.
  void Walk(int key, int cells) {
    plat::SetScriptedKey(plat::kKeyX, true);
    const bool ran = game_.Hold(key, kRunFrames * cells);
    plat::SetScriptedKey(plat::kKeyX, false);
    ASSERT_TRUE(ran);
    ASSERT_TRUE(game_.RunUntil([&] { return AtRest(); }, 60));
  }
  // Turns against what stands in the way.
  void Face(int key) { ASSERT_TRUE(game_.Hold(key, 2)); }

  // Confirms each typed page, picks the answer in a choice, until `done`.
  bool PlayTalk(const std::function<bool()>& done, int32_t answer = 0, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      const bool choosing = menu().PickWindowState == 4 && scene().ChoiceRequested;
      if (choosing && menu().PartyCursor != answer) {
        if (!game_.Tap(plat::kKeyDown)) return false;
      } else if (msg().PageFinished == 1 && menu().TalkWindowState == 4) {
        if (!game_.Tap(plat::kKeyZ)) return false;
      } else if (!game_.Frames(1)) {
        return false;
      }
    }
    return done();
  }
  int32_t Quantity(int32_t item) { return field_testing::ItemQuantity(world().DataTables.Inventory, item); }

  scenario::Game game_;
};

TEST_F(FieldWalk, TalkInTownThenTakeTheRoadToTheField) {
  StartOn(901, 46, 57);
  EXPECT_EQ(game_.sys().MusicTrack.load(), 6);
  EXPECT_EQ(scene().EncountersEnabled, 0);

  // The guard stands four cells to the west.
  Walk(plat::kKeyLeft, 3);
  EXPECT_EQ(CellX(), 43);
  Face(plat::kKeyLeft);
  EXPECT_EQ(CellX(), 43);
  EXPECT_EQ(msg().FacedObject, 1);
  ASSERT_TRUE(game_.Tap(plat::kKeyZ));
  EXPECT_EQ(msg().TalkEntry, 19);
  EXPECT_EQ(msg().TalkActive, 1);
  ASSERT_TRUE(PlayTalk([&] { return menu().TalkWindowState == 0; }));
  EXPECT_EQ(msg().TalkActive, 0);

  // Back to the road and south through the town gate.
  Walk(plat::kKeyRight, 3);
  ASSERT_TRUE(game_.Hold(plat::kKeyDown, kCellFrames * 7));  // walking onto the gate's strip
  ASSERT_TRUE(game_.RunUntil([&] { return scene().MapNumber == 900 && world().Map.ScreenFade.FadeLevel == 0; }, 200));
  EXPECT_EQ(player().MapX, 1056);
  EXPECT_EQ(player().MapY, 96);
  EXPECT_EQ(player().StepProgress, 48);
  EXPECT_EQ(scene().PreviousMapNumber, 900);
  EXPECT_EQ(scene().EncountersEnabled, 1);
  EXPECT_EQ(world().FieldBattle.BattleBackgroundKind, 1);
  EXPECT_EQ(game_.sys().MusicTrack.load(), 5);
  EXPECT_EQ(world().BattleWords.PlayerInputEnabled, 1);
  EXPECT_TRUE(game_.boxes().empty());
}

TEST_F(FieldWalk, ADoorTouchedOnTheWayStillTakesThePlayerAlong) {
  StartOn(900, 16, 2);
  // Up onto a door cell of the road and straight back down: the door fires
  // while the step back is already under way, and the player ends off the door.
  ASSERT_TRUE(game_.Hold(plat::kKeyUp, kCellFrames));
  ASSERT_EQ(CellY(), 1);
  ASSERT_TRUE(game_.Hold(plat::kKeyDown, kCellFrames + 4));
  EXPECT_EQ(CellY(), 2);
  EXPECT_EQ(world().Map.ScreenFade.FadeOutSwitch, 1);
  ASSERT_TRUE(game_.RunUntil([&] { return scene().MapNumber == 901 && world().Map.ScreenFade.FadeLevel == 0; }, 200));
  EXPECT_EQ(player().MapX, 2208);
  EXPECT_EQ(player().MapY, 2928);
  EXPECT_TRUE(AtRest());
  Walk(plat::kKeyUp, 1);
  EXPECT_EQ(player().MapY, 2928 - 48);
}

TEST_F(FieldWalk, AnEncounterDueOnTheStepOntoADoorIsDropped) {
  StartOn(900, 16, 2);
  world().FieldBattle.EncounterArmed = 1;
  world().FieldBattle.EncounterCountdown = 1;  // the next cell is the last before a battle
  ASSERT_TRUE(game_.Hold(plat::kKeyUp, kCellFrames));  // onto a door cell of the road
  ASSERT_EQ(CellY(), 1);
  ASSERT_TRUE(game_.RunUntil([&] { return scene().SceneId != 4 || scene().MapNumber != 900; }, 200));
  ASSERT_TRUE(game_.RunUntil([&] { return scene().SceneId != 4 || world().Map.ScreenFade.FadeLevel == 0; }, 200));
  EXPECT_EQ(scene().SceneId, 4);
  EXPECT_EQ(scene().MapNumber, 901);
  EXPECT_EQ(player().MapY, 2928);
  EXPECT_EQ(world().FieldBattle.EncounterRequest, 0);
  EXPECT_EQ(world().FieldBattle.EncounterArmed, 0);  // the next map with encounters draws a new countdown
  EXPECT_EQ(game_.sys().MusicTrack.load(), 6);
}

TEST_F(FieldWalk, WalkingTheFieldMeetsARandomEncounter) {
  StartOn(900, 22, 2);
  Walk(plat::kKeyDown, 1);
  ASSERT_TRUE(game_.Frames(1));
  const int32_t countdown = world().FieldBattle.EncounterCountdown;
  EXPECT_GE(countdown, 39);
  EXPECT_LE(countdown, 49);
  int cells = 0;
  for (int round = 0; round < 6 && scene().SceneId == 4; ++round) {
    for (int key : {plat::kKeyRight, plat::kKeyLeft}) {
      for (int i = 0; i < 10 && scene().SceneId == 4; ++i) {
        Walk(key, 1);
        ASSERT_TRUE(game_.Frames(1));  // the cell counts on the first frame at rest
        ++cells;
        if (world().FieldBattle.EncounterRequest == 1) {
          ASSERT_TRUE(game_.RunUntil([&] { return scene().SceneId != 4; }, 100));
        }
      }
    }
  }
  ASSERT_EQ(scene().SceneId, 3);
  EXPECT_EQ(cells, countdown);
  EXPECT_EQ(scene().RandomEncounterBattle, 1);
  EXPECT_EQ(world().BattleWords.TroopId, 0);
  EXPECT_EQ(game_.sys().MusicTrack.load(), 4);
  EXPECT_EQ(game_.sys().SavedMusicTrack, 5);
  EXPECT_EQ(world().FieldBattle.EncounterRequest, 0);
}

TEST_F(FieldWalk, OpenAChestInTheCavesThenGoDownTheStairs) {
  StartOn(910, 8, 18);
  EXPECT_EQ(game_.sys().MusicTrack.load(), 11);
  Walk(plat::kKeyLeft, 4);
  Walk(plat::kKeyDown, 18);
  ASSERT_EQ(CellX(), 4);
  ASSERT_EQ(CellY(), 36);
  Face(plat::kKeyDown);
  EXPECT_EQ(msg().FacedObject, 36);
  ASSERT_TRUE(game_.Tap(plat::kKeyZ));
  EXPECT_EQ(msg().TalkEntry, 70);
  ASSERT_TRUE(PlayTalk([&] { return menu().TalkWindowState == 0; }));
  EXPECT_EQ(Quantity(23), 1);
  EXPECT_EQ(world().Map.EventWords[94], 1);
  EXPECT_EQ(world().FieldObjects[36].Pages[0].Look, 1);
  // Opened: nothing more to find.
  ASSERT_TRUE(game_.Tap(plat::kKeyZ, 10));
  EXPECT_EQ(menu().TalkWindowState, 0);
  EXPECT_EQ(Quantity(23), 1);

  Walk(plat::kKeyUp, 18);
  Walk(plat::kKeyRight, 4);
  ASSERT_TRUE(game_.Hold(plat::kKeyUp, kCellFrames * 3));
  ASSERT_TRUE(game_.RunUntil([&] { return scene().MapNumber == 911 && world().Map.ScreenFade.FadeLevel == 0; }, 200));
  EXPECT_EQ(CellX(), 8);
  EXPECT_EQ(CellY(), 12);
  EXPECT_TRUE(game_.boxes().empty());
}

TEST_F(FieldWalk, ThroughTheInnDoorForANightsRest) {
  StartOn(901, 30, 32);
  Walk(plat::kKeyUp, 2);
  ASSERT_EQ(CellY(), 30);
  // The door opens while up is held against it, then the town fades out.
  ASSERT_TRUE(game_.Hold(plat::kKeyUp, 3));
  EXPECT_GE(world().BattleWords.DoorCounter, 1);
  EXPECT_EQ(world().FieldObjects[37].Pages[0].Look, 2);
  ASSERT_TRUE(game_.RunUntil([&] { return scene().MapNumber == 902 && world().Map.ScreenFade.FadeLevel == 0; }, 200));
  EXPECT_EQ(world().BattleWords.DoorCounter, 0);
  EXPECT_EQ(CellX(), 27);
  EXPECT_EQ(CellY(), 32);
  EXPECT_EQ(game_.sys().MusicTrack.load(), 6);

  Walk(plat::kKeyUp, 10);
  Walk(plat::kKeyLeft, 20);
  ASSERT_EQ(CellX(), 7);
  ASSERT_EQ(CellY(), 22);
  Face(plat::kKeyUp);
  EXPECT_EQ(msg().FacedObject, 32);
  const int32_t hp = world().CharacterRecords[40].MaxHp;
  world().CharacterRecords[40].Hp = 1;
  world().CharacterRecords[40].Poison = 1;
  ASSERT_TRUE(game_.Tap(plat::kKeyZ));
  EXPECT_EQ(msg().TalkEntry, 1);
  ASSERT_TRUE(PlayTalk([&] { return msg().TalkEntry == 7; }, 1));
  EXPECT_EQ(scene().Gold, 985);
  EXPECT_EQ(world().CharacterRecords[40].Hp, hp);
  EXPECT_EQ(world().CharacterRecords[40].Poison, 0);
  ASSERT_TRUE(PlayTalk([&] { return world().BattleWords.DoorCounter != 0; }));
  ASSERT_TRUE(game_.RunUntil([&] { return world().BattleWords.PlayerInputEnabled == 1; }, 400));
  EXPECT_EQ(world().Map.ScreenFade.FadeLevel, 0);
  // Morning: the player walks again.
  Walk(plat::kKeyRight, 1);
  EXPECT_EQ(CellX(), 8);
}

}  // namespace
