/*
 * Runs external programs for the site tests and turns their results into strings that a test can
 * compare. The HTML5 check first probes for a Python that can import html5lib, then runs an inline
 * script over the given pages and returns what it printed. Both steps go through the same spawn
 * helper, which blocks until the child ends and leaves its output in a file under the test temp
 * folder.
 */
#include "publish/site_test_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace qorn::test {

int SiteRunCaptured(const std::vector<std::string>& argv, const std::string& outputPath) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The spawn call needs a null-terminated array, and args[0] names the program, so argv must hold
  // at least one string.
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  // File actions run in the order added, so descriptor 2 is duplicated from the file just opened
  // as 1. Both streams share one offset and do not overwrite each other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit code and counts as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string SiteHtml5Python() {
  // The system's interpreter (where Debian installs python3-html5lib), then the one on PATH.
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string out = testing::TempDir() + "/site_html5_probe.txt";
    if (SiteRunCaptured({python, "-c", "import html5lib"}, out) == 0) return python;
  }
  return std::string();
}

std::string SiteHtml5Errors(const std::vector<std::string>& files) {
  const std::string python = SiteHtml5Python();
  if (python.empty()) return "no HTML5 parser";
  static const char* kScript =
      "import sys, html5lib\n"
      "bad = 0\n"
      "for name in sys.argv[1:]:\n"
      "    parser = html5lib.HTMLParser(strict=True)\n"
      "    try:\n"
      "        with open(name, 'rb') as f:\n"
      "            parser.parse(f.read())\n"
      "    except Exception as e:\n"
      "        bad += 1\n"
      "        print(name + ': ' + str(e) + ' ' + repr(parser.errors))\n"
      "sys.exit(1 if bad else 0)\n";
  std::vector<std::string> argv = {python, "-c", kScript};
  argv.insert(argv.end(), files.begin(), files.end());
  const std::string out = testing::TempDir() + "/site_html5_check.txt";
  const int rc = SiteRunCaptured(argv, out);
  if (rc == 0) return std::string();
  const std::string text = SiteReadFile(out);
  // An empty result means success to callers, so a failed run that printed nothing still gets a
  // message.
  return text.empty() ? "the HTML5 check did not run" : text;
}

std::vector<std::string> SiteFolderFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string SiteReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qorn::test
