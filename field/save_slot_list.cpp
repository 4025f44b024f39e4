// The save-slot list: labels, the party pictures and the play time of every
// slot whose file exists. The slot images are read again from the files
// whenever the list is drawn, so they always match the disk.
#include "field/save_slot_list.h"

#include <cstdio>

#include "engine/CDx_Gr.h"
#include "engine/System.h"
#include "field/CMenuIcDX.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/save_files.h"

namespace {

// Slot i uses system text 76 + i.
constexpr int32_t kFirstSlotLabel = 76;
constexpr int32_t kPartyPictureSlot = 131;
constexpr int32_t kRowPixels = 90;
// 60 frames times 3600 seconds.
constexpr uint64_t kFramesPerHour = 216000;
constexpr uint64_t kMostHours = 9999;

int32_t SlotColumnX(int32_t slot) { return slot % 2 == 0 ? 314 : 754; }
// Two slots share a row: slot 5 is in the right column of row 2, at x 754 and y 180.
int32_t SlotRowY(int32_t slot) { return kRowPixels * (slot / 2); }

}  // namespace

std::u16string SaveSlotPath(const System& sys, int32_t slot) {
  // File numbers start at 1, so slot 9 becomes save0010.dat. Only the last two digits are written,
  // and no separator is put between folder and name.
  const int32_t n = slot + 1;
  char16_t name[] = u"save0000.dat";
  name[6] = static_cast<char16_t>(u'0' + (n / 10) % 10);
  name[7] = static_cast<char16_t>(u'0' + n % 10);
  return sys.ProgramFolder + name;
}

// 219660 frames are one hour, one minute and one second, shown as "   1: 1: 1": the fields are
// padded with blanks, not zeros.
std::string SaveSlotPlayTime(uint32_t low, uint32_t high) {
  const uint64_t frames = (static_cast<uint64_t>(high) << 32) | low;
  uint64_t hours = frames / kFramesPerHour;
  uint64_t minutes = (frames % kFramesPerHour) / 3600;
  uint64_t seconds = (frames % 3600) / 60;
  // Capping before the casts keeps the hours within int and the text at ten characters.
  if (hours > kMostHours) hours = kMostHours, minutes = 59, seconds = 59;
  char text[32];
  std::snprintf(text, sizeof text, "%4d:%2d:%2d", static_cast<int>(hours), static_cast<int>(minutes),
                static_cast<int>(seconds));
  return text;
}

bool SaveSlotShowsGame(const SaveSlotImage& image) { return SaveImageUsable(image); }

// Returns false at the first file that exists but cannot be read; the slots after it then keep
// only their labels.
bool CMenuIcDX::DrawSaveSlotList() {
  for (int32_t i = 0; i < kSaveSlotCount; ++i) DrawSystemText(kFirstSlotLabel + i, SlotColumnX(i), SlotRowY(i) + 4);

  CLoadFile files(GameInstance);
  int32_t party = mapScene_->Map.Scene.PartyList.PartySize;
  // The size comes from the running world, not from the slot. A negative or too large one counts
  // as a full party.
  if (party < 0 || party > kPartySlots) party = kPartySlots;
  for (int32_t i = 0; i < kSaveSlotCount; ++i) {
    const std::u16string path = SaveSlotPath(*sys_, i);
    if (!CLoadFile::FileExists(path)) continue;
    if (!files.ReadSaveSlot(path, i)) return false;
    const SaveSlotImage& image = mapScene_->SaveSlotImages[i];
    // Must come before the member loop, which uses the stored ids as indices without a check of
    // its own.
    if (!SaveSlotShowsGame(image)) continue;
    for (int32_t k = 0; k < party; ++k) {
      const int32_t n = image.MemberIds[k];
      if (image.Absent[n] != 0) continue;  // an absent member leaves its place empty
      // The sheet holds eight 32 by 80 pictures per row: member 10 is cut from x 64, y 80.
      gr_->DrawSprite(PlainSprite(496 + 440 * (i % 2) + 48 * k, SlotRowY(i) + 4, 32, 80, 32 * (n % 8), 80 * (n / 8),
                                  32, 80, kTextWhite, kPartyPictureSlot));
    }
  }
  return true;
}

// Reads no file contents itself: it shows the images DrawSaveSlotList has loaded, so that call has
// to come first.
int32_t CMenuIcDX::DrawSaveSlotTimes() {
  for (int32_t i = 0; i < kSaveSlotCount; ++i) {
    if (!CLoadFile::FileExists(SaveSlotPath(*sys_, i))) continue;
    const SaveSlotImage& image = mapScene_->SaveSlotImages[i];
    if (!SaveSlotShowsGame(image)) continue;
    // The low word goes through uint32_t so that a set top bit is not spread into the high half
    // when the counter is joined.
    const std::string time = SaveSlotPlayTime(static_cast<uint32_t>(image.PlayFramesLow),
                                              static_cast<uint32_t>(image.PlayFramesHigh));
    DrawAsciiText(time.c_str(), 10, SlotColumnX(i), SlotRowY(i) + 60);
  }
  return 1;
}
