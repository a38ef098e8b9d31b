// The player-notification word kept by the meeting, its competitions, phases, groups and matches.
#pragma once

#include <cstdint>
#include <string>

namespace qorn {

class CMyFile;

// The document format from which the word is stored; older documents keep the initial value.
inline constexpr int32_t kNotifyFlagsVersion = 0x4002E;

class CNotifyFlags {
 public:
  static constexpr uint32_t kOn = 0x1;        // notifications on for this object
  static constexpr uint32_t kAssigned = 0x2;  // processed; for a match: announced to a player
  static constexpr uint32_t kSide0 = 0x10;    // side 0 of the match is to be notified
  static constexpr uint32_t kSide1 = 0x20;    // side 1 of the match is to be notified
  static constexpr uint32_t kInitialValue = kOn;

  CNotifyFlags() = default;

  // Back to the initial value 1.
  void Reset() { m_value = kInitialValue; }
  // While notifications are on: on sets the assigned bit, off leaves it; the argument is
  // returned. While off: the assigned bit is cleared and false returned.
  bool SetAssigned(bool on);
  bool IsAssigned() const { return (m_value & kAssigned) != 0; }
  // Side 0 or 1 sets its bit (1); any other value clears both side bits (0).
  int MarkSide(int side);
  // Side 0 or 1 clears its bit; other values change nothing. True when the word changed.
  bool ClearSide(int side);
  // True when both side bits are set (whatever the side); else the bit of side 0 or 1. Any other
  // side raises std::invalid_argument("?bad args").
  bool IsSideOn(int side) const;
  // Clears both side bits while the assigned bit is clear.
  void ClearSidesIfUnassigned();
  // The word in decimal.
  std::string ToText() const;

  // One int32; the result of the write (1 when written).
  int Write(CMyFile& stream) const;
  // Reads one int32 from document format 0x4002E on; older formats leave the word unchanged.
  // 1, or 0 when the word cannot be read (the word is then unchanged).
  int Read(CMyFile& stream, int32_t fileVersion);

  uint32_t GetValue() const { return m_value; }
  void SetValue(uint32_t value) { m_value = value; }

  bool operator==(const CNotifyFlags&) const = default;

 private:
  uint32_t m_value = kInitialValue;
};

}  // namespace qorn
