// CBitStream: a growable stream of single bits with a base64 text form.
// Bits are written least significant first within each byte. Closing pads the last byte
// with the complement of the last written bit (a full byte gets a whole byte of padding),
// so the reader recovers the bit length from the top bits of the last byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorn {

class CBitStream {
 public:
  CBitStream();

  void Reset();  // no bytes, open, read cursor 0

  // Appends one bit (any value other than 0 counts as 1). Throws std::logic_error
  // "inconsistent state" on a closed stream.
  void WriteBit(int bit);
  // Writes bits 0 .. count - 1 of value; a count outside 0..32 throws "bad argument".
  void WriteBits(unsigned value, int count);
  // Pads and closes the stream; closing a closed stream changes nothing.
  void Close();
  bool IsClosed() const { return m_padCount >= 0; }

  // 8 * byte count - pad count, or -1 while the stream is open.
  int GetBitLength() const;
  // 0 or 1, or -1 outside 0 .. bit length - 1.
  int GetBit(int index) const;
  // The bit at the read cursor; past the end (or on an open stream) throws
  // std::out_of_range "read out of bounds".
  int ReadBit();
  // count bits, the first read as bit 0; a count outside 0..32 throws "bad argument".
  unsigned ReadBits(int count);
  int ReadCursor() const { return m_readCursor; }

  // The bytes as base64 on one line; throws "inconsistent state" while the stream is open.
  std::string ToBase64() const;
  // Replaces the bytes with the decoded text; false (stream unchanged) when nothing is
  // decoded or the text is malformed. The read cursor is not moved.
  bool FromBase64(const char* text);

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

  // The number of bits, from bit 7 downward, equal to bit 7 (1..8).
  static int CountPadBits(uint8_t byte);

 private:
  std::vector<uint8_t> m_bytes;
  int m_writePos = 0;    // next bit's position in the last byte; 0 starts a new byte
  int m_padCount = -1;   // -1 while open, 1..8 once closed
  int m_readCursor = 0;  // index of the next bit to read
};

}  // namespace qorn
