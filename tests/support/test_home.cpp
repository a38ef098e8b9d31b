/*
 * Gives the process a throwaway home by making a fresh folder tree and pointing the environment at
 * it, then deletes the tree at destruction. The variables are not put back, so the object must
 * outlive the code that uses those folders.
 */
#include "support/test_home.h"

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qorn::test {

TestHome::TestHome() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/qorn_test_home_XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp writes the final name into the buffer, hence the writable, null-terminated copy.
  // Aborting keeps tests from running against the real home.
  if (mkdtemp(buffer.data()) == nullptr) {
    std::perror("qorn tests: no temporary home");
    std::abort();
  }
  path_ = buffer.data();
  const struct {
    const char* name;
    const char* folder;
  } folders[] = {{"HOME", ""},
                 {"XDG_CONFIG_HOME", "/.config"},
                 {"XDG_DATA_HOME", "/.local/share"},
                 {"XDG_CACHE_HOME", "/.cache"},
                 {"XDG_RUNTIME_DIR", "/run"}};
  for (const auto& f : folders) {
    const std::string folder = path_ + f.folder;
    // Each level of the folder, 0700 like the folders the program makes.
    for (size_t at = path_.size() + 1; at <= folder.size(); ++at) {
      // For "/.local/share" this makes .local, then .local/share; for HOME the loop has no steps.
      if (at == folder.size() || folder[at] == '/') ::mkdir(folder.substr(0, at).c_str(), 0700);
    }
    ::setenv(f.name, folder.c_str(), 1);
  }
  ::unsetenv("QORN_CONFIG_HOME");
  ::unsetenv("QORN_DATA_HOME");
}

TestHome::~TestHome() {
  if (path_.empty()) return;
  // FTW_DEPTH visits contents before their folder, so remove finds it empty; FTW_PHYS leaves link
  // targets alone.
  nftw(
      path_.c_str(),
      [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

}  // namespace qorn::test
