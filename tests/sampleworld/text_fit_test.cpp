// Texts drawn at fixed places fit there: each ends before the next thing on
// its line (another text, a number, an icon, the end of the cursor box that
// marks it, or its window's frame).
//
// Glyph texts step 20 pixels a unit; a half-width (ASCII) glyph inks only the
// first half of its step, any other glyph the whole step. A text that starts
// within one step of a number's end begins with a space, so that the number
// and the text do not read as one word ("4EXP").
#include <gtest/gtest.h>

#include "world_reader.h"

namespace swtest {
namespace {

constexpr int kStep = 20;

int InkEnd(const std::u16string& text, int x) {
  if (text.empty()) return x;
  return x + kStep * int(text.size()) - (text.back() <= 0x7E ? kStep / 2 : 0);
}

// System texts first..last drawn at x; `end` is where the next thing begins;
// `number_end` is where a number drawn just before the text ends (0: none).
struct Place {
  int first, last;
  int x, end, number_end;
  const char* what;
};

const Place kPlaces[] = {
    {1, 9, 52, 182, 0, "field menu commands in their cursor"},
    {11, 11, 144, 188, 142, "money label after the field menu's gold"},
    {11, 11, 878, 1075, 878, "money label after the shop's gold"},
    {13, 13, 313, 368, 0, "shop: buy in its cursor"},
    // Sell's cursor box holds only three half-width glyphs: no English word for it fits.
    {14, 14, 393, 563, 0, "shop: sell before the quantity labels"},
    {15, 15, 718, 788, 0, "shop confirmation: no in its cursor"},
    {16, 16, 808, 868, 0, "shop confirmation: yes in its cursor"},
    {17, 17, 358, 718, 358, "shop question after the price"},
    {18, 20, 358, 718, 0, "shop messages before no"},
    {24, 27, 326, 392, 0, "shop comparison before the next member's name"},
    {15, 16, 855, 1045, 0, "choice answers in their cursor"},
    {15, 15, 891, 961, 0, "discard: no in its cursor"},
    {16, 16, 1051, 1111, 0, "discard: yes in its cursor"},
    {21, 21, 387, 467, 0, "item action: use in its cursor"},
    {22, 22, 507, 617, 0, "item action: discard one in its cursor"},
    {23, 23, 657, 767, 0, "item action: discard all in its cursor"},
    {29, 34, 328, 440, 0, "battle commands in their cursor"},
    {35, 35, 566, 746, 556, "victory: experience after its total, before 'gained'"},
    {37, 37, 566, 626, 556, "victory: gold after its total, before 'gained'"},
    {36, 36, 746, 1276, 0, "victory: gained (experience line)"},
    {28, 28, 626, 1276, 0, "level-up page heading"},
    {41, 41, 626, 1276, 0, "level-up page heading"},
    {39, 39, 686, 1276, 0, "new magic"},
    {42, 42, 686, 1276, 0, "dropped item"},
    {40, 40, 466, 1276, 0, "escape"},
    {43, 43, 466, 1276, 0, "defeat"},
    {45, 55, 586, 706, 0, "equipment page labels before their values"},
    {45, 55, 320, 388, 0, "status page labels before their values"},
    {56, 60, 850, 894, 0, "equipment slot labels before the items' icons"},
    {61, 66, 358, 544, 0, "option rows in their cursor"},
    {74, 74, 358, 544, 0, "window style row in its cursor"},
    {67, 67, 358, 1179, 0, "pad heading"},
    {70, 73, 398, 544, 0, "pad rows in their cursor"},
    {76, 91, 314, 496, 0, "save slot labels before the party pictures"},
};

std::vector<std::u16string> Names(const std::string& file) { return NameLines(World::Get().Read(file)); }

TEST(SampleWorldTextFit, InterfaceTextsEndBeforeTheNextThingOnTheirLine) {
  const std::vector<std::u16string> texts = Names("sys\\sys_0000.txt");
  ASSERT_EQ(texts.size(), 119u);
  for (const Place& p : kPlaces)
    for (int n = p.first; n <= p.last; ++n) {
      const std::u16string& t = texts[size_t(n) - 1];
      std::string what = "system text " + std::to_string(n) + " \"" + Ascii(t) + "\" (" + p.what + ")";
      EXPECT_LE(InkEnd(t, p.x), p.end) << what;
      if (p.number_end && p.x - p.number_end < kStep) {
        ASSERT_FALSE(t.empty()) << what;
        EXPECT_EQ(t.front(), u' ') << what << " runs into the number before it";
      }
    }
}

TEST(SampleWorldTextFit, NamesEndBeforeTheTextAfterThem) {
  struct NamePlace {
    const char* file;
    int first, last;  // lines of the table
    int x, end;
    const char* what;
  };
  const NamePlace places[] = {
      {"sys\\name0003.txt", 40, 44, 216, 326, "hero names in the shop's party line"},
      {"sys\\item0000.txt", 0, 302, 486, 686, "item names on the drops page"},
      {"sys\\magi0000.txt", 0, 119, 486, 686, "magic names on the level-up pages"},
  };
  for (const NamePlace& p : places) {
    const std::vector<std::u16string> names = Names(p.file);
    ASSERT_GT(names.size(), size_t(p.last)) << p.file;
    for (int i = p.first; i <= p.last; ++i)
      EXPECT_LE(InkEnd(names[size_t(i)], p.x), p.end) << p.what << ": \"" << Ascii(names[size_t(i)]) << "\"";
  }
}

}  // namespace
}  // namespace swtest
