// UTF-16 <-> UTF-8 conversion. Game text and paths are UTF-16; the operating
// system and the libraries below us speak UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

}  // namespace plat
