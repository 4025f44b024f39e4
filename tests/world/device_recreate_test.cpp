// Device re-creation through the shell's frame: every texture comes back, the
// talk page is asked to render again, a lost device is reported once per loss
// and a picture that fails during the reload ends the program.
#include "engine/CReSur.h"
#include "tests/engine/gfx_test_support.h"
#include "tests/world/data_fixture.h"
#include "world/CLoadFile.h"

using gfxtest::EncodePng;
using gfxtest::PngSpec;
using gfxtest::SetName;
using testing_support::BoxRecorder;
using testing_support::TempDir;

namespace {

// Runs the real Shell on a complete program folder made for each test. Files must be in place
// before Start, and the tables are then filled by hand so that the tests know which slots have a
// real picture.
class DeviceRecreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The working directory belongs to the whole process. It is saved first, so TearDown can
    // restore it even when a later step of SetUp fails.
    old_cwd_ = std::filesystem::current_path();
    for (const char* name : {"SampleVS.cso", "SamplePS.cso"}) {
      std::filesystem::copy_file(gfxtest::SourceDir() / "shaders" / name, program_.path() / name);
    }
    std::filesystem::current_path(program_.path());
    program_.Write("dir.txt", testing_support::Utf16File(u"data\\"));
    System quiet;  // default settings with sound off
    quiet.Settings.SetByte(21, 0);
    const auto ini = BuildSettingsFile(quiet);
    program_.Write("Game.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
    data_fixture::WriteDataFolder(program_);
    std::filesystem::create_directories(program_.path() / "data" / "VLGothic");
    std::filesystem::copy_file(plat::ToUtf8(gfxtest::SystemFontPath()),
                               program_.path() / "data" / "VLGothic" / "VL-Gothic-Regular.ttf");
    PngSpec spec;
    program_.Write("data/grp/a.png", EncodePng(spec));
    shell_ = std::make_unique<Shell>(ShellOptions{program_.folder(), false});
    ASSERT_TRUE(shell_->Start());
    Game& g = *shell_->game();
    gfxtest::FillTrigTables(*g.world);
    // Every slot first gets the placeholder picture, then three are given a real one. The order
    // matters: swapped, the first loop would overwrite the three names.
    for (int32_t slot = 0; slot < 424; ++slot) SetName(g.world->TextureNameTable[slot], u"null0000.png");
    for (int32_t slot : {0, 64, 300}) SetName(g.world->TextureNameTable[slot], u"grp\\a.png");
    g.world->Map.Scene.PartyList.PartySize = 5;
    const int32_t ids[5] = {40, 41, 42, 44, 43};
    std::copy(ids, ids + 5, g.world->Map.Scene.PartyList.MemberIds);
    g.world->DataTables.GlyphList[0] = u'A';
    g.sys->WaitMode = 3;
  }
  void TearDown() override {
    // The shell goes first, while its folder is still the working directory. The directory is
    // changed back before program_ is destroyed, because Windows will not delete a folder that a
    // process is working in.
    shell_.reset();
    std::filesystem::current_path(old_cwd_);
  }
  // Looks the game up on each call and dereferences it, so it must not be used once the shell has
  // dropped its game, as the failed reload below does.
  Game& game() { return *shell_->game(); }

  TempDir program_;
  std::filesystem::path old_cwd_;
  std::unique_ptr<Shell> shell_;
};

TEST_F(DeviceRecreateTest, RequestReloadsEveryTextureAndAsksForTheTalkPage) {
  CDx_Gr& gr = *game().gr;
  // Before: a message character and nothing of the lists.
  CFontDX(&game()).MakeCharTexture(600, u"字", 28, 11, 1);
  ASSERT_TRUE(gr.HasTexture(600));
  // These two values describe a finished step-by-step load. They must be unchanged afterwards: the
  // reload happens inside one Frame and does not restart that load.
  TextureLoadStep = 96;
  game().world->Map.Scene.TextureLoadPending = 0;

  BoxRecorder boxes;
  game().sys->DeviceRecreateRequest = 1;
  ASSERT_TRUE(shell_->Frame());
  EXPECT_EQ(game().sys->DeviceRecreateRequest, 0);
  EXPECT_EQ(game().world->DataTables.MessageState.MessageRerenderRequest, 1);
  EXPECT_EQ(game().world->Map.Scene.TextureLoadPending, 0);
  EXPECT_EQ(TextureLoadStep, 96);
  EXPECT_FALSE(gr.HasTexture(600));  // the old device's textures went with it
  // Slots 6 and 7 carry the placeholder name yet must hold a texture, so their pictures come from
  // somewhere other than the name table. Slot 1 has the same name and stays empty.
  for (int32_t slot : {0, 6, 7, 64, 300, 424, 519}) EXPECT_TRUE(gr.HasTexture(slot)) << slot;
  EXPECT_FALSE(gr.HasTexture(1));  // "null0000.png"
  EXPECT_TRUE(gr.HasTexture(kLeaderSlot));
  EXPECT_TRUE(boxes.boxes.empty());

  // The next frames draw on the new device.
  gr.Device().CaptureFrames(true);
  ASSERT_TRUE(shell_->Frame());
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  EXPECT_TRUE(gr.Device().LastFrame(rgb, w, h));
}

// The second frame after a loss must add no box, and the device must be usable again with its
// textures back. The later loss raises the total to 2, which shows that the report is armed again
// after a recovery.
TEST_F(DeviceRecreateTest, LostDeviceIsReportedOncePerLoss) {
  BoxRecorder boxes;
  plat::SimulateDeviceLossForTest();
  ASSERT_TRUE(shell_->Frame());
  ASSERT_TRUE(shell_->Frame());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, u"失敗しました。");
  EXPECT_EQ(game().sys->DeviceRecreateRequest, 0);
  EXPECT_TRUE(game().gr->HasTexture(0));
  EXPECT_EQ(game().gr->CheckDevice(), DeviceStatus::Ok);
  plat::SimulateDeviceLossForTest();
  ASSERT_TRUE(shell_->Frame());
  EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(DeviceRecreateTest, FailedPictureDuringTheReloadEndsTheProgram) {
  // No such file is written to the folder, so the reload fails at slot 5.
  SetName(game().world->TextureNameTable[5], u"grp\\missing.png");
  BoxRecorder boxes;
  game().sys->DeviceRecreateRequest = 1;
  EXPECT_FALSE(shell_->Frame());
  ASSERT_EQ(boxes.boxes.size(), 1u);  // the loader's box, nothing after it
  EXPECT_NE(boxes.boxes[0].text.find(u"grp\\missing.png ファイルが見つかりません"), std::u16string::npos);
  // Asks the shell directly, since game() would dereference the null pointer expected here.
  EXPECT_EQ(shell_->game(), nullptr);
}

}  // namespace
