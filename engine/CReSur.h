// Texture slots and the progressive texture load. (Stand-in until the
// texture loader lands.)
#pragma once

class Game;

#include <cstdint>

// The texture loads of a map change: type 2 the map's pictures (slots 160..183),
// type 3 the common ones (184..543). (Stand-in: nothing to load.)
class CReSur {
 public:
  explicit CReSur(Game* game) { (void)game; }
  virtual ~CReSur() = default;
  bool LoadTextures(int32_t type) {
    (void)type;
    return true;
  }
};

// Runs every step of the progressive load from its first (after a device re-creation).
inline bool RunFullTextureLoad(Game& game) {
  (void)game;
  return true;
}
