// Stand-ins for the field menu and the shop until they are built: the field
// menu never opens, and a shop closes as soon as it opens, so its event goes
// on to the farewell. Weak, so the real operations take their place.
#include "field/CMenuIcDX.h"
#include "world/MapSceneEntity.h"

__attribute__((weak)) int32_t CMenuIcDX::UpdateFieldMenuInput() { return 1; }

__attribute__((weak)) int32_t CMenuIcDX::UpdateFieldMenu() { return 1; }

__attribute__((weak)) int32_t CMenuIcDX::UpdateShopInput() {
  MenuState& m = mapScene_->MenuState;
  if (mapScene_->Map.Scene.ShopOpen == 1 && m.ShopWindowState == kWindowIdle) {
    m.ShopWindowState = kWindowClosed;
    m.TalkWindowState = kWindowIdle;
    m.MainWindowState = kWindowIdle;
  }
  return 1;
}

__attribute__((weak)) int32_t CMenuIcDX::UpdateShop() { return 1; }
