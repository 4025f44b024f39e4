// The view class of the field objects: the player's input, steps, walking
// animation, the shift of people while the camera scrolls, the collision
// test, how people walk and how an object is drawn; and the screen overlays
// that every scene draws last.
#pragma once

#include <cstdint>

class Game;
class System;
class MapSceneEntity;
class BattleSceneEntity;
class CDx_Gr;

// How a person at rest decides its movement for this frame.
struct NpcMoveParams {
  int32_t Object;
  int32_t DefaultDirection;
  int32_t MoveMode;        // 0 stand, 1 random walk, other: stand facing DefaultDirection
  int32_t RestProgress;    // 48
  int32_t RestPaceIndex;   // 65
};

class CObjectIcDX {
 public:
  explicit CObjectIcDX(Game* game);
  virtual ~CObjectIcDX() = default;

  // The player's step from the held directions (run at rest).
  int32_t HandlePlayerInput();
  // One frame of object k's step.
  int32_t ApplyMovement(int32_t object);
  // The walking frame of object k after its step.
  int32_t AdvanceAnimation(int32_t object);
  // Moves object k (1..254) on screen against the camera's scroll.
  int32_t ScrollWithPlayer(int32_t object);
  // Tests object k's next step against people, triggers and walls; only the
  // player's test writes PlayerBlocked and FacedObject. Returns the outcome:
  // -1 a talk holds the player, 0 free, 1 blocked, 2 a trigger fired.
  int32_t CheckCollision(int32_t object);
  // A person at rest: stands, turns, waits or starts a step.
  int32_t UpdateNpcMovement(const NpcMoveParams& params);
  // Draws the object that the depth sort put in this slot, with its shadow.
  int32_t DrawObject(int32_t slot, int32_t animClock);

  // The fade quad over the whole canvas, as dark as the world's fade level.
  int32_t DrawFade();
  // Four black bands around the view (the battle shows the whole width).
  int32_t DrawScreenMask();
  // A line of four diagnostic numbers above the canvas, where it is never seen.
  int32_t DrawDebugValues();

 private:
  System* sys_;
  MapSceneEntity* world_;
  BattleSceneEntity* battle_;
  CDx_Gr* gr_;
};

// Clears how far each person's walk has gone (the walking state is never saved).
void ResetNpcWalkState();
