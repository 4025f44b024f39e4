// Small readers of the generated world's files, written for these tests from
// the file formats alone (they share nothing with the game's readers).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace swtest {

using Bytes = std::vector<uint8_t>;

// A sample world written once per test program into a temporary folder.
class World {
 public:
  static const World& Get();
  explicit World(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path Data(const std::string& game_name) const;  // '\' becomes '/'
  bool Exists(const std::string& game_name) const;
  Bytes Read(const std::string& game_name) const;

 private:
  std::filesystem::path folder_;
};

Bytes ReadFile(const std::filesystem::path& path);
int32_t I32(const Bytes& b, size_t at);
int I16(const Bytes& b, size_t at);
unsigned U16(const Bytes& b, size_t at);

// UTF-16 text after the byte-order mark; an ASCII copy for messages.
std::u16string Units(const Bytes& b, size_t from_byte = 2);
std::string Ascii(const std::u16string& s);

// A list of 16-unit lines: the names up to their first U+0000; `ok` is
// false when a line is not 16 units and CR LF.
std::vector<std::u16string> FixedLines(const Bytes& b, bool& ok);

// Lines of a name table (CR LF separated, reading from byte 2).
std::vector<std::u16string> NameLines(const Bytes& b);

// Blocks of six lines (reading from byte 6); each block as its lines
// without their CR LF.
std::vector<std::vector<std::u16string>> Blocks(const Bytes& b);

struct Png {
  int width = 0, height = 0, colour_type = -1, bit_depth = 0;
  std::vector<std::array<uint8_t, 3>> palette;
  std::vector<uint8_t> index;  // one byte a pixel (palette pictures)
  uint8_t At(int x, int y) const { return index[size_t(y) * width + x]; }
};
bool ReadPng(const std::filesystem::path& path, Png& out, std::string& error);

struct OggInfo {
  int channels = 0;
  long rate = 0;
  int64_t frames = 0;
};
bool ReadOgg(const std::filesystem::path& path, OggInfo& out);

// A map's file set through its file list.
struct MapFiles {
  int number = 0;
  int width = 0, height = 0;
  std::vector<uint16_t> cells;  // 19 planes
  std::vector<Bytes> pages;     // 8 object page files
  Bytes formations;
  uint16_t Cell(int plane, int x, int y) const { return cells[(size_t(plane) * height + y) * width + x]; }
  int Collision(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 1;
    return Cell(17, x, y);
  }
  // The start cell of object k, or (-1, -1).
  std::pair<int, int> Start(int k) const;
  // Word w (0..8) of object k's record in page p.
  int Page(int p, int k, int w) const { return pages[p][size_t(k) * 256 + w]; }
};
const MapFiles& Map(int number);

extern const int kMapNumbers[12];

}  // namespace swtest
