// Texture slots and the progressive texture load. (Stand-in until the
// texture loader lands.)
#pragma once

class Game;

// Runs every step of the progressive load from its first (after a device re-creation).
inline bool RunFullTextureLoad(Game& game) {
  (void)game;
  return true;
}
