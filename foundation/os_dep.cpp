/*
 * Wraps a recursive mutex as a critical section, formats local time stamps and writes
 * length-prefixed text to a file descriptor. The functions keep no state of their own; the caller
 * owns the structures, buffers and handles passed in.
 */
#include "foundation/os_dep.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "platform/clock.h"

namespace qorn {

int COSDep::InitCriticalSection(OSCriticalSection* /*cs*/) {
  // The recursive mutex is ready as soon as the structure exists.
  return 1;
}

void COSDep::DeleteCriticalSection(OSCriticalSection* /*cs*/) {}

void COSDep::EnterCriticalSection(OSCriticalSection* cs) {
  // Each enter needs its own leave by the same thread, as the mutex counts how often it was taken.
  if (cs != nullptr) cs->mutex.lock();
}

void COSDep::LeaveCriticalSection(OSCriticalSection* cs) {
  if (cs != nullptr) cs->mutex.unlock();
}

int COSDep::GetTimestamp(char* out) {
  if (out == nullptr) return 0;
  LocalTime now = GetLocalTime();
  // Each field is cut to its width so the text always fits the 20 bytes.
  snprintf(out, 20, "%04d-%02d-%02d|%02d:%02d:%02d", static_cast<int>(now.year % 10000),
           static_cast<int>(now.month % 100), static_cast<int>(now.day % 100),
           static_cast<int>(now.hour % 100), static_cast<int>(now.minute % 100),
           static_cast<int>(now.second % 100));
  return 1;
}

int COSDep::WriteCountedString(OSHandle handle, const char* text) {
  if (handle < 0) return 0;
  size_t length = text != nullptr ? strlen(text) : 0;
  if (length > UINT32_MAX - 4) return 0;
  std::vector<unsigned char> record;
  try {
    record.resize(4 + length);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  uint32_t n = static_cast<uint32_t>(length);
  // Shifting fixes the byte order whatever the processor: a length of 300 (0x12C) goes out as 2C
  // 01 00 00. A null text sends four zero bytes.
  record[0] = static_cast<unsigned char>(n & 0xFF);
  record[1] = static_cast<unsigned char>((n >> 8) & 0xFF);
  record[2] = static_cast<unsigned char>((n >> 16) & 0xFF);
  record[3] = static_cast<unsigned char>((n >> 24) & 0xFF);
  if (length > 0) memcpy(record.data() + 4, text, length);
  size_t done = 0;
  // A pipe or socket may take only part of the record, so the loop goes on from the first unsent
  // byte. An interrupted call is repeated; a write of 0 bytes ends the attempt, which could
  // otherwise loop forever.
  while (done < record.size()) {
    ssize_t w = write(handle, record.data() + done, record.size() - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (w == 0) return 0;
    done += static_cast<size_t>(w);
  }
  return 1;
}

int COSDep::CloseHandle(OSHandle handle) {
  if (handle >= 0) close(handle);
  return 1;
}

}  // namespace qorn
