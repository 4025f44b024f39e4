// The map drawer. (Stand-in until the field scene lands: placing an object on
// the view does nothing yet.)
#pragma once

#include <cstdint>

class Game;

class CBGIcDX {
 public:
  explicit CBGIcDX(Game* game) : game_(game) {}
  virtual ~CBGIcDX() = default;
  // Sets an object's screen position from its map position and the camera.
  void PlaceObjectOnView(int32_t object) { (void)object; }

 private:
  Game* game_;
};
