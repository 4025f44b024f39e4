// The file view through which the game reads and writes its files: the
// settings file, the data-folder file, the save files and the data folder.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class Game;
class System;
class MapSceneEntity;

constexpr size_t kSettingsFileSize = 40;
constexpr int32_t kMaxVolumeStep = 20;

// The 40 bytes "Game.ini" would hold for the current settings.
std::array<uint8_t, kSettingsFileSize> BuildSettingsFile(const System& sys);
// Takes a settings file's bytes (null when there is no file) and derives the live settings.
void ApplySettingsFile(System& sys, const uint8_t* bytes, size_t size);

class CLoadFile {
 public:
  explicit CLoadFile(Game* game);
  virtual ~CLoadFile() = default;

  bool ReadSettings(std::u16string_view path);
  bool WriteSettings(std::u16string_view path);
  bool ReadDataDirFile(std::u16string_view path);
  bool WriteDataDirFile(std::u16string_view path);

  // Reads one save file into its slot image (slot 0..15).
  bool ReadSaveSlot(std::u16string_view path, int32_t slot);
  static bool FileExists(std::u16string_view path);
  // Releases the current map's cell planes.
  void FreeMapCells();

 private:
  Game* game_;
  System* sys_;
  MapSceneEntity* world_;
};
