// What the battle's set-up, round engine and end of battle share: who is in
// the fight, the lists random targets are drawn from, and bounds-checked
// lookups of every table that battle words index. Ids that come from save
// files or data files are never trusted: an id outside its table acts as none.
#pragma once

#include <algorithm>
#include <cstdint>

#include "world/BattleSceneEntity.h"
#include "world/MapSceneEntity.h"

class Dice;

namespace battle {

constexpr int32_t kBossTroop = 80;
constexpr int32_t kActionOver = 12;  // the ActionPhase of a finished action
constexpr int32_t kLastTurnPosition = kBattlerCount - 1;
constexpr int32_t kBattleOverLimit = 501;

// Products and sums of data values can leave the 32-bit range; they saturate.
inline int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// In the fight: none of the four out-of-battle words is set.
inline bool InFight(const PartyBattler& b) { return !b.Down && !b.Stone && !b.Escaped && !b.Absent; }
inline bool InFight(const EnemyBattler& e) { return !e.Down && !e.Stone && !e.Gone && !e.EmptySlot; }

// The command slot a word names, kept inside the per-action arrays.
inline int32_t SlotIndex(int32_t slot) { return std::clamp(slot, 0, kCommandSlots - 1); }

// The character of party slot i; -1 when the slot or the stored id is outside the characters.
int32_t MemberId(const MapSceneEntity& w, int32_t slot);
// The party list's absent flag of a character; an invalid id counts as absent.
bool CharacterAbsent(const MapSceneEntity& w, int32_t character);

// Records by id; an id outside the table reads an all-zero record (kind 0, no effect).
const ItemRecord& Item(const MapSceneEntity& w, int32_t id);
const MagicRecord& Magic(const MapSceneEntity& w, int32_t id);
// The monster record of kind k (record k - 1); null outside kinds 1..352.
const MonsterRecord* Monster(const MapSceneEntity& w, int32_t kind);

// The current troop (TroopId) and its slots; a troop outside the formation
// table has only empty slots and attribute 0.
bool TroopValid(const MapSceneEntity& w);
int32_t TroopKind(const MapSceneEntity& w, int32_t enemySlot);  // 0 = empty slot
int32_t TroopAttribute(const MapSceneEntity& w);
int32_t SizeClass(const MapSceneEntity& w, int32_t enemySlot);  // 0..3; any other value counts as 0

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

// Right-aligned decimal in `width` units, then a terminator; never writes past cap units.
// Returns the units written before the terminator.
int32_t FormatNumber(char16_t* out, int32_t cap, int32_t value, int32_t width);

}  // namespace battle
