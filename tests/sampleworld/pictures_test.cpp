// Pictures: 512 x 512 palette PNGs, and the cells the game cuts from them.
#include <gtest/gtest.h>

#include "catalogue.h"
#include "world_reader.h"

namespace swtest {
namespace {

// Lines count from 0, and `line` must not be negative. A missing or short list gives an empty
// name. The format flag is dropped here, so a malformed list shows up only through the name it
// yields.
std::string ListLine(const std::string& list, int line) {
  bool ok = false;
  std::vector<std::u16string> names = FixedLines(World::Get().Read(list), ok);
  return line < int(names.size()) ? Ascii(names[line]) : std::string();
}

Png Picture(const std::string& name) {
  Png p;
  std::string error;
  // A fatal ASSERT can't be used in a function that returns a value. A file that can't be opened
  // leaves the width at 0, and the callers' ASSERT on 512 then stops the test before At reads a
  // pixel.
  EXPECT_TRUE(ReadPng(World::Get().Data(name), p, error)) << name << ": " << error;
  return p;
}

// Palette index 0 counts as empty, whatever its colour. The rectangle must lie inside the picture,
// because At doesn't check its arguments.
bool RectEmpty(const Png& p, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      if (p.At(x, y) != 0) return false;
  return true;
}

TEST(SampleWorldPictures, EveryPictureIsA512PalettePng) {
  int count = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(World::Get().folder() / "data")) {
    if (e.path().extension() != ".png") continue;
    ++count;
    Png p;
    std::string error;
    ASSERT_TRUE(ReadPng(e.path(), p, error)) << e.path() << ": " << error;
    EXPECT_EQ(p.width, 512) << e.path();
    EXPECT_EQ(p.height, 512) << e.path();
    // 3 is PNG's palette colour type. ReadPng fills the palette and pixels only for this type at 8
    // bits.
    EXPECT_EQ(p.colour_type, 3) << e.path();
    EXPECT_EQ(p.bit_depth, 8) << e.path();
    ASSERT_FALSE(p.palette.empty()) << e.path();
    // A palette of 16 entries allows indices 0 to 15.
    for (uint8_t i : p.index) ASSERT_LT(i, p.palette.size()) << e.path();
  }
  // Without a lower bound the test would pass on a folder with no pictures at all.
  EXPECT_GT(count, 40);
}

TEST(SampleWorldPictures, TitleBackdropRepeatsAsItScrolls) {
  // The title draws it 768 pixels tall and scrolls it with a period of 720,
  // that is 240 rows of the picture: rows 240..255 must match rows 0..15.
  Png p = Picture(ListLine("grp\\grp_0003.txt", 0));
  ASSERT_EQ(p.width, 512);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 512; ++x) ASSERT_EQ(p.palette[p.At(x, y)], p.palette[p.At(x, y + 240)]) << x << "," << y;
}

TEST(SampleWorldPictures, HeroFieldSheetsLeaveTheAbsentHalfEmpty) {
  // Sprite id 1, "absent", draws from the right half of the leader's sheet.
  for (int c : {0, 40, 41, 42, 43, 44}) {
    Png p = Picture(ListLine("grp\\grp_0003.txt", 24 + c));
    ASSERT_EQ(p.width, 512);
    EXPECT_TRUE(RectEmpty(p, 256, 0, 256, 512)) << "character " << c;
    EXPECT_FALSE(RectEmpty(p, 0, 0, 256, 400)) << "character " << c;
  }
}

TEST(SampleWorldPictures, InterfaceSheetHasOpaqueBlackAndWhite) {
  Png p = Picture(ListLine("grp\\grp_0003.txt", 120));
  ASSERT_EQ(p.width, 512);
  // The top left pixel of each 16 x 16 block is the reference that the rest of the block must
  // match, by index and not just by colour.
  uint8_t black = p.At(32, 0), white = p.At(48, 0);
  EXPECT_NE(black, 0);
  EXPECT_NE(white, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(p.At(32 + x, y), black);
      EXPECT_EQ(p.At(48 + x, y), white);
    }
  // Black after the game's cut to five bits a channel.
  for (int ch = 0; ch < 3; ++ch) {
    // Dropping the low three bits turns 7 into 0 and 248 into 31, the ends of the five-bit range.
    EXPECT_LT(p.palette[black][ch], 8);
    EXPECT_GE(p.palette[white][ch], 248);
  }
  // Shadows, markers and the six status marks are drawn.
  for (auto [x, y, w, h] : std::vector<std::array<int, 4>>{
           {0, 0, 32, 16}, {64, 0, 16, 16}, {80, 0, 16, 16}, {0, 32, 64, 16}, {0, 48, 80, 16}, {0, 80, 128, 32}})
    EXPECT_FALSE(RectEmpty(p, x, y, w, h)) << x << "," << y;
  for (int s = 0; s < 6; ++s) EXPECT_FALSE(RectEmpty(p, 96 + 16 * s, 0, 16, 16)) << "status " << s;
}

TEST(SampleWorldPictures, EmptyEquipmentSlotShowsNoIcon) {
  // Item 0 (kind 0) draws the icon cell at (48, 16).
  Png p = Picture(ListLine("grp\\grp_0003.txt", 120));
  ASSERT_EQ(p.width, 512);
  EXPECT_TRUE(RectEmpty(p, 48, 16, 16, 16));
}

TEST(SampleWorldPictures, TitleCursorUnderlinesTheMenuItems) {
  // The chosen item is drawn three times enlarged at y 457 + bob (bob 0..16)
  // for new game, 553 + bob for continue, and the cursor is a bar over canvas
  // rows 518..523 or 614..619: rows 15 to 22 of the item's cell.
  Png p = Picture(ListLine("grp\\grp_0003.txt", 2));
  ASSERT_EQ(p.width, 512);
  const int first = (518 - 457 - 16) / 3, last = (523 - 457) / 3;
  for (int cell_y : {0, 32}) {
    EXPECT_FALSE(RectEmpty(p, 160, cell_y, 96, first)) << "item at " << cell_y;
    EXPECT_TRUE(RectEmpty(p, 160, cell_y + first, 96, last - first + 1)) << "item at " << cell_y;
  }
}

TEST(SampleWorldPictures, WindowSkinHasTenStylesAndTwoCursors) {
  Png p = Picture(ListLine("grp\\grp_0003.txt", 5));
  ASSERT_EQ(p.width, 512);
  // Each column is 16 pixels wide, with the fill in rows 0 to 15 and the frame in rows 16 to 31.
  for (int col = 0; col < 12; ++col) {
    int x = 16 * col;
    // The fill is solid; the frame's corners and edges have colour.
    EXPECT_TRUE([&] {
      // The search stops at the first hole, so a bad column reports one failure and not one for
      // each pixel.
      for (int y = 0; y < 16; ++y)
        for (int i = 0; i < 16; ++i)
          if (p.At(x + i, y) == 0) return false;
      return true;
    }()) << "fill of column " << x;
    // Four 4 x 4 patches: top, left, bottom and right. For column 3 they start at (52, 16), (48,
    // 20), (52, 28) and (60, 20), and one drawn pixel in each is enough.
    for (auto [dx, dy] : std::vector<std::pair<int, int>>{{4, 16}, {0, 20}, {4, 28}, {12, 20}})
      EXPECT_FALSE(RectEmpty(p, x + dx, dy, 4, 4)) << "edge of column " << x;
  }
}

TEST(SampleWorldPictures, SpritesTheEventsNameAreDrawn) {
  // Sprite id i is common-list line i / 2, half i mod 2.
  for (int id : kEventSpriteIds) {
    std::string name = ListLine("scn\\scn000_2.txt", id / 2);
    ASSERT_NE(name, "null0000.png") << "sprite " << id;
    Png p = Picture(name);
    ASSERT_EQ(p.width, 512);
    EXPECT_FALSE(RectEmpty(p, 256 * (id % 2), 0, 256, 400)) << "sprite " << id;
  }
}

TEST(SampleWorldPictures, BattleBackgroundsAndEnemyPicturesExist) {
  for (int line : {96, 97, 98}) {
    Png p = Picture(ListLine("scn\\scn000_2.txt", line));
    ASSERT_EQ(p.width, 512);
    EXPECT_TRUE([&] {
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 432; ++x)
          if (p.At(x, y) == 0) return false;
      return true;
    }()) << "background of line " << line << " covers 432 x 256";
  }
  for (int code = 0; code <= 6; ++code) {
    Png p = Picture(ListLine("scn\\scn000_2.txt", 112 + code));
    ASSERT_EQ(p.width, 512);
    EXPECT_FALSE(RectEmpty(p, 0, 0, 512, 512)) << "enemy picture " << code;
  }
}

}  // namespace
}  // namespace swtest
