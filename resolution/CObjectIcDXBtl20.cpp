// The resolver's frame: the acting battler, its working targets, the twenty
// blocks in their fixed order and the write-back; and the normal attacks.
#include "resolution/CObjectIcDXBtl20.h"

#include <type_traits>

#include "engine/CXa2.h"
#include "resolution/resolve_blocks.h"
#include "world/Game.h"

using namespace resolution;

namespace {

constexpr int32_t kHitSound = 4;
constexpr int32_t kActionSound = 15;
constexpr int32_t kAttackCounterRun = 4;  // an attack block acts on every fourth call
constexpr int32_t kHitCycleLength = 8;
// Shake strengths for an ordinary and a critical hit.
constexpr int32_t kShakeHit = 6;
constexpr int32_t kShakeCritical = 9;
constexpr int32_t kFirstAttackPhase = 4;
constexpr int32_t kLastAttackPhase = 7;
constexpr int32_t kPoseEndPhase = 7;
constexpr int32_t kPoseEndTick = 7;

using C = BlockCommand;
// The blocks in the order they are tried.
constexpr BlockSpec kBlocks[] = {
    {true, C::Attack, 0, 0},  {true, C::Magic, 0, 0},  {true, C::Item, 0, 0},
    {true, C::Magic, 0, 1},   {true, C::Item, 0, 1},   {true, C::Attack, 1, 0},
    {true, C::Magic, 1, 0},   {true, C::Item, 1, 0},   {true, C::Magic, 1, 1},
    {true, C::Item, 1, 1},    {false, C::Attack, 0, 0}, {false, C::Magic, 0, 0},
    {false, C::Item, 0, 0},   {false, C::Magic, 0, 1},  {false, C::Item, 0, 1},
    {false, C::Attack, 1, 0}, {false, C::Magic, 1, 0},  {false, C::Item, 1, 0},
    {false, C::Magic, 1, 1},  {false, C::Item, 1, 1},
};
// Counted from 0: entry 14 is the last one in which an enemy acts on the party. The five entries
// after it are enemies acting on their own side.
constexpr int32_t kLastPartyTargetBlock = 14;  // block 15: the being-hit clean-up follows it

int32_t CommandCode(BlockCommand command) {
  switch (command) {
    case C::Attack:
      return kCommandAttack;
    case C::Magic:
      return kCommandMagic;
    case C::Item:
      return kCommandItem;
  }
  return kCommandNone;
}

// A party member has one current command, but an enemy carries a separate plan word per command
// for each command slot k.
bool PlanSet(const EnemyBattler& e, BlockCommand command, int32_t k) {
  switch (command) {
    case C::Attack:
      return e.PlanAttack[k] != 0;
    case C::Magic:
      return e.PlanMagic[k] != 0;
    case C::Item:
      return e.PlanItem[k] != 0;
  }
  return false;
}

// An attack block stays open through phases 4 to 7, since it counts calls before it acts. Magic
// and items pass only at tick 1 of phase 0, and silence stops magic but not items.
template <class A>
bool ScopeAndTimingHold(const ResolveCall& call, const BlockSpec& spec, const A& actor) {
  const BattleControl& c = call.view.control;
  const int32_t k = call.commandSlot;
  if (actor.OwnSide[k] != spec.ownSide || actor.AllTargets[k] != spec.allTargets) return false;
  if (spec.command == C::Attack) return c.ActionPhase >= kFirstAttackPhase && c.ActionPhase <= kLastAttackPhase;
  if (spec.command == C::Magic && actor.Silence != 0) return false;
  return c.ActionPhase == 0 && c.ActionTick == 1;
}

// Evaluated afresh before each block, so a change made by one block counts for the next. The
// validity checks must stay ahead of the indexing: ActingBattler and ActingEnemy are array indices
// here.
bool GuardsHold(const ResolveCall& call, const BlockSpec& spec) {
  const BattleView& v = call.view;
  const BattleControl& c = v.control;
  if (v.world.Map.Scene.BattleRoundRunning != 1 || c.BattleOverCounter != 0) return false;
  if (spec.partyActor) {
    if (!v.party.Valid(c.ActingBattler)) return false;
    const PartyBattler& a = v.party[c.ActingBattler];
    if (a.Down != 0 || v.PartyCommand() != CommandCode(spec.command)) return false;
    return ScopeAndTimingHold(call, spec, a);
  }
  if (c.RoundFinished != 0 || ActingSlotOf<EnemyBattler>(v) < 0) return false;
  const EnemyBattler& a = v.enemies[c.ActingEnemy];
  if (a.Down != 0 || !PlanSet(a, spec.command, call.commandSlot)) return false;
  return ScopeAndTimingHold(call, spec, a);
}

// Only party members have the being-hit mark; the empty enemy overload lets AttackBlock serve both
// sides.
inline void MarkBeingHit(PartyBattler& b) { b.BeingHit = 1; }
inline void MarkBeingHit(EnemyBattler&) {}

// Critical, hit and evasion rolls and the raw damage into record 0 of the
// target side; the hit sound when both flags are set.
template <class A, class T>
void AttackRoll(ResolveCall& call, A& attacker, T& target, T& record0) {
  Dice& dice = call.dice;
  // The critical roll comes first, and a success skips the hit and evasion rolls: both flags are
  // simply set.
  const bool critical = dice.Percent(attacker.CriticalRate);
  if (critical) {
    attacker.Critical = 1;
    attacker.HitRoll = 1;
    target.TargetHit = 1;
  } else {
    attacker.HitRoll = dice.Percent(attacker.HitRate) ? 1 : 0;
    // Evasion is the chance to dodge, so a successful roll clears the flag. It is rolled even when
    // the hit roll has already failed.
    target.TargetHit = dice.Percent(target.Evasion) ? 0 : 1;
  }
  const bool landed = attacker.HitRoll == 1 && target.TargetHit == 1;
  if (critical) {
    // A critical ignores Defence: an Attack of 50 passes 100 to Vary.
    const int32_t d = Vary(dice, Saturate(2 * static_cast<int64_t>(attacker.Attack)));
    record0.DamageValue = d > 0 ? d : 1;
  } else if (landed) {
    // Attack 50 against Defence 30 passes 20 to Vary. With Defence 50 or more nothing is varied
    // and the damage is 1. A miss writes no damage at all; the damage step skips it because it
    // tests both flags.
    const int32_t n = Saturate(static_cast<int64_t>(attacker.Attack) - target.Defence);
    const int32_t d = n > 0 ? Vary(dice, n) : 0;
    record0.DamageValue = d > 0 ? d : 1;
  }
  if (landed) call.resolver.PlayHitSound();
  // Set after a miss as well, so later calls for the same attack do not roll again.
  call.view.control.DamageRolled = 1;
}

// Acts on every fourth call: the first acting call rolls, and later ones repeat only the shake and
// the being-hit mark on a target that was hit. The raw damage goes to record 0 of the target side,
// whichever slot is struck, while the hit flag stays with the target.
template <class A, class T>
void AttackBlock(ResolveCall& call, A& attacker, const Side<T>& side, int32_t& target, bool ownSide) {
  BattleControl& c = call.view.control;
  constexpr bool kPartyAttacker = std::is_same_v<A, PartyBattler>;
  int32_t& counter = kPartyAttacker ? c.PartyAttackCount : c.EnemyAttackCount;
  int32_t& hitCycle = kPartyAttacker ? c.PartyHitCycle : c.EnemyHitCycle;

  counter += 1;
  if (counter >= kAttackCounterRun) {
    if (InFight(side[target])) {
      if (hitCycle == 0 && c.DamageRolled == 0) AttackRoll(call, attacker, side[target], side[0]);
    } else if (hitCycle == 0 && c.TargetRepicked == 0 && c.DamageRolled == 0) {
      // The target fell before the roll: another one in the fight takes the
      // attack. Once rolled, the attack keeps its target.
      Repick(call.dice, side, target, InFight<T>);
      // The attacker's flags and the new target's are cleared so that nothing from an earlier
      // result mixes with the fresh roll.
      attacker.Critical = 0;
      attacker.HitRoll = 0;
      side[target].TargetHit = 0;
      AttackRoll(call, attacker, side[target], side[0]);
      c.TargetRepicked = 1;
    }
    T& t = side[target];
    if (attacker.HitRoll == 1 && t.TargetHit == 1) {
      t.Sleep = 0;
      // ResolveAction zeroes every Shake at its start, so this value lasts until the next call.
      t.Shake += attacker.Critical == 1 ? kShakeCritical : kShakeHit;
      MarkBeingHit(t);
    }
    // Own-side attacks step the cycle from 0 to 7 and back to 0. Against the other side it is left
    // alone, and DamageRolled is what prevents a second roll.
    if (ownSide) hitCycle = (hitCycle + 1) % kHitCycleLength;
    counter = 0;
  }
  // Checked on every call, not just each fourth one, because phase 7, tick 7 may fall between two
  // acting calls.
  if constexpr (std::is_same_v<T, PartyBattler>) {
    if (c.ActionPhase == kPoseEndPhase && c.ActionTick == kPoseEndTick) side[target].BeingHit = 0;
  }
}

void RunBlock(ResolveCall& call, const BlockSpec& spec) {
  if (spec.command != C::Attack) {
    RunMagicItemBlock(call, spec);
    return;
  }
  WithSides(call, spec, [&](auto& attacker, int32_t, const auto& side, int32_t& target) {
    AttackBlock(call, attacker, side, target, spec.ownSide == 1);
  });
}

}  // namespace

CObjectIcDXBtl20::CObjectIcDXBtl20(Game* game)
    : xa2_(game->xa2), sys_(game->sys), world_(game->world), battle_(game->battle) {}

int32_t CObjectIcDXBtl20::ResolveAction() {
  Dice dice;
  BattleView v(*world_, *battle_);
  BattleControl& c = v.control;
  // Done before any early return, so shaking stops even when nobody acts.
  for (int32_t i = 0; i < v.party.count; ++i) v.party[i].Shake = 0;
  for (int32_t j = 0; j < v.enemies.count; ++j) v.enemies[j].Shake = 0;

  if (c.TurnPosition < 0 || c.TurnPosition >= kBattlerCount) return 0;
  c.ActingBattler = c.TurnOrder[c.TurnPosition].Id;
  // Turn ids number the party first and the enemies after it: if kPartySlots were 4, id 6 would be
  // enemy slot 2. While a party member acts, ActingEnemy keeps its previous value.
  if (c.ActingBattler >= kPartySlots) c.ActingEnemy = c.ActingBattler - kPartySlots;

  // The acting battler's target words for its command slot.
  int32_t* partyTarget = nullptr;
  int32_t* enemyTarget = nullptr;
  int32_t k = -1;
  if (ActingSlotOf<PartyBattler>(v) >= 0) {
    k = CommandSlotOf<PartyBattler>(v);
    // Without a command slot there is no index for the target words, so the call ends before
    // touching them.
    if (k < 0) return 0;
    partyTarget = &v.party[c.ActingBattler].PartyTarget[k];
    enemyTarget = &v.party[c.ActingBattler].EnemyTarget[k];
  } else if (ActingSlotOf<EnemyBattler>(v) >= 0) {
    k = CommandSlotOf<EnemyBattler>(v);
    if (k < 0) return 0;
    partyTarget = &v.enemies[c.ActingEnemy].PartyTarget[k];
    enemyTarget = &v.enemies[c.ActingEnemy].EnemyTarget[k];
  } else {
    return 0;
  }

  // Both pointers are dereferenced here; each branch above sets the two of them or returns.
  ResolveCall call{*this, v, dice, k, *partyTarget, *enemyTarget};
  for (int32_t b = 0; b < static_cast<int32_t>(sizeof kBlocks / sizeof kBlocks[0]); ++b) {
    // There is no break after a match: every block is tested, and more than one may run in a call.
    if (GuardsHold(call, kBlocks[b])) RunBlock(call, kBlocks[b]);
    if (b == kLastPartyTargetBlock) EndBeingHitPoses(call);
  }
  // A re-picked target stays the command slot's target for good.
  *partyTarget = call.partyTarget;
  *enemyTarget = call.enemyTarget;
  // The 1 means that a battler had a turn and a command slot, not that a block ran.
  return 1;
}

int32_t CObjectIcDXBtl20::PlayHitSound() { return PlaySound(kHitSound); }

int32_t CObjectIcDXBtl20::PlayActionSound() { return PlaySound(kActionSound); }

int32_t CObjectIcDXBtl20::PlaySound(int32_t effect) {
  // Without a sound object the call is silent but still returns 1.
  if (xa2_) xa2_->PlaySe(effect);
  return 1;
}
