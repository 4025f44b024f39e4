// What the command menu and the battle display share about the magic and
// item lists: their tops, their cells and the list flags of the commands.
#pragma once

#include <algorithm>
#include <cstdint>

#include "world/BattleSceneEntity.h"
#include "world/MapSceneEntity.h"

namespace battle {

constexpr int32_t kListRows = 6;
constexpr int32_t kListColumns = 3;
constexpr int32_t kListCells = kListRows * kListColumns;
constexpr int32_t kItemListLastTop = 285;
constexpr int32_t kMagicListLastTop = 102;

// The top word of the item list or of a character's magic list (null for an
// invalid character); a top outside 0..last is brought back into it first.
inline int32_t* ItemListTopWord(MapSceneEntity& w) {
  int32_t& top = w.Map.Scene.BattleItemListTop;
  top = std::clamp(top, 0, kItemListLastTop);
  return &top;
}
inline int32_t* MagicListTopWord(MapSceneEntity& w, int32_t character) {
  if (character < 0 || character >= kCharacterCount) return nullptr;
  int32_t& top = w.Map.Scene.MagicListTop[character];
  top = std::clamp(top, 0, kMagicListLastTop);
  return &top;
}

// The cell under the list cursor, counted from the list top.
inline int32_t CursorCell(const MenuState& ms) {
  return kListColumns * std::clamp(ms.PageRow, 0, kListRows - 1) + std::clamp(ms.ColumnCursor, 0, kListColumns - 1);
}

// A character's learned-magic count within the list's capacity.
inline int32_t LearnedCount(const MapSceneEntity& w, int32_t character) {
  return character >= 0 && character < kCharacterCount
             ? std::clamp(w.DataTables.LearnedCount[character], 0, kLearnEntries)
             : 0;
}
inline int32_t InventoryEntries(const MapSceneEntity& w) {
  return std::clamp(w.DataTables.Inventory.EntryCount, 0, kSavedInventoryEntries);
}

// The list flag a command opens (MagicListOpen for magic, ItemListOpen for items); null for the others.
inline int32_t* ListFlagOf(MapSceneEntity& w, int32_t command) {
  if (command == kCommandMagic) return &w.Map.Scene.MagicListOpen;
  if (command == kCommandItem) return &w.Map.Scene.ItemListOpen;
  return nullptr;
}

// The icon cells of the lists and pages in the interface sheet: an item's
// column in row y 16, a magic's number n (cell ((n + 1) x 16, 64)).
int32_t ItemIconX(const ItemRecord& item);
int32_t MagicIconNumber(const MagicRecord& magic);

// The display's pulse direction back to its start (with the menu's private state).
void ResetBattleDisplayStatics();

}  // namespace battle
