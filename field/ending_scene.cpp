// The closing scene: one full-screen picture fades in, holds, fades out, and
// the game goes back to the title at full black. It reads no input.
#include "engine/CDx_Gr.h"
#include "engine/COggVStm.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "field/CObjectIcDX.h"
#include "field/ending_scene.h"
#include "field/talk_window.h"
#include "world/BattleSceneEntity.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"

namespace {

constexpr int32_t kClosingPictureSlot = 3;
constexpr int32_t kHoldFrames = 180;
constexpr int32_t kFullBlack = 255;
constexpr int32_t kTitleScene = 1;
constexpr int32_t kClosingScene = 5;

// Frames of the closing scene; never saved, left at 0 for the next visit.
struct EndingStatics {
  int32_t EndingFrameCounter = 0;
};
EndingStatics g_ending;

}  // namespace

int32_t Game::EndingSceneFrame() {
  gr->ClearSpriteQueue();
  // Three times enlarged from the top half of the picture; it runs past the canvas edges.
  gr->DrawSprite(PlainSprite(16, 0, 1536, 768, 0, 0, 512, 256, 0xFFFFFFFFu, kClosingPictureSlot));
  UpdateScreenFade();
  UpdateBgmFade();
  CObjectIcDX overlays(this);
  overlays.DrawFade();
  overlays.DrawScreenMask();
  overlays.DrawDebugValues();

  if (g_ending.EndingFrameCounter <= kHoldFrames) {
    ++g_ending.EndingFrameCounter;
  } else {
    ScreenFadeState& fade = world->Map.ScreenFade;
    fade.FadeOutSwitch = 1;
    fade.FadeInSwitch = 0;
    world->MenuState.TalkWindowState = 0;
    g_ending.EndingFrameCounter = 0;
    CMenuIcDX().ReturnToTitle(0);
  }
  return 1;
}

int32_t CMenuIcDX::ReturnToTitle(int32_t toScene5) {
  MapSceneEntity& w = *mapScene_;
  if ((w.Map.ScreenFade.FadeLevel & 0xFF) != kFullBlack) return 1;
  w.Map.Scene.ObjectResetRequest = 1;
  w.Map.Scene.MapAmbienceRequest = 1;
  FreeMapCells(w.Map.MapGrid);
  StartMusicTrack(*sys_, 0, false);
  sys_->BgmRestartRequest = 0;
  w.Map.Scene.MapNumber = 0;
  w.Map.Scene.PreviousMapNumber = 0;
  battle_->Reset();
  w.ResetToTitle();
  w.ClearMenuState();
  // The last game's talk and music fade leave nothing behind.
  ResetTalkWindowStatics();
  ResetBgmFadeLatch();
  ScreenFadeState& fade = w.Map.ScreenFade;
  fade.FadeOutSwitch = 0;
  fade.FadeInSwitch = 1;
  fade.EndRequest = 0;
  w.Map.Scene.SceneId = toScene5 ? kClosingScene : kTitleScene;
  fade.FadeLevel = kFullBlack;
  return 1;
}

void ResetEndingStatics() { g_ending = EndingStatics{}; }
