// What the resolver and the damage step share: a view of both sides of the
// battle, the rules that tell which battlers are in the fight, the guarded
// record lookups, the re-pick of a target and the battle arithmetic.
#pragma once

#include <cstdint>
#include <limits>

#include "engine/Dice.h"
#include "world/BattleSceneEntity.h"
#include "world/MapSceneEntity.h"

namespace resolution {

// 32-bit game arithmetic for values that data can push past the range.
inline int32_t Saturate(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}
inline int32_t Negate(int32_t v) { return Saturate(-static_cast<int64_t>(v)); }
inline void AddTo(int32_t& word, int64_t amount) { word = Saturate(word + amount); }

// The spread of damage, healing and buff values: n + U(0..n-1) / 32 - n / 64.
// A range that is empty (n below 1) yields its low end without a draw.
inline int32_t Vary(Dice& dice, int32_t n) {
  const int32_t u = n >= 1 ? dice.Range(0, n - 1) : 0;
  return Saturate(static_cast<int64_t>(n) + u / 32 - n / 64);
}

// The out-of-battle words differ by side: a party member runs away or is
// absent, an enemy leaves or its slot is empty.
inline bool HasLeft(const PartyBattler& b) { return b.Escaped != 0; }
inline bool HasLeft(const EnemyBattler& b) { return b.Gone != 0; }
inline bool IsMissing(const PartyBattler& b) { return b.Absent != 0; }
inline bool IsMissing(const EnemyBattler& b) { return b.EmptySlot != 0; }

template <class B>
bool InFight(const B& b) {
  return b.Down == 0 && b.Stone == 0 && !HasLeft(b) && !IsMissing(b);
}
// Turned to stone but otherwise in the fight.
template <class B>
bool StonedInFight(const B& b) {
  return b.Down == 0 && b.Stone != 0 && !HasLeft(b) && !IsMissing(b);
}
template <class B>
bool Present(const B& b) {
  return !HasLeft(b) && !IsMissing(b);
}

template <class B>
void CureSixStatuses(B& b) {
  b.Poison = b.Paralysis = b.Sleep = b.Confusion = b.Stone = b.Silence = 0;
}

// Stats back to their bases, every buff and debuff and both barriers gone.
template <class B>
void ReleaseBuffs(B& b) {
  b.Attack = b.BaseAttack;
  b.Defence = b.BaseDefence;
  b.MagicAttack = b.BaseMagicAttack;
  b.MagicDefence = b.BaseMagicDefence;
  b.Speed = b.BaseSpeed;
  b.PowUp = b.DefUp = b.SpdUp = b.MgcPowUp = b.MgcDefUp = 0;
  b.PowDwn = b.DefDwn = b.SpdDwn = b.MgcPwDwn = b.MgcDfDwn = 0;
  b.MagicBarrier = b.ReflectBarrier = 0;
}

// Back in the fight, healed by n: every status word and Down cleared.
template <class U, class B>
void Revive(U& user, B& target, int32_t n, int32_t& result) {
  user.HitRoll = 1;
  target.TargetHit = 1;
  CureSixStatuses(target);
  target.DownMark = 0;
  target.Down = 0;
  result = Negate(n);
}

// What an item of one of the kinds that act on a single battler does to it:
// hpKind is the HP kind of the caller (2 for one target, 20 for each of a
// side). False for any other kind, which does nothing here.
template <class U, class B>
bool ApplyItemKind(U& user, B& target, const ItemRecord& item, int32_t hpKind, int32_t& result) {
  const int32_t amount = item.Amount;
  if (item.Kind == hpKind) {
    result = amount >= 1 ? Negate(amount) : 0;
  } else {
    switch (item.Kind) {
      case kItemMp:
        // Shown as an MP gain; the damage step leaves HP alone for this kind.
        if (amount >= 1) {
          AddTo(target.Mp, amount);
          result = Negate(amount);
        } else {
          result = 0;
        }
        break;
      case kItemCurePoison:
        target.Poison = 0;
        break;
      case kItemCureSleep:
        target.Sleep = 0;
        break;
      case kItemCureParalysis:
        target.Paralysis = 0;
        break;
      case kItemCureConfusion:
        target.Confusion = 0;
        break;
      case kItemCureSilence:
        target.Silence = 0;
        break;
      case kItemCureAll:
        CureSixStatuses(target);
        break;
      default:
        return false;
    }
  }
  user.HitRoll = 1;
  target.TargetHit = 1;
  return true;
}

// The slots of one side.
template <class B>
struct Side {
  B* slots;
  int32_t count;
  B& operator[](int32_t i) const { return slots[i]; }
  bool Valid(int32_t i) const { return i >= 0 && i < count; }
};

// Picks a new target among the battlers of a side that pass the test, taken
// in slot order with one draw; with no candidate the target stays.
template <class B, class Test>
void Repick(Dice& dice, const Side<B>& side, int32_t& target, Test test) {
  int32_t candidates[kEnemySlots];
  int32_t n = 0;
  for (int32_t i = 0; i < side.count; ++i) {
    if (test(side[i])) candidates[n++] = i;
  }
  if (n >= 1) target = candidates[dice.Range(0, n - 1)];
}

struct BattleView {
  BattleView(MapSceneEntity& w, BattleSceneEntity& b)
      : world(w),
        battle(b),
        control(*b.GetControl()),
        party{b.GetPartyBattlers(), kPartySlots},
        enemies{b.GetEnemyBattlers(), kEnemySlots} {}

  // A magic or item id outside its table acts as none: a record of zeros.
  const MagicRecord& Magic(int32_t id) const {
    static const MagicRecord kNone{};
    return ValidMagic(id) ? world.DataTables.MagicRecords[id] : kNone;
  }
  const ItemRecord& Item(int32_t id) const {
    static const ItemRecord kNone{};
    return ValidItem(id) ? world.DataTables.ItemRecords[id] : kNone;
  }
  static bool ValidMagic(int32_t id) { return id >= 0 && id < kMagicCount; }
  static bool ValidItem(int32_t id) { return id >= 0 && id < kItemCount; }

  // The acting party member's command; no action when no member acts.
  int32_t PartyCommand() const {
    const int32_t a = control.ActingBattler;
    return party.Valid(a) ? world.Map.Scene.PartyCommands[a] : kCommandNone;
  }

  MapSceneEntity& world;
  BattleSceneEntity& battle;
  BattleControl& control;
  Side<PartyBattler> party;
  Side<EnemyBattler> enemies;
};

template <class B>
const Side<B>& SideOf(const BattleView& v);
template <>
inline const Side<PartyBattler>& SideOf<PartyBattler>(const BattleView& v) {
  return v.party;
}
template <>
inline const Side<EnemyBattler>& SideOf<EnemyBattler>(const BattleView& v) {
  return v.enemies;
}

// The acting battler's slot on its own side, -1 when that side is not acting.
inline int32_t ActingSlot(const BattleView& v, const PartyBattler*) {
  const int32_t a = v.control.ActingBattler;
  return v.party.Valid(a) ? a : -1;
}
inline int32_t ActingSlot(const BattleView& v, const EnemyBattler*) {
  const int32_t a = v.control.ActingBattler;
  if (!IsEnemyBattler(a)) return -1;
  const int32_t e = v.control.ActingEnemy;
  return v.enemies.Valid(e) ? e : -1;
}
template <class A>
int32_t ActingSlotOf(const BattleView& v) {
  return ActingSlot(v, static_cast<const A*>(nullptr));
}

// The command slot of the acting battler of a side, -1 when out of range.
inline int32_t CommandSlotFor(const BattleView& v, const PartyBattler*) {
  const int32_t k = v.control.PartyCommandSlot;
  return k >= 0 && k < kCommandSlots ? k : -1;
}
inline int32_t CommandSlotFor(const BattleView& v, const EnemyBattler*) {
  const int32_t k = v.control.EnemyCommandSlot;
  return k >= 0 && k < kCommandSlots ? k : -1;
}
template <class A>
int32_t CommandSlotOf(const BattleView& v) {
  return CommandSlotFor(v, static_cast<const A*>(nullptr));
}

}  // namespace resolution
