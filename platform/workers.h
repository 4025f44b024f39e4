// Work spread over threads: the calling thread and helpers that live for one
// call. Each item runs exactly once; the call returns when all have run.
#pragma once

#include <functional>

namespace plat {

// How many threads RunInParallel uses at most (the calling one included).
int ParallelThreads();

// Runs work(0) .. work(count - 1), spread over up to ParallelThreads()
// threads; work must be safe to run at the same time for different items.
void RunInParallel(int count, const std::function<void(int)>& work);

// Work made on helper threads and used on the calling thread in order.
struct OrderedWork {
  // Items 0 .. count - 1: use(i) runs on the calling thread once make(i) has
  // ended and use(i - 1) has returned. An item is made only while it lies
  // fewer than `window` items past the next one to be used, so at most
  // `window` items are made or being made and not yet used at once, the one
  // in use included. When use returns false, no later item is used or started.
  int count = 0;
  int window = 1;
  std::function<void(int)> make;
  std::function<bool(int)> use;
  // Side tasks 0 .. side_count - 1: run once each on the helpers, before
  // they make items, outside the window and with nothing to use.
  int side_count = 0;
  std::function<void(int)> side;
};

// Runs the work on up to ParallelThreads() helper threads; returns once every
// item is used and every side task has run, or after a false use once
// everything already started has ended.
void RunInOrder(const OrderedWork& work);

}  // namespace plat
