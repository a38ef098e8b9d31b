// Competitions of a meeting: the record "GTHD" of 255 competitions with 128 entries each (no
// draws) written to and read from memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/my_file.h"

namespace gare_bench {

using qorn::CGara;
using qorn::CGare;
using qorn::CMember;

constexpr int kCompetitions = 255;
constexpr int kEntriesEach = 128;
constexpr int kMembers = 4096;
// Given only to Read. Write takes no version, so this value has to suit the layout that Write
// produces.
constexpr int32_t kVersion = 0x40034;

// Bytes in memory.
class MemoryFile : public qorn::CMyFile {
 public:
  explicit MemoryFile(std::vector<unsigned char>* bytes) : bytes_(bytes) {}
  // Origin 0 counts from the start, 1 from the current position, and anything else from the end. A
  // target before the start gives -1 and leaves the position alone. A target past the end is
  // accepted, and the next Read then returns 0.
  int64_t Seek(int64_t offset, int origin) override {
    const int64_t base = origin == 0   ? 0
                         : origin == 1 ? static_cast<int64_t>(pos_)
                                       : static_cast<int64_t>(bytes_->size());
    if (base + offset < 0) return -1;
    pos_ = static_cast<size_t>(base + offset);
    return 0;
  }
  int64_t Tell() override { return static_cast<int64_t>(pos_); }
  // Returns the bytes actually copied, which may be fewer than asked: with 10 bytes stored and the
  // position at 8, a request for 4 copies 2 and leaves the position at 10. A negative length
  // counts as 0. Only the copied bytes enter the CRC.
  int Read(void* buffer, int length) override {
    const size_t left = pos_ < bytes_->size() ? bytes_->size() - pos_ : 0;
    const size_t n = std::min(left, static_cast<size_t>(std::max(length, 0)));
    if (n > 0) std::memcpy(buffer, bytes_->data() + pos_, n);
    pos_ += n;
    UpdateCrc(buffer, static_cast<int>(n));
    return static_cast<int>(n);
  }
  // Appends at the end whatever the position, and does not move it: pos_ serves reading only. The
  // result is 1 for success, not a byte count.
  int Write(const void* buffer, int length) override {
    const auto* p = static_cast<const unsigned char*>(buffer);
    bytes_->insert(bytes_->end(), p, p + length);
    UpdateCrc(buffer, length);
    return 1;
  }

 private:
  // Not owned: the vector must outlive the file. Keeping it outside lets one written record be
  // read by many MemoryFile objects.
  std::vector<unsigned char>* bytes_;
  size_t pos_ = 0;
};

// The member pool: a member's index is its serialization index.
class Pool : public qorn::CMemberIndex {
 public:
  // The serial index set here equals the position in members_, and both lookups below depend on
  // that.
  Pool() {
    for (int i = 0; i < kMembers; ++i) {
      auto* m = new CMember(1);
      m->SetName("Cognome" + std::to_string(i), "Nome");
      m->SetClubId(i % 300);
      m->SetSerialIndex(i);
      members_.push_back(m);
    }
  }
  ~Pool() override {
    // Released through CMemberRef and not with delete, because competition entries hold references
    // to the same members.
    for (CMember* m : members_) qorn::CMemberRef::Adopt(m).Reset();
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  int32_t GetMemberIndex(const CMember* member) const override {
    const int32_t i = member->GetSerialIndex();
    // The pointer comparison rejects a member from elsewhere that happens to carry an index in
    // range; it gets -1.
    return i >= 0 && i < kMembers && members_[static_cast<size_t>(i)] == member ? i : -1;
  }
  CMember* GetMemberByIndex(int32_t index) const override {
    return index >= 0 && index < kMembers ? members_[static_cast<size_t>(index)] : nullptr;
  }

 private:
  std::vector<CMember*> members_;
};

// 255 singles competitions of 128 entries, each depending on the one before when it can.
void Fill(CGare& gare, const Pool& pool) {
  const int32_t type = qorn::CGaraTypeTable::Instance()->FindBySigla("SMN");
  for (int g = 0; g < kCompetitions; ++g) {
    auto gara = std::make_unique<CGara>(type);
    gara->SetSigla("G" + std::to_string(g));
    gara->SetName("Gara numero " + std::to_string(g));
    gara->SetDefaultFee(7.5);
    gara->SetDate("05/03/2024");
    for (int e = 0; e < kEntriesEach; ++e) {
      // Each competition takes 128 consecutive members, wrapping at the end of the pool, so none
      // is entered twice in it. Competition 1 starts at member 97 and shares 31 members with
      // competition 0; in competition 42, entry 22 gives 4096 and wraps to member 0.
      CMember* m = pool.GetMemberByIndex((g * 97 + e) % kMembers);
      gara->Entries().Add(qorn::CMemberRef(m), 750);
    }
    // Taken before the move empties the pointer; the dependency is added once the competition is
    // in the list.
    CGara* raw = gara.get();
    gare.Add(std::move(gara));
    if (g > 0) raw->AddDependency(gare.GetAt(g - 1));
  }
  gare.RelinkDependencies();
}

void BM_WriteGthd(benchmark::State& state) {
  Pool pool;
  CGare gare;
  Fill(gare, pool);
  std::vector<unsigned char> bytes;
  for (auto _ : state) {
    // Needed because Write appends: without it the record would grow at every pass and the size
    // reported below would cover several. The capacity stays, so later passes do not pay for
    // growing the vector.
    bytes.clear();
    MemoryFile file(&bytes);
    if (gare.Write(file, pool) != 1) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_WriteGthd)->Unit(benchmark::kMillisecond);

void BM_ReadGthd(benchmark::State& state) {
  Pool pool;
  std::vector<unsigned char> bytes;
  {
    // The source competitions go at the end of this block; only their bytes and the pool they
    // index into are kept for the reading.
    CGare gare;
    Fill(gare, pool);
    MemoryFile file(&bytes);
    if (gare.Write(file, pool) != 1) state.SkipWithError("write failed");
  }
  for (auto _ : state) {
    auto gare = std::make_unique<CGare>();
    // A new file each time, so that reading starts again from position 0.
    MemoryFile file(&bytes);
    if (gare->Read(file, pool, kVersion) != 1 || gare->Count() != kCompetitions) {
      state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(gare->GetAt(0));
    // Deleting the competitions is not part of the reading.
    state.PauseTiming();
    gare.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadGthd)->Unit(benchmark::kMillisecond);

}  // namespace gare_bench
