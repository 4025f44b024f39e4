// One frame of the field: input and the encounter countdown, the map events,
// the player's and the people's steps, the fades, the depth order, the start
// of a battle, the drawing, the way to the closing scene or the title, and
// the windows.
#include "field/field_scene.h"

#include <algorithm>

#include "engine/CDx_Gr.h"
#include "engine/COggVStm.h"
#include "engine/CReSur.h"
#include "engine/CXi.h"
#include "engine/Dice.h"
#include "engine/System.h"
#include "field/CBGIcDX.h"
#include "field/CDungeon.h"
#include "field/CEvent001.h"
#include "field/CMenuIcDX.h"
#include "field/CObjectIcDX.h"
#include "field/event_catalogue.h"
#include "field/field_objects.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

using namespace fieldobj;

namespace {

constexpr int32_t kAnimClockSteps = 48;
constexpr int32_t kFullBlack = 255;
constexpr int32_t kPlayerBaseSpeed = 3;
constexpr int32_t kBattleScene = 3;
constexpr int32_t kBattleTrack = 4;
constexpr int32_t kBossTrack = 3;
constexpr int32_t kCountdownBase = 40;  // cells walked before an encounter: 40..49
constexpr int32_t kCountdownSpread = 9;
constexpr int32_t kDepthGaps[] = {121, 40, 13, 4, 1};

// The field frame's own clock, never saved.
struct FieldFrameState {
  int32_t ObjectAnimClock = 0;  // 0..47
};
FieldFrameState g_field;

bool OneToEight(int32_t state) { return state >= 1 && state <= 8; }
bool OneToSixteen(int32_t state) { return state >= 1 && state <= 16; }

void AdvancePace(FieldObject& o) {
  if (o.PacedMode == 1) o.PaceIndex = std::min(kRestPaceIndex, o.PaceIndex + o.Speed);
}

// Shell sort of the 255 slots by MapY (gaps 121, 40, 13, 4, 1), moving a slot
// only past a strictly greater key: lower objects are drawn later.
void SortByDepth(MapSceneEntity& w) {
  FieldObject* o = w.FieldObjects;
  for (int32_t k = 0; k < kFieldObjectCount; ++k) {
    o[k].DrawOrder = k;
    o[k].DepthKey = o[k].MapY;
  }
  for (int32_t gap : kDepthGaps) {
    for (int32_t i = gap; i < kFieldObjectCount; ++i) {
      for (int32_t j = i; j >= gap && o[j - gap].DepthKey > o[j].DepthKey; j -= gap) {
        std::swap(o[j - gap].DrawOrder, o[j].DrawOrder);
        std::swap(o[j - gap].DepthKey, o[j].DepthKey);
      }
    }
  }
}

}  // namespace

void ResetFieldSceneState() {
  g_field = FieldFrameState{};
  ResetMapDrawState();
  ResetNpcWalkState();
  ResetMapEventLatches();
}

int32_t Game::FieldSceneFrame() {
  System& s = *sys;
  MapSceneEntity& w = *world;
  SceneWords& scene = w.Map.Scene;
  FieldBattleWords& fb = w.FieldBattle;
  BattleWords& words = w.BattleWords;
  ScreenFadeState& fade = w.Map.ScreenFade;
  MenuState& menuState = w.MenuState;
  MessageState& msg = w.DataTables.MessageState;
  FieldObject& player = w.FieldObjects[0];
  const int32_t vw = s.FieldViewSize[0], vh = s.FieldViewSize[1];

  // 1. The queue, and the leader's sheet.
  gr->ClearSpriteQueue();
  CReSur textures(this);
  if (!textures.LoadLeaderPicture()) return 0;
  CDungeon dungeon(this);
  CEvent001 events(this);
  CBGIcDX map(this);
  CObjectIcDX objects(this);
  CMenuIcDX menu;

  // 2. Input and the encounter countdown, at rest outside a door or inn sequence.
  if (!AtRest(player) || words.DoorCounter != 0) {
    fb.EncounterStepCounted = 0;
    scene.PreviousMapNumber = scene.MapNumber;
  } else {
    menu.UpdateFieldMenuInput();
    objects.HandlePlayerInput();
    objects.CheckCollision(0);
    map.UpdateCamera();
    bool ambienceChanged = false;
    if (scene.MapAmbienceRequest == 1) {
      dungeon.SelectMapAmbience(scene.MapNumber);
      ambienceChanged = true;
    }
    if (scene.EncountersEnabled == 1 && fb.EncounterStepCounted == 0) {
      if (fb.EncounterArmed == 0) {
        fb.EncounterCountdown = kCountdownBase + Dice().Range(0, kCountdownSpread);
        fb.EncounterArmed = 1;
      }
      // The first frame on a new map neither counts nor raises an encounter.
      if (!ambienceChanged) --fb.EncounterCountdown;
      if (fb.EncounterCountdown <= 0) {
        fb.EncounterArmed = 0;
        if (scene.MapNumber == scene.PreviousMapNumber && !ambienceChanged) fb.EncounterRequest = 1;
      }
      fb.EncounterStepCounted = 1;
    }
  }

  // 3. The map events.
  events.Update();

  // 4. The player's step, and the people shifted against the camera.
  player.BaseSpeed = kPlayerBaseSpeed;
  objects.ApplyMovement(0);
  objects.AdvanceAnimation(0);
  for (int32_t i = 1; i < kFieldObjectCount; ++i) objects.ScrollWithPlayer(i);
  AdvancePace(player);

  // 5. Everyone else walks at 1; after a map change they start at rest.
  for (int32_t i = 1; i < kFieldObjectCount; ++i) w.FieldObjects[i].BaseSpeed = 1;
  if (scene.ObjectResetRequest == 1) {
    for (int32_t i = 1; i < kFieldObjectCount; ++i) {
      FieldObject& o = w.FieldObjects[i];
      o.Speed = 1;
      o.StepProgress = kRestProgress;
      o.PaceIndex = kRestPaceIndex;
    }
    scene.ObjectResetRequest = 0;
  }

  // 6. The people near the view decide, move and animate.
  for (int32_t i = 1; i < kFieldObjectCount; ++i) {
    FieldObject& o = w.FieldObjects[i];
    const ObjectPage& page = ActivePage(w, i);
    const bool near = o.ScreenX >= -96 && o.ScreenX <= vw + 95 && o.ScreenY >= -240 && o.ScreenY <= vh + 239;
    if (AtRest(o)) {
      const NpcMoveParams stands{i, page.DefaultDirection, 0, kRestProgress, kRestPaceIndex};
      if (o.NotPlaced == 1 || OneToEight(menuState.MainWindowState)) {
        objects.UpdateNpcMovement(stands);
      } else if (OneToEight(menuState.ShopWindowState)) {
        menu.FaceTalkPartner();
        objects.UpdateNpcMovement(stands);
      } else if (near) {
        if (OneToEight(menuState.TalkWindowState) && i == msg.FacedObject && msg.TalkActive == 1) {
          menu.FaceTalkPartner();
          objects.UpdateNpcMovement(stands);
        } else {
          objects.UpdateNpcMovement({i, page.DefaultDirection, page.MoveMode, kRestProgress, kRestPaceIndex});
        }
        objects.CheckCollision(i);
      }
    }
    if (near && !OneToEight(menuState.MainWindowState)) {
      objects.ApplyMovement(i);
      objects.AdvanceAnimation(i);
      AdvancePace(o);
    }
  }

  // 7. Fades.
  UpdateScreenFade();
  UpdateBgmFade();

  // 8. Depth order, and the animation clock.
  SortByDepth(w);
  g_field.ObjectAnimClock = (g_field.ObjectAnimClock + 1) % kAnimClockSteps;

  // 9. A battle starts at full black once the player is at rest; the scripted
  // battle wins over an encounter raised in the same frame.
  const bool scripted = fb.ScriptedBattleRequest >= 1;
  if (AtRest(player) && (fb.EncounterRequest == 1 || scripted)) {
    words.PlayerInputEnabled = 0;
    if (fade.FadeLevel == 0) {
      fade.FadeOutSwitch = 1;
      fade.FadeInSwitch = 0;
    }
    if (fade.FadeLevel == kFullBlack) {
      s.SavedMusicTrack = s.MusicTrack.load();
      s.BgmRestartRequest = 1;
      StartMusicTrack(s, scripted ? kBossTrack : kBattleTrack, true);
      s.BgmRestartRequest = 0;
      w.ClearMenuState();
      msg.TalkActive = 0;  // no talk outlives the hand-over, so the player can walk after the battle
      scene.RandomEncounterBattle = scripted ? 0 : 1;
      words.TroopId = scripted ? events::kBossTroop : 0;
      fb.EncounterRequest = 0;
      fb.ScriptedBattleRequest = 0;
      fade.FadeLevel = kFullBlack;
      fade.FadeOutSwitch = 0;
      fade.FadeInSwitch = 1;
      words.PlayerInputEnabled = 1;
      scene.SceneId = kBattleScene;
    }
  }

  // 10. The map below the people, the people, the map above them; the choice
  // window on the last page of a choice talk.
  map.DrawMapLayers(0);
  for (int32_t slot = 0; slot < kFieldObjectCount; ++slot) objects.DrawObject(slot, g_field.ObjectAnimClock);
  map.DrawMapLayers(1);
  if (scene.ChoiceRequested && msg.PageFinished == 1 && msg.PagesLeft == 1) menu.UpdateChoiceWindow();

  // 11. At full black, the closing scene or the title: the world is reset first.
  const int32_t end = fade.EndRequest;
  if ((end == 1 || end == 2) && fade.FadeLevel == kFullBlack) {
    menu.ReturnToTitle(end == 1 ? 1 : 0);
    ResetMapEventLatches();
  }

  // 12. A closed talk lets its character textures go once the buttons are up.
  if (!(s.ButtonBits & (kButtonConfirm | kButtonCancel)) && menuState.TalkWindowState == kWindowClosed) {
    menuState.TalkWindowState = kWindowIdle;
    for (int32_t slot = kFirstSmallSlot; slot < kFirstSmallSlot + kMessagePageUnits; ++slot) gr->ReleaseTexture(slot);
  }

  // 13. The windows.
  if (OneToSixteen(menuState.TalkWindowState)) menu.DrawMessageWindow();
  if (OneToSixteen(menuState.MainWindowState)) {
    menu.UpdateFieldMenu();
    if (menuState.MainWindowState == kWindowClosed) menuState.MainWindowState = kWindowIdle;
  }
  if (scene.ShopOpen) {
    menu.UpdateShopInput();
    menu.UpdateShop();
  }

  // 14. The field fades twice as fast as the other scenes.
  UpdateScreenFade();
  UpdateBgmFade();

  // 15. The fade quad and the overlays.
  objects.DrawFade();
  objects.DrawScreenMask();
  objects.DrawDebugValues();
  return 1;
}
