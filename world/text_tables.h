// The three text formats of the data folder, parsed from a file's bytes into
// fixed slots. Text files are UTF-16 little-endian with a byte-order mark that
// is skipped, never checked. A short file leaves the rest of the slots as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kFixedLineUnits = 36;  // a list slot: 16 units of name, CR LF, and room
constexpr int kTextBlockUnits = 800;

// Units of a UTF-16LE byte buffer from a given byte offset; a trailing odd byte is ignored.
class Utf16Reader {
 public:
  Utf16Reader(const std::vector<uint8_t>& bytes, size_t start) : bytes_(bytes), pos_(start) {}
  bool Next(char16_t& unit) {
    if (pos_ + 1 >= bytes_.size()) return false;
    unit = static_cast<char16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t pos_;
};

// The name a list slot holds: up to its first zero unit, never past the slot.
inline std::u16string SlotName(const char16_t (&slot)[kFixedLineUnits]) {
  size_t n = 0;
  while (n < kFixedLineUnits && slot[n] != 0) ++n;
  return std::u16string(slot, n);
}

// A list of file names: line i is 16 units and CR LF, read into slot i; the
// CR LF become the name's terminator.
void ParseFixedLineList(const std::vector<uint8_t>& file, char16_t (*slots)[kFixedLineUnits], int lines);

// A table of short names, entries first..last of slot width `width`. An entry
// ends at CR LF with its length the units before the CR; a line that does not
// end within the slot leaves the length as it was and runs on into the next entry.
void ParseNameTable(const std::vector<uint8_t>& file, char16_t* entries, int32_t* lengths, int width,
                    int first, int last);

// Blocks of six CR LF lines, read from byte 6; a block also ends after 800 units.
void ParseTextBlocks(const std::vector<uint8_t>& file, char16_t (*blocks)[kTextBlockUnits], int count);
