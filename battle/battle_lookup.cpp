/*
 * Answers the battle code's questions about the current troop, the party and the item and magic
 * tables without changing the world. The troop getters go through one helper that reads TroopId on
 * every call, so they follow a change of troop at once. The monster lookup builds on the checked
 * kind, and the getters for kind, size class and attribute also check the value they read, since a
 * valid slot can still hold an unusable word.
 */
#include "battle/battle_lookup.h"

#include <algorithm>

#include "field/Menu.h"

namespace battle {

namespace {

// These live as long as the program, so the references handed out for an invalid id stay valid
// after the call.
const ItemRecord kNoItem{};
const MagicRecord kNoMagic{};

bool ValidTroop(int32_t troop) { return troop >= 0 && troop < kFormationCount; }
bool ValidEnemySlot(int32_t slot) { return slot >= 0 && slot < kEnemySlots; }

// One word of the current troop's display tables, or `none` when the troop or slot is invalid.
int32_t TroopWord(const MapSceneEntity& w, const int32_t (&table)[kFormationCount][kEnemySlots], int32_t slot,
                  int32_t none) {
  const int32_t troop = w.BattleWords.TroopId;
  return ValidTroop(troop) && ValidEnemySlot(slot) ? table[troop][slot] : none;
}

}  // namespace

const ItemRecord& ItemOf(const MapSceneEntity& w, int32_t id) {
  return ValidItem(id) ? w.DataTables.ItemRecords[id] : kNoItem;
}

const MagicRecord& MagicOf(const MapSceneEntity& w, int32_t id) {
  return ValidMagic(id) ? w.DataTables.MagicRecords[id] : kNoMagic;
}

int32_t PartySlotCount(const MapSceneEntity& w) {
  return std::clamp(w.Map.Scene.PartyList.PartySize, 0, kPartySlots);
}

int32_t EnemySlotCount(const MapSceneEntity& w) {
  return std::clamp(w.Map.Scene.PartyList.EnemySlotCount, 0, kEnemySlots);
}

int32_t MemberId(const MapSceneEntity& w, int32_t slot) { return PartyMemberAt(w, slot); }

bool MemberAbsent(const MapSceneEntity& w, int32_t slot) { return !PartySlotPresent(w, slot); }

int32_t TroopKind(const MapSceneEntity& w, int32_t slot) {
  // Kinds count from 1 because 0 means an empty slot; MonsterOf subtracts the 1 again, so kind 1
  // is record 0.
  const int32_t kind = TroopWord(w, w.FormationTable.MonsterKinds, slot, 0);
  return kind >= 1 && kind <= kMonsterKindCount ? kind : 0;
}

int32_t SizeClass(const MapSceneEntity& w, int32_t slot) {
  const int32_t c = TroopWord(w, w.FormationDisplay.FormationSizeClass, slot, 0);
  return c >= 0 && c <= 3 ? c : 0;
}

int32_t FrameA(const MapSceneEntity& w, int32_t slot) { return TroopWord(w, w.FormationDisplay.FormationFrameA, slot, 0); }
int32_t FrameB(const MapSceneEntity& w, int32_t slot) { return TroopWord(w, w.FormationDisplay.FormationFrameB, slot, 0); }

int32_t PictureSlot(const MapSceneEntity& w, int32_t slot) {
  return TroopWord(w, w.FormationDisplay.FormationGraphics, slot, -1);
}

int32_t TroopAttributeOf(const MapSceneEntity& w) {
  const int32_t troop = w.BattleWords.TroopId;
  const int32_t a = ValidTroop(troop) ? w.FormationDisplay.TroopAttribute[troop] : 0;
  return a >= 0 && a <= 2 ? a : 0;
}

const MonsterRecord* MonsterOf(const MapSceneEntity& w, int32_t slot) {
  const int32_t kind = TroopKind(w, slot);
  return kind > 0 ? &w.MonsterRecords[kind - 1] : nullptr;
}

bool PartySideHasDown(const MapSceneEntity& w) {
  return w.Map.Scene.BattleSideCounts[1] < w.Map.Scene.PartyList.PartySize;
}

bool EnemySideHasDown(const MapSceneEntity& w) {
  return w.Map.Scene.BattleSideCounts[3] < w.Map.Scene.PartyList.EnemySlotCount;
}

// A slot outside the per-action arrays falls back to 0, so callers can index with the result
// directly.
int32_t ActingCommandSlot(const BattleControl& c) {
  const int32_t k = IsEnemyBattler(c.ActingBattler) ? c.EnemyCommandSlot : c.PartyCommandSlot;
  return k >= 0 && k < kCommandSlots ? k : 0;
}

}  // namespace battle
