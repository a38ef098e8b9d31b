/*
 * Collects bits into bytes, closes the stream with self-describing padding, and then reads the
 * bits back or exchanges them as base64. m_padCount is both the pad length and the open or closed
 * state: writing needs an open stream, while reading and ToBase64 need Close or a successful
 * FromBase64 first. The pad length is not stored in the bytes; FromBase64 recovers it from the
 * last one.
 */
#include "foundation/bit_stream.h"

#include <climits>
#include <stdexcept>

#include "foundation/base64.h"

namespace qorn {

CBitStream::CBitStream() { Reset(); }

void CBitStream::Reset() {
  m_bytes.clear();
  m_writePos = 0;
  m_padCount = -1;
  m_readCursor = 0;
}

void CBitStream::WriteBit(int bit) {
  if (IsClosed()) throw std::logic_error("inconsistent state");
  // A new byte starts as 0, so only 1 bits need setting, and Close can count on the unused top
  // bits being 0.
  if (m_writePos == 0) m_bytes.push_back(0);
  if (bit != 0) m_bytes.back() |= static_cast<uint8_t>(1u << m_writePos);
  m_writePos = (m_writePos + 1) % 8;
}

void CBitStream::WriteBits(unsigned value, int count) {
  if (count < 0 || count > 32) throw std::invalid_argument("bad argument");
  for (int n = 0; n < count; ++n) WriteBit((value >> n) & 1u);
}

void CBitStream::Close() {
  if (IsClosed()) return;
  if (m_writePos == 0) {
    // The last byte is full (or there is none): a whole byte of the complement of its top
    // bit. An empty stream becomes the single byte 0xFF, which holds no bits.
    const bool lastBit = !m_bytes.empty() && (m_bytes.back() & 0x80) != 0;
    m_bytes.push_back(lastBit ? 0x00 : 0xFF);
    m_padCount = 8;
  } else {
    // Bits 1, 0, 1 give the byte 0x05 with m_writePos 3. The last bit is 1, so the zeros above it
    // already are the padding: pad count 5, length 8 - 5 = 3.
    const bool lastBit = (m_bytes.back() >> (m_writePos - 1)) & 1;
    if (!lastBit) m_bytes.back() |= static_cast<uint8_t>(0xFFu << m_writePos);
    m_padCount = 8 - m_writePos;
    m_writePos = 0;
  }
}

int CBitStream::GetBitLength() const {
  if (!IsClosed()) return -1;
  const int64_t length = int64_t{8} * static_cast<int64_t>(m_bytes.size()) - m_padCount;
  return length > INT_MAX ? INT_MAX : static_cast<int>(length);
}

int CBitStream::GetBit(int index) const {
  // An open stream has length -1, so this test refuses each index there as well.
  if (index < 0 || index >= GetBitLength()) return -1;
  return (m_bytes[static_cast<size_t>(index) / 8] >> (index % 8)) & 1;
}

int CBitStream::ReadBit() {
  const int bit = GetBit(m_readCursor);
  if (bit < 0) throw std::out_of_range("read out of bounds");
  ++m_readCursor;
  return bit;
}

unsigned CBitStream::ReadBits(int count) {
  if (count < 0 || count > 32) throw std::invalid_argument("bad argument");
  unsigned value = 0;
  // When the stream ends midway ReadBit throws, and the bits read until then stay consumed.
  for (int n = 0; n < count; ++n) value |= static_cast<unsigned>(ReadBit()) << n;
  return value;
}

std::string CBitStream::ToBase64() const {
  if (!IsClosed()) throw std::logic_error("inconsistent state");
  std::string text;
  Base64EncodeString(text, m_bytes.data(), static_cast<int>(m_bytes.size()), 0);
  return text;
}

bool CBitStream::FromBase64(const char* text) {
  if (text == nullptr) return false;
  const size_t length = std::char_traits<char>::length(text);
  // More than the text can decode to, so Base64Decode is not cut short by maxLength.
  const uint64_t limit = uint64_t{length} * 4 / 3 + 10;
  if (limit > INT_MAX) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(limit));
  const int decoded = Base64Decode(text, bytes.data(), static_cast<int>(limit));
  // Covers malformed text and text without a single byte; past this point back() has a byte to
  // look at. Decoding into a separate vector keeps the old content until here.
  if (decoded <= 0) return false;
  bytes.resize(static_cast<size_t>(decoded));
  m_bytes.swap(bytes);
  m_padCount = CountPadBits(m_bytes.back());
  m_writePos = 0;
  return true;
}

int CBitStream::CountPadBits(uint8_t byte) {
  const int top = (byte >> 7) & 1;
  // Stops at 8 for a byte of equal bits: 0x05 gives 5, 0xFF gives 8.
  int count = 1;
  while (count < 8 && ((byte >> (7 - count)) & 1) == top) ++count;
  return count;
}

}  // namespace qorn
