// Normal attacks: the spread, the critical, hit and evasion rolls in their
// order, the raw damage in record 0 of the target side, the frames the
// attack acts in, and the new target when the old one fell.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "resolution/battle_view.h"
#include "tests/resolution/battle_fixture.h"

namespace resolution_test {
namespace {

using resolution::Vary;

uint32_t g_vary_seed = 0;
uint32_t VarySeed() { return g_vary_seed; }

TEST(VaryTest, SpreadsAroundItsValueAndDrawsNothingForEmptyRanges) {
  Dice::SetSeedSourceForTest(&VarySeed);
  // For 100 the formula is 100 + draw / 32 - 100 / 64: draws 0 to 31 give 99 and draws 96 to 99
  // give 102, hence the two bounds below.
  for (g_vary_seed = 1; g_vary_seed <= 50; ++g_vary_seed) {
    Dice d;
    Replay r;
    const int32_t v = Vary(d, 100);
    EXPECT_EQ(v, 100 + r.U(0, 99) / 32 - 1);
    EXPECT_GE(v, 99);
    EXPECT_LE(v, 102);
    EXPECT_EQ(Vary(d, 1), 1);
  }
  // Both generators start from the seed the loop ended on. The two calls on d must not draw, or
  // its next number would no longer be the first one of r.
  Dice d;
  Replay r;
  EXPECT_EQ(Vary(d, 0), 0);
  EXPECT_EQ(Vary(d, -64), -63);  // -64 - (-64 / 64)
  EXPECT_EQ(d.Range(0, 99), r.P()) << "an empty spread draws nothing";
  // Data can ask for the spread of the largest value: it saturates.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  for (g_vary_seed = 1; g_vary_seed <= 20; ++g_vary_seed) {
    Dice big;
    Replay expected;
    // Built in 64 bits because it can pass the 32-bit limit: the largest draw adds 67108863 and
    // only 33554431 is taken off again.
    const int64_t spread = int64_t{kMax} + expected.U(0, kMax - 1) / 32 - kMax / 64;
    EXPECT_EQ(Vary(big, kMax), spread > kMax ? kMax : spread);
  }
  Dice::SetSeedSourceForTest(nullptr);
}

using AttackTest = BattleFixture;

// The rows run under seed 1 and are checked against a second generator making the same draws.
// Rates of 0 and 100 settle a percent roll whatever number comes, so only the spread depends on
// the seed.
TEST_F(AttackTest, RollsDecideCriticalHitOrMissAndTheRawDamage) {
  struct Case {
    const char* name;
    int32_t critical, hit, evasion, attack, defence;
    int32_t expCritical, expHitRoll, expTargetHit;
    // Skips the rolls before the spread: one for a critical hit, three otherwise. With attack 50 a
    // critical hit spreads around 100, a plain hit on defence 10 around 40. Rows with a fixed
    // result need no draws.
    std::function<int32_t(Replay&)> damage;  // from the draws of the roll
  } cases[] = {
      {"a critical hit ignores defence and evasion", 100, 0, 100, 50, 80, 1, 1, 1,
       [](Replay& r) { return r.P(), r.Vary(100); }},
      {"a hit spreads attack minus defence", 0, 100, 0, 50, 10, 0, 1, 1,
       [](Replay& r) { return r.P(), r.P(), r.P(), r.Vary(40); }},
      {"attack not above defence deals 1", 0, 100, 0, 10, 30, 0, 1, 1, [](Replay&) { return 1; }},
      {"a failed hit roll misses", 0, 0, 0, 50, 10, 0, 0, 1, [](Replay&) { return 0; }},
      {"an evaded attack misses", 0, 100, 100, 50, 10, 0, 1, 0, [](Replay&) { return 0; }},
      {"a critical hit with no attack still deals 1", 100, 0, 0, 0, 0, 1, 1, 1, [](Replay&) { return 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, so each row needs its own reset, or HP, rolls and sounds of the
    // row before would carry over.
    Fresh();
    P(0).CriticalRate = c.critical;
    P(0).HitRate = c.hit;
    P(0).Attack = c.attack;
    E(0).Evasion = c.evasion;
    E(0).Defence = c.defence;
    E(0).Hp = 1000;
    PartyActs(0, kCommandAttack);
    Replay r;
    const int32_t damage = c.damage(r);
    RunAttack();
    EXPECT_EQ(P(0).Critical, c.expCritical);
    EXPECT_EQ(P(0).HitRoll, c.expHitRoll);
    EXPECT_EQ(E(0).TargetHit, c.expTargetHit);
    EXPECT_EQ(E(0).DamageValue, damage);
    EXPECT_EQ(E(0).Hp, 1000 - damage);
    // A failed hit roll still leaves TargetHit at 1, so both words are needed to tell whether
    // effect 4 sounds.
    const bool landed = c.expHitRoll == 1 && c.expTargetHit == 1;
    EXPECT_EQ(TakeSounds(), landed ? std::vector<int32_t>{4} : std::vector<int32_t>{});
  }
}

// Critical roll first; otherwise both the hit and the evasion roll, always;
// then the spread.
TEST_F(AttackTest, DrawsCriticalThenHitThenEvasionThenTheSpread) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    Fresh();
    // Has to follow Fresh, which sets the seed back to 1.
    UseSeed(seed);
    P(0).CriticalRate = 30;
    P(0).HitRate = 60;
    E(0).Evasion = 40;
    E(0).Hp = 1000;
    PartyActs(0, kCommandAttack);
    Replay r;
    int32_t critical = 0, hit = 1, reached = 1, damage = 0;
    // A rate of 30 is met by draws 0 to 29. A critical hit goes straight to the spread, and hit
    // and reached keep their starting value of 1.
    if (r.P() < 30) {
      critical = 1;
      damage = r.Vary(100);
    } else {
      // Two separate statements, so the evasion number is drawn after a failed hit roll too;
      // TargetHit is checked against it even on a miss.
      hit = r.P() < 60;
      reached = r.P() >= 40;
      if (hit && reached) damage = r.Vary(40);
    }
    RunAttack();
    EXPECT_EQ(P(0).Critical, critical);
    EXPECT_EQ(P(0).HitRoll, hit);
    EXPECT_EQ(E(0).TargetHit, reached);
    EXPECT_EQ(E(0).Hp, 1000 - damage);
  }
}

// Steps through the 24 frames by hand instead of calling RunAttack, because Shake has to be read
// after each one: the next frame clears it.
TEST_F(AttackTest, ActsOnEveryFourthFrameRollingOnceAndShakingOnlyThen) {
  for (const int32_t critical : {0, 100}) {
    SCOPED_TRACE(critical);
    Fresh();
    P(0).CriticalRate = critical;
    E(0).Sleep = 1;
    PartyActs(0, kCommandAttack);
    std::vector<std::pair<int32_t, int32_t>> shaken;
    for (int32_t phase = 4; phase <= 7; ++phase) {
      for (int32_t tick = 0; tick < (phase <= 5 ? 4 : 8); ++tick) {
        AtPhase(phase, tick);
        Frame();
        if (phase == 4 && tick < 3) {
          EXPECT_EQ(C().DamageRolled, 0);
        }
        if (E(0).Shake != 0) {
          EXPECT_EQ(E(0).Shake, critical ? 9 : 6);
          shaken.emplace_back(phase, tick);
        }
        EXPECT_EQ(E(0).BeingHit, 0) << "enemies have no being-hit pose";
      }
    }
    // Ticks 3 and 7 are the acting ones. A shake that outlasted its frame would add an entry such
    // as phase 5, tick 0.
    const std::vector<std::pair<int32_t, int32_t>> runs = {{4, 3}, {5, 3}, {6, 3}, {6, 7}, {7, 3}, {7, 7}};
    EXPECT_EQ(shaken, runs);
    EXPECT_EQ(E(0).Sleep, 0) << "a sleeping target that is hit wakes up";
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{4}) << "one roll, one hit sound";
  }
}

// Every attack block leaves its raw damage in record 0 of the target side,
// whatever slot the target holds; the damage step applies it to the target.
TEST_F(AttackTest, EveryAttackBlockAimsAtItsSideThroughRecordZero) {
  struct Case {
    const char* name;
    bool partyActor;
    int32_t ownSide;
  } cases[] = {
      {"party on an enemy", true, 0},
      {"party on a party member", true, 1},
      {"enemy on a party member", false, 0},
      {"enemy on an enemy", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // A party actor aiming at its own side (true == true) and an enemy aiming at the other side
    // (false == false) both hit the party.
    const bool partyTarget = c.partyActor == (c.ownSide == 1);
    if (c.partyActor) {
      PartyActs(0, kCommandAttack, c.ownSide);
      P(0).PartyTarget[0] = P(0).EnemyTarget[0] = 1;
    } else {
      EnemyActs(0, Plan::Attack, c.ownSide);
      E(0).PartyTarget[0] = E(0).EnemyTarget[0] = 1;
    }
    Replay r;
    // Critical, hit and evasion roll, then the spread around 50 - 10. Plain stats are equal on
    // both sides, so the same sum serves the four rows.
    const int32_t damage = (r.P(), r.P(), r.P(), r.Vary(40));
    bool beingHitShown = false;
    for (int32_t phase = 4; phase <= 7; ++phase) {
      for (int32_t tick = 0; tick < (phase <= 5 ? 4 : 8); ++tick) {
        AtPhase(phase, tick);
        Frame();
        // The pose is gone by the last frame, so it is collected during the run.
        beingHitShown = beingHitShown || P(1).BeingHit == 1;
      }
    }
    const int32_t record0 = partyTarget ? P(0).DamageValue : E(0).DamageValue;
    const int32_t targetHp = partyTarget ? P(1).Hp : E(1).Hp;
    const int32_t record0Hp = partyTarget ? P(0).Hp : E(0).Hp;
    EXPECT_EQ(record0, damage);
    EXPECT_EQ(targetHp, 100 - damage);
    EXPECT_EQ(record0Hp, 100) << "record 0 only carries the number";
    EXPECT_EQ(beingHitShown, partyTarget);
    EXPECT_EQ(P(1).BeingHit, 0) << "the pose ends at phase 7 tick 7";
  }
}

TEST_F(AttackTest, AFallenTargetIsReplacedByOneInTheFightForGood) {
  // Enemy 0 fell; 1 and 3 are in the fight, 2 is down as well.
  for (const int32_t pick : {0, 1}) {
    SCOPED_TRACE(pick);
    Fresh();
    E(0).Down = 1;
    // Fresh leaves slots 2 and 3 empty; they must be filled before one can be down and the other a
    // candidate.
    E(2).EmptySlot = 0;
    E(2).Down = 1;
    E(3).EmptySlot = 0;
    PartyActs(0, kCommandAttack);
    // The new target is the first draw, an index into the candidates 1 and 3: 0 gives slot 1, 1
    // gives slot 3. The percent rolls follow it.
    SeedWhere([&](Dice& d) { return d.Range(0, 1) == pick; });
    Replay r;
    const int32_t damage = (r.U(0, 1), r.P(), r.P(), r.P(), r.Vary(40));
    RunAttack();
    const int32_t chosen = pick == 0 ? 1 : 3;
    EXPECT_EQ(P(0).EnemyTarget[0], chosen);
    EXPECT_EQ(C().TargetRepicked, 1);
    EXPECT_EQ(E(chosen).Hp, 100 - damage);
    EXPECT_EQ(E(0).Hp, 100);
  }
}

TEST_F(AttackTest, WithNobodyLeftInTheFightTheAttackGoesToTheOldTarget) {
  E(0).Down = 1;
  E(1).Down = 1;
  PartyActs(0, kCommandAttack);
  // Slot 1 rather than 0, so that keeping the old target can be told from falling back to the
  // first slot.
  P(0).EnemyTarget[0] = 1;
  Replay r;  // no candidate: no draw for the new target
  const int32_t damage = (r.P(), r.P(), r.P(), r.Vary(40));
  RunAttack();
  EXPECT_EQ(P(0).EnemyTarget[0], 1);
  EXPECT_EQ(E(1).TargetHit, 1);
  EXPECT_EQ(E(0).DamageValue, damage);
  EXPECT_EQ(E(1).Hp, 100 - damage);
}

// A hit that turns its target to stone keeps its target: the later frames of
// the same attack do not roll again against a bystander.
TEST_F(AttackTest, AnAttackThatPetrifiedItsTargetDoesNotTurnOnABystander) {
  PartyActs(0, kCommandAttack);
  // Stone takes the target out of the fight in the damage step of phase 5 tick 1, while acting
  // frames at ticks 3 and 7 are still to come.
  PartyAttr(0).AttackBits = kAttrStone;
  SeedWhere([](Dice& d) { return d.Range(0, 99) < 40; });  // the damage step's stone roll
  RunAttack();
  EXPECT_EQ(E(0).Stone, 1);
  EXPECT_EQ(P(0).EnemyTarget[0], 0);
  EXPECT_EQ(C().TargetRepicked, 0);
  EXPECT_EQ(E(1).TargetHit, 0);
  EXPECT_EQ(E(1).Hp, 100);
  EXPECT_EQ(TakeSounds(), std::vector<int32_t>{4});
}

TEST_F(AttackTest, NothingActsOutsideTheRoundOrOnceTheBattleIsDecided) {
  struct Case {
    const char* name;
    std::function<void(BattleFixture&)> change;
  } cases[] = {
      {"round not running", [](BattleFixture& f) { f.W().Map.Scene.BattleRoundRunning = 0; }},
      {"battle decided", [](BattleFixture& f) { f.C().BattleOverCounter = 1; }},
      {"attacker down", [](BattleFixture& f) { f.P(0).Down = 1; }},
      {"another command", [](BattleFixture& f) { f.W().Map.Scene.PartyCommands[0] = kCommandGuard; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    PartyActs(0, kCommandAttack);
    // Comes after PartyActs, which writes the party command and would undo the change of the last
    // row.
    c.change(*this);
    RunAttack();
    EXPECT_EQ(C().DamageRolled, 0);
    EXPECT_EQ(E(0).Hp, 100);
  }
}

}  // namespace
}  // namespace resolution_test
