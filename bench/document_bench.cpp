// The document file: a meeting with a 100,000-player database and 200 competitions of 64 entries
// saved and loaded; and, on the same body bytes, raw deflate alone, the legacy cipher alone, the
// load's codec alone (decipher and inflate) and the password key derivation alone.
//
// Goal: a load takes at most 1.15 times its floor, what any load of the file must do (reading the
// file, the header's key, decipher, inflate and the CRC check; BM_LoadOverCodecFloor measures both
// in alternating rounds and prints the ratio of their medians beside the goal).
#include <benchmark/benchmark.h>
#include <cryptopp/default.h>
#include <cryptopp/filters.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>
#include <cryptopp/zinflate.h>
#include <fcntl.h>
#include <stdlib.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_document.h"
#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "database/database.h"
#include "document/qorn_doc.h"
#include "foundation/crc32.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/my_file.h"
#include "tools/sample_db/sample_data.h"

namespace document_bench {

using namespace qorn;

constexpr int kPlayers = 100000;
constexpr int kCompetitions = 200;
constexpr int kEntries = 64;

// Collects the bytes written to it.
class ByteSink : public CMyFile {
 public:
  std::vector<unsigned char> bytes;
  int64_t Seek(int64_t, int) override { return -1; }
  int64_t Tell() override { return static_cast<int64_t>(bytes.size()); }
  int Read(void*, int) override { return -1; }
  int Write(const void* buffer, int length) override {
    const auto* p = static_cast<const unsigned char*>(buffer);
    bytes.insert(bytes.end(), p, p + length);
    UpdateCrc(buffer, length);
    return 1;
  }
};

// The meeting of the benchmarks, built once, with its saved file and its plain body.
struct Meeting {
  std::string folder;
  std::string path;
  std::unique_ptr<CQornDoc> doc;
  std::vector<unsigned char> body;
  std::string error;

  Meeting() {
    if (!bench::MakeBenchDocument("qorn_document_bench", kPlayers, folder, doc, error)) return;
    path = folder + "/torneo.man";
    if (!bench::AddBenchCompetitions(*doc, kCompetitions, kEntries, error)) return;
    ByteSink sink;
    doc->WriteBody(sink);
    body = std::move(sink.bytes);
    if (doc->SaveCopyToFile(path) != 1) error = "cannot save the meeting";
  }
  ~Meeting() {
    doc.reset();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

Meeting& TheMeeting() {
  static Meeting meeting;
  return meeting;
}

bool Ready(benchmark::State& state) {
  const Meeting& m = TheMeeting();
  if (!m.error.empty()) {
    state.SkipWithError(m.error.c_str());
    return false;
  }
  return true;
}

void SetFileCounters(benchmark::State& state) {
  const Meeting& m = TheMeeting();
  state.counters["body_bytes"] = static_cast<double>(m.body.size());
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(m.path));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(m.body.size()));
}

// The whole save: header, body, deflate, cipher, trailer, fsync and rename.
void BM_SaveDocument(benchmark::State& state) {
  if (!Ready(state)) return;
  Meeting& m = TheMeeting();
  for (auto _ : state) {
    if (m.doc->SaveCopyToFile(m.path) != 1) {
      state.SkipWithError("save failed");
      break;
    }
  }
  SetFileCounters(state);
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->MinTime(qorn::bench::MinSeconds(3.0));

// The whole load into a second document: header, key, inflate, records, CRC, swap.
void BM_LoadDocument(benchmark::State& state) {
  if (!Ready(state)) return;
  Meeting& m = TheMeeting();
  CQornDoc reader;
  for (auto _ : state) {
    if (!reader.OnOpenDocument(m.path)) {
      state.SkipWithError("load failed");
      break;
    }
  }
  SetFileCounters(state);
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->MinTime(qorn::bench::MinSeconds(3.0));

// The body bytes alone (writing the records into memory).
void BM_WriteBodyOnly(benchmark::State& state) {
  if (!Ready(state)) return;
  Meeting& m = TheMeeting();
  for (auto _ : state) {
    ByteSink sink;
    m.doc->WriteBody(sink);
    benchmark::DoNotOptimize(sink.bytes.data());
  }
  SetFileCounters(state);
}
BENCHMARK(BM_WriteBodyOnly)->Unit(benchmark::kMillisecond);

std::vector<unsigned char> Deflate(const std::vector<unsigned char>& in) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<unsigned char> out(deflateBound(&z, in.size()));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Raw deflate (level 6, 32 KB window) of the body alone.
void BM_RawDeflateOnly(benchmark::State& state) {
  if (!Ready(state)) return;
  const Meeting& m = TheMeeting();
  size_t size = 0;
  for (auto _ : state) {
    std::vector<unsigned char> out = Deflate(m.body);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["deflated_bytes"] = static_cast<double>(size);
  SetFileCounters(state);
}
BENCHMARK(BM_RawDeflateOnly)->Unit(benchmark::kMillisecond)->MinTime(qorn::bench::MinSeconds(3.0));

void Encipher(const unsigned char* data, size_t size, std::string* out) {
  const unsigned char passphrase[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                        13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
  out->clear();
  CryptoPP::StringSource source(
      data, size, true,
      new CryptoPP::LegacyEncryptor(passphrase, sizeof passphrase, new CryptoPP::StringSink(*out)));
}

// The legacy cipher alone over the body bytes (its own key set-up included).
void BM_LegacyCipherOnly(benchmark::State& state) {
  if (!Ready(state)) return;
  const Meeting& m = TheMeeting();
  std::string out;
  for (auto _ : state) {
    Encipher(m.body.data(), m.body.size(), &out);
    benchmark::DoNotOptimize(out.data());
  }
  SetFileCounters(state);
}
BENCHMARK(BM_LegacyCipherOnly)->Unit(benchmark::kMillisecond);

// The legacy cipher over the deflated body, as the save runs it.
void BM_LegacyCipherOfDeflated(benchmark::State& state) {
  if (!Ready(state)) return;
  const std::vector<unsigned char> deflated = Deflate(TheMeeting().body);
  std::string out;
  for (auto _ : state) {
    Encipher(deflated.data(), deflated.size(), &out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["deflated_bytes"] = static_cast<double>(deflated.size());
}
BENCHMARK(BM_LegacyCipherOfDeflated)->Unit(benchmark::kMillisecond);

const unsigned char kBenchPassphrase[24] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                            13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};

// Raw inflate with zlib (no header, 32 KB window), as the document stream reads, straight into
// an output of the body's known size (made that size before: a buffer kept from round to round
// is not cleared again).
class ZlibInflateSink : public CryptoPP::Bufferless<CryptoPP::Sink> {
 public:
  ZlibInflateSink(std::string* out, size_t knownSize) : out_(out) {
    inflateInit2(&z_, -15);
    out_->resize(knownSize);
    z_.next_out = reinterpret_cast<Bytef*>(out_->data());
    z_.avail_out = static_cast<uInt>(knownSize);
  }
  ~ZlibInflateSink() override {
    out_->resize(out_->size() - z_.avail_out);
    inflateEnd(&z_);
  }
  size_t Put2(const CryptoPP::byte* in, size_t length, int, bool) override {
    z_.next_in = const_cast<Bytef*>(in);
    z_.avail_in = static_cast<uInt>(length);
    while (z_.avail_in > 0 && z_.avail_out > 0) {
      if (inflate(&z_, Z_NO_FLUSH) != Z_OK) break;
    }
    return 0;
  }

 private:
  z_stream z_{};
  std::string* out_;
};

// The stored payload of the benchmark's body: deflated, then enciphered.
const std::string& StoredPayload() {
  static const std::string stored = [] {
    const std::vector<unsigned char> deflated = Deflate(TheMeeting().body);
    std::string out;
    Encipher(deflated.data(), deflated.size(), &out);
    return out;
  }();
  return stored;
}

// The codec of a load: the legacy decipher of the stored bytes, then the raw inflate.
void DecodePayload(bool withZlib, std::string* body) {
  if (!withZlib) body->clear();
  CryptoPP::BufferedTransformation* inflate =
      withZlib ? static_cast<CryptoPP::BufferedTransformation*>(
                     new ZlibInflateSink(body, TheMeeting().body.size()))
               : new CryptoPP::Inflator(new CryptoPP::StringSink(*body));
  CryptoPP::StringSource source(
      StoredPayload(), true,
      new CryptoPP::LegacyDecryptor(kBenchPassphrase, sizeof kBenchPassphrase, inflate));
}

// The load's codec alone: the legacy decipher, then zlib's raw inflate (what the document stream
// reads with) into a buffer of the body's known size.
void BM_LoadCodecOnly(benchmark::State& state) {
  if (!Ready(state)) return;
  std::string body;
  for (auto _ : state) {
    DecodePayload(true, &body);
    benchmark::DoNotOptimize(body.data());
  }
  if (body.size() != TheMeeting().body.size()) state.SkipWithError("codec gave another body");
  SetFileCounters(state);
}
BENCHMARK(BM_LoadCodecOnly)->Unit(benchmark::kMillisecond)->MinTime(qorn::bench::MinSeconds(3.0));

// The same with the Crypto++ inflater, for comparison.
void BM_LoadCodecCryptoppInflate(benchmark::State& state) {
  if (!Ready(state)) return;
  std::string body;
  for (auto _ : state) {
    DecodePayload(false, &body);
    benchmark::DoNotOptimize(body.data());
  }
  SetFileCounters(state);
}
BENCHMARK(BM_LoadCodecCryptoppInflate)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(qorn::bench::MinSeconds(3.0));

// What any load of the file must do, and nothing more: open the file and read it in the stream's
// blocks, take the payload length and the digest from the header, derive the key from the digest
// (PBKDF2-HMAC-SHA-256, 200 iterations, of the empty password), decipher the payload with the
// legacy cipher (its own passphrase set-up included) and inflate it with zlib's raw inflate into a
// buffer of the body's size, then check the CRC-32 of the body against the trailer. The file and
// body buffers are kept from round to round.
class LoadFloor {
 public:
  bool Run(const std::string& path, size_t bodySize) {
    CFdFile file;
    if (!file.Open(path, O_RDONLY)) return false;
    std::vector<unsigned char> header(kDocumentHeaderSize);
    if (file.Read(header.data(), header.size()) != static_cast<int64_t>(header.size())) {
      return false;
    }
    CMyMemFile fields(std::move(header));
    int32_t version = 0, writer = 0, payload = 0;
    uint32_t minReader = 0;
    uint8_t flag = 0;
    unsigned char random[64];
    unsigned char digest[20];
    if (fields.CheckTag(std::string_view(kDocumentTag, kDocumentTagLength)) != 1 ||
        fields.ReadInt32(version) != 1 || fields.ReadExtensionChunks() != 0 ||
        fields.ReadInt32(writer) != 1 || fields.ReadInt32(minReader) != 1 ||
        fields.ReadInt32(payload) != 1 || fields.ReadInt8(flag) != 1 || flag != 0 ||
        fields.Read(random, sizeof random) != sizeof random ||
        fields.Read(digest, sizeof digest) != sizeof digest || payload <= 0) {
      return false;
    }
    stored_.resize(static_cast<size_t>(payload) + 4);
    for (size_t at = 0; at < stored_.size();) {
      const size_t block = std::min<size_t>(CMyMFCFile::kBlockSize, stored_.size() - at);
      if (file.Read(stored_.data() + at, block) != static_cast<int64_t>(block)) return false;
      at += block;
    }
    unsigned char passphrase[24];
    const unsigned char none = 0;
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256>().DeriveKey(passphrase, sizeof passphrase, 0,
                                                              &none, 0, digest, sizeof digest, 200);
    CryptoPP::StringSource source(
        stored_.data(), static_cast<size_t>(payload), true,
        new CryptoPP::LegacyDecryptor(passphrase, sizeof passphrase,
                                      new ZlibInflateSink(&body_, bodySize)));
    if (body_.size() != bodySize) return false;
    const uint32_t crc = ~Crc32Update(0xFFFFFFFFu, body_.data(), static_cast<int>(body_.size()));
    uint32_t trailer = 0;
    for (int i = 0; i < 4; ++i) trailer |= static_cast<uint32_t>(stored_[payload + i]) << (8 * i);
    return crc == trailer;
  }
  const std::string& Body() const { return body_; }

 private:
  std::vector<unsigned char> stored_;
  std::string body_;
};

// The whole load and its floor (LoadFloor) in alternating rounds: the ratio of the medians of
// their processor times.
void BM_LoadOverCodecFloor(benchmark::State& state) {
  if (!Ready(state)) return;
  Meeting& m = TheMeeting();
  CQornDoc reader;
  LoadFloor floor;
  bench::FloorRatio ratio;
  for (auto _ : state) {
    ratio = bench::MeasureAgainstFloor(
        9,
        [&](bench::RoundTimer& timer) {
          timer.Start();
          const bool ok = reader.OnOpenDocument(m.path);
          timer.Stop();
          return ok;
        },
        [&](bench::RoundTimer& timer) {
          timer.Start();
          const bool ok = floor.Run(m.path, m.body.size());
          benchmark::DoNotOptimize(floor.Body().data());
          timer.Stop();
          return ok;
        });
    if (!ratio.ok) {
      state.SkipWithError("the load or its floor failed");
      break;
    }
  }
  bench::ReportFloorRatio(state, ratio, 1.15);
}
BENCHMARK(BM_LoadOverCodecFloor)->Unit(benchmark::kMillisecond)->Iterations(qorn::bench::Runs(1));

// The password's key derivation: PBKDF2-HMAC-SHA-256 (200 iterations) of the password with the
// header digest, then the legacy cipher's own passphrase set-up on an empty message. A save and a
// load each pay it once.
void BM_PasswordKeyDerivation(benchmark::State& state) {
  const std::string password = "Parola d'ordine";
  const unsigned char salt[20] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::string out;
  for (auto _ : state) {
    unsigned char passphrase[24];
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256>().DeriveKey(
        passphrase, sizeof passphrase, 0, reinterpret_cast<const CryptoPP::byte*>(password.data()),
        password.size(), salt, sizeof salt, 200);
    Encipher(nullptr, 0, &out);
    benchmark::DoNotOptimize(passphrase);
  }
}
BENCHMARK(BM_PasswordKeyDerivation)->Unit(benchmark::kMicrosecond);

}  // namespace document_bench
