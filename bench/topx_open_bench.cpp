// The open of a meeting of many Top X stages with byes: 50 Top A competitions of 513 entrants
// (draws of 1,024 seats, 511 byes each) beside the 100,000-player database, the program's own
// save. Every bye is a placeholder the stage made itself, which the check that a draw names only
// its competition's entries (document/entrant_check.h, with the check that the entries fit the
// competition's kind: CheckReadCompetition, as the document's load asks it) asks the member pool
// about.
//
// Goal: the load with the check takes at most 1.05 times the same load without it
// (BM_OpenTopAStagesOverLoadWithoutCheck: the body of the saved file read as the document reads
// it, the pool, the database, the records, each competition checked as soon as it is read or
// not, and the pool's check; the ratio of their medians beside the goal). The body alone is the
// stricter floor: the whole open adds the file's decipher, inflate and CRC to both sides. Once
// (QORN_BENCH_ONCE), four competitions: the check's paths run, under the sanitizers, without the
// minutes of 50 draws.
//
// Beside it, the check's own time as the load makes it, each competition as soon as it is read
// (check_ms), and the same check made over every competition once the whole body is read
// (check_after_read_ms, five more readings): what checking while a competition's matches are
// still in the processor's cache saves.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_document.h"
#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "database/database.h"
#include "database/societa.h"
#include "document/big_storage.h"
#include "document/entrant_check.h"
#include "document/member_pool.h"
#include "document/qorn_doc.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/model_state.h"
#include "model/my_file.h"
#include "model/tournament.h"

namespace topx_open_bench {

using namespace qorn;

constexpr int kPlayers = 100000;
constexpr int kEntrants = 513;  // a draw of 1,024 seats: 511 byes
constexpr int kTopAKind = 171;

int Competitions() { return bench::RunOnce() ? 4 : 50; }

// The meeting, drawn and saved once; the plain body of its file.
struct Meeting {
  std::string folder;
  std::unique_ptr<CQornDoc> doc;
  std::vector<unsigned char> body;
  int byes = 0;
  std::string error;

  Meeting() {
    if (!bench::MakeBenchDocument("qorn_topx_open_bench", kPlayers, folder, doc, error)) return;
    CDataBase& db = *doc->GetDatabase();
    const int typeId = CGaraTypeTable::Instance()->FindBySigla("SMN");
    for (int g = 0; g < Competitions(); ++g) {
      auto made = std::make_unique<CGara>(typeId);
      CGara* gara = made.get();
      gara->SetSigla(StringFormat("A%02d", g));
      gara->SetName(StringFormat("Top A %d", g));
      if (!doc->Meeting().Gare().Add(std::move(made))) {
        error = "cannot add a competition";
        return;
      }
      gara->SetFormula(kFormulaTopX, kTopAKind, 0);
      gara->SetGroupSize(4);
      gara->SetThirdPlaceMatch(0);
      gara->SetOptionFlags((gara->GetOptionFlags() & ~kGaraConsolation) | kGaraNoGroupPhase);
      for (int e = 0; e < kEntrants; ++e) {
        if (gara->AddEntry(db.MemberAt((g * 1949 + e * 191) % kPlayers), -1.0) != 1) {
          error = "cannot enter a player";
          return;
        }
      }
      if (gara->CreateTournament() < 1 || gara->GetTournament() == nullptr ||
          gara->GetTournament()->StepForward() < 0) {
        error = "cannot draw " + gara->GetSigla() + ": " + gara->GetMessage();
        return;
      }
      CTournament* phase = gara->GetTournament();
      for (int t = 0; t < phase->GetTopXStageCount(); ++t) {
        for (int j = 0; j < phase->GetTopXSlotCount(t); ++j) {
          const CTMatch* match = phase->GetTopXSlotMatch(t, j);
          for (int side = 0; match != nullptr && side < 2; ++side) {
            const CMember* member = match->GetParticipant(side);
            if (member != nullptr && member->IsPlaceholder()) ++byes;
          }
        }
      }
    }
    CMyMemFile sink;
    doc->WriteBody(sink);
    body = sink.Bytes();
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

// The processor time of the check alone in each round of the path, and in each reading that
// checks once the whole body is read.
std::vector<double>& CheckSeconds() {
  static std::vector<double> seconds;
  return seconds;
}
std::vector<double>& CheckAfterReadSeconds() {
  static std::vector<double> seconds;
  return seconds;
}

// When the entrant check is made: never, as the load makes it (each competition as soon as it
// is read), or over every competition once the whole body is read.
enum class Check { kNone, kAsRead, kAfterRead };

// The body read as the document reads it (CQornDoc's body reading, up to the team points), with
// or without the entrant check; the time of the reading alone, what is read dropped afterwards.
bool ReadBody(const std::vector<unsigned char>& body, Check check, bench::RoundTimer& timer) {
  auto root = std::make_unique<CBigStorage>();
  std::unique_ptr<CDataBase> players;
  auto clubs = std::make_unique<CSocieta>();
  bool ok = false;
  {
    CMyMemFile stream(body);
    CMbSerializer pool(kDocumentFormatVersion);
    timer.Start();
    int32_t writer = 0;
    int32_t region = 0;
    int32_t clubsFormat = 0;
    ok = stream.ReadInt32(writer) == 1 && stream.ReadInt32(region) == 1 &&
         stream.ReadInt32(clubsFormat) == 1 && clubs->ReadSection(stream, clubsFormat) == 1 &&
         pool.Read(stream) == 1;
    if (ok) players = pool.BuildDatabase(stream, *clubs, clubsFormat);
    ok = ok && players != nullptr;
    if (ok) pool.RefreshTeams();
    // Each competition checked as soon as it is read, as the document's load does; the check's
    // own time summed.
    double checkSeconds = 0;
    CGare::ReadCheck entrantCheck;
    if (check == Check::kAsRead) {
      entrantCheck = [&pool, &checkSeconds](const CGara& gara) {
        const double before = bench::ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
        const bool sound = CheckReadCompetition(gara, pool);
        checkSeconds += bench::ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
        return sound;
      };
    }
    ok = ok && clubs->KeepRegion(region) >= 0 &&
         root->Read(stream, pool, kDocumentFormatVersion, entrantCheck) == 1;
    if (ok && check == Check::kAfterRead) {
      const double before = bench::ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
      for (const CGara* gara : root->Meeting().Gare().GetAll()) {
        ok = ok && CheckReadCompetition(*gara, pool);
      }
      checkSeconds = bench::ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
    }
    ok = ok && pool.CheckPool() >= 0;
    if (ok && check == Check::kAsRead) CheckSeconds().push_back(checkSeconds);
    if (ok && check == Check::kAfterRead) CheckAfterReadSeconds().push_back(checkSeconds);
    if (ok) root->Meeting().Gare().RecalcTeamPoints();
    timer.Stop();
  }
  return ok;
}

void BM_OpenTopAStagesOverLoadWithoutCheck(benchmark::State& state) {
  Meeting& m = TheMeeting();
  if (!m.error.empty()) {
    state.SkipWithError(m.error.c_str());
    return;
  }
  const int region = ActiveRegionIndex();
  bench::FloorRatio result;
  for (auto _ : state) {
    result = bench::MeasureAgainstFloor(
        9, [&](bench::RoundTimer& timer) { return ReadBody(m.body, Check::kAsRead, timer); },
        [&](bench::RoundTimer& timer) { return ReadBody(m.body, Check::kNone, timer); });
    SetActiveRegionIndex(region);
    if (!result.ok) {
      state.SkipWithError("the body cannot be read back");
      return;
    }
    for (int r = 0; r < bench::Runs(5); ++r) {
      bench::RoundTimer timer;
      const bool read = ReadBody(m.body, Check::kAfterRead, timer);
      SetActiveRegionIndex(region);
      if (!read) {
        state.SkipWithError("the body cannot be read back");
        return;
      }
    }
  }
  bench::ReportFloorRatio(state, result, 1.05);
  state.counters["check_ms"] = bench::Median(CheckSeconds()) * 1000;
  state.counters["check_after_read_ms"] = bench::Median(CheckAfterReadSeconds()) * 1000;
  state.counters["competitions"] = Competitions();
  state.counters["byes"] = m.byes;
  state.counters["body_mb"] = static_cast<double>(m.body.size()) / (1 << 20);
}
BENCHMARK(BM_OpenTopAStagesOverLoadWithoutCheck)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(1));

}  // namespace topx_open_bench
