// The start-up load on a small data folder: what each step fills, the order
// of the steps, and the boxes of a missing file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "engine/COggVStm.h"
#include "engine/CXa2.h"
#include "engine/System.h"
#include "tests/support/sound_support.h"
#include "tests/support/test_support.h"
#include "tests/world/data_fixture.h"
#include "world/CLoadFile.h"
#include "world/Game.h"
#include "world/MapSceneEntity.h"
#include "world/data_load.h"

namespace {

using testing_support::BoxRecorder;
using testing_support::TempDir;

// Each test gets its own folder and Game. The folder is declared before the game, so it outlives
// it. SoundMode 0 keeps the load away from the sound files, which WriteDataFolder does not create;
// a sound test must raise the mode itself.
class DataLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_fixture::WriteDataFolder(dir);
    game.sys->SoundMode = 0;
    // The load appends names such as "sys\item0003.dat" directly, so the path has to end with a
    // backslash.
    game.sys->DataFolderPath = dir.folder() + u"data\\";
  }
  void TearDown() override { game.ReleaseAll(); }
  MapSceneEntity& w() { return *game.world; }
  TempDir dir;
  Game game;
};

// Builds the string from the stored length instead of searching for a terminator, so a wrong
// Length entry fails the comparison even when the text is right.
std::u16string Name(const char16_t* text, int32_t length) { return std::u16string(text, length); }

// The recorder has to exist before the load starts, since an empty list of boxes is part of the
// result. The expected values repeat the formulas of WriteDataFolder, so a change there must be
// matched here.
TEST_F(DataLoadTest, FillsEveryTable) {
  BoxRecorder boxes;
  ASSERT_TRUE(game.LoadAllData());
  EXPECT_TRUE(boxes.boxes.empty());
  const DataTableBlock& t = *w().GetDataTables();

  // Byte k of item 7 holds 7 + k: TargetKind is byte 0 and gives 7, ConsumedOnUse is byte 10 and
  // gives 17. Amount is 7 * 3 + 1 = 22.
  const ItemRecord& item = t.ItemRecords[7];
  EXPECT_EQ(item.Id, 7);
  EXPECT_EQ(item.TargetKind, 7);
  EXPECT_EQ(item.ConsumedOnUse, 17);
  EXPECT_EQ(item.Amount, data_fixture::FixtureItemAmount(7));
  EXPECT_EQ(item.Price, -700);
  // Item 7 is odd, so its last ban byte is 1. The zero just before it proves the table is read at
  // the right offset and not one byte off.
  EXPECT_EQ(item.EquipBan[47], 1);
  EXPECT_EQ(item.EquipBan[46], 0);
  EXPECT_EQ(t.ItemRecords[303].Kind, (303 + 1) & 0xFF);  // bytes are unsigned
  // 120 % 50 is 20, so the first byte is 220 and the sixth 225.
  EXPECT_EQ(t.MagicRecords[120].TargetKind, 200 + 120 % 50);
  EXPECT_EQ(t.MagicRecords[120].EnCost, 205 + 120 % 50);

  // The fixture writes no experience file; the load fills this table itself.
  EXPECT_EQ(t.ExpTable.TotalExp[3], 10);
  EXPECT_EQ(t.ExpTable.TotalExp[99], 637098);
  EXPECT_EQ(t.ItemDescriptions.Block[2][0], u'H');
  EXPECT_EQ(t.TalkTexts.Block[3][6], u'S');  // "TLK3\r\nSpeaker..."
  // The first three of these tables store file line n at index n + 1, the character names at index
  // n. The highest index of a table also shows that its last line was read.
  EXPECT_EQ(Name(t.ItemNames.Text[1], t.ItemNames.Length[1]), u"Item0");
  EXPECT_EQ(Name(t.MonsterNames.Text[351], t.MonsterNames.Length[351]), u"Mon350");
  EXPECT_EQ(Name(t.SystemTextTable.Text[119], t.SystemTextTable.Length[119]), u"Text118");
  EXPECT_EQ(Name(t.CharacterNames.Text[0], t.CharacterNames.Length[0]), u"Name0");
  EXPECT_EQ(SlotName(w().TextureNameTable[543]), u"null0000.png");
  EXPECT_EQ(t.GlyphList[0], u' ');

  // Monster records come from the built-in base table.
  const MonsterBaseRecord& b = w().MonsterBaseTable[0];
  const MonsterRecord& m = w().MonsterRecords[0];
  EXPECT_GT(b.MaxHp, 0);
  EXPECT_EQ(m.Hp, b.MaxHp);
  // The product is formed before the halving, and integer division drops the remainder: a level of
  // 3 and a growth of 5 give 15 / 2 = 7, where halving first would give 6.
  EXPECT_EQ(m.MaxEn, b.Level * b.VitalityGrowth / 2);
  EXPECT_EQ(m.Attack, b.Level * b.PowerGrowth);
  EXPECT_EQ(m.MagicDefence, b.Level * b.MagicGrowth);
  EXPECT_EQ(m.DropRate, b.DropRate);
  EXPECT_EQ(w().MonsterRecords[351].Hp, 0);
}

// An item file that ends inside a record's amount keeps the bytes that were
// read; the fields past the end are 0.
TEST_F(DataLoadTest, AnItemFileCutInsideAFieldKeepsTheBytesItHas) {
  constexpr size_t kAmountAt = 64 + 2 * 256 + 16;  // item 2's amount
  std::vector<uint8_t> whole(kAmountAt + 8, 0);
  const uint8_t amount[4] = {0x4D, 0x5C, 0x6B, 0x7A};
  std::copy(amount, amount + 4, whole.begin() + kAmountAt);
  whole[64 + 2 * 256 + 1] = 9;  // item 2's kind
  struct Case {
    size_t bytes_of_amount;
    int32_t amount;
  } const cases[] = {{0, 0}, {1, 0x4D}, {2, 0x5C4D}, {3, 0x6B5C4D}, {4, 0x7A6B5C4D}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes_of_amount);
    dir.Write("data/sys/item0003.dat",
              std::vector<uint8_t>(whole.begin(), whole.begin() + kAmountAt + k.bytes_of_amount));
    ASSERT_TRUE(CLoadFile(&game).ReadItemRecords());
    const ItemRecord& item = w().GetDataTables()->ItemRecords[2];
    EXPECT_EQ(item.Kind, 9);
    EXPECT_EQ(item.Amount, k.amount);
    EXPECT_EQ(item.Price, 0);
    EXPECT_EQ(w().GetDataTables()->ItemRecords[3].Kind, 0);
  }
}

// All 96 lines of the sound list name the same Ogg file, so its loop points must appear for every
// track looked at. A load that stopped early would leave the high indexes 95, 63 and 31 empty.
TEST_F(DataLoadTest, WithSoundTheEffectsTracksAndThreadStart) {
  data_fixture::WriteSoundFiles(dir);
  System& s = *game.sys;
  s.SoundMode = 2;
  game.xa2->SetSystem(&s);
  ASSERT_EQ(game.xa2->Init(), AudioStart::Ok);
  ASSERT_EQ(s.SoundDisabled, 0);
  BoxRecorder boxes;
  ASSERT_TRUE(game.LoadAllData());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(SlotName(w().SoundNameList[95]), u"ogg\\tone.ogg");
  EXPECT_EQ(s.LoopStart[63], 100u);
  EXPECT_EQ(s.LoopLength[0], 4000u);
  EXPECT_EQ(s.MusicTrack.load(), 0);
  ASSERT_NE(game.xa2->SeBufferDescription(31), nullptr);
  EXPECT_GT(game.xa2->SeBufferDescription(31)->AudioBytes, 0u);
  // Audio is shut down and the Ogg slots are closed here, before TearDown releases the game that
  // owns the audio object.
  game.xa2->Shutdown();
  CloseAllOggSlots();
}

// WriteSoundFiles is left out on purpose, so the list is the only thing missing. The empty talk
// text shows that the sound step comes before that file is read.
TEST_F(DataLoadTest, WithSoundAMissingSoundListFails) {
  System& s = *game.sys;
  s.SoundMode = 2;
  game.xa2->SetSystem(&s);
  ASSERT_EQ(game.xa2->Init(), AudioStart::Ok);
  BoxRecorder boxes;
  EXPECT_FALSE(game.LoadAllData());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find(u"ogg_0000.txt ファイルが見つかりません"), std::u16string::npos);
  EXPECT_EQ(w().DataTables.TalkTexts.Block[0][0], 0);  // nothing after the sound step
  game.xa2->Shutdown();
  CloseAllOggSlots();
}

// Each data file in the order the load reads it, with what a missing one shows.
struct MissingCase {
  // Path below "data/" with forward slashes; the test turns them into backslashes to compare with
  // the box text.
  const char* file;
  const char16_t* numbered_box;  // the "Error" box after the missing-file box, if any
};
// The position in this array is part of the test: the limits such as i >= 4 below refer to it. A
// step added or moved in the load needs the entry and those limits changed together.
const MissingCase kLoadOrder[] = {
    {"sys/item0003.dat", nullptr}, {"sys/magi0001.dat", nullptr}, {"sys/item0001.txt", nullptr},
    {"sys/magi0001.txt", nullptr}, {"scn/talk0000.txt", nullptr},
    {"grp/grp_0003.txt", u"失敗しました。1"}, {"scn/scn000_1.txt", u"失敗しました。2"},
    {"scn/scn000_2.txt", u"失敗しました。3"}, {"sys/item0000.txt", nullptr},
    {"sys/magi0000.txt", nullptr}, {"sys/mons0000.txt", nullptr}, {"sys/sys_0000.txt", nullptr},
    {"sys/name0003.txt", nullptr},
};

// Each round writes a complete folder, takes one file away and starts a new Game, so nothing
// loaded in an earlier round can hide a step that did not run.
TEST(DataLoadOrder, AMissingFileEndsTheLoadAtItsStep) {
  for (size_t i = 0; i < std::size(kLoadOrder); ++i) {
    const MissingCase& c = kLoadOrder[i];
    TempDir dir;
    data_fixture::WriteDataFolder(dir);
    std::filesystem::remove(dir.path() / "data" / c.file);
    Game game;
    game.sys->SoundMode = 0;
    game.sys->DataFolderPath = dir.folder() + u"data\\";
    BoxRecorder boxes;
    EXPECT_FALSE(game.LoadAllData()) << c.file;
    ASSERT_EQ(boxes.boxes.size(), c.numbered_box ? 2u : 1u) << c.file;
    std::u16string expected_path = dir.folder() + u"data\\";
    // The paths are plain ASCII, so a cast is enough to widen each character.
    for (const char* p = c.file; *p; ++p) expected_path.push_back(*p == '/' ? u'\\' : static_cast<char16_t>(*p));
    EXPECT_EQ(boxes.boxes[0].text, expected_path + u" ファイルが見つかりません");
    EXPECT_EQ(boxes.boxes[0].caption, u"Message");
    if (c.numbered_box) {
      EXPECT_EQ(boxes.boxes[1].text, c.numbered_box);
      EXPECT_EQ(boxes.boxes[1].caption, u"Error");
    }
    // Every step before the missing file ran, none after it.
    const DataTableBlock& t = *game.world->GetDataTables();
    // The character names are the last file and the glyph list is built after it, so both stay
    // empty in every round, including the one where the name file itself is missing.
    const bool read_names = t.CharacterNames.Length[0] != 0;
    const bool glyphs = t.GlyphList[0] != 0;
    EXPECT_FALSE(glyphs) << c.file;
    EXPECT_FALSE(read_names) << c.file;
    // Each limit is the first index at which the step has already run. The experience table is
    // filled between files 1 and 2 and the monster records between files 3 and 4; talk texts are
    // file 4 and item names file 8, so they appear from 5 and 9.
    EXPECT_EQ(t.ExpTable.TotalExp[99] != 0, i >= 2) << c.file;
    EXPECT_EQ(game.world->MonsterRecords[0].Hp != 0, i >= 4) << c.file;
    EXPECT_EQ(t.TalkTexts.Block[0][0] != 0, i >= 5) << c.file;
    EXPECT_EQ(t.ItemNames.Length[1] != 0, i >= 9) << c.file;
    game.ReleaseAll();
  }
}

TEST(BuiltLists, GlyphListAndTrigTables) {
  // Static storage keeps this large array off the stack and starts it zeroed. It must have room
  // for more than 21728 units, as the unit after the last glyph is read too.
  static char16_t list[kGlyphListUnits];
  EXPECT_EQ(BuildGlyphList(list), 21728);
  EXPECT_EQ(list[0], 0x0020);
  // 0x20 to 0x7F are 96 codes at indexes 0 to 95; the list then jumps to 0x2160.
  EXPECT_EQ(list[95], 0x007F);
  EXPECT_EQ(list[96], 0x2160);
  EXPECT_EQ(list[21727], 0xFFEF);
  EXPECT_EQ(list[21728], 0);

  TrigTables t{};
  BuildTrigTables(t);
  // A full turn is 256 steps, so 64 is a quarter turn and 32 is 45 degrees. Pi has no exact double
  // value, so the cosine at 64 is only close to 0 and needs a tolerance.
  EXPECT_DOUBLE_EQ(t.CosTable[0], 1.0);
  EXPECT_NEAR(t.CosTable[64], 0.0, 1e-15);
  EXPECT_NEAR(t.SinTable[64], 1.0, 1e-15);
  EXPECT_NEAR(t.CosTable[128], -1.0, 1e-15);
  EXPECT_NEAR(t.SinTable[192], -1.0, 1e-15);
  EXPECT_NEAR(t.SinTable[32], std::sqrt(0.5), 1e-15);
}

// The sound files are opened on several threads at once, but what a damaged
// sound list shows is what opening them one after the other in list order
// shows: the effects 0..31 (lines 64..95), then each track 0..63 with its
// loop-point file; only the first failure is reported, and nothing after it
// stays loaded. Each line names a file of its own unless a case shares one.
struct SoundFault {
  int32_t line;      // of the sound list
  const char* what;  // "missing", "not ogg", "no loop file"
};
struct SoundFaultCase {
  std::vector<SoundFault> faults;
  int32_t reported;         // the line whose failure is reported
  const char* shared_file;  // lines 64 and 80 name this one file, when set
  bool box;                 // a missing loop-point file shows the missing-file box
};

std::string LineFile(int32_t line) { return "s" + std::to_string(line) + ".ogg"; }

TEST(DataLoadSound, TheFirstFailureInListOrderIsTheOneReportedAndNothingAfterItStaysOpen) {
  const SoundFaultCase cases[] = {
      {{{67, "missing"}, {84, "not ogg"}, {5, "missing"}}, 67, nullptr, false},
      {{{84, "not ogg"}, {0, "missing"}, {95, "missing"}}, 84, nullptr, false},
      {{{9, "no loop file"}, {12, "missing"}}, 9, nullptr, true},
      {{{7, "missing"}, {6, "no loop file"}}, 6, nullptr, true},
      {{{6, "not ogg"}, {6, "no loop file"}, {2, "not ogg"}}, 2, nullptr, false},
      {{{63, "missing"}}, 63, nullptr, false},
      {{{64, "missing"}}, 64, "shared.ogg", false},  // one file behind effects 0 and 16: one report
  };
  const std::vector<uint8_t> tone = sound_test::EncodeOgg(sound_test::Tone(4410, 440.0));
  for (const SoundFaultCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "reported line " << c.reported);
    TempDir dir;
    data_fixture::WriteDataFolder(dir);
    std::u16string list;
    for (int32_t line = 0; line < 96; ++line) {
      std::string name = LineFile(line);
      if (c.shared_file && (line == 64 || line == 80)) name = c.shared_file;
      list += data_fixture::ListLine(u"ogg\\" + std::u16string(name.begin(), name.end()));
      dir.Write("data/ogg/" + name, tone);
      dir.Write("data/ogg/" + name + ".sli", testing_support::Utf16File(u"LoopStart=10\r\nLoopLength=400\r\n"));
    }
    dir.Write("data/ogg/ogg_0000.txt", testing_support::Utf16File(list));
    for (const SoundFault& f : c.faults) {
      const std::string name = c.shared_file && f.line == 64 ? c.shared_file : LineFile(f.line);
      const std::string what = f.what;
      if (what == "missing") std::filesystem::remove(dir.path() / "data/ogg" / name);
      if (what == "not ogg") dir.Write("data/ogg/" + name, {'n', 'o', 't', ' ', 'o', 'g', 'g'});
      if (what == "no loop file") std::filesystem::remove(dir.path() / "data/ogg" / (name + ".sli"));
    }

    Game game;
    System& s = *game.sys;
    s.SoundMode = 2;
    s.DataFolderPath = dir.folder() + u"data\\";
    game.xa2->SetSystem(&s);
    ASSERT_EQ(game.xa2->Init(), AudioStart::Ok);
    MarkAllOggSlotsClosed();
    BoxRecorder boxes;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(game.LoadAllData());
    const std::string err = testing::internal::GetCapturedStderr();

    const std::string reported = c.shared_file && c.reported == 64 ? c.shared_file : LineFile(c.reported);
    if (c.box) {
      EXPECT_EQ(err, "");
      ASSERT_EQ(boxes.boxes.size(), 1u);
      const std::u16string sli(reported.begin(), reported.end());
      EXPECT_EQ(boxes.boxes[0].text, dir.folder() + u"data\\ogg\\" + sli + u".sli ファイルが見つかりません");
    } else {
      EXPECT_TRUE(boxes.boxes.empty());
      // One line, naming the file of the first failure.
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_NE(err.find("/" + reported), std::string::npos) << err;
      bool missing = false;
      for (const SoundFault& f : c.faults) missing |= f.line == c.reported && std::string(f.what) == "missing";
      EXPECT_EQ(err.rfind("Open Error : ", 0) == 0, missing) << err;
    }
    // The effects before the failing one are on their voices, none after it;
    // the tracks before the failing one are open (and it, when its loop-point
    // file failed), none after it.
    const int32_t failed_effect = c.reported >= 64 ? c.reported - 64 : 32;
    for (int32_t n = 0; n < 32; ++n) {
      EXPECT_EQ(game.xa2->SeBufferDescription(n)->AudioBytes > 0, n < failed_effect) << "effect " << n;
    }
    const int32_t open_tracks = c.reported >= 64 ? 0 : c.reported + (c.box ? 1 : 0);
    for (int32_t t = 0; t < 64; ++t) EXPECT_EQ(OggSlots[t].open, t < open_tracks ? 1 : 0) << "track " << t;
    EXPECT_EQ(game.world->DataTables.TalkTexts.Block[0][0], 0);  // nothing after the sound step
    game.xa2->Shutdown();
    CloseAllOggSlots();
    game.ReleaseAll();
  }
}

}  // namespace
