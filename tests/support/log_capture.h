// Collects the process log while it lives (a callback sink), for tests that check logged lines.
#pragma once

#include <string>
#include <vector>

#include "foundation/log_sink.h"

namespace qorn::test {

class LogCapture {
 public:
  LogCapture() {
    LogSinkConfig config;
    config.mode = kLogSinkCallback;
    config.maxLevel = 10;
    config.userData = this;
    config.callback = &LogCapture::Receive;
    LogSetSink(&config);
  }
  ~LogCapture() { LogSetSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines;

 private:
  static int Receive(void* self, const char* text) {
    static_cast<LogCapture*>(self)->lines.emplace_back(text);
    return 1;
  }
};

}  // namespace qorn::test
