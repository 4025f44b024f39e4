// The title scene: while the progressive texture load runs it shows the
// loading picture; then the backdrop, the logo and the menu of new game and
// load, the save-slot grid, and at full black the hand-over to the field.
#include "field/CTitleIcDX.h"

#include "engine/CDx_Gr.h"
#include "engine/CReSur.h"
#include "engine/CXa2.h"
#include "engine/CXi.h"
#include "engine/Shell.h"
#include "engine/System.h"
#include "field/CEvent001.h"
#include "field/CMenuIcDX.h"
#include "field/CObjectIcDX.h"
#include "field/save_slot_list.h"
#include "field/talk_window.h"
#include "platform/msgbox.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/map_cells.h"
#include "world/world_life_cycle.h"

namespace {

constexpr int32_t kBackdropSlot = 0;
constexpr int32_t kTitleSheetSlot = 2;
constexpr int32_t kBobTop = 16;
constexpr int32_t kScrollPeriod = 720;
constexpr int32_t kMenuSound = 0;
constexpr int32_t kFieldScene = 4;
constexpr int32_t kNewGameMap = 901;
constexpr int32_t kNewGameX = 2208;  // cell (46, 57)
constexpr int32_t kNewGameY = 2736;
constexpr int32_t kFullBlack = 255;
constexpr int32_t kTitleRepeatCounter = 1;
constexpr int32_t kRowRepeatCounter = 2;
constexpr int32_t kColumnRepeatCounter = 8;
constexpr int32_t kSlotRows = 8;

// Program-wide state of the title; never saved. The bob and the scroll keep
// running across visits.
struct TitleStatics {
  int32_t TitleBob = 0;
  int32_t TitleBobFalling = 0;
  int32_t TitleScroll = 0;
  int32_t TitleLoadChosen = 0;
  int32_t TitleRepeating = 0;
  int32_t RowRepeating = 0;
  int32_t ColumnRepeating = 0;
  int32_t PulseFalling = 0;
};
TitleStatics g_title;

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

void Queue(const SpriteDrawCmd& c) { GameInstance->gr->DrawSprite(c); }

// The hand-over's common start: the field rebuilds its objects and music, the
// old map's cells go.
void PrepareFieldStart(MapSceneEntity& w, System& sys) {
  w.Map.Scene.ObjectResetRequest = 1;
  w.Map.Scene.MapAmbienceRequest = 1;
  FreeMapCells(w.Map.MapGrid);
  sys.BgmRestartRequest = 0;
  w.Map.Scene.TextureLoadPending = 0;
}

// The hand-over's common end: the field scene starts at full black and fades in, and so does its music.
void FinishFieldStart(MapSceneEntity& w, System& sys) {
  w.ClearMenuState();
  w.Map.Scene.SceneId = kFieldScene;
  ScreenFadeState& fade = w.Map.ScreenFade;
  fade.FadeLevel = kFullBlack;
  fade.FadeOutSwitch = 0;
  fade.FadeInSwitch = 1;
  w.BattleWords.TitleHighlight = 0;
  sys.BgmFadeOutRequest = 0;
  sys.BgmFadeInRequest = 1;
  // Nothing of the last game's talk, nor a cursor's repeat phase, carries into this one.
  ResetTalkWindowStatics();
  HoldPressesUntilConfirmUp();
  g_title.TitleRepeating = g_title.RowRepeating = g_title.ColumnRepeating = 0;
}

}  // namespace

void ResetTitleStatics() { g_title = TitleStatics{}; }

int32_t TitleSceneStep() {
  Game& game = *GameInstance;
  if (!CReSur(&game).LoadTextures(0)) {
    plat::ShowMessageBox(u"失敗しました。4", u"Error");
    // Trying again would box again every frame with no way out: the program ends.
    EndProgramAfterFailedLoad();
    return 1;
  }
  game.gr->ClearSpriteQueue();
  CTitleIcDX title;
  title.Draw();
  if (game.world->Map.Scene.TextureLoadPending == 0) title.Update();
  game.UpdateScreenFade();
  game.UpdateBgmFade();
  CObjectIcDX overlays(&game);
  overlays.DrawFade();
  overlays.DrawScreenMask();
  overlays.DrawDebugValues();
  return 1;
}

CTitleIcDX::CTitleIcDX() : xa2_(GameInstance->xa2), sys_(GameInstance->sys), titleWorld_(GameInstance->world) {}

CTitleIcDX::~CTitleIcDX() = default;

void CTitleIcDX::Draw() {
  int32_t& bob = g_title.TitleBob;
  if (bob >= kBobTop) {
    g_title.TitleBobFalling = 1;
    --bob;
  } else if (bob <= 0) {
    g_title.TitleBobFalling = 0;
    ++bob;
  } else {
    bob += g_title.TitleBobFalling ? -1 : 1;
  }

  if (titleWorld_->Map.Scene.TextureLoadPending == 0) {
    int32_t& scroll = g_title.TitleScroll;
    scroll = (scroll + 3) % kScrollPeriod;
    const int32_t highlight = titleWorld_->BattleWords.TitleHighlight;
    Queue(PlainSprite(16, scroll, 1536, 768, 0, 0, 512, 256, kTextWhite, kBackdropSlot));
    Queue(PlainSprite(16, scroll - kScrollPeriod, 1536, 768, 0, 0, 512, 256, kTextWhite, kBackdropSlot));
    Queue(PlainSprite(413, 144, 480, 144, 0, 0, 160, 48, kTextWhite, kTitleSheetSlot));
    Queue(PlainSprite(512, highlight == 0 ? 457 + bob : 465, 288, 96, 160, 0, 96, 32, kTextWhite, kTitleSheetSlot));
    Queue(PlainSprite(512, highlight == 1 ? 553 + bob : 561, 288, 96, 160, 32, 96, 32, kTextWhite, kTitleSheetSlot));
  } else {
    Queue(PlainSprite(0, 0, 1536, 768, 0, 256, 512, 256, kTextWhite, kTitleSheetSlot));
    Queue(PlainSprite(400, 241 + bob, 768, 132, 256, 0, 256, 44, kTextWhite, kTitleSheetSlot));
  }
}

bool CTitleIcDX::StartNewGame() {
  MapSceneEntity& w = *titleWorld_;
  System& sys = *sys_;
  w.ResetForNewGame();
  PrepareFieldStart(w, sys);
  sys.PlayFrameCounter[0] = 0;
  sys.PlayFrameCounter[1] = 0;
  w.FieldObjects[0].MapX = kNewGameX;
  w.FieldObjects[0].MapY = kNewGameY;
  w.Map.Scene.MapNumber = kNewGameMap;
  w.Map.Scene.PreviousMapNumber = kNewGameMap;
  // Without its map or its characters the game cannot start.
  if (!LoadScenario(kNewGameMap) || !GameInstance->InitCharacters()) return false;
  FinishFieldStart(w, sys);
  return true;
}

bool CTitleIcDX::ContinueSavedGame() {
  MapSceneEntity& w = *titleWorld_;
  System& sys = *sys_;
  PrepareFieldStart(w, sys);
  g_title.TitleLoadChosen = 0;
  w.Map.Scene.PreviousMapNumber = w.Map.Scene.MapNumber;
  if (!LoadScenario(w.Map.Scene.MapNumber)) return false;
  FinishFieldStart(w, sys);
  GameInstance->RecalculateCharacterStats();
  return true;
}

// A hand-over that failed: the title fades in again with its menu reopening,
// instead of retrying the load at full black every frame.
void CTitleIcDX::BackToTitleMenu() {
  MapSceneEntity& w = *titleWorld_;
  MenuState& menu = w.MenuState;
  menu.PickWindowState = 0;
  menu.PickOpenLevel = 0;
  menu.PageWindowState = 0;
  menu.PageOpenLevel = 0;
  w.FieldBattle.SaveSlotChosenExists = 0;
  g_title.TitleLoadChosen = 0;
  w.Map.ScreenFade.FadeOutSwitch = 0;
  w.Map.ScreenFade.FadeInSwitch = 1;
}

int32_t CTitleIcDX::Update() {
  MapSceneEntity& w = *titleWorld_;
  System& sys = *sys_;
  MenuState& menu = w.MenuState;
  int32_t& W = menu.PickWindowState;
  int32_t& L = menu.PickOpenLevel;
  int32_t& G = menu.PageWindowState;
  int32_t& P = menu.PageOpenLevel;
  int32_t& C = menu.PartyCursor;
  int32_t& chosen_exists = w.FieldBattle.SaveSlotChosenExists;
  ScreenFadeState& fade = w.Map.ScreenFade;
  const bool confirm = ConfirmHeld(sys), cancel = CancelHeld(sys);
  const bool no_load_pending = w.Map.Scene.TextureLoadPending == 0;
  const bool grid_open = InRange(G, kWindowActive, kWindowClosed);

  auto close_title_window = [&] {
    CloseStep(W, L);
    if (W == kWindowClosed) menu.MainWindowState = 0;
  };

  // 1. The title window.
  if (W == kWindowIdle || W == kWindowOpening) OpenStep(W, L);
  if (W == kWindowOpen && !confirm && no_load_pending) W = kWindowActive;
  const bool choosing = (W == kWindowActive && confirm) || W == kWindowClosing;
  if (choosing && C == 0 && no_load_pending) {
    if (W == kWindowActive) xa2_->PlaySe(kMenuSound);
    close_title_window();
  }
  if (choosing && C == 1 && grid_open && chosen_exists == 1 && no_load_pending) {
    if (W == kWindowActive) xa2_->PlaySe(kMenuSound);
    close_title_window();
    G = kWindowClosing;
  }
  if (W == kWindowClosed && !confirm) {
    if (C == 0 && no_load_pending) {
      fade.FadeOutSwitch = 1;
      fade.FadeInSwitch = 0;
    } else if (C == 1 && InRange(G, kWindowActive, kWindowClosed) && chosen_exists == 1 && no_load_pending) {
      g_title.TitleLoadChosen = 1;
      fade.FadeOutSwitch = 1;
      fade.FadeInSwitch = 0;
    }
  }

  // 2. New game at full black.
  if (C == 0 && (fade.FadeLevel & 0xFF) == kFullBlack && W == kWindowClosed) {
    if (!StartNewGame()) {
      BackToTitleMenu();
      return 0;
    }
  }

  // 3. The save-slot grid.
  if (C == 1) {
    if (InRange(G, kWindowOpening, kWindowClosed)) {
      if (confirm && !ConfirmLatched(sys)) {
        if (G == kWindowActive && no_load_pending) {
          const int32_t slot = 2 * menu.PageRow + menu.ColumnCursor;
          const std::u16string path = SaveSlotPath(sys, slot);
          // A damaged save is shown empty and cannot be continued.
          if (InRange(slot, 0, kSaveSlotCount - 1) && CLoadFile::FileExists(path) &&
              CLoadFile(GameInstance).ReadSaveSlot(path, slot) && SaveSlotShowsGame(w.SaveSlotImages[slot])) {
            chosen_exists = 1;
            CLoadFile(GameInstance).ApplySaveSlot(slot);
          } else {
            chosen_exists = 0;
          }
          SetConfirmLatch(sys);
        }
      }
      ReleaseConfirmLatchIfUp(sys);
    }
    if (((confirm && G == kWindowIdle && g_title.TitleLoadChosen == 0) || G == kWindowOpening) && no_load_pending) {
      if (G == kWindowIdle) {
        xa2_->PlaySe(kMenuSound);
        chosen_exists = 0;  // a choice made before the grid opened does not count
      }
      OpenStep(G, P);
    }
    if (G == kWindowOpen && !confirm && no_load_pending) G = kWindowActive;
    if (((cancel && G == kWindowActive) || G == kWindowClosing) && no_load_pending) {
      if (G == kWindowActive) {
        xa2_->PlaySe(kMenuSound);
        chosen_exists = 0;
      }
      CloseStep(G, P);
    }
    if (G == kWindowClosed && !confirm && !cancel && no_load_pending) G = kWindowIdle;

    if ((fade.FadeLevel & 0xFF) == kFullBlack && W == kWindowClosed) {
      if (!ContinueSavedGame()) {
        BackToTitleMenu();
        return 0;
      }
    }
  }

  // 4. The title cursor.
  if (W == kWindowActive && G == kWindowIdle) {
    const bool up = (sys.DirectionBits & kDirUp) != 0 && !confirm;
    const bool down = (sys.DirectionBits & kDirDown) != 0;
    // Two items: a step either way goes to the other one.
    if (StepKeyRepeat(menu.RepeatCounters[kTitleRepeatCounter], g_title.TitleRepeating, up || down)) C = C == 0 ? 1 : 0;
  }

  // 5. The grid cursors: confirm held stops them, but not their repeat counts.
  if (InRange(G, kWindowOpening, kWindowClosed)) {
    const int32_t dirs = sys.DirectionBits;
    const bool up = (dirs & kDirUp) != 0, down = (dirs & kDirDown) != 0;
    const bool left = (dirs & kDirLeft) != 0, right = (dirs & kDirRight) != 0;
    if (CursorRepeat(menu.RepeatCounters[kRowRepeatCounter], g_title.RowRepeating, up || down, confirm)) {
      menu.PageRow = up ? (menu.PageRow + kSlotRows - 1) % kSlotRows : (menu.PageRow + 1) % kSlotRows;
      chosen_exists = 0;
    }
    if (CursorRepeat(menu.RepeatCounters[kColumnRepeatCounter], g_title.ColumnRepeating, left || right, confirm)) {
      menu.ColumnCursor = menu.ColumnCursor == 0 ? 1 : 0;
      chosen_exists = 0;
    }
  }

  // 6.-9. The pulse, the title cursor, the grid.
  StepMenuPulse(w, g_title.PulseFalling);
  if (L > 0) DrawCursor(468, 96 * C + 518 + ((8 - L) * 6) / 16, 384, (L * 6) / 8);
  w.BattleWords.TitleHighlight = C;
  if (InRange(G, kWindowOpening, kWindowClosed) && P > 0) {
    for (int32_t r = 0; r < kSlotRows; ++r) {
      for (int32_t x : {304, 744}) DrawWindow(x, 90 * r, 55 * P, (90 * P) / 8);
    }
    DrawCursor(440 * menu.ColumnCursor + 308, 90 * menu.PageRow + 5 + ((8 - P) * 80) / 16, 430, 10 * P);
    if (P == kOpenLevelFull) {
      CMenuIcDX list;
      list.DrawSaveSlotTimes();
      list.DrawSaveSlotList();
    }
  }
  return 1;
}
