// Pictures of the interface: window skins, icons and marks, weapons, hit and
// magic effects, the title and closing pictures and the battle backgrounds.
#include <algorithm>
#include <cmath>
#include <functional>

#include "art.h"
#include "font.h"

namespace sampleworld {

namespace {

// Used for the angles of arcs, rays and spirals in this file.
constexpr double kPi = 3.14159265358979323846;

// --- window skins -----------------------------------------------------------

// A nine-slice skin at column x: the fill (16 x 16) and a frame cell whose
// corners and edges are 4 x 4. Edges are stretched along their length, so
// each edge keeps one colour along it.
void Skin(Picture& p, int x, Rgb top, Rgb bottom, Rgb rim, Rgb light) {
  // Dividing by 15 makes row 0 exactly the top colour and row 15 exactly the bottom colour.
  for (int y = 0; y < 16; ++y) {
    Rgb c = Mix(top, bottom, y / 15.0);
    for (int i = 0; i < 16; ++i) p.Put(x + i, y, c);
  }
  // Profile of the frame from the outside in.
  const Rgb profile[4] = {Shade(rim, 0.35), light, rim, Shade(rim, 0.6)};
  // The frame cell lies directly below the fill, in rows 16 to 31 of the sheet.
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) {
      // dx and dy are the distances to the nearest side, 0 to 3 within the border and 4 in the
      // middle. Their minimum tells how deep the pixel lies in the frame and so picks its profile
      // colour, which makes the four sides mirror each other.
      int dx = i < 4 ? i : (i >= 12 ? 15 - i : 4), dy = j < 4 ? j : (j >= 12 ? 15 - j : 4);
      int d = std::min(dx, dy);
      // The 8 x 8 middle is left unpainted, since the separate fill cell supplies the inside of
      // the window.
      if (i >= 4 && i < 12 && j >= 4 && j < 12) continue;
      // Round the corners off.
      if (dx < 4 && dy < 4) {
        // cd is the squared distance from the inner corner of the 4 x 4 corner cell. At (0, 0) it
        // is 18 and at (0, 1) it is 13, so those pixels are left out; at (1, 1) it is 8, which
        // gives the outermost colour and carries the dark edge round the curve.
        int cd = (3 - dx) * (3 - dx) + (3 - dy) * (3 - dy);
        if (cd > 12) continue;
        if (cd > 6) d = 0;
      }
      p.Put(x + i, 16 + j, profile[std::min(d, 3)]);
    }
}

// Lays out twelve skins side by side, each 16 pixels wide: the ten window styles at x 0 to 159,
// then the two boxes at 160 and 176. The order of the styles is their position in the sheet.
Picture WindowSkins() {
  Picture p;
  struct Style {
    uint32_t top, bottom, rim, light;
  };
  const Style styles[10] = {
      {0x2A3A8A, 0x101A4A, 0x8A9AD8, 0xF0F4FF},  // royal blue
      {0x1E5A3A, 0x0A2A18, 0x7AC89A, 0xE8FFF0},  // forest
      {0x7A1A2A, 0x3A0A12, 0xD87A8A, 0xFFE8EC},  // crimson
      {0x4A2A7A, 0x1E0E3A, 0xA88AD8, 0xF4EAFF},  // violet
      {0x3A4250, 0x1A1E26, 0xA0A8B8, 0xF4F6FA},  // slate
      {0x6A4426, 0x2E1C0E, 0xC89A60, 0xFFF0D8},  // wood
      {0x125A62, 0x06282C, 0x6AC8C8, 0xE8FFFF},  // teal
      {0x141418, 0x040406, 0x6A6A78, 0xD8D8E0},  // night
      {0x6A5010, 0x2E2206, 0xE0C050, 0xFFF8D0},  // gold
      {0x7A3A5A, 0x3A1428, 0xE8A0C0, 0xFFF0F8},  // rose
  };
  for (int s = 0; s < 10; ++s)
    Skin(p, 16 * s, RgbOf(styles[s].top), RgbOf(styles[s].bottom), RgbOf(styles[s].rim), RgbOf(styles[s].light));
  // The selection box and the party target box: light fills, bright frames.
  Skin(p, 160, RgbOf(0xF8F0C0), RgbOf(0xC8A848), RgbOf(0xF8D860), RgbOf(0xFFFFF0));
  Skin(p, 176, RgbOf(0xC0F0F8), RgbOf(0x48A8C8), RgbOf(0x70E0F8), RgbOf(0xF0FFFF));
  return p;
}

// --- icons -----------------------------------------------------------------

using CanvasFn = std::function<void(Canvas&)>;

// Draws on a canvas of its own, so the callbacks use coordinates local to the cell, and the
// outline is added to the finished shape before it is stamped at (x, y). Soft shapes such as
// shadows pass false to go without an outline.
void Icon(Picture& p, int x, int y, int w, int h, const CanvasFn& draw, bool outline = true) {
  Canvas c(w, h);
  draw(c);
  if (outline) c.OutlineWith(RgbOf(0x181420));
  c.Stamp(p, x, y);
}

// Fills six cells from x 96 to 191 in the top row, in the order named below.
void StatusIcons(Picture& p) {
  // Poison, paralysis, sleep, confusion, stone, silence.
  Icon(p, 96, 0, 16, 16, [](Canvas& c) {
    c.Ellipse(8, 9, 5, 5.5, MakeRamp(0x6AC83A));
    c.Polygon({{8, 1}, {4.5, 7}, {11.5, 7}}, MakeRamp(0x6AC83A));
    c.Put(6, 9, RgbOf(0x203010));
    c.Put(9, 9, RgbOf(0x203010));
  });
  Icon(p, 112, 0, 16, 16, [](Canvas& c) {
    c.Polygon({{9, 1}, {3, 9}, {7, 9}, {5, 15}, {13, 6}, {9, 6}, {11, 1}}, MakeRamp(0xF0D030));
  });
  Icon(p, 128, 0, 16, 16, [](Canvas& c) {
    // Two letters in different blues, the paler one higher and further right, make the Z seem to
    // rise.
    DrawText("Z", 2, 6, 1, 6, [&](int x, int y) { c.Put(x, y, RgbOf(0x9AC8F8)); });
    DrawText("Z", 8, 1, 1, 6, [&](int x, int y) { c.Put(x, y, RgbOf(0xD8ECFF)); });
  });
  Icon(p, 144, 0, 16, 16, [](Canvas& c) {
    // The forty points form a spiral: the angle reaches about 16.4 radians, or 2.6 turns, while
    // the radius grows from 1 to 6.85 and so stays inside the 16-pixel cell.
    for (int i = 0; i < 40; ++i) {
      double a = i * 0.42, r = 1 + i * 0.15;
      c.Put(static_cast<int>(8 + std::cos(a) * r), static_cast<int>(8 + std::sin(a) * r), RgbOf(0xE878E8));
    }
  });
  Icon(p, 160, 0, 16, 16, [](Canvas& c) {
    c.Ellipse(8, 9, 6, 5, MakeRamp(0x9A9890));
    c.Line(5, 7, 9, 11, RgbOf(0x5A5850));
  });
  Icon(p, 176, 0, 16, 16, [](Canvas& c) {
    c.Ellipse(8, 8, 6, 4, MakeRamp(0xE8A0A0));
    // Two lines with slightly different ends make the crossing stroke thicker than a single pixel.
    c.Line(2, 3, 14, 13, RgbOf(0xE83030));
    c.Line(3, 3, 14, 12, RgbOf(0xE83030));
  });
}

void ItemIcons(Picture& p) {
  // The cell at x 48 stays empty: it is the icon of item 0, which an empty
  // equipment slot shows, and no item of the world falls back to it.
  const int y = 16;
  Icon(p, 64, y, 16, 16, [](Canvas& c) {  // a potion
    c.Ellipse(8, 10, 4.5, 4.5, MakeRamp(0x40B0E8));
    c.Rect(7, 2, 3, 5, RgbOf(0xD8E8F0));
    c.Rect(7, 1, 3, 1, RgbOf(0xA87040));
  });
  Icon(p, 80, y, 16, 16, [](Canvas& c) {  // a sword
    c.Line(4, 12, 13, 3, RgbOf(0xE0E8F0));
    c.Line(5, 12, 13, 4, RgbOf(0x98A0B0));
    c.Line(2, 10, 6, 14, RgbOf(0xD8B040));
    c.Line(2, 14, 4, 12, RgbOf(0x7A4A28));
  });
  Icon(p, 96, y, 16, 16, [](Canvas& c) {  // a spear
    c.Line(2, 14, 11, 5, RgbOf(0x8A5A30));
    c.Polygon({{10, 3}, {14, 2}, {13, 6}}, MakeRamp(0xD8E0E8));
  });
  Icon(p, 112, y, 16, 16, [](Canvas& c) {  // an axe
    c.Line(3, 14, 10, 3, RgbOf(0x8A5A30));
    c.Ellipse(11, 5, 3.5, 4, MakeRamp(0xC8D0D8));
  });
  Icon(p, 128, y, 16, 16, [](Canvas& c) {  // a staff
    c.Line(4, 14, 10, 5, RgbOf(0x9A6A38));
    c.Ellipse(11, 4, 2.8, 2.8, MakeRamp(0xB070E8));
  });
  Icon(p, 144, y, 16, 16, [](Canvas& c) {  // a bow
    // Thirteen points sweep from about -69 to +69 degrees on a circle of radius 7 round (5, 8).
    // Both ends fall on column 7, where the string is then drawn from top to bottom.
    for (int i = 0; i <= 12; ++i) {
      double a = -kPi / 2.6 + i * kPi / 2.6 / 6;
      c.Put(static_cast<int>(5 + std::cos(a) * 7), static_cast<int>(8 + std::sin(a) * 7), RgbOf(0x9A6A38));
    }
    c.Line(7, 2, 7, 14, RgbOf(0xE8E8E8));
  });
  Icon(p, 160, y, 16, 16, [](Canvas& c) {  // a shield
    c.Polygon({{3, 2}, {13, 2}, {13, 8}, {8, 14}, {3, 8}}, MakeRamp(0x5A7AC8));
    c.Line(8, 3, 8, 12, RgbOf(0xE0C040));
  });
  Icon(p, 176, y, 16, 16, [](Canvas& c) {  // a round shield
    c.Ellipse(8, 8, 6, 6, MakeRamp(0xA87040));
    c.Ellipse(8, 8, 2, 2, MakeRamp(0xC8C8D0));
  });
  Icon(p, 192, y, 16, 16, [](Canvas& c) {  // a helmet
    c.Ellipse(8, 9, 6, 5, MakeRamp(0xA8B0C0));
    c.Rect(2, 10, 12, 3, MakeRamp(0xA8B0C0)[1]);
  });
  Icon(p, 208, y, 16, 16, [](Canvas& c) {  // body armour
    c.Polygon({{3, 3}, {13, 3}, {12, 14}, {4, 14}}, MakeRamp(0x9AA0B0));
    c.Rect(6, 3, 4, 2, RgbOf(0x303040));
  });
  Icon(p, 224, y, 16, 16, [](Canvas& c) {  // a ring
    c.Ellipse(8, 9, 5, 5, MakeRamp(0xE8C040));
    // Pure black serves as a marker for the hole: it is painted over the disc and the loop below
    // clears exactly those pixels. This has to happen before the gem is drawn, and other parts
    // drawn earlier must not use pure black.
    c.FlatEllipse(8, 9, 2.6, 2.6, RgbOf(0x000000));
    for (int yy = 0; yy < 16; ++yy)
      for (int xx = 0; xx < 16; ++xx)
        if (c.On(xx, yy) && c.At(xx, yy) == RgbOf(0)) c.Clear(xx, yy);
    c.Ellipse(8, 4, 2, 2, MakeRamp(0xE84060));
  });
  Icon(p, 240, y, 16, 16, [](Canvas& c) {  // a treasure orb
    c.Ellipse(8, 8, 6, 6, MakeRamp(0xE84030));
    c.Ellipse(6, 6, 2, 2, MakeRamp(0xF8E0A0), false);
  });
}

// The cell at x 0 stays empty for "none", and the others follow at steps of 16 in the order
// listed, so the position times 16 gives the column.
void MagicIcons(Picture& p) {
  const int y = 64;
  // By position: none, heal, blessing, curse, fire, ice, thunder, wind,
  // water, holy, earth, wards, shadow, venom, plain.
  Icon(p, 16, y, 16, 16, [](Canvas& c) {
    // Two bars make the cross, and a narrower, paler bar on the upright gives it a shine.
    c.Rect(6, 2, 4, 12, RgbOf(0x50E070));
    c.Rect(2, 6, 12, 4, RgbOf(0x50E070));
    c.Rect(7, 3, 2, 10, RgbOf(0xC0FFD0));
  });
  Icon(p, 32, y, 16, 16, [](Canvas& c) { c.Polygon({{8, 1}, {14, 8}, {10, 8}, {10, 14}, {6, 14}, {6, 8}, {2, 8}}, MakeRamp(0x60A8F8)); });
  Icon(p, 48, y, 16, 16, [](Canvas& c) { c.Polygon({{8, 15}, {14, 8}, {10, 8}, {10, 2}, {6, 2}, {6, 8}, {2, 8}}, MakeRamp(0xB060D8)); });
  Icon(p, 64, y, 16, 16, [](Canvas& c) {
    c.Ellipse(8, 10, 5, 5, MakeRamp(0xF07020));
    c.Polygon({{3.5, 9}, {12.5, 9}, {9, 1}}, MakeRamp(0xF07020));
    c.Ellipse(8, 11, 2.5, 2.5, MakeRamp(0xF8E060), false);
  });
  Icon(p, 80, y, 16, 16, [](Canvas& c) {
    const Ramp ice = MakeRamp(0x90D8F8);
    c.Polygon({{8, 1}, {11, 8}, {8, 15}, {5, 8}}, ice);
    c.Polygon({{1, 8}, {8, 5}, {15, 8}, {8, 11}}, ice, 1);
  });
  Icon(p, 96, y, 16, 16, [](Canvas& c) {
    c.Polygon({{10, 1}, {3, 9}, {7, 9}, {5, 15}, {13, 6}, {9, 6}, {12, 1}}, MakeRamp(0xF8E040));
  });
  Icon(p, 112, y, 16, 16, [](Canvas& c) {
    // Three wavy lines, four rows apart. Each starts one pixel further right and one radian later
    // in the wave, so they don't run in parallel.
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 10; ++i)
        c.Put(2 + i + k, 4 + k * 4 + static_cast<int>(std::sin(i * 0.7 + k) * 1.5), RgbOf(0xA0F0C0));
  });
  Icon(p, 128, y, 16, 16, [](Canvas& c) {
    c.Ellipse(8, 10, 5, 5, MakeRamp(0x3A80E8));
    c.Polygon({{3.5, 9}, {12.5, 9}, {8, 1}}, MakeRamp(0x3A80E8));
  });
  Icon(p, 144, y, 16, 16, [](Canvas& c) {
    // Eight rays at 45-degree steps all start in the centre; the disc comes afterwards so that it
    // covers the place where they meet.
    for (int i = 0; i < 8; ++i) {
      double a = i * kPi / 4;
      c.Line(8, 8, 8 + std::cos(a) * 7, 8 + std::sin(a) * 7, RgbOf(0xF8F0A0));
    }
    c.Ellipse(8, 8, 3, 3, MakeRamp(0xF8F8E0), false);
  });
  Icon(p, 160, y, 16, 16, [](Canvas& c) {
    c.Polygon({{2, 14}, {5, 6}, {9, 9}, {12, 3}, {15, 14}}, MakeRamp(0xA87848));
  });
  Icon(p, 176, y, 16, 16, [](Canvas& c) {
    c.Ellipse(8, 8, 6, 6, MakeRamp(0xC0A8F0));
    c.Ellipse(8, 8, 3, 3, MakeRamp(0xF8F0FF), false);
  });
  Icon(p, 192, y, 16, 16, [](Canvas& c) { c.Ellipse(8, 8, 6, 6, MakeRamp(0x503868)); });
  Icon(p, 208, y, 16, 16, [](Canvas& c) { c.Ellipse(8, 9, 5, 5.5, MakeRamp(0x70C040)); });
  Icon(p, 224, y, 16, 16, [](Canvas& c) {
    c.Polygon({{8, 1}, {10, 6}, {15, 7}, {11, 10}, {12, 15}, {8, 12}, {4, 15}, {5, 10}, {1, 7}, {6, 6}}, MakeRamp(0xE8E8F0));
  });
}

// Collects the small marks on one sheet with fixed cells. The helpers stamp straight into the same
// picture, so a new cell must avoid those used by StatusIcons (row 0), ItemIcons (row 16) and
// MagicIcons (row 64).
Picture InterfaceSheet() {
  Picture p;
  // The shadow under people on the field.
  Icon(p, 0, 0, 32, 16, [](Canvas& c) { c.FlatEllipse(16, 8, 12, 5, RgbOf(0x181828)); }, false);
  // The opaque black of the fades and the screen mask (not index 0), and white.
  p.FillRect(32, 0, 16, 16, RgbOf(0x000000));
  // Plain fills rather than icons, so no outline colour gets into the solid cells.
  p.FillRect(48, 0, 16, 16, RgbOf(0xFFFFFF));
  // The target marker (a pointing hand) and the command marker (an arrow).
  Icon(p, 64, 0, 16, 16, [](Canvas& c) { c.Polygon({{2, 2}, {14, 2}, {8, 14}}, MakeRamp(0xF8E060)); });
  Icon(p, 80, 0, 16, 16, [](Canvas& c) { c.Polygon({{2, 3}, {14, 8}, {2, 13}, {5, 8}}, MakeRamp(0xF8F8F8)); });
  StatusIcons(p);
  ItemIcons(p);
  // Shadows of the battle: standing, fallen, large monsters.
  Icon(p, 0, 32, 64, 16, [](Canvas& c) { c.FlatEllipse(32, 8, 22, 6, RgbOf(0x101018)); }, false);
  Icon(p, 0, 48, 80, 16, [](Canvas& c) { c.FlatEllipse(40, 8, 34, 6, RgbOf(0x101018)); }, false);
  // Starts at row 80, just below the magic icons, which end at row 79.
  Icon(p, 0, 80, 128, 32, [](Canvas& c) { c.FlatEllipse(64, 16, 52, 12, RgbOf(0x101018)); }, false);
  MagicIcons(p);
  return p;
}

// --- weapons, hits and effects ----------------------------------------------

const Ramp kSteel = MakeRamp(0xC8D0DC), kGold = MakeRamp(0xD8B040), kGrip = MakeRamp(0x6A4028);

// Rank tints: plain steel, fine silver, enchanted colours for the rare ones.
Ramp BladeRamp(int rank) {
  // The rank wraps at eight, so rank 8 would use the first tint again. WeaponSheet passes ranks 0
  // to 7 for swords and axes and 0 to 6 for spears.
  const uint32_t tints[8] = {0xB8C0CC, 0xC8D0DC, 0xD8E0EC, 0xA8C8E8, 0xE0E0F0, 0xC8A8F0, 0xF09060, 0x90D8F8};
  return MakeRamp(tints[rank % 8]);
}

// Swords point up from a grip near the bottom of the 32 x 80 cell, so that
// turning the cell about its centre swings the blade.
void Sword(Canvas& c, int rank) {
  Ramp blade = BladeRamp(rank);
  // Blades grow longer and wider with rank. The point lies at 58 - len, which is row 22 for rank 0
  // and row 4.5 for rank 7, still inside the cell; a steeper growth would push it out at the top.
  double len = 36 + rank * 2.5, w = 2.2 + rank * 0.15;
  c.Polygon({{16 - w, 62}, {16 + w, 62}, {16 + w, 62 - len}, {16, 58 - len}, {16 - w, 62 - len}}, blade);
  c.Line(16, 61, 16, 64 - len, blade[4]);
  // The guard is drawn after the blade and covers its lower end. It turns gold from rank 5.
  c.Capsule(9, 64, 23, 64, 1.6, rank >= 5 ? kGold : MakeRamp(0x8A7A6A));
  c.Capsule(16, 66, 16, 73, 1.7, kGrip);
  c.Ellipse(16, 75, 2, 2, kGold);
}

void Axe(Canvas& c, int rank) {
  Ramp head = BladeRamp(rank);
  c.Capsule(16, 22, 16, 76, 1.8, kGrip);
  // The cutting edge spreads by 0.6 pixels up and down per rank, from rows 10 to 34 at rank 0 to
  // about 6 to 38 at rank 7.
  c.Polygon({{15, 18}, {4, 10 - rank * 0.6}, {2, 22}, {4, 34 + rank * 0.6}, {15, 28}}, head);
  c.Line(3, 12, 3, 32, head[4]);
  // From rank 4 a smaller blade on the other side of the shaft makes the axe double-headed.
  if (rank >= 4) c.Polygon({{17, 20}, {24, 16}, {25, 28}, {17, 26}}, head, -1);
}

void Staff(Canvas& c, int rank) {
  const uint32_t gems[8] = {0x60C060, 0x60A0F0, 0xF06060, 0xB070F0, 0xF0D050, 0x50E0D0, 0xF8F8F8, 0xF08030};
  c.Capsule(16, 18, 16, 78, 1.5, MakeRamp(0x9A6A38));
  if (rank >= 2) c.Capsule(11, 14, 21, 14, 1.2, kGold);
  // The gem follows the gold crosspiece, so it lies on top of it. Its radius grows from 4 to 5.75
  // over the eight ranks, and the white pixel is a glint near its upper left.
  c.Ellipse(16, 11, 4 + rank * 0.25, 4 + rank * 0.25, MakeRamp(gems[rank % 8]));
  c.Put(15, 9, RgbOf(0xFFFFFF));
}

void Spear(Canvas& c, int rank) {
  Ramp head = BladeRamp(rank);
  c.Capsule(16, 14, 16, 78, 1.4, MakeRamp(0x8A5A30));
  // The point rises by 0.3 pixels per rank. At rank 6, the highest used, it is at row 0.2, so
  // there is no room for a further rank at this rate.
  c.Polygon({{12, 16}, {20, 16}, {16, 2 - rank * 0.3}}, head);
  if (rank >= 3) c.Capsule(11, 17, 21, 17, 1.0, kGold);
}

// A bow held at the grip on the left, string to the right; frame 1 draws
// the string back with an arrow, 2 lets go, 3 lowers the bow.
void Bow(Canvas& c, int rank, int frame) {
  const uint32_t woods[6] = {0x9A6A38, 0x7A4A28, 0xB08850, 0x5A3A2A, 0xE0C080, 0x6A8A4A};
  Ramp wood = MakeRamp(woods[rank % 6]);
  // (gx, gy) is the grip. Lowering the bow in frame 3 moves the grip down by ten rows, and because
  // limbs, string and handle are placed from it, they move along.
  double gx = 6, gy = frame == 3 ? 52 : 42, half = 22;
  double pull = frame == 1 ? 12 : 0;
  // Draws one half of the bow, up for -1 and down for 1. t runs from the grip to the tip while x
  // bends from gx to gx + 7 and y moves 22 pixels away. Each step sets two neighbouring pixels, so
  // the wood is two pixels thick.
  auto limb = [&](int sgn) {
    for (int i = 0; i <= 20; ++i) {
      double t = i / 20.0;
      double x = gx + std::sin(t * kPi / 2) * 0 - std::sin(t * kPi) * 0 + (1 - std::cos(t * kPi / 2)) * 7;
      double y = gy + sgn * t * half;
      c.Put(static_cast<int>(x), static_cast<int>(y), wood[2]);
      c.Put(static_cast<int>(x) + 1, static_cast<int>(y), wood[1]);
    }
  };
  limb(-1);
  limb(1);
  // The column of both limb tips, where the string is tied.
  double tx = gx + 7;
  // The string is two straight lines that meet at grip height. With pull at 0 they form one
  // vertical line; in frame 1 they meet twelve pixels to the right, at column 25.
  c.Line(tx, gy - half, tx + pull, gy, RgbOf(0xF0F0E8));
  c.Line(tx + pull, gy, tx, gy + half, RgbOf(0xF0F0E8));
  c.Rect(static_cast<int>(gx) - 1, static_cast<int>(gy) - 2, 3, 5, kGrip[1]);
  // The arrow rests on the string at ax, so it moves back together with the pull. It is left out
  // once the string is released, in frames 2 and 3.
  if (frame == 1 || frame == 0) {
    double ax = tx + pull;
    c.Line(ax, gy, ax - 24, gy, RgbOf(0xC8A878));
    c.Polygon({{ax - 24, gy - 2}, {ax - 28, gy}, {ax - 24, gy + 2}}, kSteel);
  }
}

Picture WeaponSheet() {
  Picture p;
  // Weapons get a 32 x 80 cell of their own, so that shapes can be drawn at fixed coordinates and
  // outlined before they go on the sheet.
  auto cell = [&](int x, int y, const CanvasFn& draw) {
    Canvas c(32, 80);
    draw(c);
    c.Outline(0.35);
    c.Stamp(p, x, y);
  };
  // Swords, axes and staves take the left half of rows 0, 80 and 160, one rank per column. This
  // agrees with the picture codes in the item families, which are 0 to 7, 8 to 15 and 16 to 23.
  for (int col = 0; col < 8; ++col) {
    cell(32 * col, 0, [&](Canvas& c) { Sword(c, col); });
    cell(32 * col, 80, [&](Canvas& c) { Axe(c, col); });
    cell(32 * col, 160, [&](Canvas& c) { Staff(c, col); });
    // Column 3 of the spears stays empty and later columns move down one rank, so column 4 shows
    // rank 3. The spear codes of the item families skip 35 in the same way: 32, 33, 34, 36 and on.
    if (col != 3) cell(256 + 32 * col, 80, [&](Canvas& c) { Spear(c, col > 3 ? col - 1 : col); });
  }
  // Bows: six, each with its four frames across four cells.
  for (int b = 0; b < 6; ++b)
    for (int frame = 0; frame < 4; ++frame)
      cell(128 * (b % 2) + 32 * frame, 256 + 80 * (b / 2), [&](Canvas& c) { Bow(c, b, frame); });
  // Two bows share a row, eight cells in all, so bow b begins four cells after bow b - 1. That is
  // why the bow codes of the item families go up in fours, from 48 to 68.
  return p;
}

// The marks a blow leaves on its target: sets of three frames, 32 apart,
// each set 128 wide with its last 32 columns empty.
void HitSet(Picture& p, int x, int y, int kind) {
  // t is 1/3, 2/3 and 1 over the three frames and scales marks that grow, while f is used for
  // marks that shift or thicken by whole steps.
  for (int f = 0; f < 3; ++f) {
    Canvas c(32, 80);
    double t = (f + 1) / 3.0;
    switch (kind) {
      case 0: {  // slash
        Ramp r = MakeRamp(0xF8F8FF);
        // The stroke widens from the upper right: its ends are about (19, 20) and (26, 33) in the
        // first frame and (6, 20) and (26, 60) in the last.
        c.Capsule(26 - 20 * t, 20, 26, 20 + 40 * t, 1.5 + f * 0.4, r, 1);
        break;
      }
      case 1: {  // pierce
        // Begins as a single dot at (16, 40), since both ends coincide for f = 0, and stretches to
        // rows 32 to 48 while the six sparks around it lengthen.
        c.Capsule(16, 40 - 4 * f, 16, 40 + 4 * f, 1 + f * 0.5, MakeRamp(0xF8F0C0), 1);
        for (int i = 0; i < 6; ++i) {
          double a = i * kPi / 3;
          c.Line(16, 40, 16 + std::cos(a) * 6 * t, 40 + std::sin(a) * 6 * t, RgbOf(0xF8F8F8));
        }
        break;
      }
      case 2: {  // chop
        // The stroke keeps its shape and drops ten rows per frame, like a heavy blade coming down.
        c.Capsule(6, 24 + 10 * f, 26, 36 + 10 * f, 2.5, MakeRamp(0xF8D8A0), 1);
        break;
      }
      case 3: {  // arrow
        // Shaft and head advance by six pixels per frame from a fixed left end, so the arrow seems
        // to drive in.
        c.Line(4, 40, 20 + 6 * f, 40, RgbOf(0xC8A878));
        c.Polygon({{20.0 + 6 * f, 37}, {26.0 + 6 * f, 40}, {20.0 + 6 * f, 43}}, MakeRamp(0xC8D0DC));
        break;
      }
      default: {  // impact
        for (int i = 0; i < 8; ++i) {
          // The added 0.3 radians turn the burst a little in each frame. The rays start 3 pixels
          // from the centre and reach 7, 9 and then 11 pixels.
          double a = i * kPi / 4 + f * 0.3;
          c.Line(16 + std::cos(a) * 3, 40 + std::sin(a) * 3, 16 + std::cos(a) * (5 + 6 * t),
                 40 + std::sin(a) * (5 + 6 * t), RgbOf(0xF8F0A0));
        }
        c.Ellipse(16, 40, 3 + f, 3 + f, MakeRamp(0xF8F8E0), false);
        break;
      }
    }
    // Applied to whichever mark was drawn, so the kinds share the same orange edge.
    c.OutlineWith(RgbOf(0xE08020));
    c.Stamp(p, x + 32 * f, y);
  }
}

// The place of a set works out as 6 * q + 2 * row + col, which reproduces the codes below: axes in
// sheet 1, row 2 give 6 + 4 = 10, and bows in sheet 2, row 1 give 12 + 2 = 14. Both columns of a
// row receive the same kind of mark.
Picture HitSheet() {
  Picture p;
  // Quadrant by the weapon's shield code; swords (code 2) sheet 0 row 1,
  // spears (8) sheet 1 row 1, axes (10) sheet 1 row 2, staves and bare
  // hands (12, 13) sheet 2 row 0, bows (14) sheet 2 row 1.
  for (int q = 0; q < 4; ++q)
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 2; ++col) {
        // Impact is the fallback. It fills the last quadrant and the rows of sheet 2 other than
        // the bows' row.
        int kind = 4;
        if (q == 0) kind = 0;
        if (q == 1) kind = row == 2 ? 2 : 1;
        if (q == 2) kind = row == 1 ? 3 : 4;
        HitSet(p, 256 * (q % 2) + 128 * col, 256 * (q / 2) + 80 * row, kind);
      }
  return p;
}

// The shapes say nothing about colour; the table in EffectSheet pairs a shape with a colour, so a
// few shapes serve many effects.
enum class Fx { Orb, Star, Flame, Shard, Bolt, Swirl, Ring, Drop, Arrow, Rock, Leaf, Heart, Shield };

// Draws one shape in the middle of a 32 x 32 cell, outlines it and stamps it at the given column
// and row. A shape added to Fx needs a case here, or its cell stays blank.
void EffectCell(Picture& p, int col, int row, Fx fx, uint32_t colour) {
  Canvas c(32, 32);
  Ramp r = MakeRamp(colour);
  switch (fx) {
    case Fx::Orb:
      c.Ellipse(16, 16, 10, 10, r);
      c.Ellipse(13, 12, 3.5, 3, MakeRamp(0xFFFFFF), false);
      break;
    case Fx::Star:
      for (int i = 0; i < 5; ++i) {
        // a points at a tip, 13 pixels out, and b at the notch 36 degrees further on, 5 pixels
        // out. Each arm is made of two triangles with different shading, which gives the star its
        // folded look.
        double a = -kPi / 2 + i * 2 * kPi / 5, b = a + kPi / 5;
        c.Polygon({{16, 16}, {16 + std::cos(a) * 13, 16 + std::sin(a) * 13}, {16 + std::cos(b) * 5, 16 + std::sin(b) * 5}}, r, 1);
        c.Polygon({{16, 16}, {16 + std::cos(b) * 5, 16 + std::sin(b) * 5}, {16 + std::cos(a + 2 * kPi / 5) * 13, 16 + std::sin(a + 2 * kPi / 5) * 13}}, r);
      }
      break;
    case Fx::Flame:
      c.Ellipse(16, 20, 9, 9, r);
      c.Polygon({{8, 19}, {24, 19}, {18, 2}}, r, 1);
      c.Ellipse(16, 22, 4.5, 5, MakeRamp(0xF8F0A0), false);
      break;
    case Fx::Shard:
      c.Polygon({{16, 2}, {22, 16}, {16, 30}, {10, 16}}, r, 1);
      c.Line(16, 4, 16, 28, r[4]);
      break;
    case Fx::Bolt:
      c.Polygon({{19, 1}, {8, 17}, {15, 17}, {11, 31}, {24, 12}, {17, 12}, {22, 1}}, r, 1);
      break;
    case Fx::Swirl:
      for (int i = 0; i < 90; ++i) {
        // Ninety dots wind outward for almost three turns. The radius ends at 14.46, which with
        // the dot's own 1.3 just fits the 16 pixels from the centre to the edge. The shading
        // argument cycles through -1, 0 and 1.
        double a = i * 0.2, rad = 2 + i * 0.14;
        c.Ellipse(16 + std::cos(a) * rad, 16 + std::sin(a) * rad, 1.3, 1.3, r, false, i % 3 - 1);
      }
      break;
    case Fx::Ring:
      c.Ellipse(16, 16, 13, 13, r);
      // The hole is marked in pure black and then cleared, as for the ring icon, and this has to
      // come before the outline.
      c.FlatEllipse(16, 16, 8, 8, RgbOf(0));
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
          if (c.On(x, y) && c.At(x, y) == RgbOf(0)) c.Clear(x, y);
      break;
    case Fx::Drop:
      c.Ellipse(16, 19, 8, 9, r);
      c.Polygon({{9, 17}, {23, 17}, {16, 3}}, r, 1);
      c.Ellipse(13, 17, 2, 3, MakeRamp(0xFFFFFF), false);
      break;
    case Fx::Arrow:
      c.Line(2, 16, 24, 16, RgbOf(0xF8F0C0));
      c.Line(2, 15, 24, 15, r[3]);
      c.Polygon({{22, 10}, {31, 16}, {22, 22}}, r, 1);
      break;
    case Fx::Rock:
      c.Polygon({{6, 12}, {14, 4}, {26, 8}, {28, 22}, {16, 28}, {4, 22}}, r);
      c.Line(10, 12, 20, 18, r[1]);
      break;
    case Fx::Leaf:
      c.Polygon({{4, 28}, {10, 10}, {28, 4}, {22, 22}}, r);
      c.Line(5, 27, 26, 6, r[4]);
      break;
    case Fx::Heart:
      // Two discs form the lobes and the triangle below joins them to a point.
      c.Ellipse(11, 12, 6, 6, r);
      c.Ellipse(21, 12, 6, 6, r);
      c.Polygon({{5.5, 14}, {26.5, 14}, {16, 28}}, r);
      break;
    case Fx::Shield:
      c.Polygon({{4, 3}, {28, 3}, {28, 15}, {16, 30}, {4, 15}}, r);
      c.Polygon({{8, 6}, {24, 6}, {24, 14}, {16, 25}, {8, 14}}, r, 1);
      break;
  }
  c.Outline(0.5);
  c.Stamp(p, 32 * col, 32 * row);
}

Picture EffectSheet() {
  Picture p;
  struct Cell {
    int col, row;
    Fx fx;
    uint32_t colour;
  };
  // Entries give column and row first, so their order here doesn't matter as long as no cell is
  // named twice. Cells without an entry, such as column 0 of row 6, stay empty.
  const Cell cells[] = {
      {0, 0, Fx::Flame, 0xF07028}, {1, 0, Fx::Orb, 0xF8B040},    {2, 0, Fx::Star, 0xE0E8FF},
      {3, 0, Fx::Shard, 0x90D8F8}, {4, 0, Fx::Orb, 0xE05030},    {5, 0, Fx::Shard, 0xB8E8FF},
      {6, 0, Fx::Star, 0xF8F0A0},  {7, 0, Fx::Orb, 0xA0F0C0},    {0, 1, Fx::Orb, 0x60A0F0},
      {1, 1, Fx::Shard, 0xA8E0FF}, {2, 1, Fx::Bolt, 0xF8F8C0},   {3, 1, Fx::Bolt, 0xF8E040},
      {4, 1, Fx::Star, 0xF8F060},  {5, 1, Fx::Leaf, 0xA0F0B0},   {6, 1, Fx::Swirl, 0xC0F8E0},
      {7, 1, Fx::Arrow, 0xE0E0F0}, {0, 2, Fx::Orb, 0xF8C060},    {1, 2, Fx::Star, 0xF8F8D0},
      {2, 2, Fx::Swirl, 0xF0A0F0}, {3, 2, Fx::Rock, 0xB08858},   {4, 2, Fx::Orb, 0x70B8F8},
      {5, 2, Fx::Heart, 0x70E090}, {6, 2, Fx::Ring, 0xC0A8F8},   {7, 2, Fx::Star, 0xF86040},
      {0, 3, Fx::Shield, 0x6090E0}, {1, 3, Fx::Swirl, 0x80F0F0}, {2, 3, Fx::Star, 0xC080F8},
      {3, 3, Fx::Ring, 0x80C0F8},  {4, 3, Fx::Ring, 0xE0E0F8},   {5, 3, Fx::Drop, 0x9050C0},
      {6, 3, Fx::Drop, 0x6070A0},  {7, 3, Fx::Swirl, 0x8090B0},  {0, 4, Fx::Orb, 0xA060C0},
      {1, 4, Fx::Star, 0xF8F0B0},  {2, 4, Fx::Swirl, 0xD04060},  {3, 4, Fx::Drop, 0x50A0F0},
      {4, 4, Fx::Drop, 0x60B0F8},  {5, 4, Fx::Rock, 0xA08060},   {6, 4, Fx::Drop, 0x4080E0},
      {7, 4, Fx::Drop, 0x70D040},  {0, 5, Fx::Star, 0xB0A0F0},   {1, 5, Fx::Ring, 0xF0F0F0},
      {2, 5, Fx::Shield, 0xC0E0FF}, {3, 5, Fx::Orb, 0xF8E8A0},   {4, 5, Fx::Leaf, 0x80F0A0},
      {5, 5, Fx::Flame, 0xF89030}, {6, 5, Fx::Bolt, 0xC0F0FF},   {7, 5, Fx::Star, 0xF8D060},
      {1, 6, Fx::Flame, 0xE04020}, {2, 6, Fx::Shard, 0xC0F0FF},  {3, 6, Fx::Heart, 0xF890B0},
      {4, 6, Fx::Heart, 0x90F0B0}, {5, 6, Fx::Arrow, 0xF8F0A0},  {6, 6, Fx::Orb, 0xF0F8FF},
      {0, 7, Fx::Arrow, 0xF8D060}, {1, 7, Fx::Orb, 0xF8F8D0},    {2, 7, Fx::Ring, 0xF8C040},
      {3, 9, Fx::Star, 0xF0E0C0},
  };
  for (const Cell& c : cells) EffectCell(p, c.col, c.row, c.fx, c.colour);
  return p;
}

// --- title, closing, battle backgrounds ---------------------------------------

void Sky(Picture& p, int x0, int y0, int w, int h, Rgb top, Rgb bottom) {
  for (int y = 0; y < h; ++y) {
    // max keeps the division valid when the height is a single row.
    double t = double(y) / std::max(1, h - 1);
    // Bands a few pixels tall, dithered at their edges.
    double band = std::floor(t * 12) / 12;
    for (int x = 0; x < w; ++x) {
      // The fraction of the way to the next of the twelve bands decides how many pixels already
      // take its colour. In row 28 of a 60-row sky, t * 12 is about 5.69, so 12 of the 16 possible
      // hash values jump from band 5 to band 6.
      double d = band + ((Hash(x, y, 5) % 16) / 16.0 < (t * 12 - std::floor(t * 12)) ? 1.0 / 12 : 0);
      p.Put(x0 + x, y0 + y, Mix(top, bottom, std::min(1.0, d)));
    }
  }
}

// A ridge of hills or mountains across the picture, filled down to y1.
void Ridge(Picture& p, int x0, int w, double base, double height, double cell, uint32_t seed, Rgb fill, int y1,
           Rgb rim) {
  for (int x = 0; x < w; ++x) {
    // A broad wave sets the outline, and a second one with a third of the cell size and its own
    // seed adds smaller bumps. Using x alone as input gives one height per column.
    double top = base - height * ValueNoise(x, 0, cell, seed) - height * 0.4 * ValueNoise(x, 0, cell / 3, seed + 1);
    // Filling runs down to y1, so a ridge hides what was painted behind it and ridges must be
    // drawn from far to near. The rim colour covers the top two or three rows of each column.
    for (int y = static_cast<int>(top); y < y1; ++y) p.Put(x0 + x, y, y < top + 1.5 ? rim : fill);
  }
}

// A disc with a paler rim, for the sun and the moon.
void Sun(Picture& p, int cx, int cy, int r, Rgb inner, Rgb rim) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      // The outer three pixels of the radius take the rim colour: with r = 16, inner is used below
      // a distance of 13.
      double d = std::hypot(x, y);
      if (d < r) p.Put(cx + x, cy + y, d < r - 3 ? inner : rim);
    }
}

void Stars(Picture& p, int x0, int y0, int w, int h, uint32_t seed, int count) {
  for (int i = 0; i < count; ++i) {
    // The second argument of Hash separates the uses, so place, colour and glow of one star vary
    // independently, yet the same seed brings back the same sky.
    int x = x0 + Hash(i, 1, seed) % w, y = y0 + Hash(i, 2, seed) % h;
    Rgb c = Hash(i, 3, seed) % 3 ? RgbOf(0xE8E8FF) : RgbOf(0xFFF0B0);
    p.Put(x, y, c);
    // Roughly one star in seven gets four dimmer neighbours and looks larger.
    if (Hash(i, 4, seed) % 7 == 0) {
      p.Put(x + 1, y, Shade(c, 0.7));
      p.Put(x - 1, y, Shade(c, 0.7));
      p.Put(x, y + 1, Shade(c, 0.7));
      p.Put(x, y - 1, Shade(c, 0.7));
    }
  }
}

// Lettering: filled with a vertical gradient and outlined (one or two pixels).
void Letters(Picture& p, const std::string& text, int x, int y, int scale, int advance, Rgb top, Rgb bottom,
             Rgb outline, int outlines = 2) {
  // The margin of two pixels on each side leaves room for both outlines. Text is drawn at (2, 2)
  // and the canvas stamped at (x - 2, y - 2), so the letters themselves start at (x, y).
  int w = TextWidth(text, scale, advance) + 4, h = kGlyphH * scale + 4;
  Canvas c(w, h);
  DrawText(text, 2, 2, scale, advance, [&](int px, int py) { c.Put(px, py, Mix(top, bottom, (py - 2) / double(h - 4))); });
  c.OutlineWith(outline);
  // The second outline goes around the first one, at half its brightness, so the order of the two
  // calls matters.
  if (outlines > 1) c.OutlineWith(Shade(outline, 0.5));
  c.Stamp(p, x - 2, y - 2);
}

// A title menu item, the 96 x 32 cell at (160, y): the title's cursor is a
// thin bar across rows 15 to 22 of the chosen item (which bobs against it),
// so the letters keep to rows 0 to 14 and the bar underlines them.
void MenuItemLetters(Picture& p, const std::string& text, int y) {
  // Drawn on a spare picture first. The outline reaches one row above y, which for the item at 32
  // would be in the cell of the item above; copying just the 96 x 32 cell cuts that row off.
  Picture cell;
  Letters(cell, text, 160 + (96 - TextWidth(text, 2, 11)) / 2, y, 2, 11, RgbOf(0xFFFFFF), RgbOf(0xA8C8F8),
          RgbOf(0x182050), 1);
  p.CopyFrom(cell, 160, y, 96, 32, 160, y);
}

Picture TitleBackdrop() {
  // It scrolls upward forever: the rows repeat every 240 pixels, so the
  // noise is blended with itself one period up and every pixel is set in
  // each of its copies.
  Picture p;
  // Wraps the row into 0 to 239, also for negative values, since % alone would keep the sign. Rows
  // 0 to 15 are then written a second time 240 lower: y = 5 sets rows 5 and 245, and y = -1 sets
  // row 239.
  auto put = [&](int x, int y, Rgb c) {
    y = ((y % 240) + 240) % 240;
    for (int copy = y; copy < 256; copy += 240) p.Put(x, copy, c);
  };
  auto clouds = [](int x, int y) { return ValueNoise(x, y, 40, 7) * 0.65 + ValueNoise(x, y, 12, 8) * 0.35; };
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 512; ++x) {
      double t = y / 240.0;
      // The weight shifts from the noise at y to the noise one period higher. Near row 239 the
      // value is almost that of clouds(x, -1), which leads smoothly into row 0, where it is
      // exactly clouds(x, 0).
      double v = clouds(x, y) * (1 - t) + clouds(x, y - 240) * t;
      put(x, y, v > 0.66 ? RgbOf(0x2E2E6A) : v > 0.58 ? RgbOf(0x24245C) : RgbOf(0x1A1A4C));
    }
  for (int i = 0; i < 300; ++i) {
    int x = Hash(i, 1, 91) % 512, y = Hash(i, 2, 91) % 240;
    Rgb c = Hash(i, 3, 91) % 4 ? RgbOf(0xC8C8F0) : RgbOf(0xFFE8A0);
    if (Hash(i, 5, 91) % 3 == 0) c = Shade(c, 0.6);
    put(x, y, c);
    if (Hash(i, 4, 91) % 9 == 0) {
      Rgb dim = Shade(c, 0.6);
      // The arms go through put as well, so a star at the top or bottom row continues on the other
      // side of the seam.
      put(x + 1, y, dim);
      put(x - 1, y, dim);
      put(x, y + 1, dim);
      put(x, y - 1, dim);
    }
  }
  return p;
}

Picture TitleItems() {
  Picture p;
  // The logo, 160 x 48.
  Letters(p, "ZELKARINE", 4, 12, 3, 17, RgbOf(0xFFF0A0), RgbOf(0xD07A20), RgbOf(0x5A1A10));
  // A gold line under the logo, with a brighter pixel below it at every sixth column.
  for (int x = 8; x < 152; ++x) {
    p.Put(x, 40, RgbOf(0xD8A040));
    if (x % 6 == 0) p.Put(x, 41, RgbOf(0xF8E0A0));
  }
  // The two menu items, 96 x 32 each.
  MenuItemLetters(p, "NEW GAME", 0);
  MenuItemLetters(p, "CONTINUE", 32);
  // The loading caption, 256 x 44.
  Letters(p, "NOW LOADING", 256 + (256 - TextWidth("NOW LOADING", 3, 17)) / 2, 12, 3, 17, RgbOf(0xFFFFFF), RgbOf(0xB8D0F0), RgbOf(0x101830));
  // The loading picture (0, 256, 512, 256): dusk over the hills of Ashvale.
  Sky(p, 0, 256, 512, 170, RgbOf(0x1A1440), RgbOf(0xE07848));
  // The stars keep to the upper 70 rows and come before sun and hills, which then cover any star
  // behind them.
  Stars(p, 0, 256, 512, 70, 3, 90);
  Sun(p, 320, 360, 16, RgbOf(0xF8D878), RgbOf(0xF0B058));
  // The three ridges start lower and get darker and flatter toward the viewer. Each is filled down
  // to the last row, so the next one has to follow it.
  Ridge(p, 0, 512, 400, 60, 90, 31, RgbOf(0x5A3A6A), 512, RgbOf(0x8A5A8A));
  Ridge(p, 0, 512, 440, 40, 60, 32, RgbOf(0x3A2448), 512, RgbOf(0x5A3A6A));
  Ridge(p, 0, 512, 476, 18, 40, 33, RgbOf(0x1E1426), 512, RgbOf(0x3A2448));
  // Little windows of the town on the last hill.
  for (int i = 0; i < 14; ++i) p.Put(120 + static_cast<int>(Hash(i, 1, 44) % 160), 478 + static_cast<int>(Hash(i, 2, 44) % 8), RgbOf(0xF8D060));
  return p;
}

Picture ClosingPicture() {
  Picture p;
  // The sky reaches row 159, below the first ridge's base at 150, so no unpainted gap is left
  // between them.
  Sky(p, 0, 0, 512, 160, RgbOf(0x4A78C8), RgbOf(0xF8C890));
  Sun(p, 210, 130, 26, RgbOf(0xFFF0C0), RgbOf(0xF8D890));
  Ridge(p, 0, 512, 150, 30, 80, 51, RgbOf(0x6A8A9A), 256, RgbOf(0x9AB0B8));
  Ridge(p, 0, 512, 180, 24, 60, 52, RgbOf(0x4A8A4A), 256, RgbOf(0x7AB860));
  Ridge(p, 0, 512, 215, 14, 40, 53, RgbOf(0x2E6A3A), 256, RgbOf(0x4A8A4A));
  // The five heroes watch the sunrise from the last hill.
  for (int id = 40; id <= 44; ++id) {
    Look look = HeroLook(id);
    Canvas c(32, 80);
    // The feet stand at row 77 of the cell, which leaves a little room for the outline below the
    // soles.
    DrawFigure(c, look, View::Back, StandPose(look, View::Back), 16, 77);
    c.Outline(0.4);
    // The heroes stand 26 pixels apart although their cells are 32 wide, so neighbouring cells
    // overlap. Odd ids are four pixels lower, which breaks up the line.
    c.Stamp(p, 250 + (id - 40) * 26, 160 + ((id % 2) ? 4 : 0));
  }
  // Half the text width is subtracted to centre both lines on column 208.
  Letters(p, "THE END", 208 - TextWidth("THE END", 4, 22) / 2, 24, 4, 22, RgbOf(0xFFFFFF), RgbOf(0xF8E0A0), RgbOf(0x3A2A5A));
  Letters(p, "THANK YOU FOR PLAYING", 208 - TextWidth("THANK YOU FOR PLAYING", 2, 11) / 2, 66, 2, 11, RgbOf(0xFFFFFF),
          RgbOf(0xE8E8FF), RgbOf(0x2A3A6A));
  return p;
}

// Battle backgrounds: 432 x 256. The battlers' feet stand from y 76 down,
// so the ground begins at the horizon above that.
constexpr int kHorizon = 60;

// Ground rows that widen toward the viewer, for a little depth.
int GroundRow(int y, int& within, int& height) {
  // Row heights grow by one: row 0 covers y 60 to 62, row 1 covers 63 to 66 and row 2 covers 67 to
  // 71. For y = 70 the result is row 2 with height 5 and within 3. y must not be above the
  // horizon, or within comes out negative.
  int row = 0, top = kHorizon;
  for (;;) {
    height = 3 + row;
    if (y < top + height) break;
    top += height;
    ++row;
  }
  within = y - top;
  return row;
}

Picture BattleTown() {
  Picture p;
  Sky(p, 0, 0, 432, kHorizon, RgbOf(0x6A9AE0), RgbOf(0xC8E0F0));
  // House fronts across the back.
  for (int h = 0; h < 6; ++h) {
    // Houses are 74 pixels apart and 62 wide. The first one begins at x -10, so its left part lies
    // outside the picture, and every other house is eight pixels lower.
    int x0 = h * 74 - 10, w = 62, top = 4 + (h % 2) * 8;
    Rgb roof = h % 3 == 0 ? RgbOf(0xB84A38) : h % 3 == 1 ? RgbOf(0x3A6AA8) : RgbOf(0x4E8A4A);
    for (int y = top; y < kHorizon; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        if (y < top + 20) {
          // The roof starts ten pixels in on both sides and widens by one pixel every two rows, so
          // its slope comes from skipping the pixels outside it. Each fourth row is darkened as a
          // line of tiles.
          int inset = (y - top) / 2;
          if (x < x0 + 10 - inset || x > x0 + w - 10 + inset) continue;
          p.Put(x, y, (y - top) % 4 == 3 ? Shade(roof, 0.7) : roof);
        } else {
          // Windows repeat every 20 columns in the nine rows from top + 26. They end at row 46 at
          // the latest and the door begins at row 47, so the two don't collide although their
          // columns overlap.
          bool window = (x - x0) % 20 > 6 && (x - x0) % 20 < 14 && y > top + 25 && y < top + 35;
          bool door = (x - x0) > 26 && (x - x0) < 36 && y > kHorizon - 14;
          Rgb c = window ? RgbOf(0x6AA8D8) : door ? RgbOf(0x6A4428) : (x - x0) % 20 == 0 ? RgbOf(0x6A4428) : RgbOf(0xE8D8B0);
          p.Put(x, y, c);
        }
      }
  }
  for (int y = kHorizon; y < 256; ++y) {
    int within = 0, height = 0, row = GroundRow(y, within, height);
    // Bricks get wider as their row gets taller: 8 pixels in row 0 and 10 in row 1. Odd rows are
    // shifted by half a brick, which staggers the joints.
    int brick = 2 * height + 2, off = (row % 2) * (brick / 2);
    for (int x = 0; x < 432; ++x) {
      bool mortar = (x + off) % brick == 0 || within == 0;
      // The paving brightens from 72 percent at the horizon to nearly full colour at the bottom.
      double shade = 0.72 + 0.28 * (y - kHorizon) / double(256 - kHorizon);
      p.Put(x, y, Shade(mortar ? RgbOf(0x6A6660) : RgbOf(0xA8A298), shade));
    }
  }
  return p;
}

Picture BattleField() {
  Picture p;
  Sky(p, 0, 0, 432, kHorizon, RgbOf(0x3A78D8), RgbOf(0xB8E0F8));
  // Five clouds, 90 pixels apart, are ellipses with radii 22 and 6 (484 and 36 are the squares).
  // The noise lowers the limit from pixel to pixel and so frays the edge, and the lower half is
  // slightly greyer.
  for (int i = 0; i < 5; ++i) {
    int cx = 40 + i * 90, cy = 12 + (i % 2) * 10;
    for (int y = -6; y < 6; ++y)
      for (int x = -22; x < 22; ++x)
        if (x * x / 484.0 + y * y / 36.0 < 1 - 0.3 * ValueNoise(x + cx, y, 6, 9))
          p.Put(cx + x, cy + y, y < 0 ? RgbOf(0xFFFFFF) : RgbOf(0xE0E8F4));
  }
  // Both ridges stop at the horizon, and the meadow below fills the rest.
  Ridge(p, 0, 432, kHorizon - 4, 22, 70, 61, RgbOf(0x7A9AB8), kHorizon, RgbOf(0xA0B8D0));
  Ridge(p, 0, 432, kHorizon, 8, 40, 62, RgbOf(0x4A8A4A), kHorizon, RgbOf(0x6AA85A));
  for (int y = kHorizon; y < 256; ++y)
    for (int x = 0; x < 432; ++x) {
      double depth = (y - kHorizon) / double(256 - kHorizon);
      // The noise cells grow from 6 pixels at the horizon to almost 16 at the bottom, so patches
      // of grass look larger close to the viewer. The fine noise breaks up their edges.
      double v = ValueNoise(x, y, 6 + 10 * depth, 63) * 0.5 + Noise01(x, y, 64) * 0.3;
      Rgb g = v > 0.55 ? RgbOf(0x6AB048) : v > 0.3 ? RgbOf(0x5AA040) : RgbOf(0x4A8A3A);
      if (y < kHorizon + 2) g = RgbOf(0x4A8A3A);
      p.Put(x, y, g);
    }
  return p;
}

Picture BattleCave() {
  Picture p;
  // The rock is painted over the whole picture; the floor loop later covers it from the horizon
  // down.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 432; ++x) {
      double v = ValueNoise(x, y, 14, 71) * 0.7 + Noise01(x, y, 72) * 0.3;
      Rgb wall = v > 0.6 ? RgbOf(0x4A4660) : v > 0.4 ? RgbOf(0x3A364E) : RgbOf(0x2A2640);
      p.Put(x, y, wall);
    }
  // Stalactites from the roof.
  for (int i = 0; i < 18; ++i) {
    int cx = static_cast<int>(Hash(i, 1, 73) % 432), len = 12 + static_cast<int>(Hash(i, 2, 73) % 26),
        w = 6 + static_cast<int>(Hash(i, 3, 73) % 8);
    for (int y = 0; y < len; ++y) {
      // The width shrinks with integer division to a single pixel at the tip: with w = 10 and len
      // = 20, half is 5 at the roof, 2 at y = 10 and 0 at y = 19. The longest is 37 rows, so none
      // reaches the floor.
      int half = w * (len - y) / len / 2;
      for (int x = -half; x <= half; ++x) p.Put(cx + x, y, x < 0 ? RgbOf(0x5A5672) : RgbOf(0x3A3650));
    }
  }
  for (int y = kHorizon; y < 256; ++y)
    for (int x = 0; x < 432; ++x) {
      double depth = (y - kHorizon) / double(256 - kHorizon);
      double v = ValueNoise(x, y, 5 + 8 * depth, 74) * 0.6 + Noise01(x, y, 75) * 0.4;
      Rgb floor = v > 0.55 ? RgbOf(0x5E5868) : v > 0.35 ? RgbOf(0x4E4858) : RgbOf(0x3E3848);
      // The first three rows are dark and separate the floor from the wall behind it.
      p.Put(x, y, y < kHorizon + 3 ? RgbOf(0x2A2638) : floor);
    }
  // Glowing crystals by the walls.
  for (int i = 0; i < 6; ++i) {
    // Crystals come last because they stand on the floor's edge and rise over the wall. The test
    // below makes a triangle twelve rows high, one pixel wide at the top and seven at the base,
    // with a lighter left side.
    int cx = 20 + static_cast<int>(Hash(i, 1, 76) % 390), cy = kHorizon + static_cast<int>(Hash(i, 2, 76) % 4);
    for (int y = -12; y <= 0; ++y)
      for (int x = -3; x <= 3; ++x)
        if (std::abs(x) * 12 <= (y + 12) * 3) p.Put(cx + x, cy + y, x < 0 ? RgbOf(0xB8F0F8) : RgbOf(0x6AC8E0));
  }
  return p;
}

}  // namespace

// Pairs each file name with its finished picture. The painters start from a fresh Picture and use
// fixed seeds, so their order doesn't affect the result. The last entry is an untouched Picture,
// and its name has no folder.
std::vector<NamedPicture> InterfacePictures() {
  return {
      {"grp\\title000.png", TitleBackdrop()}, {"grp\\title002.png", TitleItems()},
      {"grp\\ending00.png", ClosingPicture()}, {"grp\\window00.png", WindowSkins()},
      {"grp\\system00.png", InterfaceSheet()}, {"grp\\weapon00.png", WeaponSheet()},
      {"grp\\hiteff00.png", HitSheet()},      {"grp\\effect00.png", EffectSheet()},
      {"grp\\savelist.png", SaveListSheet()}, {"grp\\back_000.png", BattleTown()},
      {"grp\\back_001.png", BattleField()},   {"grp\\back_002.png", BattleCave()},
      {"null0000.png", Picture()},
  };
}

}  // namespace sampleworld
