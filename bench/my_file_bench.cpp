// Writing and reading a realistic record stream through the keyed document stream.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "model/my_file.h"

namespace qorn {
namespace my_file_bench {

constexpr int kRecords = 100000;

std::string BenchPath() {
  // The path is worked out once, so the writer, the reader and the final removal agree on it. The
  // process id keeps simultaneous runs apart, and an empty TMPDIR counts as unset.
  static std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") +
                    "/qorn_my_file_bench_" + std::to_string(getpid()) + ".man";
    return p;
  }();
  return path;
}

// Players draws indexes 0 to 29 from this list and 0 to 19 from kNames; changing the length of
// either means changing those bounds.
const char* const kSurnames[] = {
    "Rossi",   "Bianchi",  "Esposito", "Colombo", "Ricci",   "Marino",    "Greco",  "Bruno",
    "Gallo",   "Conti",    "De Luca",  "Mancini", "Costa",   "Giordano",  "Rizzo",  "Lombardi",
    "Moretti", "Barbieri", "Fontana",  "Santoro", "Mariani", "Rinaldi",   "Caruso", "Ferrara",
    "Galli",   "Martini",  "Leone",    "Longo",   "Gentile", "Martinelli"};
const char* const kNames[] = {"Marco",  "Giulia",  "Luca",      "Francesca",  "Andrea",
                              "Chiara", "Matteo",  "Sara",      "Alessandro", "Elena",
                              "Davide", "Marta",   "Paolo",     "Anna",       "Giorgio",
                              "Laura",  "Stefano", "Valentina", "Roberto",    "Silvia"};

// A player of a ranking list: card number, points, birth date, club and so on.
struct Player {
  int32_t fields[7];
  int16_t category;
  int16_t region;
  int8_t sex;
  int8_t origin;
  // Both pointers refer to string literals in the tables above, so a Player owns no text and is
  // cheap to copy.
  const char* surname;
  const char* name;
};

// The list is made once from a fixed seed, so the timed writes and the plain size measurement use
// identical records.
const std::vector<Player>& Players() {
  static const std::vector<Player> players = [] {
    std::mt19937 gen(20240607);
    auto pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    std::vector<Player> list(kRecords);
    int points = 50000;
    for (int i = 0; i < kRecords; ++i) {
      Player& p = list[static_cast<size_t>(i)];
      // Points drop by 0 or 1 at each step, so the list runs from high to low with many ties, like
      // a ranking.
      points -= pick(0, 1);
      int year = pick(1940, 2015);
      p.fields[0] = pick(100000, 999999);
      p.fields[1] = points;
      // The date is packed as year, month, day: 1987, 3 and 9 give 19870309. Days stop at 28 so
      // that every month is valid.
      p.fields[2] = year * 10000 + pick(1, 12) * 100 + pick(1, 28);
      p.fields[3] = pick(1, 3000);
      p.fields[4] = i + 1;
      p.fields[5] = pick(800, 2600);
      p.fields[6] = 1500;
      p.category = static_cast<int16_t>(std::min(29, (2020 - year) / 5));
      p.region = static_cast<int16_t>(pick(0, 21));
      p.sex = static_cast<int8_t>(pick(0, 1));
      p.origin = 0;
      p.surname = kSurnames[pick(0, 29)];
      p.name = kNames[pick(0, 19)];
    }
    return list;
  }();
  return players;
}

// One player-sized record: tag, numbers and two short strings, about 60 bytes.
void WriteRecord(CMyFile& f, const Player& p) {
  // ReadRecord must take the fields in exactly this order and with these widths; a change here
  // needs the same change there.
  f.WriteTag("PLYR");
  for (int32_t v : p.fields) f.WriteInt32(v);
  f.WriteInt16(p.category);
  f.WriteInt16(p.region);
  f.WriteInt8(p.sex);
  f.WriteInt8(p.origin);
  f.WriteString(p.surname);
  f.WriteString(p.name);
  f.WriteEndMarker();
}

bool ReadRecord(CMyFile& f) {
  // The values are overwritten by each read and then dropped; only the return codes decide whether
  // the record is good.
  int32_t v32;
  int16_t v16;
  uint8_t v8;
  std::string s;
  if (f.CheckTag("PLYR") != 1) return false;
  for (int k = 0; k < 7; ++k) {
    if (f.ReadInt32(v32) != 1) return false;
  }
  if (f.ReadInt16(v16) != 1 || f.ReadInt16(v16) != 1) return false;
  if (f.ReadInt8(v8) != 1 || f.ReadInt8(v8) != 1) return false;
  if (f.ReadString(s) != 1 || f.ReadString(s) != 1) return false;
  return f.ReadExtensionChunks() == 0;
}

const unsigned char kSalt[20] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

// Writes the whole stream; the plain bytes written.
int64_t WriteStream(const std::string& path) {
  CFdFile file;
  if (!file.Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600)) return -1;
  CMyMFCFile f(&file, kStreamWriting);
  // The tag is written and flushed before the key is set, and the reader likewise checks it before
  // calling SetKey with the same word and salt.
  f.WriteTag("QORN_MG_KVZ58113");
  f.Flush();
  f.SetKey("segreto", kSalt, 20);
  // Writer and reader both reset the checksum here, after the key, and call CrcTrailer after the
  // ENDP tag, so both cover the same stretch of the stream.
  f.ResetCrc();
  for (const Player& p : Players()) WriteRecord(f, p);
  f.WriteTag("ENDP");
  if (f.CrcTrailer() != 1 || !file.Close()) return -1;
  return f.ByteCount();
}

int64_t PlainSize() {
  // Measured once through a pass-through stream into /dev/null.
  static int64_t size = [] {
    CFdFile file;
    if (!file.Open("/dev/null", O_WRONLY)) return int64_t{0};
    CMyMFCFile f(&file, kStreamWriting);
    for (const Player& p : Players()) WriteRecord(f, p);
    // The flush comes before the count is read. This stream has no key, opening tag or trailer, so
    // the size is that of the records alone.
    f.Flush();
    return f.ByteCount();
  }();
  return size;
}

void BM_KeyedWrite(benchmark::State& state) {
  const std::string path = BenchPath();
  int64_t stored = 0;
  // Builds the list ahead of the loop, so that the first timed write does not pay for it.
  Players();
  for (auto _ : state) {
    stored = WriteStream(path);
    if (stored < 0) state.SkipWithError("write failed");
  }
  // Throughput is based on the plain record bytes in both benchmarks, which makes the write and
  // read rates comparable. PlainSize runs after the loop, outside the timing.
  state.SetBytesProcessed(state.iterations() * PlainSize());
  state.counters["stored_KB"] = static_cast<double>(stored) / 1024.0;
  state.counters["plain_KB"] = static_cast<double>(PlainSize()) / 1024.0;
  std::remove(path.c_str());
}
BENCHMARK(BM_KeyedWrite)->Unit(benchmark::kMillisecond);

void BM_KeyedRead(benchmark::State& state) {
  const std::string path = BenchPath();
  int64_t stored = WriteStream(path);
  if (stored < 0) {
    state.SkipWithError("write failed");
    return;
  }
  for (auto _ : state) {
    // File and stream are made anew in each pass, so every pass reads from the start of the file
    // with fresh key and checksum state.
    CFdFile file;
    if (!file.Open(path, O_RDONLY)) {
      state.SkipWithError("open failed");
      break;
    }
    CMyMFCFile f(&file, kStreamReading);
    bool ok = f.CheckTag("QORN_MG_KVZ58113") == 1;
    f.SetKey("segreto", kSalt, 20);
    f.SetPayloadLength(stored);
    f.ResetCrc();
    // The first failure clears ok, which ends the loop and skips the trailer checks.
    for (int i = 0; ok && i < kRecords; ++i) ok = ReadRecord(f);
    ok = ok && f.CheckTag("ENDP") == 1 && f.CrcTrailer() == 1;
    if (!ok) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(state.iterations() * PlainSize());
  std::remove(path.c_str());
}
BENCHMARK(BM_KeyedRead)->Unit(benchmark::kMillisecond);

}  // namespace my_file_bench

}  // namespace qorn
