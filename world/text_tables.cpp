/*
 * Splits text files into fixed-size slots of UTF-16 units that the caller owns. Each parser takes
 * units in order from a Utf16Reader and returns as soon as it yields no more, leaving later slots
 * untouched.
 */
#include "world/text_tables.h"

#include <cstring>

void ParseFixedLineList(const std::vector<uint8_t>& file, char16_t (*slots)[kFixedLineUnits], int lines) {
  Utf16Reader in(file, 2);
  for (int i = 0; i < lines; ++i) {
    char16_t* slot = slots[i];
    int k = 0;
    for (; k < 18 && in.Next(slot[k]); ++k) {
    }
    // A line is always 18 units, 16 of text and the line break, which is blanked here. Shorter
    // text must be padded in the file.
    if (slot[16] == u'\r' && slot[17] == u'\n') slot[16] = slot[17] = 0;
    if (k < 18) return;
  }
}

void ParseNameTable(const std::vector<uint8_t>& file, char16_t* entries, int32_t* lengths, int width,
                    int first, int last) {
  Utf16Reader in(file, 2);
  for (int e = first; e <= last; ++e) {
    char16_t* slot = entries + static_cast<size_t>(e) * width;
    // The unit before position 0 is the last position of the previous entry's
    // slot; before the first entry there is none.
    const char16_t* previous_slot = e > first ? slot - width : nullptr;
    for (int k = 0; k < width; ++k) {
      if (!in.Next(slot[k])) return;
      const char16_t before = k > 0 ? slot[k - 1] : previous_slot ? previous_slot[width - 1] : 0;
      if (before == u'\r' && slot[k] == u'\n') {
        // The break stays in the slot but not in the length: five letters put the line feed at k =
        // 6, giving 5.
        lengths[e] = k - 1;
        break;
      }
    }
  }
}

void ParseTextBlocks(const std::vector<uint8_t>& file, char16_t (*blocks)[kTextBlockUnits], int count) {
  Utf16Reader in(file, 6);
  for (int b = 0; b < count; ++b) {
    char16_t* block = blocks[b];
    const char16_t* previous = b > 0 ? blocks[b - 1] : nullptr;
    int lines = 0;
    for (int j = 0; j < kTextBlockUnits; ++j) {
      if (!in.Next(block[j])) return;
      const char16_t before = j > 0 ? block[j - 1] : previous ? previous[kTextBlockUnits - 1] : 0;
      // The sixth line break ends the block; a full block ends it sooner.
      if (before == u'\r' && block[j] == u'\n' && ++lines == 6) break;
    }
  }
}
