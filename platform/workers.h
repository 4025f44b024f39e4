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

// Makes items 0 .. count - 1 on up to ParallelThreads() helper threads and
// uses them on the calling thread in order: use(i) runs once make(i) has ended and
// use(i - 1) has returned. An item is made only while it lies fewer than
// `window` items past the next one to be used, so at most `window` items are
// made or being made and not yet used at once, the one in use included.
// When use returns false, no later item is used or started; the call returns
// once the items already started are made.
void RunInOrder(int count, int window, const std::function<void(int)>& make, const std::function<bool(int)>& use);

}  // namespace plat
