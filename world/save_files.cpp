/*
 * Moves a saved game between three forms: the live world, a SaveSlotImage and the 65,536-byte
 * file. Saving captures the world into an image, packs it and writes it to disk. Loading has two
 * steps: ReadSaveSlot unpacks a file into the world's SaveSlotImages, and ApplySaveSlot copies one
 * of those images into the live world. Packing and unpacking share the offsets below and must
 * change together, or existing files are read wrongly.
 */
#include "world/save_files.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/System.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"

namespace {

// Size of one character block. Blocks start at offset 0 and the item ids at 0x7200 = 48 * 608, so
// there is room for 48 blocks. Fields inside a block are unaligned, so a block cannot be copied
// straight from the struct.
constexpr size_t kCharacterBytes = 608;
constexpr size_t kItemIdsAt = 0x7200;
// The ids take 0x76BC - 0x7200 = 1212 bytes, or 303 words; the quantities take 0x77EB - 0x76BC =
// 303 bytes. More entries than that would run into the fields behind them.
constexpr size_t kQuantitiesAt = 0x76BC;
constexpr size_t kEntryCountAt = 0x77EB;
constexpr size_t kMapNumberAt = 0x77EF;
constexpr size_t kCellXAt = 0x77F3;
constexpr size_t kCellYAt = 0x77F7;
constexpr size_t kMemberIdsAt = 0x77FB;
constexpr size_t kAbsentAt = 0x7800;
constexpr size_t kGoldAt = 0x7830;
constexpr size_t kPlayLowAt = 0x7834;
constexpr size_t kPlayHighAt = 0x7838;
constexpr size_t kEventWordsAt = 0x783B;  // one byte inside the high play-time word

// memcpy works at offsets such as p + 1, where access through an int32_t pointer would be
// misaligned. The bytes keep the machine's own order.
void Put32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }
int32_t Get32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int32_t IdOrZero(int32_t id, int32_t count) { return id >= 0 && id < count ? id : 0; }

// The byte fields of a character image, in file order from offset 21.
template <typename C>
auto CharacterBytes(C& c) {
  // For a const image the pointers are const, so one list serves both reading and writing. Entry k
  // is file byte 21 + k, and the live arrays in CaptureSaveImage and ApplySaveSlot must keep this
  // same order, since they are matched by index alone.
  return std::array<decltype(&c.PowerGrowth), 16>{
      &c.PowerGrowth, &c.SpeedGrowth, &c.VitalityGrowth, &c.MagicGrowth, &c.HitRate, &c.Evasion,
      &c.MagicHitRate, &c.MagicEvasion, &c.CriticalRate, &c.Poison, &c.Paralysis, &c.Sleep,
      &c.Confusion, &c.Stone, &c.Silence, &c.Down};
}

}  // namespace

void CaptureSaveImage(const MapSceneEntity& w, const System& sys, SaveSlotImage& img) {
  img = SaveSlotImage{};
  for (int32_t c = 0; c < kCharacterCount; ++c) {
    const CharacterRecord& r = w.CharacterRecords[c];
    SaveCharacterImage& s = img.Characters[c];
    // Only 0..255 survives this cast: a live value of 300 would be stored as 44. The same holds
    // for the other byte fields.
    s.Level = static_cast<uint8_t>(r.Level);
    s.Exp = r.Exp;
    s.ExpToNext = r.ExpToNext;
    s.Hp = r.Hp;
    s.En = r.En;
    s.Mp = r.Mp;
    const int32_t live[16] = {r.PowerGrowth, r.SpeedGrowth, r.VitalityGrowth, r.MagicGrowth,
                              r.HitRate,     r.Evasion,     r.MagicHitRate,   r.MagicEvasion,
                              r.CriticalRate, r.Poison,     r.Paralysis,      r.Sleep,
                              r.Confusion,   r.Stone,       r.Silence,        r.Down};
    const auto bytes = CharacterBytes(s);
    for (size_t k = 0; k < bytes.size(); ++k) *bytes[k] = static_cast<uint8_t>(live[k]);
    std::copy(r.Equipment, r.Equipment + 5, s.Equipment);
    s.BackRow = static_cast<uint8_t>(r.BackRow);
    s.NextLearnEntry = r.NextLearnEntry;
    s.LearnedBase = r.LearnedBase;
    for (int32_t m = 0; m < kLearnEntries; ++m) {
      s.LearnedMagic[m] = w.DataTables.LearnedMagicLists[c].Entries[m].MagicId;
    }
    s.LearnedCount = w.DataTables.LearnedCount[c];
  }
  const Inventory& inv = w.DataTables.Inventory;
  for (int32_t i = 0; i < kSavedInventoryEntries; ++i) {
    img.ItemIds[i] = inv.Entries[i].ItemId;
    img.Quantities[i] = static_cast<uint8_t>(inv.Quantity[i]);
  }
  img.EntryCount = inv.EntryCount;
  const SceneWords& scene = w.Map.Scene;
  img.MapNumber = scene.MapNumber;
  // The division drops the position inside the cell: MapX 100 gives cell 2, which ApplySaveSlot
  // turns back into 96.
  img.CellX = w.FieldObjects[0].MapX / 48;
  img.CellY = w.FieldObjects[0].MapY / 48;
  for (int32_t k = 0; k < kPartySlots; ++k) img.MemberIds[k] = static_cast<uint8_t>(scene.PartyList.MemberIds[k]);
  for (int32_t c = 0; c < kCharacterCount; ++c) img.Absent[c] = static_cast<uint8_t>(scene.PartyList.Absent[c]);
  img.Gold = scene.Gold;
  img.PlayFramesLow = static_cast<int32_t>(sys.PlayFrameCounter[0]);
  img.PlayFramesHigh = static_cast<int32_t>(sys.PlayFrameCounter[1]);
  std::copy(w.Map.EventWords, w.Map.EventWords + kEventWordCount, img.EventWords);
}

void PackSaveImage(const SaveSlotImage& img, uint8_t (&f)[kSaveBytes]) {
  std::memset(f, 0, kSaveBytes);
  for (int32_t c = 0; c < kCharacterCount; ++c) {
    const SaveCharacterImage& s = img.Characters[c];
    uint8_t* p = f + c * kCharacterBytes;
    p[0] = s.Level;
    Put32(p + 1, s.Exp);
    Put32(p + 5, s.ExpToNext);
    Put32(p + 9, s.Hp);
    Put32(p + 13, s.En);
    Put32(p + 17, s.Mp);
    const auto bytes = CharacterBytes(s);
    for (size_t k = 0; k < bytes.size(); ++k) p[21 + k] = *bytes[k];
    for (int32_t e = 0; e < 5; ++e) Put32(p + 37 + 4 * e, s.Equipment[e]);
    p[57] = s.BackRow;
    Put32(p + 58, s.NextLearnEntry);
    Put32(p + 62, s.LearnedBase);
    Put32(p + 66, s.LearnedCount);
    // The list comes last in the block. With positions 0..119 it ends at 70 + 480 = 550, and the
    // other 58 bytes stay zero from the memset.
    for (int32_t m = 0; m < kLearnEntries; ++m) Put32(p + 70 + 4 * m, s.LearnedMagic[m]);
  }
  for (int32_t i = 0; i < kSavedInventoryEntries; ++i) {
    Put32(f + kItemIdsAt + 4 * i, img.ItemIds[i]);
    f[kQuantitiesAt + i] = img.Quantities[i];
  }
  Put32(f + kEntryCountAt, img.EntryCount);
  Put32(f + kMapNumberAt, img.MapNumber);
  Put32(f + kCellXAt, img.CellX);
  Put32(f + kCellYAt, img.CellY);
  std::copy(img.MemberIds, img.MemberIds + kPartySlots, f + kMemberIdsAt);
  std::copy(img.Absent, img.Absent + kCharacterCount, f + kAbsentAt);
  Put32(f + kGoldAt, img.Gold);
  Put32(f + kPlayLowAt, img.PlayFramesLow);
  // The high word's three low bytes; its fourth byte is the first event word's.
  uint8_t high[4];
  // On a little-endian machine the first three bytes are the low ones, which is the order
  // UnpackSaveImage assumes when it shifts them together. High words up to 0xFFFFFF survive the
  // file.
  std::memcpy(high, &img.PlayFramesHigh, 4);
  std::copy(high, high + 3, f + kPlayHighAt);
  for (int32_t e = 0; e < kEventWordCount; ++e) Put32(f + kEventWordsAt + 4 * e, img.EventWords[e]);
}

void UnpackSaveImage(const uint8_t (&f)[kSaveBytes], SaveSlotImage& img) {
  img = SaveSlotImage{};
  for (int32_t c = 0; c < kCharacterCount; ++c) {
    SaveCharacterImage& s = img.Characters[c];
    const uint8_t* p = f + c * kCharacterBytes;
    s.Level = p[0];
    s.Exp = Get32(p + 1);
    s.ExpToNext = Get32(p + 5);
    s.Hp = Get32(p + 9);
    s.En = Get32(p + 13);
    s.Mp = Get32(p + 17);
    const auto bytes = CharacterBytes(s);
    for (size_t k = 0; k < bytes.size(); ++k) *bytes[k] = p[21 + k];
    for (int32_t e = 0; e < 5; ++e) s.Equipment[e] = Get32(p + 37 + 4 * e);
    s.BackRow = p[57];
    s.NextLearnEntry = Get32(p + 58);
    s.LearnedBase = Get32(p + 62);
    s.LearnedCount = Get32(p + 66);
    for (int32_t m = 0; m < kLearnEntries; ++m) s.LearnedMagic[m] = Get32(p + 70 + 4 * m);
  }
  for (int32_t i = 0; i < kSavedInventoryEntries; ++i) {
    img.ItemIds[i] = Get32(f + kItemIdsAt + 4 * i);
    img.Quantities[i] = f[kQuantitiesAt + i];
  }
  img.EntryCount = Get32(f + kEntryCountAt);
  img.MapNumber = Get32(f + kMapNumberAt);
  img.CellX = Get32(f + kCellXAt);
  img.CellY = Get32(f + kCellYAt);
  std::copy(f + kMemberIdsAt, f + kMemberIdsAt + kPartySlots, img.MemberIds);
  std::copy(f + kAbsentAt, f + kAbsentAt + kCharacterCount, img.Absent);
  img.Gold = Get32(f + kGoldAt);
  img.PlayFramesLow = Get32(f + kPlayLowAt);
  // Only three bytes of the high word were written; the fourth belongs to the event words.
  img.PlayFramesHigh = f[kPlayHighAt] | (f[kPlayHighAt + 1] << 8) | (f[kPlayHighAt + 2] << 16);
  for (int32_t e = 0; e < kEventWordCount; ++e) img.EventWords[e] = Get32(f + kEventWordsAt + 4 * e);
  SanitizeSaveImage(img);
}

// Adjusts the learned lists, equipment and inventory. Hit points, gold, map number, cell and event
// words pass unchanged, and party members are judged by SaveImageUsable instead. A second run
// changes nothing more, so it may be applied to an image that was already unpacked through it.
void SanitizeSaveImage(SaveSlotImage& img) {
  for (SaveCharacterImage& s : img.Characters) {
    s.LearnedCount = std::clamp(s.LearnedCount, 0, kLearnEntries);
    // LearnedBase must be clamped before NextLearnEntry, whose upper limit depends on it. With 120
    // entries and a base of 100, the next entry can be at most 20, so their sum stays within the
    // list. An unclamped base of 130 would make that limit negative, and std::clamp is undefined
    // when the upper bound is below the lower.
    s.LearnedBase = std::clamp(s.LearnedBase, 0, kLearnEntries);
    s.NextLearnEntry = std::clamp(s.NextLearnEntry, 0, kLearnEntries - s.LearnedBase);
    for (int32_t& e : s.Equipment) e = IdOrZero(e, kItemCount);
    for (int32_t& m : s.LearnedMagic) m = IdOrZero(m, kMagicCount);
  }
  img.EntryCount = std::clamp(img.EntryCount, 0, kSavedInventoryEntries);
  for (int32_t i = 0; i < kSavedInventoryEntries; ++i) {
    img.ItemIds[i] = IdOrZero(img.ItemIds[i], kItemCount);
    img.Quantities[i] = std::min<uint8_t>(img.Quantities[i], kMaxQuantity);
  }
}

bool SaveImageUsable(const SaveSlotImage& img) {
  // The ids are unsigned bytes, so the upper bound is the only check needed. One bad member makes
  // the whole image unusable; no id is replaced by 0 as items are.
  return std::all_of(img.MemberIds, img.MemberIds + kPartySlots, [](uint8_t id) { return id < kCharacterCount; });
}

// Slots count from 0. A slot out of range returns false silently, while a failed write also shows
// a message box.
bool CLoadFile::WriteSaveSlot(std::u16string_view path, int32_t slot) {
  if (slot < 0 || slot >= kSaveSlotCount) return false;
  SaveSlotImage image;
  CaptureSaveImage(*world_, *sys_, image);
  uint8_t file[kSaveBytes];
  PackSaveImage(image, file);
  // The old file and the slot image stay as they were unless the whole file was written.
  if (!plat::WriteFileReplacing(path, file, kSaveBytes)) {
    plat::ShowMessageBox(std::u16string(path) + u" 書き込めません。", u"Message");
    return false;
  }
  // This image comes straight from the live world and has not been through SanitizeSaveImage.
  world_->SaveSlotImages[slot] = image;
  return true;
}

// Fills the slot's image without touching the live world. If the read fails, the slot keeps its
// previous image. A true result does not mean the save is usable, because the party check is left
// to SaveImageUsable.
bool CLoadFile::ReadSaveSlot(std::u16string_view path, int32_t slot) {
  if (slot < 0 || slot >= kSaveSlotCount) return false;
  uint8_t file[kSaveBytes] = {};
  if (!ReadRawFile(path, file, kSaveBytes)) return false;
  UnpackSaveImage(file, world_->SaveSlotImages[slot]);
  return true;
}

void CLoadFile::ApplySaveSlot(int32_t slot) {
  if (slot < 0 || slot >= kSaveSlotCount) return;
  // Works on a copy, so the stored image stays as it was. Sanitizing here covers images stored by
  // WriteSaveSlot, which skip the unpacking step.
  SaveSlotImage img = world_->SaveSlotImages[slot];
  SanitizeSaveImage(img);
  // Must stay ahead of the first write to the world: a refused save then leaves the running game
  // untouched instead of half replaced.
  if (!SaveImageUsable(img)) return;
  MapSceneEntity& w = *world_;
  for (int32_t c = 0; c < kCharacterCount; ++c) {
    const SaveCharacterImage& s = img.Characters[c];
    CharacterRecord& r = w.CharacterRecords[c];
    r.Level = s.Level;
    r.Exp = s.Exp;
    r.ExpToNext = s.ExpToNext;
    r.Hp = s.Hp;
    r.En = s.En;
    r.Mp = s.Mp;
    int32_t* const live[16] = {&r.PowerGrowth, &r.SpeedGrowth, &r.VitalityGrowth, &r.MagicGrowth,
                               &r.HitRate,     &r.Evasion,     &r.MagicHitRate,   &r.MagicEvasion,
                               &r.CriticalRate, &r.Poison,     &r.Paralysis,      &r.Sleep,
                               &r.Confusion,   &r.Stone,       &r.Silence,        &r.Down};
    const auto bytes = CharacterBytes(s);
    for (size_t k = 0; k < bytes.size(); ++k) *live[k] = *bytes[k];
    std::copy(s.Equipment, s.Equipment + 5, r.Equipment);
    r.BackRow = s.BackRow;
    r.NextLearnEntry = s.NextLearnEntry;
    r.LearnedBase = s.LearnedBase;
    // Copies every position, including those past LearnedCount, so no magic id from the previous
    // game stays in the list.
    for (int32_t m = 0; m < kLearnEntries; ++m) w.DataTables.LearnedMagicLists[c].Entries[m].MagicId = s.LearnedMagic[m];
    w.DataTables.LearnedCount[c] = s.LearnedCount;
  }
  Inventory& inv = w.DataTables.Inventory;
  for (int32_t i = 0; i < kSavedInventoryEntries; ++i) {
    inv.Entries[i].ItemId = img.ItemIds[i];
    inv.Quantity[i] = img.Quantities[i];
  }
  inv.EntryCount = img.EntryCount;
  SceneWords& scene = w.Map.Scene;
  scene.MapNumber = img.MapNumber;
  // The cell comes unchecked from the file, so the product is formed in 64 bits: cell 50,000,000
  // gives 2,400,000,000, which is cut to 2,147,483,647. Only the player's map position is set
  // here; screen position and camera are not.
  w.FieldObjects[0].MapX = Saturate(static_cast<int64_t>(img.CellX) * 48);
  w.FieldObjects[0].MapY = Saturate(static_cast<int64_t>(img.CellY) * 48);
  for (int32_t k = 0; k < kPartySlots; ++k) scene.PartyList.MemberIds[k] = img.MemberIds[k];
  for (int32_t c = 0; c < kCharacterCount; ++c) scene.PartyList.Absent[c] = img.Absent[c];
  scene.Gold = img.Gold;
  sys_->PlayFrameCounter[0] = static_cast<uint32_t>(img.PlayFramesLow);
  sys_->PlayFrameCounter[1] = static_cast<uint32_t>(img.PlayFramesHigh);
  std::copy(img.EventWords, img.EventWords + kEventWordCount, w.Map.EventWords);
}
