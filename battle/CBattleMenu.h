// The battle's command menu and display: one view built on the stack by the
// battle frame every frame. Update takes the party's commands for the next
// round (command window, magic and item lists, target cursor) and turns the
// result pages after the battle; it draws nothing. Draw draws the windows,
// lists, cursors, status rows and result pages from the same state.
#pragma once

#include <cstdint>

#include "field/Menu.h"

class System;
class MapSceneEntity;
class BattleSceneEntity;
class CDx_Gr;
class CXa2;
struct PartyBattler;

// Command phases of the battle command window (MainWindowState in battle).
enum BattleMenuPhase : int32_t {
  kMenuClosed = 0,
  kMenuOpening = 1,
  kMenuOpened = 2,
  kMenuTarget = 4,
  kMenuCommand = 5,
  kMenuChosen = 6,
  kMenuBack = 7,
  kMenuRegistered = 8,
  kMenuListOpening = 9,
  kMenuList = 10,
  kMenuListCancel = 11,
  kMenuListChosen = 15,
  kMenuFinished = 16,
};

// Target modes of the target cursor (ModeCursor in battle).
enum BattleTargetMode : int32_t {
  kTargetAllEnemies = 0,
  kTargetOneEnemy = 1,
  kTargetOneMember = 2,
  kTargetAllMembers = 3,
  kTargetEverybody = 4,
};

constexpr int32_t kResultPageLast = 8;
constexpr int32_t kResultPageTimeout = 180;

class CMenuIcDXBtl : public Menu {
 public:
  // Copies the pointers of the global Game.
  CMenuIcDXBtl();
  ~CMenuIcDXBtl() override;

  // Command input and result paging, once per battle frame. Returns 1 (unread).
  int32_t Update();
  // The battle's windows and pages, once per battle frame. Returns 1.
  int32_t Draw();
  // The blinking prompt of the result pages.
  void DrawPagePrompt();

 private:
  // Update's parts.
  void UpdateResultPages();
  void OpenCommandWindow();
  void RunPhase();
  void ChooseCommand();
  void TryListEntry();
  void Register();
  void CancelTarget();
  void GoBack();
  void NextMember();
  void EndCommandInput();
  void StepListWindow();
  void MoveListCursor();
  void MoveTargetCursor();
  // Draw's parts.
  void DrawEnemyNames();
  void DrawStatusRows();
  void DrawCommandWindow();
  void KeepListsInOrder();
  void DrawListWindow();
  void DrawItemList(int32_t count, int32_t top);
  void DrawMagicList(int32_t character, int32_t count, int32_t top);
  void WriteBackListEntry();
  void DrawResultPage();
  void DrawDropsPage();
  void DrawLevelUpPage(bool drops);
  void DrawVictoryPage();

  int32_t Member() const;  // CommandMember within the party slots
  PartyBattler& MemberBattler() const;

  CDx_Gr* gr_;
  CXa2* xa2_;
  System* sys_;
  BattleSceneEntity* battle_;
};

// The menu's private state between frames (candidate lists and their
// cursors, key-repeat phases, the page-turn and cancel latches, the pulse
// direction) back to its start; the tests and a return to the title use it.
void ResetBattleMenuState();
