// A small data folder written by the tests: every file the start-up load and
// a map load read, with distinctive values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace data_fixture {

// A list line: the name padded with zero units to 16, then CR LF.
std::u16string ListLine(const std::u16string& name);
// A text file of lines joined with CR LF (each line ends with one).
std::vector<uint8_t> TextFile(const std::vector<std::u16string>& lines);
// A text-block file: the byte-order mark, two filler units, then the blocks.
std::vector<uint8_t> BlockFile(const std::vector<std::vector<std::u16string>>& blocks);

// A map file of width x height with the given planes (missing planes 0).
struct MapPlanes {
  int32_t width = 0, height = 0;
  std::vector<std::vector<uint16_t>> planes;  // up to 19, each width x height
};
std::vector<uint8_t> MapFileBytes(const MapPlanes& map, int32_t header_width, int32_t header_height);

// Writes a complete data folder "data/" into the folder (no sound files).
void WriteDataFolder(const testing_support::TempDir& dir);
// Writes the sound list and its files: every line names one short Ogg file.
void WriteSoundFiles(const testing_support::TempDir& dir);
// Writes map `number`'s lists and files: a 6 x 4 map whose plane 18 places
// objects 1 and 2, object pages and a formation file.
void WriteMap(const testing_support::TempDir& dir, int32_t number);

// The item record fixture values of item i.
int32_t FixtureItemAmount(int32_t item);

}  // namespace data_fixture
