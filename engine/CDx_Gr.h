// The sprite device. (Stand-in until the graphics device lands: it keeps the
// interface the shell uses and draws nothing.)
#pragma once

#include <cstdint>

class System;
class MapSceneEntity;

// What the device check of a frame found.
enum class DeviceStatus { Ok, HungOrReset, OtherLoss };

class CDx_Gr {
 public:
  CDx_Gr() = default;
  virtual ~CDx_Gr() = default;

  void SetPointers(System* system, MapSceneEntity* world) {
    sys_ = system;
    world_ = world;
  }
  int32_t Init() { return 0; }  // negative on failure
  bool Release() { return true; }
  void ResetPointers() {}
  int32_t Present() { return 0; }
  DeviceStatus CheckDevice() { return DeviceStatus::Ok; }

 private:
  System* sys_ = nullptr;
  MapSceneEntity* world_ = nullptr;
};
