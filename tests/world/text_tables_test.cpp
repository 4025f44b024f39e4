// The name tables, text blocks and file lists of the data folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "world/text_tables.h"

namespace {

using testing_support::Utf16File;

constexpr int kWidth = 12;

struct Names {
  char16_t entries[8][kWidth] = {};
  int32_t lengths[8] = {77, 77, 77, 77, 77, 77, 77, 77};  // 77: never filled
  std::u16string Text(int e) const {
    const int32_t n = lengths[e] < 0 ? 0 : lengths[e] > kWidth ? kWidth : lengths[e];
    return std::u16string(entries[e], entries[e] + n);
  }
};

TEST(NameTable, LineLengthsAroundTheSlotWidth) {
  Names n;
  // Entries 1..7: a line of w-2 units fits; one of w-1 leaves its CR in the
  // last position, so its LF ends the next entry at once with length -1; a
  // line of w units leaves the length alone and runs into the next entry.
  const std::u16string file = u"ABCDEFGHIJ\r\n"     // w-2: entry 1
                              u"abcdefghijk\r\n"    // w-1: entry 2, then entry 3 = -1
                              u"Short\r\n"          // entry 4
                              u"0123456789AB\r\n"   // w units: entry 5 unchanged, entry 6 empty
                              u"Tail\r\n";          // entry 7
  ParseNameTable(Utf16File(file), &n.entries[0][0], n.lengths, kWidth, 1, 7);
  EXPECT_EQ(n.lengths[1], 10);
  EXPECT_EQ(n.Text(1), u"ABCDEFGHIJ");
  EXPECT_EQ(n.entries[1][10], u'\r');  // the slot keeps its CR LF
  EXPECT_EQ(n.lengths[2], 77);         // unchanged: no CR LF inside the slot
  EXPECT_EQ(n.entries[2][11], u'\r');
  EXPECT_EQ(n.lengths[3], -1);
  EXPECT_EQ(n.Text(4), u"Short");
  EXPECT_EQ(n.lengths[5], 77);
  EXPECT_EQ(n.lengths[6], 0);
  EXPECT_EQ(n.Text(7), u"Tail");
}

TEST(NameTable, LongLineRunsIntoTheNextEntry) {
  Names n;
  ParseNameTable(Utf16File(u"0123456789ABCDE\r\nNext\r\n"), &n.entries[0][0], n.lengths, kWidth, 1, 3);
  EXPECT_EQ(n.lengths[1], 77);
  EXPECT_EQ(n.Text(2), u"CDE");  // the rest of the long line
  EXPECT_EQ(n.Text(3), u"Next");
}

TEST(NameTable, FewerLinesThanEntriesAndEntryZero) {
  Names n;
  ParseNameTable(Utf16File(u"Zero\r\nOne\r\n"), &n.entries[0][0], n.lengths, kWidth, 0, 7);
  EXPECT_EQ(n.Text(0), u"Zero");  // the character names start at entry 0
  EXPECT_EQ(n.Text(1), u"One");
  for (int e = 2; e < 8; ++e) EXPECT_EQ(n.lengths[e], 77) << e;
}

TEST(NameTable, FirstEntryHasNoUnitBeforeIt) {
  Names n;
  // A CR left in memory before the first entry must not pair with a leading LF.
  n.entries[0][kWidth - 1] = u'\r';
  ParseNameTable(Utf16File(u"\nName\r\n"), &n.entries[0][0], n.lengths, kWidth, 1, 2);
  EXPECT_EQ(n.lengths[1], 5);
}

struct Blocks {
  char16_t b[4][kTextBlockUnits] = {};
};

std::vector<uint8_t> BlockFile(const std::u16string& text) {
  return Utf16File(std::u16string(2, u'\0') + text);  // reading starts at byte 6
}

TEST(TextBlocks, SixLinesMakeABlock) {
  Blocks t;
  const std::u16string first = u"LBL0\r\nSpeaker\r\nline 1\r\nline 2\r\n\r\n\r\n";
  ParseTextBlocks(BlockFile(first + u"LBL1\r\nNext"), t.b, 4);
  EXPECT_EQ(std::u16string(t.b[0], t.b[0] + first.size()), first);
  EXPECT_EQ(t.b[0][first.size()], 0);
  EXPECT_EQ(std::u16string(t.b[1], t.b[1] + 10), u"LBL1\r\nNext");
}

TEST(TextBlocks, ABlockEndsAfterEightHundredUnits) {
  Blocks t;
  // 799 units of text and a CR: the LF falls into the next block, where it
  // counts as a line end against the previous block's last unit.
  std::u16string text(799, u'x');
  text += u"\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\nrest";
  ParseTextBlocks(BlockFile(text), t.b, 4);
  EXPECT_EQ(t.b[0][799], u'\r');
  EXPECT_EQ(t.b[1][0], u'\n');
  // Block 1 holds the LF and five more lines, then block 2 starts with "F".
  EXPECT_EQ(std::u16string(t.b[1], t.b[1] + 16), u"\nA\r\nB\r\nC\r\nD\r\nE\r\n");
  EXPECT_EQ(t.b[2][0], u'F');
}

TEST(TextBlocks, LongBlockWithoutLinesSplitsMidLine) {
  Blocks t;
  std::u16string text(900, u'y');
  ParseTextBlocks(BlockFile(text + u"\r\n"), t.b, 4);
  EXPECT_EQ(t.b[0][799], u'y');
  EXPECT_EQ(t.b[1][99], u'y');
  EXPECT_EQ(t.b[1][100], u'\r');
}

struct Lists {
  char16_t s[4][kFixedLineUnits];
  Lists() {
    for (auto& slot : s)
      for (char16_t& u : slot) u = u'#';
  }
};

std::u16string Line(const std::u16string& name) {
  std::u16string l = name;
  l.resize(16, u'\0');
  return l + u"\r\n";
}

TEST(FixedLineList, PaddedNamesGetTheirTerminator) {
  Lists l;
  ParseFixedLineList(Utf16File(Line(u"grp\\a.png") + Line(u"null0000.png")), l.s, 4);
  EXPECT_EQ(std::u16string(l.s[0]), u"grp\\a.png");
  EXPECT_EQ(l.s[0][16], 0);
  EXPECT_EQ(l.s[0][17], 0);
  EXPECT_EQ(std::u16string(l.s[1]), u"null0000.png");
  EXPECT_EQ(l.s[2][0], u'#');  // a short file leaves the rest as it was
}

TEST(FixedLineList, MisalignedLineShiftsTheRest) {
  Lists l;
  // A line one unit short: its CR LF is not where the list expects it.
  std::u16string file = u"abc" + std::u16string(12, u'\0') + u"\r\n" + Line(u"next");
  ParseFixedLineList(Utf16File(file), l.s, 4);
  EXPECT_EQ(l.s[0][15], u'\r');
  EXPECT_EQ(l.s[0][16], u'\n');
  EXPECT_EQ(l.s[0][17], u'n');
  EXPECT_EQ(l.s[1][0], u'e');
}

TEST(FixedLineList, OddTrailingByteIsIgnored) {
  Lists l;
  std::vector<uint8_t> file = Utf16File(u"ab");
  file.push_back('c');
  ParseFixedLineList(file, l.s, 4);
  EXPECT_EQ(l.s[0][0], u'a');
  EXPECT_EQ(l.s[0][1], u'b');
  EXPECT_EQ(l.s[0][2], u'#');
}

}  // namespace
