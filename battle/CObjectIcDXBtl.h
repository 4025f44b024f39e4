// The battle's set-up and its round engine: the view object the battle frame
// builds every frame. It owns nothing; everything that lasts lives in the
// battle state and the world state.
#pragma once

#include <cstdint>

class Dice;
class Game;
class System;
class MapSceneEntity;
class BattleSceneEntity;

class CObjectIcDXBtl {
 public:
  explicit CObjectIcDXBtl(Game* game);
  virtual ~CObjectIcDXBtl() = default;

  // Fills the battle state on the first frame of a battle; afterwards it returns at once.
  void SetupBattle();
  // One frame of the round engine: round start, the actor of the frame and its
  // start, poses, the phase machine, the action end and the attribute rebuild.
  int32_t Update();
  // Writes planned action `slot` of enemy slot `enemy` (kinds 0..7; others change nothing).
  void SetEnemyAction(int32_t enemy, int32_t slot, int32_t kind, int32_t value, int32_t side);

 private:
  void DrawTroop(Dice& dice);
  void FillPartyBattlers(Dice& dice);
  void FillEnemyBattlers();
  void PlaceFormation();

  void StartRound(Dice& dice);
  int32_t ChooseEnemyOption(Dice& dice, int32_t enemy) const;
  void CountSides();
  void StartActor(Dice& dice);
  void NarrowToSingleTarget(bool partyKind14Exception);
  void ConfusePartyActor(Dice& dice);
  void ConfuseEnemyActor(Dice& dice);
  void ClearActionResults();
  void SetColours();
  void SetBasePoses();
  void SetActorPose(Dice& dice);
  void SetEnemyPoses();
  void AdvancePhase();
  void EndAction();
  void AdvanceTurn();
  void RebuildAttributes();

  System* sys_;
  MapSceneEntity* world_;
  BattleSceneEntity* battle_;
};
