/*
 * Draws characters with the text font into black 16-bit bitmaps and hands these to CDx_Gr, which
 * makes textures of them. The ASCII sheets and single characters go through RenderIntoSlot in one
 * step. A glyph page takes three, which MakeGlyphPage runs in order: StartGlyphPage blanks the
 * bitmap, the bands draw into it, and PlaceGlyphPage makes the texture once they are done.
 */
#include "engine/CFontDX.h"

#include <algorithm>
#include <vector>

#include "engine/CDx_Gr.h"
#include "engine/GraphicsWorld.h"
#include "engine/System.h"
#include "platform/font_raster.h"
#include "platform/workers.h"
#include "world/Game.h"

namespace {

constexpr int32_t kPageSize = 512;
constexpr int32_t kCharTextureSize = 128;
constexpr int32_t kCell = plat::TextFont::kCellSize;
// Neither colour is black, because the converter leaves black pixels transparent and makes the
// others opaque.
constexpr plat::TextColour kWhite{0xFF, 0xFF, 0xFF};
constexpr plat::TextColour kOutlineBlue{0x05, 0x05, 0xFF};

bool Smooth(const System* sys) { return sys && sys->TextSmoothing == 1; }

// Draws into a fresh black size x size bitmap (bottom-up, as a 16-bit DIB)
// and makes the slot's texture of it.
template <typename Draw>
void RenderIntoSlot(CDx_Gr& gr, int32_t slot, int32_t size, Draw draw) {
  gr.ReleaseTexture(slot);
  TextDib dib;
  dib.Width = dib.Height = size;
  dib.Pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
  // Starts at the last stored row and steps backwards, so that y = 0 is the top of the picture:
  // with size 128 the first row begins at pixel 127 x 128 = 16256 and the next at 16128.
  const plat::TextSurface surface{dib.Pixels.data() + static_cast<size_t>(size - 1) * static_cast<size_t>(size),
                                  -static_cast<std::ptrdiff_t>(size), size, size};
  draw(surface);
  gr.CreateTextureFromDib16(slot, dib, size, size);
}

}  // namespace

bool AddGameFont(const std::u16string& path) { return plat::AddFontFile(path); }
void RemoveGameFont() { plat::RemoveFontFile(); }

GlyphCell GlyphPageCell(int32_t i) {
  // Position 825 gives slot 426, column 5 and row 25 / 20 = 1, so the cell at (125, 25).
  return {kFirstGlyphPageSlot + i / kGlyphsPerPage, kCell * (i % 20), kCell * ((i % kGlyphsPerPage) / 20)};
}

GlyphCell AsciiCell(int32_t k) { return {kPlainAsciiSlot, 16 * (k % 16), 32 * (k / 16)}; }

CFontDX::CFontDX(Game* game) : gr_(game->gr), sys_(game->sys), world_(game->world) {}

// DrawGlyphPageBand asks for this count again, so a caller must run bands 0 to count - 1 or part
// of the page stays blank.
int32_t CFontDX::GlyphPageBands() { return std::min(plat::ParallelThreads(), 4); }

void CFontDX::StartGlyphPage(TextDib& dib) {
  dib.Width = dib.Height = kPageSize;
  dib.Pixels.assign(static_cast<size_t>(kPageSize) * kPageSize, 0);
}

void CFontDX::DrawGlyphPageBand(int32_t height, int32_t width, int32_t slot, int32_t band, TextDib& dib) const {
  const int32_t page = slot - kFirstGlyphPageSlot;
  if (page < 0 || page >= kGlyphPageCount || dib.Pixels.size() != static_cast<size_t>(kPageSize) * kPageSize) return;
  const char16_t* glyphs = gworld::GlyphList(*world_);
  plat::FontFace band_face;
  plat::TextFont font(band_face, height, width, Smooth(sys_));
  plat::TextSurface s{dib.Pixels.data() + static_cast<size_t>(kPageSize - 1) * kPageSize, -kPageSize, kPageSize,
                      kPageSize};
  const int32_t bands = GlyphPageBands();
  // Each band ends where the next begins, even when 400 does not divide evenly: three bands take
  // cells 0..132, 133..265 and 266..399.
  for (int32_t k = band * kGlyphsPerPage / bands; k < (band + 1) * kGlyphsPerPage / bands; ++k) {
    const int32_t index = page * kGlyphsPerPage + k;
    if (index >= gworld::kGlyphListUnits) break;
    const GlyphCell cell = GlyphPageCell(index);
    font.DrawUnit(s, glyphs[index], cell.X, cell.Y, kWhite);
  }
}

void CFontDX::PlaceGlyphPage(int32_t slot, const TextDib& dib) {
  gr_->ReleaseTexture(slot);
  gr_->CreateTextureFromDib16(slot, dib, kPageSize, kPageSize);
}

bool CFontDX::MakeGlyphPage(int32_t height, int32_t width, int32_t face, int32_t slot) {
  (void)face;  // the game has one face
  const int32_t page = slot - kFirstGlyphPageSlot;
  // A slot outside the glyph pages is left alone and still counts as success.
  if (page < 0 || page >= kGlyphPageCount) return true;
  TextDib dib;
  StartGlyphPage(dib);
  plat::RunInParallel(GlyphPageBands(), [&](int band) { DrawGlyphPageBand(height, width, slot, band, dib); });
  PlaceGlyphPage(slot, dib);
  return true;
}

bool CFontDX::MakeAsciiAtlas(int32_t type) {
  if (type != 1 && type != 2) return true;
  const bool outlined = type == 2;
  const int32_t slot = outlined ? kOutlinedAsciiSlot : kPlainAsciiSlot;
  RenderIntoSlot(*gr_, slot, kPageSize, [&](plat::TextSurface s) {
    plat::TextFont font(26, 9, Smooth(sys_));
    for (int32_t k = 33; k <= 127; ++k) {
      const GlyphCell cell = AsciiCell(k);
      const char16_t unit = static_cast<char16_t>(k);
      if (outlined) {
        // The outline: four blue copies a pixel left, up, right and down.
        static constexpr int kOffsets[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
        for (const auto& o : kOffsets) font.DrawUnit(s, unit, cell.X + o[0], cell.Y + o[1], kOutlineBlue);
      }
      // Drawn after the blue copies, so that white covers them and only their rim shows.
      font.DrawUnit(s, unit, cell.X, cell.Y, kWhite);
    }
  });
  return true;
}

bool CFontDX::MakeCharTexture(int32_t slot, const char16_t* ch, int32_t height, int32_t width, int32_t face) {
  (void)face;
  RenderIntoSlot(*gr_, slot, kCharTextureSize, [&](plat::TextSurface s) {
    plat::TextFont font(height, width, Smooth(sys_));
    // With a null ch the slot still gets a new texture, a blank one.
    if (ch) font.DrawUnit(s, ch[0], 0, 0, kWhite);
  });
  return true;
}
