// Procedural 16 x 16 tiles: ground, water that moves, walls, roofs, furniture.
#include "tiles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "paint.h"

namespace sampleworld {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A picture is 512 pixels on a side, so a sheet holds 512 / 16 = 32 cells each way and cell
// numbers run from 0 to 31.
constexpr int kT = 16;

using PixelFn = std::function<Rgb(int x, int y)>;       // opaque surfaces
using MaybeFn = std::function<bool(int x, int y, Rgb&)>;  // surfaces with holes

// The pictures and the catalogue are filled together by Tile, so a name and its pixels cannot
// drift apart. The catalogue value says where in a sheet a tile lies but not which sheet, so
// whoever places a tile must pick the plane that goes with it.
struct Sheets {
  Picture pic[8];
  TileCatalog cat;

  // Draws a 16 x 16 tile at (col, row) of a sheet and names it.
  void Tile(int sheet, int col, int row, const std::string& name, const MaybeFn& f) {
    // Cell (0, 0) is refused because its value would be 0, the number Builder::Build fills empty
    // planes with. Names are checked for duplicates but cells are not: a second tile sent to a
    // used cell paints over the first without an error.
    if (col < 0 || col > 31 || row < 0 || row > 31 || (col == 0 && row == 0))
      throw std::logic_error("tile cell out of range: " + name);
    // Counts covered pixels to decide whether the tile earns a name. The corners of a tree crown
    // may come out empty, which is why Builder::Cell asks Has before it calls Get for them.
    int drawn = 0;
    for (int y = 0; y < kT; ++y)
      for (int x = 0; x < kT; ++x) {
        Rgb c;
        // When f returns false the pixel stays transparent and whatever f left in c is ignored, so
        // f may set the colour before it makes its test.
        if (f(x, y, c)) {
          pic[sheet].Put(col * kT + x, row * kT + y, c);
          ++drawn;
        }
      }
    // An empty tile gets no name, so that nothing places it.
    if (!name.empty() && drawn > 0) cat.Add(name, 256 * row + col);
  }
  // Each pixel reports true, so a solid tile with a name is sure to enter the catalogue. Tile
  // calls the lambda before it returns, which is why the drawing functions may capture their
  // locals by reference.
  void Solid(int sheet, int col, int row, const std::string& name, const PixelFn& f) {
    Tile(sheet, col, row, name, [&](int x, int y, Rgb& c) {
      c = f(x, y);
      return true;
    });
  }
};

// Truncates instead of rounding: 1.99 gives shade 1 and 2.0 gives shade 2. Values below 0 or above
// 4.99 stick to the darkest or lightest shade, so callers can add highlights and noise without
// checking the range.
Rgb Pick(const Ramp& r, double v) { return r[static_cast<int>(std::clamp(v, 0.0, 4.99))]; }

// --- ground -------------------------------------------------------------

const Ramp kGrass = MakeRamp(0x5FA040);
const Ramp kDirt = MakeRamp(0xB08A58);
const Ramp kCobble = MakeRamp(0x9A9488);
const Ramp kWood = MakeRamp(0xA8744A);
const Ramp kFlag = MakeRamp(0x7A7C8A);
const Ramp kCaveFloor = MakeRamp(0x5E5868);
const Ramp kCarpet = MakeRamp(0xA83A40);
const Ramp kWater = MakeRamp(0x3A78C8);
const Ramp kDeepWater = MakeRamp(0x2A4E98);
const Ramp kLava = MakeRamp(0xE0602A);

Rgb Grass(int x, int y, uint32_t seed) {
  // The smooth part has a fixed seed and wraps at 16 pixels, so all grass variants share it and
  // meet without a visible border; the seed changes only the grain and the blades. The sum lies
  // between 1.45 and 2.75, which is shade 1 or 2.
  double v = 2.1 + (ValueNoise(x, y, 8, 1, 16) - 0.5) * 0.8 + (Noise01(x, y, seed + 7) - 0.5) * 0.5;
  // Blades: short light strokes with a dark root.
  uint32_t h = Hash(x, y / 3, seed + 11);
  // Dividing y by 3 gives three pixels in a column the same hash, so about one such group in 31
  // becomes a blade.
  if (h % 31 == 0) v = 3.3;
  // At y 3, (3 - 1) / 3 is 0, the group of rows 0 to 2, so the pixel right under that blade turns
  // dark. This comes after the light stroke so that the root wins when two blades stand one above
  // the other.
  if (Hash(x, (y - 1) / 3, seed + 11) % 31 == 0 && y % 3 == 0) v = 1.4;
  return Pick(kGrass, v);
}

Rgb Dirt(int x, int y, uint32_t seed) {
  double v = 2.0 + (ValueNoise(x, y, 6, seed, 16) - 0.5) * 1.2 + (Noise01(x, y, seed) - 0.5) * 0.6;
  uint32_t h = Hash(x, y, seed + 3);
  // Single light and dark specks, about one pixel in 37 and one in 41. They return early, so the
  // noise in v has no say in them.
  if (h % 37 == 0) return kDirt[3];
  if (h % 41 == 0) return kDirt[1];
  return Pick(kDirt, v);
}

// Rounded stones set in rows, four pixels high, offset every other row.
Rgb Cobble(int x, int y, uint32_t seed) {
  // Stones repeat every 6 pixels across and 4 down, with the last column and row left as the
  // joint, so a face is 5 x 3. Pixel (4, 5) lies in row 1, which is shifted by 3: sx is 7 % 6 = 1
  // and sy is 1, inside a face.
  int row = y / 4, off = (row % 2) * 3;
  int sx = (x + off) % 6, sy = y % 4;
  if (sx == 5 || sy == 3) return kCobble[1];
  // Hashes the number of the stone, not the pixel, so a whole stone gets one brightness, from 1.65
  // to 2.37, before its top and left edges are lit and its lower right is darkened.
  uint32_t stone = Hash((x + off) / 6, row, seed);
  double v = 2.0 + (stone % 5) * 0.18 - 0.35;
  if (sy == 0 || sx == 0) v += 0.9;
  if (sy == 2 && sx >= 3) v -= 0.5;
  return Pick(kCobble, v);
}

// Distance in pixels to the nearest side of the tile that is not part of
// the same surface, by the neighbour mask.
double EdgeDistance(int x, int y, int mask) {
  // The mask bits are those of Builder::Mask: 1 above, 2 right, 4 below, 8 left, set where the
  // neighbour is the same surface. With mask 14 only the upper side is open, so y 2 gives 2.5.
  // With mask 15 the result stays 99, beyond every edge limit used here. Diagonal neighbours play
  // no part.
  double d = 99;
  if (!(mask & 1)) d = std::min(d, y + 0.5);
  if (!(mask & 2)) d = std::min(d, kT - 0.5 - x);
  if (!(mask & 4)) d = std::min(d, kT - 0.5 - y);
  if (!(mask & 8)) d = std::min(d, x + 0.5);
  return d;
}

// A surface laid on grass: near its open sides the grass shows through.
void EdgedSurface(Sheets& s, int row, const std::string& name, const std::function<Rgb(int, int)>& surface,
                  const Ramp& rim, uint32_t seed) {
  // The column and the number in the name are both the mask, since Builder::Cell looks the tile up
  // by the mask it computes.
  for (int m = 0; m < 16; ++m)
    s.Solid(kSheetGround, m, row, name + std::to_string(m), [&](int x, int y) {
      double d = EdgeDistance(x, y, m);
      // The width of the fringe varies from 1.6 to 3.4 pixels in 2 x 2 blocks, which makes the
      // border ragged. The outermost pixel has distance 0.5 and so is grass on an open side. The
      // fringe uses seed 1, the seed of grass0.
      double edge = 1.6 + Noise01(x / 2, y / 2, seed + m) * 1.8;
      if (d < edge) return Grass(x, y, 1);
      if (d < edge + 1.0) return rim[1];
      return surface(x, y);
    });
}

void DrawGround(Sheets& s) {
  // Columns start at 1 because Tile refuses cell (0, 0); grass0 therefore lies in column 1 and has
  // the value 1.
  for (int v = 0; v < 4; ++v)
    s.Solid(kSheetGround, 1 + v, 0, "grass" + std::to_string(v), [&](int x, int y) { return Grass(x, y, 1 + v); });
  EdgedSurface(s, 1, "path", [](int x, int y) { return Dirt(x, y, 5); }, kDirt, 21);
  EdgedSurface(s, 2, "road", [](int x, int y) { return Cobble(x, y, 9); }, kCobble, 23);
  // Wooden planks, four pixels wide, seams staggered.
  for (int v = 0; v < 4; ++v)
    s.Solid(kSheetGround, v, 4, "wood" + std::to_string(v), [&](int x, int y) {
      int plank = y / 4;
      // The seam moves 7 pixels from one plank to the next and 5 from one variant to the next:
      // wood0 has seams at x 0, 7, 14 and 5, wood1 at 5, 12, 3 and 10.
      int seam = (plank * 7 + v * 5) % 16;
      if (y % 4 == 3) return kWood[1];
      if (x == seam) return kWood[1];
      double grain = std::sin((x + plank * 13) * 0.9 + Noise01(plank, v, 3) * 6) * 0.2;
      return Pick(kWood, 2.3 + grain + (y % 4 == 0 ? 0.3 : 0));
    });
  // Flagstones of the caverns, 8 x 8, and the darker floor of the deep.
  for (int v = 0; v < 8; ++v) {
    // Eight columns serve two names: v 0 to 3 become flag0 to flag3 and v 4 to 7 become cave0 to
    // cave3, so v 5 is cave1.
    const Ramp& ramp = v < 4 ? kFlag : kCaveFloor;
    s.Solid(kSheetGround, v, 5, (v < 4 ? "flag" : "cave") + std::to_string(v % 4), [&](int x, int y) {
      // The lower row of stones is shifted by half a stone, and each variant by a further 3
      // pixels. The last column and row of each 8 x 8 stone are the joint.
      int bx = (x + (y / 8) * 4 + v * 3) % 8, by = y % 8;
      if (bx == 7 || by == 7) return ramp[0];
      uint32_t stone = Hash((x + (y / 8) * 4 + v * 3) / 8, y / 8 + v, 17);
      double val = 2.0 + (stone % 4) * 0.15 - 0.2 + (Noise01(x, y, 40 + v) - 0.5) * 0.5;
      if (bx == 0 || by == 0) val += 0.7;
      if (Hash(x, y, 90 + v) % 53 == 0) val = 0.8;
      return Pick(ramp, val);
    });
  }
  // A red carpet with a gold border where it ends.
  const Ramp gold = MakeRamp(0xD8B048);
  for (int m = 0; m < 16; ++m)
    s.Solid(kSheetGround, m, 6, "carpet" + std::to_string(m), [&](int x, int y) {
      // Distances on an open side are 0.5, 1.5, 2.5 and so on, so each of the limits 1, 2 and 3
      // yields a ring exactly one pixel wide. Unlike the path, the carpet has no noise in its
      // edge, and the border stays straight.
      double d = EdgeDistance(x, y, m);
      if (d < 1) return kWood[1];
      if (d < 2) return gold[2];
      if (d < 3) return kCarpet[1];
      // Draws the outline of a diamond around the middle of each 8 x 8 block. Pixel (4, 1) is 0 +
      // 3 = 3 steps from the middle and is light; the middle itself is 0 steps away and is not.
      bool diamond = (std::abs((x % 8) - 4) + std::abs((y % 8) - 4)) == 3;
      return diamond ? kCarpet[3] : kCarpet[2];
    });
}

// --- walls and roofs ------------------------------------------------------

const Ramp kWallStone = MakeRamp(0x8A8C98);
const Ramp kCliff = MakeRamp(0x8C6E52);
const Ramp kPlaster = MakeRamp(0xE8D8B0);
const Ramp kTimber = MakeRamp(0x6A4428);
const Ramp kPaper = MakeRamp(0xC8B890);
const Ramp kCaveRock = MakeRamp(0x54506A);
const Ramp kRoofRed = MakeRamp(0xB84A38);
const Ramp kRoofBlue = MakeRamp(0x3A6AA8);
const Ramp kRoofGreen = MakeRamp(0x4E8A4A);

// The top of a wall seen from above: a dark mass with a lit rim where it
// meets open ground.
void WallTops(Sheets& s, int row, const std::string& name, const Ramp& r, uint32_t seed, bool grassy) {
  for (int m = 0; m < 16; ++m)
    s.Solid(kSheetGround, m, row, name + std::to_string(m), [&](int x, int y) {
      double d = EdgeDistance(x, y, m);
      // The first open pixel, at 0.5, is dark and the next, at 1.5, is light; 2.5 already fails
      // the second test. The mass behind them lies between 0.75 and 1.85 and so stays darker than
      // the rim.
      if (d < 1) return r[0];
      if (d < 2.5) return r[3];
      double v = 1.3 + (ValueNoise(x, y, 5, seed + m, 16) - 0.5) * 1.1;
      if (grassy) {
        Rgb g = Grass(x, y, seed);
        // Noise decides patch by patch between grass and rock; the rock is raised by 0.8 so that
        // it does not look like a hole among the grass.
        return ValueNoise(x, y, 4, seed + 5, 16) > 0.45 ? g : Pick(r, v + 0.8);
      }
      return Pick(r, v);
    });
}

void DrawWalls(Sheets& s) {
  // Each wall has a top, a face over open ground and, above that face, an
  // upper face, so that thick walls stand two cells tall.
  auto faces = [&](int row, const std::string& name, const std::function<Rgb(int, int, int, bool)>& face) {
    // Face variants take columns 0 to 3 and upper variants columns 4 to 7 of the same row.
    // Builder::Wall picks each cell's variant on its own, so any face may end up under any upper.
    for (int v = 0; v < 4; ++v) {
      s.Solid(kSheetGround, v, row, name + "_face" + std::to_string(v), [&](int x, int y) { return face(x, y, v, false); });
      s.Solid(kSheetGround, 4 + v, row, name + "_upper" + std::to_string(v), [&](int x, int y) { return face(x, y, v, true); });
    }
  };
  // Town wall: squared blocks.
  WallTops(s, 8, "townwall_top", kWallStone, 31, false);
  faces(9, "townwall", [](int x, int y, int v, bool upper) {
    // Adding 3 gives the upper half other stones while keeping the bond: its last line (y 15) is
    // row 6 and the first line of the face is row 0, both even, so within one variant the vertical
    // joints continue.
    int row = y / 5 + (upper ? 3 : 0), off = (row % 2) * 4;
    int bx = (x + off + v * 3) % 8, by = y % 5;
    if (bx == 7 || by == 4) return kWallStone[0];
    double val = 2.0 + (Hash((x + off + v * 3) / 8, row, 7 + v) % 3) * 0.25 - 0.2;
    if (by == 0) val += 0.8;
    if (bx == 6) val -= 0.6;
    return Pick(kWallStone, val);
  });
  // Cliffs: grass on the top, layered rock in the face.
  WallTops(s, 10, "cliff_top", kCliff, 33, true);
  faces(11, "cliff", [](int x, int y, int v, bool upper) {
    // The noise repeats after 64 pixels, and x + v * 16 makes the four variants consecutive slices
    // of that strip. The upper half counts y from 16, which puts it at another height of the
    // layers.
    double strata = std::sin((y + (upper ? 16 : 0)) * 0.9 + ValueNoise(x + v * 16, y, 5, 77, 64) * 4) * 0.6;
    double v0 = 2.0 + strata + (Noise01(x, y, 5 + v) - 0.5) * 0.5 + (upper ? 0.3 : 0);
    // The hash ignores y, so a crack takes a whole column, and the face and upper of one variant
    // crack in the same places. About one column in five is affected.
    if (Hash(x + v * 16, 0, 61) % 5 == 0 && (upper || y > 2)) v0 -= 1.0;  // vertical cracks
    if (!upper && y < 2) return Grass(x, y, 2);
    if (!upper && y == 2) return kGrass[1];
    if (upper && y < 2) return Grass(x, y, 2);
    return Pick(kCliff, v0);
  });
  // Rooms: dark wall tops, papered faces with a cornice above and a wooden
  // skirting below.
  WallTops(s, 12, "roomwall_top", MakeRamp(0x5A4030), 35, false);
  faces(13, "roomwall", [](int x, int y, int v, bool upper) {
    if (upper && y < 3) return y == 1 ? kTimber[3] : kTimber[1];
    if (!upper && y >= 12) return y == 12 ? kTimber[3] : (y == 15 ? kTimber[0] : kTimber[2]);
    bool stripe = ((x + v * 4) % 4) == 0;
    // The comparison counts as 0 or 1, so the plain paper is shade 2 with specks of shade 3 where
    // x + y is a multiple of 7, as at (3, 4).
    return stripe ? kPaper[1] : kPaper[2 + ((x + y) % 7 == 0)];
  });
  // Caverns: rough rock tops and a face of fitted stone.
  WallTops(s, 14, "cavewall_top", kCaveRock, 37, false);
  faces(15, "cavewall", [](int x, int y, int v, bool upper) {
    // Each row slides by 5 pixels within a stone width of 7, which keeps joints from lining up:
    // variant 0 has the offsets 0, 5, 3 and 1 in its face. The upper half continues with rows 4 to
    // 7.
    int row = y / 4 + (upper ? 4 : 0), off = (row * 5 + v * 3) % 7;
    int bx = (x + off) % 7, by = y % 4;
    if (bx == 6 || by == 3) return kCaveRock[0];
    double val = 1.8 + (Hash((x + off) / 7, row + v * 5, 29) % 4) * 0.2 + (Noise01(x, y, 9) - 0.5) * 0.4;
    if (by == 0) val += 0.7;
    if (upper) val -= 0.3;
    return Pick(kCaveRock, val);
  });
  // Roofs in three colours: ridge, slope and eave, with ends.
  const Ramp* roofs[3] = {&kRoofRed, &kRoofBlue, &kRoofGreen};
  const char* roof_names[3] = {"roofred", "roofblue", "roofgreen"};
  for (int k = 0; k < 3; ++k)
    for (int part = 0; part < 9; ++part) {
      // The part number is the vert * 3 + horz of Builder::Roof, so the two must change together.
      // Each colour takes nine columns; blue part 4 is in column 13.
      int vert = part / 3, horz = part % 3;  // 0 top / left, 1 middle, 2 bottom / right
      const Ramp& r = *roofs[k];
      s.Solid(kSheetGround, part + 9 * k, 16, roof_names[k] + std::to_string(part), [&, vert, horz](int x, int y) {
        // Rows of shingles with rounded lower edges.
        int row = (y + 1) / 4, off = (row % 2) * 2;
        // The shift by one lets a row of shingles cross the tile border: y 15 begins row 4 and y 0
        // of the tile below goes on with row 0 at sy 1. Both rows are even, so there is no
        // sideways jump.
        int sx = (x + off) % 4, sy = (y + 1) % 4;
        double v = 2.0;
        if (sy == 3) v = 1.0;
        else if (sy == 0) v = 2.6;
        if (sx == 3 && sy >= 1) v = 1.3;
        if (vert == 0 && y < 3) v = y == 0 ? 0.4 : 3.4;   // ridge
        if (vert == 2 && y > 12) v = y == 15 ? 0.2 : 0.9;  // eave casts a shadow line
        // The ends come after ridge and eave because they darken what those have set: on a top
        // left part, pixel (1, 1) has the ridge's 3.4 and ends at 2.6. Middle parts have no end
        // lines, so a roof can be any width.
        if (horz == 0 && x < 2) v = x == 0 ? 0.3 : v - 0.8;
        if (horz == 2 && x > 13) v = x == 15 ? 0.3 : v - 0.8;
        return Pick(r, v);
      });
    }
  // House fronts: plaster between timbers, windows, the door frame.
  auto plaster = [](int x, int y) {
    // The window and door tiles call this function for the pixels outside their openings, so their
    // plaster and timbers match those of a plain wall.
    if (y == 0 || y == 15) return kTimber[1];
    if (x == 0 || x == 15) return kTimber[2];
    return kPlaster[2 + (Hash(x, y, 3) % 9 == 0)];
  };
  s.Solid(kSheetGround, 0, 17, "house_wall", plaster);
  s.Solid(kSheetGround, 1, 17, "house_window", [&](int x, int y) {
    if (x >= 3 && x <= 12 && y >= 3 && y <= 11) {
      // The tests go from the outside in: frame first, then the crossbars, then the glass. The
      // glint is a diagonal two pixels wide, where x is 1 or 2 more than y.
      if (x == 3 || x == 12 || y == 3 || y == 11) return kTimber[1];
      if (x == 7 || x == 8 || y == 7) return kTimber[2];
      bool glint = (x - y) == 1 || (x - y) == 2;
      return glint ? RgbOf(0xD8F0F8) : RgbOf(0x6AA8D8);
    }
    if (y == 12 && x >= 2 && x <= 13) return kTimber[3];  // sill
    return plaster(x, y);
  });
  // A door is two cells wide: 12 dark pixels in each half make an opening of 24 with a jamb at
  // either side. Only the top tiles have a lintel, so the opening runs on unbroken into the lower
  // row.
  s.Solid(kSheetGround, 2, 17, "house_door_l", [&](int x, int y) {
    if (x < 3) return plaster(x, y);
    if (x == 3) return kTimber[0];
    return RgbOf(0x2A2020);
  });
  s.Solid(kSheetGround, 3, 17, "house_door_r", [&](int x, int y) {
    if (x > 12) return plaster(x, y);
    if (x == 12) return kTimber[0];
    return RgbOf(0x2A2020);
  });
  s.Solid(kSheetGround, 4, 17, "house_door_top_l", [&](int x, int y) {
    if (x < 3) return plaster(x, y);
    if (y < 3) return kTimber[2];
    if (x == 3) return kTimber[0];
    return RgbOf(0x2A2020);
  });
  s.Solid(kSheetGround, 5, 17, "house_door_top_r", [&](int x, int y) {
    if (x > 12) return plaster(x, y);
    if (y < 3) return kTimber[2];
    if (x == 12) return kTimber[0];
    return RgbOf(0x2A2020);
  });
  // The inside of a house seen through its open door: wooden floor at night.
  s.Solid(kSheetGround, 6, 17, "doormat", [&](int x, int y) {
    if (y < 2 || y > 13 || x < 1 || x > 14) return kWood[1];
    return ((x + y) % 4 < 2) ? RgbOf(0x8A6A3A) : RgbOf(0x7A5A30);
  });
}

// --- water ------------------------------------------------------------------

// Water moves by a quarter of a wave per frame; the waves repeat every tile so
// neighbouring cells join.
Rgb WaterAt(int x, int y, int frame, const Ramp& r, uint32_t seed) {
  double t = frame * kPi / 2;
  double w = std::sin((x + y * 0.5) * 2 * kPi / 16 + t) + std::sin((x * 0.5 - y) * 2 * kPi / 16 - t * 0.5 + 1.3);
  // The two waves add up to at most 2 either way, so v lies between 1.1 and 2.9 and the open water
  // uses shades 1 and 2. Shade 4 is left to the sparkles.
  double v = 2.0 + w * 0.35 + (ValueNoise(x, y, 4, seed, 16) - 0.5) * 0.4;
  // The product passes 0.82 only where both sines are close to a peak or both close to a trough,
  // which keeps the glints few and small.
  double sparkle = std::sin((x * 2 + y) * 2 * kPi / 16 + t) * std::sin((y * 3 - x) * 2 * kPi / 16 - t);
  if (sparkle > 0.82) v = 4.0;
  return Pick(r, v);
}

// A pool with a shore of `land` on its open sides, four frames per mask.
void Waters(Sheets& s, int row, const std::string& name, const Ramp& water, const std::function<Rgb(int, int)>& land,
            Rgb foam, uint32_t seed) {
  // Eight masks of four frames fill the 32 columns, so a set of 16 masks takes two rows: mask 10,
  // frame 3 lies in column 11 of the second. Only frame 0 is named, and that is the one the map
  // builder places. Mask 0 starts in column 0, so row must not be 0 or Tile throws.
  for (int m = 0; m < 16; ++m)
    for (int f = 0; f < 4; ++f)
      s.Solid(kSheetWater, 4 * (m % 8) + f, row + m / 8, f == 0 ? name + std::to_string(m) : std::string(),
              [&](int x, int y) {
                double d = EdgeDistance(x, y, m);
                // The shoreline depends on the mask but not on the frame, so the land stands still
                // while only the foam and the water move.
                double edge = 2.0 + Noise01(x / 2, y / 2, seed + m) * 1.5;
                if (d < edge) return land(x, y);
                // The foam is between 0.2 and 1.8 pixels wide and shifts with the frame. The dark
                // band behind it ends at a fixed edge + 3, so it narrows where the foam widens.
                double foam_w = 1.0 + 0.8 * std::sin(f * kPi / 2 + (x + y) * 0.7);
                if (d < edge + foam_w) return foam;
                if (d < edge + 3) return water[1];
                return WaterAt(x, y, f, water, seed);
              });
}

// Lava: dark crust floating on a glowing flow that creeps four pixels a
// frame, so the four frames repeat without a seam.
Rgb LavaAt(int x, int y, int frame) {
  // The coarse layer drifts left and the fine one right, so the pattern changes shape instead of
  // merely sliding. The weights add up to 1, which keeps flow within 0 to 1 for the limits below;
  // a value of 0.5 gives the 0xE06020 orange.
  double flow = ValueNoise(x + 4 * frame, y, 8, 71, 16) * 0.65 + ValueNoise(x - 4 * frame, y + 3, 4, 72, 16) * 0.35;
  if (flow > 0.66) return RgbOf(0xF8E070);
  if (flow > 0.56) return RgbOf(0xF8A030);
  if (flow > 0.45) return RgbOf(0xE06020);
  if (flow > 0.36) return RgbOf(0xA03018);
  return RgbOf(0x5A2018);
}

void DrawWater(Sheets& s) {
  // Each call uses two rows, here 1 and 2, and the next one 3 and 4. The lava takes rows 8 and 9
  // and the torch flame row 10 of the same sheet.
  Waters(s, 1, "water", kWater, [](int x, int y) { return Grass(x, y, 3); }, RgbOf(0xC8E8F0), 41);
  Waters(s, 3, "cavewater", kDeepWater, [](int x, int y) { return Pick(kCaveFloor, 1.6 + Noise01(x, y, 2)); },
         RgbOf(0x8AA8C8), 43);
  // Lava on the fast clock: sheet rows from 8 on.
  for (int m = 0; m < 16; ++m)
    for (int f = 0; f < 4; ++f)
      s.Solid(kSheetWater, 4 * (m % 8) + f, 8 + m / 8, f == 0 ? "lava" + std::to_string(m) : std::string(),
              [&](int x, int y) {
                double d = EdgeDistance(x, y, m);
                double edge = 2.0 + Noise01(x / 2, y / 2, 80 + m) * 1.5;
                if (d < edge) return Pick(kCaveRock, 1.2 + Noise01(x, y, 8));
                if (d < edge + 1) return RgbOf(0x3A1A10);
                return LavaAt(x, y, f);
              });
}

// --- things on the ground ----------------------------------------------------

const Ramp kLeaves = MakeRamp(0x3A8A3A);
const Ramp kBark = MakeRamp(0x7A5230);
const Ramp kStone = MakeRamp(0x9A98A0);

// Draws a canvas of 16 x h pixels into tiles, top cell first.
void CanvasTiles(Sheets& s, int sheet, int col, int row, const std::string& name, const Canvas& c, int cell) {
  s.Tile(sheet, col, row, name, [&](int x, int y, Rgb& out) {
    int cy = cell * kT + y;
    if (!c.On(x, cy)) return false;
    out = c.At(x, cy);
    return true;
  });
}

void DrawDecor(Sheets& s) {
  // A tree three cells wide and five tall: the trunk's foot stands in its
  // cell below the people, the rest (over the cells around) is drawn above them.
  for (int v = 0; v < 2; ++v) {
    // 48 x 80 pixels are 3 x 5 tiles. The trunk is drawn first so that the crown covers its upper
    // end.
    Canvas tree(48, 80);
    // The conditional yields a temporary ramp, which this reference keeps alive until the end of
    // the loop pass.
    const Ramp& leaves = v == 0 ? kLeaves : MakeRamp(0x2E7A4A);
    tree.Capsule(24, 52, 24, 77, 3.2, kBark);
    tree.Capsule(24, 60, 17, 50, 1.6, kBark);
    tree.Ellipse(24, 30, 21, 19, leaves, true, -1);
    tree.Ellipse(15, 34, 10, 9, leaves);
    tree.Ellipse(33, 35, 10, 9, leaves);
    tree.Ellipse(24, 22, 13, 11, leaves);
    tree.Ellipse(18, 18, 6, 5, leaves, true, 1);
    for (int i = 0; i < 60; ++i) {
      int x = 5 + Hash(i, v, 5) % 38, y = 12 + Hash(i, v, 6) % 36;
      // Both pixels of a leaf must already be covered, so the speckles never change the outline of
      // the crown. The hash makes them the same on every run.
      if (tree.On(x, y) && tree.On(x + 1, y + 1)) {
        Rgb c = tree.At(x, y);
        tree.Put(x, y, c == leaves[3] || c == leaves[4] ? leaves[4] : leaves[3]);
        tree.Put(x + 1, y + 1, leaves[1]);
      }
    }
    // Outlined as a whole before it is cut, so that no lines appear along the tile borders inside
    // the tree.
    tree.Outline(0.4);
    for (int part = 0; part < 15; ++part) {
      int tx = part % 3, ty = part / 3;
      bool base = tx == 1 && ty == 4;
      s.Tile(base ? kSheetDecor : kSheetAbove, base ? 1 + v : 1 + 3 * v + tx, base ? 1 : ty,
             "tree" + std::to_string(v) + "_" + std::to_string(part), [&](int x, int y, Rgb& out) {
               int cx = tx * 16 + x, cy = ty * 16 + y;
               if (!tree.On(cx, cy)) return false;
               out = tree.At(cx, cy);
               return true;
             });
    }
  }
  // Each object gets a fresh canvas and is outlined once at the end, after all its shapes, so the
  // shapes inside it are not outlined one by one.
  auto single = [&](int col, int row, const std::string& name, const std::function<void(Canvas&)>& draw) {
    Canvas c(16, 16);
    draw(c);
    c.Outline(0.4);
    CanvasTiles(s, kSheetDecor, col, row, name, c, 0);
  };
  single(3, 1, "bush", [](Canvas& c) {
    c.Ellipse(8, 10, 6.5, 5, kLeaves);
    c.Ellipse(6, 8, 3, 2.5, kLeaves, true, 1);
  });
  single(4, 1, "rock", [](Canvas& c) {
    c.Ellipse(8, 10, 6, 4.8, kStone);
    c.Ellipse(6, 8.5, 2.5, 1.5, kStone, true, 1);
  });
  single(5, 1, "stump", [](Canvas& c) {
    c.Ellipse(8, 11, 5, 3.5, kBark);
    c.Ellipse(8, 9, 4.5, 2.5, MakeRamp(0xC8A070), false);
  });
  single(6, 1, "sign", [](Canvas& c) {
    c.Rect(7, 8, 2, 7, kBark[1]);
    c.Rect(2, 3, 12, 6, kBark[3]);
    c.Rect(3, 4, 10, 1, kBark[1]);
    c.Rect(3, 6, 8, 1, kBark[1]);
  });
  single(7, 1, "fence_h", [](Canvas& c) {
    // The rails span the full width so that neighbouring fence cells join into one line.
    c.Rect(0, 6, 16, 2, kBark[3]);
    c.Rect(0, 10, 16, 2, kBark[2]);
    c.Rect(2, 4, 2, 10, kBark[2]);
    c.Rect(12, 4, 2, 10, kBark[2]);
  });
  single(8, 1, "barrel", [](Canvas& c) {
    c.Ellipse(8, 9, 5.5, 6.5, kBark);
    c.Rect(3, 5, 11, 1, RgbOf(0x505058));
    c.Rect(3, 12, 11, 1, RgbOf(0x505058));
  });
  single(9, 1, "crate", [](Canvas& c) {
    c.Rect(2, 3, 12, 12, kWood[3]);
    c.Rect(2, 3, 12, 1, kWood[4]);
    c.Line(2, 3, 13, 14, kWood[1]);
    c.Line(13, 3, 2, 14, kWood[1]);
  });
  single(10, 1, "pot", [](Canvas& c) {
    c.Ellipse(8, 10, 5, 5, MakeRamp(0xB86A40));
    c.Rect(6, 4, 5, 2, MakeRamp(0xB86A40)[1]);
  });
  single(11, 1, "well", [](Canvas& c) {
    c.Ellipse(8, 9, 7, 6, kStone);
    c.Ellipse(8, 8.5, 4.5, 3.5, MakeRamp(0x2A4E98), false);
  });
  for (int v = 0; v < 3; ++v)
    single(1 + v, 0, "flowers" + std::to_string(v), [v](Canvas& c) {
      const uint32_t petals[3] = {0xF0E060, 0xF07090, 0xF0F0F0};
      for (int i = 0; i < 4; ++i) {
        // x runs from 2 to 13 and y from 3 to 13, so a flower with its stem and petals stays
        // inside the canvas with at least one pixel to spare for the outline.
        int x = 2 + Hash(i, v, 21) % 12, y = 3 + Hash(i, v, 22) % 11;
        c.Put(x, y + 1, kLeaves[1]);
        c.Put(x, y, RgbOf(petals[(i + v) % 3]));
        c.Put(x + 1, y, RgbOf(petals[(i + v) % 3]));
        c.Put(x, y - 1, RgbOf(petals[(i + v) % 3]));
      }
    });
  single(4, 0, "tuft", [](Canvas& c) {
    for (int i = 0; i < 5; ++i) c.Line(4 + i * 2, 13, 3 + i * 2 + (i % 2), 7 + (i % 3), kGrass[3 + (i % 2)]);
  });
  single(5, 0, "pebbles", [](Canvas& c) {
    for (int i = 0; i < 5; ++i)
      c.Ellipse(3 + Hash(i, 1, 31) % 10, 3 + Hash(i, 2, 31) % 10, 1.2, 0.9, kStone, false);
  });
  // Indoors: counters, tables, beds, shelves, stairs.
  const Ramp top = MakeRamp(0xC89058);
  for (int part = 0; part < 3; ++part)
    single(1 + part, 2, "counter" + std::to_string(part), [&, part](Canvas& c) {
      // Part 0 is the left end, 1 the middle and 2 the right end, as Builder::Cell chooses them.
      // Only an end is drawn one pixel short, which leaves room for its outline; the other sides
      // run to the border and join.
      int x0 = part == 0 ? 1 : 0, x1 = part == 2 ? 15 : 16;
      c.Rect(x0, 2, x1 - x0, 7, top[3]);
      c.Rect(x0, 2, x1 - x0, 1, top[4]);
      c.Rect(x0, 9, x1 - x0, 6, kWood[1]);
      c.Rect(x0, 9, x1 - x0, 1, kWood[0]);
      for (int x = x0 + 3; x < x1; x += 5) c.Rect(x, 10, 1, 5, kWood[0]);
    });
  single(4, 2, "table", [&](Canvas& c) {
    c.Rect(2, 3, 12, 7, top[3]);
    c.Rect(2, 3, 12, 1, top[4]);
    c.Rect(3, 10, 2, 5, kWood[1]);
    c.Rect(11, 10, 2, 5, kWood[1]);
    c.Ellipse(8, 5.5, 2, 1.4, MakeRamp(0xE8E8F0), false);
  });
  single(5, 2, "stool", [&](Canvas& c) {
    c.Ellipse(8, 8, 4, 2.5, top);
    c.Rect(5, 10, 1, 4, kWood[1]);
    c.Rect(10, 10, 1, 4, kWood[1]);
  });
  single(6, 2, "bed_top", [](Canvas& c) {
    c.Rect(1, 1, 14, 15, kWood[2]);
    c.Rect(2, 4, 12, 12, RgbOf(0xE8E8F0));
    c.Ellipse(8, 7, 4.5, 2.5, MakeRamp(0xF8F8FF));
  });
  single(7, 2, "bed_bottom", [](Canvas& c) {
    c.Rect(1, 0, 14, 15, kWood[2]);
    c.Rect(2, 0, 12, 13, MakeRamp(0x4A6AC8)[2]);
    c.Rect(2, 0, 12, 2, RgbOf(0xE8E8F0));
    for (int x = 3; x < 14; x += 3) c.Rect(x, 3, 1, 10, MakeRamp(0x4A6AC8)[3]);
  });
  single(8, 2, "shelf", [](Canvas& c) {
    c.Rect(1, 0, 14, 16, kWood[1]);
    const uint32_t books[5] = {0xB03A3A, 0x3A6AB0, 0x4A9A4A, 0xC8A040, 0x7A4A9A};
    for (int shelf = 0; shelf < 2; ++shelf)
      for (int i = 0; i < 6; ++i)
        c.Rect(2 + i * 2, 1 + shelf * 8, 2, 6, RgbOf(books[(i + shelf * 2) % 5]));
  });
  single(9, 2, "plant", [](Canvas& c) {
    c.Ellipse(8, 6, 5.5, 5, kLeaves);
    c.Rect(5, 10, 6, 5, MakeRamp(0xB86A40)[2]);
  });
  for (int k = 0; k < 2; ++k)
    single(10 + k, 2, k == 0 ? "stairs_up" : "stairs_down", [k](Canvas& c) {
      for (int step = 0; step < 4; ++step) {
        // Going down the tile, stairs_up has shades 3, 2, 2, 1 and stairs_down 1, 1, 2, 2, so the
        // first looks lit at its far end and the second sinks into the dark.
        double v = k == 0 ? 3.0 - step * 0.5 : 1.2 + step * 0.5;
        c.Rect(0, step * 4, 16, 3, Pick(kStone, v));
        c.Rect(0, step * 4 + 3, 16, 1, kStone[0]);
      }
    });
  single(12, 2, "fireplace", [](Canvas& c) {
    c.Rect(1, 2, 14, 14, kStone[2]);
    c.Rect(3, 6, 10, 10, RgbOf(0x201818));
    c.Ellipse(8, 13, 3.5, 3, MakeRamp(0xF0A030));
    c.Ellipse(8, 13.5, 2, 1.6, MakeRamp(0xF8E070), false);
  });
  // Bridges over water.
  single(1, 3, "bridge_h", [](Canvas& c) {
    // Planks are 2 pixels wide on a step of 3 and alternate between shades 2 and 3. The outline
    // then fills the gaps of one pixel, which become dark seams.
    for (int x = 0; x < 16; x += 3) c.Rect(x, 1, 2, 14, kWood[2 + (x / 3) % 2]);
    c.Rect(0, 1, 16, 1, kWood[0]);
    c.Rect(0, 14, 16, 1, kWood[0]);
  });
  single(2, 3, "bridge_v", [](Canvas& c) {
    for (int y = 0; y < 16; y += 3) c.Rect(1, y, 14, 2, kWood[2 + (y / 3) % 2]);
    c.Rect(1, 0, 1, 16, kWood[0]);
    c.Rect(14, 0, 1, 16, kWood[0]);
  });
  // The caverns: pillars, torches on the walls, rubble, bones, crystals.
  // A pillar three cells tall: its foot below the people, the rest above.
  {
    // Cells 0 and 1 of this canvas go to the sheet above the people and cell 2, the foot, to the
    // decor sheet. Builder::Cell puts them two cells up, one cell up and on the pillar's own cell.
    Canvas pillar(16, 48);
    pillar.Rect(2, 0, 12, 4, kStone[3]);
    pillar.Rect(2, 3, 12, 1, kStone[1]);
    pillar.Rect(4, 4, 8, 40, kStone[2]);
    pillar.Rect(4, 4, 2, 40, kStone[3]);
    pillar.Rect(10, 4, 2, 40, kStone[1]);
    for (int y = 10; y < 44; y += 9) pillar.Rect(4, y, 8, 1, kStone[1]);
    pillar.Rect(2, 43, 12, 5, kStone[1]);
    pillar.Rect(2, 43, 12, 1, kStone[3]);
    pillar.Outline(0.4);
    CanvasTiles(s, kSheetAbove, 1, 6, "pillar_top", pillar, 0);
    CanvasTiles(s, kSheetAbove, 1, 7, "pillar_mid", pillar, 1);
    CanvasTiles(s, kSheetDecor, 1, 4, "pillar", pillar, 2);
  }
  single(2, 4, "torch", [](Canvas& c) {
    c.Rect(7, 7, 2, 7, kBark[1]);
    c.Rect(5, 6, 6, 2, RgbOf(0x505058));
  });
  single(3, 4, "rubble", [](Canvas& c) {
    for (int i = 0; i < 4; ++i)
      c.Ellipse(3 + Hash(i, 3, 41) % 10, 4 + Hash(i, 4, 41) % 9, 1.8, 1.3, kCaveRock, true, 1);
  });
  single(4, 4, "bones", [](Canvas& c) {
    c.Capsule(3, 11, 12, 8, 1.0, MakeRamp(0xE8E0C8));
    c.Ellipse(4, 6, 2.8, 2.4, MakeRamp(0xE8E0C8));
    c.Put(3, 6, RgbOf(0x302828));
    c.Put(5, 6, RgbOf(0x302828));
  });
  single(5, 4, "crystal", [](Canvas& c) {
    const Ramp cr = MakeRamp(0x8AD0F0);
    c.Polygon({{5, 15}, {9, 15}, {8, 2}}, cr);
    c.Polygon({{2, 15}, {6, 15}, {3, 7}}, cr, -1);
    c.Polygon({{9, 15}, {14, 15}, {12, 6}}, cr, 1);
  });
  single(6, 4, "stalagmite", [](Canvas& c) { c.Polygon({{3, 15}, {13, 15}, {8, 1}}, kCaveRock, 1); });
  single(7, 4, "cave_exit", [](Canvas& c) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if ((x + y) % 2 == 0 || y > 9) c.Put(x, y, Mix(RgbOf(0xF8F0C8), kCaveFloor[2], y / 16.0));
  });
}

// --- shadows, flames, glows -------------------------------------------------

void DrawEffects(Sheets& s) {
  const Rgb shadow = RgbOf(0x101828);
  s.Tile(kSheetShadow, 1, 0, "shadow_tree", [&](int x, int y, Rgb& c) {
    // The ellipse is centred at (9, 12), right of the middle and low in the tile, which suits
    // light from the upper left. The 0.5 measures from pixel centres.
    double nx = (x + 0.5 - 9) / 7.5, ny = (y + 0.5 - 12) / 3.5;
    c = shadow;
    return nx * nx + ny * ny <= 1;
  });
  s.Tile(kSheetShadow, 2, 0, "shadow_wall", [&](int, int y, Rgb& c) {
    // Builder::Wall places this on the cell below a face, so the strip along the top edge touches
    // the foot of the wall.
    c = shadow;
    return y < 4;
  });
  s.Tile(kSheetShadow, 3, 0, "shadow_wall_deep", [&](int, int y, Rgb& c) {
    c = shadow;
    return y < 7;
  });
  // Torch flames flicker on the fast clock (sheet rows from 8 on). Flames and
  // glows lie below the people, who walk in front of the walls that hold them.
  const Ramp fire = MakeRamp(0xF09030);
  for (int f = 0; f < 4; ++f) {
    Canvas c(16, 16);
    // The sway is 0, 1.2, 0 and -1.2 over the four frames, so the flame leans right, straightens,
    // leans left and starts again. In the odd frames it is also taller.
    double sway = std::sin(f * kPi / 2) * 1.2;
    c.Ellipse(8 + sway * 0.4, 4.5, 2.8, 3.8 + (f % 2) * 0.6, fire, true, 1);
    c.Polygon({{5.5, 5}, {10.5, 5}, {8 + sway, -1.0 - (f % 2)}}, fire, 1);
    c.Ellipse(8, 5.2, 1.4, 1.8, MakeRamp(0xF8F0A0), false);
    s.Tile(kSheetWater, f, 10, f == 0 ? "flame" : "", [&](int x, int y, Rgb& out) {
      if (!c.On(x, y)) return false;
      out = c.At(x, y);
      return true;
    });
  }
  // A warm light around a torch: nine tiles of one round glow.
  for (int part = 0; part < 9; ++part) {
    int gx = part % 3, gy = part / 3;
    s.Tile(kSheetShadow, 1 + part, 1, "glow" + std::to_string(part), [&](int x, int y, Rgb& c) {
      // The centre (24, 22) and the radius of 22 are measured across all nine tiles, which makes
      // the circle continue over their borders. Each tile has to keep some pixels, since
      // Builder::Wall looks all nine up with Get, which throws on a missing name.
      double dx = gx * 16 + x + 0.5 - 24, dy = gy * 16 + y + 0.5 - 22;
      double d = std::sqrt(dx * dx + dy * dy) / 22.0;
      if (d > 1) return false;
      // Drops about one pixel in three in the outer part of the circle, so the light thins out
      // instead of ending in a hard rim.
      if (Hash(x, y, part) % 3 == 0 && d > 0.7) return false;
      c = Mix(RgbOf(0xF8D890), RgbOf(0xC86A30), d);
      return true;
    });
  }
  // Chimneys on the roofs, drawn above everything.
  s.Tile(kSheetTop, 1, 0, "chimney", [&](int x, int y, Rgb& c) {
    if (x < 5 || x > 11 || y < 2) return false;
    c = y < 4 ? kWallStone[3] : Pick(kWallStone, 1.6 + ((x + y / 3) % 3) * 0.3);
    return true;
  });
}

// The drawing functions use separate cells, but those that share a sheet also share its palette.
// Once a picture has 255 colours, later ones fall back to the nearest, so reordering these calls
// can change colours.
Sheets BuildSheets() {
  Sheets s;
  DrawGround(s);
  DrawWalls(s);
  DrawWater(s);
  DrawDecor(s);
  DrawEffects(s);
  return s;
}

const Sheets& SharedSheets() {
  // Built on the first call and kept until the program ends, so Tiles and TilePictures speak of
  // the same sheets. Do not call either from a static initialiser in another source file: the
  // colour ramps above may not be set up yet.
  static const Sheets sheets = BuildSheets();
  return sheets;
}

}  // namespace

int TileCatalog::Get(const std::string& name) const {
  auto it = values_.find(name);
  // A missing name stops the build with an error, where a quiet 0 would leave an empty cell in the
  // map.
  if (it == values_.end()) throw std::logic_error("no tile named " + name);
  return it->second;
}

void TileCatalog::Add(const std::string& name, int value) {
  // emplace leaves the first entry untouched when the name is taken, and the error then reports
  // the clash.
  if (!values_.emplace(name, value).second) throw std::logic_error("tile named twice: " + name);
}

const TileCatalog& Tiles() { return SharedSheets().cat; }

std::vector<NamedPicture> TilePictures() {
  std::vector<NamedPicture> out;
  // The number in the name is the sheet index passed to Tile, and the path must match the one
  // MapPictureListLine writes into the maps' picture lists.
  for (int i = 0; i < 8; ++i) out.push_back({"grp\\tile_" + std::to_string(i) + ".png", SharedSheets().pic[i]});
  return out;
}

}  // namespace sampleworld
