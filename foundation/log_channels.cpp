/*
 * Writes formatted text to numbered log files or to the console. Printf goes through VPrintf,
 * which formats into the shared m_buffer and hands it to Output for writing and timed flushing.
 * m_locker guards the channels and the buffer; it is taken again in nested calls, so it must stay
 * recursive. A separate mutex guards the single instance.
 */
#include "foundation/log_channels.h"

#include <mutex>
#include <new>

#include "platform/clock.h"

namespace qorn {

namespace {
std::mutex g_instanceMutex;
CLogChannels* g_instance = nullptr;

bool IsFileChannel(int channel) { return channel >= 0 && channel < CLogChannels::kChannelCount; }
}  // namespace

CLogChannels* CLogChannels::GetInstance() {
  std::lock_guard<std::mutex> guard(g_instanceMutex);
  // Null when memory runs out; the next call tries again.
  if (g_instance == nullptr) g_instance = new (std::nothrow) CLogChannels;
  return g_instance;
}

// Pointers obtained earlier from GetInstance dangle after this.
void CLogChannels::DestroyInstance() {
  std::lock_guard<std::mutex> guard(g_instanceMutex);
  delete g_instance;
  g_instance = nullptr;
}

CLogChannels::CLogChannels() { m_buffer[0] = '\0'; }

CLogChannels::~CLogChannels() { CloseAll(); }

int64_t CLogChannels::Now() const { return m_now ? m_now() : UnixTimeNow(); }

bool CLogChannels::IsOpen(int channel) const {
  return channel == kConsole || (IsFileChannel(channel) && m_channels[channel].file != nullptr);
}

void CLogChannels::SetClock(std::function<int64_t()> now) {
  const std::lock_guard<CLocker> guard(m_locker);
  m_now = std::move(now);
}

int CLogChannels::Open(int channel, const char* path, int flushSeconds, bool append) {
  if (!IsFileChannel(channel)) return -1;
  const std::lock_guard<CLocker> guard(m_locker);
  Channel& c = m_channels[channel];
  if (c.file != nullptr) return -2;
  // A null path ends as -3, like a failed fopen.
  c.file = path != nullptr ? fopen(path, append ? "a" : "w") : nullptr;
  if (c.file == nullptr) return -3;
  c.flushSeconds = flushSeconds;
  c.lastFlush = Now();
  return 1;
}

int CLogChannels::Close(int channel) {
  if (!IsFileChannel(channel)) return -1;
  const std::lock_guard<CLocker> guard(m_locker);
  Channel& c = m_channels[channel];
  if (c.file == nullptr) return -2;
  fclose(c.file);
  c.file = nullptr;
  return 1;
}

void CLogChannels::CloseAll() {
  for (int i = 0; i < kChannelCount; ++i) {
    if (m_channels[i].file != nullptr) Close(i);
  }
}

int CLogChannels::Printf(int channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = VPrintf(channel, format, args);
  va_end(args);
  return result;
}

int CLogChannels::VPrintf(int channel, const char* format, va_list args) {
  if (channel != kConsole && !IsFileChannel(channel)) return 0;
  if (format == nullptr) return 0;
  // Held until Output returns, or another thread could overwrite m_buffer before it is written.
  // Longer text is cut to the buffer's size.
  const std::lock_guard<CLocker> guard(m_locker);
  if (!IsOpen(channel)) return -1;
  vsnprintf(m_buffer, sizeof m_buffer, format, args);
  Output(channel, m_buffer);
  return 1;
}

void CLogChannels::Output(int channel, const char* text) {
  if (text == nullptr) return;
  const std::lock_guard<CLocker> guard(m_locker);
  if (channel == kConsole) {
    fputs(text, stdout);
  } else if (IsFileChannel(channel) && m_channels[channel].file != nullptr) {
    Channel& c = m_channels[channel];
    fputs(text, c.file);
    int64_t now = Now();
    // Tested only when something is written, and strictly: with flushSeconds 5 and a last flush at
    // 100, a write at 105 stays buffered and one at 106 flushes.
    if (now - c.lastFlush > c.flushSeconds) {
      fflush(c.file);
      c.lastFlush = now;
    }
  }
}

}  // namespace qorn
