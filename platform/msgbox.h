// Modal message boxes. The text always goes to stderr as well; without a
// screen (no display, or the offscreen and dummy video drivers) stderr is all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

void ShowMessageBox(std::u16string_view text, std::u16string_view caption);

// Tests record boxes instead of showing them.
struct RecordedBox {
  std::u16string text;
  std::u16string caption;
};
void RecordMessageBoxesForTest(std::vector<RecordedBox>* sink);  // null stops recording

}  // namespace plat
