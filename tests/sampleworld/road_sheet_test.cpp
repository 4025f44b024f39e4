// The road's contact sheet: the stops' frames, in name order, a quarter of
// their size, four to a row.
#include <gtest/gtest.h>

#include "picture.h"
#include "sampleworld.h"
#include "world_reader.h"

namespace swtest {
namespace {

uint32_t BigEndian32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(RoadSheet, LaysTheFramesOutFourToARow) {
  testing_support::TempDir dir;
  const sampleworld::RgbImage frame(1280, 720, sampleworld::RgbOf(0x3060A0));
  for (const char* name : {"01-title.png", "02-town.png", "03-field.png", "04-cave.png", "05-end.png"}) {
    dir.Write(name, sampleworld::EncodeRgbPng(frame));
  }
  dir.Write("notes.txt", {'x'});  // not a frame
  EXPECT_THROW(sampleworld::WriteRoadSheet(dir.path() / "missing", dir.path() / "sheet.png"), std::exception);
  sampleworld::WriteRoadSheet(dir.path(), dir.path() / "sheet.png");
  const Bytes png = ReadFile(dir.path() / "sheet.png");
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png[1], 'P');
  // Two rows of four cells of 320 x 180 with their labels and gaps.
  EXPECT_EQ(BigEndian32(png, 16), 4u * (320 + 8) + 8);
  EXPECT_EQ(BigEndian32(png, 20), 2u * (180 + 14 + 8) + 8);
  EXPECT_EQ(png[25], 2);  // RGB
}

}  // namespace
}  // namespace swtest
