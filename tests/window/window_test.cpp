// Plays the real program in a real X window, as a player at a desktop would:
// an X server of the test's own (Xvfb), with or without a window manager
// (openbox), key presses sent as X events (xdotool), the window maximized or
// closed as a desktop does it (wmctrl) and the window's picture read back
// from the server (xwd).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::ChildOptions;
using testing_support::ChildProcess;
using testing_support::CopyProgramFolder;
using testing_support::GameProcess;
using testing_support::RunTool;
using testing_support::TempDir;

// One capture of the window: 0xRRGGBB by pixel, rows top to bottom.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool empty() const { return pixels.empty(); }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Image& o) const { return width == o.width && height == o.height && pixels == o.pixels; }
  bool operator!=(const Image& o) const { return !(*this == o); }
};

uint32_t Big32(const std::string& d, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(d[at + i]);
  return v;
}

// Reads an XWD dump of a true-colour window in Z format with 32 bits a pixel
// (what Xvfb's 24-bit screens give); an empty image for anything else.
Image ParseXwd(const std::string& d) {
  if (d.size() < 100) return {};
  const uint32_t header_size = Big32(d, 0), format = Big32(d, 8), width = Big32(d, 16), height = Big32(d, 20),
                 byte_order = Big32(d, 28), bits_per_pixel = Big32(d, 44), bytes_per_line = Big32(d, 48),
                 red_mask = Big32(d, 56), green_mask = Big32(d, 60), blue_mask = Big32(d, 64),
                 colours = Big32(d, 76);
  const uint64_t start = header_size + uint64_t{colours} * 12;
  if (format != 2 || bits_per_pixel != 32 || red_mask != 0xFF0000 || green_mask != 0xFF00 ||
      blue_mask != 0xFF || width == 0 || width > 8192 || height == 0 || height > 8192 ||
      bytes_per_line < width * 4 || start + uint64_t{bytes_per_line} * height > d.size()) {
    return {};
  }
  Image img;
  img.width = static_cast<int>(width);
  img.height = static_cast<int>(height);
  img.pixels.resize(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const size_t p = start + size_t{y} * bytes_per_line + size_t{x} * 4;
      uint32_t v = 0;
      for (size_t i = 0; i < 4; ++i) {
        const size_t byte = byte_order == 0 ? 3 - i : i;  // 0: least significant byte first
        v = v << 8 | static_cast<uint8_t>(d[p + byte]);
      }
      img.pixels[size_t{y} * width + x] = v & 0xFFFFFF;
    }
  }
  return img;
}

// The share of pixels that differ between two captures of one size.
double ChangedShare(const Image& a, const Image& b) {
  if (a.empty() || a.width != b.width || a.height != b.height) return 1.0;
  size_t changed = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) changed += a.pixels[i] != b.pixels[i];
  return static_cast<double>(changed) / static_cast<double>(a.pixels.size());
}

double LitShare(const Image& a) {
  if (a.empty()) return 0.0;
  const auto lit = std::count_if(a.pixels.begin(), a.pixels.end(), [](uint32_t p) { return p != 0; });
  return static_cast<double>(lit) / static_cast<double>(a.pixels.size());
}

// How far the picture moved from `before` to `after` along one axis: the
// offset (what stood at p now stands at p + offset) that matches the most
// pixels, and the share of them it matches. The black side bands, which never
// move, stay out of the count.
struct Shift {
  int offset = 0;
  double match = 0.0;
};
constexpr int kBand = 16;  // the width of each side band at 1280 x 720

Shift FindShift(const Image& before, const Image& after, bool vertical, int max_offset) {
  Shift best;
  if (before.empty() || before.width != after.width || before.height != after.height) return best;
  const int step = 2;  // every other pixel each way is plenty to tell the offsets apart
  for (int offset = -max_offset; offset <= max_offset; ++offset) {
    const int dx = vertical ? 0 : offset, dy = vertical ? offset : 0;
    size_t same = 0, all = 0;
    for (int y = std::max(0, -dy); y < std::min(before.height, before.height - dy); y += step) {
      for (int x = std::max(kBand, kBand - dx); x < std::min(before.width - kBand, before.width - kBand - dx);
           x += step) {
        ++all;
        same += before.at(x, y) == after.at(x + dx, y + dy);
      }
    }
    const double match = all ? static_cast<double>(same) / static_cast<double>(all) : 0.0;
    if (match > best.match) best = {offset, match};
  }
  return best;
}

// A rectangle of pixels, edges included.
struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;
};

std::string Describe(const Box& b) {
  return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") - (" + std::to_string(b.right) + ", " +
         std::to_string(b.bottom) + ")";
}

// Where the 1280 x 720 canvas belongs in a window of that size: the largest
// centred 16:9 rectangle.
Box CanvasIn(int width, int height) {
  int w = width, h = height;
  if (int64_t{width} * 9 > int64_t{height} * 16) {
    w = static_cast<int>(int64_t{height} * 16 / 9);
  } else {
    h = static_cast<int>(int64_t{width} * 9 / 16);
  }
  const int left = (width - w) / 2, top = (height - h) / 2;
  return {left, top, left + w - 1, top + h - 1};
}

// The pixels that are not black.
Box LitBox(const Image& img) {
  Box b{img.width, img.height, -1, -1};
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (img.at(x, y) == 0) continue;
      b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
    }
  }
  return b;
}

// The rows of the title's logo, the one warm-coloured thing on the blue
// backdrop: the rows where orange pixels are many (the few gold stars that
// scroll by stay far below that); (-1, -1) without a logo.
std::pair<int, int> LogoRows(const Image& img) {
  std::vector<int> warm(static_cast<size_t>(img.height), 0);
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const uint32_t p = img.at(x, y);
      const int r = static_cast<int>(p >> 16), b = static_cast<int>(p & 0xFF);
      warm[static_cast<size_t>(y)] += r > 150 && b < 110 && r - b > 100;
    }
  }
  const int most = warm.empty() ? 0 : *std::max_element(warm.begin(), warm.end());
  if (most < img.width / 20) return {-1, -1};
  int first = -1, last = -1;
  for (int y = 0; y < img.height; ++y) {
    if (warm[static_cast<size_t>(y)] * 10 < most * 3) continue;
    if (first < 0) first = y;
    last = y;
  }
  return std::make_pair(first, last);
}

// The title as the unmaximized 1280 x 720 window shows it.
struct TitleReference {
  Box lit;
  std::pair<int, int> logo;
};

// What is wrong with a capture of the title, or nothing: the canvas must lie
// whole in the largest centred 16:9 rectangle of the window, each of its
// edges and the logo's rows where the reference puts them, scaled.
std::string CanvasFault(const Image& img, const TitleReference& ref) {
  if (img.empty()) return "no capture";
  const Box c = CanvasIn(img.width, img.height);
  const double sx = (c.right - c.left + 1) / 1280.0, sy = (c.bottom - c.top + 1) / 720.0;
  auto x_at = [&](int x) { return c.left + static_cast<int>(std::lround(x * sx)); };
  auto y_at = [&](int y) { return c.top + static_cast<int>(std::lround(y * sy)); };
  const Box want{x_at(ref.lit.left), y_at(ref.lit.top), x_at(ref.lit.right + 1) - 1, y_at(ref.lit.bottom + 1) - 1};
  const Box lit = LitBox(img);
  constexpr int kSlack = 3;  // nearest sampling and the edges of the measures
  auto near = [](int a, int b) { return std::abs(a - b) <= kSlack; };
  const std::string size = std::to_string(img.width) + " x " + std::to_string(img.height);
  if (!near(lit.left, want.left) || !near(lit.top, want.top) || !near(lit.right, want.right) ||
      !near(lit.bottom, want.bottom)) {
    return "in a window of " + size + " the picture covers " + Describe(lit) + ", not " + Describe(want);
  }
  const std::pair<int, int> logo = LogoRows(img);
  if (logo.first < 0) return "in a window of " + size + " there is no logo";
  const int first = y_at(ref.logo.first), last = y_at(ref.logo.second + 1) - 1;
  if (!near(logo.first, first) || !near(logo.second, last)) {
    return "in a window of " + size + " the logo covers rows " + std::to_string(logo.first) + " - " +
           std::to_string(logo.second) + ", not " + std::to_string(first) + " - " + std::to_string(last);
  }
  return "";
}

// An X server of the test's own on the first free display number.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    ChildOptions o;
    o.keep_fd = fds[1];
    o.stderr_file = log_.path() / "xvfb.log";
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24",
                                 "-nolisten", "tcp", "-noreset"},
        o);
    close(fds[1]);
    // The server writes its display number once it listens.
    std::string number;
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
      pollfd p = {fds[0], POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[32];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
  }
  ~XServer() {
    if (!process_) return;
    process_->Signal(SIGTERM);
    process_->WaitForExit(5s);  // else the process's own destructor kills it
  }
  const std::string& display() const { return display_; }
  std::string log() const {
    const std::vector<uint8_t> bytes = log_.Read("xvfb.log");
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  TempDir log_;
  std::unique_ptr<ChildProcess> process_;
  std::string display_;
};

// A window manager of the test's own (openbox) on the test's X server, with
// its settings and caches in a folder of its own.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display) : display_(display) {
    ChildOptions o;
    o.stderr_file = home_.path() / "openbox.log";
    const std::string home = home_.path().string();
    o.env = {{"DISPLAY", display},
             {"HOME", home},
             {"XDG_CONFIG_HOME", home + "/config"},
             {"XDG_CACHE_HOME", home + "/cache"},
             {"XDG_DATA_HOME", home + "/data"}};
    process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"}, o);
  }
  ~WindowManager() {
    process_->Signal(SIGTERM);
    process_->WaitForExit(5s);
  }
  // Waits until the manager has taken the screen (what wmctrl -m reads).
  bool WaitReady(std::chrono::milliseconds limit) {
    ChildOptions o;
    o.env = {{"DISPLAY", display_}};
    o.stderr_file = "/dev/null";
    for (const auto end = Clock::now() + limit; Clock::now() < end && process_->Running();) {
      const auto r = RunTool({"wmctrl", "-m"}, 5s, o);
      if (r.finished && r.exit_code == 0 && r.out.find("Openbox") != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  std::string log() const {
    const std::vector<uint8_t> bytes = home_.Read("openbox.log");
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  std::string display_;
  TempDir home_;
  std::unique_ptr<ChildProcess> process_;
};

enum class Desktop { kBare, kOpenbox };

class RealWindow : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd", "openbox", "wmctrl"}) {
      ASSERT_FALSE(testing_support::FindOnPath(tool).empty())
          << tool << " is not installed (scripts/setup installs xvfb, xdotool, x11-apps, openbox and wmctrl)";
    }
    server_ = std::make_unique<XServer>();
    ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start:\n" << server_->log();
    CopyProgramFolder(dir_, true);
  }

  void TearDown() override {
    if (HasFailure() && !captures_.empty()) {
      // The captures go into the test's build folder for a look.
      const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(test->test_suite_name()) + "." + test->name();
      std::replace(name.begin(), name.end(), '/', '-');
      const fs::path folder = fs::current_path() / "window-captures" / name;
      fs::remove_all(folder);
      fs::create_directories(folder);
      for (const auto& [name, img] : captures_) {
        std::vector<uint8_t> rgb;
        rgb.reserve(img.pixels.size() * 3);
        for (uint32_t p : img.pixels) {
          rgb.insert(rgb.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)});
        }
        testing_support::WriteRgbPng(folder / (name + ".png"), rgb, img.width, img.height);
      }
      ADD_FAILURE() << "captures in " << folder << "\nthe game's stderr:\n" << GameStderr()
                    << (wm_ ? "\nopenbox:\n" + wm_->log() : "");
    }
    game_.reset();  // the game ends before its window manager and its X server
    wm_.reset();
    server_.reset();
  }

  // Starts the game on the test's X server, under openbox when asked, and
  // waits for its window: mapped, managed by the window manager if there is
  // one, and focused.
  void StartGame(Desktop desktop) {
    if (desktop == Desktop::kOpenbox) {
      wm_ = std::make_unique<WindowManager>(server_->display());
      ASSERT_TRUE(wm_->WaitReady(10s)) << "openbox did not start:\n" << wm_->log();
    }
    game_ = std::make_unique<GameProcess>(
        dir_, runtime_.path(),
        std::vector<std::pair<std::string, std::string>>{{"DISPLAY", server_->display()},
                                                         {"SDL_VIDEODRIVER", "x11"},
                                                         {"SDL_AUDIODRIVER", "dummy"},
                                                         {"ALSOFT_DRIVERS", "null"}});
    ASSERT_TRUE(FindWindow(10s)) << "no window named Zelkarine";
    if (wm_) {
      ASSERT_TRUE(WaitManaged(10s)) << "openbox never took the window";
    }
    ASSERT_EQ(Tool({"xdotool", "windowfocus", "--sync", window_}).exit_code, 0);
  }

  std::string GameStderr() const {
    const std::vector<uint8_t> err = dir_.Read("stderr.txt");
    return std::string(err.begin(), err.end());
  }

  // Runs an X tool on the test's display, killed when it hangs.
  testing_support::ToolResult Tool(const std::vector<std::string>& argv) {
    ChildOptions o;
    o.env = {{"DISPLAY", server_->display()}};
    o.stderr_file = "/dev/null";
    return RunTool(argv, 5s, o);
  }

  // The game's window, once mapped: its id for xdotool and xwd.
  bool FindWindow(std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end && game_->Running()) {
      const auto r = Tool({"xdotool", "search", "--onlyvisible", "--name", "^Zelkarine$"});
      if (r.finished && r.exit_code == 0 && !r.out.empty()) {
        window_ = r.out.substr(0, r.out.find('\n'));
        return true;
      }
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // Waits until the window manager lists the window among its own.
  bool WaitManaged(std::chrono::milliseconds limit) {
    const unsigned long id = std::stoul(window_);
    for (const auto end = Clock::now() + limit; Clock::now() < end && game_->Running();) {
      const auto r = Tool({"wmctrl", "-l"});
      size_t line = 0;
      while (r.finished && line < r.out.size()) {
        if (std::strtoul(r.out.c_str() + line, nullptr, 16) == id) return true;
        line = r.out.find('\n', line);
        line = line == std::string::npos ? r.out.size() : line + 1;
      }
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Reads the window's picture back from the X server; kept under `name` for
  // the failure report.
  Image Capture(const std::string& name = "") {
    const auto r = Tool({"xwd", "-silent", "-id", window_});
    Image img = r.finished && r.exit_code == 0 ? ParseXwd(r.out) : Image{};
    if (!name.empty()) captures_.emplace_back(name, img);
    return img;
  }

  // Holds a key down for a while: the game reads the keys once a frame, so a
  // press must outlast a few frames to be seen.
  bool Hold(const std::string& key, std::chrono::milliseconds how_long) {
    const std::string seconds = std::to_string(static_cast<double>(how_long.count()) / 1000.0);
    const auto r = Tool({"xdotool", "keydown", key, "sleep", seconds, "keyup", key});
    return r.finished && r.exit_code == 0;
  }

  // The title: the window appears, shows the loading picture, then the menu
  // over the backdrop, which scrolls down by 3 pixels a frame. Empty when it
  // never came.
  Image WaitForTitle(std::chrono::milliseconds limit) {
    Image title, last;
    for (const auto end = Clock::now() + limit; title.empty() && Clock::now() < end && game_->Running();) {
      const Image first = Capture();
      std::this_thread::sleep_for(100ms);
      last = Capture();
      const Shift s = FindShift(first, last, true, 120);
      if (LitShare(last) > 0.5 && s.offset > 0 && s.match > 0.8) title = last;
    }
    captures_.emplace_back(title.empty() ? "title-never" : "title", last);
    return title;
  }

  // Waits until the game has shown at least `frames` frames of the title
  // since the call, told by how far the backdrop has scrolled: whatever the
  // game was sent before the call has been handled by then.
  bool WaitForFrames(int frames, std::chrono::milliseconds limit) {
    Image first = Capture();
    for (const auto end = Clock::now() + limit; Clock::now() < end && game_->Running();) {
      std::this_thread::sleep_for(50ms);
      Image now = Capture();
      if (first.empty() || now.width != first.width || now.height != first.height) {
        first = std::move(now);  // the window changed its size: count from here
        continue;
      }
      const Box c = CanvasIn(now.width, now.height);
      const double scale = (c.bottom - c.top + 1) / 720.0;
      const Shift s = FindShift(first, now, true, static_cast<int>(120 * scale));
      if (s.match > 0.8 && s.offset >= static_cast<int>(3 * frames * scale)) return true;
      if (s.match <= 0.8) first = std::move(now);  // scrolled too far to follow: count again
    }
    return false;
  }

  // Waits until the picture stands still (the same, and not black, in three
  // captures over half a second): the title and the fades move every frame,
  // the field stands still while the player does.
  Image WaitForStill(const std::string& name, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    Image last = Capture();
    int same = 0;
    while (Clock::now() < end && game_->Running()) {
      std::this_thread::sleep_for(250ms);
      Image now = Capture();
      same = !now.empty() && now == last && LitShare(now) > 0.5 ? same + 1 : 0;
      if (same == 2) {
        captures_.emplace_back(name, now);
        return now;
      }
      last = std::move(now);
    }
    captures_.emplace_back(name + "-never-still", last);
    return {};
  }

  // The command with WINDOW standing for the game's window.
  std::vector<std::string> ForWindow(std::vector<std::string> argv) const {
    for (std::string& a : argv) {
      if (a == "WINDOW") a = window_;
    }
    return argv;
  }

  TempDir dir_, runtime_;
  std::unique_ptr<XServer> server_;
  std::unique_ptr<WindowManager> wm_;
  std::unique_ptr<GameProcess> game_;
  std::string window_;
  std::vector<std::pair<std::string, Image>> captures_;
};

TEST_F(RealWindow, PlayedByKeysAlone) {
  ASSERT_NO_FATAL_FAILURE(StartGame(Desktop::kBare));
  const Image title = WaitForTitle(15s);
  ASSERT_FALSE(title.empty()) << "the title's backdrop never scrolled";

  // Z on the new-game item (where the cursor starts) reaches the field, which
  // stands still once it has faded in.
  std::this_thread::sleep_for(500ms);  // the menu window opens
  ASSERT_TRUE(Hold("z", 200ms));
  Image field = WaitForStill("field", 10s);
  ASSERT_FALSE(field.empty()) << "the field never came";
  EXPECT_GT(ChangedShare(title, field), 0.5) << "still the title";

  // Each arrow walks the player, and the camera follows: the map moves the
  // other way by whole cells.
  struct Walk {
    const char* key;
    bool vertical;
    int sign;  // of the map's move on the screen
  };
  for (const Walk& w : {Walk{"Up", true, 1}, Walk{"Down", true, -1}, Walk{"Left", false, 1},
                        Walk{"Right", false, -1}}) {
    SCOPED_TRACE(w.key);
    ASSERT_TRUE(Hold(w.key, 250ms));
    const Image after = WaitForStill(std::string("after-") + w.key, 5s);
    ASSERT_FALSE(after.empty()) << "the player never stood still";
    const Shift s = FindShift(field, after, w.vertical, 240);
    EXPECT_GT(s.offset * w.sign, 0) << "moved by " << s.offset;
    EXPECT_EQ(s.offset % 48, 0) << "moved by " << s.offset;
    EXPECT_GT(s.match, 0.95) << "moved by " << s.offset;
    field = after;
  }

  // A opens the field menu over the map; X closes it and leaves the map as it was.
  ASSERT_TRUE(Hold("a", 200ms));
  std::this_thread::sleep_for(500ms);
  const Image menu = Capture("menu");
  EXPECT_GT(ChangedShare(field, menu), 0.05) << "no menu";
  ASSERT_TRUE(Hold("x", 200ms));
  const Image closed = WaitForStill("menu-closed", 5s);
  EXPECT_TRUE(closed == field) << ChangedShare(field, closed) << " of the map changed";

  // Escape closes the window; the program ends well and writes its settings.
  ASSERT_TRUE(Hold("Escape", 200ms));
  ASSERT_TRUE(game_->WaitForExit(10s)) << "still running after Escape";
  EXPECT_EQ(game_->exit_code(), 0);
  EXPECT_EQ(dir_.Read("Game.ini"), testing_support::kDefaultSettingsFile);
}

// One change of the window's state, as a desktop or the player makes it, and
// the size the window must have after it.
struct WindowStep {
  const char* name;
  std::vector<std::string> command;  // WINDOW stands for the game's window
  const char* size;                  // what the size must be, for the report
  bool (*size_ok)(int width, int height);
};

class WindowStates : public RealWindow {
 protected:
  // Plays the steps from the title in its unmaximized 1280 x 720 window.
  // After each, once the window has its new size and the game has shown a few
  // frames since the step, the capture must show the whole canvas in the
  // window's largest centred 16:9 rectangle: its edges and the logo's rows
  // where the first capture has them, scaled.
  void Play(const std::vector<WindowStep>& steps) {
    const Image first = WaitForTitle(15s);
    ASSERT_FALSE(first.empty()) << "the title's backdrop never scrolled";
    ASSERT_EQ(first.width, 1280);
    ASSERT_EQ(first.height, 720);
    // The reference: the title once its logo stands still.
    TitleReference ref{{}, {-1, -1}};
    std::pair<int, int> logo = LogoRows(first);
    for (const auto end = Clock::now() + 5s; Clock::now() < end;) {
      const Image now = Capture();
      const std::pair<int, int> again = LogoRows(now);
      if (logo.first >= 0 && again == logo) {
        ref = {LitBox(now), logo};
        captures_.emplace_back("reference", now);
        break;
      }
      logo = again;
    }
    ASSERT_GT(ref.logo.second, ref.logo.first) << "no logo on the title";

    for (const WindowStep& step : steps) {
      SCOPED_TRACE(step.name);
      const auto r = Tool(ForWindow(step.command));
      ASSERT_TRUE(r.finished && r.exit_code == 0) << "the step's command failed";
      Image img;
      bool sized = false;
      for (const auto end = Clock::now() + 10s; !sized && Clock::now() < end && game_->Running();) {
        img = Capture();
        sized = !img.empty() && step.size_ok(img.width, img.height);
        if (!sized) std::this_thread::sleep_for(50ms);
      }
      ASSERT_TRUE(sized) << "the window is " << img.width << " x " << img.height << ", not " << step.size;
      ASSERT_TRUE(WaitForFrames(6, 10s)) << "the title stopped scrolling";
      std::string fault = "no capture";
      for (const auto end = Clock::now() + 5s; !fault.empty() && Clock::now() < end && game_->Running();) {
        img = Capture();
        fault = CanvasFault(img, ref);
      }
      captures_.emplace_back(step.name, img);
      EXPECT_EQ(fault, "");
    }
    ASSERT_TRUE(game_->Running()) << "the game ended";
  }
};

bool Wide(int w, int h) { return int64_t{w} * 9 == int64_t{h} * 16; }

// Under openbox: maximized the window is the screen's width and shorter than
// the screen (the title bar takes the rest), so not 16:9; Alt+Enter makes it
// the whole screen; Alt+Enter again a window again.
TEST_F(WindowStates, MaximizedAndFullscreenUnderAWindowManager) {
  ASSERT_NO_FATAL_FAILURE(StartGame(Desktop::kOpenbox));
  Play({
      {"maximized",
       {"wmctrl", "-i", "-r", "WINDOW", "-b", "add,maximized_vert,maximized_horz"},
       "1920 wide and shorter than the screen",
       [](int w, int h) { return w == 1920 && h < 1080 && !Wide(w, h); }},
      {"fullscreen", {"xdotool", "key", "alt+Return"}, "1920 x 1080", [](int w, int h) { return w == 1920 && h == 1080; }},
      {"windowed-again", {"xdotool", "key", "alt+Return"}, "smaller than the screen",
       [](int w, int h) { return w < 1920 || h < 1080; }},
  });
}

// With no window manager the window keeps its size through Alt+Enter: the
// canvas must still fit that window, not the screen.
TEST_F(WindowStates, ResizedThenFullscreenWithoutAWindowManager) {
  ASSERT_NO_FATAL_FAILURE(StartGame(Desktop::kBare));
  auto resized = [](int w, int h) { return w == 1066 && h == 600; };  // the game keeps the dragged size at 16:9
  Play({
      {"resized", {"xdotool", "windowsize", "WINDOW", "1000", "600"}, "1066 x 600", resized},
      {"fullscreen", {"xdotool", "key", "alt+Return"}, "1066 x 600", resized},
      {"windowed-again", {"xdotool", "key", "alt+Return"}, "1066 x 600", resized},
  });
}

// Another program closes or destroys the window: the game ends as a close
// does, with exit code 0, "Game.ini" and "dir.txt" written and no X error.
struct OutsideClose {
  const char* name;
  Desktop desktop;
  std::vector<std::string> command;  // WINDOW stands for the game's window
};

void PrintTo(const OutsideClose& c, std::ostream* os) { *os << c.name; }

class ClosedFromOutside : public RealWindow, public testing::WithParamInterface<OutsideClose> {};

TEST_P(ClosedFromOutside, EndsAsACloseDoes) {
  ASSERT_NO_FATAL_FAILURE(StartGame(GetParam().desktop));
  ASSERT_FALSE(WaitForTitle(15s).empty()) << "the title's backdrop never scrolled";
  // "dir.txt" was read at the start; the close writes it anew.
  fs::remove(dir_.path() / "dir.txt");
  const auto r = Tool(ForWindow(GetParam().command));
  ASSERT_TRUE(r.finished && r.exit_code == 0) << "the command failed";
  ASSERT_TRUE(game_->WaitForExit(10s)) << "still running";
  EXPECT_EQ(game_->exit_code(), 0);
  EXPECT_EQ(dir_.Read("Game.ini"), testing_support::kDefaultSettingsFile);
  EXPECT_EQ(dir_.Read("dir.txt"), testing_support::kDataDirFile);
  const std::string err = GameStderr();
  EXPECT_EQ(err.find("X Error"), std::string::npos) << err;
  EXPECT_EQ(err.find("X connection"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, ClosedFromOutside,
    testing::Values(OutsideClose{"DestroyedWithoutAWindowManager", Desktop::kBare, {"xdotool", "windowclose", "WINDOW"}},
                    OutsideClose{"DestroyedUnderOpenbox", Desktop::kOpenbox, {"xdotool", "windowclose", "WINDOW"}},
                    OutsideClose{"ClosedByOpenbox", Desktop::kOpenbox, {"wmctrl", "-i", "-c", "WINDOW"}}),
    [](const testing::TestParamInfo<OutsideClose>& info) { return std::string(info.param.name); });

}  // namespace
