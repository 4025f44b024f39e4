// The shell's sound steps: the start of the audio engine, the per-frame
// re-arm and the audio shutdown, with sound off, without a device and on
// OpenAL Soft's null back-end.
#include <gtest/gtest.h>

#include <memory>

#include "engine/CXa2.h"
#include "engine/Shell.h"
#include "engine/System.h"
#include "tests/engine/sound_support.h"
#include "tests/support/test_support.h"
#include "world/CLoadFile.h"
#include "world/Game.h"

namespace {

class SoundShell : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("dir.txt", testing_support::Utf16File(u"data\\"));
  }
  void WriteSettings(int32_t sound_byte) {
    System s;
    s.Settings.SetByte(21, static_cast<uint8_t>(sound_byte));
    s.WaitMode = 3;
    const auto bytes = BuildSettingsFile(s);
    dir.Write("Game.ini", std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  ShellOptions Options() const { return ShellOptions{dir.folder(), false}; }

  testing_support::TempDir dir;
};

TEST_F(SoundShell, TheGameRunsTheSameWithoutSound) {
  struct Case {
    const char* name;
    int32_t sound_byte;
    bool fake_device;
    plat::AudioOpen device;
    int32_t sound_mode;
    int32_t sound_disabled;
    std::vector<std::string> calls;
  } cases[] = {
      {"sound switched off", 0, true, plat::AudioOpen::Ok, 0, 0, {}},
      {"no audio device", 2, true, plat::AudioOpen::NoDevice, 2, 1, {"open"}},
      {"OpenAL Soft's null device", 2, false, plat::AudioOpen::Ok, 2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.sound_byte);
    std::unique_ptr<sound_test::FakeAudio> fake;
    if (c.fake_device) fake = std::make_unique<sound_test::FakeAudio>(c.device);
    {
      Shell shell(Options());
      ASSERT_TRUE(shell.Start());
      EXPECT_EQ(shell.game()->sys->SoundMode, c.sound_mode);
      EXPECT_EQ(shell.game()->sys->SoundDisabled, c.sound_disabled);
      for (int frame = 0; frame < 5; ++frame) ASSERT_TRUE(shell.Frame());
    }  // the shutdown
    if (fake) {
      EXPECT_EQ(fake->Calls(), c.calls);
    }
  }
}

TEST_F(SoundShell, ADeviceWithoutMixingEndsTheStartWithItsBox) {
  WriteSettings(2);
  sound_test::FakeAudio fake(plat::AudioOpen::NoContext);
  testing_support::BoxRecorder boxes;
  Shell shell(Options());
  EXPECT_FALSE(shell.Start());
  EXPECT_EQ(shell.exit_code(), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, u"XAudio2の初期化に失敗しました。");
  EXPECT_EQ(boxes.boxes[0].caption, u"Message");
}

}  // namespace
