// The battle command menu: the phase cycle per member, going back, the list
// windows and their cursors, the target cursor and its candidate lists, the
// mode changes, key repeat and the turning of the result pages.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/CXa2.h"
#include "tests/battle/battle_view_fixture.h"
#include "tests/support/sound_support.h"
#include "tests/support/test_support.h"

namespace {

using battle_testing::BattleViewFixture;

constexpr int32_t kUp = kDirUp, kDown = kDirDown, kLeft = kDirLeft, kRight = kDirRight;
// MenuFrame and Tap take directions first and buttons second, so the two groups of constants go
// into different arguments.
constexpr int32_t kConfirm = kButtonConfirm, kCancel = kButtonCancel, kPage = kButtonPage;

// Drives the menu frame by frame: a test holds or releases input, then reads the phase in
// MainWindowState. The helpers either play input up to a known point or write the records and the
// first list entry of a member directly.
class CommandMenuTest : public BattleViewFixture {
 protected:
  // Opens the window of the current member and picks command `command` (cursor moves down, then confirm).
  void ChooseCommand(int32_t command) {
    // A failed ASSERT in a helper returns from the helper only. The test goes on in the wrong
    // state, so the first failure reported is the one to read.
    ASSERT_TRUE(RunUntilPhase(kMenuCommand));
    MenuFrame();  // nothing held: the cursor is ready
    for (int32_t i = 0; i < command; ++i) Tap(kDown, 0);
    // Commands are numbered by cursor row, so the cursor has to stand on row 0 when the taps
    // begin.
    ASSERT_EQ(menu().PartyCursor, command);
    // Ends with confirm down in this one frame. The caller decides whether the next frame releases
    // it, which several phases wait for.
    MenuFrame(0, kConfirm);
  }
  // A magic of the given kind, target kind and costs as the member's list entry.
  void GiveMagic(int32_t member, int32_t id, int32_t kind, int32_t targetKind, int32_t mp = 0, int32_t en = 0) {
    // The record belongs to the table and not to the member, so a second call with the same id
    // changes the magic wherever it is listed.
    MagicRecord& m = world().DataTables.MagicRecords[id];
    m.Kind = kind;
    m.TargetKind = targetKind;
    m.MpCost = mp;
    m.EnCost = en;
    // The parameter hides the accessor of the same name, hence the explicit this.
    this->member(member).MagicId[0] = id;
  }
  void GiveItem(int32_t member, int32_t id, int32_t kind, int32_t targetKind) {
    // The id indexes the table, so it must lie below kItemCount; a test that wants one outside
    // writes ItemId itself.
    ItemRecord& r = world().DataTables.ItemRecords[id];
    r.Kind = kind;
    r.TargetKind = targetKind;
    this->member(member).ItemId[0] = id;
  }
  // From the command phase with magic or item chosen: the list is open and active.
  void OpenList() {
    // Runs with nothing held, because the open list waits for confirm to come up before it turns
    // active. The limit of 16 leaves room for the eight opening frames and makes a stuck window
    // fail instead of looping.
    for (int32_t i = 0; i < 16 && menu().PageWindowState != kWindowActive; ++i) MenuFrame();
    ASSERT_EQ(menu().PageWindowState, kWindowActive);
    ASSERT_EQ(menu().MainWindowState, kMenuList);
  }
};

TEST_F(CommandMenuTest, WindowOpensOverEightFramesThenTakesCommands) {
  // The level rises by one a frame: 1 to 7 are still opening, 8 is opened, and the command phase
  // begins only in the ninth frame.
  for (int32_t f = 1; f <= 8; ++f) {
    MenuFrame();
    EXPECT_EQ(menu().MainOpenLevel, f);
    EXPECT_EQ(menu().MainWindowState, f < 8 ? kMenuOpening : kMenuOpened);
    EXPECT_EQ(menu().TalkWindowState, kWindowBlocked);
  }
  MenuFrame();
  EXPECT_EQ(menu().MainWindowState, kMenuCommand);
  EXPECT_EQ(member(0).EnteringCommands, 1);
  EXPECT_EQ(member(1).EnteringCommands, 0);
}

TEST_F(CommandMenuTest, OpeningPassesOverMembersWhoCannotTakeACommand) {
  // Everybody starts with guard, so a cleared command can be told from a kept one.
  for (int32_t i = 0; i < kPartySlots; ++i) scene().PartyCommands[i] = kCommandGuard;
  member(0).Down = 1;
  member(1).Sleep = 1;  // keeps the command it had
  member(2).Paralysis = 1;
  member(2).Absent = 1;  // absent as well: no action
  member(3).Escaped = 1;
  // A single frame is enough to pass over all four members.
  MenuFrame();
  EXPECT_EQ(control().CommandMember, 4);
  EXPECT_EQ(member(4).EnteringCommands, 1);
  const int32_t want[kPartySlots] = {kCommandNone, kCommandGuard, kCommandNone, kCommandNone, kCommandGuard};
  for (int32_t i = 0; i < kPartySlots; ++i) EXPECT_EQ(scene().PartyCommands[i], want[i]) << "slot " << i;
  // Member 4 can still choose, so the round has to wait.
  EXPECT_EQ(scene().BattleRoundRunning, 0);
}

TEST_F(CommandMenuTest, APartyThatCannotActStartsTheRoundAtOnce) {
  // Each slot gets a different reason. With the last slot passed over as well, there is nobody
  // left to ask.
  member(0).Down = 1;
  member(1).Escaped = 1;
  member(2).Absent = 1;
  member(3).Stone = 1;
  member(4).Confusion = 1;
  // Set by hand to show that the start of a round drops the built target lists.
  control().TargetListBuilt[3] = 1;
  MenuFrame();
  EXPECT_EQ(scene().BattleRoundRunning, 1);
  EXPECT_EQ(control().CommandMember, 0);
  EXPECT_EQ(menu().MainOpenLevel, 0);
  EXPECT_EQ(control().TargetListBuilt[3], 0);
  // While the round runs the window stays shut.
  MenuFrames(3);
  EXPECT_EQ(menu().MainOpenLevel, 0);
}

TEST_F(CommandMenuTest, AttackPicksAnEnemyAndRegistersThenTheNextMemberFollows) {
  ChooseCommand(kCommandAttack);
  EXPECT_EQ(menu().MainWindowState, kMenuChosen);
  EXPECT_EQ(scene().TargetCursorActive, 1);
  EXPECT_EQ(menu().ModeCursor, kTargetOneEnemy);
  MenuFrame();  // confirm released
  EXPECT_EQ(menu().MainWindowState, kMenuTarget);
  // The cursor stands on the first candidate and marks it before any direction is pressed.
  EXPECT_EQ(member(0).EnemyTarget[0], 0);
  EXPECT_EQ(enemy(0).TargetMark, 1);
  Tap(kDown, 0);
  EXPECT_EQ(member(0).EnemyTarget[0], 1);
  EXPECT_EQ(enemy(0).TargetMark, 0);
  EXPECT_EQ(enemy(1).TargetMark, 1);
  Tap(kUp, 0);
  Tap(kUp, 0);  // wraps from the first enemy to the last
  EXPECT_EQ(member(0).EnemyTarget[0], 2);
  EXPECT_EQ(member(0).AllTargets[0], 0);
  EXPECT_EQ(member(0).OwnSide[0], 0);
  MenuFrame(0, kConfirm);
  EXPECT_EQ(menu().MainWindowState, kMenuRegistered);
  EXPECT_EQ(scene().TargetCursorActive, 0);
  EXPECT_EQ(scene().ReadyPose[0], 1);
  // Confirm stays held while the window closes. The menu then stops at kMenuFinished until the
  // release, so the same press cannot also serve the next member.
  MenuFrames(7, 0, kConfirm);
  EXPECT_EQ(menu().MainOpenLevel, 0);
  EXPECT_EQ(menu().MainWindowState, kMenuFinished);
  MenuFrame();  // confirm released: the next member
  EXPECT_EQ(control().CommandMember, 1);
  EXPECT_EQ(menu().MainWindowState, kMenuClosed);
  EXPECT_EQ(scene().PartyCommands[0], kCommandAttack);
}

TEST_F(CommandMenuTest, GuardOfTheLastMemberStartsTheRound) {
  // Leaves slot 4 as the only member to ask, so its guard completes the commands of the party.
  member(0).Down = member(1).Down = member(2).Down = member(3).Down = 1;
  control().TargetListBuilt[0] = 1;
  ChooseCommand(kCommandGuard);
  EXPECT_EQ(menu().MainWindowState, kMenuRegistered);
  ASSERT_TRUE(RunUntilPhase(kMenuClosed));
  EXPECT_EQ(scene().BattleRoundRunning, 1);
  // The current member is slot 0 again although that member is Down: passing over belongs to the
  // next opening of the menu.
  EXPECT_EQ(control().CommandMember, 0);
  EXPECT_EQ(control().TargetListBuilt[0], 0);
  EXPECT_EQ(scene().ReadyPose[4], 1);
}

TEST_F(CommandMenuTest, CancelOnTheFirstMemberReopensItsWindow) {
  ASSERT_TRUE(RunUntilPhase(kMenuCommand));
  // Moves the cursor off row 0, so that the last check can see it reset.
  Tap(kDown, 0);
  MenuFrame(0, kCancel);
  EXPECT_EQ(menu().MainWindowState, kMenuBack);
  MenuFrame();
  // There is nobody before slot 0, so the step back ends on the same member, with the window
  // closed and about to open again.
  EXPECT_EQ(control().CommandMember, 0);
  EXPECT_EQ(menu().MainWindowState, kMenuClosed);
  ASSERT_TRUE(RunUntilPhase(kMenuCommand));
  EXPECT_EQ(menu().PartyCursor, 0);
}

TEST_F(CommandMenuTest, CancelGoesBackPastMembersWhoCannotAct) {
  member(1).Sleep = 1;
  // The party list keeps absence by character number and the battle state by slot; both are set so
  // that they agree on slot 2.
  world().Map.Scene.PartyList.Absent[kFirstPartyCharacter + 2] = 1;
  member(2).Absent = 1;
  ChooseCommand(kCommandGuard);  // member 0
  ASSERT_TRUE(RunUntilPhase(kMenuClosed));
  ASSERT_TRUE(RunUntilPhase(kMenuCommand));
  // Going forward from 0 the menu passed over 1 and 2; the cancel below has to take the same way
  // back from 3 to 0.
  ASSERT_EQ(control().CommandMember, 3);
  EXPECT_EQ(scene().ReadyPose[0], 1);
  MenuFrame(0, kCancel);
  MenuFrame();
  EXPECT_EQ(control().CommandMember, 0);
  // Going back also takes away the ready pose, since this member has to choose again.
  EXPECT_EQ(scene().ReadyPose[0], 0);
  EXPECT_EQ(menu().MainWindowState, kMenuClosed);
}

// One cancel press steps back one level, however long it is held.
TEST_F(CommandMenuTest, AHeldCancelStepsBackOnlyOnce) {
  // Gives member 1 somebody to go back to; on member 0 a second step back could not be seen in
  // CommandMember.
  ChooseCommand(kCommandGuard);
  ASSERT_TRUE(RunUntilPhase(kMenuClosed));
  ChooseCommand(kCommandAttack);  // member 1
  MenuFrame();
  ASSERT_EQ(menu().MainWindowState, kMenuTarget);
  // The first of the twelve frames leaves the target cursor; the other eleven must not count as
  // new presses.
  MenuFrames(12, 0, kCancel);
  EXPECT_EQ(menu().MainWindowState, kMenuCommand);
  EXPECT_EQ(control().CommandMember, 1);
  // A frame with cancel up is what lets the next press count.
  MenuFrame();
  MenuFrame(0, kCancel);  // a new press goes back to member 0
  MenuFrame();
  EXPECT_EQ(control().CommandMember, 0);
}

TEST_F(CommandMenuTest, MagicIsRefusedWhileSilencedOrWithoutPoints) {
  struct Case {
    int32_t silence, mp, en;
    bool refused;
  };
  // Silence refuses magic whatever the points. Otherwise one point of either sort is enough, and
  // only 0 of both is refused.
  const Case cases[] = {{1, 20, 10, true}, {0, 0, 0, true}, {0, 0, 1, false}, {0, 1, 0, false}};
  for (const Case& k : cases) {
    // Puts the menu back to its start, since the case before left it in the command phase or on
    // the way into the list.
    ResetBattleMenuState();
    menu() = MenuState{};
    member(0).Silence = k.silence;
    member(0).Mp = k.mp;
    member(0).En = k.en;
    ChooseCommand(kCommandMagic);
    EXPECT_EQ(menu().MainWindowState, k.refused ? kMenuCommand : kMenuListOpening) << k.silence << k.mp << k.en;
    EXPECT_EQ(menu().PartyCursor, kCommandMagic);
  }
}

TEST_F(CommandMenuTest, ListWindowOpensWithItsSoundStepsAndClosesOnCancel) {
  ChooseCommand(kCommandItem);
  EXPECT_EQ(menu().MainWindowState, kMenuListOpening);
  // Confirm is still held from the choice. That does not hinder the opening, but it keeps the list
  // from turning active at level 8.
  MenuFrame(0, kConfirm);
  EXPECT_EQ(scene().ItemListOpen, 1);
  EXPECT_EQ(menu().PageWindowState, kWindowOpening);
  MenuFrames(8, 0, kConfirm);
  EXPECT_EQ(menu().PageOpenLevel, 8);
  EXPECT_EQ(menu().PageWindowState, kWindowOpen);  // waits for confirm to come up
  MenuFrame();
  EXPECT_EQ(menu().PageWindowState, kWindowActive);
  // Moves both list cursors off 0, so that the second opening can show them reset.
  Tap(kDown, 0);
  Tap(kRight, 0);
  EXPECT_EQ(menu().PageRow, 1);
  EXPECT_EQ(menu().ColumnCursor, 1);
  MenuFrame(0, kCancel);
  EXPECT_EQ(scene().ItemListOpen, 0);
  EXPECT_EQ(menu().MainWindowState, kMenuListCancel);
  EXPECT_EQ(menu().PageWindowState, kWindowClosing);
  // Eight frames bring the level down to 0, and one more is needed before the main phase is back
  // at the commands.
  MenuFrames(8);
  EXPECT_EQ(menu().PageOpenLevel, 0);
  EXPECT_EQ(menu().PageWindowState, kWindowClosed);
  MenuFrame();
  EXPECT_EQ(menu().MainWindowState, kMenuCommand);
  // The next opening starts at the list's first row and column again.
  MenuFrame(0, kConfirm);
  MenuFrame();
  EXPECT_EQ(menu().PageRow, 0);
  EXPECT_EQ(menu().ColumnCursor, 0);
}

TEST_F(CommandMenuTest, ListEntriesAreTakenOnlyWhenTheyCanBeUsedNow) {
  // Says which side has a Down battler: slot 1 of the party, slot 1 of the enemies, or both.
  enum Setup { kNobodyDown, kPartyDown, kEnemyDown, kBothDown };
  struct Case {
    const char* name;
    bool magic;
    int32_t id, kind, targetKind, mpCost;
    Setup down;
    bool taken;
    // Checked for refused entries too, so a refusal does not hide a wrong mode.
    int32_t mode;
  };
  // For a revive the mode depends on who is down as well as on the target kind. Kind 2 aims at one
  // member with nobody down but at one enemy when only an enemy is down; kind 3 gives one member
  // when only the party has somebody down and all members when both sides do.
  const Case cases[] = {
      {"heal on one ally", true, 5, kMagicHeal, 2, 3, kNobodyDown, true, kTargetOneMember},
      {"attack on all enemies", true, 6, kMagicAttack, 9, 0, kNobodyDown, true, kTargetAllEnemies},
      {"everybody", true, 6, kMagicAttack, 14, 0, kNobodyDown, true, kTargetEverybody},
      {"too dear", true, 5, kMagicHeal, 2, 21, kNobodyDown, false, kTargetOneMember},
      {"field-only magic", true, 7, kMagicFieldOnlyA, 2, 0, kNobodyDown, false, kTargetOneMember},
      {"magic id 0", true, 0, kMagicHeal, 2, 0, kNobodyDown, false, kTargetOneMember},
      {"revive, nobody down", true, 8, kMagicRevive, 2, 0, kNobodyDown, false, kTargetOneMember},
      {"revive, a member down", true, 8, kMagicRevive, 3, 0, kPartyDown, true, kTargetOneMember},
      {"revive, an enemy down", true, 8, kMagicRevive, 2, 0, kEnemyDown, true, kTargetOneEnemy},
      {"revive, both sides", true, 8, kMagicRevive, 3, 0, kBothDown, true, kTargetAllMembers},
      {"potion on one ally", false, 2, kItemHpOne, kTargetOneAlly, 0, kNobodyDown, true, kTargetOneMember},
      {"potion on all", false, 2, kItemHpAll, kTargetAllAllies, 0, kNobodyDown, true, kTargetAllMembers},
      {"a weapon", false, 3, kItemWeapon, kTargetOneAlly, 0, kNobodyDown, false, kTargetOneMember},
      {"kind 1", false, 3, 1, 0, 0, kNobodyDown, false, kTargetOneEnemy},
      {"revive item, nobody down", false, 4, kItemRevive, kTargetOneAlly, 0, kNobodyDown, false, kTargetOneMember},
      {"revive item, a member down", false, 4, kItemRevive, 0, 0, kPartyDown, true, kTargetOneMember},
      {"an id outside the table", false, 9999, 0, 0, 0, kNobodyDown, false, kTargetOneEnemy},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ResetBattleMenuState();
    menu() = MenuState{};
    // Clears the entry of the case before. The new one is written only once the list is open, and
    // the confirm after it acts on it in the same frame.
    member(0).MagicId[0] = member(0).ItemId[0] = 0;
    member(1).Down = k.down == kPartyDown || k.down == kBothDown;
    enemy(1).Down = k.down == kEnemyDown || k.down == kBothDown;
    // The Down flags were set by hand, so the counts kept for each side have to be taken again
    // before the menu relies on them.
    RecountSides();
    ChooseCommand(k.magic ? kCommandMagic : kCommandItem);
    OpenList();
    if (k.magic) {
      GiveMagic(0, k.id, k.kind, k.targetKind, k.mpCost);
    } else if (k.id < kItemCount) {
      GiveItem(0, k.id, k.kind, k.targetKind);
    } else {
      // This id has no record to fill in, so only the list entry is written.
      member(0).ItemId[0] = k.id;
    }
    MenuFrame(0, kConfirm);
    // A refusal has no phase of its own: the menu simply stays in the list.
    EXPECT_EQ(menu().MainWindowState, k.taken ? kMenuListChosen : kMenuList);
    EXPECT_EQ(menu().ModeCursor, k.mode);
  }
}

TEST_F(CommandMenuTest, ATakenEntryLeadsToTheTargetCursorAndCancelGoesBackIntoTheList) {
  ChooseCommand(kCommandMagic);
  OpenList();
  GiveMagic(0, 5, kMagicHeal, 2);
  MenuFrame(0, kConfirm);
  ASSERT_EQ(menu().MainWindowState, kMenuListChosen);
  // With confirm still held the phase moves on to kMenuChosen, but the target cursor comes only
  // after the release.
  MenuFrame(0, kConfirm);
  EXPECT_EQ(menu().MainWindowState, kMenuChosen);
  MenuFrame();
  EXPECT_EQ(menu().MainWindowState, kMenuTarget);
  EXPECT_EQ(scene().TargetCursorActive, 1);
  // The magic has target kind 2, one ally, so the cursor starts on the party's side at slot 0.
  EXPECT_EQ(member(0).OwnSide[0], 1);
  EXPECT_EQ(member(0).PartyTarget[0], 0);
  MenuFrames(6, 0, kCancel);  // held: back into the list, and no further
  EXPECT_EQ(menu().MainWindowState, kMenuList);
  EXPECT_EQ(scene().MagicListOpen, 1);
  // Six frames are fewer than the eight an opening takes, so the list must have stayed open behind
  // the target cursor.
  EXPECT_EQ(menu().PageWindowState, kWindowActive);
  EXPECT_EQ(scene().TargetCursorActive, 0);
}

TEST_F(CommandMenuTest, SpellsBelow87ReadyTheSpellPoseOthersTheWeapon) {
  // The ids on either side of the limit: 86 gives pose 2, while 87 gives pose 1, the same as an
  // attack.
  for (int32_t id : {86, 87}) {
    ResetBattleMenuState();
    menu() = MenuState{};
    // The pass before registered a command for member 0 and may have moved on to the next member.
    control().CommandMember = 0;
    ChooseCommand(kCommandMagic);
    OpenList();
    GiveMagic(0, id, kMagicAttack, 7);
    MenuFrame(0, kConfirm);
    // This frame takes the accepted entry to kMenuChosen and the next one, with confirm still up,
    // to the target cursor.
    MenuFrame();
    MenuFrame();
    ASSERT_EQ(menu().MainWindowState, kMenuTarget);
    MenuFrame(0, kConfirm);
    EXPECT_EQ(scene().ReadyPose[0], id < 87 ? 2 : 1);
    // Registering the command shuts the list window as well, even with confirm held all the way.
    MenuFrames(8, 0, kConfirm);
    EXPECT_EQ(menu().PageOpenLevel, 0);
    EXPECT_EQ(menu().PageWindowState, kWindowClosed);
  }
}

TEST_F(CommandMenuTest, ListRowsScrollAndWrapBetweenFirstAndLastPage) {
  struct Case {
    bool items;
    int32_t top, row, directions, buttons;
    int32_t wantTop, wantRow;
  };
  // A position is the first row shown plus a cursor row from 0 to 5. Items end at 285 + 5 and
  // magics at 102 + 5, where a step down wraps to 0. A page is 18 rows and stops at the ends
  // instead of wrapping: 260 goes to 278, but 270 to 285 and not 288, and 10 to 0.
  const Case cases[] = {
      {true, 285, 5, kDown, 0, 0, 0},     {true, 0, 0, kUp, 0, 285, 5},     {true, 282, 5, kDown, 0, 285, 5},
      {true, 3, 0, kUp, 0, 0, 0},         {true, 270, 2, kRight, kPage, 285, 2}, {true, 260, 2, kRight, kPage, 278, 2},
      {true, 10, 1, kLeft, kPage, 0, 1},  {false, 102, 5, kDown, 0, 0, 0},  {false, 0, 0, kUp, 0, 102, 5},
      {false, 84, 4, kRight, kPage, 102, 4}, {false, 99, 3, kDown, 0, 99, 4},
  };
  for (const Case& k : cases) {
    ResetBattleMenuState();
    menu() = MenuState{};
    ChooseCommand(k.items ? kCommandItem : kCommandMagic);
    OpenList();
    // The item list has one scroll position, while the magic list keeps one for each character
    // number.
    int32_t& top = k.items ? scene().BattleItemListTop : scene().MagicListTop[kFirstPartyCharacter];
    top = k.top;
    // Written after the opening, because that sets the row back to 0.
    menu().PageRow = k.row;
    Tap(k.directions, k.buttons);
    EXPECT_EQ(top, k.wantTop) << k.items << " " << k.top << " " << k.row;
    EXPECT_EQ(menu().PageRow, k.wantRow) << k.items << " " << k.top << " " << k.row;
  }
}

TEST_F(CommandMenuTest, AHeldDirectionMovesOnceThenAfter56FramesThenEveryFourth) {
  ASSERT_TRUE(RunUntilPhase(kMenuCommand));
  MenuFrame();  // a frame without a direction makes the cursor ready
  // Holds the frame numbers, counted from 0, at which the cursor changed.
  std::vector<int32_t> moves;
  int32_t last = menu().PartyCursor;
  for (int32_t f = 0; f < 70; ++f) {
    MenuFrame(kDown, 0);
    // Looks for a change and not for an increase, so that a wrap to the first command counts as a
    // move too.
    if (menu().PartyCursor != last) moves.push_back(f);
    last = menu().PartyCursor;
  }
  // The press itself moves at frame 0, the repeat sets in at 56, and 60, 64 and 68 carry it on.
  // The next move would fall on 72, past the 70 frames played.
  EXPECT_EQ(moves, (std::vector<int32_t>{0, 56, 60, 64, 68}));
  MenuFrame();
  MenuFrame(kDown, 0);  // released and pressed again: at once
  EXPECT_NE(menu().PartyCursor, last);
}

TEST_F(CommandMenuTest, ModeChangesFollowTheCommandAndTheTargetKind) {
  struct Case {
    const char* name;
    int32_t command, targetKind, partyAble, enemiesPresent;
    int32_t from, directions, want;
  };
  // Right raises the mode and left lowers it, within what the target kind allows. The flexible
  // kinds stay at 2 when there is no enemy or no able member. With 4 members able they go from 2
  // to 3, and with 3 enemies from 1 to 0. An everybody magic is put on 4 whatever is pressed.
  const Case cases[] = {
      {"attack right", kCommandAttack, 0, 5, 3, 1, kRight, 2},
      {"attack right at most 2", kCommandAttack, 0, 5, 3, 2, kRight, 2},
      {"attack left at least 1", kCommandAttack, 0, 5, 3, 1, kLeft, 1},
      {"one-ally magic", kCommandMagic, 6, 5, 3, 2, kLeft, 1},
      {"one-ally item", kCommandItem, kTargetOneAlly, 5, 3, 1, kRight, 2},
      {"all-allies magic left", kCommandMagic, 3, 5, 3, 3, kLeft, 0},
      {"all-allies magic right", kCommandMagic, 8, 5, 3, 0, kRight, 3},
      {"all-allies item", kCommandItem, kTargetAllAllies, 5, 3, 0, kRight, 3},
      {"flexible, one member able", kCommandMagic, 4, 1, 3, 1, kRight, 2},
      {"flexible, several able", kCommandMagic, 4, 4, 3, 2, kRight, 3},
      {"flexible, no enemy", kCommandMagic, 4, 4, 0, 2, kRight, 2},
      {"flexible left, one enemy", kCommandMagic, 10, 4, 1, 2, kLeft, 1},
      {"flexible left, several enemies", kCommandMagic, 13, 4, 3, 1, kLeft, 0},
      {"flexible left, nobody able", kCommandMagic, 12, 0, 3, 2, kLeft, 2},
      {"everybody", kCommandMagic, 14, 5, 3, 1, kLeft, 4},
      {"one-enemy magic does not move", kCommandMagic, 1, 5, 3, 1, kRight, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ResetBattleMenuState();
    menu() = MenuState{};
    // The entry of the other list is cleared, so that only the list of the chosen command can
    // decide the target kind.
    if (k.command == kCommandItem) {
      GiveItem(0, 2, kItemHpOne, k.targetKind);
      member(0).MagicId[0] = 0;
    } else {
      GiveMagic(0, 5, kMagicHeal, k.targetKind);
      member(0).ItemId[0] = 0;
    }
    // Enters the target phase directly, without playing the window opening or a list choice.
    scene().PartyCommands[0] = k.command;
    menu().MainWindowState = kMenuTarget;
    menu().MainOpenLevel = 8;
    menu().ModeCursor = k.from;
    // Count 0 is the members able to act and count 2 the enemies present. They are written by
    // hand, so the battlers themselves need not change from case to case.
    scene().BattleSideCounts[0] = k.partyAble;
    scene().BattleSideCounts[2] = k.enemiesPresent;
    // A frame without a direction comes first, since the cursor takes a press only after one.
    MenuFrame();
    MenuFrame(k.directions, 0);
    EXPECT_EQ(menu().ModeCursor, k.want);
  }
}

TEST_F(CommandMenuTest, ModesSetTheTargetFlagsAndTheMarks) {
  scene().PartyCommands[0] = kCommandMagic;
  GiveMagic(0, 5, kMagicAttack, 14);
  // Stone and Down battlers get no mark: slot 2 of the party and slot 1 of the enemies stay 0 in
  // every row below.
  member(2).Stone = 1;
  enemy(1).Down = 1;
  menu().MainWindowState = kMenuTarget;
  struct Case {
    int32_t mode, all, own;
    std::vector<int32_t> partyMarks, enemyMarks;
  };
  // The everybody mode counts as all targets but not as own side, although it marks both sides.
  const Case cases[] = {
      {kTargetAllEnemies, 1, 0, {0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0}},
      {kTargetOneEnemy, 0, 0, {0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}},
      {kTargetOneMember, 0, 1, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
      {kTargetAllMembers, 1, 1, {1, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 0}},
      {kTargetEverybody, 1, 0, {1, 1, 0, 1, 1}, {1, 0, 1, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    // The mode changes between frames with no direction held, so each frame has to clear the marks
    // of the mode before and set its own.
    menu().ModeCursor = k.mode;
    MenuFrame();
    EXPECT_EQ(member(0).AllTargets[0], k.all) << k.mode;
    EXPECT_EQ(member(0).OwnSide[0], k.own) << k.mode;
    for (int32_t i = 0; i < kPartySlots; ++i) EXPECT_EQ(member(i).TargetMark, k.partyMarks[i]) << k.mode << " " << i;
    for (int32_t j = 0; j < kEnemySlots; ++j) EXPECT_EQ(enemy(j).TargetMark, k.enemyMarks[j]) << k.mode << " " << j;
  }
}

TEST_F(CommandMenuTest, AReviveAimsAtTheOneSideWithDownBattlersAndCannotChangeSides) {
  member(3).Down = 1;
  RecountSides();
  scene().PartyCommands[0] = kCommandMagic;
  GiveMagic(0, 8, kMagicRevive, 2);
  menu().MainWindowState = kMenuTarget;
  menu().MainOpenLevel = 8;
  menu().ModeCursor = kTargetOneMember;
  MenuFrame();
  EXPECT_EQ(member(0).PartyTarget[0], 3);  // the only Down member
  // With a single candidate a step in the list comes back to the same member.
  Tap(kDown, 0);
  EXPECT_EQ(member(0).PartyTarget[0], 3);
  // No enemy is Down, so neither direction may leave the party's side.
  Tap(kLeft, 0);
  Tap(kRight, 0);
  EXPECT_EQ(menu().ModeCursor, kTargetOneMember);
  // With Down battlers on both sides the revive may change sides.
  enemy(2).Down = 1;
  RecountSides();
  Tap(kLeft, 0);
  EXPECT_EQ(menu().ModeCursor, kTargetOneEnemy);
  // The enemy list holds slot 2 alone, so the target starts there and not at 0.
  EXPECT_EQ(member(0).EnemyTarget[0], 2);
}

TEST_F(CommandMenuTest, AnEmptyCandidateListLeavesTheTargetAndMarksNobody) {
  // Every Down member is also absent: the revive list is empty.
  member(3).Down = 1;
  member(3).Absent = 1;
  RecountSides();
  scene().PartyCommands[0] = kCommandMagic;
  GiveMagic(0, 8, kMagicRevive, 2);
  // Member 4 is not Down and so is no candidate; the value would change if the empty list were
  // read for a target.
  member(0).PartyTarget[0] = 4;
  menu().MainWindowState = kMenuTarget;
  menu().ModeCursor = kTargetOneMember;
  MenuFrame();
  Tap(kDown, 0);
  EXPECT_EQ(member(0).PartyTarget[0], 4);
  for (int32_t i = 0; i < kPartySlots; ++i) EXPECT_EQ(member(i).TargetMark, 0);
}

TEST_F(CommandMenuTest, TheNextMemberStartsWhereThePreviousCursorWasUntilTheRoundStarts) {
  ChooseCommand(kCommandAttack);
  MenuFrame();
  MenuFrame();
  // Leaves the cursor on the second enemy, the place where member 1 is expected to begin.
  Tap(kDown, 0);
  ASSERT_EQ(member(0).EnemyTarget[0], 1);
  MenuFrame(0, kConfirm);
  ASSERT_TRUE(RunUntilPhase(kMenuClosed));
  ChooseCommand(kCommandAttack);  // member 1
  MenuFrame();
  // Member 1 has pressed no direction: the enemy list and its cursor are shared by the members and
  // carry over from one to the next.
  EXPECT_EQ(member(1).EnemyTarget[0], 1);
  // A list that served another mode of the same side is built afresh.
  enemy(0).Down = 1;
  // Makes the next frame build the list again, now without enemy 0. The cursor must go back to the
  // first entry as well: left at 1 in the new list of enemies 1 and 2, it would point at enemy 2.
  control().TargetListBuilt[0] = 0;
  MenuFrame();
  EXPECT_EQ(member(1).EnemyTarget[0], 1);  // built afresh from enemies 1 and 2, the cursor on the first
}

TEST_F(CommandMenuTest, SoundEffect0MarksEachWindowOpeningAndTheListClosing) {
  // Has to exist before Init, so that the calls of the engine land in it and not on a sound
  // device.
  sound_test::FakeAudio fake;
  testing_support::TempDir dir;
  sys().SoundMode = 2;
  game_.xa2->SetSystem(game_.sys);
  ASSERT_EQ(game_.xa2->Init(), AudioStart::Ok);
  dir.Write("se.ogg", sound_test::EncodeOgg(sound_test::Tone(4410, 440)));
  ASSERT_TRUE(game_.xa2->LoadOggSe(dir.folder() + u"se.ogg", 0));
  // Drops the calls made while starting up and loading, so that the counts below begin at 0.
  fake.ClearCalls();
  // Counts all starts since the clearing, so each number below is a running total and not the
  // plays since the last check.
  auto plays = [&] {
    const auto calls = fake.CallsOf(1);  // effect 0 is the first voice loaded
    return std::count(calls.begin(), calls.end(), "start");
  };
  ASSERT_TRUE(RunUntilPhase(kMenuCommand));
  EXPECT_EQ(plays(), 1);  // the command window
  ChooseCommand(kCommandItem);
  OpenList();
  EXPECT_EQ(plays(), 2);  // the list window
  MenuFrame(0, kCancel);
  EXPECT_EQ(plays(), 3);  // the list closing
  // Eight frames shut the list and one returns to the commands; only then does the second cancel
  // reach the command window.
  MenuFrames(9);
  MenuFrame(0, kCancel);
  MenuFrame();
  ASSERT_TRUE(RunUntilPhase(kMenuCommand));
  EXPECT_EQ(plays(), 4);  // the window opening again
  // The fake is local and ends with this body, while the engine belongs to the fixture, so the
  // audio is shut down while the fake still exists.
  game_.xa2->Shutdown();
}

TEST_F(CommandMenuTest, ResultPagesTurnOnAPressOrAfter180Frames) {
  // Starts on the first result page directly, without playing a battle.
  menu().TargetWindowState = 1;
  // Without a drop page 1 would lead straight to the last page, and the turn to page 2 could not
  // be seen.
  world().BattleWords.BattleReportFlags[6] = 1;  // a drop
  // One frame short of the limit. The 180th turns the page and sets the timer back, so the next
  // page gets its full time.
  MenuFrames(179);
  EXPECT_EQ(menu().TargetWindowState, 1);
  MenuFrame();
  EXPECT_EQ(menu().TargetWindowState, 2);
  EXPECT_EQ(control().ResultPageTimer, 0);
  MenuFrames(5, 0, kConfirm);  // one press, one page
  EXPECT_EQ(menu().TargetWindowState, kResultPageLast);
}

TEST_F(CommandMenuTest, ResultPageSequences) {
  struct Case {
    const char* name;
    bool defeated, escaped, drop;
    std::vector<int32_t> levelUps;  // NoticeCharacter's notice count per level-up page
    std::vector<std::pair<int32_t, int32_t>> pages;  // (page, sub-page) after each press
  };
  // Page 1 comes first, drops take page 2 if there are any, each level-up takes the next page, and
  // 8 is the last. So two level-ups after drops are on 3 and 4, and one without drops is on 2. A
  // defeat passes over the drops even with their flag set. Many notices add sub-pages: 3 need
  // none, 6 need one more and 12 need two more.
  const Case cases[] = {
      {"victory", false, false, false, {}, {{8, 0}}},
      {"victory with drops", false, false, true, {}, {{2, 0}, {8, 0}}},
      {"defeat", true, false, true, {}, {{8, 0}}},
      {"escape", false, true, false, {}, {{8, 0}}},
      {"one level-up", false, false, false, {3}, {{2, 0}, {8, 0}}},
      {"two level-ups after drops", false, false, true, {2, 0}, {{2, 0}, {3, 0}, {4, 0}, {8, 0}}},
      {"six new magics", false, false, false, {6}, {{2, 0}, {2, 1}, {8, 0}}},
      {"twelve new magics", false, false, false, {12}, {{2, 0}, {2, 1}, {2, 2}, {8, 0}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ResetBattleMenuState();
    menu() = MenuState{};
    int32_t* flags = world().BattleWords.BattleReportFlags;
    // Flag 0 is the escape, the level-ups start at 1, and 6 is the drops, so a case can hold at
    // most five level-ups before it would run into the drop flag.
    std::fill(flags, flags + 12, 0);
    flags[6] = k.drop;
    flags[0] = k.escaped;
    control().PartyDefeated = k.defeated;
    for (size_t i = 0; i < k.levelUps.size(); ++i) flags[1 + i] = 1;
    menu().TargetWindowState = 1;
    std::vector<std::pair<int32_t, int32_t>> seen;
    // The bound of 8 presses ends the loop even if a page refuses to turn.
    for (int32_t press = 0; press < 8 && menu().TargetWindowState < kResultPageLast; ++press) {
      // What the display writes while a level-up page shows.
      const int32_t page = menu().TargetWindowState, first = k.drop ? 3 : 2;
      // Counts the level-up pages from 0. With drops the first is page 3, so page 4 gives n = 1
      // and character 41.
      const int32_t n = page - first;
      // The character is 0 on every page that is not a level-up page, which includes the first
      // page and the drops.
      world().FieldBattle.NoticeCharacter = n >= 0 && n < static_cast<int32_t>(k.levelUps.size()) ? 40 + n : 0;
      // The state is 2 on the last level-up page. Without level-ups the comparison is with -1,
      // which fits the page just before first, so 2 already stands there.
      world().FieldBattle.BattleReportState = n == static_cast<int32_t>(k.levelUps.size()) - 1 ? 2 : 1;
      for (size_t i = 0; i < k.levelUps.size(); ++i) world().LearnNotices[40 + i].NoticeCount = k.levelUps[i];
      MenuFrame(0, kConfirm);
      MenuFrame();  // an empty sub-page passes at once
      // Recorded after the release, so an empty sub-page has already been passed and does not
      // appear in the sequence.
      seen.push_back({menu().TargetWindowState, menu().ActionWindowState});
    }
    EXPECT_EQ(seen, k.pages);
  }
}

}  // namespace
