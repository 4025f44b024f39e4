// A Game without devices for the field tests: a small walled map of its own,
// objects put on cells, the queue read back as sprites.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/CDx_Gr.h"
#include "engine/Dice.h"
#include "engine/System.h"
#include "field/field_scene.h"
#include "tests/field/menu_fixture.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"

namespace field_testing {

inline uint32_t FixedSeed() { return 777; }

class FieldFixture : public menu_testing::MenuFixture {
 protected:
  static constexpr int32_t kWidth = 40, kHeight = 30;

  FieldFixture() {
    Dice::SetSeedSourceForTest(&FixedSeed);
    ResetFieldSceneState();
    sys().FieldViewSize[0] = 1248;
    sys().FieldViewSize[1] = 720;
    MapGridBlock& g = world().Map.MapGrid;
    g.Width = kWidth;
    g.Height = kHeight;
    g.Cells = AllocateMapCells(kWidth, kHeight);
    for (int32_t x = 0; x < kWidth; ++x) SetWall(x, 0), SetWall(x, kHeight - 1);
    for (int32_t y = 0; y < kHeight; ++y) SetWall(0, y), SetWall(kWidth - 1, y);
    // Every object starts out of the way: not solid, not a trigger, not placed.
    for (int32_t k = 1; k < kFieldObjectCount; ++k) {
      world().FieldObjects[k].Pages[0].Interaction = 9;
      world().FieldObjects[k].NotPlaced = 1;
    }
    Place(0, 10, 10);
  }
  ~FieldFixture() override {
    FreeMapCells(world().Map.MapGrid);
    Dice::SetSeedSourceForTest(nullptr);
    ResetFieldSceneState();
  }

  void SetWall(int32_t x, int32_t y, uint16_t value = 1) {
    MapGridBlock& g = world().Map.MapGrid;
    g.Cells[static_cast<size_t>(kCollisionPlane) * g.Width * g.Height + static_cast<size_t>(y) * g.Width + x] = value;
  }
  void SetTile(int32_t plane, int32_t x, int32_t y, uint16_t value) {
    MapGridBlock& g = world().Map.MapGrid;
    g.Cells[static_cast<size_t>(plane) * g.Width * g.Height + static_cast<size_t>(y) * g.Width + x] = value;
  }

  // Object k at rest on cell (x, y), facing down.
  FieldObject& Place(int32_t k, int32_t x, int32_t y) {
    FieldObject& o = world().FieldObjects[k];
    o.MapX = 48 * x;
    o.MapY = 48 * y;
    o.DeltaX = o.DeltaY = 0;
    o.StepProgress = 48;
    o.PacedMode = 0;
    o.PaceIndex = 65;
    o.Direction = 10;
    o.NotPlaced = 0;
    return o;
  }
  // A solid person on cell (x, y).
  FieldObject& Person(int32_t k, int32_t x, int32_t y) {
    world().FieldObjects[k].Pages[0].Interaction = 0;
    world().FieldObjects[k].Pages[0].Present = 1;
    return Place(k, x, y);
  }

  FieldObject& player() { return world().FieldObjects[0]; }
  MessageState& msg() { return world().DataTables.MessageState; }
};

}  // namespace field_testing
