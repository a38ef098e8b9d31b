// The settings a start of the program reads (the start-up's own, the document's preferences, the
// main window's place, the recent files, the tip of the day, and the two writes of an unchanged
// value it makes), each start by a fresh Profile as a new process makes them, on a settings file
// of 57,000 sections (about 1 MB, under the program's 4 MB limit), against the same start on a
// file of the same bytes in the program's few sections (the rest one long value): the price of
// the many sections beyond that of the bytes. Before the settings were parsed once per change and
// indexed, every read parsed the whole file again in a time that grew with the square of its
// sections: such a file held the start for minutes.
//
// The same start on 57,000 sections whose names were chosen to fall on one place of the index as
// it was before its hash was keyed per process (FNV-1a, in a table of the size the parse reserved
// for their number): they are computed here, before the measure, against that hash. With it one
// start on that file took 14 s of processor time (2,700 times the floor), where the numbered
// names took 25 ms.
//
// Target: the start on either file of many sections at most 6 times the floor's processor time
// (each benchmark prints the ratio beside its goal); the start on a small file as the program
// writes it is shown beside them ("normal_ms"). The files are trusted by their state at once, as
// files written at an earlier session are (a settle time of zero).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "platform/atomic_file.h"
#include "platform/platform_globals.h"
#include "platform/profile.h"

namespace settings_bench {

using namespace qorn;

constexpr int kSections = 57000;

std::string g_path;
std::string SettingsPath() { return g_path; }

// The values a start reads (shell/startup.cpp, document/qorn_doc.cpp, shell/frame_placement.cpp,
// shell/recent_files.cpp, shell/tip_dlg.cpp).
const char* const kSettingsInts[] = {"SuppressSplashScreen",
                                     "LastDBUpdateWarning",
                                     "Language",
                                     "SaveBackupFile",
                                     "DefSetsNoIdx",
                                     "DefMatchLen",
                                     "SimLiveScore",
                                     "PublishLogistics",
                                     "MaxNetworkGap",
                                     "NameDecoration",
                                     "ScoreWarnCheck",
                                     "ScoreWarn",
                                     "AutoNS",
                                     "LockLiveScorePrefs",
                                     "OptimizeRefereeSequence",
                                     "AutoQuickRef",
                                     "AutoAnticipation",
                                     "PointsAwareSimulation",
                                     "MainFrameMaximized",
                                     "EntriesPaneWidth"};

// A start's reads and its two writes of a value already there; false when a value is not the
// one the file holds.
bool Start(const std::string& path) {
  g_path = path;
  Profile profile(&SettingsPath, nullptr, std::chrono::nanoseconds(0));
  int sum = 0;
  for (const char* key : kSettingsInts) sum += profile.GetInt("Settings", key, 0);
  bool ok = sum == static_cast<int>(std::size(kSettingsInts));
  ok = ok && profile.GetBinary("Settings", "Stir").has_value();
  ok = ok && profile.GetBinary("Settings", "MainFrameXY").has_value();
  for (int i = 1; i <= 4; ++i)
    profile.GetString("Recent File List", "File" + std::to_string(i), "");
  ok = ok && profile.GetInt("Tip", "StartUp", 0) == 1;
  profile.GetInt("Tip", "FilePos", 0);
  profile.GetString("Tip", "TimeStamp", "");
  std::string error;
  ok = ok && profile.WriteInt("Settings", "SuppressSplashScreen", 1, &error);
  ok = ok && profile.WriteInt("Settings", "LockLiveScorePrefs", 1, &error);
  return ok;
}

// The sections added to the program's few: kSections numbered ones.
std::string NumberedSections() {
  std::string sections;
  for (int i = 0; i < kSections; ++i)
    sections += "\n[Sezione" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
  return sections;
}

// The hash of section names before it was keyed: FNV-1a of the bytes, ASCII letters in lower case.
uint64_t UnkeyedNameHash(std::string_view name) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : name) {
    unsigned char x = static_cast<unsigned char>(c);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    hash = (hash ^ x) * 1099511628211ull;
  }
  return hash;
}

struct UnkeyedHash {
  size_t operator()(const std::string& name) const {
    return static_cast<size_t>(UnkeyedNameHash(name));
  }
};

// Characters of the names: no capitals (they fold to the small letters), no blank, no "]".
constexpr std::string_view kNameAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyz!$%&()*+,-./:<>?@^_{|}~";

// Of the names of a stem (whose hash is head) followed by two characters of the alphabet, those
// whose hash lies in target's bucket: their pairs of alphabet places (first * 256 + second), at
// most room of them. Compiled optimised and without the sanitizers' checks whatever the build:
// the test build runs the benchmark once, and this loop makes billions of multiplications.
__attribute__((optimize("O2"), no_sanitize("address", "undefined"))) size_t MatchingEndings(
    uint64_t head, uint64_t target, uint64_t inverse, uint64_t limit, const unsigned char* alphabet,
    size_t letters, uint32_t* found, size_t room) {
  size_t count = 0;
  for (size_t first = 0; first < letters; ++first) {
    const uint64_t h1 = (head ^ alphabet[first]) * 1099511628211ull;
    for (size_t second = 0; second < letters; ++second) {
      const uint64_t h = (h1 ^ alphabet[second]) * 1099511628211ull;
      // h falls into the target's bucket when h - target is a multiple of the odd bucket count: a
      // multiplication by its inverse modulo 2^64 leaves such a difference at most max / buckets.
      const uint64_t difference = h >= target ? h - target : target - h;
      if (difference * inverse <= limit && count < room)
        found[count++] = static_cast<uint32_t>(first * 256 + second);
    }
  }
  return count;
}

// count section names "Sezione" and six characters, all falling into one bucket of the index the
// parse made before, for a file of `headers` section headers: the table was reserved for headers
// + 1 names, and a name's bucket is its unkeyed hash modulo the table's (prime) size. Found by
// trying names: of each four-character stem every two last characters, spread over threads.
std::vector<std::string> CollidingNames(size_t count, size_t headers) {
  std::unordered_map<std::string, size_t, UnkeyedHash> table;
  table.reserve(headers + 1);
  const uint64_t buckets = table.bucket_count();
  // The inverse of the (odd) bucket count modulo 2^64 (Newton's steps double its good bits).
  uint64_t inverse = buckets;
  for (int i = 0; i < 6; ++i) inverse *= 2 - buckets * inverse;
  const uint64_t limit = UINT64_MAX / buckets;
  const std::string stem0 = "Sezione";
  const uint64_t target = UnkeyedNameHash(stem0 + "0000" + "00") % buckets;
  const size_t letters = kNameAlphabet.size();
  const unsigned char* alphabet = reinterpret_cast<const unsigned char*>(kNameAlphabet.data());
  const size_t stems = letters * letters * letters * letters;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::atomic<size_t> found{0};
  std::vector<std::vector<std::string>> names(threads);
  auto search = [&](unsigned part) {
    std::string name = stem0 + "000000";
    for (size_t stem = part; stem < stems && found.load(std::memory_order_relaxed) < count;
         stem += threads) {
      size_t rest = stem;
      for (size_t i = 0; i < 4; ++i) {
        name[stem0.size() + i] = kNameAlphabet[rest % letters];
        rest /= letters;
      }
      const uint64_t head = UnkeyedNameHash(std::string_view(name).substr(0, stem0.size() + 4));
      uint32_t endings[64];
      const size_t matched =
          MatchingEndings(head, target, inverse, limit, alphabet, letters, endings, 64);
      for (size_t i = 0; i < matched; ++i) {
        name[stem0.size() + 4] = kNameAlphabet[endings[i] / 256];
        name[stem0.size() + 5] = kNameAlphabet[endings[i] % 256];
        names[part].push_back(name);
      }
      found.fetch_add(matched, std::memory_order_relaxed);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned part = 1; part < threads; ++part) workers.emplace_back(search, part);
  search(0);
  for (std::thread& worker : workers) worker.join();
  std::vector<std::string> all;
  for (std::vector<std::string>& part : names) all.insert(all.end(), part.begin(), part.end());
  std::sort(all.begin(), all.end());
  if (all.size() > count) all.resize(count);
  return all;
}

// The sections added to the program's few: kSections whose names collide in the unkeyed index.
std::string CollidingSections() {
  // The program's four sections and these.
  const std::vector<std::string> names = CollidingNames(kSections, kSections + 4);
  std::string sections;
  for (size_t i = 0; i < names.size(); ++i)
    sections += "\n[" + names[i] + "]\nk=" + std::to_string(i) + "\n";
  return sections;
}

// The files: a small one as the program writes it, the same with the given sections added, and
// the small one with one long value making up the same size.
struct Files {
  std::string normal;
  std::string many;
  std::string sameBytes;
  std::string folder;
  explicit Files(const std::string& sections) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qorn_settings_bench_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    std::string text = "[Settings]\n";
    for (const char* key : kSettingsInts) text += std::string(key) + "=1\n";
    text +=
        "Stir=0102030405060708090A0B0C0D0E0F1011121314\n"
        "MainFrameXY=0000000000000000E8030000B0040000\n\n"
        "[Recent File List]\nFile1=/home/a/gare/Regionale 2025.man\n"
        "File2=/home/a/gare/Provinciale.man\n\n"
        "[Tip]\nStartUp=1\nFilePos=1234\nTimeStamp=1700000000\n\n"
        "[PDF_Settings]\nTableHoursRunAcrobat=0\n";
    const std::string many = text + sections;
    const std::string head = "\n[Riempimento]\nValore=";
    std::string sameBytes =
        text + head + std::string(many.size() - text.size() - head.size() - 1, 'A') + "\n";
    normal = folder + "/normal.ini";
    this->many = folder + "/many.ini";
    this->sameBytes = folder + "/same_bytes.ini";
    if (!WriteFileAtomic(normal, text) || !WriteFileAtomic(this->many, many) ||
        !WriteFileAtomic(this->sameBytes, sameBytes)) {
      folder.clear();
    }
  }
  ~Files() {
    if (folder.empty()) return;
    for (const std::string& path : {normal, many, sameBytes}) std::remove(path.c_str());
    std::remove(folder.c_str());
  }
};

void MeasureStarts(benchmark::State& state, const std::string& sections) {
  Files files(sections);
  if (files.folder.empty()) {
    state.SkipWithError("the settings files could not be written");
    return;
  }
  bool ok = true;
  bench::FloorRatio result;
  bench::FloorRatio normal;
  for (auto _ : state) {
    auto start = [&ok](const std::string& path) {
      return [&ok, path](bench::RoundTimer& timer) {
        timer.Start();
        const bool started = Start(path);
        timer.Stop();
        ok = ok && started;
        return started;
      };
    };
    result = bench::MeasureAgainstFloor(9, start(files.many), start(files.sameBytes));
    normal = bench::MeasureAgainstFloor(9, start(files.normal), start(files.normal));
  }
  ResetPlatformGlobals();
  if (!ok || !result.ok || !normal.ok) {
    state.SkipWithError("a start did not read the file's values");
    return;
  }
  bench::ReportFloorRatio(state, result, 6.0);
  state.counters["normal_ms"] = normal.path.cpu * 1000;
}

void BM_StartReadsOverSameBytes(benchmark::State& state) {
  MeasureStarts(state, NumberedSections());
}
BENCHMARK(BM_StartReadsOverSameBytes)
    ->Iterations(qorn::bench::Runs(1))
    ->Unit(benchmark::kMillisecond);

void BM_StartReadsOverCollidingNames(benchmark::State& state) {
  const std::string sections = CollidingSections();
  MeasureStarts(state, sections);
}
BENCHMARK(BM_StartReadsOverCollidingNames)
    ->Iterations(qorn::bench::Runs(1))
    ->Unit(benchmark::kMillisecond);

}  // namespace settings_bench
