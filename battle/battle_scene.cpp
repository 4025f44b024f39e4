// The battle scene: every frame the battle's view objects are built on the
// stack and run in one fixed order, each reading what the ones before it
// wrote in the same frame. The frame keeps nothing of its own.
#include "battle/battle_scene.h"

#include "battle/CObjectIcDXBtl.h"
#include "battle/CObjectIcDXBtl40.h"
#include "battle/CBattleMenu.h"
#include "battle/CBattlePicture.h"
#include "engine/CDx_Gr.h"
#include "field/CObjectIcDX.h"
#include "resolution/CObjectIcDXBtl20.h"
#include "resolution/CObjectIcDXBtl21.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {
constexpr int32_t kFirstBackgroundSlot = 280;
constexpr int32_t kBackgroundKinds = 3;
}  // namespace

int32_t DrawBattleBackground(CDx_Gr& gr, int32_t kind) {
  SpriteDrawCmd c;
  c.DstX = -8;
  c.DstY = 0;
  c.DstWidth = 1296;
  c.DstHeight = 768;
  c.SrcWidth = 432;
  c.SrcHeight = 256;
  c.Slot = kFirstBackgroundSlot + (kind >= 0 && kind < kBackgroundKinds ? kind : 0);
  return gr.DrawSprite(c);
}

int32_t Game::BattleSceneFrame() {
  CObjectIcDXBtl engine(this);
  CObjectIcDXBtl20 resolver(this);
  CObjectIcDXBtl21 damage(this);
  CObjectIcDXBtl30 picture;
  CObjectIcDXBtl40 results(this);
  CMenuIcDXBtl menu;
  CObjectIcDX overlays(this);

  gr->ClearSpriteQueue();
  engine.SetupBattle();
  menu.Update();
  DrawBattleBackground(*gr, world->FieldBattle.BattleBackgroundKind);
  engine.Update();
  resolver.ResolveAction();
  damage.ApplyDamage();
  picture.Draw();
  results.Update();
  menu.Draw();
  results.DrawStatusIcons();
  picture.DrawActionFlash();
  UpdateScreenFade();
  UpdateBgmFade();
  overlays.DrawFade();
  overlays.DrawScreenMask();
  overlays.DrawDebugValues();
  return 1;
}
