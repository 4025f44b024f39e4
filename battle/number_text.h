// Numbers as the battle screens show them: right-aligned in a field of fixed
// width, formatted with a bounded call. A value too wide for its field is held
// to the widest value the field can show, so the text never grows past it.
#pragma once

#include <cstdint>
#include <cstdio>

namespace battle {

constexpr int32_t kNumberTextSize = 32;

// The text of "%<width>d" for value (width 1..9), the value held within the width.
inline void FormatNumber(char (&out)[kNumberTextSize], int32_t value, int32_t width) {
  int64_t top = 1;
  for (int32_t i = 0; i < width; ++i) top *= 10;
  const int64_t most = top - 1, least = -(top / 10 - 1);
  int64_t v = value;
  if (v > most) v = most;
  if (v < least) v = least;
  std::snprintf(out, sizeof out, "%*lld", static_cast<int>(width), static_cast<long long>(v));
}

// The sum of 32-bit rewards in 64 bits, held to the 32-bit range.
inline int32_t SaturatedInt32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

}  // namespace battle
