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
// Returns once the millisecond clock has advanced `ms` from `start` (a 32-bit
// difference). It sleeps while the end is more than 2 ms away and yields for
// the rest, so the core is given back and a late wake-up cannot carry the
// wait past its end.
void WaitMilliseconds(uint32_t start, uint32_t ms);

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
  // Sleeps at least ms milliseconds (the system may wake the thread later).
  virtual void SleepMs(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i) SleepOneMs();
  }
};
void SetClockSourceForTest(ClockSource* source);

}  // namespace plat
