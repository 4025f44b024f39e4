// The battle screens with ids from damaged data and words far outside their
// ranges: every frame of the menu, the display and the picture stays inside
// the tables (the sanitizer build checks every access) and acts as "none".
#include <gtest/gtest.h>

#include "tests/battle/battle_view_fixture.h"

namespace {

using battle_testing::BattleViewFixture;

// Drives the battle screens over a world whose ids, counts and cursors hold values far outside
// their tables. One test damages the data and then runs a shared frame loop in stages: command
// input, a list window forced open, a round with real and impossible actors, and the result pages.
// State carries over between stages, so each one adds its damage to what is already there. Apart
// from one count at the end, getting through the frames is the whole check.
class BattleViewRobustness : public BattleViewFixture {
 protected:
  void Frames(int32_t n, int32_t directions, int32_t buttons) {
    for (int32_t f = 0; f < n; ++f) {
      sys().DirectionBits = directions;
      sys().ButtonBits = buttons;
      // Both words are rewritten in each frame, so a phase set by the test would not last. The
      // periods 13 and 8 share no factor, so a run of at least 104 frames, such as the one of 400,
      // meets each pair of phase and tick.
      control().ActionPhase = f % 13;
      control().ActionTick = f % 8;
      ClearQueue();
      CMenuIcDXBtl menu;
      CObjectIcDXBtl30 picture;
      menu.Update();
      picture.Draw();
      menu.Draw();
      picture.DrawActionFlash();
    }
  }
};

TEST_F(BattleViewRobustness, DamagedIdsAndWordsActAsNone) {
  PartyList& party = scene().PartyList;
  party.MemberIds[1] = 200;
  party.MemberIds[2] = -7;
  member(0).Equipment[0] = 9999;
  member(3).Equipment[0] = -1;
  enemy(0).WeaponItem = 4000;
  world().FormationTable.MonsterKinds[0][1] = 5000;
  world().FormationDisplay.FormationSizeClass[0][0] = -4;
  world().FormationDisplay.FormationGraphics[0][2] = 90000;
  world().FormationDisplay.TroopAttribute[0] = 77;
  world().DataTables.MonsterNames.Length[1] = -1;
  world().DataTables.SystemTextTable.Length[29] = 1000;
  auto& t = world().DataTables;
  t.LearnedCount[kFirstPartyCharacter] = 7000;
  t.LearnedMagicLists[kFirstPartyCharacter].Entries[0].MagicId = 100000;
  t.Inventory.EntryCount = 90000;
  t.Inventory.Entries[0].ItemId = -5;
  scene().MagicListTop[kFirstPartyCharacter] = 1 << 30;
  scene().BattleItemListTop = -(1 << 30);
  world().FieldBattle.NoticeCharacter = 300;
  world().LearnNotices[40].NoticeFirstEntry = -50;
  world().LearnNotices[40].NoticeCount = 1 << 30;
  world().BattleWords.TroopId = 0;
  member(4).MagicId[0] = 1 << 20;
  member(4).ItemId[0] = -(1 << 20);
  member(4).EnemyTarget[0] = 99;
  member(4).PartyTarget[0] = -99;

  // Command input with every key, then the round with a damaged actor.
  Frames(60, kDirDown | kDirRight, kButtonConfirm | kButtonPage);
  Frames(30, kDirUp | kDirLeft, kButtonCancel);
  menu().PartyCursor = 77;
  menu().PageRow = 40;
  menu().ColumnCursor = -9;
  menu().ModeCursor = 9;
  menu().MainWindowState = kMenuList;
  menu().PageOpenLevel = 8;
  control().CommandMember = 99;
  Frames(20, kDirDown, kButtonConfirm);
  scene().BattleRoundRunning = 1;
  control().ActingBattler = 4;
  control().PartyCommandSlot = 1 << 20;
  scene().PartyCommands[4] = kCommandMagic;
  Frames(40, 0, 0);
  control().ActingBattler = 42;
  control().ActingEnemy = -3;
  Frames(20, 0, 0);
  // This time the actor is real and both fields name enemy 1; the damage sits in its command slot
  // and its magic id.
  control().ActingBattler = EnemyBattlerIndex(1);
  control().ActingEnemy = 1;
  control().EnemyCommandSlot = -4;
  enemy(1).PlanMagic[0] = 1;
  enemy(1).MagicId[0] = 999;
  enemy(1).AllTargets[0] = 1;
  control().ReflectDirection = 2;
  control().ReflectingBattler = 1234;
  Frames(40, 0, 0);
  // The result pages with damaged notices.
  menu().TargetWindowState = 3;
  world().BattleWords.BattleReportFlags[1] = 1;
  Frames(400, 0, 0);
  // The count started at 7000 and t refers to the live table, so the frames themselves must have
  // cut it back.
  EXPECT_LE(t.LearnedCount[kFirstPartyCharacter], kLearnEntries);
}

}  // namespace
