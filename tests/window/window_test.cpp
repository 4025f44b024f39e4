// Plays the real program in a real X window, as a player at a desktop would:
// an X server of the test's own (Xvfb), key presses sent as X events
// (xdotool) and the window's picture read back from the server (xwd).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

class RealWindow : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwd"}) {
      ASSERT_FALSE(testing_support::FindOnPath(tool).empty())
          << tool << " is not installed (scripts/setup installs xvfb, xdotool and x11-apps)";
    }
    server_ = std::make_unique<XServer>();
    ASSERT_FALSE(server_->display().empty()) << "Xvfb did not start:\n" << server_->log();
    CopyProgramFolder(dir_, true);
    game_ = std::make_unique<GameProcess>(
        dir_, runtime_.path(),
        std::vector<std::pair<std::string, std::string>>{{"DISPLAY", server_->display()},
                                                         {"SDL_VIDEODRIVER", "x11"},
                                                         {"SDL_AUDIODRIVER", "dummy"},
                                                         {"ALSOFT_DRIVERS", "null"}});
  }

  void TearDown() override {
    if (HasFailure() && !captures_.empty()) {
      // The captures go into the test's build folder for a look.
      const fs::path folder = fs::current_path() / "window-captures";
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
      const std::vector<uint8_t> err = dir_.Read("stderr.txt");
      ADD_FAILURE() << "captures in " << folder << "\nthe game's stderr:\n" << std::string(err.begin(), err.end());
    }
    game_.reset();  // the game ends before its X server
    server_.reset();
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
        return Tool({"xdotool", "windowfocus", "--sync", window_}).exit_code == 0;
      }
      std::this_thread::sleep_for(100ms);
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

  TempDir dir_, runtime_;
  std::unique_ptr<XServer> server_;
  std::unique_ptr<GameProcess> game_;
  std::string window_;
  std::vector<std::pair<std::string, Image>> captures_;
};

TEST_F(RealWindow, PlayedByKeysAlone) {
  // The title: the window appears, shows the loading picture, then the menu
  // over the backdrop, which scrolls down by 3 pixels a frame.
  ASSERT_TRUE(FindWindow(10s)) << "no window named Zelkarine";
  Image title, last;
  for (const auto end = Clock::now() + 15s; title.empty() && Clock::now() < end && game_->Running();) {
    const Image first = Capture();
    std::this_thread::sleep_for(100ms);
    last = Capture();
    const Shift s = FindShift(first, last, true, 120);
    if (LitShare(last) > 0.5 && s.offset > 0 && s.match > 0.8) title = last;
  }
  captures_.emplace_back(title.empty() ? "title-never" : "title", last);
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

}  // namespace
