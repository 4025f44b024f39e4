// The save files: the byte layout, a round trip, the play-time word, a failed
// write, and damaged files.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "engine/System.h"
#include "tests/support/test_support.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/save_files.h"

namespace {

using testing_support::BoxRecorder;
using testing_support::TempDir;

// Saves a world through a slot image into a 65536-byte file, reads such a file back into an image
// and applies the image to a world. FillWorld supplies the values, and the tests look at the raw
// bytes, the images and the restored world. The path picks the file and the slot index picks the
// image in memory, each independently of the other. Fields lie in the file without alignment, so
// At32 copies four bytes instead of dereferencing a pointer, and the expected values assume a
// little-endian host.
int32_t At32(const std::vector<uint8_t>& f, size_t offset) {
  int32_t v;
  std::memcpy(&v, f.data() + offset, 4);
  return v;
}

// TearDown releases only the fixture's own game. A test that needs a second world makes its own
// Game and calls ReleaseAll on it.
class SaveFileTest : public ::testing::Test {
 protected:
  void TearDown() override { game.ReleaseAll(); }
  MapSceneEntity& w() { return *game.world; }
  // Adds n to the character '0', so only 0 to 9 give a digit: Path(3) ends in save0003.dat.
  std::u16string Path(int n = 1) const {
    return dir.folder() + u"save000" + static_cast<char16_t>(u'0' + n) + u".dat";
  }
  // Distinctive values in every saved field.
  void FillWorld() {
    for (int32_t c = 0; c < kCharacterCount; ++c) {
      CharacterRecord& r = w().CharacterRecords[c];
      // Character 7 gets a level too large for the single byte the file keeps: 300 & 0xFF = 44.
      r.Level = c == 7 ? 300 : c + 1;
      r.Exp = 1000 + c;
      r.ExpToNext = -c;
      r.Hp = 10 * c;
      r.En = 20 * c;
      r.Mp = 30 * c;
      r.PowerGrowth = 1;
      r.SpeedGrowth = 2;
      r.VitalityGrowth = 3;
      r.MagicGrowth = 4;
      r.HitRate = 95;
      r.Evasion = 5;
      r.MagicHitRate = 90;
      r.MagicEvasion = 6;
      r.CriticalRate = 7;
      r.Poison = 1;
      r.Down = 1;
      for (int32_t e = 0; e < 5; ++e) r.Equipment[e] = 21 + e + c;
      r.BackRow = c & 1;
      r.NextLearnEntry = 3;
      r.LearnedBase = 2;
      // The modulus keeps the ids in 0..120, and adding c shifts each character's list by one, so
      // a list read from the wrong character shows.
      for (int32_t m = 0; m < kLearnEntries; ++m) w().DataTables.LearnedMagicLists[c].Entries[m].MagicId = (m + c) % 121;
      w().DataTables.LearnedCount[c] = 5;
    }
    Inventory& inv = w().DataTables.Inventory;
    for (int32_t i = 0; i < 303; ++i) {
      // Ids run down from 303 to 1 while quantities run up and start again after 99, so every
      // value stays in range and swapped or shifted tables show.
      inv.Entries[i].ItemId = 303 - i;
      inv.Quantity[i] = i % 100;
    }
    inv.EntryCount = 303;
    SceneWords& s = w().Map.Scene;
    s.MapNumber = 913;
    // The file keeps the position divided by 48: 2208 / 48 = 46 and 2736 / 48 = 57. Multiples of
    // 48 therefore come back unchanged.
    w().FieldObjects[0].MapX = 2208;
    w().FieldObjects[0].MapY = 2736;
    const int32_t members[5] = {40, 41, 42, 44, 43};
    std::copy(members, members + 5, s.PartyList.MemberIds);
    s.PartyList.Absent[43] = 1;
    s.Gold = -2000000000;
    // The low word has its top bit set, so a signed mix-up would show. The high word fits in 24
    // bits, because the file has three bytes for it.
    game.sys->PlayFrameCounter[0] = 0x89ABCDEF;
    game.sys->PlayFrameCounter[1] = 0x00123456;
    for (int32_t e = 0; e < kEventWordCount; ++e) w().Map.EventWords[e] = e * 7 - 3;
  }
  TempDir dir;
  Game game;
};

TEST_F(SaveFileTest, BytesLieAtTheirOffsets) {
  FillWorld();
  ASSERT_TRUE(CLoadFile(&game).WriteSaveSlot(Path(), 0));
  const std::vector<uint8_t> f = dir.Read("save0001.dat");
  ASSERT_EQ(f.size(), 65536u);
  // A character takes 608 bytes, so character 5 starts at 3040. One-byte and four-byte fields
  // follow each other without padding: level at 0, experience at 1, experience to next at 5.
  const size_t c5 = 5 * 608;
  EXPECT_EQ(f[c5 + 0], 6);
  EXPECT_EQ(f[7 * 608], 300 & 0xFF);
  EXPECT_EQ(At32(f, c5 + 1), 1005);
  EXPECT_EQ(At32(f, c5 + 5), -5);
  EXPECT_EQ(At32(f, c5 + 17), 150);
  EXPECT_EQ(f[c5 + 21], 1);
  EXPECT_EQ(f[c5 + 24], 4);
  EXPECT_EQ(f[c5 + 25], 95);
  EXPECT_EQ(f[c5 + 29], 7);
  EXPECT_EQ(f[c5 + 30], 1);  // poison
  EXPECT_EQ(f[c5 + 36], 1);  // down
  // Five equipment words start at 37. The first is 21 + 0 + 5 = 26; the last, at 37 + 4 * 4 = 53,
  // is 21 + 4 + 5 = 30.
  EXPECT_EQ(At32(f, c5 + 37), 26);
  EXPECT_EQ(At32(f, c5 + 53), 30);
  EXPECT_EQ(f[c5 + 57], 1);
  EXPECT_EQ(At32(f, c5 + 58), 3);
  EXPECT_EQ(At32(f, c5 + 62), 2);
  EXPECT_EQ(At32(f, c5 + 66), 5);
  EXPECT_EQ(At32(f, c5 + 70), 5);
  // The list has 120 words and ends at 70 + 4 * 120 = 550; the other 58 bytes of the block are
  // zero. The last id is 124 % 121 = 3.
  EXPECT_EQ(At32(f, c5 + 70 + 4 * 119), (119 + 5) % 121);
  for (size_t b = c5 + 550; b < c5 + 608; ++b) ASSERT_EQ(f[b], 0) << b;
  // The 48 character blocks end at 48 * 608 = 0x7200. Then come 303 item ids of four bytes, 303
  // quantity bytes from 0x76BC, and the entry count at 0x76BC + 303 = 0x77EB.
  EXPECT_EQ(At32(f, 0x7200), 303);
  EXPECT_EQ(At32(f, 0x7200 + 4 * 302), 1);
  EXPECT_EQ(f[0x76BC + 99], 99);
  EXPECT_EQ(At32(f, 0x77EB), 303);
  EXPECT_EQ(At32(f, 0x77EF), 913);
  EXPECT_EQ(At32(f, 0x77F3), 46);
  EXPECT_EQ(At32(f, 0x77F7), 57);
  // Member ids take one byte each from 0x77FB, and the absent flags one byte per character from
  // 0x7800, so gold starts 48 bytes later at 0x7830.
  EXPECT_EQ(f[0x77FB + 3], 44);
  EXPECT_EQ(f[0x7800 + 43], 1);
  EXPECT_EQ(At32(f, 0x7830), -2000000000);
  EXPECT_EQ(static_cast<uint32_t>(At32(f, 0x7834)), 0x89ABCDEFu);
  EXPECT_EQ(f[0x7838], 0x56);
  EXPECT_EQ(f[0x783A], 0x12);
  EXPECT_EQ(At32(f, 0x783B), -3);  // event word 0, from the high word's fourth byte
  // The 2048 event words end at 0x783B + 0x2000 = 0x983B, and the rest of the file is zero.
  EXPECT_EQ(At32(f, 0x783B + 4 * 2047), 2047 * 7 - 3);
  for (size_t b = 0x983B; b < 0x10000; ++b) ASSERT_EQ(f[b], 0) << b;
}

TEST_F(SaveFileTest, RoundTripThroughWriteReadAndApply) {
  FillWorld();
  CLoadFile files(&game);
  // File 3, slot 2 and slot 5 all differ, so a mix-up of file number and slot index would show.
  // Since the two images are compared byte for byte at the end, a narrowing such as level 300 to
  // 44 must already be made in the written image.
  ASSERT_TRUE(files.WriteSaveSlot(Path(3), 2));
  Game other;
  ASSERT_TRUE(CLoadFile(&other).ReadSaveSlot(Path(3), 5));
  CLoadFile(&other).ApplySaveSlot(5);
  MapSceneEntity& o = *other.world;
  EXPECT_EQ(o.CharacterRecords[7].Level, 44);  // the low byte of 300
  EXPECT_EQ(o.CharacterRecords[5].Exp, 1005);
  EXPECT_EQ(o.CharacterRecords[5].Mp, 150);
  EXPECT_EQ(o.CharacterRecords[5].MagicGrowth, 4);
  EXPECT_EQ(o.CharacterRecords[5].Down, 1);
  EXPECT_EQ(o.CharacterRecords[5].Equipment[4], 30);
  EXPECT_EQ(o.CharacterRecords[5].LearnedBase, 2);
  EXPECT_EQ(o.DataTables.LearnedCount[5], 5);
  EXPECT_EQ(o.DataTables.LearnedMagicLists[5].Entries[10].MagicId, 15);
  EXPECT_EQ(o.DataTables.Inventory.EntryCount, 303);
  EXPECT_EQ(o.DataTables.Inventory.Entries[2].ItemId, 301);
  EXPECT_EQ(o.DataTables.Inventory.Quantity[98], 98);
  EXPECT_EQ(o.Map.Scene.MapNumber, 913);
  EXPECT_EQ(o.FieldObjects[0].MapX, 2208);
  EXPECT_EQ(o.FieldObjects[0].MapY, 2736);
  EXPECT_EQ(o.Map.Scene.PartyList.MemberIds[4], 43);
  EXPECT_EQ(o.Map.Scene.PartyList.Absent[43], 1);
  EXPECT_EQ(o.Map.Scene.Gold, -2000000000);
  EXPECT_EQ(other.sys->PlayFrameCounter[0], 0x89ABCDEFu);
  EXPECT_EQ(other.sys->PlayFrameCounter[1], 0x00123456u);
  EXPECT_EQ(o.Map.EventWords[2047], 2047 * 7 - 3);
  // The slot image written and the one read hold the same values.
  EXPECT_EQ(std::memcmp(&w().SaveSlotImages[2], &o.SaveSlotImages[5], sizeof(SaveSlotImage)), 0);
  other.ReleaseAll();
}

TEST_F(SaveFileTest, HighPlayWordIgnoresTheFirstEventWord) {
  // The file then holds 00 00 00 for the high word, followed by the 01 of event word 0. Reading
  // four bytes for the high word would give 0x01000000 instead of 0.
  w().Map.EventWords[0] = 1;
  game.sys->PlayFrameCounter[1] = 0;
  ASSERT_TRUE(CLoadFile(&game).WriteSaveSlot(Path(), 0));
  ASSERT_TRUE(CLoadFile(&game).ReadSaveSlot(Path(), 1));
  EXPECT_EQ(w().SaveSlotImages[1].PlayFramesHigh, 0);
  EXPECT_EQ(w().SaveSlotImages[1].EventWords[0], 1);
}

TEST_F(SaveFileTest, FailedWriteKeepsTheOldFileAndTheImage) {
  FillWorld();
  ASSERT_TRUE(CLoadFile(&game).WriteSaveSlot(Path(), 0));
  const std::vector<uint8_t> before = dir.Read("save0001.dat");
  const SaveSlotImage image = w().SaveSlotImages[0];
  // Gold changes after the copy was taken, so an image refreshed by the failing write would differ
  // from it below.
  w().Map.Scene.Gold = 5;
  BoxRecorder boxes;
  // A path whose folder is a file cannot be written, whoever runs the test.
  const std::u16string bad = dir.folder() + u"save0001.dat/save0001.dat";
  EXPECT_FALSE(CLoadFile(&game).WriteSaveSlot(bad, 0));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, bad + u" 書き込めません。");
  EXPECT_EQ(boxes.boxes[0].caption, u"Message");
  EXPECT_EQ(dir.Read("save0001.dat"), before);
  EXPECT_EQ(std::memcmp(&image, &w().SaveSlotImages[0], sizeof image), 0);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

// Lowers the file-size limit for its lifetime, so that a longer write fails midway.
class FileSizeLimit {
 public:
  // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With the
  // signal ignored the write returns an error instead, and the caller's failure path can run.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    // Only the soft limit drops. The hard limit stays, so the destructor can raise the soft one
    // again without privileges.
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // The limit goes back up before the old handler returns, so no write meets the low limit with
  // the signal active.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(SaveFileTest, OneTemporaryFileThatNoWriteLeavesBehind) {
  FillWorld();
  // A write killed midway in an earlier run left its temporary file.
  dir.Write("save0001.dat.tmp", std::vector<uint8_t>(100, 0xEE));
  ASSERT_TRUE(CLoadFile(&game).WriteSaveSlot(Path(), 0));
  // The leftover must neither block the write nor survive it; the full size checked next shows
  // that its 100 bytes did not become the save.
  EXPECT_FALSE(dir.Exists("save0001.dat.tmp"));
  const std::vector<uint8_t> written = dir.Read("save0001.dat");
  EXPECT_EQ(written.size(), 65536u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // A write that fails midway: the old file stays whole, and nothing else is left.
  w().Map.Scene.Gold = 5;
  BoxRecorder boxes;
  {
    // The limit holds for the whole process, so the block ends it before the checks. 1000 bytes
    // are far below the 65536 the file needs, so the write cannot finish.
    FileSizeLimit limit(1000);
    EXPECT_FALSE(CLoadFile(&game).WriteSaveSlot(Path(), 0));
  }
  EXPECT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(dir.Read("save0001.dat"), written);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(SaveFileTest, MissingFileShowsTheBox) {
  BoxRecorder boxes;
  EXPECT_FALSE(CLoadFile(&game).ReadSaveSlot(Path(9), 8));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, Path(9) + u" ファイルが見つかりません");
}

// Damaged saves load without reaching outside any table.
TEST_F(SaveFileTest, DamagedValuesAreKeptInsideTheirTables) {
  // One damaged value and its expected result: usable is the answer of SaveImageUsable, and a null
  // check marks the case where applying must leave the world alone.
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
    bool usable;
    std::function<void(const MapSceneEntity&, const SaveSlotImage&)> check;
  };
  const Case cases[] = {
      {"negative count", 0x77EB, -5, true,
       [](const MapSceneEntity& w, const SaveSlotImage& i) {
         // The count is held at 0 in the image as well as in the world.
         EXPECT_EQ(i.EntryCount, 0);
         EXPECT_EQ(w.DataTables.Inventory.EntryCount, 0);
       }},
      {"huge count", 0x77EB, 0x7FFFFFFF, true,
       [](const MapSceneEntity& w, const SaveSlotImage&) { EXPECT_EQ(w.DataTables.Inventory.EntryCount, 303); }},
      {"learned count", 40 * 608 + 66, 100000, true,
       [](const MapSceneEntity& w, const SaveSlotImage&) { EXPECT_EQ(w.DataTables.LearnedCount[40], 120); }},
      {"learned base", 40 * 608 + 62, -500, true,
       [](const MapSceneEntity& w, const SaveSlotImage&) {
         EXPECT_EQ(w.CharacterRecords[40].LearnedBase, 0);
       }},
      {"next entry", 40 * 608 + 58, 119, true,
       [](const MapSceneEntity& w, const SaveSlotImage&) {
         // Base and next entry together give a position in the 120-entry list, so their sum is
         // bounded. With a base of 0, 119 already meets this.
         EXPECT_LE(w.CharacterRecords[40].NextLearnEntry + w.CharacterRecords[40].LearnedBase, 120);
       }},
      {"item id", 0x7200, 9999, true,
       [](const MapSceneEntity& w, const SaveSlotImage&) {
         EXPECT_EQ(w.DataTables.Inventory.Entries[0].ItemId, 0);
       }},
      {"equipment id", 41 * 608 + 37, -7, true,
       [](const MapSceneEntity& w, const SaveSlotImage&) { EXPECT_EQ(w.CharacterRecords[41].Equipment[0], 0); }},
      {"magic id", 41 * 608 + 70, 121, true,
       [](const MapSceneEntity& w, const SaveSlotImage&) {
         EXPECT_EQ(w.DataTables.LearnedMagicLists[41].Entries[0].MagicId, 0);
       }},
      {"quantity", 0x76BC, 0xFF, true,  // quantity byte 255 of entry 0
       [](const MapSceneEntity& w, const SaveSlotImage&) { EXPECT_EQ(w.DataTables.Inventory.Quantity[0], 99); }},
      {"member id", 0x77FB - 3, 200 << 24, false, nullptr},
  };
  for (const Case& c : cases) {
    // A zeroed file with a valid party is the base. The members go in before the damage, which may
    // overwrite one of them.
    std::vector<uint8_t> f(65536, 0);
    const uint8_t members[5] = {40, 41, 42, 44, 43};
    std::memcpy(f.data() + 0x77FB, members, 5);
    // Four bytes are overwritten in each case, low byte first. The member case starts three bytes
    // early, so its 200 lands on the first member byte and its zeros on upper bytes of the map
    // position that are zero already.
    std::memcpy(f.data() + c.offset, &c.value, 4);
    dir.Write("save0002.dat", f);
    Game g;
    ASSERT_TRUE(CLoadFile(&g).ReadSaveSlot(Path(2), 1)) << c.what;
    const SaveSlotImage& image = g.world->SaveSlotImages[1];
    EXPECT_EQ(SaveImageUsable(image), c.usable) << c.what;
    // The file holds gold 0, so 77 survives only if ApplySaveSlot refuses the image. ReadSaveSlot
    // returns true even for the unusable one.
    g.world->Map.Scene.Gold = 77;
    CLoadFile(&g).ApplySaveSlot(1);
    if (c.check) {
      c.check(*g.world, image);
    } else {
      EXPECT_EQ(g.world->Map.Scene.Gold, 77) << "a damaged save is not applied";
    }
    g.ReleaseAll();
  }
}

TEST_F(SaveFileTest, ShortFileReadsAsZeros) {
  dir.Write("save0004.dat", std::vector<uint8_t>(100, 1));
  // The 100 bytes end inside character 0: its level at byte 0 is present, while gold at 0x7830
  // lies past the end and becomes 0. A short file still counts as read.
  ASSERT_TRUE(CLoadFile(&game).ReadSaveSlot(Path(4), 3));
  EXPECT_EQ(w().SaveSlotImages[3].Characters[0].Level, 1);
  EXPECT_EQ(w().SaveSlotImages[3].Gold, 0);
}

}  // namespace
