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

}  // namespace plat
