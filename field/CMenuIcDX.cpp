// The window view's construction and the glyph-cell lookup.
#include "field/CMenuIcDX.h"

#include "engine/CFontDX.h"
#include "world/Game.h"

namespace {

// The code ranges of the glyph list, in its order.
struct GlyphRange {
  char16_t First, Last;
};
constexpr GlyphRange kGlyphRanges[] = {
    {0x0020, 0x007F}, {0x2160, 0x217F}, {0x25A0, 0x25FF}, {0x3000, 0x30FF},
    {0x31F0, 0x31FF}, {0x4E00, 0x9FFF}, {0xFF00, 0xFFEF},
};

// The unit's position in the glyph list; 0 (the space) for a unit it lacks.
int32_t GlyphIndex(char16_t unit) {
  int32_t base = 0;
  for (const GlyphRange& r : kGlyphRanges) {
    if (unit >= r.First && unit <= r.Last) return base + (unit - r.First);
    base += r.Last - r.First + 1;
  }
  return 0;
}

}  // namespace

CMenuIcDX::CMenuIcDX()
    : sys_(GameInstance->sys),
      mapScene_(GameInstance->world),
      battle_(GameInstance->battle),
      gr_(GameInstance->gr),
      xi_(GameInstance->xi),
      xa2_(GameInstance->xa2) {}

CMenuIcDX::~CMenuIcDX() = default;

int32_t CMenuIcDX::GetGlyphCell(GlyphCell& cell) {
  const ::GlyphCell page = GlyphPageCell(GlyphIndex(static_cast<char16_t>(cell.Unit & 0xFFFF)));
  cell.X = page.X;
  cell.Y = page.Y;
  cell.Slot = page.Slot;
  return 1;
}
