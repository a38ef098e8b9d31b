// The process log sink: one current destination (file, console or callback) with a level
// filter and a stack of up to 5 saved destinations. Every call holds the sink's lock, so a
// worker thread may log while the window thread logs or changes the sink; a callback runs under
// the lock (it may log itself, never wait for another thread that logs).
#pragma once

#include "foundation/log_levels.h"

namespace qorn {

// Receives one message without line end; the result is returned by LogMessageAlways.
using LogSinkCallback = int (*)(void* userData, const char* text);

struct LogSinkConfig {
  int mode = 1;                    // 0 append to a file, 2 callback, any other value the console
  int maxLevel = 0;                // messages of a higher level are dropped
  const char* filePath = nullptr;  // mode 0
  void* userData = nullptr;        // passed to the callback
  LogSinkCallback callback = nullptr;  // mode 2
};

constexpr int kLogSinkFile = 0;
constexpr int kLogSinkConsole = 1;
constexpr int kLogSinkCallback = 2;
constexpr int kLogSinkStackDepth = 5;
constexpr int kLogMessageMaxLength = 4096;

// Replaces the current sink; the replaced sink's file is closed. Null: no sink, 1.
// Otherwise 1, -1 when the file of mode 0 cannot be opened for appending, 0 without memory.
int LogSetSink(const LogSinkConfig* config);
// Closes the file of a file sink and drops the current sink.
void LogCloseSink();
// Writes one line when a sink exists and level is at most its maximum level. The text is cut
// to 4096 characters and loses its trailing CR and LF characters.
void LogMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same without the level test; the writer's result, 0 without a sink.
int LogMessageAlways(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Saves the current sink and leaves none; 0 when 5 are saved already.
int LogPushSink();
// Closes the current sink and restores the last saved one; 0 when none is saved.
int LogPopSink();
// How many sinks are saved. A caller that ends early (an exception) pops back to the depth it
// began at with LogPopSinksTo, so that no sink of the abandoned work (a callback over its local
// data) stays current.
int LogSavedSinkCount();
void LogPopSinksTo(int depth);
// Makes a sink current for a scope: the current sink is saved and comes back when the scope ends,
// however it ends. When five sinks are saved already the save is refused: then the given sink is
// not set either, the caller's stays current, and nothing is restored at the end (popping there
// would take away the caller's own saved sink).
class [[nodiscard]] ScopedLogSink {
 public:
  [[nodiscard]] explicit ScopedLogSink(const LogSinkConfig& config);
  ~ScopedLogSink();
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

  // LogSetSink's answer for the given sink (1 set, -1 the file cannot be opened, 0 without
  // memory), 0 when the save was refused.
  int Result() const { return result_; }

 private:
  bool pushed_ = false;
  int result_ = 0;
};

// Removes trailing "\n" and "\r" characters in place.
void StripLineEnd(char* text);

}  // namespace qorn
