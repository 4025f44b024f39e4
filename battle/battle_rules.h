// What the battle's set-up, round engine, pop-ups and end of battle share:
// who is in the fight, the lists random targets are drawn from and the
// pop-up texts. The guarded table lookups are those of battle_lookup.h.
#pragma once

#include <algorithm>
#include <cstdint>

#include "battle/battle_lookup.h"
#include "battle/number_text.h"
#include "world/BattleSceneEntity.h"
#include "world/MapSceneEntity.h"

class Dice;

namespace battle {

constexpr int32_t kBossTroop = 80;
constexpr int32_t kActionOver = 12;  // the ActionPhase of a finished action
constexpr int32_t kLastTurnPosition = kBattlerCount - 1;
constexpr int32_t kBattleOverLimit = 501;

// In the fight: none of the four out-of-battle words is set.
inline bool InFight(const PartyBattler& b) { return !b.Down && !b.Stone && !b.Escaped && !b.Absent; }
inline bool InFight(const EnemyBattler& e) { return !e.Down && !e.Stone && !e.Gone && !e.EmptySlot; }

// The command slot a word names, kept inside the per-action arrays.
inline int32_t SlotIndex(int32_t slot) { return std::clamp(slot, 0, kCommandSlots - 1); }

// The slots of one side, in slot order, that random targets are drawn from.
struct Candidates {
  int32_t Slots[kEnemySlots];
  int32_t Count;
};
Candidates PartyCandidates(const BattleSceneEntity& b);
Candidates EnemyCandidates(const BattleSceneEntity& b);
// One uniform draw from the list into target; an empty list draws nothing and leaves it.
void DrawTarget(Dice& dice, const Candidates& list, int32_t& target);

// A battler's pop-up text of one frame; nine units of it are drawn.
constexpr int32_t kPopupTextUnits = 64;
struct PopupText {
  char16_t Units[kPopupTextUnits] = {};
};
// A number as "%9d".
PopupText NumberText(int32_t value);

// A right-aligned decimal of at least `width` units (every digit kept), then a
// terminator; never writes past cap units. Returns the units before the terminator.
int32_t WriteNumber(char16_t* out, int32_t cap, int32_t value, int32_t width);

}  // namespace battle
