// The file view through which the game reads and writes its files: the
// settings file, the data-folder file, the data folder's tables, lists and
// texts, the map files and the save files. Built on the stack; owns nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/text_tables.h"

class Game;
class System;
class MapSceneEntity;

constexpr size_t kSettingsFileSize = 40;
constexpr int32_t kMaxVolumeStep = 20;
constexpr size_t kSaveFileSize = 65536;

// The 40 bytes "Game.ini" would hold for the current settings.
std::array<uint8_t, kSettingsFileSize> BuildSettingsFile(const System& sys);
// Takes a settings file's bytes (null when there is no file) and derives the live settings.
void ApplySettingsFile(System& sys, const uint8_t* bytes, size_t size);

// The box a loader shows when it cannot open its file: the path and the reason.
void ShowMissingFileBox(std::u16string_view path);

class CLoadFile {
 public:
  explicit CLoadFile(Game* game);
  virtual ~CLoadFile() = default;

  // "Game.ini" and "dir.txt" in the program folder.
  bool ReadSettings(std::u16string_view path);
  bool WriteSettings(std::u16string_view path);
  bool ReadDataDirFile(std::u16string_view path);
  bool WriteDataDirFile(std::u16string_view path);

  // The first `size` bytes of a file into a buffer (the rest left as it is).
  bool ReadRawFile(std::u16string_view path, uint8_t* buffer, size_t size);

  // The data folder's lists (names relative to the data folder unless a full path is taken).
  bool ReadSoundList();
  bool ReadGraphicsList();
  bool ReadMapTextureList(std::u16string_view full_path);
  bool ReadCommonTextureList(std::u16string_view full_path);
  bool ReadScenarioFileList(std::u16string_view full_path);

  bool ReadItemNames();
  bool ReadMagicNames();
  bool ReadMonsterNames();
  bool ReadSystemTexts();
  bool ReadCharacterNames();

  bool ReadTalkTexts();
  bool ReadItemDescriptions();
  bool ReadMagicDescriptions();

  bool ReadItemRecords();
  bool ReadMagicRecords();

  // One map: its cell planes, object pages and formations (full paths).
  bool ReadMapFile(std::u16string_view full_path);
  bool ReadObjectPageFile(std::u16string_view full_path, int32_t page);
  bool ReadFormationFile(std::u16string_view full_path);
  // Releases the current map's cell planes.
  bool FreeMapCells();

  // Save files: the live world into slot and file; a file into its slot
  // image; a slot image into the live world.
  bool WriteSaveSlot(std::u16string_view path, int32_t slot);
  bool ReadSaveSlot(std::u16string_view path, int32_t slot);
  void ApplySaveSlot(int32_t slot);
  static bool FileExists(std::u16string_view path);

  // The data folder followed by a relative name.
  std::u16string DataPath(std::u16string_view name) const;

 private:
  // Reads at most `limit` bytes of a file; the missing-file box and false when it cannot be opened.
  bool LoadFile(std::u16string_view full_path, std::vector<uint8_t>& out, size_t limit);
  bool ReadListFile(std::u16string_view full_path, char16_t (*slots)[kFixedLineUnits], int32_t lines);
  bool ReadNameFile(std::u16string_view name, char16_t* text, int32_t* lengths, int32_t width, int32_t first,
                    int32_t last);
  bool ReadBlockFile(std::u16string_view name, char16_t (*blocks)[kTextBlockUnits], int32_t count);

  Game* game_;
  System* sys_;
  MapSceneEntity* world_;
};
