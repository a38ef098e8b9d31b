/*
 * Runs poppler's command-line tools as child processes and turns their output into text, numbers
 * or a yes or no. Every public function builds an argument list and passes it to Run, which
 * collects standard output and reports failure through a flag; a failed tool then gives an empty
 * string, -1 or false. The pdfinfo answers go on through InfoValue, which picks one line by its
 * label.
 */
#include "support/pdf_reader.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

extern char** environ;

namespace qorn::test {
namespace {

// Runs argv, returns its standard output; *ok false when it could not run or failed.
std::string Run(const std::vector<std::string>& args, bool* ok) {
  *ok = false;
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The tool's standard output becomes the pipe's writing end and its error text goes to
  // /dev/null, so a caller learns of a failure only through *ok.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the writing end must be closed before the read loop, because read reports
  // the end of the data only once no writer is left.
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[8192];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (rc != 0) return {};
  int status = 0;
  // The wait comes after the pipe is drained: a tool with more output than the pipe holds would
  // block in its write and never exit.
  waitpid(pid, &status, 0);
  *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

}  // namespace

std::string PdfText(const std::string& pdfPath, int first, int last) {
  std::vector<std::string> args{"pdftotext", "-layout", "-enc", "Latin1"};
  if (first > 0) args.insert(args.end(), {"-f", std::to_string(first)});
  if (last > 0) args.insert(args.end(), {"-l", std::to_string(last)});
  args.push_back(pdfPath);
  args.push_back("-");
  bool ok = false;
  std::string out = Run(args, &ok);
  return ok ? out : std::string();
}

std::string PdfBoundingBoxes(const std::string& pdfPath, int page) {
  const std::string p = std::to_string(page);
  bool ok = false;
  std::string out =
      Run({"pdftotext", "-bbox", "-enc", "Latin1", "-f", p, "-l", p, pdfPath, "-"}, &ok);
  return ok ? out : std::string();
}

static std::string InfoValue(const std::string& info, const std::string& key) {
  std::istringstream in(info);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return {};
}

int PdfPageCount(const std::string& pdfPath) {
  bool ok = false;
  std::string info = Run({"pdfinfo", pdfPath}, &ok);
  if (!ok) return -1;
  std::string v = InfoValue(info, "Pages:");
  return v.empty() ? -1 : std::stoi(v);
}

std::string PdfPageSize(const std::string& pdfPath, int page) {
  bool ok = false;
  std::string p = std::to_string(page);
  std::string info = Run({"pdfinfo", "-f", p, "-l", p, pdfPath}, &ok);
  if (!ok) return {};
  // The label is padded as pdfinfo pads it, with the number right-aligned in four places after a
  // space: page 3 takes four spaces before the digit, page 12 takes three.
  std::string v = InfoValue(
      info, "Page" + std::string(p.size() < 4 ? 4 - p.size() + 1 : 1, ' ') + p + " size:");
  if (v.empty()) v = InfoValue(info, "Page size:");
  double w = 0, h = 0;
  if (std::sscanf(v.c_str(), " %lf x %lf", &w, &h) != 2) return {};
  return std::to_string(static_cast<int>(std::lround(w))) + " x " +
         std::to_string(static_cast<int>(std::lround(h)));
}

bool RenderPdfPage(const std::string& pdfPath, int page, const std::string& pngPath, int dpi) {
  std::string stem = pngPath;
  // With -singlefile pdftoppm adds ".png" to the stem itself, so "a.png" is cut to "a" first.
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0)
    stem.resize(stem.size() - 4);
  std::string p = std::to_string(page);
  bool ok = false;
  Run({"pdftoppm", "-png", "-r", std::to_string(dpi), "-f", p, "-l", p, "-singlefile", pdfPath,
       stem},
      &ok);
  return ok && std::filesystem::exists(stem + ".png");
}

}  // namespace qorn::test
