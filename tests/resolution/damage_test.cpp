// The damage step: the element factor and the guard, row and whole-side
// halvings as one division, the status and instant-death rolls, the minimum
// of 1, when HP changes, and the cost of reflected whole-side magic.
#include <gtest/gtest.h>

#include <cstdint>

#include "resolution/CObjectIcDXBtl21.h"
#include "tests/resolution/battle_fixture.h"

namespace resolution_test {
namespace {

// Also the default element of SetMagic, so normal attacks and the test magic meet the same weak,
// resist and immune bits.
constexpr uint32_t kFire = 0x1;
constexpr int32_t kAttackMagic = 10;

enum Relation { kNeutral, kWeak, kResist, kImmune };

// Runs the damage step without the resolver, whose results (HitRoll, TargetHit, the raw damage)
// are written by hand. Use must come first in a test: it records which side is hit and whether the
// whole side is, and the helpers pick their battler and record from those two flags.
class DamageTest : public BattleFixture {
 public:
  // The actor (party or enemy slot 0) has resolved its action on slot 1 of
  // the target side with a raw result of d; the step that applies it runs.
  struct Action {
    // The tables fill these fields by position, so their order matters; a row that stops early
    // gets the remaining defaults, such as d = 100.
    bool partyActor = true;
    bool magic = false;  // attack magic, else a normal attack
    int32_t ownSide = 0;
    int32_t allTargets = 0;
    int32_t d = 100;
  };
  bool PartyTargets(const Action& a) const { return a.partyActor == (a.ownSide == 1); }

  void Prepare(const Action& a) {
    SetMagic(kAttackMagic, kMagicAttack, 5);
    if (a.partyActor) {
      PartyActs(0, a.magic ? kCommandMagic : kCommandAttack, a.ownSide, a.allTargets);
      P(0).MagicId[0] = a.magic ? kAttackMagic : 0;
      P(0).PartyTarget[0] = P(0).EnemyTarget[0] = 1;
      P(0).HitRoll = 1;
      PartyAttr(0).AttackBits = kFire;
    } else {
      EnemyActs(0, a.magic ? Plan::Magic : Plan::Attack, a.ownSide, a.allTargets);
      E(0).MagicId[0] = a.magic ? kAttackMagic : 0;
      E(0).PartyTarget[0] = E(0).EnemyTarget[0] = 1;
      E(0).HitRoll = 1;
      EnemyAttr(0).AttackBits = kFire;
    }
    // The frames in which a result is applied: phase 0 tick 1 for magic, phase 5 tick 1 for a
    // normal attack.
    AtPhase(a.magic ? 0 : 5, 1);
    TargetHp() = 1000;
    TargetHit() = 1;
    // Whole-side magic keeps a number for each target in that target's record; a single-target
    // action leaves it in record 0, though slot 1 is the target.
    if (a.allTargets) {
      TargetWord() = a.d;
    } else {
      Record0Word() = a.d;
    }
  }
  void Apply() { CObjectIcDXBtl21(&G()).ApplyDamage(); }

  bool party_targets = true;
  bool whole_side = false;
  int32_t& TargetHp() { return party_targets ? P(1).Hp : E(1).Hp; }
  int32_t& TargetHit() { return party_targets ? P(1).TargetHit : E(1).TargetHit; }
  int32_t& TargetWord() { return party_targets ? P(1).DamageValue : E(1).DamageValue; }
  int32_t& Record0Word() { return party_targets ? P(0).DamageValue : E(0).DamageValue; }
  int32_t& ResultWord() { return whole_side ? TargetWord() : Record0Word(); }
  BattlerAttributes& TargetAttr() { return party_targets ? PartyAttr(1) : EnemyAttr(1); }
  void Guard() {
    // A member guards through its command, an enemy through its plan.
    if (party_targets) {
      W().Map.Scene.PartyCommands[1] = kCommandGuard;
    } else {
      E(1).PlanGuard[0] = 1;
    }
  }
  void Use(const Action& a) {
    // Both flags come before Prepare, which already writes through TargetHp and the other helpers.
    party_targets = PartyTargets(a);
    whole_side = a.allTargets == 1;
    Prepare(a);
  }
};

// Weakness doubles the raw value; resistance, a guard, a back row in a normal attack and a
// whole-side target halve it. The resisted attack between back-row members on a guard has four
// halvings: 100 / 16 = 6. Resisted whole-side magic on a guard has three: 100 / 8 = 12. A weak
// guarding member in the back row ends at 200 / 4 = 50. What truncates to 0, as 7 / 8 does, is
// raised to 1.
TEST_F(DamageTest, ElementAndHalvingsMakeOneDivision) {
  struct Case {
    const char* name;
    Action action;
    bool guard, critical, actorBack, targetBack;
    Relation relation;
    int32_t expected;
  } cases[] = {
      {"back-row party attack on a guarding enemy", {true, false, 0, 0}, true, false, true, false, kNeutral, 25},
      {"the same as a critical hit", {true, false, 0, 0}, true, true, true, false, kNeutral, 50},
      {"enemy attack on a guarding back-row member, weak", {false, false, 0, 0}, true, false, false, true, kWeak, 50},
      {"enemy attack on a guarding front-row member, weak", {false, false, 0, 0}, true, false, false, false, kWeak,
       100},
      {"an enemy's critical hit breaks the guard", {false, false, 0, 0}, true, true, false, false, kNeutral, 100},
      {"a critical hit between party members keeps the guard", {true, false, 1, 0}, true, true, false, false,
       kNeutral, 50},
      {"back row on a guarding back-row member, resisted", {true, false, 1, 0}, true, false, true, true, kResist, 6},
      {"weak and nothing halves it", {true, false, 0, 0}, false, false, false, false, kWeak, 200},
      {"an immune target takes 1", {true, false, 0, 0}, false, false, false, false, kImmune, 1},
      {"enemy attack on a guarding enemy", {false, false, 1, 0}, true, false, false, false, kNeutral, 50},
      {"enemy critical hit on a guarding enemy", {false, false, 1, 0}, true, true, false, false, kNeutral, 100},
      {"magic on a guarding enemy, resisted", {true, true, 0, 0, 100}, true, false, false, false, kResist, 25},
      {"whole-side magic on a guarding enemy, resisted", {true, true, 0, 1, 100}, true, false, false, false, kResist,
       12},
      {"whole-side magic, neutral", {true, true, 0, 1, 100}, false, false, false, false, kNeutral, 50},
      {"magic on an immune enemy", {true, true, 0, 0, 100}, false, false, false, false, kImmune, 1},
      {"the back row does not halve magic", {true, true, 0, 0, 100}, false, false, true, true, kNeutral, 100},
      {"enemy whole-side magic on a weak member", {false, true, 0, 1, 100}, false, false, false, false, kWeak, 100},
      {"an odd value truncates", {true, false, 0, 0, 7}, true, false, false, false, kNeutral, 3},
      {"halved to nothing it still costs 1", {true, false, 0, 0, 7}, true, false, true, false, kResist, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Use(c.action);
    if (c.guard) Guard();
    (c.action.partyActor ? P(0).Critical : E(0).Critical) = c.critical;
    P(0).BackRow = c.actorBack;
    // Rows are set for party battlers only; with an enemy target targetBack has no effect.
    if (party_targets) P(1).BackRow = c.targetBack;
    if (c.relation == kWeak) TargetAttr().WeakBits = kFire;
    if (c.relation == kResist) TargetAttr().ResistBits = kFire;
    if (c.relation == kImmune) TargetAttr().ImmuneBits = kFire;
    Apply();
    // The final number replaces the raw one in the record it came from, and HP falls by exactly
    // that number.
    EXPECT_EQ(ResultWord(), c.expected);
    EXPECT_EQ(TargetHp(), 1000 - c.expected);
  }
}

// A negative result is a gain: 1000 - (-30) = 1030, though MaxHp is 100. The other rows leave HP
// as it was. The result word keeps d in each row, so a 0 from such magic does not become 1.
TEST_F(DamageTest, HpChangesOnlyWhereTheResultIsHp) {
  struct Case {
    const char* name;
    int32_t magicKind;
    int32_t itemKind;  // of the command slot's item id
    // Index into DrainFlags, or -1 when nothing was drained.
    int32_t drainFlag;
    int32_t d;
    int32_t expectedHp;
  } cases[] = {
      {"a heal raises HP past its maximum", kMagicHeal, 0, -1, -30, 1030},
      {"an MP item leaves HP alone", kMagicNone, kItemMp, -1, -30, 1000},
      {"a drain has moved its points already", kMagicHpDrain, 0, 0, 12, 1000},
      {"an MP drain too", kMagicMpDrain, 0, 1, 12, 1000},
      {"other magic below 1 is not raised", kMagicCureAll, 0, -1, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Use({true, true, 1, 0, c.d});
    // Replaces the attack magic that Use has just stored under the same id.
    SetMagic(kAttackMagic, c.magicKind, 5);
    SetItem(7, c.itemKind, 30);
    if (c.itemKind != 0) {
      // Turns the prepared magic into the use of item 7; the magic id is cleared so that it no
      // longer names a spell.
      W().Map.Scene.PartyCommands[0] = kCommandItem;
      P(0).MagicId[0] = 0;
      P(0).ItemId[0] = 7;
    }
    if (c.drainFlag >= 0) C().DrainFlags[c.drainFlag] = 1;
    Apply();
    EXPECT_EQ(TargetHp(), c.expectedHp);
    EXPECT_EQ(ResultWord(), c.d);
  }
}

TEST_F(DamageTest, AMissLeavesHpButNeverANegativeOne) {
  Use({true, false, 0, 0, 40});
  TargetHit() = 0;
  // Set after Use, which writes 1000. The step lifts it to 0 although nothing hit, and the 40
  // stays in record 0.
  TargetHp() = -5;
  Apply();
  EXPECT_EQ(TargetHp(), 0);
  EXPECT_EQ(ResultWord(), 40);
}

// A status takes when its draw is below the chance: 40 plain, 66 against a weakness, 20 against a
// resistance, and half of these for a whole side (20, 33, 10). Several rows pick draws that
// another chance would judge differently: 20 to 39 fails at 20 but would pass at 40.
TEST_F(DamageTest, StatusesRollInOrderAtTheChanceOfTheDefence) {
  constexpr uint32_t kPoisonSleep = kAttrPoison | kAttrSleep;
  struct Case {
    const char* name;
    bool wholeSide;
    // Where the target resists sleep, poison is not rolled at all, so the first draw already
    // belongs to sleep; where it is immune to sleep, neither status is rolled.
    uint32_t carried, weak, resist, immune;
    int32_t firstLow, firstHigh, secondLow, secondHigh;  // the seed's first two rolls lie in these ranges
    bool poison, sleep;
  } cases[] = {
      {"neutral, poison rolled first", false, kPoisonSleep, 0, 0, 0, 0, 39, 40, 99, true, false},
      {"neutral, sleep rolled second", false, kPoisonSleep, 0, 0, 0, 40, 99, 0, 39, false, true},
      {"a resisted sleep is the only roll, at 20", false, kPoisonSleep, 0, kAttrSleep, 0, 0, 19, 40, 99, false, true},
      {"resisted: 20, not 40", false, kPoisonSleep, 0, kAttrSleep, 0, 20, 39, 0, 99, false, false},
      {"weak: 66", false, kAttrPoison, kAttrPoison, 0, 0, 40, 65, 0, 99, true, false},
      {"immune to one carried status: no roll", false, kPoisonSleep, 0, 0, kAttrSleep, 0, 19, 0, 19, false, false},
      {"whole side: 20", true, kAttrPoison, 0, 0, 0, 20, 39, 0, 99, false, false},
      {"whole side below 20", true, kAttrPoison, 0, 0, 0, 0, 19, 0, 99, true, false},
      {"whole side, weak: 33", true, kAttrPoison, kAttrPoison, 0, 0, 33, 65, 0, 99, false, false},
      {"whole side, resisted: 10", true, kAttrPoison, 0, kAttrPoison, 0, 0, 9, 0, 99, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Use({true, c.wholeSide, 0, c.wholeSide ? 1 : 0, 10});
    PartyAttr(0).AttackBits = c.carried;
    TargetAttr() = BattlerAttributes{0, c.weak, c.resist, c.immune};
    SeedWhere([&](Dice& d) {
      const int32_t a = d.Range(0, 99), b = d.Range(0, 99);
      return a >= c.firstLow && a <= c.firstHigh && b >= c.secondLow && b <= c.secondHigh;
    });
    Apply();
    EXPECT_EQ(E(1).Poison, c.poison ? 1 : 0);
    EXPECT_EQ(E(1).Sleep, c.sleep ? 1 : 0);
    EXPECT_EQ(C().SilenceInflicted, 0);
  }
}

TEST_F(DamageTest, ASilenceThatTakesIsRecorded) {
  Use({true, false, 0, 0, 10});
  PartyAttr(0).AttackBits = kAttrSilence;
  SeedWhere([](Dice& d) { return d.Range(0, 99) < 40; });
  Apply();
  EXPECT_EQ(E(1).Silence, 1);
  EXPECT_EQ(C().SilenceInflicted, 1);
}

// A roll of 39 sets HP to 0 instead of taking 10 off; 40 fails and leaves the plain damage, 990.
// With NoDownMark the enemy still loses its HP but gets no mark. Troop attributes 1 and 2 rule the
// death out even at a roll of 0.
TEST_F(DamageTest, InstantDeathWorksOnlyOnOrdinaryTroops) {
  struct Case {
    const char* name;
    bool partyTarget;
    int32_t troopAttribute, noDownMark, roll;
    int32_t hp, downMark;
  } cases[] = {
      {"an enemy falls", false, 0, 0, 39, 0, 1},
      {"the roll fails", false, 0, 0, 40, 1000 - 10, 0},
      {"a party member falls", true, 0, 0, 0, 0, 1},
      {"an enemy without the Down mark", false, 0, 1, 0, 0, 0},
      {"a humanoid troop", false, 1, 0, 0, 1000 - 10, 0},
      {"a troop without Down marks", false, 2, 0, 0, 1000 - 10, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // A troop other than 0, so the attribute has to be looked up by TroopId.
    W().BattleWords.TroopId = 7;
    W().FormationDisplay.TroopAttribute[7] = c.troopAttribute;
    if (c.partyTarget) {
      Use({false, false, 0, 0, 10});
      EnemyAttr(0).AttackBits = kAttrInstantDeath;
    } else {
      Use({true, false, 0, 0, 10});
      PartyAttr(0).AttackBits = kAttrInstantDeath;
      E(1).NoDownMark = c.noDownMark;
    }
    SeedWhere([&](Dice& d) { return d.Range(0, 99) == c.roll; });
    Apply();
    EXPECT_EQ(TargetHp(), c.hp);
    EXPECT_EQ(c.partyTarget ? P(1).DownMark : E(1).DownMark, c.downMark);
  }
}

// Where instant death cannot work its roll is still made, so the rolls of
// the later targets of a whole side do not depend on the troop.
TEST_F(DamageTest, AForbiddenInstantDeathStillTakesItsRoll) {
  Use({true, true, 0, 1, 10});
  W().FormationDisplay.TroopAttribute[0] = 1;
  // Slot 0 has to be hit as well, since its rolls come before those of slot 1.
  E(0).TargetHit = 1;
  E(0).DamageValue = 10;
  PartyAttr(0).AttackBits = kAttrPoison | kAttrInstantDeath;
  // Enemy 0 rolls poison and death; enemy 1's poison roll is the third.
  SeedWhere([](Dice& d) {
    // At the whole-side chance of 20, a fails as poison on enemy 0, b would be a death and c fails
    // as poison on enemy 1. If the forbidden death took no roll, b would become enemy 1's poison
    // roll and poison it.
    const int32_t a = d.Range(0, 99), b = d.Range(0, 99), c = d.Range(0, 99);
    return a >= 20 && b < 20 && c >= 20;
  });
  Apply();
  EXPECT_EQ(E(0).Poison, 0);
  EXPECT_EQ(E(0).Hp, 95);  // whole side: halved
  EXPECT_EQ(E(1).Poison, 0);
}

TEST_F(DamageTest, ReflectedWholeSideMagicCostsTheCasterTheFirstTargetsDamage) {
  for (const bool partyCaster : {true, false}) {
    SCOPED_TRACE(partyCaster);
    Fresh();
    Use({partyCaster, true, 0, 1, 40});
    // Target slot 0 takes half of 40; slot 1 reflected the magic and keeps its HP.
    int32_t& firstHp = partyCaster ? E(0).Hp : P(0).Hp;
    (partyCaster ? E(0).TargetHit : P(0).TargetHit) = 1;
    (partyCaster ? E(0).DamageValue : P(0).DamageValue) = 40;
    (partyCaster ? E(1).ReflectBarrier : P(1).ReflectBarrier) = 1;
    // Flag 0 goes with a party caster and flag 2 with an enemy caster.
    C().ReflectFlags[partyCaster ? 0 : 2] = 1;
    Apply();
    EXPECT_EQ(firstHp, 80);
    EXPECT_EQ(TargetHp(), 1000) << "a reflect barrier keeps its HP";
    EXPECT_EQ(partyCaster ? P(0).DamageValue : E(0).DamageValue, 20) << "the first target's damage";
    // The caster pays the 20 of the first target, not the 40 in the record of slot 1: 100 - 20.
    EXPECT_EQ(partyCaster ? P(0).Hp : E(0).Hp, 80);
  }
}

TEST_F(DamageTest, NothingIsAppliedOutsideItsFrame) {
  struct Case {
    const char* name;
    int32_t phase, tick, roundFinished, battleOver;
  } cases[] = {
      {"attack damage waits for phase 5 tick 1", 5, 2, 0, 0},
      {"not in phase 4", 4, 1, 0, 0},
      {"not at the end of the turn", 5, 1, 1, 0},
      {"not once the battle is decided", 5, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Use({true, false, 0, 0, 40});
    // Overrides the frame set by Use, in which the damage would be applied. The last two rows keep
    // phase 5 tick 1 and rely on their flag alone.
    AtPhase(c.phase, c.tick);
    C().RoundFinished = c.roundFinished;
    C().BattleOverCounter = c.battleOver;
    Apply();
    EXPECT_EQ(TargetHp(), 1000);
  }
}

}  // namespace
}  // namespace resolution_test
