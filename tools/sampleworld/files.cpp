/*
 * Builds data files as byte buffers in memory and writes them under the program folder. The Put
 * functions fill binary tables at fixed offsets, while TextFile and FixedLineList collect UTF-16LE
 * text converted from UTF-8; Output then turns a game-style name into a path and hands the
 * finished buffer to WriteFileOrThrow. Bad text and failed writes end in exceptions.
 */
#include "files.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace sampleworld {

void PutU8(Bytes& b, size_t at, int value) {
  // Growing fills the gap with zeros and keeps what is there, so fields may be written in any
  // order and skipped ones read as 0.
  if (b.size() < at + 1) b.resize(at + 1);
  b[at] = static_cast<uint8_t>(value);
}

void PutU16(Bytes& b, size_t at, int value) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(value);
  b[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutI32(Bytes& b, size_t at, int32_t value) {
  if (b.size() < at + 4) b.resize(at + 4);
  // Going through unsigned keeps the bit pattern: -2 is stored as FE FF FF FF.
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

std::u16string Utf16(std::string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int extra;
    if (c < 0x80) {
      cp = c;
      extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else {
      // Reached for the lead bytes of four-byte sequences and also for a continuation byte where a
      // character should start.
      throw std::runtime_error("text outside the basic plane in the world's source");
    }
    if (i + extra >= s.size())
      throw std::runtime_error("truncated UTF-8 in the world's source");
    // Each continuation byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(static_cast<char16_t>(cp));
    i += 1 + extra;
  }
  return out;
}

TextFile::TextFile() { bytes_ = {0xFF, 0xFE}; }

void TextFile::Units(std::u16string_view units) {
  for (char16_t u : units) {
    bytes_.push_back(static_cast<uint8_t>(u & 0xFF));
    bytes_.push_back(static_cast<uint8_t>(u >> 8));
  }
}

void TextFile::Line(std::string_view utf8) {
  Text(utf8);
  Units(u"\r\n");
}

// A list whose every line is 16 units, shorter names padded with U+0000.
Bytes FixedLineList(const std::vector<std::string>& lines) {
  TextFile f;
  for (const std::string& name : lines) {
    std::u16string u = Utf16(name);
    // The limit counts UTF-16 units, not source bytes. With CR LF a record takes 36 bytes, so
    // record n starts at byte 2 + 36 n.
    if (u.size() > 16) throw std::logic_error("list name longer than 16 units: " + name);
    u.resize(16, u'\0');
    f.Units(u);
    f.Units(u"\r\n");
  }
  return f.bytes();
}

Output::Output(std::filesystem::path program_folder) : root_(std::move(program_folder)) {}

std::filesystem::path Output::DataPath(std::string_view game_name) const {
  std::string native(game_name);
  for (char& c : native)
    if (c == '\\') c = '/';
  return root_ / "data" / native;
}

void Output::Data(std::string_view game_name, const Bytes& bytes) const {
  WriteFileOrThrow(DataPath(game_name), bytes);
}

void Output::Program(std::string_view file_name, const Bytes& bytes) const {
  WriteFileOrThrow(root_ / std::string(file_name), bytes);
}

void WriteFileOrThrow(const std::filesystem::path& path, const Bytes& bytes) {
  // A failure here is ignored because opening the file then fails and is reported below.
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes the buffer, so a write that fails this late is noticed too.
  f.close();
  if (!f) throw std::runtime_error("cannot write " + path.string());
}

Bytes ReadFileOrThrow(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace sampleworld
