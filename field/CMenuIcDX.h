// The window view of the field, the menus and the closing scene: built on the
// stack from the global Game whenever a window operation is called. Its
// operations are defined by the files of each window: the glyph cells here
// (CMenuIcDX.cpp), the talk, choice and help windows (talk_window.cpp), the
// save-slot list (save_slot_list.cpp), the return to the title
// (ending_scene.cpp), the field menu and the shop in their own files.
#pragma once

#include <cstdint>

#include "field/Menu.h"

class System;
class MapSceneEntity;
class BattleSceneEntity;
class CDx_Gr;
class CXi;
class CXa2;

// ShowTalk's result in the frame a talk with instantClose closed at once;
// otherwise it returns 1.
constexpr int32_t kTalkClosedAtOnce = 2;

// Sources and kinds of the typewriter and the help text.
constexpr int32_t kMessageSourceTalk = 0;
constexpr int32_t kMessageSourceHelp = 1;
constexpr int32_t kHelpKindMenu = 0;
constexpr int32_t kHelpKindShopBuy = 1;
constexpr int32_t kHelpKindShopSell = 2;

class CMenuIcDX : public Menu {
 public:
  // A UTF-16 unit (in) and its 25 x 25 cell in the glyph pages (out).
  struct GlyphCell {
    int32_t Unit;
    int32_t X;
    int32_t Y;
    int32_t Slot;
  };

  CMenuIcDX();
  ~CMenuIcDX() override;

  // The glyph-page cell of cell.Unit; a unit outside the glyph list gets the
  // cell of U+0020. Always 1.
  static int32_t GetGlyphCell(GlyphCell& cell);

  // Talk window: the map events call ShowTalk every frame while their talk
  // runs, after setting TalkWindowState to 1 once.
  int32_t ShowTalk(int32_t firstEntry, int32_t pageCount, int32_t choiceMode, int32_t instantClose);
  int32_t DrawMessageWindow();
  // One typewriter step and the drawing of the typed characters.
  int32_t RenderMessageText(int32_t source, int32_t xOff, int32_t yOff, int32_t helpKind);
  int32_t DrawPagePrompt(int32_t place);
  // The description of the item or magic under the cursor; always 1.
  int32_t DrawHelpText(int32_t list, int32_t isSkill, int32_t kind);
  int32_t ResetMessageText();
  // The yes/no window on the last page of a choice talk.
  int32_t UpdateChoiceWindow();
  // Turns the player and the talk partner to each other.
  int32_t FaceTalkPartner();

  // Save-slot list: labels and party pictures (re-reading every existing
  // save file; false at once when one cannot be read), and the play times.
  bool DrawSaveSlotList();
  int32_t DrawSaveSlotTimes();

  // At full black: the reset to the title (scene 1), or to scene 5 when asked.
  int32_t ReturnToTitle(int32_t toScene5);

  // Field menu.
  int32_t UpdateFieldMenuInput();
  int32_t UpdateFieldMenu();
  int32_t DrawFieldWindows();
  int32_t ClearMenuClosed();

  // Shop.
  int32_t UpdateShopInput();
  int32_t UpdateShop();

 protected:
  System* sys_;
  MapSceneEntity* mapScene_;
  BattleSceneEntity* battle_;
  CDx_Gr* gr_;
  CXi* xi_;
  CXa2* xa2_;
};
