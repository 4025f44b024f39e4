// Little-endian byte buffers, UTF-16 text and the folder the world is written to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sampleworld {

using Bytes = std::vector<uint8_t>;

// Writes little-endian values at fixed offsets of a buffer.
void PutU8(Bytes& b, size_t at, int value);
void PutU16(Bytes& b, size_t at, int value);
void PutI32(Bytes& b, size_t at, int32_t value);

// UTF-8 source text to UTF-16 units (the texts of the world are written in
// the source as UTF-8).
std::u16string Utf16(std::string_view utf8);

// A UTF-16LE text file under construction: the byte-order mark first.
class TextFile {
 public:
  TextFile();
  void Units(std::u16string_view units);
  void Text(std::string_view utf8) { Units(Utf16(utf8)); }
  void Line(std::string_view utf8);  // the text, then CR LF
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A list of file names: every line exactly 16 units and CR LF, shorter
// names padded with U+0000.
Bytes FixedLineList(const std::vector<std::string>& lines);

// The program folder that receives the world. Names inside the data folder
// are given as the game spells them, with '\' between folder and file.
class Output {
 public:
  explicit Output(std::filesystem::path program_folder);
  const std::filesystem::path& program_folder() const { return root_; }
  std::filesystem::path DataPath(std::string_view game_name) const;
  // Writes a file of the data folder; throws std::runtime_error on failure.
  void Data(std::string_view game_name, const Bytes& bytes) const;
  void Program(std::string_view file_name, const Bytes& bytes) const;

 private:
  std::filesystem::path root_;
};

void WriteFileOrThrow(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFileOrThrow(const std::filesystem::path& path);

}  // namespace sampleworld
