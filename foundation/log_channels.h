// Ten numbered log files plus the console (-1), each file flushed at most once per interval.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "foundation/locker.h"

namespace qorn {

class CLogChannels {
 public:
  static constexpr int kChannelCount = 10;
  static constexpr int kConsole = -1;
  static constexpr int kBufferSize = 65536;

  // The process-wide instance, created on first use (null without memory).
  static CLogChannels* GetInstance();
  // Deletes the instance, closing every channel.
  static void DestroyInstance();

  // 1; -1 channel outside 0..9; -2 already open; -3 the file cannot be opened.
  int Open(int channel, const char* path, int flushSeconds, bool append);
  // 1; -1 channel outside 0..9; -2 not open.
  int Close(int channel);
  void CloseAll();
  // 1 written; 0 channel neither -1 nor 0..9; -1 channel not open.
  int Printf(int channel, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int VPrintf(int channel, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
  // Writes the text unchanged (no line end added) and flushes when more than the channel's
  // interval has passed since its last flush.
  void Output(int channel, const char* text);

  // Holds every channel (recursive) across several writes; each call above takes it itself.
  void Lock() { m_locker.Lock(); }
  void Unlock() { m_locker.Unlock(); }

  // The clock of the flush rule, seconds; null restores the wall clock (seconds since 1970).
  void SetClock(std::function<int64_t()> now);

 private:
  CLogChannels();
  ~CLogChannels();
  CLogChannels(const CLogChannels&) = delete;
  CLogChannels& operator=(const CLogChannels&) = delete;

  int64_t Now() const;
  bool IsOpen(int channel) const;

  struct Channel {
    FILE* file = nullptr;
    int64_t lastFlush = 0;
    int flushSeconds = 0;
  };

  Channel m_channels[kChannelCount];
  char m_buffer[kBufferSize];
  CLocker m_locker;
  std::function<int64_t()> m_now;
};

}  // namespace qorn
