// Members: sorting 100,000 members by strength, and 100,000 member records written to and read
// from a plain file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/member.h"
#include "model/member_info.h"
#include "model/member_record.h"
#include "model/member_ref.h"
#include "model/my_file.h"

namespace member_bench {

using qorn::CMember;

// This count fills the shared players, sizes the read buffer, ends the read loop and decides
// whether a read pass is complete, so the writer and the reader have to use the same value.
constexpr int kMembers = 100000;

// 100,000 players with ties in points and birth dates, so that the tie-break keys matter.
class Players {
 public:
  // The fixed seed makes every run build the same members. Points are multiples of 50 from 0 to
  // 19,950: only 400 values for 100,000 members, so about 250 members share each one.
  Players() {
    std::mt19937 rng(2026);
    members_.reserve(kMembers);
    for (int i = 0; i < kMembers; ++i) {
      auto* m = new CMember(1);
      m->SetName("Cognome" + std::to_string(i), "Nome" + std::to_string(i % 997));
      m->SetNationalPoints(static_cast<int>(rng() % 400) * 50);
      m->SetBirthDate(2440000 + static_cast<int>(rng() % 5000));
      m->SetCardNumber(100000 + i);
      m->SetUniqueId(500000 + i);
      m->SetClubId(static_cast<int>(rng() % 3000));
      m->SetSerialIndex(i);
      members_.push_back(m);
    }
  }
  ~Players() {
    for (CMember* m : members_) qorn::CMemberRef::Adopt(m).Reset();
  }
  // A copy would hold the same raw pointers, and its destructor would release every member a
  // second time.
  Players(const Players&) = delete;
  Players& operator=(const Players&) = delete;
  const std::vector<CMember*>& Members() const { return members_; }

 private:
  std::vector<CMember*> members_;
};

// Built at the first call and kept until the program ends. The benchmarks call it before their
// timed loops, so making the members is not measured.
const Players& SharedPlayers() {
  static Players players;
  return players;
}

void BM_SortByRanking(benchmark::State& state) {
  const std::vector<CMember*>& members = SharedPlayers().Members();
  int seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass sorts a fresh copy in creation order, taken while the timer is paused; the shared
    // vector itself is never reordered.
    std::vector<const CMember*> order(members.begin(), members.end());
    state.ResumeTiming();
    // A positive result puts a before b. Equal members give false both ways, as std::sort
    // requires, and the seed stays the same for the whole of one sort.
    std::sort(order.begin(), order.end(), [seed](const CMember* a, const CMember* b) {
      return qorn::CompareByRanking(a, b, seed) > 0;
    });
    benchmark::DoNotOptimize(order.data());
    ++seed;
  }
  state.SetItemsProcessed(state.iterations() * kMembers);
}
BENCHMARK(BM_SortByRanking)->Unit(benchmark::kMillisecond);

// A temporary folder removed at the end of the benchmark.
class TempFolder {
 public:
  TempFolder() {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/qorn_member_XXXXXX";
    // mkdtemp overwrites the six X characters in place, hence the writable string. On failure
    // folder_ stays empty, which is what Ok and the destructor test.
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  }
  ~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  bool Ok() const { return !folder_.empty(); }
  std::string Path(const char* name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
};

bool WriteAll(const std::string& path, const std::vector<CMember*>& members) {
  qorn::CMyCLibFile f;
  if (f.Open(path, "wb") != 1) return false;
  for (const CMember* m : members) {
    if (qorn::WriteMemberRecord(f, *m, true) != 1) return false;
  }
  // The result of Close counts too, so an error that shows only at closing still fails the write.
  return f.Close() == 1;
}

void BM_WriteMemberRecords(benchmark::State& state) {
  TempFolder folder;
  if (!folder.Ok()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder.Path("members.bin");
  const std::vector<CMember*>& members = SharedPlayers().Members();
  for (auto _ : state) {
    if (!WriteAll(path, members)) {
      state.SkipWithError("write failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_WriteMemberRecords)->Unit(benchmark::kMillisecond);

void BM_ReadMemberRecords(benchmark::State& state) {
  TempFolder folder;
  const std::string path = folder.Path("members.bin");
  // Ok is tested first: without a folder, path would be "/members.bin", and the short circuit
  // keeps WriteAll from using it.
  if (!folder.Ok() || !WriteAll(path, SharedPlayers().Members())) {
    state.SkipWithError("cannot write the file");
    return;
  }
  std::vector<CMember*> read;
  read.reserve(kMembers);
  for (auto _ : state) {
    qorn::CMyCLibFile f;
    if (f.Open(path, "rb") != 1) {
      state.SkipWithError("open failed");
      return;
    }
    qorn::MemberReadContext context;
    context.fileVersion = 0x40034;
    for (int i = 0; i < kMembers; ++i) {
      CMember* m = qorn::ReadMemberRecord(f, context);
      if (m == nullptr) break;
      read.push_back(m);
    }
    state.PauseTiming();
    // Completeness is worked out before clear empties the vector, but reported only after the
    // members are released, so a short read leaks nothing.
    const bool complete = read.size() == static_cast<size_t>(kMembers);
    for (CMember* m : read) qorn::CMemberRef::Adopt(m).Reset();
    read.clear();
    state.ResumeTiming();
    if (!complete) {
      state.SkipWithError("read failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadMemberRecords)->Unit(benchmark::kMillisecond);

}  // namespace member_bench
