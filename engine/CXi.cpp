/*
 * Folds one keyboard snapshot per Poll, and pad 0 in mode 1, into two local bit sets that are
 * stored together at the end. SetSystem has to come before the first Poll, which uses that pointer
 * at once.
 */
#include "engine/CXi.h"

#include "engine/System.h"

// The remainder keeps the shift below 32, where it is defined: 3 gives 0x8000, while 4 gives
// 0x10000, above the 16 pad bits.
uint32_t CXi::PadMaskForConfig(uint8_t config) { return 0x1000u << (config % 32u); }

void CXi::ReadPad(int k) {
  PadRecord& p = pads_[k];
  if (!p.Connected) return;
  // Nothing here sets Connected again, so a pad that fails one read is not asked again.
  if (!plat::ReadPad(k, p.State)) p.Connected = 0;
}

void CXi::PollPads() {
  for (int k = 0; k < 4; ++k) ReadPad(k);
}

void CXi::Poll() {
  System& s = *sys_;
  plat::PollKeys(s.KeySnapshot);
  auto key = [&s](int v) { return s.KeySnapshot[v] != 0; };

  int32_t dirs = (key(plat::kKeyUp) ? kDirUp : 0) | (key(plat::kKeyDown) ? kDirDown : 0) |
                 (key(plat::kKeyLeft) ? kDirLeft : 0) | (key(plat::kKeyRight) ? kDirRight : 0);
  int32_t buttons = (key(plat::kKeyZ) ? 0x01 : 0) | (key(plat::kKeyX) ? 0x02 : 0) |
                    (key(plat::kKeyA) ? 0x04 : 0) | (key(plat::kKeyS) ? 0x08 : 0);

  if (s.InputMode == 0) {
    buttons |= (key(plat::kKeyC) ? 0x10 : 0) | (key(plat::kKeyV) ? 0x20 : 0) |
               (key(plat::kKeyD) ? 0x40 : 0) | (key(plat::kKeyF) ? 0x80 : 0);
  } else if (s.InputMode == 1) {
    ReadPad(0);
    const PadRecord& pad = pads_[0];
    if (pad.Connected) {
      const uint32_t held = pad.State.buttons;
      dirs |= static_cast<int32_t>(held & 0x0F);  // the D-pad bits match the direction bits
      for (int b = 0; b < 4; ++b) {
        if (held & PadMaskForConfig(s.ButtonConfig[b])) buttons |= 1 << b;
      }
    }
  } else {
    return;  // any other mode leaves both bit sets as they were
  }
  s.DirectionBits = dirs;
  s.ButtonBits = buttons;
}
