/*
 * Runs numbered items on short-lived threads that each draw the next index from one shared atomic
 * counter until it reaches the count.
 */
#include "platform/workers.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace plat {

int ParallelThreads() {
  // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into 1.
  static const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
  return threads;
}

void RunInParallel(int count, const std::function<void(int)>& work) {
  if (count <= 0) return;
  std::atomic<int> next{0};
  auto drain = [&] {
    for (int i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> helpers;
  const int threads = std::min(count, ParallelThreads());
  helpers.reserve(static_cast<size_t>(threads - 1));
  for (int t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(drain);
    } catch (const std::system_error&) {
      break;  // no more threads: the ones there are do the rest
    }
  }
  // The caller drains too, so the items get done even without helpers. The joins must precede the
  // return because helpers use this frame's counter.
  drain();
  for (std::thread& h : helpers) h.join();
}

}  // namespace plat
