/*
 * Both ways of acquiring go through one routine that opens the lock file and flocks it, waiting or
 * not; the descriptor kept in fd_ is the lock.
 */
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/folders.h"

namespace qorn {

InstanceLock::Result InstanceLock::Acquire(const std::string& name, const std::string& folder,
                                           std::string* error) {
  return Take(name, folder, error, false);
}

InstanceLock::Result InstanceLock::AcquireWhenReleased(const std::string& name,
                                                       const std::string& folder,
                                                       std::string* error) {
  return Take(name, folder, error, true);
}

InstanceLock::Result InstanceLock::Take(const std::string& name, const std::string& folder,
                                        std::string* error, bool wait) {
  // A lock already held goes first, so a failed call leaves the object holding nothing.
  Release();
  std::string dir = folder.empty() ? RuntimeFolder(error) : folder;
  if (dir.empty()) return Result::Error;
  std::string path = JoinNative(dir, name + ".lock");
  // O_CLOEXEC keeps a program started from here from holding on to the lock after its exec.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return Result::Error;
  }
  int rc;
  // A signal can interrupt the wait with EINTR; the loop then asks again.
  do {
    rc = flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    // Saved before close, which may change errno.
    int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) return Result::HeldElsewhere;
    if (error) *error = path + ": " + std::strerror(err);
    return Result::Error;
  }
  fd_ = fd;
  return Result::Acquired;
}

void InstanceLock::Release() {
  if (fd_ >= 0) {
    close(fd_);  // closing the only descriptor of the open file releases the lock
    fd_ = -1;
  }
}

}  // namespace qorn
