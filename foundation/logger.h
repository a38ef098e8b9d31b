// Log writer objects: a file (whose name may hold the date), the console or a handle, with
// rotation after a number of lines and time-stamped lines; and the interface their owners
// log through.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "foundation/locker.h"
#include "foundation/log_levels.h"
#include "foundation/os_dep.h"
#include "platform/clock.h"

namespace qorn {

class CLogger {
 public:
  static constexpr int kModeOff = 0;
  static constexpr int kModeConsole = 1;
  static constexpr int kModeFile = 2;
  static constexpr int kModeHandle = 3;
  static constexpr int kMaxNameLength = 260;  // names must be shorter
  static constexpr int kMaxTextLength = 4096;
  static constexpr const char* kRotateMarker = "<ROTATE>";

  CLogger();
  // Hooks around console output; the attribute is the caller's console colour.
  virtual void BeforeConsoleOutput(int attribute);
  virtual void AfterConsoleOutput();
  // Close, then the locker goes.
  virtual ~CLogger();
  CLogger(const CLogger&) = delete;
  CLogger& operator=(const CLogger&) = delete;

  // Set by the owner after construction.
  void SetMode(int mode) { m_mode = mode; }
  void SetLevel(int level) { m_level = level; }
  void SetPlain(bool plain) { m_plain = plain; }
  void SetEcho(bool echo) { m_echo = echo; }
  void SetLineLimit(int limit) { m_lineLimit = limit; }  // 0 or less: no limit
  // The handle of mode 3; the logger closes it on Close.
  void SetHandle(OSHandle handle) { m_handle = handle; }
  // The local date used in the names of "<ROTATE>" files; null restores the clock's.
  void SetDateSource(std::function<LocalTime()> source);

  int GetMode() const { return m_mode; }
  int GetLevel() const { return m_level; }
  int GetLineCount() const { return m_lineCount; }
  int GetRotation() const { return m_rotation; }
  bool IsTemplate() const { return m_isTemplate; }
  // The name of the file opened last.
  const std::string& GetFileName() const { return m_fileName; }

  // Mode 2 only. A name holding "<ROTATE>" is a template: the marker becomes today's date
  // ("%04d%02d%02d"); refused when a "\" or "/" follows the marker. Names must be shorter
  // than 260 characters. 1, or 0 when refused or the file cannot be opened.
  int Open(const char* name, bool append);
  // Formats at most 4096 characters and writes them by mode. Returns 1.
  int Write(int attribute, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int WriteV(int attribute, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
  // Reopens the template with the date of the moment; 0 without a template file, or when the
  // reopening fails (the logger then switches off).
  int Rotate();
  void Close();
  // The 16 upper-case hexadecimal digits of the session identifier; out holds 17 bytes.
  void FormatSessionId(char* out) const;

 private:
  FILE* OpenDated(bool append);
  void WriteLocked(int attribute, const char* text, const char* stamp, uint32_t threadId);
  void CloseLocked();

  CLocker m_locker;
  int m_mode = kModeOff;
  int m_level = 3;
  FILE* m_file = nullptr;
  OSHandle m_handle = kInvalidHandle;
  bool m_plain = false;
  bool m_echo = false;
  int m_lineLimit = 150000;
  int m_lineCount = 0;
  unsigned char m_sessionId[8] = {};
  int m_rotation = 0;
  bool m_isTemplate = false;
  std::string m_template;
  std::string m_fileName;
  std::function<LocalTime()> m_dateSource;
};

// Base of the objects that log through an optional CLogger.
class CLogInterface {
 public:
  static constexpr int kDefaultAttribute = 7;

  CLogInterface() = default;
  ~CLogInterface();
  CLogInterface(const CLogInterface&) = delete;
  CLogInterface& operator=(const CLogInterface&) = delete;

  // Replaces the logger; an owned one is deleted when replaced or with this object.
  void SetLogger(CLogger* logger, bool owned);
  CLogger* GetLogger() const { return m_logger; }

  // -1 without a logger; 0 when level is above the logger's level; else writes and gives 1.
  int Log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int LogAttr(int level, int attribute, const char* format, ...)
      __attribute__((format(printf, 4, 5)));

 private:
  int LogV(int level, int attribute, const char* format, va_list args)
      __attribute__((format(printf, 4, 0)));

  CLogger* m_logger = nullptr;
  bool m_owned = false;
};

}  // namespace qorn
