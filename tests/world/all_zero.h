// True when every byte of a plain-data area is 0.
#pragma once

#include <algorithm>

template <typename Area>
bool IsZero(const Area& area) {
  const auto* p = reinterpret_cast<const unsigned char*>(&area);
  return std::all_of(p, p + sizeof area, [](unsigned char c) { return c == 0; });
}
