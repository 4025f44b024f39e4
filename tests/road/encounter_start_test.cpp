// Confirm pressed at a chest or a person in the frames in which a random
// encounter starts, at every delay from the frame that raises it until the
// battle has begun: the encounter goes first and no talk opens; after the
// battle the player walks and the chest opens (the person talks) with the next
// confirm; after a return to the title and a new game the player walks.
#include <gtest/gtest.h>

#include <string>

#include "field/event_catalogue.h"
#include "field/field_menu.h"
#include "platform/input.h"
#include "tests/road/road_player.h"
#include "tests/scenario/harness.h"

namespace {

using road::Cell;

// Where the player stands one step from its place before the object, and
// the key of that step (which also faces the object).
struct Spot {
  int32_t map;
  Cell start;
  int key;
  int32_t object;
  int32_t message;
};
constexpr Spot kChest{910, {4, 35}, plat::kKeyDown, 36, 70};   // chest 36 holds item 23
constexpr Spot kPerson{911, {15, 41}, plat::kKeyLeft, 2, 91};  // Kael, who stands still
constexpr int kLastDelay = 30;  // the fade to the battle takes 26 frames

class EncounterStart : public ::testing::Test {
 protected:
  const MapSceneEntity& w() { return game_.world(); }
  const MenuState& menu() { return w().MenuState; }
  const MessageState& msg() { return w().DataTables.MessageState; }

  // A party that wins any troop of the caverns in a round, or loses to it.
  void Prepare(bool wins) {
    for (int32_t id = 40; id <= 42; ++id) {
      CharacterRecord& c = game_.world().CharacterRecords[id];
      c.Attack = wins ? 9999 : 0;
      c.HitRate = 100;
      c.MaxHp = wins ? 9999 : c.MaxHp;
      c.Hp = wins ? 9999 : 1;
      c.Defence = wins ? 999 : 0;
      c.MagicDefence = wins ? 999 : 0;
    }
  }

  // A new game at the spot, the encounter raised by the step before the
  // object, confirm tapped `delay` frames after the frame that raises it,
  // and the battle fought: won, or lost (back to the title).
  void ConfirmAsTheEncounterStarts(road::Player& p, const Spot& spot, int delay, bool wins) {
    ASSERT_TRUE(game_.StartOn(spot.map, spot.start.x, spot.start.y));
    Prepare(wins);
    FieldBattleWords& fb = game_.world().FieldBattle;
    fb.EncounterArmed = 1;
    fb.EncounterCountdown = 1;
    p.Hold(spot.key, true);
    ASSERT_TRUE(p.WaitFor([&] { return !p.AtRest(); }, 10, "the step"));
    ASSERT_TRUE(p.WaitFor([&] { return p.AtRest(); }, 40, "the end of the step"));
    ASSERT_EQ(fb.EncounterRequest, 0);
    // The next frame raises the encounter; the key stays held against the object.
    ASSERT_TRUE(p.Frames(delay));
    ASSERT_TRUE(p.Tap(plat::kKeyZ, 0));
    if (p.Scene() == road::kFieldScene) {
      EXPECT_EQ(fb.EncounterRequest, 1);
      EXPECT_EQ(menu().TalkWindowState, 0);
      EXPECT_EQ(msg().TalkActive, 0);
    }
    p.ReleaseAll();
    ASSERT_TRUE(p.WaitFor([&] { return p.Scene() == road::kBattleScene; }, 60, "the battle"));
    ASSERT_TRUE(p.FightBattle({}));
    ASSERT_EQ(p.battles().back().outcome, wins ? "won" : "lost");
  }

  // Back on the field after the battle: the player walks away and back, and
  // the next confirm opens the chest or the talk.
  void WalkAndConfirmAgain(road::Player& p, const Spot& spot) {
    ASSERT_TRUE(p.WaitFieldReady("the field after the battle"));
    EXPECT_EQ(msg().TalkActive, 0);
    const Cell stand = p.Here();
    ASSERT_TRUE(p.WalkTo({spot.start}, "away from the object"));
    ASSERT_NE(p.Here(), stand);
    ASSERT_TRUE(p.FaceObject(spot.object));
    const events::ChestEvent* chest = nullptr;
    for (const events::ChestEvent& c : events::Chests()) {
      if (c.map == spot.map && c.object == spot.object) chest = &c;
    }
    if (chest) {
      ASSERT_EQ(w().Map.EventWords[chest->word], 0);
      ASSERT_EQ(p.Quantity(chest->item), 0);
    }
    ASSERT_TRUE(p.Tap(plat::kKeyZ));
    EXPECT_EQ(msg().TalkEntry, spot.message);
    ASSERT_TRUE(p.PlayTalk([&] { return menu().TalkWindowState == 0; }));
    if (chest) {
      EXPECT_EQ(w().Map.EventWords[chest->word], 1);
      EXPECT_EQ(p.Quantity(chest->item), 1);
    }
  }

  // From the title's menu a new game: the player walks.
  void NewGameWalks(road::Player& p) {
    ASSERT_TRUE(p.WaitFor([&] { return p.Scene() == 1; }, 200, "the title"));
    ASSERT_TRUE(p.WaitFor([&] { return menu().PickWindowState == kWindowActive && w().Map.ScreenFade.FadeLevel == 0; },
                          400, "the title's menu"));
    ASSERT_TRUE(p.Tap(plat::kKeyZ));
    ASSERT_TRUE(p.WaitFieldReady("the new game"));
    EXPECT_EQ(msg().TalkActive, 0);
    ASSERT_EQ(p.Here(), (Cell{46, 57}));
    ASSERT_TRUE(p.WalkTo({Cell{46, 55}}, "the first steps of the new game"));
  }

  void EveryDelay(const Spot& spot) {
    road::Player p(game_);
    p.SetBusyHands(false);  // the keys of the encounter's start are this test's own
    for (int delay = 0; delay <= kLastDelay; ++delay) {
      SCOPED_TRACE("confirm " + std::to_string(delay) + " frames after the encounter's request");
      ConfirmAsTheEncounterStarts(p, spot, delay, true);
      if (HasFatalFailure()) return;
      WalkAndConfirmAgain(p, spot);
      if (HasFatalFailure()) return;
    }
    // To the title through the field menu, and a new game.
    ASSERT_TRUE(p.OpenMenu());
    ASSERT_TRUE(p.ChooseCommand(kCommandReturnToTitle));
    ASSERT_TRUE(p.Tap(plat::kKeyDown, 2));
    ASSERT_TRUE(p.Tap(plat::kKeyZ));
    NewGameWalks(p);
    if (HasFatalFailure()) return;
    // A battle lost after the press goes back to the title; a new game walks.
    for (int delay : {0, 12}) {
      SCOPED_TRACE("a lost battle, confirm " + std::to_string(delay) + " frames after the encounter's request");
      ConfirmAsTheEncounterStarts(p, spot, delay, false);
      if (HasFatalFailure()) return;
      NewGameWalks(p);
      if (HasFatalFailure()) return;
    }
  }

  scenario::Game game_;
};

TEST_F(EncounterStart, ConfirmAtAChestGivesWayToTheEncounter) { EveryDelay(kChest); }

TEST_F(EncounterStart, ConfirmAtAPersonGivesWayToTheEncounter) { EveryDelay(kPerson); }

}  // namespace
