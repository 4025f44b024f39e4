#include "platform/workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace plat {

int ParallelThreads() {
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
  drain();
  for (std::thread& h : helpers) h.join();
}

void RunInOrder(int count, int window, const std::function<void(int)>& make, const std::function<bool(int)>& use) {
  if (count <= 0) return;
  window = std::max(window, 1);
  std::mutex mutex;
  std::condition_variable changed;
  int next = 0;  // the next item to be made
  int used = 0;  // the items used so far
  bool stop = false;
  std::vector<char> made(static_cast<size_t>(count), 0);
  auto can_take = [&] { return !stop && next < count && next < used + window; };
  auto make_next = [&](std::unique_lock<std::mutex>& lock) {
    const int i = next++;
    lock.unlock();
    make(i);
    lock.lock();
    made[static_cast<size_t>(i)] = 1;
    changed.notify_all();
  };
  auto help = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&] { return stop || next >= count || can_take(); });
      if (!can_take()) return;
      make_next(lock);
    }
  };
  // The helpers make the items; this thread uses them as they come, so that
  // no item waits to be used while this thread is busy making another.
  std::vector<std::thread> helpers;
  const int threads = std::min(count, ParallelThreads());
  helpers.reserve(static_cast<size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    try {
      helpers.emplace_back(help);
    } catch (const std::system_error&) {
      break;  // no more threads: the ones there are do the rest
    }
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    while (used < count && !stop) {
      if (made[static_cast<size_t>(used)]) {
        const int i = used;
        lock.unlock();
        const bool ok = use(i);
        lock.lock();
        ++used;
        if (!ok) stop = true;
        changed.notify_all();
      } else if (helpers.empty() && can_take()) {
        make_next(lock);  // no helper could be started
      } else {
        changed.wait(lock);
      }
    }
    stop = true;
    changed.notify_all();
  }
  for (std::thread& h : helpers) h.join();
}

}  // namespace plat
