// The world state. (Stand-in until the world record lands: only the words the
// shell and the fades use.)
#pragma once

#include <cstdint>

struct ScreenFadeState {
  int32_t FadeLevel;  // 0 clear .. 255 black; only the low byte is used
  int32_t MenuPulse;
  int32_t FadeOutSwitch;
  int32_t FadeInSwitch;
  int32_t EndRequest;
  int32_t Spare;
};

struct MapGridBlock {
  int32_t Width;
  int32_t Height;
  uint16_t* Cells;
};

class MapSceneEntity {
 public:
  MapSceneEntity() { Initialize(); }
  virtual ~MapSceneEntity() = default;
  void Initialize() {
    MapGrid = {};
    ScreenFade = {};
    SceneId = 1;
    TextureLoadPending = 1;
    MessageRerenderRequest = 0;
  }

  MapGridBlock MapGrid{};
  ScreenFadeState ScreenFade{};
  int32_t SceneId = 1;
  int32_t TextureLoadPending = 1;
  int32_t MessageRerenderRequest = 0;
};
