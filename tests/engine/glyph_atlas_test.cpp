// Text rendered into textures: where glyphs sit in the glyph pages and the
// ASCII sheets, the blue outline, mono against smooth text, line breaks, and a
// missing font file.
#include <map>

#include "platform/font_raster.h"
#include "tests/engine/gfx_test_support.h"

namespace {

constexpr uint16_t kInk = 0xFFFF, kBlueInk = 0x801F;

struct Sheet {
  std::vector<uint16_t> texels;
  int32_t width = 0, height = 0;
  uint16_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return texels[static_cast<size_t>(y * width + x)];
  }
  // Texels with alpha inside [x, x + w) x [y, y + h).
  int InkIn(int x, int y, int w, int h) const {
    int n = 0;
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) n += (at(i, j) & 0x8000) != 0;
    }
    return n;
  }
};

class GlyphAtlasTest : public gfxtest::DeviceTest {
 protected:
  void SetUp() override {
    gfxtest::DeviceTest::SetUp();
    ASSERT_TRUE(AddGameFont(gfxtest::SystemFontPath()));
  }
  void TearDown() override {
    RemoveGameFont();
    gfxtest::DeviceTest::TearDown();
  }
  Sheet Read(int32_t slot) {
    Sheet s;
    EXPECT_TRUE(gr().ReadTexture(slot, s.texels, s.width, s.height)) << "slot " << slot;
    return s;
  }
  CFontDX font() { return CFontDX(game_.get()); }
};

TEST(GlyphCells, PagePositionsAndAsciiCells) {
  struct Case {
    int32_t index, slot, x, y;
  };
  for (const Case& k : {Case{0, 424, 0, 0}, Case{19, 424, 475, 0}, Case{20, 424, 0, 25}, Case{399, 424, 475, 475},
                        Case{400, 425, 0, 0}, Case{821, 426, 25, 25}, Case{21727, 478, 175, 150}}) {
    const GlyphCell c = GlyphPageCell(k.index);
    EXPECT_EQ(c.Slot, k.slot) << k.index;
    EXPECT_EQ(c.X, k.x) << k.index;
    EXPECT_EQ(c.Y, k.y) << k.index;
  }
  for (const Case& k : {Case{'A', 6, 16, 128}, Case{'!', 6, 16, 64}, Case{127, 6, 240, 224}}) {
    const GlyphCell c = AsciiCell(k.index);
    EXPECT_EQ(c.X, k.x) << k.index;
    EXPECT_EQ(c.Y, k.y) << k.index;
  }
}

TEST_F(GlyphAtlasTest, GlyphPageDrawsEachEntryInItsOwnCell) {
  // Page 1 holds entries 400..799; give it a few, leave the rest zero.
  const std::map<int, char16_t> entries = {{400, u'A'}, {419, u'漢'}, {421, u'■'}, {799, u'ア'}, {600, u'\r'}};
  for (const auto& [i, unit] : entries) world().DataTables.GlyphList[i] = unit;
  ASSERT_TRUE(font().MakeGlyphPage(26, 9, 1, 425));
  const Sheet page = Read(425);
  ASSERT_EQ(page.width, 512);
  ASSERT_EQ(page.height, 512);
  int ink_total = 0;
  for (int k = 0; k < 400; ++k) {
    const GlyphCell c = GlyphPageCell(400 + k);
    const int ink = page.InkIn(c.X, c.Y, 25, 25);
    ink_total += ink;
    const auto it = entries.find(400 + k);
    if (it == entries.end() || it->second == u'\r') {
      EXPECT_EQ(ink, 0) << "entry " << 400 + k;
    } else {
      EXPECT_GT(ink, 20) << "entry " << 400 + k;
    }
  }
  // Nothing outside the 500 x 500 cells.
  EXPECT_EQ(page.InkIn(0, 0, 512, 512), ink_total);
  // "A" sits from the top-left of its cell: ink in the top half, no ink left of x 0.
  EXPECT_GT(page.InkIn(0, 0, 12, 13), 0);
  // Other pages are untouched; a slot outside the pages renders nothing.
  EXPECT_FALSE(gr().HasTexture(424));
  EXPECT_TRUE(font().MakeGlyphPage(26, 9, 1, 520));
  EXPECT_FALSE(gr().HasTexture(520));
}

// The page is drawn in bands on several threads; it is the page drawn
// character by character with the game's own face.
TEST_F(GlyphAtlasTest, AFullGlyphPageIsThePageDrawnCharacterByCharacter) {
  for (int32_t smoothing : {0, 1}) {
    SCOPED_TRACE(smoothing);
    sys().TextSmoothing = smoothing;
    for (int i = 0; i < 400; ++i) {
      world().DataTables.GlyphList[800 + i] = static_cast<char16_t>(i % 3 == 0 ? 0x21 + i % 94 : 0x4E00 + 37 * i);
    }
    ASSERT_TRUE(font().MakeGlyphPage(26, 9, 1, 426));
    TextDib dib;
    dib.Width = dib.Height = 512;
    dib.Pixels.assign(512 * 512, 0);
    plat::TextSurface surface{dib.Pixels.data() + 511 * 512, -512, 512, 512};
    plat::TextFont text(26, 9, smoothing == 1);
    for (int i = 0; i < 400; ++i) {
      const GlyphCell c = GlyphPageCell(800 + i);
      text.DrawUnit(surface, world().DataTables.GlyphList[800 + i], c.X, c.Y, {0xFF, 0xFF, 0xFF});
    }
    std::vector<uint16_t> expected;
    ASSERT_TRUE(ConvertTextDib(dib, 512, 512, expected));
    const Sheet page = Read(426);
    EXPECT_GT(page.InkIn(0, 0, 500, 500), 20000);
    EXPECT_TRUE(page.texels == expected);
  }
}

TEST_F(GlyphAtlasTest, AsciiSheetsPlaceEveryCodeInItsCell) {
  ASSERT_TRUE(font().MakeAsciiAtlas(1));
  ASSERT_TRUE(font().MakeAsciiAtlas(2));
  const Sheet plain = Read(6), outlined = Read(7);
  for (int code = 33; code <= 126; ++code) {
    const GlyphCell c = AsciiCell(code);
    EXPECT_GT(plain.InkIn(c.X, c.Y, 16, 25), 0) << "code " << code;
    EXPECT_GT(outlined.InkIn(c.X - 1, c.Y - 1, 18, 27), plain.InkIn(c.X, c.Y, 16, 25)) << "code " << code;
  }
  // Nothing below row 25 of the last cell row, nothing in the row of codes 0..31.
  EXPECT_EQ(plain.InkIn(0, 0, 512, 64), 0);
  EXPECT_EQ(plain.InkIn(0, 250, 512, 262), 0);
  EXPECT_GT(plain.InkIn(16, 128, 16, 25), 0);  // "A"
  EXPECT_GT(plain.InkIn(16, 64, 16, 25), 0);   // "!"
}

TEST_F(GlyphAtlasTest, OutlineIsBlueWhereThePlainSheetIsClear) {
  sys().TextSmoothing = 0;
  font().MakeAsciiAtlas(1);
  font().MakeAsciiAtlas(2);
  const Sheet plain = Read(6), outlined = Read(7);
  int checked = 0;
  for (int y = 0; y < 512; ++y) {
    for (int x = 1; x < 512; ++x) {
      if (plain.at(x, y) != kInk || plain.at(x - 1, y) != 0) continue;
      ++checked;
      EXPECT_EQ(outlined.at(x, y), kInk) << x << "," << y;
      EXPECT_EQ(outlined.at(x - 1, y), kBlueInk) << x << "," << y;
    }
  }
  EXPECT_GT(checked, 200);
}

TEST_F(GlyphAtlasTest, SmoothingDecidesWhetherThereAreShades) {
  world().DataTables.GlyphList[0] = u'漢';
  world().DataTables.GlyphList[1] = u'g';
  for (int32_t smoothing : {0, 1}) {
    SCOPED_TRACE(smoothing);
    sys().TextSmoothing = smoothing;
    font().MakeGlyphPage(26, 9, 1, 424);
    font().MakeAsciiAtlas(2);
    int shades = 0, other = 0;
    for (int32_t slot : {424, 7}) {
      const Sheet s = Read(slot);
      for (uint16_t t : s.texels) {
        if (t == 0 || t == kInk || t == kBlueInk) continue;
        ++((t & 0x8000) ? shades : other);
      }
    }
    EXPECT_EQ(other, 0);  // every texel is either clear or opaque
    if (smoothing == 0) {
      EXPECT_EQ(shades, 0);
    } else {
      EXPECT_GT(shades, 50);
    }
  }
}

TEST_F(GlyphAtlasTest, CharTexturesAndLineBreaks) {
  const char16_t text[] = u"字\r\n";
  ASSERT_TRUE(font().MakeCharTexture(528, text, 28, 11, 1));
  ASSERT_TRUE(font().MakeCharTexture(529, text + 1, 28, 11, 1));
  ASSERT_TRUE(font().MakeCharTexture(530, text + 2, 28, 11, 1));
  const Sheet c = Read(528);
  EXPECT_EQ(c.width, 128);
  EXPECT_EQ(c.height, 128);
  EXPECT_GT(c.InkIn(0, 0, 25, 25), 40);
  EXPECT_EQ(c.InkIn(0, 0, 128, 128), c.InkIn(0, 0, 25, 25));
  EXPECT_EQ(Read(529).InkIn(0, 0, 128, 128), 0);
  EXPECT_EQ(Read(530).InkIn(0, 0, 128, 128), 0);
  // The larger character font draws a bigger glyph than the page font.
  world().DataTables.GlyphList[0] = u'字';
  font().MakeGlyphPage(26, 9, 1, 424);
  EXPECT_GT(c.InkIn(0, 0, 25, 25), Read(424).InkIn(0, 0, 25, 25));
}

TEST_F(GlyphAtlasTest, MissingFontFileDrawsBlankTextWithOneLine) {
  RemoveGameFont();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(AddGameFont(u"/nonexistent/data\\VLGothic\\VL-Gothic-Regular.ttf"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nonexistent/data/VLGothic/VL-Gothic-Regular.ttf"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  world().DataTables.GlyphList[0] = u'A';
  ASSERT_TRUE(font().MakeGlyphPage(26, 9, 1, 424));
  ASSERT_TRUE(font().MakeAsciiAtlas(2));
  EXPECT_EQ(Read(424).InkIn(0, 0, 512, 512), 0);
  EXPECT_EQ(Read(7).InkIn(0, 0, 512, 512), 0);
}

}  // namespace
