// The damage step: element, guard, row and whole-side rules on the raw
// result, status and instant-death rolls, the minimum of 1 and the HP.
#include "resolution/CObjectIcDXBtl21.h"

#include <type_traits>

#include "resolution/battle_view.h"
#include "world/Game.h"

using namespace resolution;

namespace {

// Lies inside phases 4 to 7, in which the resolver runs its attack blocks, and after the first of
// them, where the roll can take place.
constexpr int32_t kAttackApplyPhase = 5;
constexpr uint32_t kElementBits = 0xFF;
// Status chances in percent; a whole-side action halves them to 20, 33 and 10.
constexpr int32_t kOrdinaryChance = 40;
constexpr int32_t kWeakChance = 66;
constexpr int32_t kResistChance = 20;

template <class B>
constexpr bool kParty = std::is_same_v<B, PartyBattler>;

// What every target of one block shares.
struct Application {
  const BattleView& view;
  Dice& dice;
  bool attack;       // a normal attack, else magic or an item
  bool wholeSide;
  bool elementRule;  // elements and statuses count: attacks and attack magic
  bool minimumOne;   // damage below 1 becomes 1
  bool changesHp;    // false for MP items and drains
  bool deathAllowed; // the troop lets instant death succeed
};

// The pointer only selects the overload by its type and is never read, which is why Attributes can
// pass null.
const BattlerAttributes& AttributesOf(const BattleView& v, const PartyBattler*, int32_t slot) {
  return v.battle.PartyAttributes[slot];
}
const BattlerAttributes& AttributesOf(const BattleView& v, const EnemyBattler*, int32_t slot) {
  return v.battle.EnemyAttributes[slot];
}
template <class B>
const BattlerAttributes& Attributes(const BattleView& v, int32_t slot) {
  return AttributesOf(v, static_cast<const B*>(nullptr), slot);
}

bool Guarding(const BattleView& v, const PartyBattler&, int32_t slot) {
  return v.world.Map.Scene.PartyCommands[slot] == kCommandGuard;
}
// The plan is read at the command slot now in play, so an enemy guards only during slots whose
// PlanGuard is 1.
bool Guarding(const BattleView& v, const EnemyBattler& b, int32_t) {
  const int32_t k = CommandSlotOf<EnemyBattler>(v);
  return k >= 0 && b.PlanGuard[k] == 1;
}

int32_t BackRow(const PartyBattler& b) { return b.BackRow != 0 ? 1 : 0; }
int32_t BackRow(const EnemyBattler&) { return 0; }

void MarkDown(PartyBattler& b) { b.DownMark = 1; }
// An enemy with NoDownMark set to 1 can reach 0 HP without being marked as down.
void MarkDown(EnemyBattler& b) {
  if (b.NoDownMark != 1) b.DownMark = 1;
}

// Counts how often the damage is halved. Attacks count the guard and the back row of both
// battlers; magic and items count the guard and a whole-side target. An enemy's critical on a
// guarding party member in the back row gives 1: the guard is broken, the row still counts.
template <class A, class T>
int32_t Halvings(const Application& app, const A& actor, const T& target, int32_t targetSlot) {
  const int32_t guard = Guarding(app.view, target, targetSlot) ? 1 : 0;
  if (!app.attack) return guard + (app.wholeSide ? 1 : 0);
  // A critical hit breaks through a guard, except between party members.
  const bool guardHolds = actor.Critical == 0 || (kParty<A> && kParty<T>);
  return (guardHolds ? guard : 0) + BackRow(actor) + BackRow(target);
}

// The element factor and every halving as one truncating division.
int32_t ElementAndHalvings(int32_t d, uint32_t attack, const BattlerAttributes& t, int32_t halvings) {
  const uint32_t element = attack & kElementBits;
  int32_t shift = halvings;
  // One shared bit is enough, and immunity goes before resistance, resistance before weakness. An
  // attack without an element matches none of them and gets only the halvings.
  if ((element & t.ImmuneBits) != 0) return 0;
  if ((element & t.ResistBits) != 0) {
    shift = halvings + 1;
  } else if ((element & t.WeakBits) != 0) {
    // A weakness cancels one halving, or doubles the damage if there is none. For a damage of 45:
    // weak with no halving gives 90, weak with two gives 45 / 2 = 22, and resistant with two gives
    // 45 / 8 = 5.
    if (halvings == 0) return Saturate(2 * static_cast<int64_t>(d));
    shift = halvings - 1;
  }
  return static_cast<int32_t>(d / (int64_t{1} << shift));
}

// Rolls the statuses and instant death the attack carries, at the chance
// the target's weakness or resistance gives.
template <class T>
void InflictStatuses(const Application& app, T& target, uint32_t attack, const BattlerAttributes& t) {
  const uint32_t carried = attack & (kAttrPoison | kAttrParalysis | kAttrSleep | kAttrConfusion | kAttrStone |
                                     kAttrSilence | kAttrInstantDeath);
  // Immunity to a single carried status stops the whole set, instant death included.
  if ((carried & t.ImmuneBits) != 0) return;
  uint32_t rolled = carried;
  int32_t chance = kOrdinaryChance;
  // A resistance or weakness also narrows what is rolled. Poison and sleep against a target weak
  // only to sleep rolls sleep alone at 66; if it also resists poison, poison alone is rolled at
  // 20.
  if ((carried & t.ResistBits) != 0) {
    rolled = carried & t.ResistBits;
    chance = kResistChance;
  } else if ((carried & t.WeakBits) != 0) {
    rolled = carried & t.WeakBits;
    chance = kWeakChance;
  }
  if (app.wholeSide) chance /= 2;

  // Member pointers let one loop set the status words of either battler type. Each status gets its
  // own roll at the same chance.
  const struct {
    uint32_t bit;
    int32_t T::*word;
  } statuses[] = {{kAttrPoison, &T::Poison}, {kAttrParalysis, &T::Paralysis}, {kAttrSleep, &T::Sleep},
                  {kAttrConfusion, &T::Confusion}, {kAttrStone, &T::Stone}, {kAttrSilence, &T::Silence}};
  for (const auto& s : statuses) {
    if ((rolled & s.bit) == 0 || !app.dice.Percent(chance)) continue;
    target.*s.word = 1;
    if (s.bit == kAttrSilence) app.view.control.SilenceInflicted = 1;
  }
  // A troop that forbids instant death still rolls it, at no chance.
  if ((rolled & kAttrInstantDeath) != 0 && app.dice.Percent(app.deathAllowed ? chance : 0)) {
    target.Hp = 0;
    MarkDown(target);
  }
}

// The raw damage comes in through result and the final number goes out the same way. A second run
// for the same action would therefore reduce it again, so the step depends on the tick check in
// ApplyDamage.
template <class A, class T>
void ApplyToTarget(const Application& app, A& actor, int32_t actorSlot, T& target, int32_t targetSlot,
                   int32_t& result, bool& firstHit) {
  if (actor.HitRoll == 1 && target.TargetHit == 1) {
    int32_t d = result;
    if (app.elementRule) {
      const uint32_t attack = Attributes<A>(app.view, actorSlot).AttackBits;
      const BattlerAttributes& defence = Attributes<T>(app.view, targetSlot);
      d = ElementAndHalvings(d, attack, defence, Halvings(app, actor, target, targetSlot));
      InflictStatuses(app, target, attack, defence);
    }
    // An immune element gives 0 above, but attacks and attack magic still take 1.
    if (app.minimumOne && d < 1) d = 1;
    result = d;
    // In a whole-side action a target with a reflect barrier keeps its HP, although its record
    // still receives the number.
    if (app.changesHp && !(app.wholeSide && target.ReflectBarrier == 1)) {
      target.Hp = Saturate(static_cast<int64_t>(target.Hp) - d);
    }
    // The first target that was hit counts, not the first slot: if slot 0 is missed and slot 1
    // takes 30, 30 is kept. ApplyBlock charges this number to the caster when the magic was
    // reflected.
    if (app.wholeSide && firstHit) {
      // The acting side's record 0 keeps what the first target took.
      SideOf<A>(app.view)[0].DamageValue = d;
      firstHit = false;
    }
  }
  // Covers damage beyond the remaining HP, and damage subtracted after instant death had already
  // set HP to 0.
  if (target.Hp < 1) target.Hp = 0;
}

// The battler argument is there only for its type: it selects the party's or the enemies' target
// word.
int32_t TargetOf(const PartyBattler&, const int32_t* partyTarget, const int32_t*, int32_t k) { return partyTarget[k]; }
int32_t TargetOf(const EnemyBattler&, const int32_t*, const int32_t* enemyTarget, int32_t k) { return enemyTarget[k]; }

template <class A, class T>
void ApplyBlock(const Application& app, A& actor, int32_t actorSlot, int32_t k, const Side<T>& side) {
  if (!app.wholeSide) {
    const int32_t t = TargetOf(side[0], actor.PartyTarget, actor.EnemyTarget, k);
    // A target slot outside the side ends the block before any record is changed.
    if (!side.Valid(t)) return;
    bool firstHit = false;
    ApplyToTarget(app, actor, actorSlot, side[t], t, side[0].DamageValue, firstHit);
    return;
  }
  bool firstHit = true;
  // Every battler still in the fight is handled with its own record, whereas a single target uses
  // record 0 of its side.
  for (int32_t j = 0; j < side.count; ++j) {
    if (InFight(side[j])) ApplyToTarget(app, actor, actorSlot, side[j], j, side[j].DamageValue, firstHit);
  }
  // Applies only across sides. Flag 0 belongs to a party caster and flag 2 to an enemy. If the
  // first target took 30 and the caster has 20 HP, the caster ends at 0.
  if constexpr (!std::is_same_v<A, T>) {
    // Magic the other side reflected costs the caster what its first target took.
    if (app.view.control.ReflectFlags[kParty<A> ? 0 : 2] == 1) {
      actor.Hp = Saturate(static_cast<int64_t>(actor.Hp) - SideOf<A>(app.view)[0].DamageValue);
      if (actor.Hp < 1) actor.Hp = 0;
    }
  }
}

struct ActorCommand {
  bool attack;
  bool magic;        // magic while not silenced
  bool magicOrItem;  // magic while not silenced, or an item
};

ActorCommand CommandOf(const BattleView& v, const PartyBattler& a, int32_t) {
  const int32_t command = v.PartyCommand();
  // A silenced member's magic counts as no command, so ApplyFor returns without touching a target.
  const bool magic = command == kCommandMagic && a.Silence == 0;
  return {command == kCommandAttack, magic, magic || command == kCommandItem};
}
ActorCommand CommandOf(const BattleView&, const EnemyBattler& a, int32_t k) {
  const bool magic = a.PlanMagic[k] != 0 && a.Silence == 0;
  return {a.PlanAttack[k] != 0, magic, magic || a.PlanItem[k] != 0};
}

// Serves both sides: own is the acting battler's side and other the opposing one, so A and Own are
// the same type in both calls.
template <class A, class Own, class Other>
void ApplyFor(const BattleView& v, Dice& dice, bool deathAllowed, const Side<Own>& own, const Side<Other>& other) {
  const int32_t slot = ActingSlotOf<A>(v);
  const int32_t k = CommandSlotOf<A>(v);
  if (slot < 0 || k < 0) return;
  A& actor = own[slot];
  if (actor.Down != 0) return;
  const ActorCommand command = CommandOf(v, actor, k);
  const BattleControl& c = v.control;
  const int32_t ownSide = actor.OwnSide[k];
  const int32_t all = actor.AllTargets[k];
  // The resolver's blocks know only 0 and 1 in these words, so other values have no result to
  // apply.
  if ((ownSide != 0 && ownSide != 1) || (all != 0 && all != 1)) return;

  Application app{v, dice, false, all == 1, false, false, true, deathAllowed};
  // Attacks are applied for a single target only, matching the block table, which has no
  // whole-side attack.
  if (command.attack && c.ActionPhase == kAttackApplyPhase && all == 0) {
    app.attack = true;
    app.elementRule = true;
    app.minimumOne = true;
  } else if (command.magicOrItem && c.ActionPhase == 0) {
    const int32_t magicId = actor.MagicId[k];
    const int32_t itemId = actor.ItemId[k];
    const bool attackMagic = v.Magic(magicId).Kind == kMagicAttack;
    // The item id must be 0, so an action that uses an item never gets the element and status
    // rules, even if the slot also holds a magic id.
    app.elementRule = command.magic && itemId == 0 && magicId != 0 && attackMagic;
    app.minimumOne = attackMagic;
    const bool drained = c.DrainFlags[0] != 0 || c.DrainFlags[1] != 0 || c.DrainFlags[2] != 0;
    // For MP items and drains the number still goes into the record; only the HP subtraction is
    // left out.
    app.changesHp = v.Item(itemId).Kind != kItemMp && !drained;
  } else {
    return;
  }
  if (ownSide == 1) {
    ApplyBlock(app, actor, slot, k, own);
  } else {
    ApplyBlock(app, actor, slot, k, other);
  }
}

}  // namespace

CObjectIcDXBtl21::CObjectIcDXBtl21(Game* game) : sys_(game->sys), world_(game->world), battle_(game->battle) {}

// Has to follow ResolveAction in the same frame, as it reads the acting battler, the hit flags and
// the raw damage found there.
int32_t CObjectIcDXBtl21::ApplyDamage() {
  Dice dice;
  const BattleView v(*world_, *battle_);
  const BattleControl& c = v.control;
  // Tick 1 admits one pass per phase; ApplyFor then accepts only phase 5 for attacks and phase 0
  // for magic and items.
  if (c.ActionTick != 1 || c.BattleOverCounter != 0 || c.RoundFinished != 0) return 0;
  // Instant death only works on ordinary troops; a troop id outside the
  // table counts as an ordinary troop.
  const int32_t troop = world_->BattleWords.TroopId;
  // The range tests come first because the troop id indexes the table. An attribute of 1 or more
  // forbids instant death.
  const bool deathAllowed =
      troop < 0 || troop >= kFormationCount || world_->FormationDisplay.TroopAttribute[troop] < 1;
  if (ActingSlotOf<PartyBattler>(v) >= 0) {
    ApplyFor<PartyBattler>(v, dice, deathAllowed, v.party, v.enemies);
  } else {
    // Also reached when no battler is acting; ApplyFor then finds a negative slot and does
    // nothing, and the result is still 1.
    ApplyFor<EnemyBattler>(v, dice, deathAllowed, v.enemies, v.party);
  }
  return 1;
}
