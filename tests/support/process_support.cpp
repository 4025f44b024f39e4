/*
 * Starts real programs as child processes and makes sure none outlives its test. ChildProcess
 * forks and execs in its constructor, and Running() is where an ended child is normally reaped and
 * its status stored; waiting, signalling and the exit code all rest on that state. GameProcess
 * only fills in the options for the game, and RunTool adds a pipe that collects the output under
 * one overall deadline.
 */
#include "tests/support/process_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace testing_support {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::vector<uint8_t> kDataDirFile = {0xFF, 0xFE, 'd', 0, 'a', 0, 't', 0, 'a', 0, '\\', 0};

const std::vector<uint8_t> kDefaultSettingsFile = {
    0x00, 0x01, 0x00, 0x01, 0x01, 0xBD, 0x37, 0x86, 0x35, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

void CopyProgramFolder(const TempDir& dir, bool with_dir_file) {
  const char* built = std::getenv("ZELK_PROGRAM_DIR");
  if (!built) return;
  // Only names at the top level are filtered, so data/grp/savelist.png is still copied although it
  // begins with "save". Without the environment variable the folder stays empty.
  for (const fs::directory_entry& e : fs::directory_iterator(built)) {
    const std::string name = e.path().filename().string();
    if (name == "Game.ini" || name == "dir.txt" || name.rfind("save", 0) == 0) continue;
    fs::copy(e.path(), dir.path() / name, fs::copy_options::recursive);
  }
  if (with_dir_file) dir.Write("dir.txt", kDataDirFile);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const ChildOptions& options) {
  // Everything the child needs is prepared before the fork.
  std::vector<char*> args;
  // The pointers lead into the caller's strings, which outlive the exec call; execvp needs the
  // null entry at the end.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string cwd = options.cwd.string();
  const std::string err = options.stderr_file.string();

  const pid_t parent = getpid();
  pid_ = fork();
  // The parent returns here, as it does after a failed fork, which leaves pid_ at -1 and
  // exit_code() at -1. Everything below runs in the child alone.
  if (pid_ != 0) return;
  // The child ends with the test, even when the test is killed.
  if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(125);
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
  if (!err.empty()) {
    const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0) _exit(126);
    close(fd);
  }
  if (options.stdout_fd >= 0 && dup2(options.stdout_fd, 1) < 0) _exit(126);
  // Clearing the descriptor flags removes close-on-exec, so the program inherits the descriptor
  // under the same number.
  if (options.keep_fd >= 0) fcntl(options.keep_fd, F_SETFD, 0);
  execvp(args[0], args.data());
  // Reached only when execvp fails. _exit skips the exit handlers and buffered output that the
  // child copied from the test process.
  _exit(127);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    // The state is checked before the deadline, so a limit of zero still polls once.
    if (!Running()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool ChildProcess::Running() {
  if (pid_ <= 0) return false;
  // Once waitpid has reaped the child its pid may be reused, so exited_ prevents a second call. It
  // also keeps Signal() and the destructor from hitting an unrelated process.
  if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
  return !exited_;
}

void ChildProcess::Signal(int sig) {
  if (Running()) kill(pid_, sig);
}

// Reads only the stored status, so it stays -1 until Running() or WaitForExit() has noticed the
// end.
int ChildProcess::exit_code() const { return exited_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

GameProcess::GameProcess(const TempDir& dir, const fs::path& runtime,
                         std::vector<std::pair<std::string, std::string>> env)
    : ChildProcess({"./zelkarine"}, [&] {
        ChildOptions o;
        o.cwd = dir.path();
        o.stderr_file = dir.path() / "stderr.txt";
        o.env = {{"XDG_RUNTIME_DIR", runtime.string()}, {"SDL_VIDEODRIVER", "offscreen"}};
        // Later entries win because the child sets them in order with overwriting, so a caller's
        // SDL_VIDEODRIVER replaces the default above.
        o.env.insert(o.env.end(), env.begin(), env.end());
        return o;
      }()) {}

void GameProcess::RequestQuit() { Signal(SIGTERM); }

ToolResult RunTool(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                   const ChildOptions& options) {
  ToolResult result;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return result;
  ChildOptions o = options;
  o.stdout_fd = out[1];
  ChildProcess child(argv, o);
  // The parent must drop its copy of the write end, or read() would never report the end of the
  // output.
  close(out[1]);

  const auto end = Clock::now() + limit;
  char buffer[1 << 16];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd p = {out[0], POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;  // the end of its output
    result.out.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  // A child may close its output and go on running, so it gets the rest of the time. If it is
  // still running after that, the destructor of child kills it on return.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
  if (child.WaitForExit(std::max(left, std::chrono::milliseconds(0)))) {
    result.finished = true;
    result.exit_code = child.exit_code();
  }
  return result;
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    // The last entry has no colon, so its end is the string's length. For "/a:/b" the entries end
    // at 2 and 5, and start then becomes 6, which ends the loop.
    const size_t colon = std::min(dirs.find(':', start), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(start, colon - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = colon + 1;
  }
  return {};
}

}  // namespace testing_support
