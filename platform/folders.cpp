/*
 * Folder paths are worked out from the environment, the home folder and process-wide overrides,
 * and are created only when asked for. Path functions pick a name, and Ensure passes it to
 * CreateFolders; an empty string means failure all along that chain. The overrides live in shared
 * globals, read and written under their mutex. The installation folder is searched for among
 * existing folders and is not created here.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/platform_globals.h"
#include "platform/system_error_text.h"

namespace qorn {

namespace {

// An environment value, or empty when unset.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable and one set to nothing look the same to callers, so both lead to the
  // default.
  return value ? std::string(value) : std::string();
}

// An XDG base folder is used only when absolute; otherwise the default below the home folder.
std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system states no size, hence the fallback.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  struct passwd pw;
  struct passwd* result = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, leaving result null. pw_dir points into
  // buffer, so the return copies it before buffer goes.
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_dir)
    return result->pw_dir;
  return std::string();
}

std::string XdgFolder(const char* variable, const char* homeRelative) {
  std::string value = Env(variable);
  // A relative value would depend on the current folder, so it is passed over as if unset.
  if (!value.empty() && value[0] == '/') return value;
  std::string home = HomeFolder();
  if (home.empty()) return std::string();
  return JoinNative(home, homeRelative);
}

std::string Ensure(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no home folder";
    return std::string();
  }
  if (!CreateFolders(path, error)) return std::string();
  return path;
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  // The parent of "/a" is the root itself; cutting at the slash would give an empty string, which
  // here means no parent.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ConfigFolderPath() {
  std::string over = Env("QORN_CONFIG_HOME");
  // The override is taken as it stands: no subfolder is added and a relative path is accepted,
  // unlike the XDG value.
  if (!over.empty()) return over;
  std::string base = XdgFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : JoinNative(base, "NORBA");
}

std::string DataFolderPath() {
  std::string over = Env("QORN_DATA_HOME");
  if (!over.empty()) return over;
  std::string base = XdgFolder("XDG_DATA_HOME", ".local/share");
  return base.empty() ? base : JoinNative(base, "NORBA/QORN");
}

std::string SystemConfigFolderPath() {
  detail::PlatformGlobals& g = detail::Globals();
  std::lock_guard<std::mutex> lock(g.mutex);
  return g.systemConfigFolder.empty() ? std::string("/etc/NORBA") : g.systemConfigFolder;
}

std::string RuntimeFolderPath() {
  std::string runtime = Env("XDG_RUNTIME_DIR");
  // The runtime folder must already exist, as it is not created on this branch; it is used
  // directly, without a subfolder of the program.
  if (!runtime.empty() && runtime[0] == '/' && IsFolder(runtime)) return runtime;
  return ConfigFolderPath();
}

std::string ConfigFolder(std::string* error) { return Ensure(ConfigFolderPath(), error); }
std::string DataFolder(std::string* error) { return Ensure(DataFolderPath(), error); }
std::string RuntimeFolder(std::string* error) { return Ensure(RuntimeFolderPath(), error); }

std::string InstallFolderFor(const std::string& executablePath) {
  std::string binFolder = ParentOf(executablePath);
  // For "/usr/bin/qorn" the folder is "/usr/bin", its last part is "bin", and the candidate is
  // "/usr/share/qorn". An empty executable path fails this test and goes on to the build-time
  // folders.
  if (BaseName(binFolder) == "bin") {
    std::string candidate = JoinNative(ParentOf(binFolder), "share/qorn");
    if (IsFolder(candidate)) return candidate;
  }
#ifdef QORN_BUILD_SHARE_DIR
  if (IsFolder(QORN_BUILD_SHARE_DIR)) return QORN_BUILD_SHARE_DIR;
#endif
#ifdef QORN_SOURCE_SHARE_DIR
  if (IsFolder(QORN_SOURCE_SHARE_DIR)) return QORN_SOURCE_SHARE_DIR;
#endif
  return std::string();
}

std::string InstallFolder() {
  {
    // The block releases the mutex before the file system is touched; the override is returned as
    // a copy made under the lock, without a check that it exists.
    detail::PlatformGlobals& g = detail::Globals();
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.installFolder.empty()) return g.installFolder;
  }
  std::vector<char> buffer(4096);
  ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
  std::string exe;
  // readlink adds no terminator and cuts a long path silently, so a completely filled buffer
  // counts as a failure and exe stays empty.
  if (n > 0 && static_cast<size_t>(n) < buffer.size()) exe.assign(buffer.data(), n);
  return InstallFolderFor(exe);
}

void SetInstallFolderOverride(std::string folder) {
  detail::PlatformGlobals& g = detail::Globals();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.installFolder = std::move(folder);
}

void SetSystemConfigFolderOverride(std::string folder) {
  detail::PlatformGlobals& g = detail::Globals();
  std::lock_guard<std::mutex> lock(g.mutex);
  g.systemConfigFolder = std::move(folder);
}

bool CreateFolders(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "nome di cartella vuoto";
    return false;
  }
  // Create each missing component in turn, from the top.
  size_t pos = 0;
  while (true) {
    size_t slash = path.find('/', pos);
    // For "/a/b" the parts are "" (skipped), "/a" and "/a/b", so each parent exists before its
    // child is made. Folders that already exist keep their mode.
    std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    if (!part.empty() && part != "/" && !IsFolder(part)) {
      if (mkdir(part.c_str(), 0700) == 0) {
        chmod(part.c_str(), 0700);  // whatever the umask
      } else if (errno != EEXIST) {
        if (error) *error = part + ": " + SystemErrorText(errno);
        return false;
      }
      // EEXIST may mean that another process made the folder since the first check, or that a file
      // holds the name; this second look tells them apart.
      if (!IsFolder(part)) {
        if (error) *error = part + ": " + SystemErrorText(ENOTDIR);
        return false;
      }
    }
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return true;
}

std::string JoinNative(std::string_view folder, std::string_view relativeName) {
  std::string name(relativeName);
  for (char& c : name)
    if (c == '\\') c = '/';
  if (folder.empty()) return name;
  std::string result(folder);
  if (result.back() != '/') result += '/';
  // Leading slashes of the name are dropped so that it stays relative to the folder: "/a" with
  // "\b\c" gives "/a/b/c". With an empty folder they are kept.
  size_t skip = 0;
  while (skip < name.size() && name[skip] == '/') ++skip;
  result.append(name, skip, std::string::npos);
  return result;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts; when stat fails, for want of permission for
  // instance, the answer is false.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string RealPath(const std::string& path) {
  if (path.empty()) return {};
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path absolute = fs::absolute(fs::path(path), ec);
  // The error_code overloads report failure without throwing their file system errors. Each
  // fallback cleans up the best path reached so far by text alone, so "a/../b" becomes "b" without
  // looking at links.
  if (ec) return fs::path(path).lexically_normal().string();
  fs::path real = fs::weakly_canonical(absolute, ec);
  if (ec) return absolute.lexically_normal().string();
  return real.string();
}

std::string AbsolutePathAsGiven(const std::string& path) {
  if (path.empty()) return {};
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), ec);
  // No normalising here: removing "link/.." as text could name a different folder from the one the
  // system reaches through the link.
  return ec ? path : absolute.string();
}

}  // namespace qorn
