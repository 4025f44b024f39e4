/*
 * Computes character growth and keeps the inventory in order, working directly on the world state
 * passed in. The character functions ignore ids outside the table. Level drives the rest:
 * experience sets it, statistics are rebuilt from it, and learning compares it with each entry's
 * required level, so a caller that changes experience must raise the level before the other two.
 * The inventory functions treat Entries and Quantity as parallel arrays.
 */
#include "world/progression.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "world/MapSceneEntity.h"

namespace {

// Products of data values can leave the 32-bit range; they saturate.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool ValidCharacter(int32_t c) { return c >= 0 && c < kCharacterCount; }

int32_t ItemAmount(const MapSceneEntity& w, int32_t item) {
  // An equipment id outside the item table counts as the empty slot.
  if (item < 0 || item >= kItemCount) item = 0;
  return w.DataTables.ItemRecords[item].Amount;
}

// Limits a stored count to 0..5000, so the loops that use it stay inside the arrays.
int32_t InventoryCount(const Inventory& inv) { return std::clamp(inv.EntryCount, 0, kInventoryCapacity); }

}  // namespace

int32_t ExpToNext(const MapSceneEntity& w, int32_t c) {
  if (!ValidCharacter(c)) return 0;
  const CharacterRecord& r = w.CharacterRecords[c];
  if (r.Level >= kMaxLevel) return 0;
  // Keeps the index at 0 or above for negative levels. Level 3 with 12 experience reads
  // TotalExp[4] = 28 and gives 16.
  const int32_t next = std::max(r.Level + 1, 0);
  return Saturate(static_cast<int64_t>(w.DataTables.ExpTable.TotalExp[next]) - r.Exp);
}

void ApplyLevelFromExp(MapSceneEntity& w, int32_t c) {
  if (!ValidCharacter(c)) return;
  CharacterRecord& r = w.CharacterRecords[c];
  // Tests every level instead of stopping at the next, so one large gain can raise several levels:
  // with totals 0, 2, 10 and 28 for levels 1 to 4, 12 experience gives level 3.
  for (int32_t l = 1; l <= kMaxLevel; ++l) {
    if (r.Exp >= w.DataTables.ExpTable.TotalExp[l]) {
      if (r.Level < l) r.Level = l;
      if (r.Level < 1) r.Level = 1;
    }
  }
}

void UpdateLevelStats(MapSceneEntity& w, int32_t c) {
  if (!ValidCharacter(c)) return;
  CharacterRecord& r = w.CharacterRecords[c];
  const int64_t l = r.Level;
  r.Power = Saturate(l * r.PowerGrowth);
  r.Speed = Saturate(l * r.SpeedGrowth);
  r.Vitality = Saturate(l * r.VitalityGrowth);
  r.Magic = Saturate(l * r.MagicGrowth);
  // Current HP, EN and MP are not touched here. Level 10 with growth 3 gives Vitality 30, MaxHp
  // 120 and MaxEn 7, as the division drops the remainder.
  r.MaxHp = Saturate(4 * static_cast<int64_t>(r.Vitality));
  r.MaxEn = r.Vitality / 4;
  r.MaxMp = r.Magic / 4;
}

void DeriveCharacterStats(MapSceneEntity& w, int32_t c) {
  if (!ValidCharacter(c)) return;
  // Must come first: the sums below read the Power, Vitality and Magic it writes.
  UpdateLevelStats(w, c);
  CharacterRecord& r = w.CharacterRecords[c];
  r.Attack = Saturate(static_cast<int64_t>(r.Power) + ItemAmount(w, r.Equipment[0]));
  int64_t defence = r.Vitality;
  for (int32_t k = 1; k < 5; ++k) defence += ItemAmount(w, r.Equipment[k]);
  r.Defence = Saturate(defence);
  r.MagicAttack = r.Magic;
  r.MagicDefence = r.Magic;
}

void LearnMagicPass(MapSceneEntity& w, int32_t c) {
  if (!ValidCharacter(c)) return;
  CharacterRecord& r = w.CharacterRecords[c];
  int32_t i = r.NextLearnEntry;
  const int32_t b = r.LearnedBase;
  int32_t& count = w.DataTables.LearnedCount[c];
  // Adds in 64 bits so that large stored values cannot overflow before the range test.
  if (i < 0 || b < 0 || static_cast<int64_t>(i) + b >= kLearnEntries) return;
  LearnNotices& notice = w.LearnNotices[c];
  notice.NoticeFirstEntry = i;
  // The list holds 120 magic: a full list learns nothing more, though the
  // pass still marks where it began.
  int32_t n = 0;
  // Stops at the first entry whose level is not reached, even if later entries ask for less.
  while (i + b < kLearnEntries && count < kLearnEntries && r.Level >= r.LearnLevel[i] && r.LearnMagic[i] != 0) {
    const int32_t m = r.LearnMagic[i];
    w.DataTables.LearnedMagicLists[c].Entries[b + i].MagicId = m;
    ++count;
    notice.NoticeMagic[n] = m;
    notice.NoticeFlag = 1;
    notice.NoticeCount += 1;
    ++n;
    ++i;
  }
  // The next pass resumes here, so no entry is granted twice.
  r.NextLearnEntry = i;
}

void SortInventory(Inventory& inv) {
  const int32_t count = InventoryCount(inv);
  for (int32_t i = 0; i < count; ++i) inv.Entries[i].Position = i;
  // Shell sort by item id with gaps 1, 4, 13, 40 and so on; 100 entries start at gap 40.
  int32_t h = 1;
  while (h < count / 3) h = 3 * h + 1;
  while (h > 0) {
    for (int32_t start = h; start < count; ++start) {
      for (int32_t j = start; j >= h && inv.Entries[j].ItemId < inv.Entries[j - h].ItemId; j -= h) {
        std::swap(inv.Entries[j], inv.Entries[j - h]);
        std::swap(inv.Quantity[j], inv.Quantity[j - h]);
      }
    }
    h /= 3;
  }
}

void AddOneItem(Inventory& inv, int32_t item) {
  const int32_t count = InventoryCount(inv);
  for (int32_t i = 0; i < count; ++i) {
    if (inv.Entries[i].ItemId == item) {
      // At 99 the extra item is dropped, and the caller is not told.
      inv.Quantity[i] = std::min(inv.Quantity[i] + 1, kMaxQuantity);
      return;
    }
  }
  // A save file holds 303 entries, so the inventory never grows past them.
  if (count >= kSavedInventoryEntries) return;
  inv.Entries[count].ItemId = item;
  inv.Quantity[count] = 1;
  inv.EntryCount = count + 1;
}

void CompactInventory(Inventory& inv) {
  int32_t i = 0;
  while (i < InventoryCount(inv)) {
    if (inv.Quantity[i] == 0) {
      const int32_t count = InventoryCount(inv);
      for (int32_t k = i + 1; k < count; ++k) {
        inv.Entries[k - 1] = inv.Entries[k];
        inv.Quantity[k - 1] = inv.Quantity[k];
      }
      inv.EntryCount = count - 1;
    }
    ++i;
  }
}
