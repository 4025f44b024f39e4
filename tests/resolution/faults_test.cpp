// Outside data at its worst: ids, slots and indices outside their tables
// act as none or skip the action, empty ranges draw nothing, and products
// and sums that leave the 32-bit range saturate.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tests/resolution/battle_fixture.h"

namespace resolution_test {
namespace {

// The two ends of the 32-bit range. Each saturation case below starts from a stat or an amount
// already at one of them, so the next product, sum or negation can leave the range.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kSpell = 12;
constexpr int32_t kPotion = 30;

using FaultsTest = BattleFixture;

TEST_F(FaultsTest, IdsAndIndicesOutsideTheirTablesAreHarmless) {
  struct Case {
    const char* name;
    bool item;  // an item action, else attack magic
    // Called after a complete, valid setup, so the value it writes is the one thing that can stop
    // the action.
    std::function<void(BattleFixture&)> damage;
  } cases[] = {
      {"a magic id past the table", false, [](BattleFixture& f) { f.P(0).MagicId[0] = kMagicCount; }},
      {"a negative magic id", false, [](BattleFixture& f) { f.P(0).MagicId[0] = -1; }},
      {"an item id past the table", true, [](BattleFixture& f) { f.P(0).ItemId[0] = kItemCount; }},
      {"an entry holding an id past the table", true,
       [](BattleFixture& f) { f.P(0).ItemId[0] = f.W().DataTables.Inventory.Entries[0].ItemId = 5000; }},
      {"an item slot past the inventory", true,
       [](BattleFixture& f) {
         // With the count at 6000 the slot is not refused for lying past the listed entries; it
         // has to be refused for lying past the capacity.
         f.W().DataTables.Inventory.EntryCount = 6000;
         f.P(0).ItemSlot = kInventoryCapacity;
       }},
      {"an enemy target past the side", false, [](BattleFixture& f) { f.P(0).EnemyTarget[0] = kEnemySlots; }},
      {"a negative enemy target", true, [](BattleFixture& f) { f.P(0).EnemyTarget[0] = -1; }},
      {"a turn position past the order", false, [](BattleFixture& f) { f.C().TurnPosition = kBattlerCount; }},
      {"a negative turn position", false, [](BattleFixture& f) { f.C().TurnPosition = -1; }},
      {"a battler past both sides", false, [](BattleFixture& f) { f.C().TurnOrder[0].Id = 42; }},
      {"a negative battler", false, [](BattleFixture& f) { f.C().TurnOrder[0].Id = -3; }},
      {"a command slot past the arrays", false, [](BattleFixture& f) { f.C().PartyCommandSlot = kCommandSlots; }},
      {"a negative command slot", true, [](BattleFixture& f) { f.C().PartyCommandSlot = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Needed in every pass: a case leaves broken ids, counts or turn data behind, which would stop
    // the next action for the wrong reason.
    Fresh();
    SetMagic(kSpell, kMagicAttack, 5, 5);
    SetItem(kPotion, kItemHpOne, 25, 0);  // aimed at an enemy it would heal it
    // From 40 the potion would lead to 65 and the spell to less than 40, so one check serves both
    // kinds of action.
    E(0).Hp = 40;
    PartyActs(0, c.item ? kCommandItem : kCommandMagic);
    P(0).MagicId[0] = c.item ? 0 : kSpell;
    P(0).ItemId[0] = c.item ? kPotion : 0;
    P(0).ItemSlot = AddEntry(kPotion, 3);
    // The comma runs the damage first and reads the target after it, so the saved value is the
    // broken one: a target of -1 must still be -1 after the frame, neither clamped nor picked
    // anew.
    const int32_t target = (c.damage(*this), P(0).EnemyTarget[0]);
    // Both start above zero, so a sum of 0 shows that the frame cleared them although it dropped
    // the action.
    P(0).Shake = E(0).Shake = 7;
    MagicFrame();
    EXPECT_EQ(E(0).Hp, 40) << "no effect";
    EXPECT_EQ(P(0).Mp, 50) << "no charge";
    EXPECT_EQ(P(0).EnemyTarget[0], target);
    EXPECT_EQ(P(0).Shake + E(0).Shake, 0) << "every frame ends the shaking";
  }
}

TEST_F(FaultsTest, AnAttackOnATargetOutsideItsSideIsSkipped) {
  for (const int32_t target : {kEnemySlots, -1}) {
    Fresh();
    PartyActs(0, kCommandAttack);
    P(0).EnemyTarget[0] = target;
    RunAttack();
    EXPECT_EQ(C().DamageRolled, 0);
    EXPECT_EQ(P(0).EnemyTarget[0], target);
  }
  // The damage step skips an enemy's attack on such a target too.
  Fresh();
  EnemyActs(0, Plan::Attack);
  E(0).PartyTarget[0] = kPartySlots;
  // The hit words and 30 points of damage are put in place by hand, as if the attack had landed,
  // which leaves the target index as the thing that stops the damage step.
  E(0).HitRoll = P(0).TargetHit = 1;
  P(0).DamageValue = 30;
  AtPhase(5, 1);
  Frame();
  EXPECT_EQ(P(0).Hp, 100);
}

TEST_F(FaultsTest, ATroopIdOutsideTheTableCountsAsAnOrdinaryTroop) {
  W().BattleWords.TroopId = 5000;
  PartyActs(0, kCommandAttack);
  PartyAttr(0).AttackBits = kAttrInstantDeath;
  P(0).HitRoll = E(0).TargetHit = 1;
  // Ten points alone would leave 90 HP, so the expected 0 can only come from the instant death,
  // which works on this troop.
  E(0).DamageValue = 10;
  // Looks for a seed whose first draw from 0 to 99 is below 40, so that the instant death comes
  // up.
  SeedWhere([](Dice& d) { return d.Range(0, 99) < 40; });
  AtPhase(5, 1);
  Frame();
  EXPECT_EQ(E(0).Hp, 0);
}

// A spread or drain over an empty range takes its low end and draws nothing.
TEST_F(FaultsTest, EmptyRangesGiveTheirLowEnd) {
  SetMagic(kSpell, kMagicHpDrain, 0);
  // The drain is 1 plus a draw from 0 to MagicAttack - 1. Here that range is 0 to -1, so the
  // amount is 1: the enemy goes from 100 to 99 and the caster from 100 to 101.
  P(0).MagicAttack = 0;
  PartyActs(0, kCommandMagic);
  P(0).MagicId[0] = kSpell;
  MagicFrame();
  EXPECT_EQ(E(0).Hp, 99);
  EXPECT_EQ(P(0).Hp, 101);

  Fresh();
  P(0).CriticalRate = 100;
  // A negative attack must not become a negative damage word, because such a word means a heal;
  // the damage ends at 1.
  P(0).Attack = -5;
  PartyActs(0, kCommandAttack);
  RunAttack();
  EXPECT_EQ(E(0).DamageValue, 1);
}

TEST_F(FaultsTest, ValuesBeyondTheRangeSaturate) {
  struct Case {
    const char* name;
    std::function<void(BattleFixture&)> set;
    std::function<void(BattleFixture&)> check;
  } cases[] = {
      {"a critical hit of the largest attack",
       [](BattleFixture& f) {
         f.P(0).CriticalRate = 100;
         f.P(0).Attack = kMax;
         f.PartyActs(0, kCommandAttack);
       },
       [](BattleFixture& f) {
         // The spread still applies to the saturated product, so the check leaves room for a loss
         // of up to one part in 64.
         EXPECT_GE(f.E(0).DamageValue, kMax - kMax / 64);
         EXPECT_EQ(f.E(0).Hp, 0);
       }},
      {"a weak target doubles the largest damage",
       [](BattleFixture& f) {
         f.P(0).Attack = kMax;
         // The largest attack minus the smallest defence is past the range before the weakness
         // doubles it, so both steps have to saturate.
         f.E(0).Defence = kMin;
         f.EnemyAttr(0).WeakBits = f.PartyAttr(0).AttackBits = 0x1;
         f.PartyActs(0, kCommandAttack);
       },
       [](BattleFixture& f) { EXPECT_EQ(f.E(0).DamageValue, kMax); }},
      {"a heal of the largest power",
       [](BattleFixture& f) {
         f.SetMagic(kSpell, kMagicHeal, 255);
         f.P(0).MagicAttack = kMax;
         // Only 5 points below the top, so the sum has to saturate as well as the product of power
         // and magic attack. The damage word must also keep its minus sign.
         f.P(1).Hp = kMax - 5;
         f.PartyActs(0, kCommandMagic, 1);
         f.P(0).MagicId[0] = kSpell;
         f.P(0).PartyTarget[0] = 1;
       },
       [](BattleFixture& f) {
         EXPECT_LT(f.P(0).DamageValue, 0);
         EXPECT_EQ(f.P(1).Hp, kMax);
       }},
      {"a buff of the largest stat",
       [](BattleFixture& f) {
         f.SetMagic(kSpell, kMagicPowUp, 255);
         f.P(1).Attack = kMax;
         f.PartyActs(0, kCommandMagic, 1);
         f.P(0).MagicId[0] = kSpell;
         f.P(0).PartyTarget[0] = 1;
       },
       [](BattleFixture& f) { EXPECT_GE(f.P(1).Attack, kMax - kMax / 64); }},
      {"an MP item of the largest amount",
       [](BattleFixture& f) {
         f.SetItem(kPotion, kItemMp, kMax);
         f.PartyActs(0, kCommandItem, 1);
         f.P(0).ItemId[0] = kPotion;
         f.P(0).ItemSlot = f.AddEntry(kPotion, 1);
       },
       [](BattleFixture& f) {
         EXPECT_EQ(f.P(0).Mp, kMax);
         // The word shows the item's whole amount, although MP started at 50 and could not take
         // all of it. Negating the largest value still fits in 32 bits.
         EXPECT_EQ(f.P(0).DamageValue, -kMax);
       }},
      {"an HP item of the smallest amount heals nothing",
       [](BattleFixture& f) {
         // The smallest value has no positive counterpart in 32 bits, so turning it into a heal
         // word by negation would overflow. The expected word is 0.
         f.SetItem(kPotion, kItemHpAll, kMin);
         f.PartyActs(0, kCommandItem, 1, 1);
         f.P(0).ItemId[0] = kPotion;
         f.P(0).ItemSlot = f.AddEntry(kPotion, 1);
       },
       [](BattleFixture& f) {
         EXPECT_EQ(f.P(1).DamageValue, 0);
         EXPECT_EQ(f.P(1).Hp, 100);
       }},
      {"a full restore of the largest maximum",
       [](BattleFixture& f) {
         f.SetItem(kPotion, kItemFullRestore, 0);
         f.P(1).MaxHp = kMax;
         f.P(1).Hp = 10;
         f.PartyActs(0, kCommandItem, 1);
         f.P(0).ItemId[0] = kPotion;
         f.P(0).ItemSlot = f.AddEntry(kPotion, 1);
         f.P(0).PartyTarget[0] = 1;
       },
       [](BattleFixture& f) { EXPECT_EQ(f.P(1).Hp, kMax); }},
      {"a drain into the largest stat",
       [](BattleFixture& f) {
         f.SetMagic(kSpell, kMagicMpDrain, 0);
         f.P(0).Mp = kMax;
         f.PartyActs(0, kCommandMagic);
         f.P(0).MagicId[0] = kSpell;
       },
       [](BattleFixture& f) { EXPECT_EQ(f.P(0).Mp, kMax); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.set(*this);
    // Each case goes through this one frame, where magic and items resolve, and then through an
    // attack run, so the table need not say which path its action takes.
    AtPhase(0, 1);
    Frame();
    RunAttack();
    c.check(*this);
  }
}

}  // namespace
}  // namespace resolution_test
