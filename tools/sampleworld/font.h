// A small 5 x 7 capital-letter font for the lettering of the title pictures
// and the labels of the contact sheet. Lower case prints as capitals.
#pragma once

#include <functional>
#include <string_view>

namespace sampleworld {

constexpr int kGlyphW = 5, kGlyphH = 7;

// True when pixel (x, y) of the glyph of c is set; unknown characters are blank.
bool GlyphPixel(char c, int x, int y);

// Calls plot(x, y) for every set pixel of the text, each font pixel drawn as
// a scale x scale block, characters `advance` picture pixels apart.
void DrawText(std::string_view text, int x, int y, int scale, int advance,
              const std::function<void(int, int)>& plot);
int TextWidth(std::string_view text, int scale, int advance);
// The usual spacing: one font pixel between characters.
inline int Advance(int scale) { return (kGlyphW + 1) * scale; }

}  // namespace sampleworld
