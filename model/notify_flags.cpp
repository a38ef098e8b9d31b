/*
 * Edits, tests and stores one 32-bit word of notification bits. MarkSide sets side bits without
 * checking the assigned bit; ClearSidesIfUnassigned ties the two together afterwards.
 */
#include "model/notify_flags.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include "model/my_file.h"

namespace qorn {

bool CNotifyFlags::SetAssigned(bool on) {
  if ((m_value & kOn) == 0) {
    // A following ClearSidesIfUnassigned then drops both sides too: 0x32 becomes 0x30, then 0.
    m_value &= ~kAssigned;
    return false;
  }
  if (on) m_value |= kAssigned;
  return on;
}

int CNotifyFlags::MarkSide(int side) {
  if (side == 0) {
    m_value |= kSide0;
    return 1;
  }
  if (side == 1) {
    m_value |= kSide1;
    return 1;
  }
  m_value &= ~(kSide0 | kSide1);
  return 0;
}

bool CNotifyFlags::ClearSide(int side) {
  const uint32_t before = m_value;
  if (side == 0) m_value &= ~kSide0;
  if (side == 1) m_value &= ~kSide1;
  return m_value != before;
}

bool CNotifyFlags::IsSideOn(int side) const {
  // Tested before the argument, so with both bits set even side 7 gives true instead of throwing.
  if ((m_value & (kSide0 | kSide1)) == (kSide0 | kSide1)) return true;
  if (side == 0) return (m_value & kSide0) != 0;
  if (side == 1) return (m_value & kSide1) != 0;
  throw std::invalid_argument("?bad args");
}

void CNotifyFlags::ClearSidesIfUnassigned() {
  if ((m_value & kAssigned) == 0) m_value &= ~(kSide0 | kSide1);
}

std::string CNotifyFlags::ToText() const {
  // The largest value, 4294967295, needs ten digits plus the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%" PRIu32, m_value);
  return text;
}

int CNotifyFlags::Write(CMyFile& stream) const {
  return stream.WriteInt32(static_cast<int32_t>(m_value));
}

int CNotifyFlags::Read(CMyFile& stream, int32_t fileVersion) {
  // Returns without consuming anything, so the stream position stays right for older documents.
  if (fileVersion < kNotifyFlagsVersion) return 1;
  uint32_t value = 0;
  if (stream.ReadInt32(value) != 1) return 0;
  m_value = value;
  return 1;
}

}  // namespace qorn
