// Input: once per frame the keyboard and, in the keyboard-and-pad mode, the
// first pad are polled into the direction and button bits of the settings record.
#pragma once

#include <cstdint>

#include "platform/input.h"

class System;

enum DirectionBit : int32_t { kDirUp = 1, kDirDown = 2, kDirLeft = 4, kDirRight = 8 };
enum ButtonBit : int32_t {
  kButtonConfirm = 0x01,
  kButtonCancel = 0x02,
  kButtonMenu = 0x04,
  kButtonPage = 0x08,
};

struct PadRecord {
  plat::PadState State;
  int32_t Connected = 1;  // cleared for the rest of the run once the pad is found missing
};

class CXi {
 public:
  CXi() = default;
  virtual ~CXi() = default;

  void SetSystem(System* system) { sys_ = system; }
  void Poll();
  void PollPads();
  const PadRecord& Pad(int k) const { return pads_[k & 3]; }

  // The pad button that a ButtonConfig byte selects (0 A, 1 B, 2 X, 3 Y; other
  // remainders of 32 select none of the 16 pad buttons).
  static uint32_t PadMaskForConfig(uint8_t config);

 private:
  void ReadPad(int k);

  System* sys_ = nullptr;
  PadRecord pads_[4];
};
