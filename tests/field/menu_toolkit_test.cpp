// The window toolkit: glyph cells, the nine-slice window and its wrappers,
// the pulsing selection boxes, key repeat and the name drawers.
#include <gtest/gtest.h>

#include "field/CMenuIcDX.h"
#include "field/Menu.h"
#include "tests/field/menu_fixture.h"

namespace {

using menu_testing::MenuFixture;
using menu_testing::QueuedSprite;

// Checks the menu drawing helpers by reading back what they queue. The glyph and key-repeat tests
// call functions that need no Game; the rest run on MenuFixture, draw through short-lived Menu
// objects and compare Sprites() with canvas rectangles and source texels. A box comes out as nine
// sprites, centre first and top-left corner second, so the tests look at s[0] and s[1] and step by
// nine to reach the next box. The queue grows until ClearQueue, so a test that draws again either
// clears it or counts on from the earlier sprites.
TEST(GlyphCells, RangesMapToTheirPageCells) {
  struct Case {
    char16_t unit;
    int32_t slot, x, y;
  };
  // A page holds 20 x 20 cells of 25 texels, and the ranges are packed one behind the other into a
  // running index. 'A' has index 0x41 - 0x20 = 33, row 1 and column 13, hence 325,25. 0x4E00 comes
  // after the 16 units from 0x31F0, at index 496: page 1, cell 96. Units outside the ranges fall
  // back to the cell of the space.
  const Case cases[] = {
      {u'A', 424, 325, 25},      {0x4E00, 425, 400, 100},  {0x0020, 424, 0, 0},
      {0x007F, 424, 375, 100},   {0x2160, 424, 400, 100},  // index 96
      {0x25A0, 424, 200, 150},   // index 128
      {0x3000, 424, 100, 275},   // index 224
      {0x31F0, 425, 0, 100},     // index 480 = page 1, cell 80
      {0x9FFF, 477, 175, 350},   // index 21487 = page 53, cell 287
      {0xFF00, 477, 200, 350},   // index 21488
      {0xFFEF, 478, 175, 150},   // index 21727, the last
      {0x0019, 424, 0, 0},       {0xFFF0, 424, 0, 0},      {0x0080, 424, 0, 0},
      {0x2180, 424, 0, 0},       {0x4DFF, 424, 0, 0},
  };
  for (const Case& k : cases) {
    // Starting at -1 shows that all three outputs are written even for a unit without a cell,
    // where the call still returns 1.
    CMenuIcDX::GlyphCell cell{k.unit, -1, -1, -1};
    EXPECT_EQ(CMenuIcDX::GetGlyphCell(cell), 1);
    EXPECT_EQ(cell.Slot, k.slot) << std::hex << k.unit;
    EXPECT_EQ(cell.X, k.x) << std::hex << k.unit;
    EXPECT_EQ(cell.Y, k.y) << std::hex << k.unit;
  }
}

class MenuToolkitTest : public MenuFixture {};

void ExpectSprite(const QueuedSprite& s, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy,
                  int32_t sw, uint32_t colour) {
  EXPECT_EQ(s.x, x);
  EXPECT_EQ(s.y, y);
  EXPECT_EQ(s.w, w);
  EXPECT_EQ(s.h, h);
  EXPECT_EQ(s.sx, sx);
  EXPECT_EQ(s.sy, sy);
  EXPECT_EQ(s.sw, sw);
  EXPECT_EQ(s.colour, colour);
  EXPECT_EQ(s.slot, kWindowSkinSlot);
}

TEST_F(MenuToolkitTest, WindowIsNineSlicesOfItsStyleColumn) {
  world().BattleWords.WindowStyle = 3;
  Menu().DrawWindow(100, 200, 300, 80);
  const auto s = Sprites();
  ASSERT_EQ(s.size(), 9u);
  const uint32_t frame = 0xBFFFFFFF;
  // Style 3 picks the column at 3 * 16 = 48. The centre is inset by the 4-pixel frame, so 300 x 80
  // leaves 292 x 72. Corners keep their size of 4, while the edges stretch a 4-texel piece along
  // the side.
  ExpectSprite(s[0], 104, 204, 292, 72, 48, 0, 16, 0x7FFFFFFF);
  ExpectSprite(s[1], 100, 200, 4, 4, 48, 16, 4, frame);
  ExpectSprite(s[2], 396, 200, 4, 4, 60, 16, 4, frame);
  ExpectSprite(s[3], 100, 276, 4, 4, 48, 28, 4, frame);
  ExpectSprite(s[4], 396, 276, 4, 4, 60, 28, 4, frame);
  ExpectSprite(s[5], 104, 200, 292, 4, 52, 16, 4, frame);
  ExpectSprite(s[6], 100, 204, 4, 72, 48, 20, 4, frame);
  ExpectSprite(s[7], 104, 276, 292, 4, 52, 28, 4, frame);
  ExpectSprite(s[8], 396, 204, 4, 72, 60, 20, 4, frame);
}

TEST_F(MenuToolkitTest, OpeningWrappersScaleByTheOpenLevel) {
  struct Case {
    int32_t level;
    int32_t x, y, w, h;  // the window (or box) the wrapper draws; w 0 for nothing
  };
  using Draw = void (Menu::*)(int32_t, int32_t, int32_t, int32_t, const int32_t*);
  struct Wrapper {
    const char* name;
    Draw draw;
    std::vector<Case> cases;
  };
  // Level 8 is full size, and zero or less draws nothing. Zoom scales both sides about the centre:
  // level 4 gives width 624 and x = 16 + (1248 - 624) / 2 = 328. Opening scales both sides but
  // keeps the top-left corner. Cursor keeps x and width and scales the height about the middle:
  // level 2 gives 36 and y = 576 + 54 = 630.
  const Wrapper wrappers[] = {
      {"zoom", &Menu::DrawWindowZoom, {{0, 0, 0, 0, 0}, {-3, 0, 0, 0, 0}, {8, 16, 576, 1248, 144}, {4, 328, 612, 624, 72}, {1, 562, 639, 156, 18}}},
      {"opening", &Menu::DrawWindowOpening, {{0, 0, 0, 0, 0}, {8, 16, 576, 1248, 144}, {3, 16, 576, 468, 54}}},
      {"cursor", &Menu::DrawCursorOpening, {{0, 0, 0, 0, 0}, {8, 16, 576, 1248, 144}, {2, 16, 630, 1248, 36}}},
  };
  for (const Wrapper& wr : wrappers) {
    for (const Case& k : wr.cases) {
      SCOPED_TRACE(std::string(wr.name) + " level " + std::to_string(k.level));
      ClearQueue();
      Menu m;
      (m.*wr.draw)(16, 576, 1248, 144, &k.level);
      const auto s = Sprites();
      if (k.w == 0) {
        EXPECT_TRUE(s.empty());
        continue;
      }
      ASSERT_EQ(s.size(), 9u);
      EXPECT_EQ(s[1].x, k.x);  // top-left corner
      EXPECT_EQ(s[1].y, k.y);
      EXPECT_EQ(s[0].w, k.w - 8);
      EXPECT_EQ(s[0].h, k.h - 8);
    }
  }
}

TEST_F(MenuToolkitTest, TargetCursorAlwaysSpansThePartyColumn) {
  // The x of 500 and the width of 900 are ignored: the box runs from 28 to 186 whatever is passed.
  // Only y and height count.
  Menu().DrawTargetCursor(500, 40, 900, 88);
  auto s = Sprites();
  ASSERT_EQ(s.size(), 9u);
  ExpectSprite(s[0], 32, 44, 150, 80, 176, 0, 16, 0x7FFFFFFF);
  ExpectSprite(s[4], 182, 124, 4, 4, 188, 28, 4, 0xBFFFFFFF);

  ClearQueue();
  const int32_t level = 4;
  Menu().DrawTargetCursorOpening(500, 40, 900, 88, &level);
  s = Sprites();
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(s[1].x, 28);
  // Half open, the height is 44 and the box stays centred: 40 + (88 - 44) / 2 = 62.
  EXPECT_EQ(s[1].y, 40 + 4 * 88 / 16);
  EXPECT_EQ(s[0].h, 44 - 8);
}

TEST_F(MenuToolkitTest, CursorFramePulsesOneCallLate) {
  // Each call draws with the frame colour left by the call before and then stores alpha 64 +
  // MenuPulse for the next one. That colour outlives the temporary Menu objects, so the fixture
  // has to reset it between tests.
  world().Map.ScreenFade.MenuPulse = 100;
  Menu().DrawCursor(0, 0, 40, 20);
  world().Map.ScreenFade.MenuPulse = 0;
  Menu().DrawCursor(0, 0, 40, 20);
  Menu().DrawCursor(0, 0, 40, 20);
  // The target box keeps a frame colour of its own.
  Menu().DrawTargetCursor(0, 0, 0, 20);
  const auto s = Sprites();
  ASSERT_EQ(s.size(), 36u);
  EXPECT_EQ(s[0].colour, 0x7FFFFFFFu);  // the centre never pulses
  EXPECT_EQ(s[1].colour, 0xBFFFFFFFu);  // the first call: alpha 0xBF
  EXPECT_EQ(s[10].colour, 0xA4FFFFFFu);  // pulse 100 of the call before: alpha 164
  EXPECT_EQ(s[19].colour, 0x40FFFFFFu);  // pulse 0: alpha 64
  EXPECT_EQ(s[28].colour, 0xBFFFFFFFu);
  EXPECT_EQ(s[27].sx, 176);
}

TEST_F(MenuToolkitTest, MenuPulseIsATriangleWave) {
  int32_t falling = 0;
  std::vector<int32_t> seen;
  for (int i = 0; i < 70; ++i) {
    // The caller keeps the direction in falling. Steps of 4 take 32 calls up to 128 and 32 back to
    // 0, a period of 64.
    StepMenuPulse(world(), falling);
    seen.push_back(world().Map.ScreenFade.MenuPulse);
  }
  EXPECT_EQ(seen[0], 4);
  EXPECT_EQ(seen[31], 128);
  EXPECT_EQ(seen[32], 124);
  EXPECT_EQ(seen[63], 0);
  EXPECT_EQ(seen[64], 4);
}

// The frames of a held direction on which the cursor moves.
std::vector<int> MoveFrames(int32_t ready, const std::vector<bool>& held) {
  // The counter starts at its ready value, which is what lets the first held frame move without a
  // delay.
  int32_t counter = ready, repeating = 0;
  std::vector<int> moves;
  for (size_t f = 0; f < held.size(); ++f)
    if (StepKeyRepeat(counter, repeating, held[f], ready)) moves.push_back(static_cast<int>(f));
  return moves;
}

TEST(KeyRepeat, HeldDirectionMovesAtOnceThenAfterTheDelayThenSteadily) {
  // In the menus the second move comes 48 frames after the first, then one every 3. The battle
  // constant gives 56 and 4.
  EXPECT_EQ(MoveFrames(kKeyRepeatReady, std::vector<bool>(58, true)), (std::vector<int>{0, 48, 51, 54, 57}));
  EXPECT_EQ(MoveFrames(kBattleKeyRepeatReady, std::vector<bool>(69, true)), (std::vector<int>{0, 56, 60, 64, 68}));
  // Released in the repeat phase and pressed again: at once, then the full delay again.
  std::vector<bool> held(120, true);
  // Frame 60 would have been the next repeat step (57 + 3). One released frame drops it and resets
  // the delay: 61 moves, then 61 + 48 = 109.
  held[60] = false;
  EXPECT_EQ(MoveFrames(kKeyRepeatReady, held), (std::vector<int>{0, 48, 51, 54, 57, 61, 109, 112, 115, 118}));
}

TEST_F(MenuToolkitTest, NameDrawersClampTheStoredLength) {
  auto& names = world().DataTables.ItemNames;
  // All 12 characters are filled, so the number of sprites depends on the stored length alone: -1
  // draws none and 40 stops at 12.
  for (int i = 0; i < 12; ++i) names.Text[5][i] = u'A';
  struct Case {
    int32_t length;
    size_t drawn;
  };
  for (const Case& k : {Case{-1, 0}, Case{0, 0}, Case{3, 3}, Case{12, 12}, Case{40, 12}}) {
    ClearQueue();
    names.Length[5] = k.length;
    Menu().DrawNameEntry(names, 5, 100, 50);
    EXPECT_EQ(Sprites().size(), k.drawn) << k.length;
  }
  ClearQueue();
  Menu().DrawNameEntry(names, 304, 100, 50);  // past the table
  Menu().DrawNameEntry(names, -1, 100, 50);
  EXPECT_TRUE(Sprites().empty());

  names.Length[5] = 2;
  Menu().DrawNameEntry(names, 5, 100, 50, kTextGrey);
  const auto s = Sprites();
  ASSERT_EQ(s.size(), 2u);
  // Characters advance by 20 pixels although a cell is 25 wide, so neighbouring cells overlap by
  // 5.
  EXPECT_EQ(s[1].x, 120);
  EXPECT_EQ(s[1].w, 25);
  EXPECT_EQ(s[1].sx, 325);
  EXPECT_EQ(s[1].colour, kTextGrey);
}

TEST_F(MenuToolkitTest, AsciiTextStopsAtItsWidth) {
  // The second argument caps the count: 8 of the 11 characters are drawn. They advance by 10
  // pixels, putting the last at 798 + 7 * 10.
  Menu().DrawAsciiText("12345678901", 8, 798, 128);
  const auto s = Sprites();
  ASSERT_EQ(s.size(), 8u);
  EXPECT_EQ(s[7].x, 798 + 70);
  EXPECT_EQ(s[0].sx, 16 * ('1' % 16));
  EXPECT_EQ(s[0].sy, 32 * ('1' / 16));
  EXPECT_EQ(s[0].w, 16);
  EXPECT_EQ(s[0].h, 32);
  EXPECT_EQ(s[0].slot, 6);
}

TEST_F(MenuToolkitTest, PresentSlotSearchesStopAfterFiveSlots) {
  PartyList& p = world().Map.Scene.PartyList;
  const int32_t members[5] = {40, 41, 42, 44, 43};
  for (int k = 0; k < 5; ++k) p.MemberIds[k] = members[k];
  // Absent is indexed by member id, not by party slot. Ids 40 and 44 sit in slots 0 and 3, which
  // leaves 1, 2 and 4 present.
  p.Absent[40] = 1;
  p.Absent[44] = 1;  // slot 3
  EXPECT_EQ(FirstPresentSlot(world()), 1);
  EXPECT_EQ(StepPresentSlot(world(), 1, -1), 4);  // up past the first present wraps to the last
  EXPECT_EQ(StepPresentSlot(world(), 4, 1), 1);   // down past the last wraps to the first
  EXPECT_EQ(StepPresentSlot(world(), 2, 1), 4);   // skips the absent slot 3
  p.MemberIds[2] = 200;                            // an id from a damaged save counts as absent
  EXPECT_EQ(StepPresentSlot(world(), 1, 1), 4);
  // With slot 2 already holding the bad id, this leaves nobody to find. A search not limited to
  // five slots would then loop forever.
  for (int id : {41, 43}) p.Absent[id] = 1;
  EXPECT_EQ(FirstPresentSlot(world()), -1);
  EXPECT_EQ(StepPresentSlot(world(), 3, 1), 3);  // nobody present: the cursor stays
  EXPECT_EQ(StepPresentSlot(world(), 3, -1), 3);
}

}  // namespace
