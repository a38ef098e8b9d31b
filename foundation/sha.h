// SHA-1 and SHA-256 digests, fed incrementally.
#pragma once

#include <cstdint>

namespace qorn {

struct Sha1Context {
  uint32_t state[5];
  uint32_t count[2];  // message length in bits: low word, high word
  unsigned char buffer[64];
};

void Sha1Init(Sha1Context* ctx);
void Sha1Update(Sha1Context* ctx, const void* data, unsigned length);
// Writes the 20-byte digest, then clears the whole context: call Sha1Init before reusing it.
void Sha1Final(unsigned char digest[20], Sha1Context* ctx);
// The compression function over one 64-byte block.
void Sha1Transform(Sha1Context* ctx, const unsigned char block[64]);

struct Sha256Context {
  uint32_t count[2];  // message length in bytes: low word, high word
  uint32_t state[8];
  unsigned char buffer[64];
};

void Sha256Init(Sha256Context* ctx);
void Sha256Update(Sha256Context* ctx, const void* data, unsigned length);
// Writes the 32-byte digest and returns it; the context is left as it is.
unsigned char* Sha256Final(Sha256Context* ctx, unsigned char digest[32]);
// The compression function over one 64-byte block.
void Sha256Transform(Sha256Context* ctx, const unsigned char block[64]);

}  // namespace qorn
