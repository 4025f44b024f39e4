// Starts the real program in a temporary program folder, lets it run and
// closes it through its window, as a player would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/process_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CopyProgramFolder;
using testing_support::GameProcess;
using testing_support::kDataDirFile;
using testing_support::kDefaultSettingsFile;
using testing_support::TempDir;

// Runs long enough to show that the process stays up, then asks it to end. A false WaitForExit()
// means still running, so the first check passes only if the program lasts 1.5 seconds. The two
// files compare byte for byte, so a change in a default setting also needs kDefaultSettingsFile
// updated.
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

// The child opens stderr.txt before the program starts, so an empty file here means the program
// printed nothing.
TEST(Smoke, MissingDataFolderFileEndsSilently) {
  TempDir dir, runtime;
  CopyProgramFolder(dir, false);
  GameProcess game(dir, runtime.path());
  ASSERT_TRUE(game.WaitForExit(std::chrono::seconds(10)));
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_FALSE(dir.Exists("Game.ini"));
  EXPECT_TRUE(dir.Read("stderr.txt").empty());
}

// How often a text occurs in a file's bytes.
size_t Occurrences(const std::vector<uint8_t>& bytes, const std::string& text) {
  const std::string all(bytes.begin(), bytes.end());
  size_t n = 0;
  // The search resumes one byte after each match, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
  return n;
}

// The picture is removed from the copy only, before the process starts. The boxes are looked for
// as text in stderr.txt, which is read after the exit so that it is complete.
TEST(Smoke, PictureMissingWhileTheTitleLoadsEndsAfterOneBoxEach) {
  TempDir dir, runtime;
  CopyProgramFolder(dir, true);
  fs::remove(dir.path() / "data" / "grp" / "savelist.png");
  GameProcess game(dir, runtime.path());
  ASSERT_TRUE(game.WaitForExit(std::chrono::seconds(20))) << "still running";
  EXPECT_EQ(game.exit_code(), 0);
  const std::vector<uint8_t> err = dir.Read("stderr.txt");
  EXPECT_EQ(Occurrences(err, "savelist.png ファイルが見つかりません"), 1u);
  EXPECT_EQ(Occurrences(err, "[Error] 失敗しました。4"), 1u);
  EXPECT_FALSE(dir.Exists("Game.ini"));
  EXPECT_EQ(dir.Read("dir.txt"), kDataDirFile);
}

// Both processes share one runtime folder, which is what makes them compete, while separate
// program folders show which of them wrote a Game.ini. The first gets a second's head start to be
// the one that stays.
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
