// CVectConvert: a fixed-size bit set with a text form of runs ("1-5, 7, 9-12").
#pragma once

#include <string>
#include <vector>

namespace qorn {

class CVectConvert {
 public:
  CVectConvert();  // 10000 bits, all clear
  virtual ~CVectConvert() = default;

  // 1 with new zero-filled storage for that many bits; 0 and no bits at all when the
  // storage cannot be obtained or the count is negative.
  int Resize(int bits);
  int BitCount() const { return m_bitCount; }

  // 1, or 0 when bit is outside 0 .. bit count - 1.
  int SetBit(int bit);
  // 0 or 1, or -1 when bit is out of range.
  int GetBit(int bit) const;

  // The runs of set bits in ascending order, "%d" or "%d-%d", joined by ", ".
  std::string ToText() const;
  // text unchanged when first < 0 or count <= 0; else text + ", " (when not empty) + the run.
  static std::string AppendRunText(std::string text, int first, int count);

  // Sets the bits named by a comma-separated list of items; bits already set stay set.
  // 1 when every item was accepted; 0 at the first refused item (earlier ones stay set).
  int FromText(const std::string& text);
  // "lo-hi" or a single number; 1 when accepted and set, 0 when refused.
  int SetFromToken(const char* item);

 private:
  std::vector<unsigned char> m_bits;  // bit n is bit n % 8 of byte n / 8
  int m_bitCount = 0;
};

}  // namespace qorn
