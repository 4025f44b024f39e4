// The save-slot list: labels, party pictures and play times from the files on
// disk, slot by slot.
#include <gtest/gtest.h>

#include "field/CMenuIcDX.h"
#include "field/save_slot_list.h"
#include "tests/field/menu_fixture.h"
#include "tests/support/test_support.h"
#include "world/CLoadFile.h"

namespace {

using menu_testing::MenuFixture;
using menu_testing::QueuedSprite;

// Checks the save-slot list against real files in a temporary folder. Save() puts a party and a
// play time into the live world and writes that world to a slot's file; the drawing calls then
// have to bring the data back from disk. The results are read from the sprite queue, where
// OfSlot() separates party pictures (texture slot 131) from the digits of the times (slot 6).
TEST(SaveSlotPlayTime, FieldsAreRightAlignedAndCapped) {
  struct Case {
    uint32_t low, high;
    const char* shown;
  };
  // Time counts 60 frames a second, 216000 an hour: 3600000 frames are 16 hours 40 minutes. Past
  // 9999:59:59 the text stays at that value, and a non-zero high word is already beyond it. The
  // text is ten characters wide in each case.
  const Case cases[] = {
      {0, 0, "   0: 0: 0"},
      {3600000, 0, "  16:40: 0"},
      {216000u * 9999 + 3600 * 59 + 60 * 59 + 59, 0, "9999:59:59"},
      {216000u * 10000, 0, "9999:59:59"},
      {0x80000000u, 0, "9942: 3:14"},  // not a negative time
      {0xFFFFFFFFu, 0, "9999:59:59"},
      {5, 1, "9999:59:59"},
  };
  for (const Case& k : cases) EXPECT_EQ(SaveSlotPlayTime(k.low, k.high), k.shown) << k.low << " " << k.high;
}

class SaveSlotListTest : public MenuFixture {
 protected:
  SaveSlotListTest() {
    sys().ProgramFolder = dir_.folder();
    auto& texts = world().DataTables.SystemTextTable;
    for (int i = 0; i < 16; ++i) {
      // Entries 76 to 91 are the labels of the 16 slots. Two characters each make slot n start at
      // sprite 2n.
      texts.Text[76 + i][0] = u'S';
      texts.Text[76 + i][1] = static_cast<char16_t>(u'A' + i);
      texts.Length[76 + i] = 2;
    }
    world().Map.Scene.PartyList.PartySize = 5;
  }

  // Writes the live world into a slot's file.
  void Save(int32_t slot, const std::vector<int32_t>& members, int32_t absent, uint32_t frames) {
    PartyList& p = world().Map.Scene.PartyList;
    for (int k = 0; k < 5; ++k) p.MemberIds[k] = members[k];
    // Flags from an earlier Save would otherwise be written into this file too, since the same
    // world is reused.
    for (int32_t& a : p.Absent) a = 0;
    if (absent >= 0) p.Absent[absent] = 1;
    sys().PlayFrameCounter[0] = frames;
    sys().PlayFrameCounter[1] = 0;
    ASSERT_TRUE(CLoadFile(&game_).WriteSaveSlot(SaveSlotPath(sys(), slot), slot));
  }

  std::vector<QueuedSprite> OfSlot(int32_t texture_slot) {
    std::vector<QueuedSprite> out;
    for (const auto& s : Sprites())
      if (s.slot == texture_slot) out.push_back(s);
    return out;
  }

  testing_support::TempDir dir_;
};

TEST_F(SaveSlotListTest, SlotFileNames) {
  // Slots count from 0 but file names from 1, padded to four digits.
  EXPECT_EQ(SaveSlotPath(sys(), 0), dir_.folder() + u"save0001.dat");
  EXPECT_EQ(SaveSlotPath(sys(), 7), dir_.folder() + u"save0008.dat");
  EXPECT_EQ(SaveSlotPath(sys(), 15), dir_.folder() + u"save0016.dat");
}

TEST_F(SaveSlotListTest, ShowsLabelsForAllAndPicturesAndTimesForSavedSlots) {
  // The later save of slot 3 leaves 60 frames and nobody absent in the live world, so the gap and
  // the time shown for slot 0 can only come from its file.
  Save(0, {40, 41, 42, 44, 43}, 41, 3600000);  // member 41 absent: a gap at position 1
  Save(3, {40, 41, 42, 44, 43}, -1, 60);
  // The slot images are read from the files, whatever memory held before.
  world().SaveSlotImages[0] = SaveSlotImage{};
  world().SaveSlotImages[3] = SaveSlotImage{};

  EXPECT_TRUE(CMenuIcDX().DrawSaveSlotList());
  CMenuIcDX().DrawSaveSlotTimes();

  const auto labels = Sprites();
  ASSERT_GE(labels.size(), 32u);
  EXPECT_EQ(labels[0].x, 314);  // slot 0: "SA"
  EXPECT_EQ(labels[0].y, 4);
  EXPECT_EQ(labels[3].x, 754 + 20);  // slot 1, second character
  EXPECT_EQ(labels[30].y, 90 * 7 + 4);

  const auto pictures = OfSlot(131);
  ASSERT_EQ(pictures.size(), 4u + 5u);
  // Pictures stand 48 apart from 496; position 1, at 544, stays free instead of the others closing
  // up.
  const int32_t xs[] = {496, 592, 640, 688};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(pictures[k].x, xs[k]);
  EXPECT_EQ(pictures[0].sx, 32 * (40 % 8));
  EXPECT_EQ(pictures[0].sy, 80 * (40 / 8));
  EXPECT_EQ(pictures[0].w, 32);
  EXPECT_EQ(pictures[0].h, 80);
  // Columns are 440 apart and rows 90, so slot 3 has its pictures at 936,94 and its time at
  // 754,150.
  EXPECT_EQ(pictures[4].x, 496 + 440);  // slot 3: column 1, row 1
  EXPECT_EQ(pictures[4].y, 94);

  const auto digits = OfSlot(6);
  ASSERT_EQ(digits.size(), 20u);  // two times of ten characters
  EXPECT_EQ(digits[0].x, 314);
  EXPECT_EQ(digits[0].y, 60);
  EXPECT_EQ(digits[10].x, 754);
  EXPECT_EQ(digits[10].y, 150);
  EXPECT_EQ(world().SaveSlotImages[0].PlayFramesLow, 3600000);
}

TEST_F(SaveSlotListTest, DamagedPartyShowsAnEmptySlot) {
  Save(2, {40, 41, 42, 44, 43}, -1, 60);
  std::vector<uint8_t> bytes = dir_.Read("save0003.dat");
  // Only the first member differs between the two saves, so the first unequal byte gives its
  // offset without the test knowing the file layout.
  const std::vector<uint8_t> original = bytes;
  // The first party member's byte: find it by comparing with a save of another party.
  Save(2, {47, 41, 42, 44, 43}, -1, 60);
  bytes = dir_.Read("save0003.dat");
  size_t at = 0;
  while (at < bytes.size() && bytes[at] == original[at]) ++at;
  ASSERT_LT(at, bytes.size());
  bytes[at] = 200;
  dir_.Write("save0003.dat", bytes);

  // An impossible member id hides both the pictures and the time of the slot, yet the call still
  // returns true.
  EXPECT_TRUE(CMenuIcDX().DrawSaveSlotList());
  CMenuIcDX().DrawSaveSlotTimes();
  EXPECT_TRUE(OfSlot(131).empty());
  EXPECT_TRUE(OfSlot(6).empty());
}

}  // namespace
