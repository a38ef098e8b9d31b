#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "platform/platform_globals.h"
#include "platform/system_error_text.h"

extern char** environ;

namespace qorn {

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

// True for "scheme:..." with a scheme of two or more letters (a single letter could be a drive).
bool LooksLikeUrl(const std::string& s) {
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = s[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

}  // namespace

pid_t StartProgram(const std::vector<std::string>& argv, std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    SetError(error, "no program to start");
    return -1;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child starts with the default signal dispositions and an empty signal mask.
  posix_spawnattr_t attr;
  if (int rc = posix_spawnattr_init(&attr); rc != 0) {
    SetError(error, std::string("posix_spawnattr_init: ") + SystemErrorText(rc));
    return -1;
  }
  sigset_t all, none;
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  int rc = argv[0].find('/') == std::string::npos
               ? posix_spawnp(&pid, args[0], nullptr, &attr, args.data(), environ)
               : posix_spawn(&pid, args[0], nullptr, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    SetError(error, argv[0] + ": " + SystemErrorText(rc));
    return -1;
  }
  return pid;
}

bool WaitForProgram(pid_t pid, int* exitCode, std::string* error) {
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) {
    SetError(error, std::string("waitpid: ") + SystemErrorText(errno));
    return false;
  }
  if (WIFEXITED(status)) {
    if (exitCode) *exitCode = WEXITSTATUS(status);
    return true;
  }
  if (WIFSIGNALED(status)) {
    SetError(error, std::string("ended by signal ") + std::to_string(WTERMSIG(status)));
    return false;
  }
  SetError(error, "ended abnormally");
  return false;
}

bool RunProgram(const std::vector<std::string>& argv, int* exitCode, std::string* error) {
  pid_t pid = StartProgram(argv, error);
  if (pid < 0) return false;
  return WaitForProgram(pid, exitCode, error);
}

namespace {

// Waits for pid on a thread of its own, so that it leaves no zombie once it ends.
void ReapInBackground(pid_t pid) {
  try {
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread: the process stays a zombie until this one ends; it was started all the same.
  }
}

}  // namespace

bool StartDetachedProgram(const std::vector<std::string>& argv, std::string* error) {
  pid_t pid = StartProgram(argv, error);
  if (pid < 0) return false;
  ReapInBackground(pid);
  return true;
}

bool StartDetachedProgramFromFile(int fd, const std::vector<std::string>& argv,
                                  std::string* error) {
  if (fd < 0 || argv.empty() || argv[0].empty()) {
    SetError(error, "no program to start");
    errno = EINVAL;
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The child tells a failed start through a pipe that a started program closes.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    const int pipeError = errno;
    SetError(error, argv[0] + ": " + SystemErrorText(pipeError));
    errno = pipeError;
    return false;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    // Only calls safe after a fork of a process with threads, up to the start.
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    for (int s = 1; s < NSIG; ++s) {
      if (s != SIGKILL && s != SIGSTOP) sigaction(s, &defaults, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Kept open in the program: the interpreter of a script reads it through the descriptor.
    fcntl(fd, F_SETFD, 0);
    fexecve(fd, args.data(), environ);
    const int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  const int forkError = errno;
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    SetError(error, argv[0] + ": " + SystemErrorText(forkError));
    errno = forkError;
    return false;
  }
  int err = 0;
  ssize_t n;
  do {
    n = read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof err)) {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    SetError(error, argv[0] + ": " + SystemErrorText(err));
    errno = err;
    return false;
  }
  ReapInBackground(pid);
  return true;
}

bool OpenWithDefaultApplication(const std::string& pathOrUrl, std::string* error) {
  if (pathOrUrl.empty()) {
    SetError(error, "nothing to open");
    return false;
  }
  std::string target = pathOrUrl;
  if (!LooksLikeUrl(pathOrUrl)) {
    struct stat st;
    if (stat(pathOrUrl.c_str(), &st) != 0) {
      SetError(error, pathOrUrl + ": " + SystemErrorText(errno));
      return false;
    }
    if (target[0] == '-') target = "./" + target;  // never taken for an option
  }
  std::vector<std::string> argv;
  {
    detail::PlatformGlobals& g = detail::Globals();
    std::lock_guard<std::mutex> lock(g.mutex);
    argv = g.opener;
  }
  if (argv.empty()) argv.push_back("xdg-open");
  argv.push_back(target);
  const pid_t pid = StartProgram(argv, error);
  if (pid < 0) return false;
  // The opener hands the file to its application and ends; when it finds none it ends at once
  // with a failure code, which is the only sign that nothing was shown. One that is still
  // running after a moment has started something, and is reaped in the background.
  constexpr int kOpenerWaitMs = 3000;
  constexpr int kPollMs = 20;
  for (int waited = 0; waited < kOpenerWaitMs; waited += kPollMs) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
      SetError(error, WIFEXITED(status)
                          ? argv[0] + ": exit code " + std::to_string(WEXITSTATUS(status))
                          : argv[0] + ": ended abnormally");
      return false;
    }
    if (r < 0 && errno != EINTR) return true;  // no longer ours to wait for
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
  }
  ReapInBackground(pid);
  return true;
}

void SetDefaultApplicationOpener(std::vector<std::string> programAndArguments) {
  detail::PlatformGlobals& g = detail::Globals();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.opener = std::move(programAndArguments);
}

}  // namespace qorn
