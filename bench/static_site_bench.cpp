// The static site: the bracket page of a knock-out of 1,024 entrants (target: under 200 ms), and
// the whole site of a meeting of 30 competitions (target: under 5 s), from publication trees
// built by hand; and the whole site beside its floor, writing the same files atomically, each
// whole, the folder synced once as the site does (BM_WholeSiteOverWritingFloor; goal: 1.2x at
// most).
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "bench/site_files.h"
#include "foundation/logger.h"
#include "platform/atomic_file.h"
#include "publish/st_phase_pages.h"
#include "publish/stream_server.h"
#include "stream/stream_types.h"

namespace static_site_bench {

using namespace qorn;

// Sizes both the drawn bracket and the name database. The 30-competition site uses the same 1,024
// names although its draws reach id 256 at most.
constexpr int kEntrants = 1024;

// Builds a match holding a single unit. A decided one ends 3-1 for side 0 (11-5, 9-11, 11-8,
// 11-4); an undecided one is marked playable with no score written, even when its sides are
// 0xFFFF.
CFlowMatch BenchMatch(int id, uint16_t a, uint16_t b, bool decided) {
  CFlowMatchUnit unit;
  unit.m_sideId[0] = a;
  unit.m_sideId[1] = b;
  unit.m_status = decided ? kFlowDecided : kFlowPlayable;
  if (decided) {
    const int points[3][2] = {{11, 5}, {9, 11}, {11, 8}};
    for (const auto& set : points) {
      unit.m_points[0][unit.m_setsPlayed] = set[0];
      unit.m_points[1][unit.m_setsPlayed] = set[1];
      ++unit.m_setsPlayed;
    }
    // The loop has filled sets 0 to 2, so the fourth set goes at index 3 and the count is then set
    // to 4.
    unit.m_points[0][3] = 11;
    unit.m_points[1][3] = 4;
    unit.m_setsPlayed = 4;
    unit.m_setsWon[0] = 3;
    unit.m_setsWon[1] = 1;
  }
  CFlowMatch match;
  match.m_units.push_back(unit);
  match.m_sideId[0] = a;
  match.m_sideId[1] = b;
  // With one unit in the match, the match score is that unit's sets, 3-1 when decided. The status
  // is copied as well, so unit and match agree.
  match.m_won[0] = static_cast<uint8_t>(unit.m_setsWon[0]);
  match.m_won[1] = static_cast<uint8_t>(unit.m_setsWon[1]);
  match.m_status = unit.m_status;
  match.m_matchId = id;
  return match;
}

// The database is attached before any competition, so it is child 0 and the first competition
// added later is child 1. BM_BracketPage1024 depends on that order. Entry 100 becomes "Cognome100
// Nome3" with 200 as its second argument.
std::unique_ptr<CStreamObj> BenchMeetingRoot(int entrants) {
  auto root = CreateStreamNode<CStreamManifestazione>();
  root->m_name = "Campionati nazionali";
  root->m_place = "Roma";
  auto db = root->AttachChild(CreateStreamNode<CStreamDatabase>());
  for (int i = 1; i <= entrants; ++i)
    db->Add("Cognome" + std::to_string(i) + " Nome" + std::to_string(i % 97), 100 + i % 300);
  return root;
}

// A knock-out of `entrants` (a power of two) whose first `played` rounds are decided; side 1
// always wins.
void BenchAddKnockout(CStreamObj* root, const std::string& sigla, int entrants, int played,
                      int* matchId) {
  // Match ids are drawn from the caller's counter, so several competitions under one root never
  // share an id. With 1,024 entrants and 7 rounds played, 8 players are left: round index 7 has 4
  // open matches between known ids, and the semifinals and final have 0xFFFF on both sides.
  auto gara = root->AttachChild(CreateStreamNode<CStreamGara>());
  gara->m_formula = kStreamFormulaKnockout;
  gara->m_name = "Singolare " + sigla;
  gara->m_sigla = sigla;
  gara->m_typeId = 51;
  gara->m_thirdPlace = 1;
  auto ko = gara->AttachChild(CreateStreamNode<CStreamTorneoEL>())
                ->AttachChild(CreateStreamNode<CStreamElimin>());
  CStreamTree tree;
  std::vector<uint16_t> alive;
  for (int i = 1; i <= entrants; ++i) alive.push_back(static_cast<uint16_t>(i));
  for (int round = 0; alive.size() > 1; ++round) {
    CFlowMatchList level;
    std::vector<uint16_t> next;
    // Neighbours meet, so round 0 pairs 1-2 and 3-4, and round 1 pairs 1-3. An odd count would
    // drop its last entrant here, hence the power of two.
    for (size_t k = 0; k + 1 < alive.size(); k += 2) {
      const bool decided = round < played;
      level.Add(BenchMatch((*matchId)++, alive[k], alive[k + 1], decided));
      // An undecided match passes on 0xFFFF in place of a winner, which keeps the next round at
      // half the size and lets the loop still reach the final.
      next.push_back(decided ? alive[k] : 0xFFFF);
    }
    tree.push_back(level);
    alive = next;
  }
  ko->m_trees.push_back(tree);
  ko->m_thirdPlace = 1;
  // Takes the id after the final's. Both callers stop before the semifinals, so its sides are not
  // known yet.
  ko->m_thirdPlaceMatch = BenchMatch((*matchId)++, 0xFFFF, 0xFFFF, false);
}

// Groups of four (every match played, standings) followed by a knock-out of the group winners.
void BenchAddGroupsKnockout(CStreamObj* root, const std::string& sigla, int entrants,
                            int* matchId) {
  // For 128 entrants this gives 32 groups of 6 matches and a knock-out of 16, 8, 4, 2 and 1
  // matches: 223 ids taken from the counter.
  auto gara = root->AttachChild(CreateStreamNode<CStreamGara>());
  gara->m_formula = kStreamFormulaGroupsKnockout;
  gara->m_name = "Gironi " + sigla;
  gara->m_sigla = sigla;
  gara->m_typeId = 52;
  auto tour = gara->AttachChild(CreateStreamNode<CStreamTorneoMX>());
  auto set = tour->AttachChild(CreateStreamNode<CStreamRoundSet>());
  for (int g = 0; g < entrants / 4; ++g) {
    auto round = set->AttachChild(CreateStreamNode<CStreamRound>());
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        round->m_matches.Add(BenchMatch((*matchId)++, static_cast<uint16_t>(1 + 4 * g + a),
                                        static_cast<uint16_t>(1 + 4 * g + b), true));
    // The lower id wins each group match, so row a has 3 - a wins and a losses. The points fit two
    // per win and one per loss: 6, 5, 4, 3. Changing the winner in BenchMatch would make these
    // rows disagree with the matches.
    for (int a = 0; a < 4; ++a) {
      CFlowRankRow row;
      row.m_id = static_cast<uint16_t>(1 + 4 * g + a);
      row.m_points = static_cast<uint8_t>(6 - a);
      row.m_won = static_cast<uint8_t>(3 - a);
      row.m_lost = static_cast<uint8_t>(a);
      round->m_rank.Add(row);
    }
  }
  auto ko = tour->AttachChild(CreateStreamNode<CStreamElimin>());
  CStreamTree tree;
  // Match k of the first level joins the winners of groups 2k and 2k + 1: 1 against 5 for k = 0,
  // 121 against 125 for k = 15. That level is decided; the later ones stay playable.
  for (int size = entrants / 8; size >= 1; size /= 2) {
    CFlowMatchList level;
    for (int k = 0; k < size; ++k)
      level.Add(BenchMatch((*matchId)++, static_cast<uint16_t>(1 + 8 * k),
                           static_cast<uint16_t>(5 + 8 * k), size == entrants / 8));
    tree.push_back(level);
  }
  ko->m_trees.push_back(tree);
}

std::string BenchFolder() {
  // mkdtemp writes the final name over the six X characters, so this must be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/qorn_site_bench_XXXXXX";
  const char* made = mkdtemp(pattern);
  return made != nullptr ? made : "/tmp";
}

void BenchRemoveFolder(const std::string& folder) {
  // FTW_DEPTH visits a folder after its contents, so remove finds it empty. FTW_PHYS keeps the
  // walk from following symbolic links. A failed remove returns nonzero, which ends the walk
  // early.
  nftw(
      folder.c_str(),
      [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

void BM_BracketPage1024(benchmark::State& state) {
  int matchId = 1;
  std::unique_ptr<CStreamObj> root = BenchMeetingRoot(kEntrants);
  BenchAddKnockout(root.get(), "SM", kEntrants, 7, &matchId);
  // Child 0 is the database. The cast is unchecked, so the index must follow any change in the
  // order of attachment.
  auto* gara = static_cast<CStreamGara*>(root->GetChildAt(1));
  const std::string folder = BenchFolder();
  CLogger quiet;
  for (auto _ : state) {
    CSTHTMLTreePage page;
    page.SetLogger(&quiet, false);
    page.SetMeeting(root.get());
    page.SetCompetition(gara);
    benchmark::DoNotOptimize(page.WriteFile(folder + "/bracket.html"));
  }
  BenchRemoveFolder(folder);
}
BENCHMARK(BM_BracketPage1024)->Unit(benchmark::kMillisecond);

// Ten knock-outs of 256 (256 matches each, third place included) and twenty group competitions of
// 128 (223 each) make 7,020 matches, numbered from 1 through one shared counter.
std::unique_ptr<CStreamObj> BenchSite30Root() {
  int matchId = 1;
  std::unique_ptr<CStreamObj> root = BenchMeetingRoot(kEntrants);
  for (int c = 0; c < 30; ++c) {
    const std::string sigla = "C" + std::to_string(c);
    if (c % 3 == 0)
      BenchAddKnockout(root.get(), sigla, 256, 5, &matchId);
    else
      BenchAddGroupsKnockout(root.get(), sigla, 128, &matchId);
  }
  return root;
}

// The site rendered over its earlier files beside the floor: the same files, with the same bytes,
// saved atomically over theirs in another folder synced once (bench/site_files.h), in
// alternating rounds.
void BM_WholeSiteOverWritingFloor(benchmark::State& state) {
  const std::string folder = BenchFolder();
  const std::string floorFolder = BenchFolder();
  CLogger quiet;
  CStreamServer server(&quiet);
  server.SetTree(BenchSite30Root());
  bench::SiteFiles files;
  // This untimed first render supplies the floor's bytes and leaves files in place, so the timed
  // renders overwrite rather than create. A failure leaves the list empty, which the loop reports
  // as an error.
  if (server.RenderSite(folder, "site", -1, -1) >= 1) files = bench::FolderFiles(folder);
  // Fills the floor's folder beforehand too, so both sides of the comparison write over existing
  // files.
  bench::WriteFilesSyncingFolderOnce(floorFolder, files);
  const size_t bytes = bench::TotalBytes(files);
  bench::FloorRatio ratio;
  for (auto _ : state) {
    if (files.empty()) {
      state.SkipWithError("the site could not be made");
      break;
    }
    ratio = bench::MeasureAgainstFloor(
        7,
        [&](bench::RoundTimer& timer) {
          timer.Start();
          const int rc = server.RenderSite(folder, "site", -1, -1);
          timer.Stop();
          return rc >= 1;
        },
        [&](bench::RoundTimer& timer) {
          timer.Start();
          const bool ok = bench::WriteFilesSyncingFolderOnce(floorFolder, files);
          timer.Stop();
          return ok;
        });
    if (!ratio.ok) {
      state.SkipWithError("the site or the floor failed");
      break;
    }
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["site_MB"] = static_cast<double>(bytes) / 1e6;
  bench::ReportFloorRatio(state, ratio, 1.2);
  BenchRemoveFolder(folder);
  BenchRemoveFolder(floorFolder);
}
BENCHMARK(BM_WholeSiteOverWritingFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qorn::bench::Runs(1));

void BM_WholeSite30Competitions(benchmark::State& state) {
  std::unique_ptr<CStreamObj> root = BenchSite30Root();
  const std::string folder = BenchFolder();
  CLogger quiet;
  CStreamServer server(&quiet);
  server.SetTree(std::move(root));
  // The first iteration writes into an empty folder and the later ones over the files already
  // there. Building the tree and removing the folder stay outside the timed loop.
  for (auto _ : state) benchmark::DoNotOptimize(server.RenderSite(folder, "site", -1, -1));
  BenchRemoveFolder(folder);
}
BENCHMARK(BM_WholeSite30Competitions)->Unit(benchmark::kMillisecond);

}  // namespace static_site_bench
