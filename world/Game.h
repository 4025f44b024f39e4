// The top object: creates, owns and finally deletes the six long-lived
// objects, and runs the screen and music fades that every scene steps.
#pragma once

#include <cstdint>
#include <string>

class System;
class MapSceneEntity;
class BattleSceneEntity;
class CDx_Gr;
class CXi;
class CXa2;

class Game {
 public:
  Game();
  virtual ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  int32_t ReleaseAll();
  int32_t UpdateScreenFade();
  int32_t UpdateBgmFade();

  // The start-up load of every data table, list and picture step.
  bool LoadAllData();

  // New-game characters from the character file; false when it is missing.
  bool InitCharacters();
  // Every character's statistics after a saved game was applied; then the party learns.
  bool RecalculateCharacterStats();
  // Loads one map from its file list, its picture list and the common
  // picture list (names relative to the data folder); true when all loaded.
  bool LoadMapFiles(const std::u16string& list0, const std::u16string& list1, const std::u16string& list2);
  // Places the player and every object on the view after a map file was
  // read: objects 1..254 start on the first cell of plane 18 holding their
  // number + 1, in row order, or are marked not placed.
  void PlaceMapObjects();

  // Scene routines run by the frame loop.
  int32_t FieldSceneFrame();
  int32_t BattleSceneFrame();
  int32_t EndingSceneFrame();

  // Owned, in the order they are created.
  System* sys = nullptr;
  MapSceneEntity* world = nullptr;
  BattleSceneEntity* battle = nullptr;
  CDx_Gr* gr = nullptr;
  CXi* xi = nullptr;
  CXa2* xa2 = nullptr;
};

extern Game* GameInstance;

// The title step, run by the frame loop for scene 1.
int32_t TitleSceneStep();

// Clears the music fade's latch (a return to the title and the tests use it).
void ResetBgmFadeLatch();
