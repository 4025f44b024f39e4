/*
 * Builds the six long-lived objects, releases them in reverse order of creation, and moves both
 * fades on by one step per call. The destructor frees nothing, so teardown goes through
 * ReleaseAll, which nulls each pointer and can therefore run twice. The screen fade keeps its
 * state in the world's map block. The music fade keeps its counter and request in System, with a
 * latch here marking a fade under way.
 */
#include "world/Game.h"

#include <algorithm>

#include "engine/CDx_Gr.h"
#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/System.h"
#include "world/BattleSceneEntity.h"
#include "world/MapSceneEntity.h"

Game* GameInstance = nullptr;

namespace {

// Latches of the fades; never saved.
struct FadeLatches {
  int32_t BgmFadeInStarted = 0;
};
FadeLatches g_fade;

template <typename T>
void DeleteOwned(T*& p) {
  delete p;
  p = nullptr;
}

}  // namespace

void ResetBgmFadeLatch() { g_fade = {}; }

Game::Game() {
  sys = new System();
  world = new MapSceneEntity();
  battle = new BattleSceneEntity();
  gr = new CDx_Gr();
  xi = new CXi();
  xa2 = new CXa2();
}

Game::~Game() = default;

int32_t Game::ReleaseAll() {
  DeleteOwned(xa2);
  DeleteOwned(xi);
  DeleteOwned(gr);
  DeleteOwned(battle);
  DeleteOwned(world);
  DeleteOwned(sys);
  return 1;
}

int32_t Game::UpdateScreenFade() {
  ScreenFadeState& f = world->GetMapBlock()->ScreenFade;
  // The level moves by 5 and saturates, whatever value a writer left in it.
  int32_t level = f.FadeLevel & 0xFF;
  if (f.FadeOutSwitch) level = std::min(255, level + 5);
  if (f.FadeInSwitch) {
    if (level != 0) {
      level = std::max(0, level - 5);
    } else {
      f.FadeOutSwitch = 0;
      f.FadeInSwitch = 0;
    }
  }
  f.FadeLevel = level;
  return 1;
}

int32_t Game::UpdateBgmFade() {
  System& s = *sys;
  // Below 100 the quotient would be 0 and the division further down would fail, so 500 stands in;
  // volume / step is then 0 and the first requested call sets the full volume. A volume of 2000
  // gives step 20: a hundred calls set 0, 20 .. 1980, and the next sets exactly 2000.
  const int32_t step = s.BgmVolume < 100 ? 500 : s.BgmVolume / 100;
  if (s.BgmFadeInRequest == 0) return 1;
  if (g_fade.BgmFadeInStarted == 0) {
    s.BgmFadeCounter = 0;
    g_fade.BgmFadeInStarted = 1;
  }
  if (s.BgmFadeCounter < s.BgmVolume / step) {
    const int32_t volume = s.BgmFadeCounter * step;
    xa2->SetBgmVolume(&volume);
    ++s.BgmFadeCounter;
  } else {
    s.BgmFadeCounter = 0;
    s.BgmFadeInRequest = 0;
    xa2->SetBgmVolume(&s.BgmVolume);
    g_fade.BgmFadeInStarted = 0;
  }
  return 1;
}
