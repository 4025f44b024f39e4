// The in-memory image of one save file: the saved values in unpacked form.
// Byte fields hold the low byte of the live value.
#pragma once

#include <cstdint>

#include "world/records.h"

constexpr int32_t kSaveSlotCount = 16;
constexpr int32_t kEventWordCount = 2048;

struct SaveCharacterImage {
  uint8_t Level;
  int32_t Exp;
  int32_t ExpToNext;
  int32_t Hp;
  int32_t En;
  int32_t Mp;
  uint8_t PowerGrowth;
  uint8_t SpeedGrowth;
  uint8_t VitalityGrowth;
  uint8_t MagicGrowth;
  uint8_t HitRate;
  uint8_t Evasion;
  uint8_t MagicHitRate;
  uint8_t MagicEvasion;
  uint8_t CriticalRate;
  uint8_t Poison;
  uint8_t Paralysis;
  uint8_t Sleep;
  uint8_t Confusion;
  uint8_t Stone;
  uint8_t Silence;
  uint8_t Down;
  int32_t Equipment[5];
  uint8_t BackRow;
  int32_t NextLearnEntry;
  int32_t LearnedBase;
  int32_t LearnedMagic[kLearnEntries];  // magic ids of learned positions 0..119
  int32_t LearnedCount;
};

struct SaveSlotImage {
  SaveCharacterImage Characters[kCharacterCount];
  int32_t ItemIds[kSavedInventoryEntries];
  uint8_t Quantities[kSavedInventoryEntries];
  int32_t EntryCount;
  int32_t MapNumber;
  int32_t CellX;  // the player's cell
  int32_t CellY;
  uint8_t MemberIds[kPartySlots];
  uint8_t Absent[kCharacterCount];
  int32_t Gold;
  int32_t PlayFramesLow;
  int32_t PlayFramesHigh;
  int32_t EventWords[kEventWordCount];
};
