// A battle without devices for the tests of the command menu, the battle
// display and the battle picture: the global Game points at it, a party of
// five and a troop of three stand ready, and the sprite queue is read back as
// canvas rectangles and source cells.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/CBattleMenu.h"
#include "battle/CBattlePicture.h"
#include "engine/CDx_Gr.h"
#include "engine/CXi.h"
#include "engine/System.h"
#include "field/Menu.h"
#include "world/BattleSceneEntity.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace battle_testing {

// One queued sprite as the drawing code asked for it (unrotated sprites only:
// a rotated one is marked and its rectangle is its bounding box).
struct Quad {
  int32_t x, y, w, h;      // canvas pixels
  int32_t sx, sy, sw, sh;  // texels of its slot
  uint32_t colour;
  int32_t slot;
  int32_t blend;
  bool flippedX;
  bool rotated;
};

inline int32_t Round(float v) { return static_cast<int32_t>(std::lround(v)); }

inline std::vector<Quad> Quads(const CDx_Gr& gr) {
  const SpriteQueue& q = gr.Queue();
  std::vector<Quad> out;
  for (int32_t i = 0; i < q.Count; ++i) {
    const SpriteVertex* v = &q.Vertices[i * 4];
    const float texels = q.Slots[i] >= kFirstSmallSlot ? 128.0f : 512.0f;
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (int k = 0; k < 4; ++k) {
      left = std::min(left, (v[k].x + 1) * 640);
      right = std::max(right, (v[k].x + 1) * 640);
      top = std::min(top, 360 - v[k].y / 0.00138888f / 2);
      bottom = std::max(bottom, 360 - v[k].y / 0.00138888f / 2);
    }
    const float u0 = std::min(v[0].u, v[2].u), u1 = std::max(v[0].u, v[2].u);
    const float t0 = std::min(v[0].v, v[1].v), t1 = std::max(v[0].v, v[1].v);
    out.push_back({Round(left), Round(top), Round(right - left), Round(bottom - top), Round(u0 * texels),
                   Round(t0 * texels), Round((u1 - u0) * texels), Round((t1 - t0) * texels), q.Colours[i], q.Slots[i],
                   q.BlendModes[i], v[0].u > v[2].u, v[0].z > 0.5f});
  }
  return out;
}

inline std::vector<Quad> QuadsOfSlot(const CDx_Gr& gr, int32_t slot) {
  std::vector<Quad> all = Quads(gr), out;
  std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const Quad& q) { return q.slot == slot; });
  return out;
}

// Writes a name table entry with its length.
template <int32_t Entries, int32_t Width>
void SetName(NameTable<Entries, Width>& table, int32_t entry, const std::u16string& text) {
  std::fill(std::begin(table.Text[entry]), std::end(table.Text[entry]), u'\0');
  std::copy(text.begin(), text.begin() + std::min<size_t>(text.size(), Width), table.Text[entry]);
  table.Length[entry] = static_cast<int32_t>(text.size());
}

class BattleViewFixture : public ::testing::Test {
 protected:
  BattleViewFixture() {
    GameInstance = &game_;
    game_.gr->SetPointers(nullptr, game_.world);  // no texel inset
    for (int j = 0; j < 256; ++j) {
      world().TrigTables.CosTable[j] = std::cos(j * M_PI / 128);
      world().TrigTables.SinTable[j] = std::sin(j * M_PI / 128);
    }
    ResetMenuDrawerStatics();
    ResetBattleMenuState();
    ResetBattlePictureStatics();
    battle().Reset();
    PartyList& party = scene().PartyList;
    party.PartySize = kPartySlots;
    party.EnemySlotCount = kEnemySlots;
    for (int32_t i = 0; i < kPartySlots; ++i) {
      party.MemberIds[i] = kFirstPartyCharacter + i;
      PartyBattler& p = member(i);
      p.MaxHp = p.Hp = 100;
      p.MaxMp = p.Mp = 20;
      p.MaxEn = p.En = 10;
      p.ScreenX = 741 + 42 * i + (i % 2 ? 137 : 0);
      p.ScreenY = 18 + 81 * i;
    }
    world().BattleWords.TroopId = 0;
    for (int32_t j = 0; j < kEnemySlots; ++j) {
      EnemyBattler& e = enemy(j);
      if (j < 3) {
        world().FormationTable.MonsterKinds[0][j] = 1 + j;
        e.MaxHp = e.Hp = 50;
        e.ScreenX = 231 - 48 * j + (j % 2 ? 207 : 0);
        e.ScreenY = 81 * j;
      } else {
        e.EmptySlot = 1;
        e.Hp = e.MaxHp = 1;
        e.Colour = 0x00FFFFFFu;
      }
    }
    RecountSides();
  }
  ~BattleViewFixture() override {
    game_.ReleaseAll();
    GameInstance = nullptr;
  }

  System& sys() { return *game_.sys; }
  MapSceneEntity& world() { return *game_.world; }
  SceneWords& scene() { return game_.world->Map.Scene; }
  MenuState& menu() { return game_.world->MenuState; }
  BattleSceneEntity& battle() { return *game_.battle; }
  BattleControl& control() { return game_.battle->Control; }
  PartyBattler& member(int32_t i) { return game_.battle->PartyBattlers[i]; }
  EnemyBattler& enemy(int32_t j) { return game_.battle->EnemyBattlers[j]; }
  std::vector<Quad> QueuedQuads() const { return Quads(*game_.gr); }
  void ClearQueue() { game_.gr->ClearSpriteQueue(); }

  // The side counts the round engine keeps while commands are entered.
  void RecountSides() {
    int32_t* n = scene().BattleSideCounts;
    n[0] = n[1] = n[2] = n[3] = 0;
    for (const PartyBattler& p : battle().PartyBattlers) {
      n[0] += !p.Down && !p.Stone && !p.Escaped && !p.Absent;
      n[1] += !p.Down;
    }
    for (const EnemyBattler& e : battle().EnemyBattlers) {
      n[2] += !e.Down && !e.Stone && !e.Gone && !e.EmptySlot;
      n[3] += !e.Down;
    }
  }

  // One frame of the command menu with these directions and buttons held.
  void MenuFrame(int32_t directions = 0, int32_t buttons = 0) {
    sys().DirectionBits = directions;
    sys().ButtonBits = buttons;
    CMenuIcDXBtl().Update();
  }
  void MenuFrames(int32_t n, int32_t directions = 0, int32_t buttons = 0) {
    for (int32_t i = 0; i < n; ++i) MenuFrame(directions, buttons);
  }
  // Frames without input until the phase is reached (at most 64).
  bool RunUntilPhase(int32_t phase) {
    for (int32_t i = 0; i < 64; ++i) {
      if (menu().MainWindowState == phase) return true;
      MenuFrame();
    }
    return menu().MainWindowState == phase;
  }
  // A press of one frame, then a frame with nothing held.
  void Tap(int32_t directions, int32_t buttons) {
    MenuFrame(directions, buttons);
    MenuFrame();
  }

  Game game_;
};

}  // namespace battle_testing
