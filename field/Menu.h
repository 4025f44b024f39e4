// The window toolkit every window of the game draws with: the nine-slice
// window, the selection box and the party-column box, their opening
// wrappers, glyph and ASCII text, and the shared rules of the window cycle
// (key repeat, the menu pulse, confirm once per press).
//
// Everything goes to the sprite device of the global Game with texture slot 5
// (the window skin) or the text slots, scale 1, no flip, no rotation, blend 0.
#pragma once

#include <cstdint>

#include "world/MapSceneEntity.h"

class System;
struct SpriteDrawCmd;

constexpr int32_t kWindowSkinSlot = 5;
constexpr uint32_t kTextWhite = 0xFFFFFFFFu;
constexpr uint32_t kTextGrey = 0xFF9F9F9Fu;
constexpr uint32_t kTextHidden = 0x00FFFFFFu;
constexpr int32_t kGlyphSize = 25;     // a glyph cell is drawn 25 x 25
constexpr int32_t kGlyphStep = 20;     // glyph text advances 20 pixels a unit
constexpr int32_t kAsciiWidth = 16;    // an ASCII cell is drawn 16 x 32
constexpr int32_t kAsciiHeight = 32;
constexpr int32_t kAsciiStep = 10;     // ASCII text advances 10 pixels a character

// A sprite with scale 1, no pivot, flip or rotation, blend mode 0.
SpriteDrawCmd PlainSprite(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                          uint32_t colour, int32_t slot);

// Key repeat: a counter at 48 is ready; a held direction moves at once, again
// 48 frames later and then every third frame. The battle command menu uses 56.
constexpr int32_t kKeyRepeatReady = 48;
constexpr int32_t kBattleKeyRepeatReady = 56;

// One frame of a repeating cursor. `counter` is the cursor's entry of
// RepeatCounters, `repeating` its phase flag (kept by the window's own file),
// `held` whether a direction of this cursor is held. True when the cursor
// moves one step in this frame.
bool StepKeyRepeat(int32_t& counter, int32_t& repeating, bool held, int32_t ready = kKeyRepeatReady);

// The same for a cursor that moves only while confirm is up: the count goes on
// while confirm is held, and a held direction waits at the ready count until
// confirm is released.
bool CursorRepeat(int32_t& counter, int32_t& repeating, bool held, bool confirm);

// The menu pulse (0..128, a triangle wave in steps of 4): each window routine
// that shows a cursor steps it once a frame, keeping its own direction flag.
void StepMenuPulse(MapSceneEntity& world, int32_t& falling);

// Input bits of this frame and the confirm-once latch (bit 0 of ButtonLatch).
bool ConfirmHeld(const System& sys);
bool CancelHeld(const System& sys);
bool ConfirmOrCancelHeld(const System& sys);
bool AnyButtonHeld(const System& sys);
bool ConfirmLatched(const System& sys);
void SetConfirmLatch(System& sys);
// Clears the latch while confirm is up (the rule of every latched window).
void ReleaseConfirmLatchIfUp(System& sys);

// A stored name length as a drawer uses it: never below 0 or past the slot.
inline int32_t ClampedNameLength(int32_t length, int32_t width) {
  return length < 0 ? 0 : (length > width ? width : length);
}

// List cells as every menu rule reads them: a cell at or past the live count,
// or holding an id outside its table, is empty (id 0).
int32_t InventoryItemAt(const MapSceneEntity& world, int32_t entry);
int32_t InventoryQuantityAt(const MapSceneEntity& world, int32_t entry);
int32_t LearnedMagicAt(const MapSceneEntity& world, int32_t character, int32_t position);
// The party member at a position (0..4); -1 for a position or id outside the tables.
int32_t PartyMemberAt(const MapSceneEntity& world, int32_t position);

// Party slots whose member takes part (a slot whose id lies outside the
// characters counts as absent). Both searches look at the five slots at most.
bool PartySlotPresent(const MapSceneEntity& world, int32_t slot);
// The first present slot, or -1 when no member is present.
int32_t FirstPresentSlot(const MapSceneEntity& world);
// The next present slot from `slot` in the direction of `step` (+1 or -1),
// wrapping round the five slots; `slot` itself when no other is present.
int32_t StepPresentSlot(const MapSceneEntity& world, int32_t slot, int32_t step);

// The two frame colours of the selection boxes back to their first value
// (the title and the tests start from a known state).
void ResetMenuDrawerStatics();

// One frame of a window opening: state opening and the level up by one; a
// level already at 8 or more stays 8 and the window is open.
inline void OpenStep(int32_t& state, int32_t& level) {
  state = kWindowOpening;
  if (level >= kOpenLevelFull) {
    level = kOpenLevelFull;
    state = kWindowOpen;
  } else {
    ++level;
  }
}

// One frame of a window closing: state closing and the level down by one; at
// 0 the window is closed.
inline void CloseStep(int32_t& state, int32_t& level) {
  state = kWindowClosing;
  if (level < 1) {
    level = 0;
    state = kWindowClosed;
  } else {
    --level;
  }
}

class Menu {
 public:
  Menu();
  virtual ~Menu();

  // A nine-slice window in the style WindowStyle (0..9).
  void DrawWindow(int32_t x, int32_t y, int32_t w, int32_t h);
  // The selection box, with a frame that pulses one call behind MenuPulse.
  void DrawCursor(int32_t x, int32_t y, int32_t w, int32_t h);
  // The party-column box: always x 28, 158 wide, whatever x and w say.
  void DrawTargetCursor(int32_t x, int32_t y, int32_t w, int32_t h);

  // Opening wrappers: nothing while the open level is 0 or less; full size at 8.
  void DrawWindowZoom(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* level);     // from the centre
  void DrawWindowOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* level);  // from the top left
  void DrawCursorOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* level);  // from its middle row
  void DrawTargetCursorOpening(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t* level);

  // Nothing to release: the view owns nothing.
  void DestroyInPlace() {}

  // Glyph text: `length` units from the glyph pages, 25 x 25 each, 20 pixels apart.
  void DrawGlyphText(const char16_t* text, int32_t length, int32_t x, int32_t y, uint32_t colour = kTextWhite);
  // An entry of a name table with its stored length, clamped to the slot;
  // an entry outside the table draws nothing.
  template <int32_t Entries, int32_t Width>
  void DrawNameEntry(const NameTable<Entries, Width>& table, int32_t entry, int32_t x, int32_t y,
                     uint32_t colour = kTextWhite) {
    if (entry < 0 || entry >= Entries) return;
    DrawGlyphText(table.Text[entry], ClampedNameLength(table.Length[entry], Width), x, y, colour);
  }
  // An interface text (SystemTextTable entry).
  void DrawSystemText(int32_t entry, int32_t x, int32_t y, uint32_t colour = kTextWhite);
  // At most max_chars characters of a zero-terminated ASCII text from the
  // plain ASCII sheet, 16 x 32 each, 10 pixels apart.
  void DrawAsciiText(const char* text, int32_t max_chars, int32_t x, int32_t y, uint32_t colour = kTextWhite);

 protected:
  MapSceneEntity& world_;
};
