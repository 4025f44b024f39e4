// Keyboard and game pad state, read by polling once per frame.
#pragma once

#include <cstdint>

namespace plat {

// The key numbering the game reads (virtual-key codes).
enum : int {
  kKeyReturn = 0x0D,
  kKeyEscape = 0x1B,
  kKeyLeft = 0x25,
  kKeyUp = 0x26,
  kKeyRight = 0x27,
  kKeyDown = 0x28,
  kKeyA = 0x41,
  kKeyC = 0x43,
  kKeyD = 0x44,
  kKeyF = 0x46,
  kKeyS = 0x53,
  kKeyV = 0x56,
  kKeyX = 0x58,
  kKeyZ = 0x5A,
};

// Fills 256 bytes: 0x80 for every key held now or pressed since the last call.
void PollKeys(uint8_t snapshot[256]);

// Pad buttons as the game reads them.
enum : uint16_t {
  kPadUp = 0x0001,
  kPadDown = 0x0002,
  kPadLeft = 0x0004,
  kPadRight = 0x0008,
  kPadStart = 0x0010,
  kPadBack = 0x0020,
  kPadLeftStick = 0x0040,
  kPadRightStick = 0x0080,
  kPadLeftShoulder = 0x0100,
  kPadRightShoulder = 0x0200,
  kPadA = 0x1000,
  kPadB = 0x2000,
  kPadX = 0x4000,
  kPadY = 0x8000,
};

struct PadState {
  uint32_t packet = 0;
  uint16_t buttons = 0;
};

// Pad numbers 0 to 3 are the game controllers found at start, in order.
// False means the pad is not connected; `state` is then left alone.
bool ReadPad(int pad, PadState& state);

// Test seam: while scripted, the keys and pads come only from these calls.
void ScriptInputForTest(bool scripted);
void SetScriptedKey(int key, bool held);
void TapScriptedKey(int key);  // pressed and released before the next poll
void SetScriptedPad(int pad, bool connected, uint16_t buttons);

}  // namespace plat
