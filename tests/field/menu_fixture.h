// A Game without devices for the window tests: the global Game points at it,
// and the sprite queue is read back as canvas rectangles and source cells.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/CDx_Gr.h"
#include "engine/System.h"
#include "field/Menu.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace menu_testing {

// One queued sprite as the drawing code asked for it.
struct QueuedSprite {
  int32_t x, y, w, h;      // canvas pixels
  int32_t sx, sy, sw, sh;  // texels of its slot
  uint32_t colour;
  int32_t slot;
};

inline int32_t Round(float v) { return static_cast<int32_t>(std::lround(v)); }

inline std::vector<QueuedSprite> QueuedSprites(const CDx_Gr& gr) {
  const SpriteQueue& q = gr.Queue();
  std::vector<QueuedSprite> out;
  for (int32_t i = 0; i < q.Count; ++i) {
    const SpriteVertex& lb = q.Vertices[i * 4];
    const SpriteVertex& rt = q.Vertices[i * 4 + 3];
    const float texels = q.Slots[i] >= kFirstSmallSlot ? 128.0f : 512.0f;
    const float left = (lb.x + 1) * 640, right = (rt.x + 1) * 640;
    const float top = 360 - rt.y * 360, bottom = 360 - lb.y * 360;
    out.push_back({Round(left), Round(top), Round(right - left), Round(bottom - top), Round(lb.u * texels),
                   Round(rt.v * texels), Round((rt.u - lb.u) * texels), Round((lb.v - rt.v) * texels), q.Colours[i],
                   q.Slots[i]});
  }
  return out;
}

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() {
    GameInstance = &game_;
    game_.gr->SetPointers(nullptr, game_.world);  // no texel inset
    ResetMenuDrawerStatics();
  }
  ~MenuFixture() override {
    game_.ReleaseAll();
    GameInstance = nullptr;
  }

  std::vector<QueuedSprite> Sprites() const { return QueuedSprites(*game_.gr); }
  void ClearQueue() { game_.gr->ClearSpriteQueue(); }
  System& sys() { return *game_.sys; }
  MapSceneEntity& world() { return *game_.world; }
  MenuState& menu() { return game_.world->MenuState; }

  Game game_;
};

}  // namespace menu_testing
