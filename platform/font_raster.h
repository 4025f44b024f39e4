// The text rasterizer: the game's font file, and characters drawn from it one
// UTF-16 unit at a time into 16-bit X1R5G5B5 bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace plat {

// Makes the font file the face every TextFont draws with (a second call
// replaces the first). When the file cannot be read, one line on stderr names
// it and text draws blank.
bool AddFontFile(std::u16string_view path);
void RemoveFontFile();
bool FontFileLoaded();

// A 16-bit X1R5G5B5 bitmap. top_row points at the top row; stride is the step
// in pixels from a row to the one below it (negative for a bottom-up bitmap).
struct TextSurface {
  uint16_t* top_row;
  std::ptrdiff_t stride;
  int width, height;
};

struct TextColour {
  uint8_t red, green, blue;
};

// Another face of the font file, for drawing on another thread while the
// game's face is not in use: a TextFont on it draws exactly as one on the
// game's face. It reads the font file's bytes in place, so it must go before
// RemoveFontFile. Without a font file it draws nothing.
class FontFace {
 public:
  FontFace();
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

 private:
  friend class TextFont;
  void* library_ = nullptr;
  void* face_ = nullptr;
};

// A font of the face, sized as a font request with a character cell height
// and an average character width in pixels asks for (a negative height is
// the em height). smooth: anti-aliased; otherwise every pixel is on or off.
class TextFont {
 public:
  TextFont(int cell_height, int average_width, bool smooth);  // on the game's face
  TextFont(const FontFace& face, int cell_height, int average_width, bool smooth);
  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  // Draws one unit as text is drawn into a rectangle: the character cell's
  // top-left at (left, top), clipped to the 25 x 25 rectangle from there and
  // to the bitmap, blended over what is there. Line breaks, tabs and unit 0
  // draw nothing.
  void DrawUnit(TextSurface& surface, char16_t unit, int left, int top, TextColour colour);

  static constexpr int kCellSize = 25;

 private:
  void Make(void* face, int cell_height, int average_width);
  void* face_ = nullptr;  // the game's face, or a FontFace's
  bool own_face_ = false;
  void* size_ = nullptr;  // the face's size object for this font
  uint32_t generation_ = 0;
  int ascent_ = 0;        // baseline below the cell's top, in pixels
  bool smooth_ = false;
};

}  // namespace plat
