// The tables built into the program, as the world holds them after its
// initialisation: monster base values, action rows, learning lists, the
// field-object pose table and the battle pose offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "world/MapSceneEntity.h"
#include "world/monster_tables.h"

namespace {

// GoogleTest builds a new fixture for each test, so every test reads a freshly constructed world
// and cannot see what another one changed.
class BuiltInTables : public ::testing::Test {
 protected:
  std::unique_ptr<MapSceneEntity> world = std::make_unique<MapSceneEntity>();
  // Kinds count from 1 and the table from 0, so kind 85 sits at index 84. Kind 0 has no row and
  // must not be passed.
  const MonsterBaseRecord& Base(int32_t kind) const { return world->MonsterBaseTable[kind - 1]; }
  const MonsterActionRow& Actions(int32_t kind) const { return world->MonsterActionTable[kind - 1]; }
};

// Level, PowerGrowth, SpeedGrowth, VitalityGrowth, MagicGrowth, ExpReward,
// GoldReward, DropItem, DropRate, MaxHp.
std::vector<int32_t> Varying(const MonsterBaseRecord& r) {
  // The expected rows and the column sums below rely on this order; a change here has to be made
  // in both.
  return {r.Level,     r.PowerGrowth, r.SpeedGrowth, r.VitalityGrowth, r.MagicGrowth,
          r.ExpReward, r.GoldReward,  r.DropItem,    r.DropRate,       r.MaxHp};
}

TEST_F(BuiltInTables, MonsterBaseRowsOfSampleKinds) {
  const struct {
    int32_t kind;
    std::vector<int32_t> values;
  } rows[] = {
      {1, {1, 18, 20, 15, 20, 1, 1, 1, 5, 15}},
      {2, {1, 20, 20, 38, 22, 2, 2, 2, 3, 38}},
      {4, {1, 22, 20, 37, 25, 5, 5, 2, 3, 37}},
      {5, {1, 6, 30, 32, 22, 10, 2, 4, 20, 0}},
      {16, {1, 6, 30, 32, 22, 10, 2, 4, 20, 0}},
      {17, {3, 18, 38, 15, 20, 4, 6, 1, 5, 45}},
      {20, {5, 22, 26, 37, 25, 20, 30, 24, 1, 185}},
      {32, {1, 6, 30, 32, 22, 20, 12, 4, 20, 0}},
      {36, {10, 22, 30, 37, 25, 40, 80, 2, 3, 370}},
      {50, {13, 20, 29, 38, 22, 32, 48, 2, 2, 494}},
      {52, {15, 22, 30, 37, 25, 80, 120, 68, 1, 555}},
      {65, {18, 18, 25, 38, 20, 32, 48, 1, 5, 608}},
      {67, {20, 24, 25, 30, 20, 128, 240, 78, 1, 600}},
      {68, {20, 22, 25, 37, 25, 160, 240, 28, 1, 740}},
      {80, {1, 6, 30, 32, 22, 160, 32, 4, 20, 0}},
      {81, {30, 60, 20, 33, 20, 3200, 480, 1, 5, 40000}},
      {82, {1, 20, 39, 38, 22, 32, 32, 2, 20, 0}},
      {84, {1, 22, 30, 37, 25, 80, 32, 2, 20, 0}},
  };
  // Whole rows are compared at once, so a failure prints all ten values of the kind.
  for (const auto& row : rows) EXPECT_EQ(Varying(Base(row.kind)), row.values) << "kind " << row.kind;
}

// The sums cover the kinds that the sample rows leave out. A deliberate change to one monster must
// change its column's total too: kind 81 alone gives 40000 of the 45982 HP, leaving 5982 for the
// others.
TEST_F(BuiltInTables, MonsterBaseColumnSumsOverKinds1To85) {
  std::vector<int64_t> sums(10, 0);
  for (int32_t kind = 1; kind <= 85; ++kind) {
    const std::vector<int32_t> v = Varying(Base(kind));
    for (size_t i = 0; i < v.size(); ++i) sums[i] += v[i];
  }
  EXPECT_EQ(sums, (std::vector<int64_t>{280, 912, 2451, 2713, 1864, 7988, 2731, 476, 1344, 45982}));
}

TEST_F(BuiltInTables, EveryBuiltInKindSharesTheFixedValuesAndTheRestIsZero) {
  for (int32_t kind = 1; kind <= 85; ++kind) {
    const MonsterBaseRecord& r = Base(kind);
    // These nine fields are the same for all 85 kinds, which is why Varying leaves them out.
    EXPECT_EQ(r.Evasion, 2);
    EXPECT_EQ(r.HitRate, 99);
    EXPECT_EQ(r.MagicEvasion, 1);
    EXPECT_EQ(r.MagicHitRate, 99);
    EXPECT_EQ(r.CriticalRate, 3);
    EXPECT_EQ(r.AttackElement, 1);
    EXPECT_EQ(r.WeakCode, 2);
    EXPECT_EQ(r.ResistCode, 1);
    EXPECT_EQ(r.ImmuneCode, 1);
  }
  const MonsterBaseRecord zero{};
  const MonsterActionRow noActions{};
  // Kinds past 85 have room in the tables but no built-in data, so both their records must stay
  // zero throughout.
  for (int32_t kind = 86; kind <= kMonsterKindCount; ++kind) {
    EXPECT_EQ(std::memcmp(&Base(kind), &zero, sizeof zero), 0) << "kind " << kind;
    EXPECT_EQ(std::memcmp(&Actions(kind), &noActions, sizeof noActions), 0) << "kind " << kind;
  }
}

TEST_F(BuiltInTables, MonsterBaseEdgeCases) {
  // Kind 85 repeats kinds 69..80; kind 81 alone is above level 20.
  EXPECT_EQ(std::memcmp(&Base(85), &Base(69), sizeof(MonsterBaseRecord)), 0);
  // Comparing the two truth values checks both directions: it fails if kind 81 drops to level 20
  // or lower, and if any other kind rises above it.
  for (int32_t kind = 1; kind <= 85; ++kind) EXPECT_EQ(Base(kind).Level > 20, kind == 81) << kind;
  // The kinds without HP.
  for (int32_t kind = 1; kind <= 85; ++kind) {
    // Five runs of twelve kinds, each starting 16 after the one before, plus 82 to 85: 64 kinds
    // without HP and 21 with it.
    const bool noHp = (kind >= 5 && kind <= 16) || (kind >= 21 && kind <= 32) || (kind >= 37 && kind <= 48) ||
                      (kind >= 53 && kind <= 64) || (kind >= 69 && kind <= 80) || kind >= 82;
    EXPECT_EQ(Base(kind).MaxHp == 0, noHp) << "kind " << kind;
  }
}

TEST_F(BuiltInTables, MonsterBaseRunsCoverKinds1To85Once) {
  // One extra element lets a kind be its own index; element 0 stays unused.
  std::vector<int> seen(kMonsterKindCount + 1, 0);
  for (const builtin::MonsterBaseRun& run : builtin::MonsterBaseRuns()) {
    // Both ends of a run are included. A gap between runs leaves a 0 in the counts and an overlap
    // makes a 2, so either one fails below.
    for (int32_t k = run.First; k <= run.Last; ++k) ++seen[k];
  }
  for (int32_t k = 1; k <= kMonsterKindCount; ++k) EXPECT_EQ(seen[k], k <= 85 ? 1 : 0) << "kind " << k;
}

int32_t WeightSum(const MonsterActionRow& row) {
  int32_t sum = 0;
  for (const EnemyAiOption& o : row.Options) sum += o.Weight;
  return sum;
}

// Compares the options only; the row's Unused words are checked separately.
bool SameOptions(const MonsterActionRow& a, const MonsterActionRow& b) {
  return std::memcmp(a.Options, b.Options, sizeof a.Options) == 0;
}

TEST_F(BuiltInTables, ActionRowsOfEveryKind) {
  // B, C, D and E by their kinds; every other kind of 1..85 uses row A (kind 1).
  const int32_t rowB[] = {2, 18, 34, 50, 66, 82};
  const int32_t rowC[] = {3, 19, 35, 51, 67, 83};
  const int32_t rowD[] = {4, 20, 36, 52, 68, 84};
  // Searches one of the six-kind lists; find returns the end pointer when the kind is absent.
  auto in = [](const int32_t(&kinds)[6], int32_t k) { return std::find(kinds, kinds + 6, k) != kinds + 6; };
  for (int32_t kind = 1; kind <= 85; ++kind) {
    const MonsterActionRow& row = Actions(kind);
    // Picks the kind whose row this one must repeat: 50 is in rowB and gives 2, 40 is in no list
    // and gives 1, and 81 is its own reference. Reference kinds are compared with themselves, so
    // their real contents are pinned by the weight sums and by ActionRowOptions.
    const int32_t reference = in(rowB, kind) ? 2 : in(rowC, kind) ? 3 : in(rowD, kind) ? 4 : kind == 81 ? 81 : 1;
    EXPECT_TRUE(SameOptions(row, Actions(reference))) << "kind " << kind;
    // Weights are not percentages: only kind 81's add up to 100, while row D has 53 and the other
    // rows 93.
    EXPECT_EQ(WeightSum(row), reference == 4 ? 53 : reference == 81 ? 100 : 93) << "kind " << kind;
    for (int32_t w : row.Unused) EXPECT_EQ(w, 0);
  }
}

TEST_F(BuiltInTables, ActionRowOptions) {
  // Flattens one option to kind, value, side and weight, the order of the expected lists below.
  auto option = [this](int32_t kind, int32_t i) {
    const EnemyAiOption& o = Actions(kind).Options[i];
    return std::vector<int32_t>{o.Kind, o.Value, o.Side, o.Weight};
  };
  using V = std::vector<int32_t>;
  EXPECT_EQ(option(1, 0), (V{0, 0, 0, 51}));  // A
  EXPECT_EQ(option(1, 4), (V{2, 47, 0, 7}));
  // A weight of 0 does not mean an empty option: this one still carries kind 7.
  EXPECT_EQ(option(1, 7), (V{7, 0, 0, 0}));
  EXPECT_EQ(option(2, 1), (V{1, 51, 0, 7}));  // B
  EXPECT_EQ(option(2, 4), (V{2, 55, 0, 7}));
  EXPECT_EQ(option(2, 5), (V{3, 1, 1, 7}));
  EXPECT_EQ(option(2, 7), (V{6, 0, 0, 0}));
  EXPECT_EQ(option(3, 1), (V{0, 0, 0, 7}));  // C
  EXPECT_EQ(option(3, 5), (V{3, 1, 1, 7}));
  EXPECT_EQ(option(4, 0), (V{0, 0, 0, 11}));  // D
  EXPECT_EQ(option(4, 6), (V{6, 0, 0, 7}));
  EXPECT_EQ(option(81, 5), (V{5, 0, 0, 7}));  // E
  EXPECT_EQ(option(81, 6), (V{0, 0, 0, 7}));
  EXPECT_EQ(option(81, 7), (V{0, 0, 0, 7}));
}

TEST_F(BuiltInTables, ActionRowKindListsCoverKinds1To85Once) {
  std::vector<int> seen(kMonsterKindCount + 1, 0);
  for (const builtin::ActionTemplate& t : builtin::ActionTemplates()) {
    // The result is checked as well as the counts, so a malformed list is reported under its
    // template's name.
    EXPECT_TRUE(builtin::ForEachListed(t.Kinds, [&](int32_t k) { ++seen[k]; })) << t.Name;
  }
  for (int32_t k = 1; k <= kMonsterKindCount; ++k) EXPECT_EQ(seen[k], k <= 85 ? 1 : 0) << "kind " << k;
}

TEST_F(BuiltInTables, LearningListsOfThePartyCharacters) {
  // Entries, sum of levels, sum of magic ids; then the first and last entries.
  const struct {
    // For character 44 the two entries are level 1 with magic 17 and level 1 with magic 30, so the
    // count is 2, the level sum 2 and the magic sum 47.
    int32_t id, count, levelSum, magicSum;
    int32_t first[2], last[2];
  } lists[] = {
      {40, 6, 33, 41, {1, 1}, {10, 17}},
      {41, 24, 300, 822, {1, 47}, {24, 40}},
      {42, 15, 186, 426, {3, 19}, {21, 18}},
      {43, 11, 66, 433, {1, 1}, {11, 53}},
      {44, 2, 2, 47, {1, 17}, {1, 30}},
  };
  for (const auto& l : lists) {
    const CharacterRecord& c = world->CharacterRecords[l.id];
    int32_t count = 0, levels = 0, magic = 0;
    // A magic id of 0 ends the list. The count is tested first, so a list that fills all the
    // entries is not read past its end.
    while (count < kLearnEntries && c.LearnMagic[count] != 0) {
      levels += c.LearnLevel[count];
      magic += c.LearnMagic[count];
      ++count;
    }
    EXPECT_EQ(count, l.count) << l.id;
    EXPECT_EQ(levels, l.levelSum) << l.id;
    EXPECT_EQ(magic, l.magicSum) << l.id;
    EXPECT_EQ(c.LearnLevel[0], l.first[0]) << l.id;
    EXPECT_EQ(c.LearnMagic[0], l.first[1]) << l.id;
    EXPECT_EQ(c.LearnLevel[l.count - 1], l.last[0]) << l.id;
    EXPECT_EQ(c.LearnMagic[l.count - 1], l.last[1]) << l.id;
    // Everything behind the end mark must be zero in both arrays, so no stray level or magic is
    // left there.
    for (int32_t i = l.count; i < kLearnEntries; ++i) {
      EXPECT_EQ(c.LearnLevel[i], 0);
      EXPECT_EQ(c.LearnMagic[i], 0);
    }
  }
  // Entries from the middle of the lists, which the sums and the end entries alone would not fix.
  EXPECT_EQ(world->CharacterRecords[41].LearnLevel[10], 11);
  EXPECT_EQ(world->CharacterRecords[41].LearnMagic[10], 34);
  EXPECT_EQ(world->CharacterRecords[43].LearnMagic[2], 89);
  // Characters without a list, among them 39 and 45 on either side of the filled range. The OR is
  // 0 only when level and magic both are.
  for (int32_t id : {0, 1, 39, 45, 47}) {
    const CharacterRecord& c = world->CharacterRecords[id];
    for (int32_t i = 0; i < kLearnEntries; ++i) EXPECT_EQ(c.LearnLevel[i] | c.LearnMagic[i], 0) << id;
  }
}

TEST_F(BuiltInTables, ObjectFrameTableWalksTheCycleTwice) {
  const int32_t cycle[8] = {4, 6, 8, 6, 4, 2, 0, 2};
  for (int32_t step = 0; step < kObjectFrameSteps; ++step) {
    // Each pose lasts three steps, so the cycle of eight starts again after 24. Step 18 gives 18 /
    // 3 = 6 and pose 0; step 15 gives 5 and pose 2.
    EXPECT_EQ(world->ObjectFrameTable[step], cycle[(step / 3) % 8]) << "step " << step;
  }
  // The fixed looks of the field objects read entries 18, 15, 3 and 6: poses 0, 2, 6 and 8.
  EXPECT_EQ(world->ObjectFrameTable[18], 0);
  EXPECT_EQ(world->ObjectFrameTable[15], 2);
  EXPECT_EQ(world->ObjectFrameTable[3], 6);
  EXPECT_EQ(world->ObjectFrameTable[6], 8);
}

using Row = std::vector<int32_t>;
// Copies the phases of one row into a vector, so that whole rows can be compared and printed.
Row PoseRow(const PoseOffsetSet& set, int32_t table, int32_t row) {
  return Row(set.Offsets[table][row], set.Offsets[table][row] + kPosePhases);
}

// Checks the expanded tables in the world against the grouped source they are described by. Each
// group names a list of rows that share one set of phase values.
TEST_F(BuiltInTables, EachPoseTableListsEveryRowOnceAndHoldsItsGroupValues) {
  for (bool enemy : {false, true}) {
    const PoseOffsetSet& set = enemy ? world->PoseOffsetTables.Enemy : world->PoseOffsetTables.Party;
    for (int32_t t = 0; t < kPoseTablesPerSet; ++t) {
      const builtin::PoseTableSource source = builtin::PoseTable(enemy, t);
      std::vector<int> seen(kPoseRows, 0);
      for (int32_t g = 0; g < source.Count; ++g) {
        const builtin::PoseGroup& group = source.Groups[g];
        const bool parsed = builtin::ForEachListed(group.Rows, [&](int32_t row) {
          // A fatal assertion returns only from this callback, not from the test. That is enough
          // to keep a bad row number from indexing the counts.
          ASSERT_GE(row, 0);
          ASSERT_LT(row, kPoseRows);
          ++seen[row];
          EXPECT_EQ(PoseRow(set, t, row), Row(group.Values, group.Values + kPosePhases));
        });
        EXPECT_TRUE(parsed);
      }
      for (int32_t row = 0; row < kPoseRows; ++row) {
        // A row in no group would count 0 and a row in two groups 2, leaving its values unclear.
        // The message numbers tables from 1.
        EXPECT_EQ(seen[row], 1) << "enemy " << enemy << " table " << t + 1 << " row " << row;
      }
    }
  }
}

TEST_F(BuiltInTables, PoseTableSpotValuesAndSums) {
  const PoseOffsetSet& party = world->PoseOffsetTables.Party;
  const PoseOffsetSet& enemy = world->PoseOffsetTables.Enemy;
  // Each row lists its phases in order. The rows picked here differ from each other, so a value
  // put into the wrong group is likely to show.
  EXPECT_EQ(PoseRow(party, kPoseSwungX, 3), (Row{52, 52, 52, 52, 14, -35, -30, -30}));
  EXPECT_EQ(PoseRow(party, kPoseSwungX, 14), (Row{54, 54, 54, 54, 6, -44, -34, -34}));
  EXPECT_EQ(PoseRow(party, kPoseSwungX, 47), (Row{54, 54, 54, 54, 6, -42, -34, -34}));
  EXPECT_EQ(PoseRow(party, kPoseSwungY, 14), (Row{-42, -42, -42, -42, -70, -8, 44, 44}));
  EXPECT_EQ(PoseRow(party, kPoseSwungY, 9), (Row{-45, -45, -45, -45, -73, -12, 48, 48}));
  EXPECT_EQ(PoseRow(party, kPoseSwungY, 35), (Row{-39, -39, -39, -39, -67, -2, 47, 47}));
  EXPECT_EQ(PoseRow(party, kPoseHeldX, 40), (Row{-8, -8, -8, -8, -14, -26, -36, -36}));
  EXPECT_EQ(PoseRow(party, kPoseHeldY, 14), (Row{-2, -2, -2, -2, -5, 8, 8, 8}));
  EXPECT_EQ(PoseRow(party, kPoseHeldY, 25), (Row{-11, -11, -11, -11, -14, 1, 1, 1}));
  EXPECT_EQ(PoseRow(party, kPoseFramedX, 11), (Row{10, 10, 10, 10, 10, 6, 6, 6}));
  EXPECT_EQ(PoseRow(party, kPoseFramedX, 19), (Row{8, 8, 8, 8, 8, 8, 8, 8}));
  EXPECT_EQ(PoseRow(party, kPoseFramedY, 11), (Row{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PoseRow(party, kPoseFramedY, 9), (Row{-5, -5, -5, -5, -5, -5, -5, -5}));
  EXPECT_EQ(Row(party.Angles, party.Angles + 8), (Row{32, 32, 32, 32, 0, 208, 176, 176}));
  // Each enemy angle is the party's taken from 256, with 0 staying 0: 256 - 32 = 224, 256 - 208 =
  // 48 and 256 - 176 = 80.
  EXPECT_EQ(Row(enemy.Angles, enemy.Angles + 8), (Row{224, 224, 224, 224, 0, 48, 80, 80}));
  for (int32_t row = 0; row < kPoseRows; ++row) {
    EXPECT_EQ(PoseRow(enemy, kPoseSwungX, row), (Row{-22, -22, -22, -22, 26, 74, 66, 66}));
  }
  // Only the kPoseSwungX table differs between the sides. Starting at kPoseSwungY skips it, which
  // relies on the order of the table constants.
  for (int32_t t = kPoseSwungY; t < kPoseTablesPerSet; ++t) {
    EXPECT_EQ(std::memcmp(enemy.Offsets[t], party.Offsets[t], sizeof party.Offsets[t]), 0) << t;
  }
  auto sum = [](const PoseOffsetSet& set, int32_t t) {
    int32_t s = 0;
    for (const auto& row : set.Offsets[t]) {
      for (int32_t v : row) s += v;
    }
    return s;
  };
  // In table order. A single changed offset shifts its table's total, even in a row without a spot
  // check.
  const int32_t partySums[kPoseTablesPerSet] = {5879, -6594, -6912, -780, 3192, -464};
  for (int32_t t = 0; t < kPoseTablesPerSet; ++t) EXPECT_EQ(sum(party, t), partySums[t]) << "table " << t + 1;
  // One enemy row adds up to 4 * -22 + 26 + 74 + 66 + 66 = 144, and 48 such rows make 6912.
  EXPECT_EQ(sum(enemy, kPoseSwungX), 6912);
}

TEST(NumberLists, ParseRangesAndRefuseMalformedLists) {
  std::vector<int32_t> got;
  // Ranges may be written with a hyphen or two dots and include both ends: 4-6 gives 4, 5 and 6.
  // Spaces after a comma are allowed.
  EXPECT_TRUE(builtin::ForEachListed("0, 2, 4-6, 9..11", [&](int32_t n) { got.push_back(n); }));
  EXPECT_EQ(got, (std::vector<int32_t>{0, 2, 4, 5, 6, 9, 10, 11}));
  // In turn: a trailing comma, a non-number, a range without an end, a falling range, a single dot
  // and a missing comma. Only the result is checked, so callers should not count on which numbers
  // were delivered before the refusal.
  for (const char* bad : {"1,", "a", "3-", "5-2", "1.2", "1 2"}) {
    EXPECT_FALSE(builtin::ForEachListed(bad, [](int32_t) {})) << bad;
  }
}

}  // namespace
