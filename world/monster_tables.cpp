/*
 * Keeps the built-in game tables as compile-time constants and copies them into arrays the caller
 * owns. To stay short, the tables store one set of values for a run or a group of rows, and the
 * rows are often named in a text list such as "0, 2, 4-6". ForEachListed reads those lists twice
 * over: in the static_asserts, which stop the build when a row is missing or repeated, and in the
 * writers, which expand them into full tables. The writers rely on those checks and don't test the
 * row numbers again.
 */
#include "world/monster_tables.h"

#include <cstring>

namespace builtin {
namespace {

// Kinds 1..85; every other kind is all zero.
constexpr int32_t kBuiltInMonsterKinds = 85;

// first, last, Level, PowerGrowth, SpeedGrowth, VitalityGrowth, MagicGrowth,
// ExpReward, GoldReward, DropItem, DropRate, MaxHp.
constexpr MonsterBaseRun kMonsterBaseRuns[] = {
    {1, 1, 1, 18, 20, 15, 20, 1, 1, 1, 5, 15},
    {2, 2, 1, 20, 20, 38, 22, 2, 2, 2, 3, 38},
    {3, 3, 1, 24, 20, 30, 20, 4, 5, 2, 3, 30},
    {4, 4, 1, 22, 20, 37, 25, 5, 5, 2, 3, 37},
    {5, 16, 1, 6, 30, 32, 22, 10, 2, 4, 20, 0},
    {17, 17, 3, 18, 38, 15, 20, 4, 6, 1, 5, 45},
    {18, 18, 3, 20, 20, 38, 22, 8, 12, 2, 3, 114},
    {19, 19, 4, 24, 25, 30, 20, 16, 30, 2, 3, 120},
    {20, 20, 5, 22, 26, 37, 25, 20, 30, 24, 1, 185},
    {21, 32, 1, 6, 30, 32, 22, 20, 12, 4, 20, 0},
    {33, 33, 8, 18, 26, 15, 20, 8, 16, 1, 5, 120},
    {34, 34, 8, 20, 24, 38, 22, 16, 32, 2, 3, 304},
    {35, 35, 9, 24, 25, 30, 20, 32, 80, 2, 3, 270},
    {36, 36, 10, 22, 30, 37, 25, 40, 80, 2, 3, 370},
    {37, 48, 1, 6, 30, 32, 22, 40, 8, 4, 20, 0},
    {49, 49, 13, 18, 28, 15, 20, 16, 24, 1, 5, 195},
    {50, 50, 13, 20, 29, 38, 22, 32, 48, 2, 2, 494},
    {51, 51, 14, 24, 25, 30, 20, 64, 120, 2, 2, 420},
    {52, 52, 15, 22, 30, 37, 25, 80, 120, 68, 1, 555},
    {53, 64, 1, 6, 30, 32, 22, 80, 16, 4, 20, 0},
    {65, 65, 18, 18, 25, 38, 20, 32, 48, 1, 5, 608},
    {66, 66, 19, 20, 26, 38, 22, 64, 96, 2, 2, 722},
    {67, 67, 20, 24, 25, 30, 20, 128, 240, 78, 1, 600},
    {68, 68, 20, 22, 25, 37, 25, 160, 240, 28, 1, 740},
    {69, 80, 1, 6, 30, 32, 22, 160, 32, 4, 20, 0},
    {81, 81, 30, 60, 20, 33, 20, 3200, 480, 1, 5, 40000},
    {82, 82, 1, 20, 39, 38, 22, 32, 32, 2, 20, 0},
    {83, 83, 1, 24, 25, 30, 20, 64, 80, 2, 20, 0},
    {84, 84, 1, 22, 30, 37, 25, 80, 32, 2, 20, 0},
    {85, 85, 1, 6, 30, 32, 22, 160, 32, 4, 20, 0},
};

// The values every built-in kind shares.
constexpr int32_t kMonsterEvasion = 2;
constexpr int32_t kMonsterHitRate = 99;
constexpr int32_t kMonsterMagicEvasion = 1;
constexpr int32_t kMonsterMagicHitRate = 99;
constexpr int32_t kMonsterCriticalRate = 3;
// Code 1 means none, so of these four codes only the weak code names an attribute.
constexpr AttributeCode kMonsterAttackElement = 1;
constexpr AttributeCode kMonsterWeakCode = 2;
constexpr AttributeCode kMonsterResistCode = 1;
constexpr AttributeCode kMonsterImmuneCode = 1;

// Options as {kind, value, side, weight}.
constexpr ActionTemplate kActionTemplates[] = {
    {'A', {{0, 0, 0, 51}, {1, 43, 0, 7}, {2, 43, 0, 7}, {1, 47, 0, 7}, {2, 47, 0, 7}, {5, 0, 0, 7}, {6, 0, 0, 7}, {7, 0, 0, 0}},
     "1, 5..17, 21..33, 37..49, 53..65, 69..80, 85"},
    {'B', {{0, 0, 0, 51}, {1, 51, 0, 7}, {2, 51, 0, 7}, {1, 55, 0, 7}, {2, 55, 0, 7}, {3, 1, 1, 7}, {5, 0, 0, 7}, {6, 0, 0, 0}},
     "2, 18, 34, 50, 66, 82"},
    {'C', {{0, 0, 0, 51}, {0, 0, 0, 7}, {0, 0, 0, 7}, {0, 0, 0, 7}, {0, 0, 0, 7}, {3, 1, 1, 7}, {5, 0, 0, 7}, {6, 0, 0, 0}},
     "3, 19, 35, 51, 67, 83"},
    {'D', {{0, 0, 0, 11}, {1, 43, 0, 7}, {2, 43, 0, 7}, {1, 47, 0, 7}, {2, 47, 0, 7}, {5, 0, 0, 7}, {6, 0, 0, 7}, {7, 0, 0, 0}},
     "4, 20, 36, 52, 68, 84"},
    {'E', {{0, 0, 0, 51}, {1, 43, 0, 7}, {2, 43, 0, 7}, {1, 47, 0, 7}, {2, 47, 0, 7}, {5, 0, 0, 7}, {0, 0, 0, 7}, {0, 0, 0, 7}},
     "81"},
};

// (required level, magic id) in learning order.
constexpr LearnStep kLearn40[] = {{1, 1}, {2, 11}, {4, 2}, {7, 7}, {9, 3}, {10, 17}};
// Levels must not fall from one step to the next: LearnMagicPass stops at the first step the
// character hasn't reached, so a lower level behind it would have to wait.
constexpr LearnStep kLearn41[] = {{1, 47},  {2, 43},  {3, 59},  {4, 11},  {5, 35},  {6, 12},
                                  {7, 48},  {8, 44},  {9, 60},  {10, 13}, {11, 34}, {12, 14},
                                  {13, 33}, {14, 15}, {15, 16}, {16, 24}, {17, 17}, {18, 31},
                                  {19, 49}, {20, 61}, {21, 45}, {22, 39}, {23, 32}, {24, 40}};
constexpr LearnStep kLearn42[] = {{3, 19},  {4, 27},  {5, 20},  {8, 21},  {9, 28},
                                  {10, 22}, {11, 36}, {12, 37}, {13, 38}, {16, 29},
                                  {17, 23}, {18, 41}, {19, 42}, {20, 25}, {21, 18}};
constexpr LearnStep kLearn43[] = {{1, 1}, {2, 51}, {3, 89},  {4, 2},  {5, 35}, {6, 52},
                                  {7, 34}, {8, 33}, {9, 3}, {10, 80}, {11, 53}};
// Two steps may share a level; a level 1 character learns both in one pass.
constexpr LearnStep kLearn44[] = {{1, 17}, {1, 30}};

// The count comes from the array's own size, so adding a step above needs no second edit. The list
// keeps a pointer to the steps, which works because they are constants that last as long as the
// program.
template <size_t N>
constexpr LearningList List(int32_t id, const LearnStep (&steps)[N]) {
  return {id, steps, static_cast<int32_t>(N)};
}
// The id is used directly as an index into the character records, so it must lie within 0..47.
constexpr LearningList kLearningLists[] = {
    List(40, kLearn40), List(41, kLearn41), List(42, kLearn42), List(43, kLearn43), List(44, kLearn44),
};

// The walking cycle 4, 6, 8, 6, 4, 2, 0, 2, each pose held three steps, twice.
constexpr int32_t kObjectFrameTable[kObjectFrameSteps] = {
    4, 4, 4, 6, 6, 6, 8, 8, 8, 6, 6, 6, 4, 4, 4, 2, 2, 2, 0, 0, 0, 2, 2, 2,
    4, 4, 4, 6, 6, 6, 8, 8, 8, 6, 6, 6, 4, 4, 4, 2, 2, 2, 0, 0, 0, 2, 2, 2,
};

// Party pose offsets: rows grouped by their values.
constexpr PoseGroup kPartySwungX[] = {
    {{54, 54, 54, 54, 6, -42, -34, -34}, "0, 2, 4-6, 12, 16, 18, 24, 28, 32, 36, 40, 42, 44-47"},
    {{56, 56, 56, 56, 10, -32, -32, -32}, "1, 7, 10, 13, 15, 17, 19, 22-23, 26, 29, 31, 34, 37, 39, 41, 43"},
    {{52, 52, 52, 52, 14, -35, -30, -30}, "3, 25, 33"},
    {{54, 54, 54, 54, 6, -44, -34, -34}, "8-9, 14, 20-21, 30, 38"},
    {{54, 54, 54, 54, 6, -34, -33, -33}, "11, 27, 35"},
};
// Every table groups the rows by its own values, so a row can sit in different groups: row 14 is
// in the fourth group for X but in the first one here. To give a row new values, take its number
// out of the old list and add it to another one.
constexpr PoseGroup kPartySwungY[] = {
    {{-42, -42, -42, -42, -70, -8, 44, 44}, "0, 2, 4-6, 12, 14, 16, 19, 22-24, 28, 30, 32, 36, 38, 40, 42, 44-47"},
    {{-32, -32, -32, -32, -62, -4, 34, 34}, "1, 7, 10, 13, 15, 17-18, 20-21, 26, 29, 31, 34, 37, 39, 41, 43"},
    {{-18, -18, -18, -18, -60, 7, 48, 48}, "3, 25, 33"},
    {{-45, -45, -45, -45, -73, -12, 48, 48}, "8-9"},
    {{-39, -39, -39, -39, -67, -2, 47, 47}, "11, 27, 35"},
};
// One group may cover the whole table when all 48 rows agree.
constexpr PoseGroup kPartyHeldX[] = {
    {{-8, -8, -8, -8, -14, -26, -36, -36}, "0-47"},
};
constexpr PoseGroup kPartyHeldY[] = {
    {{-8, -8, -8, -8, -11, 4, 4, 4}, "0, 2-6, 12, 15, 17, 19, 22-24, 28, 31-32, 36, 39-40, 42, 44-47"},
    {{-2, -2, -2, -2, -5, 8, 8, 8}, "1, 7, 10, 13-14, 16, 18, 20-21, 26, 29-30, 34, 37-38, 41, 43"},
    {{-11, -11, -11, -11, -14, 1, 1, 1}, "8-9, 25, 33"},
    {{-5, -5, -5, -5, -8, 9, 9, 9}, "11, 27, 35"},
};
constexpr PoseGroup kPartyFramedX[] = {
    {{10, 10, 10, 10, 10, 6, 6, 6}, "0, 2-6, 8-9, 11-12, 14, 16, 20-21, 24-25, 27-28, 30, 32-33, 35-36, 38, 40, 42, 44-47"},
    {{8, 8, 8, 8, 8, 8, 8, 8}, "1, 7, 10, 13, 15, 17-19, 22-23, 26, 29, 31, 34, 37, 39, 41, 43"},
};
constexpr PoseGroup kPartyFramedY[] = {
    {{-2, -2, -2, -2, -2, -2, -2, -2}, "0, 2-6, 12, 14, 16, 19, 24-25, 28, 30, 32-33, 36, 38, 40, 42, 44-47"},
    {{0, 0, 0, 0, 0, 0, 0, 0}, "1, 7, 10-11, 13, 15, 17-18, 20-23, 26-27, 29, 31, 34-35, 37, 39, 41, 43"},
    {{-5, -5, -5, -5, -5, -5, -5, -5}, "8-9"},
};
// One angle for each phase, shared by all rows of the set.
constexpr int32_t kPartyAngles[kPosePhases] = {32, 32, 32, 32, 0, 208, 176, 176};

// The enemy set differs from the party's only in its first table and its angles.
constexpr PoseGroup kEnemySwungX[] = {
    {{-22, -22, -22, -22, 26, 74, 66, 66}, "0-47"},
};
// Each angle is the party's negated modulo 256: 32 becomes 224, 208 becomes 48, 176 becomes 80 and
// 0 stays 0. The X values above mirror the party's first group as 32 - x: 54 gives -22, 6 gives 26
// and -42 gives 74.
constexpr int32_t kEnemyAngles[kPosePhases] = {224, 224, 224, 224, 0, 48, 80, 80};

// Takes the group count from the array, as List does for learning steps.
template <size_t N>
constexpr PoseTableSource Source(const PoseGroup (&groups)[N]) {
  return {groups, static_cast<int32_t>(N)};
}
// The position here is the table index t that PoseTable takes and WritePoseSet uses for
// Offsets[t], so the order must not change on its own.
constexpr PoseTableSource kPartyPoseTables[kPoseTablesPerSet] = {
    Source(kPartySwungX), Source(kPartySwungY), Source(kPartyHeldX),
    Source(kPartyHeldY),  Source(kPartyFramedX), Source(kPartyFramedY),
};
constexpr PoseTableSource kEnemyPoseTables[kPoseTablesPerSet] = {
    Source(kEnemySwungX), Source(kPartySwungY), Source(kPartyHeldX),
    Source(kPartyHeldY),  Source(kPartyFramedX), Source(kPartyFramedY),
};

// True when the lists name every number first..last exactly once and nothing else.
template <typename Lists>
constexpr bool CoversOnce(const Lists& lists, int32_t first, int32_t last) {
  // One counter for each number up to 352, indexed by the number itself. This is enough for both
  // uses, pose rows and monster kinds, as long as last stays within it.
  int32_t seen[kMonsterKindCount + 1] = {};
  bool ok = true;
  for (const auto& list : lists) {
    const bool parsed = ForEachListed(list, [&](int32_t n) {
      // The range is tested before counting, so a stray number fails the check instead of indexing
      // past the counters.
      if (n >= first && n <= last) {
        ++seen[n];
      } else {
        ok = false;
      }
    });
    // A malformed list may have reported some numbers before the parser gave up, so its result has
    // to count as well.
    if (!parsed) ok = false;
  }
  // A count of 0 is a missing number and 2 a repeated one; both fail.
  for (int32_t n = first; n <= last; ++n) ok = ok && seen[n] == 1;
  return ok;
}

// Lets CoversOnce walk a pose table as if it were a plain array of list strings: each step yields
// the Rows text of one group. It holds only a reference, so the table must outlive it.
struct RowLists {
  const PoseTableSource& table;
  struct Iter {
    const PoseGroup* g;
    constexpr const char* operator*() const { return g->Rows; }
    constexpr Iter& operator++() {
      ++g;
      return *this;
    }
    // Range-for needs just this comparison, the dereference and the increment.
    constexpr bool operator!=(const Iter& o) const { return g != o.g; }
  };
  constexpr Iter begin() const { return {table.Groups}; }
  constexpr Iter end() const { return {table.Groups + table.Count}; }
};

// Checks each of the six tables separately, since each one has to name all its rows by itself.
constexpr bool PoseTablesCoverRows(const PoseTableSource (&set)[kPoseTablesPerSet]) {
  for (const PoseTableSource& t : set) {
    if (!CoversOnce(RowLists{t}, 0, kPoseRows - 1)) return false;
  }
  return true;
}
static_assert(PoseTablesCoverRows(kPartyPoseTables), "a party pose row is missing or listed twice");
static_assert(PoseTablesCoverRows(kEnemyPoseTables), "an enemy pose row is missing or listed twice");

// The lists are picked out by hand because they sit inside the templates. A new action row must be
// added here too, or its kinds go unchecked.
constexpr bool ActionKindsCoverOnce() {
  const char* lists[] = {kActionTemplates[0].Kinds, kActionTemplates[1].Kinds, kActionTemplates[2].Kinds,
                         kActionTemplates[3].Kinds, kActionTemplates[4].Kinds};
  return CoversOnce(lists, 1, kBuiltInMonsterKinds);
}
static_assert(ActionKindsCoverOnce(), "an action row's kind list is wrong");

constexpr bool BaseRunsCoverOnce() {
  int32_t next = 1;
  for (const MonsterBaseRun& run : kMonsterBaseRuns) {
    if (run.First != next || run.Last < run.First) return false;
    next = run.Last + 1;
  }
  // After the last run, 85..85, next must be 86.
  return next == kBuiltInMonsterKinds + 1;
}
static_assert(BaseRunsCoverOnce(), "the monster base runs must cover kinds 1..85 in order");

// Expands the groups into full rows: a group listing "0, 2, 4-6" copies its eight values to rows
// 0, 2, 4, 5 and 6. Nothing is cleared first, as the coverage checks prove that every row gets
// written.
void WritePoseSet(PoseOffsetSet& set, const PoseTableSource (&tables)[kPoseTablesPerSet],
                  const int32_t (&angles)[kPosePhases]) {
  for (int32_t t = 0; t < kPoseTablesPerSet; ++t) {
    for (const PoseGroup& group : Span<PoseGroup>{tables[t].Groups, tables[t].Count}) {
      ForEachListed(group.Rows, [&](int32_t row) {
        std::memcpy(set.Offsets[t][row], group.Values, sizeof group.Values);
      });
    }
  }
  std::memcpy(set.Angles, angles, sizeof angles);
}

}  // namespace

// The returned spans point straight at the constants, so the caller has nothing to release and may
// keep them.
Span<MonsterBaseRun> MonsterBaseRuns() {
  return {kMonsterBaseRuns, static_cast<int32_t>(sizeof kMonsterBaseRuns / sizeof kMonsterBaseRuns[0])};
}
Span<ActionTemplate> ActionTemplates() {
  return {kActionTemplates, static_cast<int32_t>(sizeof kActionTemplates / sizeof kActionTemplates[0])};
}
Span<LearningList> LearningLists() {
  return {kLearningLists, static_cast<int32_t>(sizeof kLearningLists / sizeof kLearningLists[0])};
}
// An index outside the set gives a null pointer with count 0, so a loop over the groups runs zero
// times.
PoseTableSource PoseTable(bool enemy, int32_t t) {
  if (t < 0 || t >= kPoseTablesPerSet) return {nullptr, 0};
  return enemy ? kEnemyPoseTables[t] : kPartyPoseTables[t];
}

}  // namespace builtin

// Kind k is stored at index k - 1, so kinds 1..85 fill records 0..84. Kinds 86..352 keep the zeros
// from the clearing.
void WriteMonsterTables(MonsterBaseRecord (&base)[kMonsterKindCount],
                        MonsterActionRow (&actions)[kMonsterKindCount]) {
  // Both parameters are references to arrays, so sizeof covers all 352 records; with a pointer
  // parameter it would be the size of the pointer.
  std::memset(base, 0, sizeof base);
  std::memset(actions, 0, sizeof actions);
  for (const builtin::MonsterBaseRun& run : builtin::MonsterBaseRuns()) {
    // Run 5..16 writes the same values to records 4..15.
    for (int32_t kind = run.First; kind <= run.Last; ++kind) {
      MonsterBaseRecord& r = base[kind - 1];
      r.Level = run.Level;
      r.PowerGrowth = run.PowerGrowth;
      r.SpeedGrowth = run.SpeedGrowth;
      r.VitalityGrowth = run.VitalityGrowth;
      r.MagicGrowth = run.MagicGrowth;
      r.Evasion = builtin::kMonsterEvasion;
      r.HitRate = builtin::kMonsterHitRate;
      r.MagicEvasion = builtin::kMonsterMagicEvasion;
      r.MagicHitRate = builtin::kMonsterMagicHitRate;
      r.CriticalRate = builtin::kMonsterCriticalRate;
      r.AttackElement = builtin::kMonsterAttackElement;
      r.WeakCode = builtin::kMonsterWeakCode;
      r.ResistCode = builtin::kMonsterResistCode;
      r.ImmuneCode = builtin::kMonsterImmuneCode;
      r.ExpReward = run.ExpReward;
      r.GoldReward = run.GoldReward;
      r.DropItem = run.DropItem;
      r.DropRate = run.DropRate;
      r.MaxHp = run.MaxHp;
    }
  }
  for (const builtin::ActionTemplate& row : builtin::ActionTemplates()) {
    // Copies all eight options at once to every kind in the list; kind 81 lands at index 80.
    builtin::ForEachListed(row.Kinds, [&](int32_t kind) {
      std::memcpy(actions[kind - 1].Options, row.Options, sizeof row.Options);
    });
  }
}

// Rewrites only the two learning arrays of characters 40..44. Other characters and the learning
// progress in NextLearnEntry stay as they are.
void WriteLearningTables(CharacterRecord (&characters)[kCharacterCount]) {
  for (const builtin::LearningList& list : builtin::LearningLists()) {
    CharacterRecord& c = characters[list.CharacterId];
    // The zeros behind the last step matter: a magic id of 0 is what ends the table for
    // LearnMagicPass, while a required level of 0 would be met by any character.
    std::memset(c.LearnLevel, 0, sizeof c.LearnLevel);
    std::memset(c.LearnMagic, 0, sizeof c.LearnMagic);
    for (int32_t i = 0; i < list.Count; ++i) {
      c.LearnLevel[i] = list.Steps[i].Level;
      c.LearnMagic[i] = list.Steps[i].MagicId;
    }
  }
}

void WriteObjectFrameTable(int32_t (&table)[kObjectFrameSteps]) {
  std::memcpy(table, builtin::kObjectFrameTable, sizeof table);
}

// Both sets go through the same routine and differ only in the sources passed in.
void WritePoseOffsetTables(PoseOffsetTables& tables) {
  builtin::WritePoseSet(tables.Party, builtin::kPartyPoseTables, builtin::kPartyAngles);
  builtin::WritePoseSet(tables.Enemy, builtin::kEnemyPoseTables, builtin::kEnemyAngles);
}
