// The game records: field order and counts, the experience tables and the
// magic target modes.
#include <gtest/gtest.h>

#include <cstddef>

#include "world/records.h"
#include "world/records_field.h"

namespace {

// Checks the word positions and sizes of the game records, then the two experience tables and the
// lookup from a target kind to its mode. Word turns a byte offset into an index of 32-bit words,
// so a field added or moved ahead of a checked one shows up as a shifted number. The tests share
// no state and need no order.
constexpr size_t Word(size_t offset) { return offset / 4; }

TEST(GameRecords, FieldPositionsInWords) {
  EXPECT_EQ(Word(offsetof(CharacterRecord, PowerGrowth)), 9u);
  EXPECT_EQ(Word(offsetof(CharacterRecord, CriticalRate)), 25u);
  EXPECT_EQ(Word(offsetof(CharacterRecord, Poison)), 39u);
  EXPECT_EQ(Word(offsetof(CharacterRecord, Equipment)), 46u);
  EXPECT_EQ(Word(offsetof(CharacterRecord, BackRow)), 51u);
  EXPECT_EQ(Word(offsetof(CharacterRecord, LearnMagic)), 172u);
  EXPECT_EQ(Word(offsetof(CharacterRecord, LearnedBase)), 293u);
  EXPECT_EQ(Word(offsetof(ItemRecord, EquipBan)), 14u);
  EXPECT_EQ(sizeof(ItemRecord), 62u * 4);
  EXPECT_EQ(Word(offsetof(MonsterBaseRecord, ExpReward)), 14u);
  EXPECT_EQ(Word(offsetof(MonsterBaseRecord, MaxHp)), 18u);
  EXPECT_EQ(sizeof(MonsterRecord), 32u * 4);
  EXPECT_EQ(sizeof(Inventory), (2u * 5000 + 1 + 5000) * 4);
  EXPECT_EQ(sizeof(PartyList), (2u + 5 + 48) * 4);
  EXPECT_EQ(sizeof(LearnNotices), (3u + 121) * 4);
  EXPECT_EQ(sizeof(FieldObject), (22u + 8 * 11) * 4);
  EXPECT_EQ(Word(offsetof(MenuState, RepeatCounters)), 23u);
  EXPECT_EQ(sizeof(MenuState), (23u + 12 + 4) * 4);
}

TEST(ExpTable, LevelAndTotalExperience) {
  ExpTable t{};
  FillExpTable(t);
  for (int32_t level = 0; level < kLevelTableSize; ++level) EXPECT_EQ(t.LevelExp[level], 2 * level * level);
  // The total for a level sums LevelExp over the levels below it: level 3 needs 2 * 1 + 2 * 4 =
  // 10, while levels 0 and 1 need nothing.
  const struct {
    int32_t level, total;
  } totals[] = {{0, 0}, {1, 0}, {2, 2}, {3, 10}, {10, 570}, {50, 80850}, {99, 637098}};
  for (const auto& c : totals) EXPECT_EQ(t.TotalExp[c.level], c.total) << "level " << c.level;
}

TEST(MagicTargetMode, ModeOfEachTargetKind) {
  const int32_t modes[16] = {1, 1, 2, 3, 2, 3, 2, 1, 3, 0, 2, 3, 1, 0, 4, 1};  // kinds 0..15
  for (int32_t kind = 0; kind < 16; ++kind) EXPECT_EQ(MagicTargetMode(kind), modes[kind]) << "kind " << kind;
  // A kind below or far above the listed ones, here -3 and 200, gives mode 1.
  EXPECT_EQ(MagicTargetMode(-3), 1);
  EXPECT_EQ(MagicTargetMode(200), 1);
}

}  // namespace
