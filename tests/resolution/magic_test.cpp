// Magic: the hit roll, costs, barriers and reflection, every kind of effect,
// the kinds the resolver carries out itself (stone, revivals, full restore)
// and what the damage step then makes of the result.
#include <gtest/gtest.h>

#include <vector>

#include "resolution/CObjectIcDXBtl20.h"
#include "resolution/CObjectIcDXBtl21.h"
#include "tests/resolution/battle_fixture.h"

namespace resolution_test {
namespace {

constexpr int32_t kSpell = 40;  // an id the barriers stop

class MagicTest : public BattleFixture {
 public:
  // Party slot `caster` casts `magic` on slot `target` of the chosen side.
  void PartyCasts(int32_t magic, int32_t ownSide, int32_t allTargets, int32_t target = 0, int32_t caster = 0) {
    PartyActs(caster, kCommandMagic, ownSide, allTargets);
    P(caster).MagicId[0] = magic;
    // Both target words are set, since the side decides which one is read and a reflection can
    // turn the action to the other side.
    P(caster).EnemyTarget[0] = P(caster).PartyTarget[0] = target;
  }
  void EnemyCasts(int32_t magic, int32_t ownSide, int32_t allTargets, int32_t target = 0, int32_t caster = 0) {
    // The side is seen from the caster: ownSide 1 means the enemies and 0 means the party.
    EnemyActs(caster, Plan::Magic, ownSide, allTargets);
    E(caster).MagicId[0] = magic;
    E(caster).EnemyTarget[0] = E(caster).PartyTarget[0] = target;
  }
  // Runs the resolver by itself at whatever phase and tick are set, without the damage step, so
  // result words can be read before they are applied to HP.
  void ResolveOnly() { CObjectIcDXBtl20(&G()).ResolveAction(); }
  void ResolveMagicOnly() {
    // Magic resolves at phase 0, tick 1, so the clock has to be there before the call.
    AtPhase(0, 1);
    ResolveOnly();
  }
};

// The resolver's hit roll and the target's evasion roll are the first draws
// of generators built in the same second: one number decides both.
TEST_F(MagicTest, AttackMagicLandsExactlyWhenTheOneRollLiesBetweenEvasionAndHitRate) {
  // Thirty seeds spread the roll over the three outcomes: below the evasion, between the two
  // limits, and at or above the hit rate.
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    SCOPED_TRACE(seed);
    Fresh();
    UseSeed(seed);
    SetMagic(kSpell, kMagicAttack, 5, 0, 0, 2);  // X = 5 x 10 - 5
    P(0).MagicHitRate = 60;
    E(0).MagicEvasion = 30;
    PartyCasts(kSpell, 0, 0);
    Replay r;
    // The roll is drawn before the damage spread. Asking for them the other way round would give
    // each the other's number.
    const int32_t roll = r.P();
    const int32_t damage = r.Vary(45);
    MagicFrame();
    // A roll of 45 passes both tests. A roll of 20 is below 60 but is evaded, and a roll of 70 is
    // not evaded but misses the hit rate, so each flag can be set without the spell landing.
    const bool landed = roll >= 30 && roll < 60;
    EXPECT_EQ(P(0).HitRoll, roll < 60 ? 1 : 0);
    EXPECT_EQ(E(0).TargetHit, roll >= 30 ? 1 : 0);
    EXPECT_EQ(E(0).Hp, landed ? 100 - damage : 100);
    EXPECT_EQ(TakeSounds(), landed ? std::vector<int32_t>{6} : std::vector<int32_t>{});
  }
}

TEST_F(MagicTest, AttackMagicSoundsByItsElement) {
  const struct {
    AttributeCode element;
    // An empty list means that magic of this element lands without a sound.
    std::vector<int32_t> sound;
  } cases[] = {{2, {6}}, {3, {7}}, {4, {5}}, {5, {9}}, {6, {8}}, {9, {13}}, {10, {10}}, {7, {}}, {1, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    Fresh();
    SetMagic(kSpell, kMagicAttack, 5, 0, 0, c.element);
    PartyCasts(kSpell, 0, 0);
    MagicFrame();
    EXPECT_EQ(TakeSounds(), c.sound);
  }
}

TEST_F(MagicTest, AttackMagicNotAboveTheMagicDefenceDeals1) {
  // The base is 1 x 10 - 10 = 0, which is not above zero, so the damage becomes 1 and no spread is
  // needed to know the result.
  SetMagic(kSpell, kMagicAttack, 1);
  E(0).MagicDefence = 10;
  PartyCasts(kSpell, 0, 0);
  MagicFrame();
  EXPECT_EQ(E(0).DamageValue, 1);
  EXPECT_EQ(E(0).Hp, 99);
}

TEST_F(MagicTest, HealingSpreadsPowerTimesMagicAttackAndMayPassTheMaximum) {
  const struct {
    const char* name;
    int32_t power, hp;
    bool spread;
  } cases[] = {
      {"a heal", 3, 40, true},
      {"past the maximum, for the picture to clamp", 3, 95, true},
      {"no power heals nothing and still sounds", 0, 40, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetMagic(kSpell, kMagicHeal, c.power);
    P(1).Hp = c.hp;
    PartyCasts(kSpell, 1, 0, 1);
    Replay r;
    // The base is 3 x 10 = 30, with no magic defence taken off and no hit roll drawn first. With
    // no power there is nothing to spread.
    const int32_t heal = c.spread ? r.Vary(30) : 0;
    MagicFrame();
    EXPECT_EQ(P(0).DamageValue, -heal) << "record 0 of the side shows it";
    EXPECT_EQ(P(1).Hp, c.hp + heal);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{14});
  }
}

TEST_F(MagicTest, AWholeSideHealGivesEveryTargetTheSameSpreadInItsOwnWord) {
  SetMagic(kSpell, kMagicHeal, 3);
  P(0).Hp = 40;
  P(1).Hp = 50;
  PartyCasts(kSpell, 1, 1);
  Replay r;
  const int32_t heal = r.Vary(30);
  // The resolver runs alone here, so both damage words can be compared before the damage step uses
  // them.
  ResolveMagicOnly();
  EXPECT_EQ(P(0).DamageValue, -heal);
  EXPECT_EQ(P(1).DamageValue, -heal);
  // Magic sounds once for each healed target, unlike a whole-side item, which sounds once in all.
  EXPECT_EQ(TakeSounds(), (std::vector<int32_t>{14, 14}));
  CObjectIcDXBtl21(&G()).ApplyDamage();
  EXPECT_EQ(P(1).Hp, 50 + heal);
}

TEST_F(MagicTest, ABuffUndoesItsOppositeThenRaisesThenDoesNotStack) {
  SetMagic(kSpell, kMagicPowUp, 2, 5);
  // The lowered attack of 20 goes back to the base of 50, not to 20 x 2. The first cast spends
  // itself on undoing the debuff, so neither flag is set after it.
  P(1).Attack = 20;
  P(1).PowDwn = 1;
  PartyCasts(kSpell, 1, 0, 1);
  MagicFrame();
  EXPECT_EQ(P(1).Attack, 50);
  EXPECT_EQ(P(1).PowDwn, 0);
  EXPECT_EQ(P(1).PowUp, 0);

  // The same action resolves again without a new setup. No flag is left now, so this cast raises
  // the base: 2 x 50 = 100 before the spread.
  Replay r;
  const int32_t raised = r.Vary(100);
  MagicFrame();
  EXPECT_EQ(P(1).Attack, raised);
  EXPECT_EQ(P(1).PowUp, 1);
  EXPECT_EQ(P(1).TargetHit, 1);

  MagicFrame();
  EXPECT_EQ(P(1).Attack, raised);
  EXPECT_EQ(P(1).TargetHit, 0) << "no stacking";
  EXPECT_EQ(P(0).Mp, 50 - 3 * 5) << "every cast is paid";
}

TEST_F(MagicTest, DebuffsLandOnlyPastBothRollsAndFailOnSmallValues) {
  const struct {
    const char* name;
    int32_t power, hitRate, evasion, powUp;
    int32_t targetHit, powDwn;
    bool lowered;
  } cases[] = {
      {"lands", 2, 100, 0, 0, 1, 1, true},
      {"the caster's roll failed", 2, 0, 0, 0, 1, 0, false},
      {"evaded", 2, 100, 100, 0, 0, 0, false},
      {"a stat below the power gives nothing", 60, 100, 0, 0, 0, 0, false},
      {"a power of 0 cannot divide and fails", 0, 100, 0, 0, 0, 0, false},
      {"undoes a buff", 2, 100, 0, 1, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetMagic(kSpell, kMagicPowDwn, c.power, 3);
    P(0).MagicHitRate = c.hitRate;
    E(0).MagicEvasion = c.evasion;
    E(0).PowUp = c.powUp;
    // A buffed battler needs a raised attack, so that the fall from 80 to the base of 50 can be
    // seen. The debuff flag stays clear in that case.
    if (c.powUp) E(0).Attack = 80;
    PartyCasts(kSpell, 0, 0);
    Replay r;
    // The hit roll is drawn first and thrown away, then the spread of 50 / 2 = 25 is taken. With a
    // power of 60 the whole-number division gives 0, and the debuff fails.
    const int32_t lowered = (r.P(), r.Vary(25));
    MagicFrame();
    EXPECT_EQ(E(0).TargetHit, c.targetHit);
    EXPECT_EQ(E(0).PowDwn, c.powDwn);
    EXPECT_EQ(E(0).PowUp, 0);
    EXPECT_EQ(E(0).Attack, c.lowered ? lowered : 50);
    // The cost of 3 is paid in every row, whether the debuff landed, missed or had nothing to
    // give.
    EXPECT_EQ(P(0).Mp, 47);
  }
}

TEST_F(MagicTest, BarrierKindsAndReleaseSetAndClearTheBarriers) {
  SetMagic(1, kMagicReflectBarrier, 0);
  SetMagic(2, kMagicDefUpInvalidBarrier, 2);
  SetMagic(3, kMagicRelease, 0, 4);
  // The three casts share one fight with no fresh start between them: the reflect barrier set here
  // turns the second cast back, and the third clears what the first two left.
  PartyCasts(1, 1, 0, 1);
  MagicFrame();
  EXPECT_EQ(P(1).ReflectBarrier, 1);

  PartyCasts(2, 1, 0, 1);
  Replay r;
  // The base defence of 10 times the power of 2 gives 20 before the spread.
  const int32_t defence = r.Vary(20);
  MagicFrame();
  EXPECT_EQ(P(1).MagicBarrier, 1);
  EXPECT_EQ(P(1).DefUp, 1);
  EXPECT_EQ(P(1).Defence, defence);
  EXPECT_EQ(P(0).PartyTarget[0], 0) << "reflected back at the caster after taking effect";
  EXPECT_EQ(C().ReflectDirection, 2);

  // Release passes the magic barrier and removes the reflect barrier before
  // the reflection is looked at.
  PartyCasts(3, 1, 0, 1);
  MagicFrame();
  EXPECT_EQ(P(1).MagicBarrier, 0);
  EXPECT_EQ(P(1).ReflectBarrier, 0);
  EXPECT_EQ(P(1).DefUp, 0);
  EXPECT_EQ(P(1).Defence, 10);
  EXPECT_EQ(P(0).Mp, 46);
  // The target is still member 1, so the release was not turned back at the caster although the
  // reflect barrier stood when it was cast.
  EXPECT_EQ(P(0).PartyTarget[0], 1);
}

TEST_F(MagicTest, AWholeSideReleaseResetsBothSides) {
  SetMagic(kSpell, kMagicRelease, 0);
  P(1).DefUp = 1;
  P(1).Defence = 30;
  E(1).MagicBarrier = 1;
  E(0).SpdDwn = 1;
  E(0).Speed = 3;
  P(2).PowUp = 1;  // absent: not in the fight
  // Aimed at the enemy side, yet it also resets the party: member 1 falls back to the base defence
  // of 10 and enemy 0 returns to the base speed of 10.
  PartyCasts(kSpell, 0, 1);
  MagicFrame();
  EXPECT_EQ(P(1).DefUp, 0);
  EXPECT_EQ(P(1).Defence, 10);
  EXPECT_EQ(E(1).MagicBarrier, 0);
  EXPECT_EQ(E(0).SpdDwn, 0);
  EXPECT_EQ(E(0).Speed, 10);
  EXPECT_EQ(P(2).PowUp, 1);
}

TEST_F(MagicTest, DrainsMoveWhatTheTargetHasAndTheDamageStepLeavesItThere) {
  const struct {
    const char* name;
    int32_t kind, stat, spread;  // the amount is 1 + the spread draw
    int32_t amount, flag;
  } cases[] = {
      {"EN drain of 12 from 5", kMagicEnDrain, 5, 11, 5, 2},
      {"HP drain of 3 from 3", kMagicHpDrain, 3, 2, 3, 0},
      {"HP drain of 2 from 3", kMagicHpDrain, 3, 1, 2, 0},
      {"MP drain of 30 from 50", kMagicMpDrain, 50, 29, 30, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetMagic(kSpell, c.kind, 0);
    // Pointers to members let one loop body read and write whichever stat the row drains, on both
    // the caster and the target.
    int32_t PartyBattler::*casterStat = c.kind == kMagicHpDrain ? &PartyBattler::Hp
                                        : c.kind == kMagicEnDrain ? &PartyBattler::En
                                                                  : &PartyBattler::Mp;
    int32_t EnemyBattler::*targetStat = c.kind == kMagicHpDrain ? &EnemyBattler::Hp
                                        : c.kind == kMagicEnDrain ? &EnemyBattler::En
                                                                  : &EnemyBattler::Mp;
    E(0).*targetStat = c.stat;
    const int32_t before = P(0).*casterStat;
    PartyCasts(kSpell, 0, 0);
    // The upper end of the spread draw: MagicAttack - 1 for HP, a fixed 29 for MP and EN.
    const int32_t range = c.kind == kMagicHpDrain ? P(0).MagicAttack - 1 : 29;
    // The first draw is the hit roll and is passed over; the seed is chosen so that the second one
    // gives the row's spread.
    SeedWhere([&](Dice& d) { return d.Range(0, 99), d.Range(0, range) == c.spread; });
    MagicFrame();
    // The drain is capped by what the target has: 1 + 11 = 12 from an EN of 5 moves 5. HP has
    // already moved in the resolver, so 3 - 2 must stay 1 after the damage step and not lose 2
    // again.
    EXPECT_EQ(E(0).*targetStat, c.stat - c.amount);
    EXPECT_EQ(P(0).*casterStat, before + c.amount);
    EXPECT_EQ(E(0).DamageValue, c.amount);
    EXPECT_EQ(P(0).DamageValue, -c.amount) << "the caster's gain, as a heal";
    EXPECT_EQ(C().DrainFlags[c.flag], 1);
  }
}

TEST_F(MagicTest, SameSideDrainsShareRecordZeroAndMoveNothingFromTheCasterItself) {
  SetMagic(kSpell, kMagicHpDrain, 0);
  P(1).Hp = 60;
  PartyCasts(kSpell, 1, 0, 1);
  Replay r;
  // With a magic attack of 10 the drain is 1 plus 0 to 9, drawn after the hit roll.
  const int32_t n = (r.P(), 1 + r.U(0, 9));
  MagicFrame();
  EXPECT_EQ(P(1).Hp, 60 - n);
  EXPECT_EQ(P(0).Hp, 100 + n);
  EXPECT_EQ(P(0).DamageValue, -n) << "the caster in slot 0 holds the result word too";

  Fresh();
  SetMagic(kSpell, kMagicHpDrain, 0);
  PartyCasts(kSpell, 1, 0, 0);
  MagicFrame();
  // Loss and gain fall on the same battler and cancel, so HP and damage word stay as they were,
  // but the drain flag is still set.
  EXPECT_EQ(P(0).Hp, 100);
  EXPECT_EQ(P(0).DamageValue, 0);
  EXPECT_EQ(C().DrainFlags[0], 1);
}

TEST_F(MagicTest, AWholeSideDrainAddsEveryGainToTheCaster) {
  SetMagic(kSpell, kMagicMpDrain, 0);
  // The caster sits in slot 1, so its gain has a record of its own and does not share record 0
  // with the result word.
  PartyCasts(kSpell, 0, 1, 0, 1);
  Replay r;
  const int32_t n = (r.P(), 1 + r.U(0, 29));
  ResolveMagicOnly();
  EXPECT_EQ(E(0).Mp, 50 - n);
  EXPECT_EQ(E(1).Mp, 50 - n);
  // One draw serves both enemies, and the gains add up instead of the last one replacing the
  // first: 50 + n + n.
  EXPECT_EQ(P(1).Mp, 50 + 2 * n);
  EXPECT_EQ(P(1).DamageValue, -2 * n);
}

TEST_F(MagicTest, CostsArePaidOnlyWhenThePointsAreThere) {
  const struct {
    const char* name;
    int32_t mp, en, allTargets;
    bool cast;
  } cases[] = {
      {"exactly enough", 5, 2, 0, true},
      {"one MP short", 4, 2, 0, false},
      {"one EN short", 5, 1, 0, false},
      {"one MP short for a whole side", 4, 2, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // The cast costs 5 MP and 2 EN. Either one falling short stops it, and then neither is taken.
    SetMagic(kSpell, kMagicAttack, 5, 5, 2);
    P(0).Mp = c.mp;
    P(0).En = c.en;
    PartyCasts(kSpell, 0, c.allTargets);
    // Short of points, a one-target cast still takes a new target in the fight.
    SeedWhere([](Dice& d) { return d.Range(0, 1) == 1; });
    MagicFrame();
    EXPECT_EQ(C().NotEnoughPoints, c.cast ? 0 : 1);
    EXPECT_EQ(P(0).Mp, c.cast ? 0 : c.mp);
    EXPECT_EQ(P(0).En, c.cast ? 0 : c.en);
    EXPECT_EQ(E(0).Hp < 100, c.cast);
    // The seeded pick takes slot 1, which can be told from an untouched 0. A paid cast keeps its
    // target, and a whole-side cast has none to replace.
    EXPECT_EQ(P(0).EnemyTarget[0], !c.cast && c.allTargets == 0 ? 1 : 0);
  }
}

TEST_F(MagicTest, BarriersStopMagicUpToId87) {
  const struct {
    const char* name;
    int32_t id, kind, magicBarrier, reflectBarrier;
    bool effect, reflected;
  } cases[] = {
      {"87 is stopped and costs nothing", 87, kMagicAttack, 1, 0, false, false},
      {"88 passes", 88, kMagicAttack, 1, 0, true, false},
      {"88 is not reflected", 88, kMagicAttack, 0, 1, true, false},
      {"the reflect barrier magic is never reflected", 87, kMagicReflectBarrier, 0, 1, true, false},
      {"87 is reflected", 87, kMagicPowDwn, 0, 1, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetMagic(c.id, c.kind, 2, 10);
    E(0).MagicBarrier = c.magicBarrier;
    E(0).ReflectBarrier = c.reflectBarrier;
    PartyCasts(c.id, 0, 0);
    MagicFrame();
    // Kinds leave different traces, so a hit word or lost HP on the target counts as an effect.
    EXPECT_EQ(E(0).HitRoll + E(0).TargetHit > 0 || E(0).Hp < 100, c.effect);
    EXPECT_EQ(P(0).OwnSide[0], c.reflected ? 1 : 0);
    // A stopped spell leaves 50 MP, an ordinary one 40, and a reflected one 30, because the cast
    // that comes back on the caster is charged too.
    EXPECT_EQ(P(0).Mp, 50 - (c.effect ? 10 : 0) * (c.reflected ? 2 : 1));
  }
}

// A reflected one-target magic turns the action onto the caster's own side:
// the next block casts it on the caster, with its own cost check.
TEST_F(MagicTest, AReflectedMagicHitsTheCasterTooAndIsPaidTwice) {
  for (const int32_t mp : {50, 15}) {
    SCOPED_TRACE(mp);
    Fresh();
    SetMagic(87, kMagicPowDwn, 2, 10);
    P(0).Mp = mp;
    E(1).ReflectBarrier = 1;
    PartyCasts(87, 0, 0, 1);
    Replay r;
    // The same lowered value is expected on both battlers, since both start from an attack of 50
    // and divide it by 2.
    const int32_t lowered = (r.P(), r.Vary(25));
    MagicFrame();
    EXPECT_EQ(E(1).Attack, lowered);
    EXPECT_EQ(C().ReflectingBattler, 1);
    EXPECT_EQ(C().ReflectDirection, 1);
    EXPECT_EQ(P(0).OwnSide[0], 1);
    const bool twice = mp == 50;
    // Without points for the second cast the target may be picked anew, so the slot is checked
    // only when both casts were paid.
    if (twice) {
      EXPECT_EQ(P(0).PartyTarget[0], 0);
    }
    EXPECT_EQ(P(0).Attack, twice ? lowered : 50);
    // From 50 MP both casts are paid, 50 - 10 - 10 = 30. From 15 only the first is, and the
    // remaining 5 cannot cover the second, which is refused.
    EXPECT_EQ(P(0).Mp, twice ? 30 : 5);
    EXPECT_EQ(C().NotEnoughPoints, twice ? 0 : 1);
  }
}

// Reflected on its own side, a magic only turns its target: the party
// caster then rolls to evade it when the target was in the fight, an enemy
// caster only after its target was re-picked.
TEST_F(MagicTest, SameSideReflectionRollsTheCastersEvasionByItsOwnRule) {
  const struct {
    const char* name;
    bool party, targetDown;
    int32_t casterTargetHit;
  } cases[] = {
      {"party, target in the fight", true, false, 1},
      {"party, target re-picked", true, true, 0},
      {"enemy, target in the fight", false, false, 0},
      {"enemy, target re-picked", false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetMagic(kSpell, kMagicPowUp, 2);
    // Slot 1 is the target; when it is down, the caster and slot 2 (reflecting) are in the fight.
    P(2).Absent = 0;
    E(2).EmptySlot = 0;
    if (c.party) {
      // Both possible targets reflect, so the magic is turned back whether slot 1 keeps it or the
      // new pick moves it to slot 2.
      P(1).ReflectBarrier = P(2).ReflectBarrier = 1;
      P(1).Down = c.targetDown;
      PartyCasts(kSpell, 1, 0, 1);
    } else {
      E(1).ReflectBarrier = E(2).ReflectBarrier = 1;
      E(1).Down = c.targetDown;
      EnemyCasts(kSpell, 1, 0, 1);
    }
    SeedWhere([](Dice& d) { return d.Range(0, 99), d.Range(0, 1) == 1; });  // the re-pick takes slot 2
    MagicFrame();
    EXPECT_EQ(C().ReflectingBattler, c.targetDown ? 2 : 1);
    EXPECT_EQ(C().ReflectDirection, 2);
    EXPECT_EQ(c.party ? P(0).PartyTarget[0] : E(0).EnemyTarget[0], 0) << "aimed at the caster now";
    EXPECT_EQ(c.party ? P(0).TargetHit : E(0).TargetHit, c.casterTargetHit);
  }
}

TEST_F(MagicTest, RevivalsFindADownBattlerAndArePaidEvenWithoutOne) {
  const struct {
    const char* name;
    bool targetDown, otherDown;
    int32_t revived;  // -1: nobody
  } cases[] = {
      {"the chosen member is down", true, false, 1},
      {"another member is down", false, true, 3},
      {"nobody is down", false, false, -1},
  };
  // Members 2 and 4 are absent and down: never revived.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetMagic(kSpell, kMagicRevive, 0, 6);
    P(3).Absent = 0;
    P(2).Down = P(4).Down = 1;
    P(2).Hp = P(4).Hp = 0;
    for (const int32_t i : {1, 3}) {
      const bool down = i == 1 ? c.targetDown : c.otherDown;
      P(i).Down = down;
      P(i).Hp = down ? 0 : 100;
      // Both candidates are poisoned, so the check after the frame shows that a revival also
      // clears ailments.
      P(i).Poison = 1;
    }
    PartyCasts(kSpell, 1, 0, 1);
    Replay r;
    r.P();
    // A pick is drawn only when the chosen member is not down and another one is. Copying that
    // condition keeps the HP draw after it in step.
    if (!c.targetDown && c.otherDown) r.U(0, 0);
    const int32_t n = 1 + r.U(0, 8);
    MagicFrame();
    // The cost of 6 is taken in all three rows, even when nobody could be revived.
    EXPECT_EQ(P(0).Mp, 44);
    EXPECT_EQ(P(2).Down + P(4).Down, 2);
    EXPECT_EQ(P(2).Hp + P(4).Hp, 0);
    if (c.revived < 0) {
      EXPECT_EQ(P(1).TargetHit, 0);
      EXPECT_EQ(P(1).Hp, 100);
      // The row's revived index is -1 here, so the checks below must not use it as a slot.
      continue;
    }
    EXPECT_EQ(P(0).PartyTarget[0], c.revived);
    EXPECT_EQ(P(c.revived).Down, 0);
    EXPECT_EQ(P(c.revived).Poison, 0);
    EXPECT_EQ(P(c.revived).Hp, n);
  }
}

TEST_F(MagicTest, ACureOfStoneFindsAStonedBattlerWhateverTheBarrier) {
  const struct {
    const char* name;
    bool targetStoned, otherStoned;
    int32_t barrier, cured;
  } cases[] = {
      {"the chosen member", true, false, 1, 1},
      {"another member", false, true, 0, 3},
      {"nobody stoned: the chosen member, unchanged", false, false, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetMagic(kSpell, kMagicCureStone, 0, 6);
    P(3).Absent = 0;
    P(1).Stone = c.targetStoned;
    // This spell's id is one that a magic barrier stops for other kinds, so the first row shows
    // that the cure of stone gets past it.
    P(1).MagicBarrier = c.barrier;
    P(3).Stone = c.otherStoned;
    PartyCasts(kSpell, 1, 0, 1);
    MagicFrame();
    EXPECT_EQ(P(0).PartyTarget[0], c.cured);
    EXPECT_EQ(P(c.cured).Stone, 0);
    // With nobody stoned the cast still counts as a hit on the chosen member and is still paid.
    EXPECT_EQ(P(c.cured).TargetHit, 1);
    EXPECT_EQ(P(0).Mp, 44);
  }
}

TEST_F(MagicTest, CureAllCuresTheTargetAndAStonedBystander) {
  SetMagic(kSpell, kMagicCureAll, 0);
  P(1).Poison = P(1).Silence = 1;
  P(3).Absent = 0;
  // Member 3 is not the target of this one-target cast and is cured of stone along with it.
  P(3).Stone = 1;
  PartyCasts(kSpell, 1, 0, 1);
  MagicFrame();
  EXPECT_EQ(P(1).Poison + P(1).Silence, 0);
  EXPECT_EQ(P(3).Stone, 0);
}

TEST_F(MagicTest, AFullRestoreHealsByTheMaximumAlsoWhenNotDown) {
  SetMagic(kSpell, kMagicFullRestore, 0);
  // The heal is the maximum HP of 100 added to the current value, not a fill up to it, so 40
  // becomes 140.
  P(1).Hp = 40;
  P(1).Poison = 1;
  PartyCasts(kSpell, 1, 0, 1);
  MagicFrame();
  EXPECT_EQ(P(1).Hp, 140);
  EXPECT_EQ(P(1).Poison, 0);
  EXPECT_EQ(P(0).DamageValue, -100);

  // Aimed at a member who ran away, it goes to one still with the party.
  Fresh();
  SetMagic(kSpell, kMagicFullRestore, 0);
  // With member 1 gone, member 0 is the only one left to take the magic, so it goes from 30 to 130
  // without a chosen seed.
  P(1).Escaped = 1;
  P(0).Hp = 30;
  PartyCasts(kSpell, 1, 0, 1);
  MagicFrame();
  EXPECT_EQ(P(0).PartyTarget[0], 0);
  EXPECT_EQ(P(0).Hp, 130);
}

TEST_F(MagicTest, SomeMagicIsDrawnAtTheCentreOrTheBottom) {
  const struct {
    int32_t id, placement;
  } cases[] = {{67, 1}, {86, 1}, {88, 1}, {70, 2}, {80, 2}, {66, 0}, {72, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Fresh();
    // Kind and power are the same in every row, so the placement can only follow from the id.
    SetMagic(c.id, kMagicAttack, 1);
    PartyCasts(c.id, 0, 0);
    MagicFrame();
    EXPECT_EQ(C().EffectPlacement, c.placement);
  }
}

TEST_F(MagicTest, AttackMagicOnThePartyShowsBeingHitUntilPhase7Tick7) {
  for (const int32_t all : {0, 1}) {
    SCOPED_TRACE(all);
    Fresh();
    SetMagic(kSpell, kMagicAttack, 5);
    P(0).MagicEvasion = 100;  // evades: no pose
    EnemyCasts(kSpell, 0, all, 1);
    MagicFrame();
    EXPECT_EQ(P(1).BeingHit, 1);
    // In the second pass member 0 is a target too, but evades, so the pose depends on being hit
    // and not on being aimed at.
    EXPECT_EQ(P(0).BeingHit, 0);
    // The pose lasts through tick 6 of phase 7 and is cleared at tick 7. Running the resolver
    // alone shows that it does the clearing.
    AtPhase(7, 6);
    ResolveOnly();
    EXPECT_EQ(P(1).BeingHit, 1);
    AtPhase(7, 7);
    ResolveOnly();
    EXPECT_EQ(P(1).BeingHit, 0);
  }
}

TEST_F(MagicTest, AWholeSideMagicReflectedByTheFirstSlotSetsTheDirection) {
  for (const int32_t reflector : {0, 1}) {
    SCOPED_TRACE(reflector);
    Fresh();
    SetMagic(kSpell, kMagicAttack, 5);
    E(reflector).ReflectBarrier = 1;
    PartyCasts(kSpell, 0, 1, 0, 1);
    MagicFrame();
    EXPECT_EQ(C().ReflectFlags[0], 1);
    // The flag at index 0 is set whichever enemy reflects, but the direction changes only when the
    // reflecting enemy is in slot 0.
    EXPECT_EQ(C().ReflectDirection, reflector == 0 ? 1 : 0);
    EXPECT_EQ(P(1).PartyTarget[0], 1) << "the caster";
    // The caster pays what the first target took.
    EXPECT_EQ(P(1).Hp, 100 - P(0).DamageValue);
    // Keeps the check above from passing with a damage of 0, where nothing would have been
    // reflected.
    EXPECT_GT(P(0).DamageValue, 0);
  }
}

TEST_F(MagicTest, ASilencedCasterCastsNothing) {
  SetMagic(kSpell, kMagicAttack, 5, 5);
  P(0).Silence = 1;
  PartyCasts(kSpell, 0, 0);
  MagicFrame();
  EXPECT_EQ(E(0).Hp, 100);
  // The spell costs 5 MP, so a full 50 shows that silence stops the cast before anything is paid.
  EXPECT_EQ(P(0).Mp, 50);
}

TEST_F(MagicTest, EnemiesCastOnThePartyAndOnEachOther) {
  SetMagic(1, kMagicAttack, 5, 4);
  SetMagic(2, kMagicHeal, 2, 4);
  EnemyCasts(1, 0, 0, 1);
  Replay r;
  // The base is 5 x 10 - 5 = 45, spread after the hit roll has been drawn. The heal further down
  // draws no hit roll, so its replay starts with the spread.
  const int32_t damage = (r.P(), r.Vary(45));
  MagicFrame();
  EXPECT_EQ(P(1).Hp, 100 - damage);
  EXPECT_EQ(E(0).Mp, 46);

  E(1).Hp = 10;
  EnemyCasts(2, 1, 0, 1);
  Replay h;
  const int32_t heal = h.Vary(20);
  MagicFrame();
  EXPECT_EQ(E(1).Hp, 10 + heal);
  // There is no fresh start between the two casts, so the second cost of 4 comes off the 46 MP
  // left by the first.
  EXPECT_EQ(E(0).Mp, 42);
}

}  // namespace
}  // namespace resolution_test
