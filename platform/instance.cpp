/*
 * Takes an exclusive, non-blocking flock on a per-user file and keeps the descriptor in one
 * file-wide variable until release closes it, which drops the lock.
 */
#include "platform/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace plat {

namespace {
int g_lock_fd = -1;
}

InstanceLock AcquireInstanceLock(const char* name) {
  std::string dir;
  if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt) {
    dir = rt;
  } else {
    dir = "/tmp";
  }
  const std::string path = dir + "/" + name + "-" + std::to_string(getuid()) + ".lock";
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return InstanceLock::Unavailable;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may overwrite errno, so it is saved first; only EWOULDBLOCK means that another open
    // descriptor holds the lock.
    const int err = errno;
    close(fd);
    return err == EWOULDBLOCK ? InstanceLock::HeldByAnother : InstanceLock::Unavailable;
  }
  g_lock_fd = fd;
  return InstanceLock::Acquired;
}

void ReleaseInstanceLock() {
  if (g_lock_fd >= 0) {
    close(g_lock_fd);
    g_lock_fd = -1;
  }
}

}  // namespace plat
