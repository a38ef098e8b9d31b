#include "foundation/rc4.h"

namespace qorn {
namespace {

// One step of the generator; returns the index (S[i] + S[j]) mod 256.
// Indices are masked so that a damaged record can never reach outside S.
inline unsigned Step(Rc4State* st) {
  unsigned i = (static_cast<unsigned>(st->i) + 1u) & 0xFFu;
  unsigned j = (static_cast<unsigned>(st->j) + st->S[i]) & 0xFFu;
  unsigned char t = st->S[i];
  st->S[i] = st->S[j];
  st->S[j] = t;
  st->i = static_cast<int>(i);
  st->j = static_cast<int>(j);
  return (static_cast<unsigned>(st->S[i]) + st->S[j]) & 0xFFu;
}

// The step of the block fills, with the indexes kept in registers by the caller and the table
// read through a pointer the output cannot alias, so that a step does not wait for the last
// one's stores; returns the output byte.
[[gnu::always_inline]] inline unsigned char FillStep(unsigned char* __restrict S, unsigned& i,
                                                     unsigned& j) {
  i = (i + 1u) & 0xFFu;
  const unsigned char a = S[i];
  j = (j + a) & 0xFFu;
  const unsigned char b = S[j];
  S[i] = b;
  S[j] = a;
  return S[(static_cast<unsigned>(a) + b) & 0xFFu];
}

}  // namespace

void Rc4Init(Rc4State* st, const void* key, int keyLen) {
  static const unsigned char kZeroKey = 0;
  const unsigned char* k = static_cast<const unsigned char*>(key);
  if (k == nullptr || keyLen < 1) {
    k = &kZeroKey;
    keyLen = 1;
  }
  for (int n = 0; n < 256; ++n) st->S[n] = static_cast<unsigned char>(n);
  unsigned j = 0;
  for (int i = 0; i < 256; ++i) {
    j = (j + st->S[i] + k[i % keyLen]) & 0xFFu;
    unsigned char t = st->S[i];
    st->S[i] = st->S[j];
    st->S[j] = t;
  }
  st->i = 0;
  st->j = 0;
}

uint8_t Rc4NextByte(Rc4State* st) { return st->S[Step(st)]; }

void Rc4Fill(Rc4State* st, unsigned char* out, int len) {
  unsigned char* __restrict S = st->S;
  unsigned i = static_cast<unsigned>(st->i) & 0xFFu;
  unsigned j = static_cast<unsigned>(st->j) & 0xFFu;
  for (int n = 0; n < len; ++n) out[n] = FillStep(S, i, j);
  st->i = static_cast<int>(i);
  st->j = static_cast<int>(j);
}

void Rc4Skip(Rc4State* st, int64_t count) {
  // The swaps of FillStep alone: the output byte's look-up is what a skip leaves out.
  unsigned char* __restrict S = st->S;
  unsigned i = static_cast<unsigned>(st->i) & 0xFFu;
  unsigned j = static_cast<unsigned>(st->j) & 0xFFu;
  for (int64_t n = 0; n < count; ++n) {
    i = (i + 1u) & 0xFFu;
    const unsigned char a = S[i];
    j = (j + a) & 0xFFu;
    S[i] = S[j];
    S[j] = a;
  }
  st->i = static_cast<int>(i);
  st->j = static_cast<int>(j);
}

uint32_t Rc4NextWord(Rc4State* st) {
  uint32_t word = 0;
  for (int n = 0; n < 4; ++n) word = (word << 8) | Rc4NextByte(st);
  return word;
}

void Rc4FillWords(Rc4State* st, uint32_t* out, int count) {
  // As Rc4Fill; each word is put together in a register and stored whole, so that a reader of
  // the words does not wait for four byte stores.
  unsigned char* __restrict S = st->S;
  unsigned i = static_cast<unsigned>(st->i) & 0xFFu;
  unsigned j = static_cast<unsigned>(st->j) & 0xFFu;
  for (int n = 0; n < count; ++n) {
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k) word = (word << 8) | FillStep(S, i, j);
    out[n] = word;
  }
  st->i = static_cast<int>(i);
  st->j = static_cast<int>(j);
}

uint8_t Rc4NextIndexByte(Rc4State* st) { return static_cast<uint8_t>(Step(st)); }

uint32_t Rc4NextIndexWord(Rc4State* st) {
  uint32_t word = 0;
  for (int n = 0; n < 4; ++n) word = (word << 8) | Rc4NextIndexByte(st);
  return word;
}

}  // namespace qorn
