// The battle set-up: the troop drawn for a random encounter, the party and
// the troop copied into the battle state, and the formation.
#include "tests/battle/battlecore_fixture.h"

namespace battlecore {
namespace {

using SetupTest = BattleFixture;

// Each case sets the map, the encounter flag and the troop id, fixes the dice, then reads back the
// id that SetUpBattle leaves. Where a map has random troops, the three branches end on
// neighbouring ids: map 913 gives 66, 65 or 64.
TEST_F(SetupTest, TroopOfARandomEncounterIsDrawnByMap) {
  // Seeds for the three branches: first roll below 33; else a second roll below 50, or not.
  const uint32_t troop_a = SeedWhere([](Dice& d) { return d.Range(0, 99) < 33; });
  // The && leaves out the second roll after a first roll below 33, so the dice are used up in the
  // order the three branches assume.
  const uint32_t troop_b1 = SeedWhere([](Dice& d) { return d.Range(0, 99) >= 33 && d.Range(0, 99) < 50; });
  const uint32_t troop_b = SeedWhere([](Dice& d) { return d.Range(0, 99) >= 33 && d.Range(0, 99) >= 50; });
  struct Case {
    int32_t map, random, troop_before;
    uint32_t seed;
    int32_t troop_after;
  } const cases[] = {
      {906, 1, 0, troop_a, 2},   {906, 1, 0, troop_b1, 1},  {906, 1, 0, troop_b, 0},
      {910, 1, 0, troop_a, 18},  {911, 1, 0, troop_b1, 33}, {912, 1, 0, troop_b, 48},
      {913, 1, 0, troop_a, 66},  {913, 1, 0, troop_b1, 65}, {913, 1, 0, troop_b, 64},
      {900, 1, 0, troop_a, 0},   // a map without random troops fights troop 0
      {913, 0, 80, troop_a, 80},  // the scripted battle
      {913, 1, 80, troop_a, 80},  // an encounter raised together with the boss battle
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "map " << k.map << " seed " << k.seed);
    // SetUpBattle does nothing while this is 1, so without the reset each later case would only
    // read back its own troop_before.
    w().FieldBattle.BattleSetUpDone = 0;
    scene().MapNumber = k.map;
    scene().RandomEncounterBattle = k.random;
    // The previous case left its drawn id here, and an id other than 0 is kept instead of drawn
    // over, as 80 is on map 913.
    w().BattleWords.TroopId = k.troop_before;
    // Seeded last, so that the first rolls of the set-up are the ones the seed was searched for.
    g_seed = k.seed;
    SetUpBattle();
    EXPECT_EQ(w().BattleWords.TroopId, k.troop_after);
  }
}

TEST_F(SetupTest, PartyComesFromTheCharacterRecords) {
  record(40).Hp = 0;       // starts knocked out
  record(41).Speed = 0;    // a speed of 0 counts as 1
  record(41).Hp = 25;      // exactly a quarter: low
  record(42).Hp = 26;      // just above a quarter
  record(42).BackRow = 1;
  record(42).Poison = record(42).Silence = 1;
  record(42).Equipment[0] = 21;
  record(42).Equipment[4] = 7;
  record(43).Down = 1;
  // Absence is stored by character number, not by slot, so it shows up below on member(4) and not
  // on member(3).
  w().Map.Scene.PartyList.Absent[43] = 1;  // slot 4 holds character 43
  // Only has to differ from 0, so that the clearing can be seen after the set-up.
  w().MenuState.MainWindowState = 5;
  SetUpBattle();

  // With 0 points a member is down and low at once, since 0 also lies under the quarter.
  EXPECT_EQ(member(0).Down, 1);
  EXPECT_EQ(member(0).LowHp, 1);
  EXPECT_EQ(member(1).Speed, 1);
  EXPECT_EQ(member(1).BaseSpeed, 1);
  EXPECT_EQ(member(1).LowHp, 1);
  EXPECT_EQ(member(1).Down, 0);
  EXPECT_EQ(member(2).LowHp, 0);
  EXPECT_EQ(member(2).OffsetX, 16);
  EXPECT_EQ(member(2).Poison, 1);
  EXPECT_EQ(member(2).Silence, 1);
  EXPECT_EQ(member(2).Equipment[0], 21);
  EXPECT_EQ(member(2).Equipment[4], 7);
  EXPECT_EQ(member(3).Speed, 10);
  EXPECT_EQ(member(3).Attack, 12);
  EXPECT_EQ(member(3).BaseAttack, 12);
  EXPECT_EQ(member(3).HitRate, 95);
  EXPECT_EQ(member(4).Absent, 1);
  EXPECT_EQ(member(4).DownMark, 1);
  for (int32_t i = 0; i < 5; ++i) {
    // The idle counter is held to a range and not to one value, for the absent slot as well.
    EXPECT_GE(member(i).IdleCounter, 0);
    EXPECT_LE(member(i).IdleCounter, 22);
    EXPECT_EQ(member(i).Colour, 0xFFFFFFFFu);
  }
  EXPECT_EQ(w().MenuState.MainWindowState, 0);  // the menu state is cleared
  EXPECT_EQ(c().PopupRise, 1);
  EXPECT_EQ(w().FieldBattle.BattleSetUpDone, 1);
}

TEST_F(SetupTest, EnemiesComeFromTheMonsterRecordsAndEmptySlotsStayOut) {
  // Stored kinds outside 1..352 are empty slots, like 0.
  SetTroop(0, {1, 0, 17, 353, -4, 0});
  SetUpBattle();
  // Kinds count from 1 and the records from 0, so kind k is read from index k - 1.
  const MonsterRecord& kind1 = w().MonsterRecords[0];
  EXPECT_EQ(enemy(0).Hp, kind1.Hp);
  EXPECT_EQ(enemy(0).MaxHp, 15);
  EXPECT_EQ(enemy(0).Speed, kind1.Speed);
  EXPECT_EQ(enemy(0).Attack, kind1.Attack);
  EXPECT_EQ(enemy(0).BaseAttackCode, kind1.AttackElement);
  EXPECT_EQ(enemy(0).WeakCode, 2);
  EXPECT_EQ(enemy(0).EmptySlot, 0);
  EXPECT_EQ(enemy(2).MaxHp, 45);  // kind 17
  // These slots hold 0, 353, -4 and 0. An empty slot still gets 1 hit point of 1, so Hp alone does
  // not tell it from a living enemy; EmptySlot does.
  for (int32_t j : {1, 3, 4, 5}) {
    SCOPED_TRACE(j);
    EXPECT_EQ(enemy(j).EmptySlot, 1);
    EXPECT_EQ(enemy(j).Hp, 1);
    EXPECT_EQ(enemy(j).MaxHp, 1);
    EXPECT_EQ(enemy(j).Colour, 0x00FFFFFFu);  // drawn fully transparent
  }
  // The action choices of kind 1 (row A), in order.
  EXPECT_EQ(c().EnemyAiOptions[0][0].Weight, 51);
  EXPECT_EQ(c().EnemyAiOptions[0][1].Kind, 1);
  EXPECT_EQ(c().EnemyAiOptions[0][1].Value, 43);
  EXPECT_EQ(c().EnemyAiOptions[0][7].Kind, 7);
  for (int32_t j = 0; j < 6; ++j) EXPECT_EQ(enemy(j).ExtraActions, 0);
}

// Attribute 1 gives the enemy item 21, flips it and sets NoDownMark; attribute 2 does only the
// last. The extra action hangs on troop 80, not on an attribute.
TEST_F(SetupTest, TroopAttributesAndTheBossExtraAction) {
  struct Case {
    int32_t troop, attribute;
    int32_t weapon, flip, no_down_mark, extra;
  } const cases[] = {{0, 0, 0, 0, 0, 0}, {0, 1, 21, 1, 1, 0}, {0, 2, 0, 0, 1, 0}, {80, 0, 0, 0, 0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "troop " << k.troop << " attribute " << k.attribute);
    w().FieldBattle.BattleSetUpDone = 0;
    w().BattleWords.TroopId = k.troop;
    // Only slot 0 is filled, so slot 1 can show that an empty slot gets neither the weapon nor the
    // extra action.
    SetTroop(k.troop, {81, 0, 0, 0, 0, 0});
    w().FormationDisplay.TroopAttribute[k.troop] = k.attribute;
    SetUpBattle();
    EXPECT_EQ(enemy(0).WeaponItem, k.weapon);
    EXPECT_EQ(enemy(0).Flip, k.flip);
    EXPECT_EQ(enemy(0).NoDownMark, k.no_down_mark);
    EXPECT_EQ(enemy(0).ExtraActions, k.extra);
    EXPECT_EQ(enemy(1).ExtraActions, 0);
    EXPECT_EQ(enemy(1).WeaponItem, 0);  // empty slots get nothing
  }
}

TEST_F(SetupTest, FormationPlacesEveryBattler) {
  using Places = std::array<std::pair<int32_t, int32_t>, 6>;
  // Five places, 81 apart in y; the sixth slot stays at 0, 0 in every layout.
  const Places layout_p = {{{231, 0}, {390, 81}, {135, 162}, {294, 243}, {39, 324}, {0, 0}}};
  // This is layout_p in reverse order with x taken from 477: the first place is 477 - 39 = 438,
  // the second 477 - 294 = 183.
  const Places layout_t = {{{438, 0}, {183, 81}, {342, 162}, {87, 243}, {246, 324}, {0, 0}}};
  // The x values of layout_p less 99, such as 231 - 99 = 132, with rows 282 apart, so the fifth
  // lands at y 4 * 282 = 1128.
  const Places layout_q = {{{132, 0}, {291, 282}, {36, 564}, {195, 846}, {-60, 1128}, {0, 0}}};
  const Places layout_r = {{{231, 0}, {390, 282}, {135, 564}, {294, 846}, {39, 1128}, {0, 0}}};
  const Places none = {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};
  struct Case {
    int32_t troop;
    const Places* enemies;
  } const cases[] = {{0, &layout_p}, {80, &layout_p}, {66, &layout_p}, {17, &layout_t}, {49, &layout_t},
                     {1, &layout_q}, {3, &layout_q},  {2, &layout_r},  {65, &layout_r}, {4, &none},
                     {199, &none}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "troop " << k.troop);
    w().FieldBattle.BattleSetUpDone = 0;
    w().BattleWords.TroopId = k.troop;
    SetUpBattle();
    for (int32_t j = 0; j < 6; ++j) {
      EXPECT_EQ(enemy(j).ScreenX, (*k.enemies)[j].first) << "enemy " << j;
      EXPECT_EQ(enemy(j).ScreenY, (*k.enemies)[j].second) << "enemy " << j;
    }
    // Compares addresses, so only the cases that point at none itself count as unplaced.
    const bool placed = k.enemies != &none;
    const int32_t party_x[5] = {741, 920, 825, 1004, 909};
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(member(i).ScreenX, placed ? party_x[i] : 0) << "member " << i;
      // The 18 is there even without a layout, while x falls to 0. With a layout, member 4 stands
      // at 18 + 81 * 4 = 342.
      EXPECT_EQ(member(i).ScreenY, placed ? 18 + 81 * i : 18) << "member " << i;
    }
  }
}

TEST_F(SetupTest, SetUpRunsOncePerBattle) {
  SetUpBattle();
  // These two values are marks that a second set-up would overwrite with 100 and 0.
  member(0).Hp = 3;
  c().ActionPhase = 7;
  SetUpBattle();  // called every frame: does nothing more
  EXPECT_EQ(member(0).Hp, 3);
  EXPECT_EQ(c().ActionPhase, 7);
  w().FieldBattle.BattleSetUpDone = 0;  // the exit clears it; the next battle starts afresh
  SetUpBattle();
  // The 3 was written to the battle state alone, so the fresh copy brings back the points of the
  // character record.
  EXPECT_EQ(member(0).Hp, 100);
  EXPECT_EQ(c().ActionPhase, 0);
}

// A character number beyond the records makes the slot absent, and a troop number beyond the
// troops gives six empty enemy slots.
TEST_F(SetupTest, StoredIdsOutsideTheirTablesAreHarmless) {
  scene().PartyList.MemberIds[1] = 200;  // no such character
  w().BattleWords.TroopId = 5000;        // no such troop
  SetUpBattle();
  EXPECT_EQ(member(1).Absent, 1);
  for (int32_t j = 0; j < 6; ++j) EXPECT_EQ(enemy(j).EmptySlot, 1);
}

}  // namespace
}  // namespace battlecore
