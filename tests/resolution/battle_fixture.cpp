/*
 * Sets up one battle with known numbers and drives it frame by frame. The suite set-up builds a
 * single game on a recording audio device; Fresh then puts its battle, data tables and seed back
 * to the same start before each test or table row. A test next names the actor with PartyActs or
 * EnemyActs, adjusts what it needs and runs frames, which resolve the action and then apply the
 * damage. Game, seed and recorded calls are shared by the suite, so nothing set in one row may be
 * relied on after Fresh.
 */
#include "tests/resolution/battle_fixture.h"

#include <cstdio>
#include <memory>

#include "engine/CXa2.h"
#include "engine/System.h"
#include "resolution/CObjectIcDXBtl20.h"
#include "resolution/CObjectIcDXBtl21.h"
#include "tests/support/sound_support.h"
#include "tests/support/test_support.h"

namespace resolution_test {
namespace {

constexpr int32_t kLoadedEffects = 16;  // every effect the resolution plays lies below 16

uint32_t g_seed = 1;
uint32_t FixedSeed() { return g_seed; }

std::unique_ptr<testing_support::TempDir> g_sounds;
std::unique_ptr<sound_test::FakeAudio> g_fake;
std::unique_ptr<Game> g_game;

// Serves both battler types, which share these field names. Under these values a normal attack
// lands without a critical hit and spreads around 50 - 10 = 40, a number the tests count on.
template <class B>
void PlainStats(B& b) {
  b.MaxHp = b.Hp = 100;
  b.MaxMp = b.Mp = 50;
  b.MaxEn = b.En = 20;
  b.Attack = b.BaseAttack = 50;
  b.Defence = b.BaseDefence = 10;
  b.MagicAttack = b.BaseMagicAttack = 10;
  b.MagicDefence = b.BaseMagicDefence = 5;
  b.Speed = b.BaseSpeed = 10;
  b.HitRate = 100;
  b.Evasion = 0;
  b.CriticalRate = 0;
  b.MagicHitRate = 100;
  b.MagicEvasion = 0;
}

}  // namespace

void BattleFixture::SetUpTestSuite() {
  g_sounds = std::make_unique<testing_support::TempDir>();
  g_sounds->Write("effect.ogg", sound_test::EncodeOgg(sound_test::Tone(441, 440)));
  // The recording device has to exist before Init starts the audio.
  g_fake = std::make_unique<sound_test::FakeAudio>();
  g_game = std::make_unique<Game>();
  Game& game = *g_game;
  game.sys->SoundMode = 2;
  game.xa2->SetSystem(game.sys);
  ASSERT_EQ(game.xa2->Init(), AudioStart::Ok);
  // Effect n plays on voice n + 1.
  for (int32_t n = 0; n < kLoadedEffects; ++n) {
    ASSERT_TRUE(game.xa2->LoadOggSe(g_sounds->folder() + u"effect.ogg", n));
  }
}

void BattleFixture::TearDownTestSuite() {
  // Reverse order of the set-up: the game lets go of its audio while the device still exists, and
  // the sound folder goes last.
  g_game->ReleaseAll();
  g_game.reset();
  g_fake.reset();
  g_sounds.reset();
}

Game& BattleFixture::G() { return *g_game; }

void BattleFixture::Fresh() {
  Dice::SetSeedSourceForTest(&FixedSeed);
  UseSeed(1);
  GameInstance = g_game.get();
  // What the resolution reads and writes besides the battle record.
  g_game->battle->Reset();
  MapSceneEntity& w = W();
  ZeroArea(w.DataTables.MagicRecords);
  ZeroArea(w.DataTables.ItemRecords);
  ZeroArea(w.DataTables.Inventory);
  ZeroArea(w.FormationDisplay.TroopAttribute);
  g_fake->ClearCalls();

  for (int32_t i = 0; i < kPartySlots; ++i) {
    PlainStats(P(i));
    P(i).Absent = i >= 2 ? 1 : 0;
    W().Map.Scene.PartyCommands[i] = kCommandNone;
  }
  for (int32_t j = 0; j < kEnemySlots; ++j) {
    PlainStats(E(j));
    E(j).EmptySlot = j >= 2 ? 1 : 0;
  }
  W().Map.Scene.BattleRoundRunning = 1;
  W().BattleWords.TroopId = 0;
  W().FormationDisplay.TroopAttribute[0] = 0;
}

void BattleFixture::TearDown() {
  Dice::SetSeedSourceForTest(nullptr);
  GameInstance = nullptr;
}

void BattleFixture::PartyActs(int32_t member, int32_t command, int32_t ownSide, int32_t allTargets) {
  C().TurnPosition = 0;
  C().TurnOrder[0].Id = member;
  C().ActingBattler = member;
  C().PartyCommandSlot = 0;
  W().Map.Scene.PartyCommands[member] = command;
  P(member).OwnSide[0] = ownSide;
  P(member).AllTargets[0] = allTargets;
}

void BattleFixture::EnemyActs(int32_t enemy, Plan plan, int32_t ownSide, int32_t allTargets) {
  C().TurnPosition = 0;
  // The turn order numbers the battlers of both sides together, so the slot is converted for it;
  // ActingEnemy keeps the plain slot.
  C().TurnOrder[0].Id = EnemyBattlerIndex(enemy);
  C().ActingBattler = EnemyBattlerIndex(enemy);
  C().ActingEnemy = enemy;
  C().EnemyCommandSlot = 0;
  EnemyBattler& e = E(enemy);
  // The four flags are rewritten together, so a second call for the same enemy cannot leave two
  // plans set.
  e.PlanAttack[0] = plan == Plan::Attack;
  e.PlanMagic[0] = plan == Plan::Magic;
  e.PlanItem[0] = plan == Plan::Item;
  e.PlanGuard[0] = plan == Plan::Guard;
  e.OwnSide[0] = ownSide;
  e.AllTargets[0] = allTargets;
}

void BattleFixture::AtPhase(int32_t phase, int32_t tick) {
  C().ActionPhase = phase;
  C().ActionTick = tick;
}

void BattleFixture::Frame() {
  // Both steps are built anew each frame, so what passes between them and between frames lives in
  // the game. The resolver goes first because the damage step reads the DamageValue it leaves.
  CObjectIcDXBtl20(g_game.get()).ResolveAction();
  CObjectIcDXBtl21(g_game.get()).ApplyDamage();
}

void BattleFixture::MagicFrame() {
  AtPhase(0, 1);
  Frame();
}

void BattleFixture::RunAttack() {
  for (int32_t phase = 4; phase <= 7; ++phase) {
    for (int32_t tick = 0; tick < (phase <= 5 ? 4 : 8); ++tick) {
      AtPhase(phase, tick);
      Frame();
    }
  }
}

void BattleFixture::SetMagic(int32_t id, int32_t kind, int32_t power, int32_t mpCost, int32_t enCost,
                             AttributeCode element) {
  W().DataTables.MagicRecords[id] = MagicRecord{id, 1, kind, element, power, mpCost, enCost};
}

void BattleFixture::SetItem(int32_t id, int32_t kind, int32_t amount, int32_t consumedOnUse) {
  ItemRecord& r = W().DataTables.ItemRecords[id];
  r = ItemRecord{};
  r.Id = id;
  r.Kind = kind;
  r.Amount = amount;
  r.ConsumedOnUse = consumedOnUse;
}

int32_t BattleFixture::AddEntry(int32_t item, int32_t quantity) {
  Inventory& inv = W().DataTables.Inventory;
  // The old count is the new index: after Fresh the first entry gets 0.
  const int32_t slot = inv.EntryCount++;
  inv.Entries[slot] = InventoryEntry{slot, item};
  inv.Quantity[slot] = quantity;
  return slot;
}

std::vector<int32_t> BattleFixture::TakeSounds() {
  std::vector<int32_t> effects;
  for (const std::string& call : g_fake->Calls()) {
    unsigned voice = 0;
    // Calls that are not voice starts fail the match and are passed over; "start 5" gives effect
    // 4.
    if (std::sscanf(call.c_str(), "start %u", &voice) == 1) {
      effects.push_back(static_cast<int32_t>(voice) - 1);
    }
  }
  g_fake->ClearCalls();
  return effects;
}

void BattleFixture::UseSeed(uint32_t seed) { g_seed = seed; }

}  // namespace resolution_test
