// The map drawer: the tile planes around the camera, the camera that keeps the
// player in the middle of the view, and the placement of an object on the view
// after a map load. Built on the stack from the Game.
#pragma once

#include <cstdint>

class Game;
class System;
class MapSceneEntity;
class CDx_Gr;

class CBGIcDX {
 public:
  explicit CBGIcDX(Game* game);
  virtual ~CBGIcDX() = default;

  // Pass 0 draws planes 0..9 (below the people) and advances the tile
  // animation; pass 1 draws planes 10..16 (above them) from the same first cell.
  int32_t DrawMapLayers(int32_t pass);
  // Keeps the camera on the player and stops it at the map edges; run at rest.
  int32_t UpdateCamera();
  // Sets an object's screen position (and the camera words) from its map
  // position and the player's.
  int32_t PlaceObjectOnView(int32_t object);

 private:
  System* sys_;
  MapSceneEntity* world_;
  CDx_Gr* gr_;
};

// Clears the tile animation clocks and the stored first cell.
void ResetMapDrawState();
