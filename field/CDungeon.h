// The map kinds: for each map number whether random encounters happen, which
// battle background a battle there shows and which music plays, and the music
// restart when the player arrives on a map. Built on the stack from the Game.
#pragma once

#include <cstdint>

class Game;
class System;
class MapSceneEntity;

class CDungeon {
 public:
  explicit CDungeon(Game* game);
  virtual ~CDungeon() = default;

  // Sets the encounter switch, the battle background and the music of map n
  // and serves the ambience request; a map without a kind changes nothing and
  // leaves the request set.
  int32_t SelectMapAmbience(int32_t mapNumber);
  // Publishes the map's track, rewound when it changed or a restart was asked
  // for; then fades the field in and gives the input back.
  int32_t RestartBgm(int32_t track);

 private:
  System* sys_;
  MapSceneEntity* world_;
};
