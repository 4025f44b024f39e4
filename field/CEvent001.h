// The event runner: everything that happens on the maps besides walking —
// the page words rewritten from the event words, doors, chests, talks, shops,
// the inn, the choice that completes the party, the scripted battle and the
// ending trigger. The field frame builds one on the stack and calls Update
// once per frame; what an event leaves behind lives in the world state, and
// what keeps it running over many frames in private latches.
#pragma once

#include <cstdint>

#include "field/event_catalogue.h"

class Game;
class CXa2;
class System;
class MapSceneEntity;
class BattleSceneEntity;

class CEvent001 {
 public:
  explicit CEvent001(Game* game);
  virtual ~CEvent001() = default;

  // One frame of all events; false only when a map load through a door failed.
  bool Update();
  // The talk window's step for this frame (CMenuIcDX::ShowTalk).
  int32_t ShowMessage(int32_t firstEntry, int32_t pageCount, int32_t choiceMode, int32_t instantClose);
  // The inn of map 902 at the given price.
  int32_t RunInn(int32_t price);
  // Asks the field for the scripted battle (troop 80).
  int32_t RequestBossBattle();
  // Before a map change: objects to rest and ambience chosen anew, the cells
  // freed, the player at rest, no pending encounter, the event latches cleared.
  bool LeaveMap();

 private:
  // The doors: touched ones, and the town's with their opening sequence; false when a load failed.
  bool RunDoors();
  void LatchDoor(bool town);
  void RunChests();
  void RunPartyChoice();
  void RunPlainTalks();
  void RunShops();
  void RunBoss();
  void RunEnding();
  // At full black: the map change of a fired door; false when its load failed.
  bool ChangeMap(int32_t toMap, int32_t x, int32_t y, bool setsPrevious);
  bool Pressed(int32_t object) const;
  // The object of this map, while its condition holds and it is present, is pressed against.
  bool Pressable(int32_t map, int32_t object, int32_t word, int32_t value) const;
  bool Pressable(const events::SpecialObject& e) const;
  bool Present(int32_t object) const;
  bool WordIs(int32_t word, int32_t value) const;
  void StartFadeOut();

  CXa2* xa2_;
  System* sys_;
  MapSceneEntity* world_;
  BattleSceneEntity* battle_;
};

// Drops every event latch (a new game, the title and the tests).
void ResetMapEventLatches();
// The field starts after another scene (a battle, the title): a confirm still
// held from there has done its work, so it starts no event until released.
void HoldPressesUntilConfirmUp();
