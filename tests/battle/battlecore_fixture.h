// A game with a party and a troop ready for battle, fixed dice, and helpers
// that find dice seeds for the branches a test wants and read the sprite queue.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "battle/CObjectIcDXBtl.h"
#include "battle/CObjectIcDXBtl40.h"
#include "engine/CDx_Gr.h"
#include "engine/Dice.h"
#include "engine/System.h"
#include "world/BattleSceneEntity.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/data_load.h"

namespace battlecore {

inline uint32_t g_seed = 1;
inline uint32_t CurrentTestSeed() { return g_seed; }

// The first seed from 1 on whose fresh dice make the predicate true.
inline uint32_t SeedWhere(const std::function<bool(Dice&)>& wanted) {
  for (uint32_t s = 1; s < 200000; ++s) {
    g_seed = s;
    Dice d;
    if (wanted(d)) return s;
  }
  ADD_FAILURE() << "no seed found";
  return 1;
}

// A sprite of the queue as it was drawn: destination and source in pixels.
struct QueuedSprite {
  int32_t slot;
  uint32_t colour;
  float left, top, right, bottom;
  float src_x, src_y;  // in pixels of a 512 x 512 picture
};

class BattleFixture : public ::testing::Test {
 protected:
  BattleFixture() {
    GameInstance = &game;
    game.gr->SetPointers(game.sys, game.world);
    Dice::SetSeedSourceForTest(&CurrentTestSeed);
    g_seed = 1;
    CObjectIcDXBtl40::ResetPopupColours();
    MapSceneEntity& m = w();
    m.ResetForNewGame();  // party 40, 41, 42, 44, 43 with 43 and 44 absent
    FillExpTable(m.DataTables.ExpTable);
    DeriveMonsterRecords(m);
    for (int32_t id = 40; id <= 44; ++id) {
      CharacterRecord& r = m.CharacterRecords[id];
      r.Level = 1;
      r.MaxHp = r.Hp = 100;
      r.MaxEn = r.En = 20;
      r.MaxMp = r.Mp = 30;
      r.Speed = 10;
      r.Attack = 12;
      r.Defence = 5;
      r.HitRate = 95;
    }
    for (int32_t id = 43; id <= 44; ++id) m.Map.Scene.PartyList.Absent[id] = 0;  // a full party
    m.Map.Scene.MapNumber = 900;
    m.BattleWords.TroopId = 0;
    SetTroop(0, {1, 2, 0, 0, 0, 0});
  }
  ~BattleFixture() override {
    Dice::SetSeedSourceForTest(nullptr);
    GameInstance = nullptr;
    game.ReleaseAll();
  }

 public:  // the case tables' set-up functions reach the fixture through a reference
  MapSceneEntity& w() { return *game.world; }
  BattleSceneEntity& b() { return *game.battle; }
  BattleControl& c() { return game.battle->Control; }
  SceneWords& scene() { return game.world->Map.Scene; }
  PartyBattler& member(int32_t i) { return game.battle->PartyBattlers[i]; }
  EnemyBattler& enemy(int32_t j) { return game.battle->EnemyBattlers[j]; }
  CharacterRecord& record(int32_t id) { return game.world->CharacterRecords[id]; }

  void SetTroop(int32_t troop, std::array<int32_t, 6> kinds) {
    for (int32_t j = 0; j < 6; ++j) w().FormationTable.MonsterKinds[troop][j] = kinds[j];
  }

  // A battle set up through the set-up step, with fixed dice.
  void SetUpBattle() {
    CObjectIcDXBtl engine(&game);
    engine.SetupBattle();
  }
  void RunEngine(int frames = 1) {
    for (int i = 0; i < frames; ++i) CObjectIcDXBtl(&game).Update();
  }
  void RunResults(int frames = 1) {
    for (int i = 0; i < frames; ++i) CObjectIcDXBtl40(&game).Update();
  }

  const SpriteQueue& queue() { return game.gr->Queue(); }
  QueuedSprite Sprite(int32_t i) {
    const SpriteQueue& q = queue();
    const SpriteVertex& lb = q.Vertices[i * 4];
    const SpriteVertex& lt = q.Vertices[i * 4 + 1];
    const SpriteVertex& rt = q.Vertices[i * 4 + 3];
    auto cx = [](float x) { return (x + 1) * 640; };
    auto cy = [](float y) { return 360 - y / 0.00138888f / 2; };
    return {q.Slots[i], q.Colours[i], cx(lb.x), cy(rt.y), cx(rt.x), cy(lb.y), lt.u * 512, lt.v * 512};
  }
  // The text of nine glyphs of the outlined atlas queued from entry `first`; empty cells read '.'.
  std::string GlyphText(int32_t first) {
    std::string text;
    for (int32_t i = first; i < first + 9; ++i) {
      const QueuedSprite s = Sprite(i);
      const int32_t code = static_cast<int32_t>(s.src_y / 32 + 0.5f) * 16 + static_cast<int32_t>(s.src_x / 16 + 0.5f);
      text.push_back(code == 0 ? '.' : static_cast<char>(code));
    }
    return text;
  }

  Game game;
};

}  // namespace battlecore
