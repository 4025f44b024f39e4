// Starts the real program in a temporary program folder, lets it run and
// closes it through its window, as a player would.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/process_support.h"

namespace {

using testing_support::CopyProgramFolder;
using testing_support::GameProcess;
using testing_support::kDataDirFile;
using testing_support::kDefaultSettingsFile;
using testing_support::TempDir;

TEST(Smoke, RunsAndQuitsThroughItsWindow) {
  TempDir dir, runtime;
  CopyProgramFolder(dir, true);
  GameProcess game(dir, runtime.path());
  EXPECT_FALSE(game.WaitForExit(std::chrono::milliseconds(1500))) << "ended on its own";
  game.RequestQuit();
  ASSERT_TRUE(game.WaitForExit(std::chrono::seconds(20)));
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_EQ(dir.Read("Game.ini"), kDefaultSettingsFile);
  EXPECT_EQ(dir.Read("dir.txt"), kDataDirFile);
}

TEST(Smoke, MissingDataFolderFileEndsSilently) {
  TempDir dir, runtime;
  CopyProgramFolder(dir, false);
  GameProcess game(dir, runtime.path());
  ASSERT_TRUE(game.WaitForExit(std::chrono::seconds(10)));
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_FALSE(dir.Exists("Game.ini"));
  EXPECT_TRUE(dir.Read("stderr.txt").empty());
}

TEST(Smoke, SecondInstanceEndsWhileTheFirstRuns) {
  TempDir first_dir, second_dir, runtime;
  CopyProgramFolder(first_dir, true);
  CopyProgramFolder(second_dir, true);
  GameProcess first(first_dir, runtime.path());
  EXPECT_FALSE(first.WaitForExit(std::chrono::milliseconds(1000)));
  GameProcess second(second_dir, runtime.path());
  ASSERT_TRUE(second.WaitForExit(std::chrono::seconds(10)));
  EXPECT_EQ(second.exit_code(), 0);
  EXPECT_FALSE(second_dir.Exists("Game.ini"));
  EXPECT_FALSE(first.WaitForExit(std::chrono::milliseconds(10))) << "the first instance ended too";
  first.RequestQuit();
  ASSERT_TRUE(first.WaitForExit(std::chrono::seconds(20)));
  EXPECT_EQ(first.exit_code(), 0);
}

}  // namespace
