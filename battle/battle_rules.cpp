/*
 * Gathers the slots that random targets are drawn from and lays out pop-up numbers. A caller
 * builds a list with one of the candidate functions and passes it to DrawTarget; NumberText fills
 * a fixed text through WriteNumber with a width of 9. Nothing is kept between calls.
 */
#include "battle/battle_rules.h"

#include "engine/Dice.h"

namespace battle {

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

int32_t WriteNumber(char16_t* out, int32_t cap, int32_t value, int32_t width) {
  if (cap < 1) return 0;
  char16_t digits[12];
  int32_t n = 0;
  // Widened before the sign is dropped, because -2147483648 has no positive int32_t; its ten
  // digits and the sign take 11 of the 12 units.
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
  WriteNumber(t.Units, kPopupTextUnits, value, 9);
  return t;
}

}  // namespace battle
