// Helpers shared by the test programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/msgbox.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // The folder as the game names folders: UTF-16 with a trailing separator.
  std::u16string folder() const;
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// A clock that moves only when told to; sleeps and yields advance it.
class DrivenClock : public plat::ClockSource {
 public:
  explicit DrivenClock(uint32_t start_ms = 0);
  ~DrivenClock() override;
  uint32_t Milliseconds() override { return ms; }
  // Each reading moves the counter on, as a spinning reader would see it move.
  uint64_t PerformanceCounter() override { return counter += counter_per_read; }
  uint64_t PerformanceFrequency() override { return frequency; }
  void YieldThread() override;
  void SleepOneMs() override;
  // A longer sleep lasts its milliseconds and oversleep_ms more, as a late wake-up does.
  void SleepMs(uint32_t n) override;

  uint32_t ms;
  uint64_t counter = 0;
  uint64_t frequency = 600000;  // 10,000 counts a frame
  uint32_t yield_step_ms = 1;   // how far a yield moves the millisecond clock
  uint64_t counter_per_yield = 1000;
  uint64_t counter_per_read = 0;
  int yields = 0;
  int sleeps = 0;
  uint32_t oversleep_ms = 0;
  std::vector<uint32_t> long_sleeps;  // the milliseconds each SleepMs asked for
};

// Records message boxes for the lifetime of the object.
class BoxRecorder {
 public:
  BoxRecorder();
  ~BoxRecorder();
  std::vector<plat::RecordedBox> boxes;
};

std::vector<uint8_t> Utf16File(const std::u16string& text);  // with the byte-order mark

// Writes rows of 8-bit red, green and blue as a PNG; false when that fails.
bool WriteRgbPng(const std::filesystem::path& path, const std::vector<uint8_t>& rgb, int width, int height);

}  // namespace testing_support
