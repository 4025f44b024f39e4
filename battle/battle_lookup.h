// Guarded views of the world tables that the battle screens read. Ids that
// come from outside data (save files, the formation file, the data tables)
// may lie outside their tables: such an id reads as "none" (an all-zero
// record, an empty troop slot, no character) and never indexes past a table.
#pragma once

#include <cstdint>

#include "world/BattleSceneEntity.h"
#include "world/MapSceneEntity.h"

namespace battle {

// Item and magic records by id; an id outside the table reads as an all-zero record.
const ItemRecord& ItemOf(const MapSceneEntity& w, int32_t id);
const MagicRecord& MagicOf(const MapSceneEntity& w, int32_t id);
inline bool ValidItem(int32_t id) { return id >= 0 && id < kItemCount; }
inline bool ValidMagic(int32_t id) { return id >= 0 && id < kMagicCount; }
inline bool ValidCharacter(int32_t id) { return id >= 0 && id < kCharacterCount; }

// The party and troop sizes the loops use, never past the records' slots.
int32_t PartySlotCount(const MapSceneEntity& w);
int32_t EnemySlotCount(const MapSceneEntity& w);

// The character id of party slot i, or -1 when the slot or its id is invalid.
int32_t MemberId(const MapSceneEntity& w, int32_t slot);
// The PartyList absent flag of party slot i's character (an invalid id counts as absent).
bool MemberAbsent(const MapSceneEntity& w, int32_t slot);

// The current troop's words for enemy slot j. An invalid troop or slot gives
// kind 0 (empty), size class 0, frames 0 and no picture (-1); size classes
// outside 0..3 count as 0; a troop attribute outside 0..2 counts as 0.
int32_t TroopKind(const MapSceneEntity& w, int32_t slot);
int32_t SizeClass(const MapSceneEntity& w, int32_t slot);
int32_t FrameA(const MapSceneEntity& w, int32_t slot);
int32_t FrameB(const MapSceneEntity& w, int32_t slot);
int32_t PictureSlot(const MapSceneEntity& w, int32_t slot);
int32_t TroopAttributeOf(const MapSceneEntity& w);
// The monster record of enemy slot j's kind; null for an empty or invalid kind.
const MonsterRecord* MonsterOf(const MapSceneEntity& w, int32_t slot);

// The battle side counts of the round engine: no battler Down on the party
// side ([1] equals the party size) or on the enemy side ([3] equals the troop size).
bool PartySideHasDown(const MapSceneEntity& w);
bool EnemySideHasDown(const MapSceneEntity& w);
inline bool NobodyDown(const MapSceneEntity& w) { return !PartySideHasDown(w) && !EnemySideHasDown(w); }

// A colour with its alpha byte lowered by one fade step, never below alpha 0
// (colours are unsigned words, so a fade cannot wrap).
inline uint32_t FadedColour(uint32_t colour, uint32_t step) {
  const uint32_t alpha = colour & 0xFF000000u;
  return colour - (step < alpha ? step : alpha);
}

// The command slot of the acting battler, within the per-action arrays.
int32_t ActingCommandSlot(const BattleControl& c);

}  // namespace battle
