// RC4 keystreams: the standard output and the index variant of the upgrade files.
#pragma once

#include <cstdint>

namespace qorn {

struct Rc4State {
  unsigned char S[256];  // a permutation of 0..255
  int i;                 // 0..255 between calls
  int j;                 // 0..255 between calls
};

// The standard key schedule; leaves i = j = 0. Only the first 256 key bytes can matter.
// A missing key (null or keyLen below 1) acts as a single zero byte.
void Rc4Init(Rc4State* st, const void* key, int keyLen);

// The next standard keystream byte: S[(S[i] + S[j]) mod 256].
uint8_t Rc4NextByte(Rc4State* st);
// The next len bytes of the stream into out: the bytes len Rc4NextByte calls would give.
void Rc4Fill(Rc4State* st, unsigned char* out, int len);
// Moves the stream on by count bytes, as Rc4Fill of count bytes would, without making them.
void Rc4Skip(Rc4State* st, int64_t count);
// Four Rc4NextByte results, the first in the top 8 bits.
uint32_t Rc4NextWord(Rc4State* st);
// The next count words into out: the words count Rc4NextWord calls would give.
void Rc4FillWords(Rc4State* st, uint32_t* out, int count);

// The variant output: the same step as Rc4NextByte, but the result is the index
// (S[i] + S[j]) mod 256 itself rather than the entry at that index.
uint8_t Rc4NextIndexByte(Rc4State* st);
// Four Rc4NextIndexByte results, the first in the top 8 bits.
uint32_t Rc4NextIndexWord(Rc4State* st);

}  // namespace qorn
