// What one magic or one item does to one target: heals, cures, buffs and
// debuffs, barriers, drains and attack magic, with their sounds. The eight
// magic functions share one body, the four item functions another.
#include <type_traits>

#include "resolution/CObjectIcDXBtl20.h"
#include "resolution/battle_view.h"
#include "world/Game.h"

namespace resolution {
namespace {

constexpr int32_t kHealSound = 14;
constexpr int32_t kDrainSpread = 30;  // an EN or MP drain takes 1 + U(0..29)
// These values index the control's DrainFlags, so changing their order changes which flag a drain
// raises.
enum DrainFlag { kDrainHp = 0, kDrainMp = 1, kDrainEn = 2 };

// The sound of attack magic by its element code; 0 for none.
int32_t ElementSound(AttributeCode element) {
  // A code not listed here falls to 0, and the attack branch of CastMagicOn then plays nothing.
  switch (element) {
    case 2:
      return 6;
    case 3:
      return 7;
    case 4:
      return 5;
    case 5:
      return 9;
    case 6:
      return 8;
    case 9:
      return 13;
    case 10:
      return 10;
    default:
      return 0;
  }
}

// A buff or debuff kind: the stat it changes, its base, its flag and the
// flag of the opposite change.
template <class B>
struct BuffFields {
  // Pointers to members let one table row act on the target and let the same code serve both
  // battler types.
  int32_t B::*stat;
  int32_t B::*base;
  int32_t B::*flag;
  int32_t B::*opposite;
};

template <class B>
bool BuffOf(int32_t kind, BuffFields<B>& fields, bool& up) {
  // kMagicDefUpInvalidBarrier names the same stat and flags as kMagicDefUp, so the two do not
  // stack on each other and a defence debuff is undone by either.
  static const struct {
    int32_t kind;
    bool up;
    BuffFields<B> fields;
  } kBuffs[] = {
      {kMagicPowUp, true, {&B::Attack, &B::BaseAttack, &B::PowUp, &B::PowDwn}},
      {kMagicDefUp, true, {&B::Defence, &B::BaseDefence, &B::DefUp, &B::DefDwn}},
      {kMagicSpdUp, true, {&B::Speed, &B::BaseSpeed, &B::SpdUp, &B::SpdDwn}},
      {kMagicMgcPowUp, true, {&B::MagicAttack, &B::BaseMagicAttack, &B::MgcPowUp, &B::MgcPwDwn}},
      {kMagicMgcDefUp, true, {&B::MagicDefence, &B::BaseMagicDefence, &B::MgcDefUp, &B::MgcDfDwn}},
      {kMagicDefUpInvalidBarrier, true, {&B::Defence, &B::BaseDefence, &B::DefUp, &B::DefDwn}},
      {kMagicPowDwn, false, {&B::Attack, &B::BaseAttack, &B::PowDwn, &B::PowUp}},
      {kMagicDefDwn, false, {&B::Defence, &B::BaseDefence, &B::DefDwn, &B::DefUp}},
      {kMagicSpdDwn, false, {&B::Speed, &B::BaseSpeed, &B::SpdDwn, &B::SpdUp}},
      {kMagicMgcPwDwn, false, {&B::MagicAttack, &B::BaseMagicAttack, &B::MgcPwDwn, &B::MgcPowUp}},
      {kMagicMgcDfDwn, false, {&B::MagicDefence, &B::BaseMagicDefence, &B::MgcDfDwn, &B::MgcDefUp}},
  };
  for (const auto& b : kBuffs) {
    if (b.kind == kind) {
      fields = b.fields;
      up = b.up;
      return true;
    }
  }
  // On false, fields and up keep whatever they held, so a caller may read them only after true.
  return false;
}

// The buff (or debuff) change once it has reached its target: an opposite
// change is only undone; a change already made does not stack; X below 1 fails.
template <class B>
void ChangeStat(Dice& dice, B& target, const BuffFields<B>& f, int64_t x) {
  // Tested before x and the own flag, so undoing works whatever the power. A target with PowDwn
  // set that receives kMagicPowUp only returns to BaseAttack with both flags 0; it takes a second
  // cast to rise above the base.
  if (target.*f.opposite != 0) {
    target.*f.stat = target.*f.base;
    target.*f.flag = 0;
    target.*f.opposite = 0;
  } else if (x < 1 || target.*f.flag != 0) {
    // Overrides the hit recorded just before the call, so a change that did nothing counts as a
    // miss.
    target.TargetHit = 0;
  } else {
    // For example, Attack 40 with power 2 gives x = 80, and Vary makes it 79 to 81. A debuff of
    // the same stat and power gives 40 / 2 = 20, which is too small to vary.
    target.*f.stat = Vary(dice, Saturate(x));
    target.*f.flag = 1;
  }
}

template <class B>
int32_t B::*DrainedStat(int32_t kind) {
  // Any kind other than the HP and EN drains selects Mp, so call this for drain kinds only.
  return kind == kMagicHpDrain ? &B::Hp : kind == kMagicEnDrain ? &B::En : &B::Mp;
}

// Decides where the number goes: One writes it to slot 0 of the target side whichever slot was
// hit, Each to the target's own DamageValue.
enum class Scope { One, Each };

template <class A, class T>
int32_t CastMagicOn(CObjectIcDXBtl20& self, const BattleView& v, int32_t slot, Scope scope) {
  const int32_t casterSlot = ActingSlotOf<A>(v);
  const int32_t k = CommandSlotOf<A>(v);
  const Side<T>& side = SideOf<T>(v);
  // Checked before any slot is indexed. The 0 also tells SingleMagic not to charge MP and EN for
  // this call.
  if (casterSlot < 0 || k < 0 || !side.Valid(slot)) return 0;
  A& caster = SideOf<A>(v)[casterSlot];
  T& target = side[slot];
  int32_t& result = scope == Scope::Each ? target.DamageValue : side[0].DamageValue;
  const MagicRecord& m = v.Magic(caster.MagicId[k]);
  const int32_t kind = m.Kind;
  // Held in 64 bits so that products with a 32-bit stat cannot overflow before Saturate clamps
  // them.
  const int64_t power = m.MagicPower;
  const int32_t matk = caster.MagicAttack;

  Dice dice;
  // Replaces the hit roll the resolver made before the call, so kinds that use this cannot miss.
  auto setHitFlags = [&] {
    caster.HitRoll = 1;
    target.TargetHit = 1;
  };
  // The target evades when the roll is below its magic evasion; true when reached.
  auto evasionRoll = [&] {
    target.TargetHit = dice.Percent(target.MagicEvasion) ? 0 : 1;
    return target.TargetHit == 1;
  };

  BuffFields<T> buff;
  bool up = false;
  // Buffs are settled before the switch and return 1 even when the change fails, so a single cast
  // is still charged. For debuffs the evasion roll stands first in the condition, so TargetHit is
  // written even when the caster's own roll failed.
  if (BuffOf(kind, buff, up)) {
    if (up) {
      // Set apart from ChangeStat, so the barrier goes up even when the defence part fails because
      // DefUp is already set.
      if (kind == kMagicDefUpInvalidBarrier) target.MagicBarrier = 1;
      setHitFlags();
      ChangeStat(dice, target, buff, power * target.*buff.stat);
    } else if (evasionRoll() && caster.HitRoll == 1) {
      // A power of 0 or less cannot divide: the change fails as if X were below 1.
      ChangeStat(dice, target, buff, power >= 1 ? target.*buff.stat / power : 0);
    }
    return 1;
  }

  switch (kind) {
    case kMagicHeal: {
      setHitFlags();
      const int32_t x = Saturate(power * matk);
      if (x > 0) result = Vary(dice, x);
      // Healing is recorded as negative damage and HP is not touched here. Power 3 with
      // MagicAttack 30 gives x = 90, varied to 89 to 91 and stored as -89 to -91.
      result = result > 0 ? -result : 0;
      self.PlaySound(kHealSound);
      return 1;
    }
    case kMagicCurePoison:
      setHitFlags();
      target.Poison = 0;
      return 1;
    case kMagicCureParalysis:
      setHitFlags();
      target.Paralysis = 0;
      return 1;
    case kMagicCureSleep:
      setHitFlags();
      target.Sleep = 0;
      return 1;
    case kMagicCureConfusion:
      setHitFlags();
      target.Confusion = 0;
      return 1;
    case kMagicCureSilence:
      setHitFlags();
      target.Silence = 0;
      return 1;
    // Clears Stone as well. For a single target, SingleMagic runs CureStoned afterwards, which may
    // move the cure to a stoned battler.
    case kMagicCureAll:
      setHitFlags();
      CureSixStatuses(target);
      return 1;
    case kMagicAttack:
      // Lands when the caster's magic hit roll succeeded and the target did not evade.
      if (evasionRoll() && caster.HitRoll == 1) {
        // Power 4, MagicAttack 50 and MagicDefence 40 give 160, which Vary spreads over 158 to
        // 162.
        const int32_t x = Saturate(power * matk - target.MagicDefence);
        if (x > 0) result = Vary(dice, x);
        // A landed hit reports at least 1, even when the defence cancels the whole product.
        if (result < 1) result = 1;
        const int32_t sound = ElementSound(m.Element);
        if (sound != 0) self.PlaySound(sound);
      }
      return 1;
    case kMagicRelease:
      caster.HitRoll = 1;
      target.TargetHit = 1;
      // This also clears ReflectBarrier. The resolver tests that word after the effect, so a
      // release that ran is not turned back.
      ReleaseBuffs(target);
      return 1;
    case kMagicInvalidBarrier:
      setHitFlags();
      target.MagicBarrier = 1;
      return 1;
    case kMagicReflectBarrier:
      setHitFlags();
      // The resolver leaves this kind out of its reflection test; otherwise the barrier just
      // raised would reflect the magic that raised it.
      target.ReflectBarrier = 1;
      return 1;
    case kMagicHpDrain:
    case kMagicEnDrain:
    case kMagicMpDrain: {
      // The roll comes first so that TargetHit is always written. A missed drain still returns 1
      // and so still costs its points.
      if (!evasionRoll() || caster.HitRoll == 0) return 1;
      // A battler draining itself moves nothing.
      const bool selfDrain = std::is_same_v<A, T> && slot == casterSlot;
      // Equal slot numbers mean the same battler only when caster and target are on the same side,
      // hence the type comparison.
      if (!selfDrain) {
        // An HP drain takes 1 to MagicAttack, or 1 when MagicAttack is below 1; the other two
        // ignore MagicAttack.
        const int32_t n = kind == kMagicHpDrain ? 1 + (matk >= 1 ? dice.Range(0, matk - 1) : 0)
                                                : 1 + dice.Range(0, kDrainSpread - 1);
        int32_t& from = target.*DrainedStat<T>(kind);
        int32_t amount = n;
        // The caster gains no more than the target had: with 12 left and n = 30, the target drops
        // to 0 and amount is 12.
        if (static_cast<int64_t>(from) - n > 0) {
          from -= n;
        } else {
          amount = from;
          from = 0;
        }
        AddTo(caster.*DrainedStat<A>(kind), amount);
        result = amount;
        // The caster's word shows its gain as a heal.
        if (scope == Scope::Each) {
          // A whole-side cast comes here once per target, so the gains add up: drains of 12 and 8
          // contribute -20.
          AddTo(caster.DamageValue, -static_cast<int64_t>(amount));
        } else {
          caster.DamageValue = Negate(amount);
        }
      }
      // Raised for a self-drain too, although no points moved.
      v.control.DrainFlags[kind == kMagicHpDrain ? kDrainHp : kind == kMagicEnDrain ? kDrainEn : kDrainMp] = 1;
      return 1;
    }
    // Curing stone, reviving and full restoring end here; the resolver carries them out itself,
    // and SingleMagic then sets its own result to 1.
    default:
      return 0;
  }
}

template <class A, class T>
int32_t UseItemOn(const BattleView& v, int32_t slot) {
  const int32_t userSlot = ActingSlotOf<A>(v);
  const int32_t k = CommandSlotOf<A>(v);
  const Side<T>& side = SideOf<T>(v);
  if (userSlot < 0 || k < 0 || !side.Valid(slot)) return 0;
  A& user = SideOf<A>(v)[userSlot];
  // Only the single-target HP kind heals here: an Amount of 50 puts -50 in slot 0's DamageValue.
  // The return is 1 even for a kind ApplyItemKind does not handle.
  ApplyItemKind(user, side[slot], v.Item(user.ItemId[k]), kItemHpOne, side[0].DamageValue);
  return 1;
}

}  // namespace
}  // namespace resolution

using resolution::BattleView;
using resolution::CastMagicOn;
using resolution::Scope;
using resolution::UseItemOn;

// The template arguments are the caster's side, then the target's; the parameter is a slot on the
// target's side.
int32_t CObjectIcDXBtl20::CastMagicPartyOnEnemy(int32_t target) {
  return CastMagicOn<PartyBattler, EnemyBattler>(*this, BattleView(*world_, *battle_), target, Scope::One);
}
int32_t CObjectIcDXBtl20::CastMagicPartyOnEnemyEach(int32_t target) {
  return CastMagicOn<PartyBattler, EnemyBattler>(*this, BattleView(*world_, *battle_), target, Scope::Each);
}
int32_t CObjectIcDXBtl20::CastMagicPartyOnParty(int32_t target) {
  return CastMagicOn<PartyBattler, PartyBattler>(*this, BattleView(*world_, *battle_), target, Scope::One);
}
int32_t CObjectIcDXBtl20::CastMagicPartyOnPartyEach(int32_t target) {
  return CastMagicOn<PartyBattler, PartyBattler>(*this, BattleView(*world_, *battle_), target, Scope::Each);
}
// The caster is found through ActingEnemy, and only while ActingBattler denotes an enemy;
// otherwise the call returns 0.
int32_t CObjectIcDXBtl20::CastMagicEnemyOnParty(int32_t target) {
  return CastMagicOn<EnemyBattler, PartyBattler>(*this, BattleView(*world_, *battle_), target, Scope::One);
}
int32_t CObjectIcDXBtl20::CastMagicEnemyOnPartyEach(int32_t target) {
  return CastMagicOn<EnemyBattler, PartyBattler>(*this, BattleView(*world_, *battle_), target, Scope::Each);
}
int32_t CObjectIcDXBtl20::CastMagicEnemyOnEnemy(int32_t target) {
  return CastMagicOn<EnemyBattler, EnemyBattler>(*this, BattleView(*world_, *battle_), target, Scope::One);
}
int32_t CObjectIcDXBtl20::CastMagicEnemyOnEnemyEach(int32_t target) {
  return CastMagicOn<EnemyBattler, EnemyBattler>(*this, BattleView(*world_, *battle_), target, Scope::Each);
}

// The item functions have no Each form because AllTargetItem calls ApplyItemKind directly with the
// whole-side HP kind.
int32_t CObjectIcDXBtl20::UseItemPartyOnEnemy(int32_t target) {
  return UseItemOn<PartyBattler, EnemyBattler>(BattleView(*world_, *battle_), target);
}
int32_t CObjectIcDXBtl20::UseItemPartyOnParty(int32_t target) {
  return UseItemOn<PartyBattler, PartyBattler>(BattleView(*world_, *battle_), target);
}
int32_t CObjectIcDXBtl20::UseItemEnemyOnParty(int32_t target) {
  return UseItemOn<EnemyBattler, PartyBattler>(BattleView(*world_, *battle_), target);
}
int32_t CObjectIcDXBtl20::UseItemEnemyOnEnemy(int32_t target) {
  return UseItemOn<EnemyBattler, EnemyBattler>(BattleView(*world_, *battle_), target);
}
