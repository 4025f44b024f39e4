/*
 * Turns ids, party slots and inventory cells that may be out of range into something the menus can
 * read without checks of their own: an empty record, a null pointer, -1 or 0. The inventory code
 * takes its length from EntryCount, so a bad stored count cannot lead it past the arrays. Entries
 * and Quantity are parallel arrays and must change together.
 */
#include "field/field_menu_common.h"

#include "field/CMenuIcDX.h"

namespace field_menu {

void RestartHelpText(CMenuIcDX& view, MapSceneEntity& w) {
  w.DataTables.MessageState.HelpEntry = 1;
  w.DataTables.MessageState.PreviousHelpEntry = 0;
  view.ResetMessageText();
}

CharacterRecord* Member(MapSceneEntity& w, int32_t slot) {
  const int32_t id = PartyMemberAt(w, slot);
  return id >= 0 ? &w.CharacterRecords[id] : nullptr;
}

const ItemRecord& Item(const MapSceneEntity& w, int32_t id) { return w.DataTables.ItemRecords[ValidItemId(id)]; }

const MagicRecord& Magic(const MapSceneEntity& w, int32_t id) { return w.DataTables.MagicRecords[ValidMagicId(id)]; }

int32_t EntryCount(const Inventory& inv) { return std::clamp(inv.EntryCount, 0, kInventoryCapacity); }

// Returned by reference, so the empty record is static. With 5 live entries, cell 5 gets it.
const ItemRecord& CellRecord(const MapSceneEntity& w, int32_t entry) {
  static const ItemRecord kEmpty{};
  if (entry < 0 || entry >= EntryCount(w.DataTables.Inventory)) return kEmpty;
  return Item(w, InventoryItemAt(w, entry));
}

bool CellHoldsItem(const MapSceneEntity& w, int32_t entry) { return CellRecord(w, entry).Kind != 0; }

int32_t FindEntry(const Inventory& inv, int32_t item) {
  const int32_t count = EntryCount(inv);
  for (int32_t i = 0; i < count; ++i) {
    if (inv.Entries[i].ItemId == item) return i;
  }
  return -1;
}

void RemoveEntry(Inventory& inv, int32_t entry) {
  const int32_t count = EntryCount(inv);
  if (entry < 0 || entry >= count) return;
  // Ascending order copies each entry before it is overwritten: removing entry 1 of 5 moves 2..4
  // to 1..3.
  for (int32_t k = entry + 1; k < count; ++k) {
    inv.Entries[k - 1] = inv.Entries[k];
    inv.Quantity[k - 1] = inv.Quantity[k];
  }
  inv.EntryCount = count - 1;
}

bool GiveItem(Inventory& inv, int32_t item, int32_t quantity, bool allow_past_save_limit) {
  // An item already held needs no new entry, so it is accepted even when the inventory is full.
  const int32_t held = FindEntry(inv, item);
  if (held >= 0) {
    inv.Quantity[held] = SatAdd(inv.Quantity[held], quantity);
    return true;
  }
  const int32_t count = EntryCount(inv);
  const int32_t limit = allow_past_save_limit ? kInventoryCapacity : kSavedInventoryEntries;
  if (count >= limit) return false;
  inv.Entries[count].ItemId = item;
  inv.Quantity[count] = quantity;
  inv.EntryCount = count + 1;
  return true;
}

int32_t LearnedCount(const MapSceneEntity& w, int32_t character) {
  if (character < 0 || character >= kCharacterCount) return 0;
  return std::clamp(w.DataTables.LearnedCount[character], 0, kLearnedCapacity);
}

}  // namespace field_menu
