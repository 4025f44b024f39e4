// The title scene's view: the scrolling backdrop, the logo and the two menu
// items, the title window with its cursor, the save-slot grid, and the
// hand-overs to a new game or a continued one. Built on the stack each frame.
#pragma once

#include <cstdint>

#include "field/Menu.h"

class CXa2;
class System;
class MapSceneEntity;

class CTitleIcDX : public Menu {
 public:
  CTitleIcDX();
  ~CTitleIcDX() override;

  // Queues the title's pictures (the loading picture while textures load).
  void Draw();
  // Window logic, cursors, the hand-overs and the cursor and grid drawing;
  // 0 when the hand-over could not load its map, else 1.
  int32_t Update();

 private:
  bool StartNewGame();
  bool ContinueSavedGame();
  void BackToTitleMenu();

  CXa2* xa2_;
  System* sys_;
  MapSceneEntity* titleWorld_;
};

// The program-wide counters of the title (the bob, the scroll, the chosen
// load and the cursor latches) back to their start; for the tests.
void ResetTitleStatics();
