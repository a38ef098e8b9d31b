// Saves past the process's file-size limit, whose signal the programs ignore at their start: the
// write fails with EFBIG, the save says so in Italian and leaves the old file and nothing else,
// whichever way the new file was being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform_test_util.h"

namespace qorn {
namespace {

using test::ListFolder;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

constexpr rlim_t kFileSizeLimit = 4096;

// Runs save in a child limited to kFileSizeLimit-byte files, SIGXFSZ ignored as the programs
// have it: the save's error, or "saved" when it succeeded.
std::string SaveUnderFileSizeLimit(const std::function<bool(std::string*)>& save) {
  int report[2];
  if (::pipe(report) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kFileSizeLimit, RLIM_INFINITY};
    std::string error = "no limit";
    if (::setrlimit(RLIMIT_FSIZE, &limit) == 0) {
      error.clear();
      if (save(&error)) error = "saved";
    }
    const ssize_t ignored = ::write(report[1], error.data(), error.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(report[1]);
  std::string error;
  char buffer[1024];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    error.append(buffer, static_cast<size_t>(n));
  }
  ::close(report[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return "ended by the signal " + std::to_string(WTERMSIG(status));
  return error;
}

TEST(FileSizeLimit, ASavePastTheLimitFailsLeavingTheOldFileAlone) {
  TempFolder tmp;
  const std::string doc = tmp / "doc.man";
  const std::string big(64 * 1024, 'x');
  struct Case {
    const char* what;
    std::function<bool(std::string*)> save;
  };
  const std::vector<Case> cases = {
      {"a save through a named temporary",
       [&](std::string* error) {
         SetAtomicSaveFaultForTesting([](AtomicSaveStep step) {
           return step == AtomicSaveStep::kOpenUnnamed ? EOPNOTSUPP : 0;
         });
         return WriteFileAtomic(doc, big, error);
       }},
      {"a save keeping a backup",
       [&](std::string* error) {
         AtomicFile file;
         const bool saved = file.Open(doc) && file.Write(big) && file.Commit(true);
         *error = file.Error();
         return saved;
       }},
      {"a save written through the temporary's path",
       [&](std::string* error) {
         AtomicFile file;
         if (!file.Open(doc)) return false;
         std::FILE* f = std::fopen(file.TemporaryPath().c_str(), "wb");
         if (f == nullptr) return false;
         const bool written = std::fwrite(big.data(), 1, big.size(), f) == big.size();
         const int err = std::fflush(f) != 0 || !written ? errno : 0;
         std::fclose(f);
         if (err == 0) return file.Commit();
         *error = std::string("write: ") + (err == EFBIG ? "il file e' troppo grande" : "?");
         return false;
       }},
      {"a checked copy",
       [&](std::string* error) { return CopyFileChecked(tmp / "source", doc, error); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(doc, "old content");
    {
      // The source of the copy, written here where there is no limit.
      WriteFile(tmp / "source", big);
    }
    const std::string error = SaveUnderFileSizeLimit(c.save);
    EXPECT_NE(error.find("il file e' troppo grande"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(doc), "old content");
    EXPECT_EQ(ListFolder(tmp.path()), (std::vector<std::string>{"doc.man", "source"}));
  }
}

}  // namespace
}  // namespace qorn
