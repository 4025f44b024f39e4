// The view class of the field objects. (The screen overlays that every scene
// draws last are here so far; the object operations join them with the field.)
#pragma once

#include <cstdint>

class Game;
class System;
class MapSceneEntity;
class BattleSceneEntity;
class CDx_Gr;

class CObjectIcDX {
 public:
  explicit CObjectIcDX(Game* game);
  virtual ~CObjectIcDX() = default;

  // The fade quad over the whole canvas, as dark as the world's fade level.
  int32_t DrawFade();
  // Four black bands around the view (the battle shows the whole width).
  int32_t DrawScreenMask();
  // A line of four diagnostic numbers above the canvas, where it is never seen.
  int32_t DrawDebugValues();

 private:
  System* sys_;
  MapSceneEntity* world_;
  BattleSceneEntity* battle_;
  CDx_Gr* gr_;
};
