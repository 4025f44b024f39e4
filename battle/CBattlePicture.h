// The battle picture: the view that draws the battlers (shadows, bodies,
// weapon poses, target and command markers, hit overlays) and the action
// effects of magic and items, and keeps the battler bookkeeping the picture
// depends on (knock-outs at the end of an action, the enemies' fades,
// HP/MP/EN clamps, revivals). Built on the stack by the battle frame.
#pragma once

#include <cstdint>

class Game;
class System;
class MapSceneEntity;
class BattleSceneEntity;
struct SpriteDrawCmd;

class CObjectIcDXBtl30 {
 public:
  // Copies the pointers of the global Game.
  CObjectIcDXBtl30();
  virtual ~CObjectIcDXBtl30() = default;
  // Nothing to release: the view owns nothing.
  void DestroyInPlace() {}

  // The battlers and the effect layer; once per battle frame, after the damage step.
  void Draw();
  // The acting member's or the acting enemy's body at three times size.
  void DrawActingMemberPose();
  void DrawActingEnemyPose();
  // Last of the battle drawing: one white frame for a critical hit, else a blank sprite.
  void DrawActionFlash();
  void DrawWhiteFlash();
  void DrawBlank();

 private:
  void KeepBattlers();
  void DrawParty();
  void DrawPartyActor();
  void DrawEnemies();
  void DrawEnemyActor();
  void DrawEnemyPictures();
  void DrawHitOverlay();
  void DrawPlainMember(int32_t slot, bool marker);
  void DrawPlainEnemy(int32_t slot, bool marker);
  void Queue(const SpriteDrawCmd& cmd);

  System* sys_;
  MapSceneEntity* world_;
  BattleSceneEntity* battle_;
  Game* game_;
};

// The battle picture's private statics (the effect colours, blend mode, shot
// position, bob and pulse counters) back to their start.
void ResetBattlePictureStatics();
