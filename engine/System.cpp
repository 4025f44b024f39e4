/*
 * Builds the settings record with its start values and gives range-checked access to its raw
 * bytes.
 */
#include "engine/System.h"

#include <cstring>

uint8_t SettingsBytes::Byte(int index) const {
  if (index >= 0 && index < 5) return Head[index];
  // Indexes 5 to 12 belong to the two floats, so they read as 0 here and SetByte ignores them.
  if (index >= 13 && index < 24) return Tail[index - 13];
  return 0;
}

void SettingsBytes::SetByte(int index, uint8_t value) {
  if (index >= 0 && index < 5) Head[index] = value;
  if (index >= 13 && index < 24) Tail[index - 13] = value;
}

SettingsBytes DefaultSettingsBytes() {
  SettingsBytes s{};
  s.SetByte(1, 1);
  s.SetByte(3, 1);
  s.SetByte(4, 1);
  const uint32_t inset_bits = 0x358637BD;  // 0.000001f
  std::memcpy(&s.InsetFloat, &inset_bits, sizeof inset_bits);
  s.KeptFloat = 0.0f;
  for (int b : {13, 16, 17, 19, 21, 22, 23}) s.SetByte(b, 1);
  return s;
}

// The empty braces zero the plain fields of the three blocks, so the body sets only what starts
// non-zero.
System::System() : DisplaySettings{}, InputBlock{}, RuntimeBlock{}, Settings(DefaultSettingsBytes()) {
  CanvasSize[0] = 1280;
  CanvasSize[1] = 720;
  FieldViewSize[0] = 1248;
  FieldViewSize[1] = 720;
  // Points into this same object, so a copied record would still refer to the old one.
  OptionValuesPtr = OptionValues;
  WindowRect = {0, 0, 1280, 720};
  ButtonConfigPtr = ButtonConfig;
  TexelEpsilon = Settings.InsetFloat;
  WindowActive.store(1, std::memory_order_relaxed);
  BgmRestartRequest = 1;
  DataFolderName = u"data\\";
}

System::~System() = default;
