// The magic and item blocks of the resolver: costs, the magic hit roll,
// barriers and reflection, the kinds that need more than one battler (curing
// stone, reviving, restoring fully), item use and the being-hit clean-up.
#include <type_traits>

#include "resolution/CObjectIcDXBtl20.h"
#include "resolution/resolve_blocks.h"

namespace resolution {
namespace {

constexpr int32_t kPoseEndPhase = 7;
constexpr int32_t kPoseEndTick = 7;
constexpr int32_t kReviveSpread = 8;  // a revival heals 1 + U(0..8)
constexpr int32_t kCentrePlacement = 1;
constexpr int32_t kBottomPlacement = 2;

using EffectFunction = int32_t (CObjectIcDXBtl20::*)(int32_t);

template <class A>
constexpr bool kPartyActor = std::is_same_v<A, PartyBattler>;
template <class T>
constexpr bool kPartyTargets = std::is_same_v<T, PartyBattler>;

// The effect functions of a caster side and a target side.
template <class A, class T>
EffectFunction MagicFunction(bool each) {
  using R = CObjectIcDXBtl20;
  if constexpr (kPartyActor<A>) {
    if constexpr (kPartyTargets<T>) return each ? &R::CastMagicPartyOnPartyEach : &R::CastMagicPartyOnParty;
    else return each ? &R::CastMagicPartyOnEnemyEach : &R::CastMagicPartyOnEnemy;
  } else {
    if constexpr (kPartyTargets<T>) return each ? &R::CastMagicEnemyOnPartyEach : &R::CastMagicEnemyOnParty;
    else return each ? &R::CastMagicEnemyOnEnemyEach : &R::CastMagicEnemyOnEnemy;
  }
}
template <class A, class T>
EffectFunction ItemFunction() {
  using R = CObjectIcDXBtl20;
  if constexpr (kPartyActor<A>) {
    return kPartyTargets<T> ? &R::UseItemPartyOnParty : &R::UseItemPartyOnEnemy;
  } else {
    return kPartyTargets<T> ? &R::UseItemEnemyOnParty : &R::UseItemEnemyOnEnemy;
  }
}

// Where the picture draws the effect of some magic.
void SetEffectPlacement(BattleControl& c, int32_t magic) {
  switch (magic) {
    case 67: case 68: case 69: case 71: case 73: case 84: case 85: case 86: case 88:
      c.EffectPlacement = kCentrePlacement;
      break;
    case 70: case 80:
      c.EffectPlacement = kBottomPlacement;
      break;
    default:
      break;
  }
}

// The cast magic: its id (an id outside the table acts as none) and record.
struct CastMagic {
  int32_t id;
  const MagicRecord& record;
};
template <class A>
CastMagic MagicOf(const ResolveCall& call, const A& caster) {
  const int32_t id = caster.MagicId[call.commandSlot];
  return {BattleView::ValidMagic(id) ? id : 0, call.view.Magic(id)};
}

template <class A>
bool LacksPoints(const A& caster, const MagicRecord& m) {
  return caster.Mp < m.MpCost || caster.En < m.EnCost;
}
template <class A>
void Charge(A& caster, const MagicRecord& m) {
  AddTo(caster.Mp, -static_cast<int64_t>(m.MpCost));
  AddTo(caster.En, -static_cast<int64_t>(m.EnCost));
}

// The revival with 1..9 HP of a Down battler; aimed at one that is not, it
// goes to a random Down battler of the side, or misses when there is none.
// A battler that ran away or is absent (an empty enemy slot) is never
// revived: it is not in the battle to come back to.
template <class A, class T>
void ReviveWithFewHp(ResolveCall& call, A& user, const Side<T>& side, int32_t& t) {
  auto revivable = [](const T& b) { return b.Down != 0 && Present(b); };
  if (!revivable(side[t])) {
    Repick(call.dice, side, t, revivable);
    if (!revivable(side[t])) {
      side[t].TargetHit = 0;
      return;
    }
  }
  Revive(user, side[t], 1 + call.dice.Range(0, kReviveSpread), side[0].DamageValue);
}

template <class U, class B>
void CureStone(U& user, B& b, bool allStatuses) {
  user.HitRoll = 1;
  b.TargetHit = 1;
  if (allStatuses) {
    CureSixStatuses(b);
  } else {
    b.Stone = 0;
  }
}

// A cure of stone (or of every status) aimed at a battler that is not
// stoned goes to a random stoned one; with none it stays on the target.
template <class A, class T>
void CureStoned(ResolveCall& call, A& user, const Side<T>& side, int32_t& t, bool allStatuses) {
  if (!StonedInFight(side[t])) Repick(call.dice, side, t, StonedInFight<T>);
  CureStone(user, side[t], allStatuses);
}

// What a whole-side magic or item carries out itself, slot by slot, beyond
// its effect on the battlers in the fight.
struct SideKinds {
  bool cureStone;
  bool cureAll;
  bool revive;         // a Down battler comes back with 1..9 HP
  bool fullRestore;    // healed by its MaxHp, statuses cleared
  bool restorePoints;  // and MP and EN to their maxima
};
template <class U, class B>
void ApplySideKinds(ResolveCall& call, U& user, B& b, const SideKinds& k) {
  if (StonedInFight(b) && (k.cureStone || k.cureAll)) CureStone(user, b, k.cureAll);
  if (b.Down != 0) {
    if (HasLeft(b)) return;
    if (!IsMissing(b) && k.revive) Revive(user, b, 1 + call.dice.Range(0, kReviveSpread), b.DamageValue);
  }
  if (Present(b) && k.fullRestore) {
    Revive(user, b, b.MaxHp, b.DamageValue);
    if (k.restorePoints) {
      b.Mp = b.MaxMp;
      b.En = b.MaxEn;
    }
  }
}

template <class A, class T>
void SingleMagic(ResolveCall& call, A& caster, int32_t casterSlot, const Side<T>& side, int32_t& t,
                 bool ownSide) {
  BattleControl& c = call.view.control;
  Dice& dice = call.dice;
  const CastMagic m = MagicOf(call, caster);
  const int32_t kind = m.record.Kind;

  if (LacksPoints(caster, m.record)) {
    c.NotEnoughPoints = 1;
    Repick(dice, side, t, InFight<T>);
    return;
  }
  caster.HitRoll = dice.Percent(caster.MagicHitRate) ? 1 : 0;

  // Curing stone, reviving and full restoring pick their own targets below.
  const bool blockKind = kind == kMagicCureStone || kind == kMagicRevive || kind == kMagicFullRestore;
  const bool wasInFight = InFight(side[t]);
  const bool repicked = !wasInFight && !blockKind;
  if (repicked) Repick(dice, side, t, InFight<T>);

  const EffectFunction effect = MagicFunction<A, T>(false);
  int32_t r = 0;
  if (m.id > kLastBarrierMagic) {
    r = (call.resolver.*effect)(t);
  } else {
    if (side[t].MagicBarrier == 0) {
      if (!blockKind) r = (call.resolver.*effect)(t);
    } else if (kind == kMagicRelease) {
      r = (call.resolver.*effect)(t);
    }
    if (side[t].ReflectBarrier == 1 && kind != kMagicReflectBarrier) {
      c.ReflectingBattler = t;
      if (ownSide) {
        c.ReflectDirection = 2;
        // The caster may evade its own magic coming back.
        if (kPartyActor<A> ? wasInFight : repicked) {
          caster.TargetHit = dice.Percent(caster.MagicEvasion) ? 0 : 1;
        }
      } else {
        // Turned back onto the caster: the own-side block casts it again.
        caster.OwnSide[call.commandSlot] = 1;
        c.ReflectDirection = 1;
      }
      OwnWorkingTarget(call, &caster) = casterSlot;
    }
  }
  SetEffectPlacement(c, m.id);

  if (kind == kMagicCureStone || kind == kMagicCureAll) {
    CureStoned(call, caster, side, t, kind == kMagicCureAll);
    r = 1;
  }
  if (kind == kMagicRevive) {
    ReviveWithFewHp(call, caster, side, t);
    r = 1;
  }
  if (kind == kMagicFullRestore) {
    if (!Present(side[t])) Repick(dice, side, t, Present<T>);
    Revive(caster, side[t], side[t].MaxHp, side[0].DamageValue);
    r = 1;
  }
  if constexpr (kPartyTargets<T>) {
    if (caster.HitRoll == 1 && side[t].TargetHit == 1 && kind == kMagicAttack) side[t].BeingHit = 1;
    c.BlockCleanupDue[kPartyActor<A> ? 0 : 2] = 1;
  }
  if (r == 1) Charge(caster, m.record);
}

template <class A, class T>
void AllTargetMagic(ResolveCall& call, A& caster, int32_t casterSlot, const Side<T>& side, bool ownSide) {
  BattleControl& c = call.view.control;
  Dice& dice = call.dice;
  const CastMagic m = MagicOf(call, caster);
  const int32_t kind = m.record.Kind;

  if (LacksPoints(caster, m.record)) {
    c.NotEnoughPoints = 1;
    return;
  }
  caster.HitRoll = dice.Percent(caster.MagicHitRate) ? 1 : 0;

  const EffectFunction effect = MagicFunction<A, T>(true);
  const SideKinds sideKinds{kind == kMagicCureStone, kind == kMagicCureAll, kind == kMagicRevive,
                            kind == kMagicFullRestore, false};
  for (int32_t j = 0; j < side.count; ++j) {
    T& b = side[j];
    if (InFight(b)) {
      if (m.id > kLastBarrierMagic) {
        (call.resolver.*effect)(j);
      } else {
        if (b.MagicBarrier == 0 || kind == kMagicRelease) (call.resolver.*effect)(j);
        if (b.ReflectBarrier == 1 && kind != kMagicReflectBarrier) {
          c.ReflectFlags[(kPartyActor<A> ? 0 : 2) + (ownSide ? 1 : 0)] = 1;
          OwnWorkingTarget(call, &caster) = casterSlot;
          if (j == 0) c.ReflectDirection = ownSide ? 2 : 1;
        }
      }
      SetEffectPlacement(c, m.id);
    }
    ApplySideKinds(call, caster, b, sideKinds);
  }
  if constexpr (kPartyTargets<T>) {
    if (caster.HitRoll == 1 && kind == kMagicAttack) {
      for (int32_t j = 0; j < side.count; ++j) {
        if (InFight(side[j]) && side[j].TargetHit == 1) side[j].BeingHit = 1;
      }
    }
    c.BlockCleanupDue[kPartyActor<A> ? 1 : 3] = 1;
  }
  if (kind == kMagicRelease) {
    // A release on a whole side resets both sides.
    const BattleView& v = call.view;
    for (int32_t i = 0; i < v.party.count; ++i) {
      if (InFight(v.party[i])) {
        v.party[i].TargetHit = 1;
        ReleaseBuffs(v.party[i]);
      }
    }
    for (int32_t j = 0; j < v.enemies.count; ++j) {
      if (InFight(v.enemies[j])) {
        v.enemies[j].TargetHit = 1;
        ReleaseBuffs(v.enemies[j]);
      }
    }
    caster.HitRoll = 1;
  }
  Charge(caster, m.record);
}

// Uses up one of the party's item: the entry the member chose; an entry
// outside the inventory, or one already at 0, has run out.
void ConsumeItem(BattleView& v, const PartyBattler& user) {
  Inventory& inventory = v.world.DataTables.Inventory;
  const int32_t count = inventory.EntryCount < kInventoryCapacity ? inventory.EntryCount : kInventoryCapacity;
  const int32_t slot = user.ItemSlot;
  if (slot < 0 || slot >= count) {
    v.control.ItemRanOut = 1;
    return;
  }
  if (v.Item(inventory.Entries[slot].ItemId).ConsumedOnUse != 1) return;
  if (inventory.Quantity[slot] <= 0) {
    v.control.ItemRanOut = 1;
  } else {
    --inventory.Quantity[slot];
  }
}
inline void ConsumeItem(BattleView&, const EnemyBattler&) {}  // enemies use nothing up

template <class A, class T>
void SingleItem(ResolveCall& call, A& user, const Side<T>& side, int32_t& t) {
  BattleControl& c = call.view.control;
  ConsumeItem(call.view, user);
  const ItemRecord& item = call.view.Item(user.ItemId[call.commandSlot]);
  const int32_t kind = item.Kind;
  if (c.ItemRanOut == 0) {
    if (kind != kItemCureStone && kind != kItemRevive && kind != kItemFullRestore) {
      if (!InFight(side[t])) Repick(call.dice, side, t, InFight<T>);
      (call.resolver.*ItemFunction<A, T>())(t);
    }
    if (kind == kItemCureStone || kind == kItemCureAll) CureStoned(call, user, side, t, kind == kItemCureAll);
    if (kind == kItemRevive) ReviveWithFewHp(call, user, side, t);
    if (kind == kItemFullRestore) {
      if (!Present(side[t])) Repick(call.dice, side, t, Present<T>);
      T& b = side[t];
      Revive(user, b, b.MaxHp, side[0].DamageValue);
      b.Mp = b.MaxMp;
      b.En = b.MaxEn;
    }
  }
  if (user.HitRoll == 1 && side[t].TargetHit == 1) call.resolver.PlayActionSound();
  if constexpr (kPartyTargets<T>) c.BlockCleanupDue[kPartyActor<A> ? 0 : 2] = 1;
}

template <class A, class T>
void AllTargetItem(ResolveCall& call, A& user, const Side<T>& side) {
  BattleControl& c = call.view.control;
  ConsumeItem(call.view, user);
  const ItemRecord& item = call.view.Item(user.ItemId[call.commandSlot]);
  const int32_t kind = item.Kind;
  const SideKinds sideKinds{kind == kItemCureStone, kind == kItemCureAll, kind == kItemRevive,
                            kind == kItemFullRestoreAll, true};
  if (c.ItemRanOut == 0) {
    for (int32_t j = 0; j < side.count; ++j) {
      T& b = side[j];
      if (InFight(b)) ApplyItemKind(user, b, item, kItemHpAll, b.DamageValue);
      ApplySideKinds(call, user, b, sideKinds);
    }
  }
  bool reached = false;
  for (int32_t j = 0; j < side.count; ++j) reached = reached || side[j].TargetHit == 1;
  if (user.HitRoll == 1 && reached) call.resolver.PlayActionSound();
  if constexpr (kPartyTargets<T>) c.BlockCleanupDue[kPartyActor<A> ? 1 : 3] = 1;
}

}  // namespace

void RunMagicItemBlock(ResolveCall& call, const BlockSpec& spec) {
  WithSides(call, spec, [&](auto& actor, int32_t actorSlot, const auto& side, int32_t& target) {
    const bool own = spec.ownSide == 1;
    if (spec.command == BlockCommand::Magic) {
      if (spec.allTargets) {
        AllTargetMagic(call, actor, actorSlot, side, own);
      } else {
        SingleMagic(call, actor, actorSlot, side, target, own);
      }
    } else if (spec.allTargets) {
      AllTargetItem(call, actor, side);
    } else {
      SingleItem(call, actor, side, target);
    }
  });
}

void EndBeingHitPoses(ResolveCall& call) {
  BattleView& v = call.view;
  const BattleControl& c = v.control;
  if (c.ActionPhase != kPoseEndPhase || c.ActionTick != kPoseEndTick) return;
  if ((c.BlockCleanupDue[0] == 1 || c.BlockCleanupDue[2] == 1) && v.party.Valid(call.partyTarget)) {
    v.party[call.partyTarget].BeingHit = 0;
  }
  if (c.BlockCleanupDue[1] == 1 || c.BlockCleanupDue[3] == 1) {
    for (int32_t i = 0; i < v.party.count; ++i) {
      if (v.party[i].Down == 0 && v.party[i].Stone == 0) v.party[i].BeingHit = 0;
    }
  }
}

}  // namespace resolution
