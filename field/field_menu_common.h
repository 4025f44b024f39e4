// Helpers the field menu and the shop share: the window steps, party slots, inventory and skill cells read safely and 64-bit
// gold and statistics arithmetic. (The item and skill icons are the battle
// lists' own, battle/battle_menu_rules.h.)
#pragma once

#include <algorithm>
#include <cstdint>

#include "field/Menu.h"
#include "world/MapSceneEntity.h"

class System;
class CMenuIcDX;

namespace field_menu {

constexpr int32_t kMenuSound = 0;
constexpr int32_t kHealSound = 14;
constexpr int32_t kItemSound = 15;
constexpr int32_t kCureSound = 16;
constexpr int32_t kItemIconSlot = 120;
constexpr int32_t kPartyPictureSlot = 131;
constexpr int32_t kRowsOfCells = 3;  // every list shows three cells a row

inline bool InCycle(int32_t state) { return state >= kWindowOpening && state <= kWindowClosed; }

// Wraps a step of -1 or +1 over 0..n-1.
inline int32_t Wrap(int32_t value, int32_t step, int32_t n) { return ((value + step) % n + n) % n; }

// Back to the first help entry, typewriter restarted (a window closed).
void RestartHelpText(CMenuIcDX& view, MapSceneEntity& w);

// Party slots (PartyMemberAt, PartySlotPresent and the present-slot
// searches of the toolkit read them). The character of a slot, or null.
CharacterRecord* Member(MapSceneEntity& w, int32_t slot);

// Items and magic by id; an id outside its table reads as the empty record 0.
const ItemRecord& Item(const MapSceneEntity& w, int32_t id);
const MagicRecord& Magic(const MapSceneEntity& w, int32_t id);
inline int32_t ValidItemId(int32_t id) { return id >= 0 && id < kItemCount ? id : 0; }
inline int32_t ValidMagicId(int32_t id) { return id >= 0 && id < kMagicCount ? id : 0; }

// The inventory's live entries, never more than the arrays hold.
int32_t EntryCount(const Inventory& inv);
// The record of an inventory cell: a cell past the live entries has the
// empty record, whatever record 0 of the table holds.
const ItemRecord& CellRecord(const MapSceneEntity& w, int32_t entry);
// A cell (InventoryItemAt and InventoryQuantityAt of the toolkit read them) holds an item when its item's Kind is not 0.
bool CellHoldsItem(const MapSceneEntity& w, int32_t entry);
// The first live entry holding the item, or -1.
int32_t FindEntry(const Inventory& inv, int32_t item);
// Removes a live entry: the later entries and their quantities move up by one.
void RemoveEntry(Inventory& inv, int32_t entry);
// Adds quantity to the item's entry, or appends a new entry while the
// inventory holds fewer than the 303 entries a save file keeps. False when
// there was no room. The quantity is not capped here.
bool GiveItem(Inventory& inv, int32_t item, int32_t quantity, bool allow_past_save_limit = false);

// A character's learned magic at a list position; positions at or past its
// LearnedCount hold nothing (magic 0).
int32_t LearnedCount(const MapSceneEntity& w, int32_t character);
int32_t LearnedMagic(const MapSceneEntity& w, int32_t character, int32_t position);

// 32-bit results of 64-bit arithmetic, saturated.
inline int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
inline int32_t SatAdd(int32_t a, int64_t b) { return Saturate(static_cast<int64_t>(a) + b); }

}  // namespace field_menu
