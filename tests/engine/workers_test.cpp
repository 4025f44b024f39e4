// Work in order over threads: items made on several threads, used on the
// calling one in order, with a bounded number made ahead, and side tasks
// beside them.
#include "platform/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Tally {
  explicit Tally(int count) : makes(static_cast<size_t>(count)), made(static_cast<size_t>(count)) {}
  std::vector<std::atomic<int>> makes;  // by item: how often make started
  std::vector<std::atomic<int>> made;   // by item: make has ended
  std::atomic<int> held{0}, most_held{0}, running{0};
  std::vector<int> used;                // in the order of use
  std::vector<int> used_before_made;    // items used before their make ended

  void Make(int i) {
    ++makes[static_cast<size_t>(i)];
    ++running;
    const int now = ++held;
    for (int m = most_held; now > m && !most_held.compare_exchange_weak(m, now);) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(37 * (i % 5)));  // items take unequal times
    made[static_cast<size_t>(i)] = 1;
    --running;
  }
  void Use(int i) {
    if (!made[static_cast<size_t>(i)]) used_before_made.push_back(i);
    used.push_back(i);
    --held;
  }
};

TEST(RunInOrder, UsesEveryItemOnceInOrderWithAtMostTheWindowMadeAhead) {
  struct Case {
    int count, window;
  };
  const int threads = plat::ParallelThreads();
  for (const Case c : {Case{0, 3}, Case{1, 1}, Case{7, 1}, Case{300, 2}, Case{300, threads + 1}, Case{5, 50}}) {
    SCOPED_TRACE(testing::Message() << c.count << " items, window " << c.window);
    Tally t(c.count);
    plat::OrderedWork work;
    work.count = c.count;
    work.window = c.window;
    work.make = [&](int i) { t.Make(i); };
    work.use = [&](int i) {
      t.Use(i);
      return true;
    };
    plat::RunInOrder(work);
    ASSERT_EQ(t.used.size(), static_cast<size_t>(c.count));
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(t.used[static_cast<size_t>(i)], i);
      EXPECT_EQ(t.makes[static_cast<size_t>(i)], 1) << "item " << i;
    }
    EXPECT_TRUE(t.used_before_made.empty());
    EXPECT_LE(t.most_held, c.window);
  }
}

TEST(RunInOrder, AFalseUseStartsNothingMoreAndWaitsForTheItemsStarted) {
  constexpr int kCount = 100, kWindow = 4, kStop = 10;
  Tally t(kCount);
  plat::OrderedWork work;
  work.count = kCount;
  work.window = kWindow;
  work.make = [&](int i) { t.Make(i); };
  work.use = [&](int i) {
    t.Use(i);
    return i != kStop;
  };
  plat::RunInOrder(work);
  EXPECT_EQ(t.running, 0);  // every make that started has ended
  ASSERT_EQ(t.used.size(), static_cast<size_t>(kStop + 1));
  for (int i = 0; i < kCount; ++i) {
    // Only items within the window of the failed one can have been started.
    const int makes = t.makes[static_cast<size_t>(i)];
    EXPECT_EQ(makes, i <= kStop ? 1 : i < kStop + kWindow ? makes : 0) << "item " << i;
  }
}

// While the first item takes long, the other threads make the items after it,
// up to the window and no further.
TEST(RunInOrder, MakesAheadOfASlowItemUpToTheWindow) {
  const int threads = plat::ParallelThreads();
  if (threads < 2) GTEST_SKIP() << "one thread makes one item at a time";
  const int window = threads + 1, count = 40;
  std::mutex m;
  std::condition_variable cv;
  int ahead = 0;
  bool beyond = false;  // an item past the window started while the first was made
  bool first_done = false;
  bool reached = false;
  plat::OrderedWork work;
  work.count = count;
  work.window = window;
  work.make = [&](int i) {
    std::unique_lock<std::mutex> lock(m);
    if (i == 0) {
      reached = cv.wait_for(lock, 10s, [&] { return ahead >= window - 1; });
      lock.unlock();
      std::this_thread::sleep_for(50ms);  // time for a wrong item to start
      lock.lock();
      first_done = true;
      return;
    }
    if (!first_done) {
      ++ahead;
      beyond = beyond || i >= window;
      cv.notify_all();
    }
  };
  work.use = [](int) { return true; };
  plat::RunInOrder(work);
  EXPECT_TRUE(reached) << ahead << " items made ahead";
  EXPECT_FALSE(beyond);
}

// Side tasks run once each, beside the items and outside their window: a
// side task that waits until every item is used does not hold them up.
TEST(RunInOrder, SideTasksRunBesideTheItems) {
  if (plat::ParallelThreads() < 2) GTEST_SKIP() << "one thread does one thing at a time";
  constexpr int kCount = 30, kSides = 3;
  std::mutex m;
  std::condition_variable cv;
  int used = 0;
  std::vector<int> runs(kSides, 0);
  bool items_done_first = false;
  plat::OrderedWork work;
  work.count = kCount;
  work.window = 1;
  work.make = [](int) {};
  work.use = [&](int) {
    std::lock_guard<std::mutex> lock(m);
    ++used;
    cv.notify_all();
    return true;
  };
  work.side_count = kSides;
  work.side = [&](int k) {
    std::unique_lock<std::mutex> lock(m);
    ++runs[static_cast<size_t>(k)];
    if (k == 0) items_done_first = cv.wait_for(lock, 10s, [&] { return used == kCount; });
  };
  plat::RunInOrder(work);
  EXPECT_TRUE(items_done_first);
  EXPECT_EQ(used, kCount);
  EXPECT_EQ(runs, std::vector<int>(kSides, 1));

  // Side tasks alone.
  std::atomic<int> alone{0};
  plat::OrderedWork sides_only;
  sides_only.side_count = 5;
  sides_only.side = [&](int) { ++alone; };
  plat::RunInOrder(sides_only);
  EXPECT_EQ(alone, 5);
}

}  // namespace
