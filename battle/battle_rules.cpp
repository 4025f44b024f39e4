#include "battle/battle_rules.h"

#include "engine/Dice.h"

namespace battle {

namespace {

const ItemRecord kNoItem{};
const MagicRecord kNoMagic{};

int32_t TroopId(const MapSceneEntity& w) { return w.BattleWords.TroopId; }

}  // namespace

int32_t MemberId(const MapSceneEntity& w, int32_t slot) {
  if (slot < 0 || slot >= kPartySlots) return -1;
  const int32_t c = w.Map.Scene.PartyList.MemberIds[slot];
  return c >= 0 && c < kCharacterCount ? c : -1;
}

bool CharacterAbsent(const MapSceneEntity& w, int32_t character) {
  if (character < 0 || character >= kCharacterCount) return true;
  return w.Map.Scene.PartyList.Absent[character] != 0;
}

const ItemRecord& Item(const MapSceneEntity& w, int32_t id) {
  return id >= 0 && id < kItemCount ? w.DataTables.ItemRecords[id] : kNoItem;
}

const MagicRecord& Magic(const MapSceneEntity& w, int32_t id) {
  return id >= 0 && id < kMagicCount ? w.DataTables.MagicRecords[id] : kNoMagic;
}

const MonsterRecord* Monster(const MapSceneEntity& w, int32_t kind) {
  return kind >= 1 && kind <= kMonsterKindCount ? &w.MonsterRecords[kind - 1] : nullptr;
}

bool TroopValid(const MapSceneEntity& w) { return TroopId(w) >= 0 && TroopId(w) < kFormationCount; }

int32_t TroopKind(const MapSceneEntity& w, int32_t j) {
  if (!TroopValid(w) || j < 0 || j >= kEnemySlots) return 0;
  const int32_t k = w.FormationTable.MonsterKinds[TroopId(w)][j];
  return k >= 1 && k <= kMonsterKindCount ? k : 0;
}

int32_t TroopAttribute(const MapSceneEntity& w) {
  return TroopValid(w) ? w.FormationDisplay.TroopAttribute[TroopId(w)] : 0;
}

int32_t SizeClass(const MapSceneEntity& w, int32_t j) {
  if (!TroopValid(w) || j < 0 || j >= kEnemySlots) return 0;
  const int32_t c = w.FormationDisplay.FormationSizeClass[TroopId(w)][j];
  return c >= 0 && c <= 3 ? c : 0;
}

Candidates PartyCandidates(const BattleSceneEntity& b) {
  Candidates list{};
  for (int32_t i = 0; i < kPartySlots; ++i) {
    if (InFight(b.PartyBattlers[i])) list.Slots[list.Count++] = i;
  }
  return list;
}

Candidates EnemyCandidates(const BattleSceneEntity& b) {
  Candidates list{};
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    if (InFight(b.EnemyBattlers[j])) list.Slots[list.Count++] = j;
  }
  return list;
}

void DrawTarget(Dice& dice, const Candidates& list, int32_t& target) {
  if (list.Count < 1) return;
  target = list.Slots[dice.Range(0, list.Count - 1)];
}

int32_t FormatNumber(char16_t* out, int32_t cap, int32_t value, int32_t width) {
  if (cap < 1) return 0;
  char16_t digits[12];
  int32_t n = 0;
  int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  do {
    digits[n++] = static_cast<char16_t>(u'0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) digits[n++] = u'-';
  int32_t written = 0;
  for (int32_t pad = width - n; pad > 0 && written < cap - 1; --pad) out[written++] = u' ';
  while (n > 0 && written < cap - 1) out[written++] = digits[--n];
  out[written] = u'\0';
  return written;
}

PopupText NumberText(int32_t value) {
  PopupText t;
  FormatNumber(t.Units, kPopupTextUnits, value, 9);
  return t;
}

}  // namespace battle
