// Levels from experience, derived statistics, magic learning, the new-game
// characters and the inventory operations.
#include <gtest/gtest.h>

#include "engine/System.h"
#include "tests/support/test_support.h"
#include "tests/world/data_fixture.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/progression.h"

namespace {

// Each test sets a few fields by hand in a new world or inventory, runs one operation and compares
// the result with numbers worked out from its rules. Level and experience calls look up thresholds
// in a table, so the fixture fills it before the test body runs. The learning tests also depend on
// state that later passes continue from: the next entry, the learned count and the notice.
// Inventory operations need no world and have a fixture of their own.
class ProgressionTest : public ::testing::Test {
 protected:
  void SetUp() override { FillExpTable(w().DataTables.ExpTable); }
  void TearDown() override { game.ReleaseAll(); }
  MapSceneEntity& w() { return *game.world; }
  CharacterRecord& c(int32_t id) { return w().CharacterRecords[id]; }
  Game game;
};

TEST_F(ProgressionTest, LevelFollowsExperienceAndNeverFalls) {
  // A threshold belongs to the higher level: 9 experience gives level 2, and 10, the exact total
  // for level 3, already gives 3. Level 50 with 10 experience stays at 50 because the computed 3
  // is lower, while -4 rises to 1.
  struct Case {
    int32_t level_before, exp, level_after;
  } const cases[] = {{0, 0, 1}, {1, 9, 2}, {1, 10, 3}, {1, 570, 10}, {1, 637098, 99}, {1, 2000000000, 99},
                     {50, 10, 50}, {-4, 0, 1}};
  for (const Case& k : cases) {
    c(40).Level = k.level_before;
    c(40).Exp = k.exp;
    ApplyLevelFromExp(w(), 40);
    EXPECT_EQ(c(40).Level, k.level_after) << "exp " << k.exp;
  }
}

TEST_F(ProgressionTest, ExpToNextHasNoLevelPastTheLast) {
  c(40).Level = 98;
  c(40).Exp = 600000;
  // The distance is the next level's total minus the current experience, so level 98 uses the
  // total of level 99: 637098 - 600000 = 37098. From level 99 on there is no next total, and the
  // result is 0, even for an out-of-range 300.
  EXPECT_EQ(ExpToNext(w(), 40), 637098 - 600000);
  c(40).Level = 99;
  EXPECT_EQ(ExpToNext(w(), 40), 0);
  c(40).Level = 300;
  EXPECT_EQ(ExpToNext(w(), 40), 0);
  c(40).Level = 2;
  c(40).Exp = 3;
  EXPECT_EQ(ExpToNext(w(), 40), 10 - 3);
}

TEST_F(ProgressionTest, DerivedStatisticsAndEmptySlots) {
  ItemRecord* items = w().DataTables.ItemRecords;
  items[0].Amount = 2;  // an empty slot adds item 0's amount
  items[21].Amount = 30;
  items[31].Amount = 7;
  CharacterRecord& r = c(41);
  r.Level = 3;
  r.PowerGrowth = 5;
  r.SpeedGrowth = 4;
  r.VitalityGrowth = 3;
  r.MagicGrowth = 7;
  r.Equipment[0] = 21;
  r.Equipment[1] = 31;
  r.Equipment[2] = 9999;  // not an item: counts as the empty slot
  DeriveCharacterStats(w(), 41);
  // Level 3 times the growths gives power 15 and vitality 9, and maximum HP is four times
  // vitality. Attack is power plus the amount in slot 0, 15 + 30. Defence is vitality plus the
  // four later slots: 7 from item 31 and item 0's 2 for each of the other three.
  EXPECT_EQ(r.Power, 15);
  EXPECT_EQ(r.Vitality, 9);
  EXPECT_EQ(r.MaxHp, 36);
  EXPECT_EQ(r.MaxEn, 2);
  EXPECT_EQ(r.MaxMp, 5);
  EXPECT_EQ(r.Attack, 45);
  EXPECT_EQ(r.Defence, 9 + 7 + 2 + 2 + 2);
  EXPECT_EQ(r.MagicAttack, 21);
  // The level-scaled statistics alone leave attack and defence.
  r.Level = 4;
  UpdateLevelStats(w(), 41);
  EXPECT_EQ(r.Power, 20);
  EXPECT_EQ(r.Attack, 45);
  // Products beyond 32 bits saturate.
  r.Level = 99;
  // 99 * 100000000 is 9900000000, above INT32_MAX, and maximum HP multiplies vitality by four
  // again. Both must stop at the limit instead of wrapping.
  r.VitalityGrowth = 100000000;
  UpdateLevelStats(w(), 41);
  EXPECT_EQ(r.Vitality, INT32_MAX);
  EXPECT_EQ(r.MaxHp, INT32_MAX);
}

TEST_F(ProgressionTest, LearningGrantsEveryReachedEntryOnce) {
  CharacterRecord& r = c(41);
  r.Level = 24;
  LearnMagicPass(w(), 41);
  EXPECT_EQ(r.NextLearnEntry, 24);
  EXPECT_EQ(w().DataTables.LearnedCount[41], 24);
  EXPECT_EQ(w().LearnNotices[41].NoticeCount, 24);
  EXPECT_EQ(w().LearnNotices[41].NoticeFirstEntry, 0);
  EXPECT_EQ(w().LearnNotices[41].NoticeMagic[0], 47);
  EXPECT_EQ(w().DataTables.LearnedMagicLists[41].Entries[23].MagicId, 40);
  // A second pass continues from the next entry; the table ends at its first 0.
  LearnMagicPass(w(), 41);
  EXPECT_EQ(w().DataTables.LearnedCount[41], 24);
  EXPECT_EQ(w().LearnNotices[41].NoticeFirstEntry, 24);
}

TEST_F(ProgressionTest, LearningStopsAtTheLevelAndAtTheListEnd) {
  CharacterRecord& r = c(40);
  r.Level = 5;  // entries at levels 1, 2, 4 are reached, 7 is not
  LearnMagicPass(w(), 40);
  EXPECT_EQ(r.NextLearnEntry, 3);
  EXPECT_EQ(w().LearnNotices[40].NoticeCount, 3);
  r.Level = 7;
  LearnMagicPass(w(), 40);
  EXPECT_EQ(w().LearnNotices[40].NoticeFirstEntry, 3);
  EXPECT_EQ(w().LearnNotices[40].NoticeMagic[0], 7);
  // A pass does not restart the notice count: three entries from the first pass and the one at
  // level 7 make 4. The first-entry mark does move, to where the latest pass began.
  EXPECT_EQ(w().LearnNotices[40].NoticeCount, 4);
  // A learned base near the end of the list stops at position 119.
  CharacterRecord& s = c(42);
  s.Level = 99;
  // A list position is the learned base plus the entry number, so base 110 leaves room for entries
  // 0 to 9, at positions 110 to 119.
  s.LearnedBase = 110;
  LearnMagicPass(w(), 42);
  EXPECT_EQ(s.NextLearnEntry, 10);
  EXPECT_EQ(w().DataTables.LearnedMagicLists[42].Entries[119].MagicId, 29);
  // Character 44 at level 1 learns both entries.
  c(44).Level = 1;
  LearnMagicPass(w(), 44);
  EXPECT_EQ(c(44).NextLearnEntry, 2);
}

TEST_F(ProgressionTest, TheLearnedCountNeverPassesTheListsEnd) {
  PartyList& party = w().Map.Scene.PartyList;
  party.MemberIds[0] = 41;
  party.PartySize = 1;
  CharacterRecord& r = c(41);
  r.Level = 24;  // 24 entries reached
  int32_t& count = w().DataTables.LearnedCount[41];
  LearnNotices& notice = w().LearnNotices[41];
  // A saved game whose list is full: the recalculation after loading it learns
  // nothing, but the pass still marks the entry it began at.
  count = 120;
  // 77 is a marker: finding 0 afterwards shows that the recalculation ran a pass and that it got
  // as far as recording its start.
  notice.NoticeFirstEntry = 77;
  ASSERT_TRUE(game.RecalculateCharacterStats());
  EXPECT_EQ(count, 120);
  EXPECT_EQ(r.NextLearnEntry, 0);
  EXPECT_EQ(notice.NoticeFirstEntry, 0);
  EXPECT_EQ(notice.NoticeCount, 0);
  EXPECT_EQ(notice.NoticeFlag, 0);
  EXPECT_EQ(w().DataTables.LearnedMagicLists[41].Entries[0].MagicId, 0);

  // Passes from a given count and learning position.
  struct Case {
    const char* what;
    // Two limits apply. The position, base plus next, comes first: 100 + 20 = 120, or -1, ends the
    // pass before it marks anything. The count comes after the mark, so 120 or 200 learns nothing
    // but still records the start.
    int32_t count, next, base;
    int32_t count_after, next_after, first_entry;  // first_entry 77: left as it was
  } const cases[] = {
      {"ten places left: ten learned", 110, 0, 0, 120, 10, 0},
      {"a full list learns nothing and marks its start", 120, 10, 0, 120, 10, 10},
      {"a full list past the list's end by a bad save", 200, 3, 0, 200, 3, 3},
      {"the learning position at the end stops before anything", 50, 20, 100, 50, 20, 77},
      {"a negative position from a bad save stops before anything", 0, -1, 0, 0, -1, 77},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    count = k.count;
    r.NextLearnEntry = k.next;
    r.LearnedBase = k.base;
    // The notice count adds up across passes, so it is cleared for each case and must then equal
    // the number of entries learned in it.
    notice = LearnNotices{};
    notice.NoticeFirstEntry = 77;
    LearnMagicPass(w(), 41);
    EXPECT_EQ(count, k.count_after);
    EXPECT_EQ(r.NextLearnEntry, k.next_after);
    EXPECT_EQ(notice.NoticeFirstEntry, k.first_entry);
    EXPECT_EQ(notice.NoticeCount, k.count_after - k.count);
  }
}

TEST_F(ProgressionTest, NewGameCharactersFromTheCharacterFile) {
  testing_support::TempDir dir;
  data_fixture::WriteDataFolder(dir);
  game.sys->DataFolderPath = dir.folder() + u"data\\";
  PartyList& party = w().Map.Scene.PartyList;
  const int32_t members[5] = {40, 41, 42, 44, 43};
  std::copy(members, members + 5, party.MemberIds);
  party.PartySize = 5;
  w().DataTables.ItemRecords[21].Amount = 10;
  w().DataTables.ItemRecords[0].Amount = 1;
  ASSERT_TRUE(game.InitCharacters());
  const CharacterRecord& r = c(41);  // fixture: level 2, exp 41, growths 3, 4, 46, 6
  EXPECT_EQ(r.Level, 2);
  EXPECT_EQ(r.Exp, 41);
  EXPECT_EQ(r.Vitality, 92);
  EXPECT_EQ(r.Hp, r.MaxHp);
  EXPECT_EQ(r.MaxHp, 368);
  EXPECT_EQ(r.Mp, 3);
  EXPECT_EQ(r.Attack, 6 + 0);  // weapon 21 + 41 % 3 = 23
  EXPECT_EQ(r.Evasion, 11);
  EXPECT_EQ(r.CriticalRate, 15);
  // The level comes from the file and is not raised to fit 41 experience, so the distance to level
  // 3 is negative: -31.
  EXPECT_EQ(r.ExpToNext, 10 - 41);
  EXPECT_EQ(w().CharacterBaseTable[41][4], 46);
  EXPECT_EQ(w().CharacterBaseTable[41][16], 0);
  EXPECT_GT(w().DataTables.LearnedCount[41], 0);
  EXPECT_EQ(w().DataTables.LearnedCount[39], 0);  // only party members learn

  testing_support::BoxRecorder boxes;
  game.sys->DataFolderPath = dir.folder() + u"missing\\";
  EXPECT_FALSE(game.InitCharacters());
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

class InventoryTest : public ::testing::Test {
 protected:
  Inventory& inv() { return *inv_; }
  std::unique_ptr<Inventory> inv_ = std::make_unique<Inventory>();
};

TEST_F(InventoryTest, SortKeepsQuantitiesWithTheirItems) {
  const int32_t ids[] = {5, 3, 5, 1};
  for (int32_t i = 0; i < 4; ++i) {
    inv().Entries[i].ItemId = ids[i];
    // Quantities sit in an array parallel to the entries, and 10 to 13 name the starting places,
    // so the result shows whether both arrays moved together.
    inv().Quantity[i] = 10 + i;
  }
  inv().EntryCount = 4;
  SortInventory(inv());
  const int32_t sorted[] = {1, 3, 5, 5};
  const int32_t quantities[] = {13, 11, 10, 12};  // equal ids are never swapped
  const int32_t positions[] = {3, 1, 0, 2};       // numbered before the sort, moved with their entries
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(inv().Entries[i].ItemId, sorted[i]);
    EXPECT_EQ(inv().Quantity[i], quantities[i]);
    EXPECT_EQ(inv().Entries[i].Position, positions[i]);
  }
  // A reversed full inventory.
  inv().EntryCount = 303;
  for (int32_t i = 0; i < 303; ++i) {
    inv().Entries[i].ItemId = 303 - i;
    inv().Quantity[i] = (303 - i) % 100;
  }
  SortInventory(inv());
  for (int32_t i = 0; i < 303; ++i) {
    ASSERT_EQ(inv().Entries[i].ItemId, i + 1);
    ASSERT_EQ(inv().Quantity[i], (i + 1) % 100);
  }
}

TEST_F(InventoryTest, AddOneCapsAtNinetyNineAndAtTheSavedEntries) {
  AddOneItem(inv(), 7);
  EXPECT_EQ(inv().EntryCount, 1);
  EXPECT_EQ(inv().Quantity[0], 1);
  inv().Quantity[0] = 99;
  AddOneItem(inv(), 7);
  EXPECT_EQ(inv().Quantity[0], 99);
  // Raising the count without filling entries stands in for a full inventory that has no item 8.
  // With 302, the last place, index 302, is still free.
  inv().EntryCount = 303;
  AddOneItem(inv(), 8);
  EXPECT_EQ(inv().EntryCount, 303);  // no room for a new entry
  inv().EntryCount = 302;
  AddOneItem(inv(), 8);
  EXPECT_EQ(inv().EntryCount, 303);
  EXPECT_EQ(inv().Entries[302].ItemId, 8);
}

TEST_F(InventoryTest, CompactionRunsOnePass) {
  // The pass removes place 0, which moves the second 0 into it, and goes on from place 1: 7 stays,
  // the next 0 goes and 5 moves up. That leaves 0, 7, 5, and the second pass leaves 7, 5.
  const int32_t q[] = {0, 0, 7, 0, 5};
  for (int32_t i = 0; i < 5; ++i) {
    inv().Entries[i].ItemId = i + 1;
    inv().Quantity[i] = q[i];
  }
  inv().EntryCount = 5;
  CompactInventory(inv());
  // The second empty entry moved into place 0 and waits for the next pass.
  ASSERT_EQ(inv().EntryCount, 3);
  EXPECT_EQ(inv().Quantity[0], 0);
  EXPECT_EQ(inv().Quantity[1], 7);
  EXPECT_EQ(inv().Quantity[2], 5);
  CompactInventory(inv());
  EXPECT_EQ(inv().EntryCount, 2);
  EXPECT_EQ(inv().Entries[0].ItemId, 3);
}

}  // namespace
