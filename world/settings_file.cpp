// "Game.ini" (the 40-byte settings record) and "dir.txt" (the data folder's name).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/System.h"
#include "platform/files.h"
#include "platform/utf.h"
#include "world/CLoadFile.h"
#include "world/Game.h"

namespace {

constexpr size_t kDirFileUnits = 80;        // units read from "dir.txt"
constexpr size_t kDirFileWriteUnits = 160;  // units at most written back

}  // namespace

// Works in two stages: the file's bytes go into Settings, then the live values are derived from
// Settings. With a null file the first stage is skipped and the values already in s are used. The
// volumes must then still be in steps, because the end of this function scales them by 500.
void ApplySettingsFile(System& s, const uint8_t* file, size_t size) {
  if (file) {
    uint8_t b[kSettingsFileSize] = {};
    // A short file leaves the remaining bytes zero, so one of 20 bytes sets both volumes to 0.
    std::memcpy(b, file, std::min(size, kSettingsFileSize));
    for (int i = 0; i < 5; ++i) s.Settings.Head[i] = b[i];
    std::memcpy(&s.Settings.InsetFloat, b + 5, 4);
    std::memcpy(&s.Settings.KeptFloat, b + 9, 4);
    for (int i = 13; i < 24; ++i) s.Settings.SetByte(i, b[i]);
    std::memcpy(s.ButtonConfig, b + 24, 10);
    // Volume steps beyond the option page's range would give gains above 1.
    s.BgmVolume = std::min<int32_t>(b[34], kMaxVolumeStep);
    s.SeVolume = std::min<int32_t>(b[35], kMaxVolumeStep);
  }
  const SettingsBytes& sb = s.Settings;
  // A byte other than 0 or 1 keeps the current setting. WaitMode, FramePattern and SoundMode
  // likewise ignore values outside their range.
  if (sb.Byte(2) == 0) s.FullscreenSetting = 0;
  if (sb.Byte(2) == 1) s.FullscreenSetting = 1;
  s.VsyncSetting = sb.Byte(3) != 0 ? 1 : 0;
  if (sb.Byte(16) != 0) s.DataFolderRelative = 1;
  s.InputModeSetting = sb.Byte(17) == 1 ? 1 : 0;
  if (sb.Byte(18) <= 3) s.WaitMode = sb.Byte(18);
  if (sb.Byte(19) <= 2) s.FramePattern = sb.Byte(19);
  s.FrameSkip = sb.Byte(20) != 0 ? 1 : 0;
  if (sb.Byte(21) == 0) s.SoundMode = 0;
  if (sb.Byte(21) == 1 || sb.Byte(21) == 2) s.SoundMode = 2;
  s.FontChoice = 1;
  if (sb.Byte(23) != 0) s.TextSmoothing = 1;

  // Taken before the scaling below, so the option values hold volume steps: step 7 is kept here as
  // 7 while BgmVolume becomes 3500.
  const int32_t derived[10] = {s.FullscreenSetting, s.VsyncSetting, s.WaitMode, s.FrameSkip,
                               s.BgmVolume,         s.SeVolume,     s.ButtonConfig[0],
                               s.ButtonConfig[1],   s.ButtonConfig[2], s.ButtonConfig[3]};
  std::copy(derived, derived + 10, s.OptionValues);
  s.BgmVolume *= 500;
  s.SeVolume *= 500;
  s.TexelEpsilon = sb.InsetFloat;
}

std::array<uint8_t, kSettingsFileSize> BuildSettingsFile(const System& s) {
  std::array<uint8_t, kSettingsFileSize> b{};
  const SettingsBytes& sb = s.Settings;
  // These bytes are written back as Settings holds them, so a value that ApplySettingsFile ignored
  // is preserved. The fields filled below come from the live values instead.
  for (int i : {0, 1, 4, 13, 14, 15, 16, 17, 19, 21, 23}) b[static_cast<size_t>(i)] = sb.Byte(i);
  std::memcpy(b.data() + 5, &sb.InsetFloat, 4);
  std::memcpy(b.data() + 9, &sb.KeptFloat, 4);
  b[2] = static_cast<uint8_t>(s.FullscreenSetting);
  b[3] = static_cast<uint8_t>(s.VsyncSetting);
  b[18] = static_cast<uint8_t>(s.WaitMode);
  b[20] = static_cast<uint8_t>(s.FrameSkip);
  b[22] = static_cast<uint8_t>(s.FontChoice);
  std::memcpy(b.data() + 24, s.ButtonConfig, 10);
  // Undoes the scaling: 3500 / 500 is step 7 again.
  b[34] = static_cast<uint8_t>(s.BgmVolume / 500);
  b[35] = static_cast<uint8_t>(s.SeVolume / 500);
  return b;
}

bool CLoadFile::ReadSettings(std::u16string_view path) {
  std::vector<uint8_t> bytes;
  if (plat::FileHandle f = plat::OpenRead(path)) {
    bytes.resize(kSettingsFileSize);
    // Shrinks the buffer to the bytes really read. An empty file still counts as a file and
    // applies zeros, unlike a missing one, which keeps the values in s.
    bytes.resize(std::fread(bytes.data(), 1, kSettingsFileSize, f.get()));
    ApplySettingsFile(*sys_, bytes.data(), bytes.size());
  } else {
    ApplySettingsFile(*sys_, nullptr, 0);
  }
  return true;
}

bool CLoadFile::WriteSettings(std::u16string_view path) {
  const auto bytes = BuildSettingsFile(*sys_);
  return plat::WriteFileReplacing(path, bytes.data(), bytes.size());
}

bool CLoadFile::ReadDataDirFile(std::u16string_view path) {
  plat::FileHandle f = plat::OpenRead(path);
  if (!f) return false;
  // The zero fill ends the name when the file is shorter than the buffer.
  uint8_t raw[2 + kDirFileUnits * 2] = {};
  std::fread(raw, 1, sizeof raw, f.get());  // the first two bytes are the byte-order mark
  std::u16string text;
  for (size_t i = 0; i < kDirFileUnits; ++i) {
    // Units are little-endian: bytes 0x61 0x00 give 0x0061.
    const char16_t u = static_cast<char16_t>(raw[2 + 2 * i] | (raw[3 + 2 * i] << 8));
    if (u == 0) break;
    text.push_back(u);
  }
  sys_->DirFileText = text;
  sys_->DataFolderName = text;
  return true;
}

bool CLoadFile::WriteDataDirFile(std::u16string_view path) {
  // The little-endian byte-order mark, matching the two bytes ReadDataDirFile skips.
  std::vector<uint8_t> out = {0xFF, 0xFE};
  const std::u16string& name = sys_->DataFolderName;
  for (size_t i = 0; i < name.size() && i < kDirFileWriteUnits && name[i] != 0; ++i) {
    out.push_back(static_cast<uint8_t>(name[i] & 0xFF));
    out.push_back(static_cast<uint8_t>(name[i] >> 8));
  }
  if (plat::WriteFileReplacing(path, out.data(), out.size())) return true;
  std::fprintf(stderr, "could not write %s; the old file is kept\n", plat::NativePath(path).c_str());
  return false;
}
