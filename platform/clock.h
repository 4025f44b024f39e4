// Clocks and waits: a 32-bit millisecond clock that wraps, a high-resolution
// counter, a yield and a short sleep. Callers compare only 32-bit differences.
#pragma once

#include <cstdint>

namespace plat {

uint32_t Milliseconds();
uint64_t PerformanceCounter();
uint64_t PerformanceFrequency();
void YieldThread();   // give up the rest of the time slice
void SleepOneMs();    // sleep about one millisecond
void SleepMs(uint32_t ms);  // sleep at least ms milliseconds (the system may wake the thread later)

uint32_t ProcessId();
uint32_t ThreadId();  // of the calling thread

// Tests replace the clocks with one they drive. Null restores the real clocks.
struct ClockSource {
  virtual ~ClockSource() = default;
  virtual uint32_t Milliseconds() = 0;
  virtual uint64_t PerformanceCounter() = 0;
  virtual uint64_t PerformanceFrequency() = 0;
  virtual void YieldThread() = 0;
  virtual void SleepOneMs() = 0;
  virtual void SleepMs(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i) SleepOneMs();
  }
};
void SetClockSourceForTest(ClockSource* source);

}  // namespace plat
