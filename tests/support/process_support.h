// Child processes for the tests that start real programs: the game's own
// executable in a copied program folder, and the X tools that drive it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace testing_support {

// The "dir.txt" that names the folder "data\" beside the program.
extern const std::vector<uint8_t> kDataDirFile;
// The "Game.ini" the program writes when it ends with every setting at its default.
extern const std::vector<uint8_t> kDefaultSettingsFile;

// Copies the built program folder into `dir` without settings, saves or
// "dir.txt"; writes kDataDirFile as "dir.txt" when asked.
void CopyProgramFolder(const TempDir& dir, bool with_dir_file);

struct ChildOptions {
  std::filesystem::path cwd;                               // empty: this process's
  std::vector<std::pair<std::string, std::string>> env;    // set in the child
  std::filesystem::path stderr_file;                       // empty: inherited
  int stdout_fd = -1;                                      // the child's stdout, when set
  int keep_fd = -1;                                        // stays open across the exec
};

// A child process started from argv (argv[0] looked up on PATH unless it
// holds a '/'); killed and reaped with the object unless it has ended.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits up to the limit; true when the process ended (exit_code() tells how).
  bool WaitForExit(std::chrono::milliseconds limit);
  bool Running();
  void Signal(int sig);
  // The exit status, or -1 unless it ended through exit (a signal, still running).
  int exit_code() const;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool exited_ = false;
};

// The real executable in the program folder `dir`, with its own runtime folder
// (its single-instance lock) and stderr in "stderr.txt" there; SDL's offscreen
// video driver unless `env` names another.
class GameProcess : public ChildProcess {
 public:
  GameProcess(const TempDir& dir, const std::filesystem::path& runtime,
              std::vector<std::pair<std::string, std::string>> env = {});
  void RequestQuit();  // SIGTERM, which SDL turns into the window's quit event
};

struct ToolResult {
  bool finished = false;  // false: killed at the time limit, or not started
  int exit_code = -1;
  std::string out;        // its stdout
};

// Runs a command to its end, killing it at the time limit.
ToolResult RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                   const ChildOptions& options = {});

// The full path of a program on PATH, or empty.
std::string FindOnPath(const std::string& name);

}  // namespace testing_support
