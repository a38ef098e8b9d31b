/*
 * Runs a Python web server as a child process and shares a folder with it: files to serve and the
 * POST reply go in, recorded requests come out. Start() must come first, because it sets the
 * folder from which the other methods build their paths. Requests() reads the recorded bytes from
 * disk at each call and splits them into request line, headers and body, so it also works after
 * Stop().
 */
#include "support/fake_web.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#ifndef QORN_FAKE_WEB_SCRIPT
#error "QORN_FAKE_WEB_SCRIPT must name fake_web.py"
#endif

#include "support/python_server.h"

namespace qorn::test {

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Creates each missing level in turn, as mkdir makes only one: "/tmp/a/www" tries "/tmp",
// "/tmp/a", then the whole path. Starting at 1 keeps a leading slash from yielding an empty first
// part.
bool MakeFolders(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at == path.size() || path[at] == '/') {
      const std::string part = path.substr(0, at);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string CFakeWeb::ScriptPath() { return QORN_FAKE_WEB_SCRIPT; }

std::string CFakeWeb::Request::Header(const std::string& name) const {
  for (const std::string& line : headers) {
    const size_t colon = line.find(':');
    // Matching the length first also skips lines without a colon (npos equals no name's size) and
    // keeps both indexes below in range.
    if (colon != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < colon; ++i) same = same && Lower(line[i]) == Lower(name[i]);
    if (!same) continue;
    size_t from = colon + 1;
    while (from < line.size() && (line[from] == ' ' || line[from] == '\t')) ++from;
    return line.substr(from);
  }
  return {};
}

bool CFakeWeb::Start(const std::string& folder, const Options& options) {
  Stop();
  folder_ = folder;
  error_.clear();
  if (!MakeFolders(Root())) {
    error_ = "cannot make " + Root();
    return false;
  }
  // Drops the list left by an earlier run in the same folder, which Requests() would otherwise
  // report as new.
  std::remove((folder_ + "/transcript.txt").c_str());
  std::vector<std::string> args = {ScriptPath(), "--root", Root(), "--workdir", folder};
  if (!options.proxyUser.empty()) {
    args.insert(args.end(),
                {"--proxy-user", options.proxyUser, "--proxy-password", options.proxyPassword});
  }
  if (!options.uploadPassword.empty()) {
    args.insert(args.end(), {"--upload-password", options.uploadPassword});
  }
  if (!options.meetingCode.empty())
    args.insert(args.end(), {"--meeting-code", options.meetingCode});
  for (const std::string& f : options.faults) args.insert(args.end(), {"--fault", f});
  const std::string errPath = folder + "/fake_web_stderr.txt";
  pid_t pid = -1;
  port_ = StartPythonServer(args, errPath, "fake web server", &pid, &error_);
  pid_ = pid;
  if (port_ <= 0) return false;
  return true;
}

void CFakeWeb::Stop() {
  // Also reached with -1, from the first Start() or the destructor after a stop, so the helper has
  // to accept a pid that names no process.
  StopPythonServer(pid_);
  pid_ = -1;
  port_ = 0;
}

bool CFakeWeb::Serve(const std::string& relPath, const std::string& bytes) const {
  const std::string path = Root() + "/" + relPath;
  // Root() + "/" guarantees a slash, so the search cannot fail; "a/b.bin" makes www/a before the
  // file is written.
  const size_t slash = path.rfind('/');
  if (!MakeFolders(path.substr(0, slash))) return false;
  return WriteAll(path, bytes);
}

bool CFakeWeb::SetPostReply(const std::string& bytes) const {
  return WriteAll(folder_ + "/post_reply.txt", bytes);
}

std::string CFakeWeb::UploadPath(int requestNumber) const {
  return folder_ + "/upload-" + std::to_string(requestNumber) + ".bin";
}

// The transcript names one file per line, each holding the raw bytes of one request.
std::vector<CFakeWeb::Request> CFakeWeb::Requests() const {
  std::vector<Request> out;
  std::ifstream list(folder_ + "/transcript.txt");
  std::string name;
  while (std::getline(list, name)) {
    Request r;
    r.raw = ReadAll(folder_ + "/" + name);
    // Without a blank line end is npos: the whole text is then taken as the head and the body
    // stays empty.
    const size_t end = r.raw.find("\r\n\r\n");
    const std::string head = r.raw.substr(0, end);
    if (end != std::string::npos) r.body = r.raw.substr(end + 4);
    size_t from = 0;
    bool firstLine = true;
    while (from <= head.size()) {
      size_t eol = head.find("\r\n", from);
      if (eol == std::string::npos) eol = head.size();
      const std::string line = head.substr(from, eol - from);
      if (firstLine) {
        r.requestLine = line;
        const size_t sp1 = line.find(' ');
        const size_t sp2 = line.find(' ', sp1 == std::string::npos ? line.size() : sp1 + 1);
        r.method = line.substr(0, sp1);
        // For "GET /db.bin HTTP/1.0" the spaces are at 3 and 11, giving 7 characters, "/db.bin".
        // With no second space the length is huge and substr cuts it at the end of the line.
        if (sp1 != std::string::npos) r.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        firstLine = false;
      } else if (!line.empty()) {
        r.headers.push_back(line);
      }
      from = eol + 2;
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace qorn::test
