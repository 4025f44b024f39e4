// The end of a battle: the write-back into the character records, the end
// test, experience, gold, drops, level-ups and new magic, the exits to the
// field and to the title, and the party's status rows.
#include <cstring>
#include <string>

#include "tests/battle/battlecore_fixture.h"

namespace battlecore {
namespace {

// Checks what the results step does once a battle is decided, and when it counts as decided. SetUp
// builds a running battle against three enemies with known rewards; a test then changes battlers
// or control words, calls RunResults for one or more frames, and reads the character records,
// report flags and scene words. Tests that loop over cases call SetUp again for each case, so
// anything a case must not inherit has to be reset there or in the loop body.
class EndTest : public BattleFixture {
 protected:
  void SetUp() override {
    // Monster kinds count from 1 and records from 0, so kinds 1, 2 and 3 use these three entries.
    // Together they are worth 10 + 20 + 30 = 60 experience and 5 + 6 + 7 = 18 gold, the sums the
    // tests below expect.
    MonsterRecord* m = w().MonsterRecords;
    for (int32_t k = 0; k < 3; ++k) {
      m[k].ExpReward = 10 * (k + 1);
      m[k].GoldReward = 5 + k;
      m[k].DropItem = 30 + k;
      m[k].DropRate = 0;
    }
    SetTroop(0, {1, 2, 3, 0, 0, 0});
    // Cleared before SetUpBattle because several tests call SetUp again on the same world and need
    // a fresh battle each time.
    w().FieldBattle.BattleSetUpDone = 0;
    SetUpBattle();
    scene().BattleRoundRunning = 1;
    c().RoundStarted = 1;
    // The saved and the current track differ, so a test can tell whether leaving the battle
    // brought the saved one back.
    game.sys->SavedMusicTrack = 5;
    game.sys->MusicTrack = 4;
  }

 public:
  // Public because the case lambdas call it through an EndTest reference, which protected access
  // from a test's own subclass would not allow. It only sets the state; the rewards come with the
  // next RunResults.
  void DefeatEnemies() {
    for (int32_t j = 0; j < 3; ++j) {
      enemy(j).Hp = 0;
      enemy(j).Down = 1;
    }
    c().ActionPhase = 11;
  }
  std::u16string Row(int32_t row) { return std::u16string(w().StatusTextRows[row]); }
};

TEST_F(EndTest, PartyStateGoesBackIntoTheRecordsEveryFrame) {
  member(1).Hp = 33;
  member(1).Mp = 4;
  member(1).En = 70;  // above its maximum: written as it stands
  member(1).Poison = member(1).Paralysis = member(1).Sleep = 1;
  member(1).Down = 1;
  member(1).BackRow = 1;
  RunResults();
  const CharacterRecord& r = record(41);
  EXPECT_EQ(r.Hp, 33);
  EXPECT_EQ(r.Mp, 4);
  EXPECT_EQ(r.En, 70);
  EXPECT_EQ(r.Poison, 1);
  EXPECT_EQ(r.Paralysis, 0);  // paralysis, sleep and confusion stay in battle
  EXPECT_EQ(r.Sleep, 0);
  EXPECT_EQ(r.Down, 1);
  EXPECT_EQ(r.BackRow, 1);
  EXPECT_EQ(member(1).DownMark, 1);
}

TEST_F(EndTest, EveryLivingMemberGetsTheWholeExperience) {
  record(40).Exp = record(41).Exp = record(42).Exp = record(43).Exp = record(44).Exp = 1000;
  member(1).Down = 1;
  member(2).Escaped = 1;
  member(3).Stone = 1;
  scene().Gold = 100;
  DefeatEnemies();
  RunResults();
  EXPECT_EQ(c().BattleOverCounter, 1);
  EXPECT_EQ(w().MenuState.TargetWindowState, 1);
  EXPECT_EQ(record(40).Exp, 1060);  // 10 + 20 + 30, not divided
  EXPECT_EQ(record(41).Exp, 1000);  // down
  EXPECT_EQ(record(42).Exp, 1000);  // escaped
  EXPECT_EQ(record(44).Exp, 1000);  // slot 3 holds character 44, petrified
  EXPECT_EQ(record(43).Exp, 1060);
  // 100 + 5 + 6 + 7. Gold is paid once for the party, however many members are standing.
  EXPECT_EQ(scene().Gold, 118);
  RunResults(5);  // once per battle
  EXPECT_EQ(scene().Gold, 118);
  EXPECT_EQ(c().BattleOverCounter, 6);
}

TEST_F(EndTest, OnlyDefeatedEnemiesCount) {
  struct Case {
    const char* name;
    std::function<void(EnemyBattler&)> set;
    int32_t exp;
  } const cases[] = {
      {"down", [](EnemyBattler& e) { e.Down = 1; }, 30},
      {"petrified", [](EnemyBattler& e) { e.Stone = 1; }, 30},
      {"ran away", [](EnemyBattler& e) { e.Gone = 1; }, 0},
      {"down, but an empty slot", [](EnemyBattler& e) { e.Down = e.EmptySlot = 1; }, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    record(40).Exp = 0;
    DefeatEnemies();
    // DefeatEnemies has marked all three as down, so the third is raised again before the case
    // sets its own flag. Its Hp stays 0 throughout, which shows that the flags decide and not the
    // hit points. The other two always give 10 + 20 = 30.
    enemy(2).Down = 0;
    k.set(enemy(2));
    RunResults();
    EXPECT_EQ(c().BattleOverCounter, 1);
    EXPECT_EQ(record(40).Exp, 30 + k.exp);
  }
}

TEST_F(EndTest, DropsRollOncePerDefeatedEnemy) {
  MonsterRecord* m = w().MonsterRecords;
  m[0].DropRate = 100;
  m[1].DropRate = 100;
  m[1].DropItem = 40;
  m[2].DropRate = 100;
  m[2].DropItem = 5000;  // no such item: no drop
  Inventory& inv = w().DataTables.Inventory;
  // The list starts out of order as 40, 2. Sorting gives 2, 40; the first enemy appends 30;
  // sorting again gives 2, 30, 40, where the second enemy's item 40 is already at 99 and gets no
  // new entry.
  inv.EntryCount = 2;
  inv.Entries[0].ItemId = 40;
  inv.Quantity[0] = 99;
  inv.Entries[1].ItemId = 2;
  inv.Quantity[1] = 1;
  DefeatEnemies();
  RunResults();
  const int32_t* flags = w().BattleWords.BattleReportFlags;
  EXPECT_EQ(flags[6], 1);
  EXPECT_EQ(flags[7], 1);  // the party holds 99 already; still reported
  EXPECT_EQ(flags[8], 0);
  ASSERT_EQ(inv.EntryCount, 3);  // sorted before each enemy's drop
  EXPECT_EQ(inv.Entries[1].ItemId, 30);
  EXPECT_EQ(inv.Quantity[1], 1);
  EXPECT_EQ(inv.Entries[2].ItemId, 40);
  EXPECT_EQ(inv.Quantity[2], 99);
}

TEST_F(EndTest, LevelsRiseAndMagicIsLearned) {
  CharacterRecord& r = record(40);
  r.Level = 1;
  r.Exp = 0;
  r.VitalityGrowth = 10;
  r.MagicGrowth = 8;
  record(41).Level = 10;
  record(41).Exp = 600;  // +60 stays below level 11 (720)
  record(42).Level = 1;
  record(42).Exp = -100;  // stays at level 1
  DefeatEnemies();
  RunResults();
  const int32_t* flags = w().BattleWords.BattleReportFlags;
  EXPECT_EQ(r.Level, 5);  // 60 passes the totals of levels 2 to 5 at once
  EXPECT_EQ(flags[1], 1);
  // 110 is the total for level 6, so 50 points are still needed. The maxima below follow from
  // level 5 and the growth values: 200 Hp and 10 Mp.
  EXPECT_EQ(r.ExpToNext, 110 - 60);
  EXPECT_EQ(r.MaxHp, 4 * 5 * 10);
  EXPECT_EQ(r.MaxMp, 5 * 8 / 4);
  EXPECT_EQ(member(0).MaxHp, 100);  // the battlers stay as they are
  // Character 40 learns the entries up to level 5: magic 1, 11 and 2.
  EXPECT_EQ(w().DataTables.LearnedCount[40], 3);
  EXPECT_EQ(w().DataTables.LearnedMagicLists[40].Entries[2].MagicId, 2);
  EXPECT_EQ(w().LearnNotices[40].NoticeFlag, 1);
  EXPECT_EQ(w().LearnNotices[40].NoticeCount, 3);
  EXPECT_EQ(flags[2], 0);
  EXPECT_EQ(record(41).Level, 10);
  EXPECT_EQ(flags[3], 0);
  EXPECT_EQ(record(42).Level, 1);
}

TEST_F(EndTest, ExperienceAndGoldSaturate) {
  // Adding 60 experience or 18 gold would pass INT32_MAX, so both must stop there instead of
  // wrapping to a negative number.
  record(40).Exp = INT32_MAX - 10;
  scene().Gold = INT32_MAX - 1;
  DefeatEnemies();
  RunResults();
  EXPECT_EQ(record(40).Exp, INT32_MAX);
  EXPECT_EQ(scene().Gold, INT32_MAX);
  EXPECT_EQ(record(40).Level, 99);
  EXPECT_EQ(record(40).ExpToNext, 0);  // no level after 99
}

TEST_F(EndTest, WhenTheBattleIsDecided) {
  struct Case {
    const char* name;
    std::function<void(EndTest&)> set;
    bool decided;
  } const cases[] = {
      {"enemies down, action still running", [](EndTest& t) { t.DefeatEnemies(), t.c().ActionPhase = 9; }, false},
      {"enemies down at phase 11", [](EndTest& t) { t.DefeatEnemies(); }, true},
      {"enemies down late in the end of turn",
       [](EndTest& t) { t.DefeatEnemies(), t.c().ActionPhase = 0, t.c().EndTurnStep = 11; }, true},
      {"party escaped, still walking",
       [](EndTest& t) {
         for (int32_t i = 0; i < 5; ++i) t.member(i).Escaped = 1;
         // One frame short of the limit; the next escape case differs only in having 44 here.
         t.c().EscapeCounter = 43;
       },
       false},
      {"party escaped",
       [](EndTest& t) {
         for (int32_t i = 0; i < 5; ++i) t.member(i).Escaped = 1;
         t.c().EscapeCounter = 44;
       },
       true},
      {"party down, absent or petrified",
       [](EndTest& t) {
         // Each member is out of the fight for one reason, and the three kinds of reason together
         // still make a defeat.
         t.member(0).Down = t.member(1).Absent = t.member(2).Stone = t.member(3).Down = t.member(4).Down = 1;
         t.c().ActionPhase = 11;
       },
       true},
      {"enemies gone, no escape walk counts for them",
       [](EndTest& t) {
         for (int32_t j = 0; j < 3; ++j) t.enemy(j).Gone = 1;
         t.c().EscapeCounter = 44;
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    k.set(*this);
    RunResults();
    EXPECT_EQ(c().BattleOverCounter, k.decided ? 1 : 0);
    if (k.decided) {
      // The end-of-turn case set the phase to 0, so the results step must move it to 11 itself.
      EXPECT_EQ(c().ActionPhase, 11);
    }
  }
  // Still the last case of the table: with all enemies gone, even 600 frames do not end the battle
  // here.
  RunResults(600);
  EXPECT_EQ(c().BattleOverCounter, 0);
  SetUp();
  DefeatEnemies();
  RunResults(600);
  // The first frame counts 1, so the counter reaches 501 in frame 501 and the other 99 frames
  // leave it there.
  EXPECT_EQ(c().BattleOverCounter, 501);
}

TEST_F(EndTest, VictoryReturnsToTheFieldWithItsMusic) {
  DefeatEnemies();
  w().LearnNotices[41].NoticeFlag = 1;
  w().LearnNotices[41].NoticeCount = 4;
  w().LearnNotices[41].NoticeMagic[3] = 9;
  RunResults();
  // Set by hand, since a drop rate of 0 reports no item; the exit has to clear it. The window
  // state also has to wait until now, because the first results frame sets it to 1.
  w().BattleWords.BattleReportFlags[6] = 1;
  w().MenuState.TargetWindowState = 8;  // the last result page
  w().Map.ScreenFade.FadeLevel = 100;
  RunResults();
  EXPECT_EQ(w().Map.ScreenFade.FadeOutSwitch, 1);
  EXPECT_EQ(scene().SceneId, 1);  // still fading out
  EXPECT_EQ(c().BattleOverCounter, 2);

  w().Map.ScreenFade.FadeLevel = 255;
  RunResults();
  EXPECT_EQ(scene().SceneId, 4);
  EXPECT_EQ(game.sys->MusicTrack.load(), 5);
  EXPECT_EQ(game.sys->PreviousMusicTrack, 5);
  EXPECT_EQ(game.sys->BgmFadeInRequest, 1);
  EXPECT_EQ(game.sys->BgmRestartRequest, 0);
  EXPECT_EQ(w().FieldBattle.ReturnedFromBattle, 1);
  EXPECT_EQ(w().FieldBattle.ScriptedBattleLost, 0);
  EXPECT_EQ(w().FieldBattle.BattleSetUpDone, 0);
  EXPECT_EQ(w().FieldBattle.BattleReportState, 1);
  EXPECT_EQ(scene().BattleRoundRunning, 0);
  EXPECT_EQ(w().BattleWords.BattleReportFlags[6], 0);
  EXPECT_EQ(w().LearnNotices[41].NoticeFlag, 0);
  EXPECT_EQ(w().LearnNotices[41].NoticeCount, 0);
  EXPECT_EQ(w().LearnNotices[41].NoticeMagic[3], 0);
  EXPECT_EQ(w().MenuState.TargetWindowState, 0);
  EXPECT_EQ(c().BattleOverCounter, 0);
  EXPECT_EQ(w().Map.ScreenFade.FadeLevel, 255);
  EXPECT_EQ(w().Map.ScreenFade.FadeOutSwitch, 0);
  EXPECT_EQ(w().Map.ScreenFade.FadeInSwitch, 1);
  EXPECT_EQ(scene().MapNumber, 900);  // the world stays
}

TEST_F(EndTest, DefeatGoesToTheTitleExceptInTheScriptedBattle) {
  for (const bool boss : {false, true}) {
    SCOPED_TRACE(boss);
    w().ResetForNewGame();
    FillExpTable(w().DataTables.ExpTable);
    scene().MapNumber = 913;
    // Both runs get a clean world on the same map, so the troop number is the only input that
    // differs between them.
    w().BattleWords.TroopId = boss ? 80 : 0;
    SetTroop(w().BattleWords.TroopId, {81, 0, 0, 0, 0, 0});
    w().FieldBattle.BattleSetUpDone = 0;
    SetUp();
    for (int32_t i = 0; i < 5; ++i) member(i).Down = 1;
    c().ActionPhase = 11;
    RunResults();
    c().PartyDefeated = 1;  // the defeat page was shown
    w().MenuState.TargetWindowState = 8;
    w().Map.ScreenFade.FadeLevel = 255;
    RunResults();
    // An ordinary defeat ends on scene 1 with track 0 and map 0. Troop 80 ends much like a
    // victory: scene 4, the saved track 5 and the map kept, with the loss recorded.
    EXPECT_EQ(scene().SceneId, boss ? 4 : 1);
    EXPECT_EQ(game.sys->MusicTrack.load(), boss ? 5 : 0);
    EXPECT_EQ(w().FieldBattle.ScriptedBattleLost, boss ? 1 : 0);
    EXPECT_EQ(scene().MapNumber, boss ? 913 : 0);
    EXPECT_EQ(w().Map.ScreenFade.FadeInSwitch, 1);
    EXPECT_EQ(w().Map.ScreenFade.FadeLevel, 255);
  }
}

TEST_F(EndTest, StatusRowsShowEachPresentMember) {
  member(0).Hp = 7;
  // One digit more than the five the maximum is padded to: the row grows to 15 characters and no
  // digit is cut off.
  member(0).MaxHp = 123456;
  member(2).Mp = -5;
  // Indexed by character id, not by slot. Each slot owns three rows in the order HP, EN, MP, so
  // slot 3 has rows 10 to 12, and they are blanked.
  w().Map.Scene.PartyList.Absent[44] = 1;  // slot 3
  RunResults();
  EXPECT_EQ(Row(1), u"HP     7/123456");
  EXPECT_EQ(Row(2), u"EN    20/   20");
  EXPECT_EQ(Row(3), u"MP    30/   30");
  EXPECT_EQ(Row(9), u"MP    -5/   30");
  for (int32_t row = 10; row <= 12; ++row) EXPECT_EQ(Row(row), u"              ");
}

}  // namespace
}  // namespace battlecore
