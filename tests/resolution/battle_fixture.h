// A battle in progress for the resolution tests: a game whose party slots 0
// and 1 and enemy slots 0 and 1 are in the fight with plain stats, the round
// running, a fixed dice seed and the sound effects on a recording device.
// One game serves a whole test suite; every test starts from a fresh battle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Dice.h"
#include "world/BattleSceneEntity.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace resolution_test {

class BattleFixture : public ::testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override { Fresh(); }
  void TearDown() override;
  // The battle of the set-up again (the cases of a table each start from it).
  void Fresh();

  static Game& G();
  PartyBattler& P(int32_t i) { return G().battle->PartyBattlers[i]; }
  EnemyBattler& E(int32_t j) { return G().battle->EnemyBattlers[j]; }
  BattleControl& C() { return G().battle->Control; }
  MapSceneEntity& W() { return *G().world; }
  BattlerAttributes& PartyAttr(int32_t i) { return G().battle->PartyAttributes[i]; }
  BattlerAttributes& EnemyAttr(int32_t j) { return G().battle->EnemyAttributes[j]; }

  // The acting battler of the frame: a party member with its command and
  // target scope, or an enemy with its plan (slot 0) and scope.
  void PartyActs(int32_t member, int32_t command, int32_t ownSide = 0, int32_t allTargets = 0);
  enum class Plan { Attack, Magic, Item, Guard };
  void EnemyActs(int32_t enemy, Plan plan, int32_t ownSide = 0, int32_t allTargets = 0);

  void AtPhase(int32_t phase, int32_t tick);
  // One battle frame of the resolution: the resolver, then the damage step.
  void Frame();
  // The frame of a magic or an item: phase 0, tick 1.
  void MagicFrame();
  // The frames of a normal attack that the resolution sees: phases 4 and 5
  // of 4 ticks, 6 and 7 of 8.
  void RunAttack();

  void SetMagic(int32_t id, int32_t kind, int32_t power, int32_t mpCost = 0, int32_t enCost = 0,
                AttributeCode element = 1);
  void SetItem(int32_t id, int32_t kind, int32_t amount, int32_t consumedOnUse = 1);
  // Appends an inventory entry; its index.
  int32_t AddEntry(int32_t item, int32_t quantity);

  // The sound effects started since the set-up or the last call.
  std::vector<int32_t> TakeSounds();

  // Every generator built from now on starts from this seed.
  static void UseSeed(uint32_t seed);
  // The first seed from 1 on whose generator passes the test, now in use.
  template <class Test>
  static uint32_t SeedWhere(Test test) {
    for (uint32_t s = 1; s < 100000; ++s) {
      UseSeed(s);
      Dice d;
      if (test(d)) return s;
    }
    ADD_FAILURE() << "no seed found";
    return 1;
  }

};

// The draws of a fresh generator under the current seed, to replay what a
// routine drew.
struct Replay {
  Dice dice;
  int32_t P() { return dice.Range(0, 99); }
  int32_t U(int32_t low, int32_t high) { return dice.Range(low, high); }
  // n + U(0..n-1) / 32 - n / 64
  int32_t Vary(int32_t n) { return n + U(0, n - 1) / 32 - n / 64; }
};

}  // namespace resolution_test
