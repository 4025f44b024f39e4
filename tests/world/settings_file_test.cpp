// "Game.ini" and "dir.txt": defaults, derivations, write-back and failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "engine/System.h"
#include "platform/msgbox.h"
#include "tests/support/test_support.h"
#include "world/CLoadFile.h"
#include "world/Game.h"

namespace {

using testing_support::TempDir;

// Reads the 40 settings bytes into System, derives the live values and writes the bytes back, then
// does the same for the text file that names the data folder. A write gives back some bytes as the
// earlier read found them, so tests of such bytes read first. This array is what a write produces
// once the defaults apply, and several tests start from a copy with a few bytes changed. The
// failure tests check that the old file survives whole.
const std::vector<uint8_t> kDefaultFile = {
    0x00, 0x01, 0x00, 0x01, 0x01, 0xBD, 0x37, 0x86, 0x35, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Read and Write each make a new CLoadFile, so whatever a write gives back from an earlier read
// has to be kept outside that object.
class SettingsFileTest : public ::testing::Test {
 protected:
  Game game;
  TempDir dir;
  std::u16string Path(const char16_t* name) const { return dir.folder() + name; }
  bool Read() { return CLoadFile(&game).ReadSettings(Path(u"Game.ini")); }
  bool Write() { return CLoadFile(&game).WriteSettings(Path(u"Game.ini")); }
  // A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
  void ReadFrom(std::vector<uint8_t> bytes) {
    dir.Write("Game.ini", bytes);
    ASSERT_TRUE(Read());
  }
  void TearDown() override { game.ReleaseAll(); }
};

TEST_F(SettingsFileTest, WithoutAFileTheDefaultsApplyAndAreWrittenBack) {
  // A missing Game.ini is no failure: the read returns true and fills in the defaults.
  ASSERT_TRUE(Read());
  System& s = *game.sys;
  EXPECT_EQ(s.FullscreenSetting, 0);
  EXPECT_EQ(s.VsyncSetting, 1);
  EXPECT_EQ(s.DataFolderRelative, 1);
  EXPECT_EQ(s.InputModeSetting, 1);
  EXPECT_EQ(s.WaitMode, 0);
  EXPECT_EQ(s.FramePattern, 1);
  EXPECT_EQ(s.FrameSkip, 0);
  EXPECT_EQ(s.SoundMode, 2);
  EXPECT_EQ(s.FontChoice, 1);
  EXPECT_EQ(s.TextSmoothing, 1);
  EXPECT_EQ(s.BgmVolume, 0);
  EXPECT_EQ(s.SeVolume, 0);
  EXPECT_FLOAT_EQ(s.TexelEpsilon, 0.000001f);
  const int32_t options[10] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.OptionValues[i], options[i]) << i;
  ASSERT_TRUE(Write());
  EXPECT_EQ(dir.Read("Game.ini"), kDefaultFile);
}

TEST_F(SettingsFileTest, EachByteIsTakenOrIgnored) {
  // field points to the System member that the byte controls, so one loop can check them all.
  struct Case {
    int byte;
    uint8_t value;
    int32_t System::*field;
    int32_t expected;
  };
  // Unexpected values are treated differently by byte: 7 in byte 2 gives 0, but 9 in byte 3 gives
  // 1. Byte 21 maps both 1 and 2 to mode 2, and 0 and 3 to mode 0. A 0 in byte 22 is ignored, and
  // FontChoice stays 1.
  const Case cases[] = {
      {2, 1, &System::FullscreenSetting, 1},  {2, 7, &System::FullscreenSetting, 0},
      {3, 0, &System::VsyncSetting, 0},       {3, 9, &System::VsyncSetting, 1},
      {16, 0, &System::DataFolderRelative, 0}, {16, 5, &System::DataFolderRelative, 1},
      {17, 1, &System::InputModeSetting, 1},  {17, 2, &System::InputModeSetting, 0},
      {18, 3, &System::WaitMode, 3},          {18, 4, &System::WaitMode, 0},
      {19, 2, &System::FramePattern, 2},      {19, 3, &System::FramePattern, 0},
      {20, 0, &System::FrameSkip, 0},         {20, 2, &System::FrameSkip, 1},
      {21, 0, &System::SoundMode, 0},         {21, 1, &System::SoundMode, 2},
      {21, 2, &System::SoundMode, 2},         {21, 3, &System::SoundMode, 0},
      {22, 0, &System::FontChoice, 1},        {23, 0, &System::TextSmoothing, 0},
      {23, 4, &System::TextSmoothing, 1},
  };
  for (const Case& c : cases) {
    // A new Game for each case keeps a setting from the case before out of the result.
    Game fresh;
    std::vector<uint8_t> bytes = kDefaultFile;
    bytes[static_cast<size_t>(c.byte)] = c.value;
    dir.Write("Game.ini", bytes);
    ASSERT_TRUE(CLoadFile(&fresh).ReadSettings(Path(u"Game.ini")));
    EXPECT_EQ((*fresh.sys).*c.field, c.expected) << "byte " << c.byte << " = " << int(c.value);
    fresh.ReleaseAll();
  }
}

TEST_F(SettingsFileTest, VolumesButtonsAndInsetFollowTheFile) {
  std::vector<uint8_t> bytes = kDefaultFile;
  // The ten button bytes run from 24 to 33, and options 6 to 9 show the first four: byte 24 gives
  // option 6 and byte 27 option 9.
  bytes[24] = 1;
  bytes[25] = 2;
  bytes[26] = 3;
  bytes[27] = 33;
  bytes[33] = 0x5A;
  bytes[34] = 20;
  bytes[35] = 7;
  std::memset(bytes.data() + 5, 0, 4);  // an inset of 0 removes it
  ReadFrom(bytes);
  System& s = *game.sys;
  // A volume step is worth 500: step 20 gives 10000 and step 7 gives 3500.
  EXPECT_EQ(s.BgmVolume, 10000);
  EXPECT_EQ(s.SeVolume, 3500);
  EXPECT_EQ(s.OptionValues[4], 20);
  EXPECT_EQ(s.OptionValues[5], 7);
  EXPECT_EQ(s.OptionValues[6], 1);
  EXPECT_EQ(s.OptionValues[9], 33);
  EXPECT_EQ(s.TexelEpsilon, 0.0f);
  ASSERT_TRUE(Write());
  EXPECT_EQ(dir.Read("Game.ini"), bytes);
}

TEST_F(SettingsFileTest, VolumeStepsAreClampedToTheOptionRange) {
  std::vector<uint8_t> bytes = kDefaultFile;
  // Steps stop at 20, so 255 and 21 both give 20 * 500 = 10000. The option value is held at 20 as
  // well, not just the volume.
  bytes[34] = 255;
  bytes[35] = 21;
  ReadFrom(bytes);
  EXPECT_EQ(game.sys->BgmVolume, 10000);
  EXPECT_EQ(game.sys->SeVolume, 10000);
  EXPECT_EQ(game.sys->OptionValues[4], 20);
}

TEST_F(SettingsFileTest, ShortFileReadsTheRestAsZero) {
  // The copy keeps bytes 0 to 19, so FramePattern from byte 19 is still 1. Later bytes read as
  // zeros, not as defaults: TextSmoothing is 0 here but 1 without a file.
  ReadFrom(std::vector<uint8_t>(kDefaultFile.begin(), kDefaultFile.begin() + 20));
  System& s = *game.sys;
  EXPECT_EQ(s.FrameSkip, 0);
  EXPECT_EQ(s.SoundMode, 0);
  EXPECT_EQ(s.TextSmoothing, 0);
  EXPECT_EQ(s.BgmVolume, 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(s.ButtonConfig[i], 0);
  EXPECT_EQ(s.FramePattern, 1);
}

TEST_F(SettingsFileTest, OptionChangesAreWrittenAndTheRestComesBackAsRead) {
  std::vector<uint8_t> bytes = kDefaultFile;
  bytes[0] = 0x42;
  bytes[2] = 7;  // ignored when read, so written as the live setting 0
  // This sets SoundMode to 2, as 2 itself would, so the live mode alone cannot tell the write
  // which byte to give back.
  bytes[21] = 1;
  ReadFrom(bytes);
  System& s = *game.sys;
  s.FullscreenSetting = 1;
  s.WaitMode = 2;
  s.FrameSkip = 1;
  // Written to byte 34 as 1500 / 500 = 3, taken from the live volume and not from the step that
  // was read.
  s.BgmVolume = 1500;
  // Button 3 lies in byte 24 + 3 = 27.
  s.ButtonConfig[3] = 2;
  ASSERT_TRUE(Write());
  const std::vector<uint8_t> out = dir.Read("Game.ini");
  ASSERT_EQ(out.size(), 40u);
  EXPECT_EQ(out[0], 0x42);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[18], 2);
  EXPECT_EQ(out[20], 1);
  EXPECT_EQ(out[21], 1);  // the sound byte comes back as it was read
  EXPECT_EQ(out[27], 2);
  EXPECT_EQ(out[34], 3);
}

TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFile) {
  dir.Write("Game.ini", kDefaultFile);
  // Without write permission on the folder no temporary file can be created or renamed there. The
  // permissions of Game.ini itself do not change, so a write in place would still get through and
  // fail the test.
  ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
  if (geteuid() == 0) {
    // root writes anyway; a folder that is really a file cannot be written by anyone.
    ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
    EXPECT_FALSE(CLoadFile(&game).WriteSettings(Path(u"Game.ini/x")));
  } else {
    // A write that got through would store 3 in byte 18 and no longer match kDefaultFile.
    game.sys->WaitMode = 3;
    EXPECT_FALSE(Write());
    // The folder needs its write permission back before its files can be removed.
    ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
  }
  EXPECT_EQ(dir.Read("Game.ini"), kDefaultFile);
}

TEST_F(SettingsFileTest, LeftoverTemporaryFileIsReplacedNotFollowed) {
  // An earlier run left the temporary name behind, here as a link to another file.
  dir.Write("other.bin", {1, 2, 3});
  std::filesystem::create_symlink(dir.path() / "other.bin", dir.path() / "Game.ini.tmp");
  // There is no Game.ini yet, so the read takes the defaults and the write must produce
  // kDefaultFile.
  ASSERT_TRUE(Read());
  ASSERT_TRUE(Write());
  EXPECT_EQ(dir.Read("Game.ini"), kDefaultFile);
  // A write that followed the link would have replaced these three bytes.
  EXPECT_EQ(dir.Read("other.bin"), (std::vector<uint8_t>{1, 2, 3}));
  // symlink_status looks at the name itself, so a link left behind would count as existing
  // whatever it points to.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / "Game.ini.tmp")));
}

TEST_F(SettingsFileTest, DataFolderFileRoundTrips) {
  // UTF-16 text, low byte first, behind the byte order mark FF FE. The mark is not part of the
  // name, and the write puts it back.
  const std::vector<uint8_t> data_dir = {0xFF, 0xFE, 'd', 0, 'a', 0, 't', 0, 'a', 0, '\\', 0};
  dir.Write("dir.txt", data_dir);
  CLoadFile files(&game);
  ASSERT_TRUE(files.ReadDataDirFile(Path(u"dir.txt")));
  EXPECT_EQ(game.sys->DataFolderName, u"data\\");
  EXPECT_EQ(game.sys->DirFileText, u"data\\");
  // With the old file gone, the bytes compared below can only come from the write.
  std::filesystem::remove(dir.path() / "dir.txt");
  ASSERT_TRUE(files.WriteDataDirFile(Path(u"dir.txt")));
  EXPECT_EQ(dir.Read("dir.txt"), data_dir);
}

TEST_F(SettingsFileTest, DataFolderFileEdgeCases) {
  CLoadFile files(&game);
  EXPECT_FALSE(files.ReadDataDirFile(Path(u"dir.txt")));  // missing
  std::filesystem::create_directory(dir.path() / "dir.txt");
  EXPECT_FALSE(files.ReadDataDirFile(Path(u"dir.txt")));  // a folder is not a file
  std::filesystem::remove(dir.path() / "dir.txt");

  // A line end stays part of the name; at most 80 units are read.
  dir.Write("dir.txt", testing_support::Utf16File(u"x\\\r\n"));
  ASSERT_TRUE(files.ReadDataDirFile(Path(u"dir.txt")));
  EXPECT_EQ(game.sys->DataFolderName, u"x\\\r\n");
  dir.Write("dir.txt", testing_support::Utf16File(std::u16string(100, u'a')));
  ASSERT_TRUE(files.ReadDataDirFile(Path(u"dir.txt")));
  EXPECT_EQ(game.sys->DataFolderName.size(), 80u);
  // After the mark come one whole unit and a lone byte, which is completed with a zero high byte:
  // 'b' becomes 0x0062.
  dir.Write("dir.txt", {0xFF, 0xFE, 'a', 0, 'b'});  // an odd byte count
  ASSERT_TRUE(files.ReadDataDirFile(Path(u"dir.txt")));
  EXPECT_EQ(game.sys->DataFolderName, u"ab");
}

}  // namespace
