// What the field menu's files share: the cells under the cursors, the usable
// kinds, and the latches each file keeps for the others to read.
#pragma once

#include <cstdint>

#include "field/field_menu.h"
#include "field/field_menu_common.h"

class System;
class CXa2;
class CXi;
class CMenuIcDX;

namespace field_menu {

constexpr int32_t kListRows = 29;           // item and skill lists
constexpr int32_t kListCells = kListRows * kRowsOfCells;
constexpr int32_t kItemListCells = 303;
constexpr int32_t kItemListLastTop = 216;
constexpr int32_t kSkillListCells = 120;
constexpr int32_t kSkillListLastTop = 33;
constexpr int32_t kCandidateRows = 19;
constexpr int32_t kCandidateLastTop = 246;
constexpr int32_t kCandidatePageCells = 66;
constexpr int32_t kCandidatePageLastTop = 237;
constexpr int32_t kCandidateCellsShown = 57;
constexpr int32_t kEquipmentSlots = 5;
constexpr int32_t kOptionRows = 11;
constexpr int32_t kSaveRows = 8;
constexpr int32_t kFirstPadRow = 6;
constexpr int32_t kLastPadRow = 9;
constexpr int32_t kVolumeRowMusic = 4;
constexpr int32_t kVolumeRowEffects = 5;
constexpr int32_t kWindowStyleRow = 10;
constexpr int32_t kVolumePerStep = 500;

// The party slot the member pick points at, and its character.
inline int32_t PickedId(const MapSceneEntity& w) { return PartyMemberAt(w, w.MenuState.PartyCursor); }
inline bool PickedPresent(const MapSceneEntity& w) { return PartySlotPresent(w, w.MenuState.PartyCursor); }

// The inventory entry under the item page's cursor.
inline int32_t ItemCellEntry(const MapSceneEntity& w) {
  const MenuState& m = w.MenuState;
  return w.Map.Scene.ItemListTop + kRowsOfCells * m.PageRow + m.ColumnCursor;
}
// The inventory entry under the equipment candidate cursor.
inline int32_t CandidateEntry(const MapSceneEntity& w) {
  const MenuState& m = w.MenuState;
  return w.Map.Scene.ItemListTop + kRowsOfCells * m.ListRow + m.ListColumn;
}
// The picked member's skill-list top word (null without a character).
int32_t* SkillListTop(MapSceneEntity& w);
// The magic under the skill page's cursor (0 when the cell is empty).
int32_t SkillCellMagic(const MapSceneEntity& w);
// The record of the skill cell: an empty cell has the empty record.
const MagicRecord& SkillCellRecord(const MapSceneEntity& w);

// Kinds the target window serves.
inline bool UsableItemKind(int32_t kind) { return (kind >= 2 && kind <= 13) || kind == 19 || kind == 20; }
inline bool UsableMagicKind(int32_t kind) { return (kind >= 1 && kind <= 12) || kind == 26 || kind == 27; }
// The picked member can pay the magic's MP and EN costs.
bool PickedCanPay(const MapSceneEntity& w, const MagicRecord& magic);

// Kept by the menu's routine (field/CFieldMenu.cpp).
int32_t ItemTargetsAll();
// Kept by the system steps (field/field_menu_system.cpp).
bool ReturnToTitlePending();
struct OptionShown {
  int32_t Fullscreen, Vsync, Wait, Skip;
  int32_t Pad[4];
};
const OptionShown& OptionShownValues();

// The per-file resets that ResetFieldMenuStatics runs.
void ResetInputStatics();
void ResetActionStatics();
void ResetSystemStatics();

// The steps of UpdateFieldMenu that concern the game and the system.
struct MenuViews {
  System& sys;
  MapSceneEntity& w;
  CXa2& xa2;
  CXi& xi;
};
// The save page; false after a failed write (its boxes were shown).
bool SaveStep(MenuViews& v);
void ApplyOptionsStep(MenuViews& v);
// True when the world was reset to the title in this call.
bool ReturnToTitleStep(CMenuIcDX& menu, MenuViews& v);
void PartyUpkeep(MapSceneEntity& w);

// The drawing halves (field/field_menu_draw.cpp): the windows and cursors
// whatever the open levels, then, with the main window fully open, the
// texts, lists, numbers, pictures and marks (and the return to the title).
void DrawMainAndPick(CMenuIcDX& menu, const MapSceneEntity& w, const System& sys);
void DrawPage(CMenuIcDX& menu, const MapSceneEntity& w);
void DrawItemActionAndTargets(CMenuIcDX& menu, const MapSceneEntity& w);
void DrawTexts(CMenuIcDX& menu, MenuViews& v);

}  // namespace field_menu
