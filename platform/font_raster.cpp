/*
 * Keeps one font file in memory with a FreeType face on it, and draws single characters from it
 * into 16-bit bitmaps. A TextFont turns the requested cell height and width into a FreeType size
 * on a face; DrawUnit renders a glyph at that size and blends it in pixel by pixel. The generation
 * number in g_font tells a TextFont on the game's face whether that face has gone since the font
 * was made. A FontFace has its own library and face but reads the same bytes, so it must go before
 * they do.
 */
#include "platform/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/files.h"

namespace plat {

namespace {

struct FontFile {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<uint8_t> bytes;  // FreeType reads the face from here
  uint32_t generation = 0;     // changes whenever the face goes
};
FontFile g_font;

// Vertical metrics a font request is matched against: the cell (ascent plus
// descent) and the average character width, in font units.
struct CellMetrics {
  double units_per_em, ascent, descent, average_width;
};

CellMetrics MetricsOf(FT_Face face) {
  CellMetrics m{static_cast<double>(face->units_per_EM), static_cast<double>(face->ascender),
                static_cast<double>(-face->descender), 0.0};
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    // The Windows ascent and descent take the place of the face's own values unless both are 0.
    // Later fallbacks fill in whatever is still unusable, so Make never divides by zero.
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      m.ascent = os2->usWinAscent;
      m.descent = os2->usWinDescent;
    }
    m.average_width = os2->xAvgCharWidth;
  }
  if (m.units_per_em <= 0) m.units_per_em = 1000;
  if (m.ascent + m.descent <= 0) {
    m.ascent = m.units_per_em * 0.8;
    m.descent = m.units_per_em * 0.2;
  }
  if (m.average_width <= 0) m.average_width = m.units_per_em / 2;
  return m;
}

// Drops the low three bits of each channel: (255, 128, 0) becomes 31, 16, 0, which packs to
// 0x7E00.
uint16_t Pack555(int r, int g, int b) {
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// Repeats the top bits in the low ones so that the range ends stay exact: 31 gives 255, 16 gives
// 132 and 0 gives 0.
int Expand5(int v) { return (v << 3) | (v >> 2); }

// Coverage 0..255 of colour c over the pixel.
void BlendPixel(uint16_t& pixel, TextColour c, int coverage) {
  if (coverage >= 255) {
    pixel = Pack555(c.red, c.green, c.blue);
    return;
  }
  auto mix = [coverage](int dst5, int src8) {
    const int d = Expand5(dst5);
    // White over black at coverage 128 gives 0 + 255 * 128 / 255 = 128, which is stored as 16 of
    // 31.
    return d + (src8 - d) * coverage / 255;
  };
  pixel = Pack555(mix((pixel >> 10) & 31, c.red), mix((pixel >> 5) & 31, c.green), mix(pixel & 31, c.blue));
}

}  // namespace

bool AddFontFile(std::u16string_view path) {
  RemoveFontFile();
  FontFile& f = g_font;
  if (!ReadWholeFile(path, f.bytes) || f.bytes.empty()) {
    std::fprintf(stderr, "font file missing: %s (text will be blank)\n", NativePath(path).c_str());
    f.bytes.clear();
    return false;
  }
  if (FT_Init_FreeType(&f.library) != 0) {
    std::fprintf(stderr, "font rasterizer cannot start (text will be blank)\n");
    f.library = nullptr;
    f.bytes.clear();
    return false;
  }
  if (FT_New_Memory_Face(f.library, f.bytes.data(), static_cast<FT_Long>(f.bytes.size()), 0, &f.face) != 0) {
    std::fprintf(stderr, "font file unreadable: %s (text will be blank)\n", NativePath(path).c_str());
    RemoveFontFile();
    return false;
  }
  FT_Select_Charmap(f.face, FT_ENCODING_UNICODE);
  return true;
}

void RemoveFontFile() {
  FontFile& f = g_font;
  // The face goes before its library, and the bytes go last because the face reads from them.
  if (f.face) FT_Done_Face(f.face);  // also frees every size made from it
  if (f.library) FT_Done_FreeType(f.library);
  // Raised even when no face was loaded; a TextFont compares for equality only, so an extra step
  // does no harm.
  ++f.generation;
  f.face = nullptr;
  f.library = nullptr;
  f.bytes.clear();
}

bool FontFileLoaded() { return g_font.face != nullptr; }

FontFace::FontFace() {
  const FontFile& f = g_font;
  if (!f.face) return;
  // A separate library, not just a second face, keeps FreeType's working state apart from that of
  // the game's thread.
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, f.bytes.data(), static_cast<FT_Long>(f.bytes.size()), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return;
  }
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  library_ = library;
  face_ = face;
}

// This frees the sizes made on the face as well. A TextFont on a FontFace releases its size
// without checking any generation, so it must be destroyed before the FontFace.
FontFace::~FontFace() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

TextFont::TextFont(int cell_height, int average_width, bool smooth) : smooth_(smooth) {
  Make(g_font.face, cell_height, average_width);
}

TextFont::TextFont(const FontFace& face, int cell_height, int average_width, bool smooth)
    : own_face_(true), smooth_(smooth) {
  Make(face.face_, cell_height, average_width);
}

void TextFont::Make(void* face_handle, int cell_height, int average_width) {
  FT_Face face = static_cast<FT_Face>(face_handle);
  if (!face) return;
  const CellMetrics m = MetricsOf(face);
  // A positive height asks for the cell height, a negative one for the em.
  double em_y = cell_height >= 0 ? cell_height * m.units_per_em / (m.ascent + m.descent) : -cell_height;
  // With 1000 units per em, ascent 800, descent 400 and average width 500, a cell height of 24
  // gives em_y = 20 and a width of 10 gives em_x = 20. A width of 0 or less keeps the font's own
  // proportions.
  double em_x = average_width > 0 ? average_width * m.units_per_em / m.average_width : em_y;
  em_y = std::clamp(em_y, 1.0, 512.0);
  em_x = std::clamp(em_x, 1.0, 512.0);
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0) return;
  FT_Activate_Size(size);
  // Sizes are in 1/64 point, and at 72 dpi a point is one pixel, so an em of 20 pixels is passed
  // as 1280.
  if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(em_x * 64)),
                       static_cast<FT_F26Dot6>(std::lround(em_y * 64)), 72, 72) != 0) {
    FT_Done_Size(size);
    return;
  }
  face_ = face;
  size_ = size;
  generation_ = g_font.generation;
  ascent_ = static_cast<int>(std::lround(m.ascent * em_y / m.units_per_em));
}

TextFont::~TextFont() {
  // The game's face frees its sizes itself when it goes first.
  if (size_ && (own_face_ || generation_ == g_font.generation)) FT_Done_Size(static_cast<FT_Size>(size_));
}

void TextFont::DrawUnit(TextSurface& s, char16_t unit, int left, int top, TextColour colour) {
  FT_Face face = static_cast<FT_Face>(face_);
  // A font on the game's face that outlived it holds dangling pointers; the generation check stops
  // here before they are used.
  if (!face || !size_ || (!own_face_ && generation_ != g_font.generation)) return;
  if (unit == 0 || unit == u'\r' || unit == u'\n' || unit == u'\t') return;
  // Several fonts can share one face, so this font's size has to be made current before each glyph
  // is loaded.
  FT_Activate_Size(static_cast<FT_Size>(size_));
  const FT_UInt glyph = FT_Get_Char_Index(face, unit);
  const FT_Int32 load = smooth_ ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(face, glyph, load) != 0) return;
  if (FT_Render_Glyph(face->glyph, smooth_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return;
  const FT_Bitmap& bm = face->glyph->bitmap;
  const bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;

  const int x0 = left + face->glyph->bitmap_left;
  // bitmap_top counts upwards from the baseline: with top 100, ascent_ 16 and bitmap_top 12, the
  // glyph's first row is 104.
  const int y0 = top + ascent_ - face->glyph->bitmap_top;
  const int clip_left = std::max(left, 0), clip_right = std::min(left + kCellSize, s.width);
  const int clip_top = std::max(top, 0), clip_bottom = std::min(top + kCellSize, s.height);
  const int rows = static_cast<int>(bm.rows), cols = static_cast<int>(bm.width);
  for (int by = 0; by < rows; ++by) {
    const int y = y0 + by;
    if (y < clip_top || y >= clip_bottom) continue;
    const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(by) * bm.pitch;
    uint16_t* dst = s.top_row + static_cast<std::ptrdiff_t>(y) * s.stride;
    for (int bx = 0; bx < cols; ++bx) {
      const int x = x0 + bx;
      if (x < clip_left || x >= clip_right) continue;
      // Mono rows hold eight pixels a byte, leftmost in the highest bit: bx = 10 reads byte 1, bit
      // 5. A set bit becomes coverage 255.
      const int coverage = mono ? ((src[bx >> 3] >> (7 - (bx & 7))) & 1) * 255 : src[bx];
      if (coverage > 0) BlendPixel(dst[x], colour, coverage);
    }
  }
}

}  // namespace plat
