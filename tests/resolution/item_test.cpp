// Items: using one up from the inventory, running out, the one-target and
// whole-side effects, revivals and full restores, and their sound.
#include <gtest/gtest.h>

#include <vector>

#include "tests/resolution/battle_fixture.h"

namespace resolution_test {
namespace {

constexpr int32_t kPotion = 23;

class ItemTest : public BattleFixture {
 public:
  // Party slot `user` uses the item of inventory entry `entry` on slot
  // `target` of the chosen side.
  void PartyUses(int32_t entry, int32_t ownSide, int32_t allTargets, int32_t target = 0, int32_t user = 0) {
    PartyActs(user, kCommandItem, ownSide, allTargets);
    P(user).ItemSlot = entry;
    // The id is copied from the entry, so slot and id agree. A test that wants a wrong slot
    // changes ItemSlot after this call and keeps the right id.
    P(user).ItemId[0] = W().DataTables.Inventory.Entries[entry].ItemId;
    // Both target words get the same slot, since the chosen side decides which of them counts.
    P(user).EnemyTarget[0] = P(user).PartyTarget[0] = target;
  }
  int32_t Quantity(int32_t entry) { return W().DataTables.Inventory.Quantity[entry]; }
  // What the round engine clears when the next actor starts.
  void NextActor() {
    // Without this the first user's flag and damage word would still stand when the second user's
    // results are checked.
    C().ItemRanOut = 0;
    for (int32_t i = 0; i < kPartySlots; ++i) P(i).DamageValue = P(i).TargetHit = P(i).HitRoll = 0;
  }
};

TEST_F(ItemTest, UsingAnItemUsesOneUpUnlessItRanOut) {
  const struct {
    const char* name;
    int32_t consumed, quantity, slotShift;  // slotShift moves the chosen entry off the list
    int32_t ranOut, quantityAfter;
  } cases[] = {
      {"one is used up", 1, 3, 0, 0, 2},
      {"none left", 1, 0, 0, 1, 0},
      {"an item that is not used up", 0, 0, 0, 0, 0},
      {"an entry past the list", 1, 3, 1, 1, 3},
      {"an entry before the list", 1, 3, -1, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetItem(kPotion, kItemHpOne, 25, c.consumed);
    const int32_t entry = AddEntry(kPotion, c.quantity);
    P(1).Hp = 40;
    PartyUses(entry, 1, 0, 1);
    // A shift of 1 gives the first index past the list and a shift of -1 gives the one before it.
    // This comes after PartyUses, which reads the entry and needs a valid index.
    P(0).ItemSlot = c.slotShift > 0 ? W().DataTables.Inventory.EntryCount : c.slotShift < 0 ? -1 : entry;
    MagicFrame();
    EXPECT_EQ(C().ItemRanOut, c.ranOut);
    EXPECT_EQ(Quantity(entry), c.quantityAfter);
    // An item that is not used up works even at a quantity of 0, giving 40 + 25 = 65. Once
    // ItemRanOut is set, HP, damage word and sound all stay untouched.
    EXPECT_EQ(P(1).Hp, c.ranOut ? 40 : 65);
    EXPECT_EQ(P(0).DamageValue, c.ranOut ? 0 : -25);
    EXPECT_EQ(TakeSounds(), c.ranOut ? std::vector<int32_t>{} : std::vector<int32_t>{15});
  }
}

TEST_F(ItemTest, TheSecondMemberToUseTheLastOneFindsItGone) {
  SetItem(kPotion, kItemHpOne, 25);
  const int32_t entry = AddEntry(kPotion, 1);
  P(0).Hp = P(1).Hp = 40;
  PartyUses(entry, 1, 0, 0, 0);
  MagicFrame();
  EXPECT_EQ(P(0).Hp, 65);
  EXPECT_EQ(Quantity(entry), 0);

  NextActor();
  // The emptied entry keeps its index until the list is compacted, so the second member's slot
  // still leads to the potion, now with a quantity of 0.
  PartyUses(entry, 1, 0, 1, 1);
  MagicFrame();
  EXPECT_EQ(C().ItemRanOut, 1);
  EXPECT_EQ(P(1).Hp, 40);
  EXPECT_EQ(W().DataTables.Inventory.EntryCount, 1) << "the end of the turn compacts the list";
}

TEST_F(ItemTest, OneTargetItemsByKind) {
  const struct {
    const char* name;
    int32_t kind, amount;
    int32_t hp, mp, en, poison, sleep, paralysis;  // of the target after
    // The damage word is read from record 0 of the side although member 1 is the target. A heal is
    // negative there, and cures leave it at 0.
    int32_t word;
  } cases[] = {
      {"HP", kItemHpOne, 25, 65, 10, 5, 1, 1, 1, -25},
      {"HP without an amount", kItemHpOne, 0, 40, 10, 5, 1, 1, 1, 0},
      {"MP is not HP", kItemMp, 12, 40, 22, 5, 1, 1, 1, -12},
      {"MP without an amount", kItemMp, 0, 40, 10, 5, 1, 1, 1, 0},
      {"cure poison", kItemCurePoison, 0, 40, 10, 5, 0, 1, 1, 0},
      {"cure sleep", kItemCureSleep, 0, 40, 10, 5, 1, 0, 1, 0},
      {"cure paralysis", kItemCureParalysis, 0, 40, 10, 5, 1, 1, 0, 0},
      {"cure all", kItemCureAll, 0, 40, 10, 5, 0, 0, 0, 0},
      {"full restore", kItemFullRestore, 0, 140, 50, 20, 0, 0, 0, -100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetItem(kPotion, c.kind, c.amount);
    PartyUses(AddEntry(kPotion, 5), 1, 0, 1);
    PartyBattler& t = P(1);
    t.Hp = 40;
    t.Mp = 10;
    t.En = 5;
    // All three ailments start set, so each row shows what the item cures and also what it must
    // leave alone.
    t.Poison = t.Sleep = t.Paralysis = 1;
    MagicFrame();
    // A full restore adds the maximum of 100 to the 40 HP and gives 140, while MP and EN end at 50
    // and 20.
    EXPECT_EQ(t.Hp, c.hp);
    EXPECT_EQ(t.Mp, c.mp);
    EXPECT_EQ(t.En, c.en);
    EXPECT_EQ(t.Poison, c.poison);
    EXPECT_EQ(t.Sleep, c.sleep);
    EXPECT_EQ(t.Paralysis, c.paralysis);
    EXPECT_EQ(P(0).DamageValue, c.word);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{15});
  }
}

TEST_F(ItemTest, AOneTargetItemOnSomebodyOutOfTheFightGoesToSomebodyIn) {
  SetItem(kPotion, kItemHpOne, 25);
  // A stoned member counts as out of the fight. That leaves member 0 as the only candidate, so the
  // new pick needs no chosen seed.
  P(1).Stone = 1;
  P(0).Hp = 40;
  PartyUses(AddEntry(kPotion, 5), 1, 0, 1);
  MagicFrame();
  EXPECT_EQ(P(0).PartyTarget[0], 0);
  EXPECT_EQ(P(0).Hp, 65);
}

TEST_F(ItemTest, RevivalAndStoneItemsFindTheirBattler) {
  const struct {
    const char* name;
    int32_t kind;
    bool stone, down;
  } cases[] = {
      {"a cure of stone", kItemCureStone, true, false},
      {"a cure of all on a stoned member", kItemCureAll, true, false},
      {"a revival", kItemRevive, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetItem(kPotion, c.kind, 0);
    // Member 3 starts absent and has to be brought in, or the search for a stoned or down battler
    // would pass over it.
    P(3).Absent = 0;
    P(3).Stone = c.stone;
    P(3).Down = c.down;
    P(3).Hp = c.down ? 0 : 100;
    PartyUses(AddEntry(kPotion, 5), 1, 0, 1);  // aimed at member 1, who needs nothing
    Replay r;
    // The draws are repeated in the order the resolver makes them: first the pick among one
    // candidate, then the HP, 1 plus 0 to 8. Leaving out the pick would shift the HP to the wrong
    // number.
    const int32_t revived = (r.U(0, 0), 1 + r.U(0, 8));
    MagicFrame();
    EXPECT_EQ(P(0).PartyTarget[0], 3);
    EXPECT_EQ(P(3).Stone, 0);
    EXPECT_EQ(P(3).Down, 0);
    EXPECT_EQ(P(3).Hp, c.kind == kItemRevive ? revived : 100);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{15});
  }
}

TEST_F(ItemTest, WholeSideItemsReachEveryoneAndSoundOnce) {
  const struct {
    const char* name;
    int32_t kind, amount;
    int32_t hp0, hp1, mp1, hp3;  // member 3 is down
  } cases[] = {
      {"HP to all", kItemHpAll, 25, 65, 65, 10, 0},
      {"MP to all", kItemMp, 12, 40, 40, 22, 0},
      {"full restore of all, the down member too", kItemFullRestoreAll, 0, 140, 140, 50, 100},
      {"the one-target HP kind does nothing to a side", kItemHpOne, 25, 40, 40, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    SetItem(kPotion, c.kind, c.amount);
    P(3).Absent = 0;
    P(3).Down = 1;
    // A down member at 0 HP tells the kinds apart: plain HP and MP items pass it over, while the
    // full restore of all brings it to 0 + 100.
    P(3).Hp = 0;
    P(0).Hp = P(1).Hp = 40;
    P(1).Mp = 10;
    PartyUses(AddEntry(kPotion, 5), 1, 1);
    MagicFrame();
    EXPECT_EQ(P(0).Hp, c.hp0);
    EXPECT_EQ(P(1).Hp, c.hp1);
    EXPECT_EQ(P(1).Mp, c.mp1);
    EXPECT_EQ(P(3).Hp, c.hp3);
    // One sound for the whole side, however many members it reached, and none when the kind has no
    // effect on a side.
    EXPECT_EQ(TakeSounds(), c.kind == kItemHpOne ? std::vector<int32_t>{} : std::vector<int32_t>{15});
  }
}

// With one member left in the fight a whole-party item still reaches that
// member: it is not used up for nothing.
TEST_F(ItemTest, AWholePartyItemWorksWithOneMemberLeft) {
  SetItem(kPotion, kItemHpAll, 25);
  const int32_t entry = AddEntry(kPotion, 2);
  // Only member 0 is left, so exactly one battler can receive the 25 points and raise 40 to 65.
  P(1).Down = 1;
  P(1).Hp = 0;
  P(0).Hp = 40;
  PartyUses(entry, 1, 1);
  MagicFrame();
  EXPECT_EQ(Quantity(entry), 1);
  EXPECT_EQ(P(0).Hp, 65);
  EXPECT_EQ(P(0).DamageValue, -25);
  EXPECT_EQ(P(1).Hp, 0);
}

TEST_F(ItemTest, AWholeSideRevivalGivesEachItsOwnDraw) {
  SetItem(kPotion, kItemRevive, 0);
  for (const int32_t i : {1, 3}) {
    P(i).Absent = 0;
    P(i).Down = 1;
    P(i).Hp = 0;
  }
  P(4).Down = 1;  // absent: stays down
  PartyUses(AddEntry(kPotion, 5), 1, 1);
  Replay r;
  // No pick is drawn for a whole side, only one HP roll per revived member in slot order. The
  // declarators are evaluated from left to right, so the first draw belongs to member 1 and the
  // second to member 3.
  const int32_t first = 1 + r.U(0, 8), second = 1 + r.U(0, 8);
  MagicFrame();
  EXPECT_EQ(P(1).Hp, first);
  EXPECT_EQ(P(3).Hp, second);
  EXPECT_EQ(P(4).Down, 1);
}

TEST_F(ItemTest, EnemiesUseNothingUp) {
  // A party member would use this item up. The inventory holds exactly one, so a quantity still at
  // 1 shows that the enemy's use never touched it.
  SetItem(1, kItemHpOne, 30);
  const int32_t entry = AddEntry(1, 1);
  E(1).Hp = 10;
  // For an enemy, its own side is the enemy side, so the target comes from EnemyTarget and enemy 1
  // goes from 10 to 40 HP.
  EnemyActs(0, Plan::Item, 1, 0);
  E(0).ItemId[0] = 1;
  E(0).EnemyTarget[0] = 1;
  MagicFrame();
  EXPECT_EQ(E(1).Hp, 40);
  EXPECT_EQ(E(0).DamageValue, -30);
  EXPECT_EQ(Quantity(entry), 1);
  EXPECT_EQ(C().ItemRanOut, 0);
}

}  // namespace
}  // namespace resolution_test
