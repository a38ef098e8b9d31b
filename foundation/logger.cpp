/*
 * Writes log lines to a file, the console or a handle, and gives owning objects a level-filtered
 * way to reach such a writer. A call on CLogInterface tests the level in LogV, then WriteV formats
 * the text and WriteLocked sends it out by mode. File names with the marker are built again from
 * the date on each rotation, and the session identifier in the marker lines ties the pieces of one
 * run together. The mode must be set to file before Open is called.
 */
#include "foundation/logger.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace qorn {

namespace {

// The finaliser of splitmix64: every bit of the value reaches every bit of the result.
uint64_t MixBits(uint64_t z) {
  z += 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

CLogger::CLogger() {
  // The session identifier only tells runs apart in the log; it needs no strength, and a logger
  // is made for every reading of a file: the clocks and a count of the loggers made, mixed.
  static std::atomic<uint64_t> made{0};
  const auto now = static_cast<uint64_t>(UnixTimeNow());
  const auto counter = static_cast<uint64_t>(PerformanceCounter());
  // The count sits above the 32 tick bits, so loggers made within the same tick still get
  // different serials.
  const uint64_t serial = (made.fetch_add(1) << 32) | TickCount();
  uint64_t id = MixBits(now ^ MixBits(counter ^ MixBits(serial)));
  for (unsigned char& b : m_sessionId) {
    b = static_cast<unsigned char>(id & 0xFF);
    id >>= 8;
  }
}

CLogger::~CLogger() { Close(); }

void CLogger::BeforeConsoleOutput(int /*attribute*/) {}

void CLogger::AfterConsoleOutput() {}

void CLogger::SetDateSource(std::function<LocalTime()> source) {
  const std::lock_guard<CLocker> guard(m_locker);
  m_dateSource = std::move(source);
}

void CLogger::FormatSessionId(char* out) const {
  if (out == nullptr) return;
  static const char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 8; ++i) {
    // High half first: a byte of 0x3F gives "3" and then "F".
    out[2 * i] = kHex[m_sessionId[i] >> 4];
    out[2 * i + 1] = kHex[m_sessionId[i] & 0x0F];
  }
  out[16] = '\0';
}

FILE* CLogger::OpenDated(bool append) {
  std::string name = m_template;
  if (m_isTemplate) {
    LocalTime today = m_dateSource ? m_dateSource() : GetLocalTime();
    char date[32];
    snprintf(date, sizeof date, "%04d%02d%02d", static_cast<int>(today.year),
             static_cast<int>(today.month), static_cast<int>(today.day));
    // Open has checked that the marker is there, so find succeeds. On 5 March 2024
    // "app<ROTATE>.log" becomes "app20240305.log".
    name.replace(name.find(kRotateMarker), strlen(kRotateMarker), date);
  }
  FILE* file = fopen(name.c_str(), append ? "a" : "w");
  if (file == nullptr) return nullptr;
  m_fileName = name;
  if (m_isTemplate) {
    char id[17];
    FormatSessionId(id);
    fprintf(file, "; [%s] STARTING LOGFILE >>>\n", id);
  }
  return file;
}

int CLogger::Open(const char* name, bool append) {
  if (m_mode != kModeFile || name == nullptr) return 0;
  std::string text(name);
  if (text.size() >= static_cast<size_t>(kMaxNameLength)) return 0;
  size_t marker = text.find(kRotateMarker);
  bool isTemplate = marker != std::string::npos;
  // Only the file name may vary with the date: "logs/app<ROTATE>.txt" passes,
  // "logs<ROTATE>/app.txt" is refused. The refusals up to here leave an earlier file open.
  if (isTemplate &&
      text.find_first_of("\\/", marker + strlen(kRotateMarker)) != std::string::npos) {
    return 0;
  }
  const std::lock_guard<CLocker> guard(m_locker);
  // This must run before m_isTemplate changes, because that flag decides whether the old file gets
  // its ending line.
  CloseLocked();  // a file left open by an earlier Open is ended properly
  m_isTemplate = isTemplate;
  m_template = text;
  m_file = OpenDated(append);
  m_lineCount = 0;
  if (m_file == nullptr) {
    m_isTemplate = false;
    return 0;
  }
  return 1;
}

int CLogger::Write(int attribute, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = WriteV(attribute, format, args);
  va_end(args);
  return result;
}

int CLogger::WriteV(int attribute, const char* format, va_list args) {
  {
    // A logger that is off writes nothing: nothing to format, no time to read.
    const std::lock_guard<CLocker> guard(m_locker);
    if (m_mode == kModeOff) return 1;
  }
  // Text, stamp and thread number are prepared on the caller's stack without the lock, so other
  // threads do not wait for the formatting.
  char text[kMaxTextLength + 1];
  if (format == nullptr) {
    text[0] = '\0';
  } else {
    vsnprintf(text, sizeof text, format, args);
  }
  char stamp[20];
  COSDep::GetTimestamp(stamp);
  uint32_t threadId = CurrentThreadId();
  const std::lock_guard<CLocker> guard(m_locker);
  WriteLocked(attribute, text, stamp, threadId);
  return 1;
}

void CLogger::WriteLocked(int attribute, const char* text, const char* stamp, uint32_t threadId) {
  // One copy serves the whole line: a failed Rotate below sets m_mode to off, yet the echo of this
  // line still reaches the console.
  const int mode = m_mode;
  if (mode == kModeHandle) {
    COSDep::WriteCountedString(m_handle, text);
    return;
  }
  if (mode == kModeFile) {
    if (m_file != nullptr) {
      if (m_plain) {
        fprintf(m_file, "%s\n", text);
      } else {
        fprintf(m_file, "%s|%08x| %s\n", stamp, threadId, text);
      }
      ++m_lineCount;
      // With a limit of 3, the third line is written and then triggers the rotation. A file
      // without a template just starts counting again, and the "; " marker lines are not counted.
      if (m_lineLimit > 0 && m_lineCount >= m_lineLimit) {
        if (m_isTemplate) Rotate();
        m_lineCount = 0;
      }
    }
    if (!m_echo) return;
  } else if (mode != kModeConsole) {
    return;
  }
  // Both hooks run under the lock, so a colour set here cannot spill onto another thread's line
  // from this logger.
  BeforeConsoleOutput(attribute);
  if (m_plain || m_echo) {
    printf("%s\n", text);
  } else {
    printf("%s| %s\n", stamp, text);
  }
  AfterConsoleOutput();
}

int CLogger::Rotate() {
  // Also called from a write, which holds the lock already (it is recursive).
  const std::lock_guard<CLocker> guard(m_locker);
  if (!m_isTemplate || m_file == nullptr) return 0;
  char id[17];
  FormatSessionId(id);
  ++m_rotation;
  fprintf(m_file, "; >>> ROTATING LOGFILE [%s:%03d]\n", id, m_rotation);
  fclose(m_file);
  // Appending matters: a second rotation on the same day yields the same name, and "w" would erase
  // the lines already written.
  m_file = OpenDated(true);
  if (m_file == nullptr) {
    // With the mode off, later writes return early in WriteV instead of meeting a null file.
    m_mode = kModeOff;
    m_isTemplate = false;
    return 0;
  }
  fprintf(m_file, "; [%s:%03d] ROTATING LOGFILE >>>\n", id, m_rotation);
  return 1;
}

void CLogger::CloseLocked() {
  if (m_file != nullptr) {
    if (m_isTemplate) {
      char id[17];
      FormatSessionId(id);
      fprintf(m_file, "; >>> ENDING LOGFILE [%s]\n", id);
    }
    fclose(m_file);
    m_file = nullptr;
  }
  if (m_mode == kModeHandle && m_handle != kInvalidHandle) {
    COSDep::CloseHandle(m_handle);
    // Marking the handle invalid keeps a second Close, such as the destructor's, from closing the
    // same number again.
    m_handle = kInvalidHandle;
  }
}

void CLogger::Close() {
  const std::lock_guard<CLocker> guard(m_locker);
  CloseLocked();
}

CLogInterface::~CLogInterface() { SetLogger(nullptr, false); }

void CLogInterface::SetLogger(CLogger* logger, bool owned) {
  // Passing the same logger again only changes the ownership flag; deleting it here would leave
  // m_logger dangling.
  if (m_owned && m_logger != nullptr && m_logger != logger) delete m_logger;
  m_logger = logger;
  m_owned = logger != nullptr && owned;
}

int CLogInterface::Log(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = LogV(level, kDefaultAttribute, format, args);
  va_end(args);
  return result;
}

int CLogInterface::LogAttr(int level, int attribute, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = LogV(level, attribute, format, args);
  va_end(args);
  return result;
}

int CLogInterface::LogV(int level, int attribute, const char* format, va_list args) {
  if (m_logger == nullptr) return -1;
  // Tested before any formatting, so dropped lines cost little. At the default level 3, kLogInfo
  // (3) passes and kLogTrace (9) does not.
  if (level > m_logger->GetLevel()) return 0;
  m_logger->WriteV(attribute, format, args);
  return 1;
}

}  // namespace qorn
