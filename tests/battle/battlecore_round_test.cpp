// The round engine: enemy plans and their weighted choice, the initiative
// order, the phase course of each kind of action, the turn hand-over, the
// actor start with its side counts, narrowing and confusion, poses and the
// attribute bits.
#include <map>
#include <vector>

#include "tests/battle/battlecore_fixture.h"

namespace battlecore {
namespace {

class RoundTest : public BattleFixture {
 protected:
  // A battle set up with the party's commands in, ready for its round start.
  void StartRound(std::array<int32_t, 5> commands) {
    SetUpBattle();
    for (int32_t i = 0; i < 5; ++i) scene().PartyCommands[i] = commands[i];
    scene().BattleRoundRunning = 1;
  }
  // Frames of the action now at turn position `position`: the phase of each frame.
  std::vector<int32_t> TraceAction(int32_t limit = 400) {
    std::vector<int32_t> phases;
    const int32_t position = c().TurnPosition;
    const int32_t slot = c().EnemyCommandSlot;
    while (static_cast<int32_t>(phases.size()) < limit) {
      RunEngine();
      phases.push_back(c().ActionPhase);
      if (c().TurnPosition != position || c().EnemyCommandSlot != slot || c().RoundFinished) break;
    }
    return phases;
  }
  // How many frames of a trace ran in each phase, reading the phase before the frame's change.
  static std::map<int32_t, int32_t> FramesPerPhase(const std::vector<int32_t>& after) {
    std::map<int32_t, int32_t> frames;
    int32_t before = 0;
    for (int32_t p : after) {
      ++frames[before];
      before = p;
    }
    return frames;
  }
};

TEST_F(RoundTest, SetEnemyActionWritesOnePlanPerKind) {
  SetUpBattle();
  CObjectIcDXBtl engine(&game);
  struct Case {
    int32_t kind;
    int32_t attack, magic, item, guard, escape, wait, own_side, all, magic_id, item_id;
  } const cases[] = {
      {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0},  {1, 0, 1, 0, 0, 0, 0, 1, 0, 43, 0}, {2, 0, 1, 0, 0, 0, 0, 1, 1, 43, 0},
      {3, 0, 0, 1, 0, 0, 0, 1, 0, 0, 43}, {4, 0, 0, 1, 0, 0, 0, 1, 1, 0, 43}, {5, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0},
      {6, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0},  {7, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    engine.SetEnemyAction(2, 1, 3, 0, 0);  // an item plan to overwrite
    engine.SetEnemyAction(2, 1, k.kind, 43, 1);
    const EnemyBattler& e = enemy(2);
    EXPECT_EQ(e.PlanAttack[1], k.attack);
    EXPECT_EQ(e.PlanMagic[1], k.magic);
    EXPECT_EQ(e.PlanItem[1], k.item);
    EXPECT_EQ(e.PlanGuard[1], k.guard);
    EXPECT_EQ(e.PlanEscape[1], k.escape);
    EXPECT_EQ(e.PlanWait[1], k.wait);
    EXPECT_EQ(e.OwnSide[1], k.own_side);
    EXPECT_EQ(e.AllTargets[1], k.all);
    EXPECT_EQ(e.MagicId[1], k.magic_id);
    EXPECT_EQ(e.ItemId[1], k.item_id);
  }
  engine.SetEnemyAction(2, 1, 8, 43, 1);  // no such kind: the item plan stays
  engine.SetEnemyAction(6, 0, 0, 0, 0);   // no such enemy
  engine.SetEnemyAction(0, 8, 0, 0, 0);   // no such command slot
  EXPECT_EQ(enemy(2).PlanWait[1], 1);
}

TEST_F(RoundTest, EnemyChoiceFollowsTheWeightsAndZeroRowsWait) {
  // Kind 4 uses row D: attack 11, four magic choices and guard and escape 7
  // each, and the rest (47) falls to the last choice, wait.
  std::map<std::string, int32_t> counts;
  const int32_t rounds = 4000;
  for (int32_t s = 1; s <= rounds; ++s) {
    g_seed = static_cast<uint32_t>(s);
    w().FieldBattle.BattleSetUpDone = 0;
    SetTroop(0, {4, 0, 0, 0, 0, 0});
    StartRound({2, 2, 2, 2, 2});
    RunEngine();
    const EnemyBattler& e = enemy(0);
    std::string plan = e.PlanAttack[0] ? "attack" : e.PlanGuard[0] ? "guard" : e.PlanEscape[0] ? "escape"
                     : e.PlanWait[0] ? "wait" : e.PlanMagic[0] ? "magic" : "?";
    if (e.PlanMagic[0]) plan += std::to_string(e.MagicId[0]) + (e.AllTargets[0] ? "all" : "one");
    ++counts[plan];
  }
  const std::map<std::string, double> expected = {{"attack", 0.11}, {"magic43one", 0.07}, {"magic43all", 0.07},
                                                  {"magic47one", 0.07}, {"magic47all", 0.07}, {"guard", 0.07},
                                                  {"escape", 0.07}, {"wait", 0.47}};
  for (const auto& [plan, share] : expected) {
    EXPECT_NEAR(counts[plan] / static_cast<double>(rounds), share, 0.02) << plan;
  }
  EXPECT_EQ(counts["?"], 0);

  // A kind without a row (all weights 0) always takes the last choice, an attack.
  w().FieldBattle.BattleSetUpDone = 0;
  SetTroop(0, {86, 0, 0, 0, 0, 0});
  StartRound({2, 2, 2, 2, 2});
  RunEngine();
  EXPECT_EQ(enemy(0).PlanAttack[0], 1);
}

TEST_F(RoundTest, InitiativeOrderAndItsShellSort) {
  // Speeds below 32 leave no random term, so the initiatives are the speeds.
  // Kinds 1 and 2 have speed 20; empty slots 1. The two passes (gaps 4 and 1)
  // never swap equal initiatives, yet the gap-4 pass puts member 3 before member 1.
  SetTroop(0, {1, 2, 0, 0, 0, 0});
  StartRound({2, 2, 2, 2, 2});
  const int32_t speeds[5] = {5, 9, 5, 9, 1};
  for (int32_t i = 0; i < 5; ++i) member(i).Speed = speeds[i];
  RunEngine();
  const int32_t order[11] = {5, 6, 3, 1, 0, 2, 4, 7, 8, 9, 10};
  for (int32_t n = 0; n < 11; ++n) EXPECT_EQ(c().TurnOrder[n].Id, order[n]) << "position " << n;
  EXPECT_EQ(c().TurnOrder[0].Initiative, 20);
  EXPECT_EQ(c().RoundStarted, 1);
}

TEST_F(RoundTest, InitiativeSpreadAndNegativeSpeedDrawsNothing) {
  SetTroop(0, {0, 0, 0, 0, 0, 0});  // no enemy choices: the initiatives are the first draws
  StartRound({2, 2, 2, 2, 2});
  const int32_t speeds[5] = {-100, 640, 3200, 64, 0};
  for (int32_t i = 0; i < 5; ++i) member(i).Speed = speeds[i];
  g_seed = 777;
  RunEngine();
  Dice replay;  // the same seed: the draws in battler order
  int32_t found[11] = {};
  for (int32_t n = 0; n < 11; ++n) found[c().TurnOrder[n].Id] = c().TurnOrder[n].Initiative;
  EXPECT_EQ(found[0], -100 - (-100 / 64));  // -99, and no draw for it
  for (int32_t i = 1; i < 5; ++i) {
    const int32_t s = speeds[i];
    EXPECT_EQ(found[i], s - s / 64 + replay.Range(0, s / 32)) << "member " << i;
  }
  for (int32_t j = 5; j < 11; ++j) EXPECT_EQ(found[j], 1 + replay.Range(0, 0));
}

TEST_F(RoundTest, PhaseCourseOfEachKindOfAction) {
  struct Case {
    const char* name;
    int32_t command, magic_id;
    bool asleep;
    std::map<int32_t, int32_t> frames;  // frames spent in each phase
  };
  std::map<int32_t, int32_t> strike, full;
  for (int32_t p = 0; p < 12; ++p) {
    strike[p] = p == 4 || p == 5 ? 4 : 8;
    full[p] = 8;
  }
  const Case cases[] = {
      {"attack", kCommandAttack, 0, false, strike},   {"magic 86", kCommandMagic, 86, false, full},
      {"magic 87", kCommandMagic, 87, false, strike}, {"item", kCommandItem, 0, false, full},
      {"guard", kCommandGuard, 0, false, {{0, 1}}},   {"asleep attacker", kCommandAttack, 0, true, {{0, 1}}},
      {"no action", kCommandNone, 0, false, {{0, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    w().FieldBattle.BattleSetUpDone = 0;
    StartRound({k.command, 2, 2, 2, 2});
    member(0).Speed = 100;  // first in the order
    member(0).MagicId[0] = k.magic_id;
    member(0).Sleep = k.asleep;
    const std::vector<int32_t> trace = TraceAction();
    EXPECT_EQ(FramesPerPhase(trace), k.frames);
    EXPECT_EQ(c().ActingBattler, 0);
    EXPECT_EQ(c().TurnPosition, 1);
    EXPECT_EQ(c().ActionPhase, 0);
    EXPECT_EQ(c().ActionTick, 0);  // the next action starts at tick 0
  }
}

TEST_F(RoundTest, MagicAndItemsResolveAtPhaseZeroTickOneOncePerAction) {
  StartRound({kCommandMagic, 2, 2, 2, 2});
  member(0).Speed = 100;
  int32_t resolving_frames = 0;
  for (int32_t f = 0; f < 100 && c().TurnPosition == 0; ++f) {
    RunEngine();
    resolving_frames += c().ActionPhase == 0 && c().ActionTick == 1;
  }
  EXPECT_EQ(resolving_frames, 1);
}

TEST_F(RoundTest, RowChangeWalksThenSwapsTheRowUnlessTheMemberCannotAct) {
  StartRound({kCommandRowChange, 2, 2, 2, 2});
  member(0).Speed = 100;
  const std::vector<int32_t> trace = TraceAction();
  EXPECT_EQ(trace.size(), 96u);  // 48 steps of 2 frames in phase 0
  EXPECT_EQ(member(0).BackRow, 1);
  EXPECT_EQ(member(0).OffsetX, 16);
  EXPECT_EQ(c().RowChangeCounter, 0);

  // Chose the row change, then fell asleep before its turn: the turn ends at once.
  w().FieldBattle.BattleSetUpDone = 0;
  StartRound({kCommandRowChange, 2, 2, 2, 2});
  member(0).Speed = 100;
  member(0).Sleep = 1;
  EXPECT_EQ(TraceAction().size(), 1u);
  EXPECT_EQ(member(0).BackRow, 0);
}

TEST_F(RoundTest, EscapeRollsOnceAndWalksAway) {
  const uint32_t escapes = SeedWhere([](Dice& d) { return d.Range(0, 99) < 40; });
  const uint32_t stays = SeedWhere([](Dice& d) { return d.Range(0, 99) >= 40; });
  for (const bool success : {true, false}) {
    SCOPED_TRACE(success);
    w().FieldBattle.BattleSetUpDone = 0;
    StartRound({kCommandEscape, 2, 2, 2, 2});
    c().RoundStarted = 1;  // member 0 acts first; the escape roll is the frame's first draw
    g_seed = success ? escapes : stays;
    const std::vector<int32_t> trace = TraceAction();
    EXPECT_EQ(member(0).Escaped, success ? 1 : 0);
    EXPECT_EQ(member(0).Flip, success ? 1 : 0);
    EXPECT_EQ(trace.size(), success ? 96u : 1u);  // 48 steps of 2 frames
    EXPECT_EQ(c().EscapeCounter, 0);
  }
}

TEST_F(RoundTest, EveryTurnPositionPassesAndTheBossActsTwice) {
  // Two monsters, everybody asleep: each of the 11 positions ends in the frame it comes up.
  SetTroop(0, {1, 2, 0, 0, 0, 0});
  StartRound({2, 2, 2, 2, 2});
  enemy(0).Sleep = enemy(1).Sleep = 1;
  RunEngine(10);
  EXPECT_EQ(c().RoundFinished, 0);
  RunEngine();
  EXPECT_EQ(c().RoundFinished, 1);
  EXPECT_EQ(c().TurnPosition, 10);

  // The boss (troop 80, slot 0) takes a second turn right after its first.
  w().FieldBattle.BattleSetUpDone = 0;
  w().BattleWords.TroopId = 80;
  SetTroop(80, {81, 0, 0, 0, 0, 0});
  StartRound({2, 2, 2, 2, 2});
  enemy(0).Sleep = 1;
  RunEngine(11);
  EXPECT_EQ(c().RoundFinished, 0);
  RunEngine();
  EXPECT_EQ(c().RoundFinished, 1);

  // ... unless it is last in the order.
  w().FieldBattle.BattleSetUpDone = 0;
  StartRound({2, 2, 2, 2, 2});
  enemy(0).Sleep = 1;
  enemy(0).Speed = -50;
  RunEngine(11);
  EXPECT_EQ(c().RoundFinished, 1);
}

TEST_F(RoundTest, EveryRoundStartsItsFirstActorAfresh) {
  // The end of a round leaves the start of its last actor done; the next
  // round's first actor must still get its side counts and cleared results.
  SetTroop(0, {1, 0, 0, 0, 0, 0});
  StartRound({2, 2, 2, 2, 2});
  enemy(0).Sleep = 1;
  RunEngine(11);
  ASSERT_EQ(c().RoundFinished, 1);
  RunEngine();
  EXPECT_EQ(c().SideCountsDone, 1);
  for (int32_t f = 0; f < 100 && scene().BattleRoundRunning == 1; ++f) RunResults();  // end of turn
  ASSERT_EQ(scene().BattleRoundRunning, 0);

  // During command input the counts follow the battle (a member fell to poison).
  member(1).Down = 1;
  RunEngine();
  EXPECT_EQ(scene().BattleSideCounts[0], 4);
  EXPECT_EQ(scene().BattleSideCounts[1], 4);
  EXPECT_EQ(scene().BattleSideCounts[2], 1);
  EXPECT_EQ(scene().BattleSideCounts[3], 6);

  member(0).DamageValue = member(3).DamageValue = 77;
  c().DrainFlags[0] = 1;
  scene().BattleRoundRunning = 1;
  RunEngine();
  EXPECT_EQ(member(0).DamageValue, 0);
  EXPECT_EQ(member(3).DamageValue, 0);
  EXPECT_EQ(c().DrainFlags[0], 0);
}

TEST_F(RoundTest, WholeSideMagicNarrowsWhenOneTargetIsLeftButItemsDoNot) {
  struct Case {
    const char* name;
    bool enemy_acts;
    int32_t command;  // party command, or enemy option kind
    int32_t all_after;
  } const cases[] = {
      {"party magic on all enemies", false, kCommandMagic, 0},
      {"party item on all enemies", false, kCommandItem, 1},
      {"enemy magic on all members", true, 2, 0},
      {"enemy item on all members", true, 4, 1},
  };
  w().DataTables.MagicRecords[30].TargetKind = 3;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    w().FieldBattle.BattleSetUpDone = 0;
    SetTroop(0, {1, 0, 0, 0, 0, 0});
    SetUpBattle();
    for (int32_t i = 1; i < 5; ++i) member(i).Down = 1;  // one member and one enemy left
    if (k.enemy_acts) {
      c().TurnOrder[0].Id = 5;
      CObjectIcDXBtl(&game).SetEnemyAction(0, 0, k.command, 30, 0);
    } else {
      scene().PartyCommands[0] = k.command;
      member(0).MagicId[0] = 30;
      member(0).AllTargets[0] = 1;
    }
    c().SideCountsDone = 0;
    RunEngine();  // the actor start runs while the commands are entered
    EXPECT_EQ(k.enemy_acts ? enemy(0).AllTargets[0] : member(0).AllTargets[0], k.all_after);
  }
}

TEST_F(RoundTest, ConfusedMemberChoosesAgain) {
  // The actor start of member 0 runs alone (no round start), so its draws come first:
  // A, then B (magic), C (nothing) and D (guard or escape) as needed, then the side roll.
  auto seed = [](std::function<bool(Dice&)> pick) { return SeedWhere(pick); };
  const uint32_t attack_enemy = seed([](Dice& d) { return d.Range(0, 9999) < 2000 && d.Range(0, 99) < 33; });
  const uint32_t attack_own = seed([](Dice& d) { return d.Range(0, 9999) < 2000 && d.Range(0, 99) >= 33; });
  const uint32_t magic = seed([](Dice& d) { return d.Range(0, 9999) >= 2000 && d.Range(0, 9999) < 9500; });
  const uint32_t nothing = seed([](Dice& d) {
    return d.Range(0, 9999) >= 2000 && d.Range(0, 9999) >= 9500 && d.Range(0, 9999) < 3333;
  });
  const uint32_t guard = seed([](Dice& d) {
    return d.Range(0, 9999) >= 2000 && d.Range(0, 9999) >= 9500 && d.Range(0, 9999) >= 3333 &&
           d.Range(0, 9999) < 5000;
  });
  const uint32_t escape = seed([](Dice& d) {
    return d.Range(0, 9999) >= 2000 && d.Range(0, 9999) >= 9500 && d.Range(0, 9999) >= 3333 &&
           d.Range(0, 9999) >= 5000;
  });
  struct Case {
    const char* name;
    uint32_t seed;
    int32_t learned;  // magic 1 (all enemies) learned or not
    int32_t escaped;
    int32_t command, own_side;
  } const cases[] = {
      {"attack on an enemy", attack_enemy, 0, 0, kCommandAttack, 0},
      {"attack on the party", attack_own, 0, 0, kCommandAttack, 1},
      {"magic, none learned", magic, 0, 0, kCommandNone, -1},
      {"magic, one learned", magic, 1, 0, kCommandMagic, -1},
      {"nothing", nothing, 0, 0, kCommandNone, -1},
      {"guard", guard, 0, 0, kCommandGuard, -1},
      {"escape", escape, 0, 0, kCommandEscape, -1},
      {"escape, already away", escape, 0, 1, kCommandNone, -1},
  };
  w().DataTables.MagicRecords[1].TargetKind = 3;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    w().FieldBattle.BattleSetUpDone = 0;
    SetUpBattle();
    member(0).Confusion = 1;
    member(0).Escaped = k.escaped;
    w().DataTables.LearnedCount[40] = k.learned;
    w().DataTables.LearnedMagicLists[40].Entries[0].MagicId = 1;
    scene().PartyCommands[0] = kCommandItem;
    g_seed = k.seed;
    RunEngine();
    EXPECT_EQ(scene().PartyCommands[0], k.command);
    if (k.own_side >= 0) {
      EXPECT_EQ(member(0).OwnSide[0], k.own_side);
    }
    if (k.learned) {
      EXPECT_EQ(member(0).MagicId[0], 1);
      EXPECT_EQ(member(0).AllTargets[0], 1);
    }
  }
}

TEST_F(RoundTest, BasePosesFollowTheMemberState) {
  struct Case {
    const char* name;
    std::function<void(PartyBattler&, int32_t&)> set;  // member and its ready pose
    int32_t width, sheet, x, y;
  } const cases[] = {
      {"standing", [](PartyBattler&, int32_t&) {}, 64, 0, 0, 0},
      {"weapon ready", [](PartyBattler&, int32_t& r) { r = 1; }, 64, 0, 192, 80},
      {"spell ready", [](PartyBattler&, int32_t& r) { r = 2; }, 64, 0, 0, 160},
      {"being hit", [](PartyBattler& p, int32_t& r) { p.BeingHit = 1, r = 1; }, 64, 0, 128, 80},
      {"low", [](PartyBattler& p, int32_t& r) { p.LowHp = 1, r = 2; }, 64, 0, 64, 80},
      {"poisoned", [](PartyBattler& p, int32_t&) { p.Poison = 1; }, 64, 0, 64, 80},
      {"asleep", [](PartyBattler& p, int32_t&) { p.Sleep = 1; }, 64, 0, 0, 80},
      {"stone", [](PartyBattler& p, int32_t&) { p.Stone = 1, p.Sleep = 1; }, 64, 0, 128, 160},
      {"down", [](PartyBattler& p, int32_t&) { p.Down = 1, p.Stone = 1; }, 64, 0, 128, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    w().FieldBattle.BattleSetUpDone = 0;
    SetUpBattle();
    k.set(member(2), scene().ReadyPose[2]);
    RunEngine();
    EXPECT_EQ(c().SpriteCellWidth[2], k.width);
    EXPECT_EQ(scene().SpriteSheet[2], k.sheet);
    EXPECT_EQ(c().SpriteCellX[2], k.x);
    EXPECT_EQ(c().SpriteCellY[2], k.y);
  }
  // After the battle is decided the living cheer: two cells, then a slow wave.
  w().FieldBattle.BattleSetUpDone = 0;
  SetUpBattle();
  c().BattleOverCounter = 13;
  RunEngine();
  EXPECT_EQ(c().SpriteCellWidth[0], 32);
  EXPECT_EQ(c().SpriteCellX[0], 256);
  EXPECT_EQ(c().SpriteCellY[0], 336);
}

TEST_F(RoundTest, AttackPoseFollowsTheWeaponClass) {
  ItemRecord* items = w().DataTables.ItemRecords;
  items[10].WeaponGraphic = 35;  // swung: class A
  items[11].WeaponGraphic = 33;  // held: class B
  items[12].WeaponGraphic = 50;  // framed: class C
  struct Case {
    int32_t weapon, sheet, x, y;
  } const cases[] = {{10, 1, 384, 0}, {11, 1, 384, 80}, {12, 1, 384, 160}, {0, 3, 448, 336}, {9999, 3, 448, 336}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.weapon);
    w().FieldBattle.BattleSetUpDone = 0;
    StartRound({kCommandAttack, 2, 2, 2, 2});
    member(0).Speed = 100;
    member(0).Equipment[0] = k.weapon;
    RunEngine();  // round start, phase 0
    c().ActionPhase = 4;
    c().ActionTick = 0;
    RunEngine();
    EXPECT_EQ(scene().SpriteSheet[0], k.sheet);
    EXPECT_EQ(c().SpriteCellX[0], k.x);
    EXPECT_EQ(c().SpriteCellY[0], k.y);
  }
}

TEST_F(RoundTest, AttributeBitsAreRebuiltEveryFrame) {
  ItemRecord* items = w().DataTables.ItemRecords;
  items[21].AttackElement = 5;  // bit 0x10
  items[31].WeakCode = 25;      // as armour: 0xBF0000
  items[32].ResistCode = 2;
  items[32].ImmuneCode = 9;
  w().DataTables.MagicRecords[40].Element = 21;  // a defence-only code: no attack bits
  w().DataTables.MagicRecords[41].Element = 14;
  SetUpBattle();
  member(0).Equipment[0] = 21;
  member(0).Equipment[1] = 31;
  member(0).Equipment[2] = 32;
  member(1).MagicId[0] = 40;
  member(2).Equipment[0] = 21;
  scene().PartyCommands[0] = kCommandAttack;
  scene().PartyCommands[1] = kCommandMagic;
  scene().PartyCommands[2] = kCommandGuard;
  enemy(0).BaseAttackCode = 3;
  CObjectIcDXBtl(&game).SetEnemyAction(0, 0, 0, 0, 0);
  CObjectIcDXBtl(&game).SetEnemyAction(1, 0, 1, 41, 0);
  RunEngine();
  EXPECT_EQ(b().PartyAttributes[0].AttackBits, 0x10u);
  EXPECT_EQ(b().PartyAttributes[0].WeakBits, 0xBF0000u);
  EXPECT_EQ(b().PartyAttributes[0].ResistBits, 0x1u);
  EXPECT_EQ(b().PartyAttributes[0].ImmuneBits, 0x21u);
  EXPECT_EQ(member(0).ArmourCodes[0], 25);
  EXPECT_EQ(b().PartyAttributes[1].AttackBits, 0u);
  EXPECT_EQ(member(1).AttackCode, 21);
  EXPECT_EQ(b().PartyAttributes[2].AttackBits, 0u);  // guard carries nothing
  EXPECT_EQ(b().EnemyAttributes[0].AttackBits, 0x2u);
  EXPECT_EQ(b().EnemyAttributes[0].WeakBits, 0x1u);  // kind 1's weak code 2
  EXPECT_EQ(b().EnemyAttributes[1].AttackBits, 0x10000u);
}

}  // namespace
}  // namespace battlecore
