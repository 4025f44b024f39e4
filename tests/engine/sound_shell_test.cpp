// The shell's start of the audio engine: a device without mixing ends the
// program with its box, before the data load.
#include <gtest/gtest.h>

#include "engine/Shell.h"
#include "tests/support/sound_support.h"
#include "tests/support/test_support.h"

namespace {

TEST(SoundShell, ADeviceWithoutMixingEndsTheStartWithItsBox) {
  testing_support::TempDir dir;
  dir.Write("dir.txt", testing_support::Utf16File(u"data\\"));  // no "Game.ini": sound on
  sound_test::FakeAudio fake(plat::AudioOpen::NoContext);
  testing_support::BoxRecorder boxes;
  Shell shell(ShellOptions{dir.folder(), false});
  EXPECT_FALSE(shell.Start());
  EXPECT_EQ(shell.exit_code(), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, u"XAudio2の初期化に失敗しました。");
  EXPECT_EQ(boxes.boxes[0].caption, u"Message");
  EXPECT_EQ(fake.Calls(), std::vector<std::string>{"open"});
}

}  // namespace
