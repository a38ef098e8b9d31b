/*
 * Sends log lines to one current destination and lets callers set it aside and bring it back
 * later. A message passes the level test, is formatted and stripped in WriteToSink, then goes
 * through a function pointer, so file, console and callback sinks share one path. The current sink
 * and the stack of saved ones are shared by all threads and used under one recursive lock.
 */
#include "foundation/log_sink.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace qorn {

namespace {

struct Sink {
  LogSinkConfig config;  // callback replaced by the own writer in modes 0 and 1
  std::string path;
  FILE* file = nullptr;
};

// Recursive: a callback sink may log again.
std::recursive_mutex g_mutex;
Sink* g_current = nullptr;
// A slot in use may be null: a push without a sink saves "no sink", and the matching pop brings
// that state back.
Sink* g_stack[kLogSinkStackDepth] = {};
int g_stackSize = 0;

int FileWriter(void* userData, const char* text) {
  FILE* file = static_cast<FILE*>(userData);
  if (file == nullptr) return 0;
  int ok = fprintf(file, "%s\n", text) >= 0;
  // Buffered text may fail only when it is flushed, so a failed flush turns the result to 0 even
  // after fprintf succeeded.
  if (fflush(file) != 0) ok = 0;
  return ok;
}

int ConsoleWriter(void* /*userData*/, const char* text) { return printf("%s\n", text) >= 0; }

void DestroySink(Sink* sink) {
  if (sink == nullptr) return;
  if (sink->file != nullptr) fclose(sink->file);
  delete sink;
}

__attribute__((format(printf, 1, 0))) int WriteToSink(const char* format, va_list args) {
  char text[kLogMessageMaxLength + 1];
  vsnprintf(text, sizeof text, format, args);
  StripLineEnd(text);
  if (g_current->config.callback == nullptr) return 0;
  return g_current->config.callback(g_current->config.userData, text);
}

}  // namespace

int LogSetSink(const LogSinkConfig* config) {
  std::lock_guard<std::recursive_mutex> guard(g_mutex);
  // The old sink goes before the new one is tried, so after a result of 0 or -1 no sink is
  // current.
  DestroySink(g_current);
  g_current = nullptr;
  if (config == nullptr) return 1;

  Sink* sink = new (std::nothrow) Sink;
  if (sink == nullptr) return 0;
  sink->config = *config;
  try {
    if (config->filePath != nullptr) sink->path = config->filePath;
  } catch (const std::bad_alloc&) {
    delete sink;
    return 0;
  }
  // The stored config points at the sink's own copy of the path, so it does not depend on how long
  // the caller keeps its string.
  sink->config.filePath = sink->path.c_str();
  if (config->mode == kLogSinkFile) {
    sink->file = config->filePath != nullptr ? fopen(sink->path.c_str(), "a") : nullptr;
    if (sink->file == nullptr) {
      delete sink;
      return -1;
    }
    sink->config.userData = sink->file;
    sink->config.callback = &FileWriter;
  } else if (config->mode != kLogSinkCallback) {
    sink->config.userData = nullptr;
    sink->config.callback = &ConsoleWriter;
  }
  g_current = sink;
  return 1;
}

void LogCloseSink() {
  std::lock_guard<std::recursive_mutex> guard(g_mutex);
  DestroySink(g_current);
  g_current = nullptr;
}

void LogMessage(int level, const char* format, ...) {
  std::lock_guard<std::recursive_mutex> guard(g_mutex);
  if (g_current == nullptr || level > g_current->config.maxLevel || format == nullptr) return;
  va_list args;
  va_start(args, format);
  WriteToSink(format, args);
  va_end(args);
}

int LogMessageAlways(const char* format, ...) {
  std::lock_guard<std::recursive_mutex> guard(g_mutex);
  if (g_current == nullptr || format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int result = WriteToSink(format, args);
  va_end(args);
  return result;
}

int LogPushSink() {
  std::lock_guard<std::recursive_mutex> guard(g_mutex);
  if (g_stackSize >= kLogSinkStackDepth) return 0;
  g_stack[g_stackSize++] = g_current;
  g_current = nullptr;
  return 1;
}

int LogPopSink() {
  std::lock_guard<std::recursive_mutex> guard(g_mutex);
  if (g_stackSize == 0) return 0;
  LogCloseSink();
  g_current = g_stack[--g_stackSize];
  g_stack[g_stackSize] = nullptr;
  return 1;
}

int LogSavedSinkCount() {
  std::lock_guard<std::recursive_mutex> guard(g_mutex);
  return g_stackSize;
}

void LogPopSinksTo(int depth) {
  std::lock_guard<std::recursive_mutex> guard(g_mutex);
  // With a negative depth the size test stays true; LogPopSink's 0 on an empty stack then ends the
  // loop.
  while (g_stackSize > depth && LogPopSink() == 1) {
  }
}

ScopedLogSink::ScopedLogSink(const LogSinkConfig& config) {
  pushed_ = LogPushSink() == 1;
  // If this fails after the push, the scope runs without a sink and its messages are dropped; the
  // destructor still restores the saved one.
  if (pushed_) result_ = LogSetSink(&config);
}

ScopedLogSink::~ScopedLogSink() {
  if (pushed_) LogPopSink();
}

void StripLineEnd(char* text) {
  if (text == nullptr) return;
  size_t n = strlen(text);
  while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r')) text[--n] = '\0';
}

}  // namespace qorn
