// Starts the real program in a temporary program folder, lets it run and
// closes it through its window, as a player would.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

const std::vector<uint8_t> kDefaultSettings = {
    0x00, 0x01, 0x00, 0x01, 0x01, 0xBD, 0x37, 0x86, 0x35, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
const std::vector<uint8_t> kDataDir = {0xFF, 0xFE, 'd', 0, 'a', 0, 't', 0, 'a', 0, '\\', 0};

// A copy of the built program folder without settings or saves.
void CopyProgramFolder(const TempDir& dir, bool with_dir_file) {
  const char* built = std::getenv("ZELK_PROGRAM_DIR");
  ASSERT_NE(built, nullptr);
  for (const fs::directory_entry& e : fs::directory_iterator(built)) {
    const std::string name = e.path().filename().string();
    if (name == "Game.ini" || name == "dir.txt" || name.rfind("save", 0) == 0) continue;
    fs::copy(e.path(), dir.path() / name, fs::copy_options::recursive);
  }
  if (with_dir_file) dir.Write("dir.txt", kDataDir);
}

class Program {
 public:
  Program(const TempDir& dir, const fs::path& runtime) {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(99);
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      const std::string err = (dir.path() / "stderr.txt").string();
      if (!freopen(err.c_str(), "w", stderr)) _exit(98);
      execl("./zelkarine", "zelkarine", static_cast<char*>(nullptr));
      _exit(97);
    }
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Waits up to the limit; true when the program ended (status() tells how).
  bool WaitForExit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        exited_ = true;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  void RequestQuit() { kill(pid_, SIGTERM); }  // SDL turns it into the window's quit event
  int exit_code() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
};

TEST(Smoke, RunsAndQuitsThroughItsWindow) {
  TempDir dir, runtime;
  CopyProgramFolder(dir, true);
  Program game(dir, runtime.path());
  EXPECT_FALSE(game.WaitForExit(std::chrono::milliseconds(1500))) << "ended on its own";
  game.RequestQuit();
  ASSERT_TRUE(game.WaitForExit(std::chrono::seconds(20)));
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_EQ(dir.Read("Game.ini"), kDefaultSettings);
  EXPECT_EQ(dir.Read("dir.txt"), kDataDir);
}

TEST(Smoke, MissingDataFolderFileEndsSilently) {
  TempDir dir, runtime;
  CopyProgramFolder(dir, false);
  Program game(dir, runtime.path());
  ASSERT_TRUE(game.WaitForExit(std::chrono::seconds(10)));
  EXPECT_EQ(game.exit_code(), 0);
  EXPECT_FALSE(dir.Exists("Game.ini"));
  EXPECT_TRUE(dir.Read("stderr.txt").empty());
}

// How often a text occurs in a file's bytes.
size_t Occurrences(const std::vector<uint8_t>& bytes, const std::string& text) {
  const std::string all(bytes.begin(), bytes.end());
  size_t n = 0;
  for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
  return n;
}

TEST(Smoke, PictureMissingWhileTheTitleLoadsEndsAfterOneBoxEach) {
  TempDir dir, runtime;
  CopyProgramFolder(dir, true);
  fs::remove(dir.path() / "data" / "grp" / "savelist.png");
  Program game(dir, runtime.path());
  ASSERT_TRUE(game.WaitForExit(std::chrono::seconds(20))) << "still running";
  EXPECT_EQ(game.exit_code(), 0);
  const std::vector<uint8_t> err = dir.Read("stderr.txt");
  EXPECT_EQ(Occurrences(err, "savelist.png ファイルが見つかりません"), 1u);
  EXPECT_EQ(Occurrences(err, "[Error] 失敗しました。4"), 1u);
  EXPECT_FALSE(dir.Exists("Game.ini"));
  EXPECT_EQ(dir.Read("dir.txt"), kDataDir);
}

TEST(Smoke, SecondInstanceEndsWhileTheFirstRuns) {
  TempDir first_dir, second_dir, runtime;
  CopyProgramFolder(first_dir, true);
  CopyProgramFolder(second_dir, true);
  Program first(first_dir, runtime.path());
  EXPECT_FALSE(first.WaitForExit(std::chrono::milliseconds(1000)));
  Program second(second_dir, runtime.path());
  ASSERT_TRUE(second.WaitForExit(std::chrono::seconds(10)));
  EXPECT_EQ(second.exit_code(), 0);
  EXPECT_FALSE(second_dir.Exists("Game.ini"));
  EXPECT_FALSE(first.WaitForExit(std::chrono::milliseconds(10))) << "the first instance ended too";
  first.RequestQuit();
  ASSERT_TRUE(first.WaitForExit(std::chrono::seconds(20)));
  EXPECT_EQ(first.exit_code(), 0);
}

}  // namespace
