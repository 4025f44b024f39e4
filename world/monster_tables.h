// The tables built into the program: monster base values, enemy action
// choices, the party characters' magic-learning lists, the field-object pose
// table and the battle pose offsets. They are constant data written into the
// world state by its life cycle.
#pragma once

#include <cstdint>

#include "world/MapSceneEntity.h"

namespace builtin {

// One run of monster kinds first..last sharing their base values.
struct MonsterBaseRun {
  int32_t First;
  int32_t Last;
  int32_t Level;
  int32_t PowerGrowth;
  int32_t SpeedGrowth;
  int32_t VitalityGrowth;
  int32_t MagicGrowth;
  int32_t ExpReward;
  int32_t GoldReward;
  int32_t DropItem;
  int32_t DropRate;
  int32_t MaxHp;
};

// One of the five action rows and the monster kinds that use it.
struct ActionTemplate {
  char Name;
  EnemyAiOption Options[kAiOptionCount];
  const char* Kinds;  // a number list, see ForEachListed
};

struct LearnStep {
  int32_t Level;
  int32_t MagicId;
};
struct LearningList {
  int32_t CharacterId;
  const LearnStep* Steps;
  int32_t Count;
};

// Rows of one pose table that share their eight values.
struct PoseGroup {
  int32_t Values[kPosePhases];
  const char* Rows;  // a number list, see ForEachListed
};
struct PoseTableSource {
  const PoseGroup* Groups;
  int32_t Count;
};

template <typename T>
struct Span {
  const T* Data;
  int32_t Count;
  const T* begin() const { return Data; }
  const T* end() const { return Data + Count; }
};

Span<MonsterBaseRun> MonsterBaseRuns();
Span<ActionTemplate> ActionTemplates();
Span<LearningList> LearningLists();
// Table t (a PoseTableIndex) of the party or the enemy set.
PoseTableSource PoseTable(bool enemy, int32_t t);

// Calls f(n) for every number of a list such as "0, 2, 4-6, 9..11"; returns
// false when the list is malformed.
template <typename F>
constexpr bool ForEachListed(const char* s, F&& f) {
  auto number = [&s](int32_t& out) {
    if (*s < '0' || *s > '9') return false;
    out = 0;
    while (*s >= '0' && *s <= '9') out = out * 10 + (*s++ - '0');
    return true;
  };
  while (*s != '\0') {
    int32_t first = 0;
    if (!number(first)) return false;
    int32_t last = first;
    if (*s == '-' || (s[0] == '.' && s[1] == '.')) {
      s += (*s == '.') ? 2 : 1;
      if (!number(last) || last < first) return false;
    }
    for (int32_t n = first; n <= last; ++n) f(n);
    if (*s == ',') {
      ++s;
      while (*s == ' ') ++s;
      if (*s == '\0') return false;
    } else if (*s != '\0') {
      return false;
    }
  }
  return true;
}

}  // namespace builtin

// Writers used by the world's life cycle.
void WriteMonsterTables(MonsterBaseRecord (&base)[kMonsterKindCount],
                        MonsterActionRow (&actions)[kMonsterKindCount]);
void WriteLearningTables(CharacterRecord (&characters)[kCharacterCount]);
void WriteObjectFrameTable(int32_t (&table)[kObjectFrameSteps]);
void WritePoseOffsetTables(PoseOffsetTables& tables);
