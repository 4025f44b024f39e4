// The battle frame's seams to the components built beside the battle core:
// the command menu and battle display, the action resolution, the damage
// application and the battle picture. Where a component's own header is in
// the tree it is used; until then a stand-in of the same shape is declared
// here, defined in battle_hooks_stub.cpp, and does nothing.
#pragma once

#include <cstdint>

class Game;

#if __has_include("battle/CBattleMenu.h")
#include "battle/CBattleMenu.h"
#else
#define ZELK_STAND_IN_BATTLE_MENU 1
class CMenuIcDXBtl {
 public:
  CMenuIcDXBtl();
  virtual ~CMenuIcDXBtl();
  int32_t Update();
  int32_t Draw();
};
#endif

#if __has_include("resolution/CObjectIcDXBtl20.h")
#include "resolution/CObjectIcDXBtl20.h"
#else
#define ZELK_STAND_IN_RESOLVER 1
class CObjectIcDXBtl20 {
 public:
  explicit CObjectIcDXBtl20(Game* game);
  virtual ~CObjectIcDXBtl20();
  int32_t ResolveAction();
};
#endif

#if __has_include("resolution/CObjectIcDXBtl21.h")
#include "resolution/CObjectIcDXBtl21.h"
#else
#define ZELK_STAND_IN_DAMAGE 1
class CObjectIcDXBtl21 {
 public:
  explicit CObjectIcDXBtl21(Game* game);
  virtual ~CObjectIcDXBtl21();
  int32_t ApplyDamage();
};
#endif

#if __has_include("battle/CObjectIcDXBtl30.h")
#include "battle/CObjectIcDXBtl30.h"
#else
#define ZELK_STAND_IN_PICTURE 1
class CObjectIcDXBtl30 {
 public:
  CObjectIcDXBtl30();
  virtual ~CObjectIcDXBtl30();
  void Draw();
  void DrawActionFlash();
};
#endif
