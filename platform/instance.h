// Single-instance lock: an advisory lock on a file named after the program in
// the user's runtime folder. The kernel drops it when the process ends.
#pragma once

namespace plat {

enum class InstanceLock { Acquired, HeldByAnother, Unavailable };

// Takes the lock named `name`; HeldByAnother means another instance runs.
InstanceLock AcquireInstanceLock(const char* name);
void ReleaseInstanceLock();

}  // namespace plat
