// Text rendering. (Stand-in until the glyph renderer lands.)
#pragma once

#include <string>

// Makes the data folder's font available to the glyph renderer; the result is not used.
inline bool AddGameFont(const std::u16string& path) {
  (void)path;
  return true;
}
inline void RemoveGameFont() {}
