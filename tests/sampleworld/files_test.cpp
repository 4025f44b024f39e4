// The program folder and the lists: everything a list names exists.
#include <gtest/gtest.h>

#include <algorithm>

#include "sampleworld.h"
#include "world_reader.h"

namespace swtest {
namespace {

// Keys are paths relative to the root, so trees written to different folders can be compared.
// Directories are not recorded, so an empty one goes unnoticed.
std::map<std::string, Bytes> Tree(const std::filesystem::path& root) {
  std::map<std::string, Bytes> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[std::filesystem::relative(e.path(), root).string()] = ReadFile(e.path());
  return files;
}

TEST(SampleWorldFiles, TwoRunsWriteTheSameBytes) {
  testing_support::TempDir a, b;
  sampleworld::WriteSampleWorld(a.path());
  sampleworld::WriteSampleWorld(b.path());
  std::map<std::string, Bytes> ta = Tree(a.path()), tb = Tree(b.path());
  ASSERT_GT(ta.size(), 100u);
  // Equal counts, together with every name of the first tree being found in the second, mean that
  // neither run wrote an extra file.
  ASSERT_EQ(ta.size(), tb.size());
  for (const auto& [name, bytes] : ta) {
    ASSERT_TRUE(tb.count(name)) << name;
    // The name was asserted to exist just before, so this lookup cannot insert an empty entry.
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files' bytes.
    EXPECT_TRUE(bytes == tb[name]) << name << " differs between runs";
  }
}

TEST(SampleWorldFiles, ProgramFolderFiles) {
  const World& w = World::Get();
  // UTF-16 little-endian with a byte order mark, holding "data\" and no line ending: 2 + 5 * 2 =
  // 12 bytes.
  EXPECT_EQ(ReadFile(w.folder() / "dir.txt"), (Bytes{0xFF, 0xFE, 'd', 0, 'a', 0, 't', 0, 'a', 0, '\\', 0}));
  Bytes ini = ReadFile(w.folder() / "Game.ini");
  ASSERT_EQ(ini.size(), 40u);
  // These 24 bytes open the file; the checks below cover the other 16, so all 40 are pinned.
  const Bytes defaults = {0x00, 0x01, 0x00, 0x01, 0x01, 0xBD, 0x37, 0x86, 0x35, 0x00, 0x00, 0x00, 0x00, 0x01,
                          0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x02, 0x01, 0x01};
  EXPECT_TRUE(std::equal(defaults.begin(), defaults.end(), ini.begin()));
  EXPECT_EQ(ini[34], 10);
  EXPECT_EQ(ini[35], 10);
  for (int i = 24; i < 34; ++i) EXPECT_EQ(ini[i], 0) << i;
  for (int i = 36; i < 40; ++i) EXPECT_EQ(ini[i], 0) << i;
  Bytes font = w.Read("VLGothic\\VL-Gothic-Regular.ttf");
  ASSERT_GT(font.size(), 1000u);
  // The font must equal the system's copy byte for byte, so the test needs that font installed at
  // this path.
  EXPECT_EQ(font, ReadFile("/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf"));
}

TEST(SampleWorldFiles, AnExistingGameIniIsKept) {
  testing_support::TempDir dir;
  // Forty sevens differ from the defaults, so an overwrite would show.
  dir.Write("Game.ini", Bytes(40, 7));
  sampleworld::WriteSampleWorld(dir.path());
  EXPECT_EQ(dir.Read("Game.ini"), Bytes(40, 7));
}

// Reads a fixed-line list and checks that its first `used` lines name files
// of the data folder (a name may be "null0000.png", which exists too).
void ExpectListNamesFiles(const std::string& list, size_t lines, size_t used) {
  const World& w = World::Get();
  bool ok = false;
  std::vector<std::u16string> names = FixedLines(w.Read(list), ok);
  EXPECT_TRUE(ok) << list << ": lines of 16 units and CR LF, padded with U+0000";
  // Fatal, because the loop indexes up to `used`; a list longer than `lines` is only reported.
  ASSERT_GE(names.size(), used) << list;
  EXPECT_LE(names.size(), lines) << list;
  for (size_t i = 0; i < used; ++i) {
    ASSERT_FALSE(names[i].empty()) << list << " line " << i;
    EXPECT_TRUE(w.Exists(Ascii(names[i]))) << list << " line " << i << ": " << Ascii(names[i]);
  }
}

TEST(SampleWorldFiles, EveryListLineALoadReachesNamesAFile) {
  ExpectListNamesFiles("grp\\grp_0003.txt", 160, 160);
  ExpectListNamesFiles("scn\\scn000_1.txt", 24, 24);
  // Only 240 of the 360 lines must name files; the remaining 120 have to be empty, which the next
  // test checks.
  ExpectListNamesFiles("scn\\scn000_2.txt", 360, 240);
  ExpectListNamesFiles("ogg\\ogg_0000.txt", 960, 96);
  for (int map : kMapNumbers) {
    ExpectListNamesFiles("scn\\scn" + std::to_string(map) + "_0.txt", 960, 10);
    ExpectListNamesFiles("scn\\scn" + std::to_string(map) + "_1.txt", 24, 24);
  }
  EXPECT_TRUE(World::Get().Exists("null0000.png"));
}

TEST(SampleWorldFiles, CommonListKeepsTheGlyphSlotsEmpty) {
  bool ok = false;
  std::vector<std::u16string> names = FixedLines(World::Get().Read("scn\\scn000_2.txt"), ok);
  ASSERT_EQ(names.size(), 360u);
  for (size_t i = 240; i < 360; ++i) EXPECT_TRUE(names[i].empty()) << "line " << i;
}

TEST(SampleWorldFiles, LeaderPicturesAreRealPictures) {
  // The leader picture is loaded without the "null0000.png" rule.
  bool ok = false;
  std::vector<std::u16string> grp = FixedLines(World::Get().Read("grp\\grp_0003.txt"), ok);
  ASSERT_EQ(grp.size(), 160u);
  for (int line : {24, 64, 65, 66, 67, 68, 112, 113, 114, 115, 116, 120, 121, 125, 129, 131, 0, 2, 3, 5})
    EXPECT_NE(Ascii(grp[line]), "null0000.png") << "grp line " << line;
}

}  // namespace
}  // namespace swtest
