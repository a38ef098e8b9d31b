// Operating-system helpers: critical sections, time stamps, handle output and path helpers.
#pragma once

#include <mutex>
#include <string>

namespace qorn {

// A critical section: a recursive lock (the thread that holds it may take it again).
struct OSCriticalSection {
  std::recursive_mutex mutex;
};

// A file handle for counted-string output: a POSIX file descriptor (-1 when none).
using OSHandle = int;
constexpr OSHandle kInvalidHandle = -1;

class COSDep {
 public:
  virtual ~COSDep() = default;

  // Critical sections (os_dep.cpp).
  static int InitCriticalSection(OSCriticalSection* cs);  // 1
  static void DeleteCriticalSection(OSCriticalSection* cs);
  static void EnterCriticalSection(OSCriticalSection* cs);
  static void LeaveCriticalSection(OSCriticalSection* cs);

  // Local time as "%04d-%02d-%02d|%02d:%02d:%02d"; out holds at least 20 bytes. Returns 1.
  static int GetTimestamp(char* out);
  // Writes the text's length as 4 bytes little-endian, then its bytes. Returns 1.
  static int WriteCountedString(OSHandle handle, const char* text);
  static int CloseHandle(OSHandle handle);  // 1

  // Path helpers (os_dep_paths.cpp). Folders are joined with the native separator; a name stored
  // with backslashes ("updates\updates.cfg") has them turned into native separators.
  static std::string JoinPath(const char* folder, const char* name);
  static std::string JoinPath3(const char* a, const char* b, const char* c);
  // part: 0 drive, 1 drive and folder, 2 name and extension, 3 extension, 4 name,
  // 5 path without extension, other: the whole path. Returns 1.
  static int GetPathPart(const std::string& path, std::string* out, int part);
  static std::string ReplaceExtension(const char* path, const char* extension,
                                      const char* alternative = nullptr);
};

}  // namespace qorn
