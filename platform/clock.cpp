/*
 * Reads time from the steady clock and waits through the standard thread calls, unless an
 * installed source takes over both. WaitMilliseconds goes through the same switched functions, so
 * that source drives it too; the process and thread ids bypass it.
 */
#include "platform/clock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace plat {

namespace {

ClockSource* g_source = nullptr;

const std::chrono::steady_clock::time_point g_epoch = std::chrono::steady_clock::now();

}  // namespace

uint32_t Milliseconds() {
  if (g_source) return g_source->Milliseconds();
  const auto d = std::chrono::steady_clock::now() - g_epoch;
  // The cast keeps the low 32 bits, so the value wraps to 0 after about 49.7 days.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

uint64_t PerformanceCounter() {
  if (g_source) return g_source->PerformanceCounter();
  const auto d = std::chrono::steady_clock::now() - g_epoch;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
}

uint64_t PerformanceFrequency() {
  if (g_source) return g_source->PerformanceFrequency();
  // Must match PerformanceCounter's unit, nanoseconds.
  return 1000000000ull;
}

void YieldThread() {
  if (g_source) return g_source->YieldThread();
  std::this_thread::yield();
}

void SleepOneMs() {
  if (g_source) return g_source->SleepOneMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

namespace {

void SleepMs(uint32_t ms) {
  if (g_source) return g_source->SleepMs(ms);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

void WaitMilliseconds(uint32_t start, uint32_t ms) {
  constexpr uint32_t kYieldMs = 2;
  // Unsigned subtraction survives the wrap: start 0xFFFFFFF0 and now 0x10 give 32. An installed
  // source must advance its time, or this loop never ends.
  for (uint32_t elapsed = Milliseconds() - start; elapsed < ms; elapsed = Milliseconds() - start) {
    const uint32_t left = ms - elapsed;
    if (left > kYieldMs) {
      SleepMs(left - kYieldMs);
    } else {
      YieldThread();
    }
  }
}

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }

uint32_t ThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

// The pointer is borrowed, so the source must outlive its use here.
void SetClockSourceForTest(ClockSource* source) { g_source = source; }

}  // namespace plat
