#include "platform/instance_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/folders.h"

namespace qorn {

namespace {

constexpr const char* kTaken = "OK\n";
constexpr const char* kRefused = "NO\n";
constexpr const char* kClosing = "CLOSING\n";
// The longest answer line a sender reads.
constexpr size_t kLongestAnswer = 16;
// How long the listener waits for a sender's bytes.
constexpr int kReadTimeoutMs = 2000;

std::string SystemText(const std::string& what) { return what + ": " + std::strerror(errno); }

void SetError(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
}

// The peer's user is ours.
bool PeerIsSameUser(int fd) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return length == sizeof credentials && credentials.uid == geteuid();
}

// Waits until fd can be read: true when it can, false on time-out or error.
bool WaitReadable(int fd, int timeoutMs) {
  struct pollfd entry {};
  entry.fd = fd;
  entry.events = POLLIN;
  for (;;) {
    int rc = poll(&entry, 1, timeoutMs);
    if (rc > 0) return true;
    if (rc == 0) return false;
    if (errno != EINTR) return false;
  }
}

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool MakeAddress(const std::string& path, sockaddr_un* address, std::string* error) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) {
    SetError(error, path + ": path too long for a socket");
    return false;
  }
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string SocketPathIn(const std::string& folder, std::string* error) {
  std::string dir = folder.empty() ? RuntimeFolder(error) : folder;
  if (dir.empty()) return {};
  return JoinNative(dir, kHandOverSocketName);
}

}  // namespace

bool IsHandOverPath(const std::string& text) {
  return !text.empty() && text[0] == '/' && text.size() <= kHandOverMaxPath &&
         text.find('\0') == std::string::npos;
}

bool CInstanceChannel::Listen(Receiver receiver, const std::string& folder, std::string* error,
                              FailureReceiver failed) {
  Stop();
  const std::string path = SocketPathIn(folder, error);
  if (path.empty()) return false;
  sockaddr_un address;
  if (!MakeAddress(path, &address, error)) return false;

  // A socket of an earlier run goes; anything else of that name stays and we do not listen.
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || st.st_uid != geteuid()) {
      SetError(error, path + ": exists and is not the program's socket");
      return false;
    }
    if (unlink(path.c_str()) != 0) {
      SetError(error, SystemText(path));
      return false;
    }
  }

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetError(error, SystemText("socket"));
    return false;
  }
  if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      chmod(path.c_str(), 0600) != 0 || listen(fd, 8) != 0 || lstat(path.c_str(), &st) != 0) {
    SetError(error, SystemText(path));
    close(fd);
    unlink(path.c_str());
    return false;
  }
  if (pipe2(wakeFds_, O_CLOEXEC) != 0) {
    SetError(error, SystemText("pipe"));
    close(fd);
    unlink(path.c_str());
    return false;
  }
  receiver_ = std::move(receiver);
  failed_ = std::move(failed);
  SetClosing(false);
  socketPath_ = path;
  socketInode_ = static_cast<unsigned long>(st.st_ino);
  listenFd_ = fd;
  thread_ = std::thread(&CInstanceChannel::Run, this);
  return true;
}

void CInstanceChannel::Stop() {
  if (thread_.joinable()) {
    const char wake = 'x';
    while (write(wakeFds_[1], &wake, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int& fd : wakeFds_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  if (listenFd_ >= 0) {
    close(listenFd_);
    listenFd_ = -1;
    // The socket goes only while it is still the one this channel made.
    struct stat st;
    if (lstat(socketPath_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) &&
        static_cast<unsigned long>(st.st_ino) == socketInode_) {
      unlink(socketPath_.c_str());
    }
  }
  socketPath_.clear();
  receiver_ = nullptr;
  failed_ = nullptr;
}

void CInstanceChannel::Run() {
  for (;;) {
    struct pollfd entries[2] = {};
    entries[0].fd = listenFd_;
    entries[0].events = POLLIN;
    entries[1].fd = wakeFds_[0];
    entries[1].events = POLLIN;
    int rc = poll(entries, 2, -1);
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (entries[1].revents != 0) return;
    if ((entries[0].revents & POLLIN) == 0) {
      if (entries[0].revents != 0) return;
      continue;
    }
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Nothing that a hand-over throws leaves this thread, where it would end the program.
    std::exception_ptr failure;
    try {
      Serve(fd);
    } catch (...) {
      failure = std::current_exception();
    }
    close(fd);
    if (failure) {
      try {
        if (failed_) failed_(failure);
      } catch (...) {
        // Nothing more can be done about it here.
      }
    }
  }
}

void CInstanceChannel::Serve(int fd) {
  // Only the same user hands documents over; anyone else gets no answer at all.
  if (!PeerIsSameUser(fd)) return;
  std::string path;
  bool complete = false;
  char buffer[1024];
  while (path.size() <= kHandOverMaxPath && WaitReadable(fd, kReadTimeoutMs)) {
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    if (n == 0) {
      complete = true;
      break;
    }
    path.append(buffer, static_cast<size_t>(n));
  }
  if (!complete || !IsHandOverPath(path)) {
    SendAll(fd, kRefused, std::strlen(kRefused));
    return;
  }
  const char* answer = kClosing;
  {
    // Taken once passed on: should that throw, the sender gets no answer. A program that has
    // begun to close takes nothing.
    std::lock_guard<std::mutex> lock(passing_);
    if (!closing_) {
      if (receiver_) receiver_(path);
      answer = kTaken;
    }
  }
  SendAll(fd, answer, std::strlen(answer));
}

void CInstanceChannel::SetClosing(bool closing) {
  std::lock_guard<std::mutex> lock(passing_);
  closing_ = closing;
}

bool CInstanceChannel::SetClosingUnless(const std::function<bool()>& stillToOpen) {
  // No launch is served meanwhile: one that comes waits, and hears the outcome.
  std::lock_guard<std::mutex> lock(passing_);
  if (stillToOpen && stillToOpen()) return false;
  closing_ = true;
  return true;
}

HandOverAnswer SendToRunningInstance(const std::string& given, const std::string& folder,
                                     std::string* error, int timeoutMs) {
  // Made absolute where the launch runs, its links left as they are: the running program opens
  // (and names, should it refuse it) the document as the person gave it.
  const std::string path = AbsolutePathAsGiven(given);
  if (!IsHandOverPath(path)) {
    SetError(error, "not a path that can be handed over");
    return HandOverAnswer::kRefused;
  }
  const std::string socketPath = SocketPathIn(folder, error);
  if (socketPath.empty()) return HandOverAnswer::kFailed;
  sockaddr_un address;
  if (!MakeAddress(socketPath, &address, error)) return HandOverAnswer::kFailed;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    SetError(error, SystemText("socket"));
    return HandOverAnswer::kFailed;
  }
  HandOverAnswer result = HandOverAnswer::kFailed;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    SetError(error, SystemText(socketPath));
  } else if (!PeerIsSameUser(fd)) {
    SetError(error, socketPath + ": the listener is another user");
  } else if (!SendAll(fd, path.data(), path.size()) || shutdown(fd, SHUT_WR) != 0) {
    SetError(error, SystemText(socketPath));
  } else {
    // One line: up to its line end (or the listener's end of the connection).
    std::string answer;
    char byte = 0;
    while (answer.size() < kLongestAnswer && WaitReadable(fd, timeoutMs)) {
      ssize_t n = recv(fd, &byte, 1, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      answer += byte;
      if (byte == '\n') break;
    }
    if (answer == kTaken) {
      result = HandOverAnswer::kTaken;
    } else if (answer == kClosing) {
      result = HandOverAnswer::kClosing;
    } else if (answer == kRefused) {
      SetError(error, socketPath + ": the running program refused the path");
      result = HandOverAnswer::kRefused;
    } else {
      SetError(error, socketPath + ": the running program did not take the path");
    }
  }
  close(fd);
  return result;
}

CLaunchTurn::Result CLaunchTurn::Take(const std::string& document, const StageReporter& stage,
                                      std::string* error) {
  auto tell = [&stage](Stage now) {
    if (stage) stage(now);
  };
  // One launch at a time; a program keeps the gate from its lock until it listens.
  tell(Stage::kGate);
  if (gate_.AcquireWhenReleased(kLaunchGateName, folder_, error) != InstanceLock::Result::Acquired)
    return Result::kError;
  InstanceLock lock;
  switch (lock.Acquire(kInstanceLockName, folder_, error)) {
    case InstanceLock::Result::Acquired:
      // The start-up takes it again; behind the gate, no other launch can meanwhile.
      lock.Release();
      return Result::kRun;
    case InstanceLock::Result::Error:
      gate_.Release();
      return Result::kError;
    case InstanceLock::Result::HeldElsewhere:
      break;
  }
  if (document.empty()) {
    gate_.Release();
    return Result::kSecondInstance;
  }
  tell(Stage::kHandOver);
  switch (SendToRunningInstance(document, folder_, error)) {
    case HandOverAnswer::kTaken:
      gate_.Release();
      return Result::kHandedOver;
    case HandOverAnswer::kRefused:
      gate_.Release();
      return Result::kSecondInstance;
    case HandOverAnswer::kClosing:
    case HandOverAnswer::kFailed:
      break;
  }
  // Closing, or no longer listening (the questions at exit), or never answering: the launch runs
  // once it has ended. The gate is kept meanwhile: the launches behind it hand their documents
  // to this one once it listens.
  tell(Stage::kProgramEnd);
  if (lock.AcquireWhenReleased(kInstanceLockName, folder_, error) !=
      InstanceLock::Result::Acquired) {
    gate_.Release();
    return Result::kError;
  }
  lock.Release();
  return Result::kRun;
}

}  // namespace qorn
