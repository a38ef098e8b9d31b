// CRC-32, SHA-1 and SHA-256 of our layer next to the libraries they call, over 64 MB.
#include <benchmark/benchmark.h>
#include <cryptopp/sha.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "foundation/crc32.h"
#include "foundation/sha.h"

namespace digest_bench {

// The one input of all six benchmarks: 64u << 20 = 67,108,864 bytes, filled on the first call and
// kept until exit. Each benchmark calls this ahead of its timed loop, so the filling is not
// measured.
const std::vector<unsigned char>& Buffer() {
  static const std::vector<unsigned char> buffer = [] {
    std::vector<unsigned char> b(64u << 20);
    // The fixed seed gives the same bytes in every run; the cast keeps the low 8 bits of each
    // 32-bit draw.
    std::mt19937 gen(1);
    for (auto& c : b) c = static_cast<unsigned char>(gen());
    return b;
  }();
  return buffer;
}

void BM_Crc32(benchmark::State& state) {
  const auto& b = Buffer();
  // The length goes in as an int, so the buffer must stay below 2 GiB.
  for (auto _ : state) benchmark::DoNotOptimize(qorn::Crc32(b.data(), static_cast<int>(b.size())));
  // Widened before multiplying: 32 rounds of 64 MB already make 2^31 bytes, one more than a 32-bit
  // int holds.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(b.size()));
}

void BM_ZlibCrc32(benchmark::State& state) {
  const auto& b = Buffer();
  // zlib takes the running CRC as its first argument; 0 starts a new one.
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, b.data(), static_cast<uInt>(b.size())));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(b.size()));
}

void BM_Sha1(benchmark::State& state) {
  const auto& b = Buffer();
  unsigned char digest[20];
  for (auto _ : state) {
    // A new context each round, so set-up and final padding are timed too: one 64-byte block
    // beside the 1,048,576 of data.
    qorn::Sha1Context ctx;
    qorn::Sha1Init(&ctx);
    qorn::Sha1Update(&ctx, b.data(), static_cast<unsigned>(b.size()));
    qorn::Sha1Final(digest, &ctx);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(b.size()));
}

void BM_CryptoppSha1(benchmark::State& state) {
  const auto& b = Buffer();
  unsigned char digest[20];
  for (auto _ : state) {
    // The temporary hash object is likewise built inside the timed loop.
    CryptoPP::SHA1().CalculateDigest(digest, b.data(), b.size());
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(b.size()));
}

void BM_Sha256(benchmark::State& state) {
  const auto& b = Buffer();
  unsigned char digest[32];
  for (auto _ : state) {
    qorn::Sha256Context ctx;
    qorn::Sha256Init(&ctx);
    qorn::Sha256Update(&ctx, b.data(), static_cast<unsigned>(b.size()));
    // Here the context comes first and the digest second, the reverse of Sha1Final.
    benchmark::DoNotOptimize(qorn::Sha256Final(&ctx, digest));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(b.size()));
}

void BM_CryptoppSha256(benchmark::State& state) {
  const auto& b = Buffer();
  unsigned char digest[32];
  for (auto _ : state) {
    CryptoPP::SHA256().CalculateDigest(digest, b.data(), b.size());
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(b.size()));
}

// Each digest is registered just before its library counterpart, so the two results print
// together.
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CryptoppSha1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CryptoppSha256)->Unit(benchmark::kMillisecond);

}  // namespace digest_bench
