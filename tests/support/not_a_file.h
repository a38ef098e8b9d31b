// Names a person may give the program that are not regular files (a folder, a FIFO, a socket, a
// link to a FIFO, a missing file), and the check that opening one does not wait: the open runs on
// a thread of its own, and only once it has returned (or the hung-test deadline has passed) is the
// FIFO's other end opened, which sets free an open that waits for a writer, or for a reader.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/regular_file.h"
#include "platform/system_error_text.h"
#include "support/wait.h"

namespace qorn::test {

struct NotAFile {
  const char* kind;
  std::string path;
  // The Italian reason the program gives for it.
  std::string reason;
};

// Makes them in folder; the FIFO itself is "<folder>/coda.man".
inline std::vector<NotAFile> MakeNamesThatAreNotFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  fs::create_directories(folder + "/cartella.man");
  const std::string fifo = folder + "/coda.man";
  EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  fs::create_symlink(fifo, folder + "/collegamento.man");
  const std::string socketPath = folder + "/presa.man";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  EXPECT_LT(socketPath.size(), sizeof address.sun_path);
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
      << std::strerror(errno);
  ::close(fd);
  return {{"folder", folder + "/cartella.man", SystemErrorText(EISDIR)},
          {"fifo", fifo, kNamedFifoText},
          {"link to a fifo", folder + "/collegamento.man", kNamedFifoText},
          {"socket", socketPath, kNamedSocketText},
          {"missing", folder + "/assente.man", SystemErrorText(ENOENT)}};
}

inline std::string FifoOf(const std::string& folder) { return folder + "/coda.man"; }

// Runs open on a thread of its own: true when it returned by the hung-test deadline. Then the
// FIFO's writing end is opened and closed (setting free an open that waits for a writer), and the
// thread is joined.
inline bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& open) {
  std::atomic<bool> returned{false};
  std::thread opener([&] {
    open();
    returned = true;
  });
  const bool inTime = WaitUntil([&] { return returned.load(); });
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) ::close(writer);
  opener.join();
  return inTime;
}

// The same for a writer of a file (an export): should the writer not have returned by the
// hung-test deadline, the FIFO's reading end is opened and what arrives is read until it does,
// which sets free an open, and writes, that wait for a reader.
inline bool ReturnsWithoutAReader(const std::string& fifo, const std::function<void()>& write) {
  std::atomic<bool> returned{false};
  std::thread writer([&] {
    write();
    returned = true;
  });
  const bool inTime = WaitUntil([&] { return returned.load(); });
  if (!inTime) {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    char buffer[4096];
    WaitUntil([&] {
      while (reader >= 0 && ::read(reader, buffer, sizeof buffer) > 0) {
      }
      return returned.load();
    });
    writer.join();
    if (reader >= 0) ::close(reader);
    return false;
  }
  writer.join();
  return true;
}

// Watches work done on this thread that may wait in the open of fifo: should it not have said
// Returned by the hung-test deadline, the watchdog opens the FIFO's writing end (again, for every
// later open, until the work returns), which sets the open free, so that a hang shows as a
// failure rather than a test that never ends.
class FifoWatchdog {
 public:
  // The end the watchdog opens: the writing one for work that reads, the reading one (whose
  // bytes it reads and drops) for work that writes.
  enum class Opens { kWritingEnd, kReadingEnd };

  explicit FifoWatchdog(std::string fifo, Opens end = Opens::kWritingEnd)
      : fifo_(std::move(fifo)), thread_([this, end] {
          if (WaitUntil([this] { return returned_.load(); })) return;
          fired_ = true;
          int reader = -1;
          WaitUntil([&] {
            if (end == Opens::kWritingEnd) {
              const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (writer >= 0) ::close(writer);
            } else {
              if (reader < 0) reader = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
              char buffer[4096];
              while (reader >= 0 && ::read(reader, buffer, sizeof buffer) > 0) {
              }
            }
            return returned_.load();
          });
          if (reader >= 0) ::close(reader);
        }) {}
  ~FifoWatchdog() {
    returned_ = true;
    thread_.join();
  }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // The work returned: true when it did so by itself (the watchdog did not have to set it free).
  bool Returned() {
    returned_ = true;
    return !fired_.load();
  }

 private:
  std::string fifo_;
  std::atomic<bool> returned_{false};
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

}  // namespace qorn::test
