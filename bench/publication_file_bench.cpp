// The publication file of a 1,024-entrant meeting (built by hand: the database of 1,024 entries,
// a knock-out of 1,024 and a competition of 256 groups of 4 followed by a knock-out of 512),
// written and read back; and the write beside its floor, raw deflate of the serialised tree alone
// (BM_WriteOverDeflateFloor; goal: 2x at most).

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_memory.h"
#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "stream/publication_file.h"
#include "stream/stream_types.h"

namespace qorn {
namespace publication_file_bench {

// Times the writing, the reading and the round trip of one made-up meeting held as a tree of
// stream nodes. MeetingTree builds it with Match and AddBracket under one running match number:
// 1,024 matches in the knock-out, 1,536 in the groups and 512 in the second bracket, 3,072 in all.
// The write takes the tree over, so each one needs a newly built tree. The benchmarks share one
// file path, and those that read write the file first, so none relies on another having run.
constexpr int kEntrants = 1024;

// Worked out on the first call and then kept, so the whole process uses one file; the process id
// keeps two runs at the same time apart. An unset or empty TMPDIR gives /tmp.
std::string BenchPath() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/qorn_publication_bench_" +
           std::to_string(getpid()) + ".bin";
  }();
  return path;
}

// A decided match of two entrants, 3-1 or 3-2 for the first, with realistic set scores.
CFlowMatch Match(int id, int a, int b, int seed) {
  CFlowMatchUnit unit;
  unit.m_sideId[0] = a;
  unit.m_sideId[1] = b;
  unit.m_status = kFlowDecided;
  static const int kSets[2][5][2] = {{{11, 7}, {9, 11}, {11, 5}, {13, 11}, {0, 0}},
                                     {{11, 9}, {8, 11}, {11, 6}, {7, 11}, {11, 4}}};
  const auto& sets = kSets[seed & 1];
  for (int i = 0; i < 5 && sets[i][0] + sets[i][1] > 0; ++i) {
    // A seed divisible by 3 gives the first side one more point in the sets it lost, which varies
    // the scores but not the winners: with seed 0 the second set goes from 9-11 to 10-11 and the
    // match stays 3-1.
    unit.m_points[0][i] = sets[i][0] + (seed % 3 == 0 && sets[i][0] < sets[i][1] ? 1 : 0);
    unit.m_points[1][i] = sets[i][1];
    ++unit.m_setsWon[unit.m_points[0][i] > unit.m_points[1][i] ? 0 : 1];
    ++unit.m_setsPlayed;
  }
  CFlowMatch match;
  match.m_matchId = id;
  match.m_status = kFlowDecided;
  match.m_sideId[0] = static_cast<uint16_t>(a);
  match.m_sideId[1] = static_cast<uint16_t>(b);
  match.m_won[0] = static_cast<uint8_t>(unit.m_setsWon[0]);
  match.m_won[1] = static_cast<uint8_t>(unit.m_setsWon[1]);
  match.m_units.push_back(unit);
  return match;
}

// The levels of a bracket of n entrants (1..n), the first round to the final, and a third place.
CStreamElimin* AddBracket(CStreamObj* parent, int n, int* matchId) {
  CStreamElimin* elimin = parent->AttachChild(CreateStreamNode<CStreamElimin>());
  CStreamTree tree;
  for (int size = n; size > 1; size /= 2) {
    CFlowMatchList level;
    // Pairs are taken from both ends, 1 with n, 2 with n - 1, at each level alike, so the final is
    // 1 against n again: entrants are not carried over from the level before.
    for (int i = 0; i < size / 2; ++i) level.Add(Match((*matchId)++, 1 + i, n - i, i));
    tree.push_back(std::move(level));
  }
  elimin->m_trees.push_back(std::move(tree));
  elimin->m_thirdPlace = 1;
  elimin->m_thirdPlaceMatch = Match((*matchId)++, 3, 4, 0);
  return elimin;
}

std::unique_ptr<CStreamObj> MeetingTree() {
  auto root = CreateStreamNode<CStreamManifestazione>();
  root->m_name = "Campionati Italiani Giovanili";
  root->m_place = "Terni";
  root->m_meetingId = "AB12CD34EF56";
  auto* db = root->AttachChild(CreateStreamNode<CStreamDatabase>());
  for (int i = 1; i <= kEntrants; ++i) {
    db->Add("Cognome" + std::to_string(i) + " Nome" + std::to_string(i % 97),
            100000u + static_cast<uint32_t>(i % 300));
  }
  int matchId = 1;

  auto* ko = root->AttachChild(CreateStreamNode<CStreamGara>());
  ko->m_formula = kStreamFormulaKnockout;
  ko->m_name = "Singolare assoluto";
  ko->m_sigla = "SA";
  ko->m_thirdPlace = 1;
  AddBracket(ko->AttachChild(CreateStreamNode<CStreamTorneoEL>()), kEntrants, &matchId);

  auto* mx = root->AttachChild(CreateStreamNode<CStreamGara>());
  mx->m_formula = kStreamFormulaGroupsKnockout;
  mx->m_name = "Singolare gironi";
  mx->m_sigla = "SG";
  auto* torneo = mx->AttachChild(CreateStreamNode<CStreamTorneoMX>());
  auto* groups = torneo->AttachChild(CreateStreamNode<CStreamRoundSet>());
  for (int g = 0; g < kEntrants / 4; ++g) {
    auto* round = groups->AttachChild(CreateStreamNode<CStreamRound>());
    // Group 0 holds entrants 1 to 4 and group 255 holds 1021 to 1024; each group plays six
    // matches.
    const int first = 1 + 4 * g;
    for (int a = 0; a < 4; ++a) {
      for (int b = a + 1; b < 4; ++b)
        round->m_matches.Add(Match(matchId++, first + a, first + b, g + b));
    }
    // The rows agree with the matches above, where the lower id wins: p = 0 has 3 wins and 6
    // points, p = 3 has 3 defeats and 3 points, which is two for a win and one for a defeat.
    for (int p = 0; p < 4; ++p) {
      CFlowRankRow row;
      row.m_id = static_cast<uint16_t>(first + p);
      row.m_points = static_cast<uint8_t>(6 - p);
      row.m_won = static_cast<uint8_t>(3 - p);
      row.m_lost = static_cast<uint8_t>(p);
      round->m_rank.Add(row);
    }
  }
  AddBracket(torneo, kEntrants / 2, &matchId);
  return root;
}

void BM_WritePublicationFile(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    // The tree is built inside the timed loop, so its making counts here; BM_WriteOverDeflateFloor
    // leaves it out.
    if (WritePublicationFile(MeetingTree(), BenchPath(), error) != kPubWriteOk) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
}
BENCHMARK(BM_WritePublicationFile)->Unit(benchmark::kMillisecond);

void BM_ReadPublicationFile(benchmark::State& state) {
  std::string error;
  if (WritePublicationFile(MeetingTree(), BenchPath(), error) != kPubWriteOk) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Comes after the write, so that the peak reported below is the reading's and not that of
  // building and writing the tree.
  bench::ResetPeak();
  const long long before = bench::StatusBytes("VmRSS");
  for (auto _ : state) {
    // Declared inside the loop, so one tree is freed before the next is read and the peak does not
    // grow with the iterations.
    std::unique_ptr<CStreamObj> tree;
    if (ReadPublicationFile(BenchPath(), tree, error) != kPubReadOk) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.counters["peak_MB"] = double(bench::StatusBytes("VmHWM") - before) / 1e6;
  FILE* f = std::fopen(BenchPath().c_str(), "rb");
  if (f != nullptr) {
    std::fseek(f, 0, SEEK_END);
    state.counters["file_KB"] = double(std::ftell(f)) / 1e3;
    std::fclose(f);
  }
}
BENCHMARK(BM_ReadPublicationFile)->Unit(benchmark::kMillisecond);

// Raw deflate (level 6, 32 KB window) of a whole buffer: what the write cannot do without.
size_t RawDeflateSize(const std::vector<uint8_t>& in) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
  // deflateBound gives the worst-case size for these settings, so the single Z_FINISH call has
  // room to end the stream.
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&z, Z_FINISH);
  deflateEnd(&z);
  // 0 can stand for failure because a finished deflate stream is never empty.
  return rc == Z_STREAM_END ? out.size() - z.avail_out : 0;
}

// The write of a tree built beforehand (encoding, deflate, digest, CRC, the atomic save, the
// tree's deletion) beside raw deflate of the same serialised tree, in alternating rounds.
void BM_WriteOverDeflateFloor(benchmark::State& state) {
  std::vector<uint8_t> serialised;
  {
    // The inner block frees this tree before the rounds begin; only its bytes are kept, and each
    // deflate round reads them unchanged.
    std::unique_ptr<CStreamObj> tree = MeetingTree();
    const StreamHeader context{kStreamVersionCurrent, 0};
    tree->Refresh(&context);
    SerializeBranch(tree.get(), serialised);
  }
  std::string error;
  bench::FloorRatio ratio;
  for (auto _ : state) {
    ratio = bench::MeasureAgainstFloor(
        15,
        [&](bench::RoundTimer& timer) {
          // Built before the timer starts, so only the write is compared with the floor.
          std::unique_ptr<CStreamObj> tree = MeetingTree();
          timer.Start();
          const int rc = WritePublicationFile(std::move(tree), BenchPath(), error);
          timer.Stop();
          return rc == kPubWriteOk;
        },
        [&](bench::RoundTimer& timer) {
          timer.Start();
          const size_t size = RawDeflateSize(serialised);
          timer.Stop();
          return size > 0;
        });
    if (!ratio.ok) {
      // A failed deflate leaves no message, hence the text for an empty error.
      state.SkipWithError(error.empty() ? "the write or the deflate failed" : error.c_str());
      break;
    }
  }
  state.counters["tree_KB"] = double(serialised.size()) / 1e3;
  bench::ReportFloorRatio(state, ratio, 2.0);
  std::remove(BenchPath().c_str());
}
BENCHMARK(BM_WriteOverDeflateFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(1));

// The whole round: built, written and read back (the target: under 1 s).
void BM_WriteAndReadPublicationFile(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    std::unique_ptr<CStreamObj> tree;
    // The read runs only when the write succeeded, so it reads this iteration's file.
    if (WritePublicationFile(MeetingTree(), BenchPath(), error) != kPubWriteOk ||
        ReadPublicationFile(BenchPath(), tree, error) != kPubReadOk) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::remove(BenchPath().c_str());
}
BENCHMARK(BM_WriteAndReadPublicationFile)->Unit(benchmark::kMillisecond);

}  // namespace publication_file_bench

}  // namespace qorn
