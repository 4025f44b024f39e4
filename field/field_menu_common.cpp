#include "field/field_menu_common.h"

#include "field/CMenuIcDX.h"


namespace field_menu {

bool CursorRepeat(int32_t& counter, int32_t& repeating, bool held, bool confirm) {
  if (held && confirm && counter == kKeyRepeatReady) return false;
  return StepKeyRepeat(counter, repeating, held);
}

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
  for (int32_t k = entry + 1; k < count; ++k) {
    inv.Entries[k - 1] = inv.Entries[k];
    inv.Quantity[k - 1] = inv.Quantity[k];
  }
  inv.EntryCount = count - 1;
}

bool GiveItem(Inventory& inv, int32_t item, int32_t quantity, bool allow_past_save_limit) {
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

int32_t ItemIconX(const ItemRecord& item) {
  const int32_t g = item.ShieldGraphic;
  switch (item.Kind) {
    case 1:
      return 240;
    case kItemWeapon:
      if (g == 2 || g == 3 || (g >= 5 && g <= 7)) return 80;
      if (g == 8 || g == 9) return 96;
      if (g == 10 || g == 11) return 112;
      if (g == 12 || g == 13) return 128;
      if (g == 14 || g == 15) return 144;
      return 48;
    case 15:
      if (g == 1) return 160;
      if (g == 2) return 176;
      return 48;
    case 16:
      return 192;
    case 17:
      return 208;
    case 18:
      return 224;
    default:
      break;
  }
  if ((item.Kind >= 2 && item.Kind <= 13) || item.Kind == 19 || item.Kind == 20) return 64;
  return 48;
}

int32_t SkillIconColumn(const MagicRecord& magic) {
  const int32_t k = magic.Kind;
  if (k >= 1 && k <= 3) return 0;
  if ((k >= 4 && k <= 12) || (k >= 14 && k <= 16) || k == 28 || k == 29) return 1;
  if ((k >= 17 && k <= 19) || k == 30 || k == 31) return 2;
  if ((k >= 20 && k <= 27) || k == 32) return 10;
  if (k != kMagicAttack) return -1;
  const int32_t e = magic.Element;
  if (e >= 14 && e <= 20) return 2;
  switch (e) {
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    case 10: return 7;
    case 9: return 8;
    case 6: return 9;
    case 7: return 11;
    case 8: return 12;
    case 1: return 13;
    default: return -1;
  }
}

}  // namespace field_menu
