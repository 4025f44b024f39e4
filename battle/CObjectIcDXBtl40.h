// The battle's pop-up texts, its end-of-turn step, the end of the battle with
// its rewards and exit, and the status icons beside the party window: the
// view object the battle frame builds every frame.
#pragma once

#include <cstdint>

class Dice;
class Game;
class System;
class MapSceneEntity;
class BattleSceneEntity;
class CDx_Gr;
struct PartyBattler;
struct EnemyBattler;

class CObjectIcDXBtl40 {
 public:
  explicit CObjectIcDXBtl40(Game* game);
  virtual ~CObjectIcDXBtl40() = default;

  // Pop-ups, write-back, end of turn, end of battle and exit; returns 1.
  int32_t Update();
  // The status icons of the party; returns 1.
  int32_t DrawStatusIcons();

  // Forgets the pop-up colours kept between frames (a return to the title and the tests).
  static void ResetPopupColours();

 private:
  // Pop-up texts.
  void SelectPopupColours();
  void ShowActionTexts();
  void MovePopupRise(int32_t phase);
  void DrawText(const char16_t* text, int32_t x, int32_t y, uint32_t colour);
  void DrawOverEnemy(int32_t slot, const char16_t* text, uint32_t colour);
  void DrawOverMember(int32_t slot, const char16_t* text, uint32_t colour);
  void DrawOver(bool enemies, int32_t slot, const char16_t* text, uint32_t colour);
  bool InFightOnSide(bool enemies, int32_t slot) const;

  // End of turn.
  void RunEndOfTurn(Dice& dice);

  // End of battle.
  void WriteBackParty();
  void TestBattleEnd(Dice& dice);
  void HandOutRewards(Dice& dice);
  void ExitWhenPaged();
  void WriteStatusRows();

  Game* game_;
  System* sys_;
  MapSceneEntity* world_;
  BattleSceneEntity* battle_;
  CDx_Gr* gr_;
};
