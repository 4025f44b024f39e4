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

void RunInOrder(const OrderedWork& work) {
  const int count = std::max(work.count, 0), sides = std::max(work.side_count, 0);
  if (count == 0 && sides == 0) return;
  const int window = std::max(work.window, 1);
  std::mutex mutex;
  // The calling thread waits for the next item to use (or the last side
  // task); the helpers wait for room in the window. Each is woken only when
  // that changes, so no thread wakes for nothing.
  std::condition_variable head_made, room;
  int next = 0, used = 0, next_side = 0, sides_done = 0;
  bool stop = false;
  std::vector<char> made(static_cast<size_t>(count), 0);
  // A side task, if one is left.
  auto side_step = [&](std::unique_lock<std::mutex>& lock) {
    if (stop || next_side >= sides) return false;
    const int k = next_side++;
    lock.unlock();
    work.side(k);
    lock.lock();
    if (++sides_done == sides) head_made.notify_one();
    return true;
  };
  // The next item within the window, if there is one.
  auto item_step = [&](std::unique_lock<std::mutex>& lock) {
    if (stop || next >= count || next >= used + window) return false;
    const int i = next++;
    lock.unlock();
    work.make(i);
    lock.lock();
    made[static_cast<size_t>(i)] = 1;
    if (i == used) head_made.notify_one();
    return true;
  };
  // A helper's next step: a side task first, else an item.
  auto step = [&](std::unique_lock<std::mutex>& lock) { return side_step(lock) || item_step(lock); };
  auto help = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      if (step(lock)) continue;
      if (stop || (next >= count && next_side >= sides)) return;
      room.wait(lock);
    }
  };
  std::vector<std::thread> helpers;
  const int threads = std::min(count + sides, ParallelThreads());
  helpers.reserve(static_cast<size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    try {
      helpers.emplace_back(help);
    } catch (const std::system_error&) {
      break;  // no more threads: the ones there are do the rest
    }
  }
  {
    // This thread uses the items as they come. While the next one is not
    // made, it makes that one itself if no helper has taken it yet, or runs
    // a side task; it never starts a later item, which could keep the next
    // one waiting to be used.
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop && (used < count || sides_done < sides)) {
      if (used < count && made[static_cast<size_t>(used)]) {
        const int i = used;
        lock.unlock();
        const bool ok = work.use(i);
        lock.lock();
        ++used;
        if (!ok) stop = true;
        room.notify_one();
      } else if (!(next == used && item_step(lock)) && !side_step(lock)) {
        head_made.wait(lock);
      }
    }
    stop = true;
    room.notify_all();
  }
  for (std::thread& h : helpers) h.join();
}

}  // namespace plat
