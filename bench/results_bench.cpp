// The result dialog's rules: load a match, type a five-set result, validate and store it; and a
// live-scored match confirmed from its replay.
#include <benchmark/benchmark.h>

#include <string>

#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "results/ui/match_new_rules.h"

namespace results_bench {

using qorn::CMemberRef;

// Times two ways a result reaches Confirm: typed in as set scores, or loaded from a match that
// carries an event text. NewPlayer makes the sides, and its references are kept for the whole
// benchmark because the match is given the plain pointers from Get(). The match is prepared once;
// each iteration loads it into fresh rules.
CMemberRef NewPlayer(const char* surname, int points) {
  CMemberRef m = CMemberRef::Adopt(new qorn::CMember(1));
  m->SetName(surname, "Anna");
  m->SetNationalPoints(points);
  return m;
}

void BM_TypeValidateStore(benchmark::State& state) {
  CMemberRef a = NewPlayer("Rossi", 5000);
  CMemberRef b = NewPlayer("Bianchi", 5200);
  qorn::CTMatch match(1);
  match.SetParticipant(0, a.Get());
  match.SetParticipant(1, b.Get());
  match.SetSetsToWin(3);
  // The first side takes sets one, three and five, so the 3-2 result is decided only by the last
  // row.
  static const char* const kSets[5][2] = {
      {"11", "9"}, {"9", "11"}, {"13", "11"}, {"7", "11"}, {"11", "8"}};
  for (auto _ : state) {
    qorn::CMatchNewRules rules;
    rules.SetScoreWarning(true, 500);
    rules.LoadFromMatch(&match);
    for (int row = 0; row < 5; ++row) {
      rules.SetText(row, 0) = kSets[row][0];
      rules.SetText(row, 1) = kSets[row][1];
    }
    rules.RefreshSetsWon();
    const bool closed = rules.Confirm();
    if (!closed) state.SkipWithError("the result was refused");
    // A separate match takes the result, so the loaded one stays unchanged and each iteration does
    // the same work.
    qorn::CTMatch stored;
    rules.StoreToMatch(&stored);
    benchmark::DoNotOptimize(closed);
    benchmark::DoNotOptimize(stored.GetWinnerSide());
  }
}
BENCHMARK(BM_TypeValidateStore);

void BM_LiveScoreConfirm(benchmark::State& state) {
  CMemberRef a = NewPlayer("Rossi", 5000);
  CMemberRef b = NewPlayer("Bianchi", 5200);
  qorn::CTMatch match(1);
  match.SetParticipant(0, a.Get());
  match.SetParticipant(1, b.Get());
  match.SetSetsToWin(3);
  match.SetActive(true);
  std::string events = "0";
  for (int game = 0; game < 5; ++game) {
    const char winner = game % 2 == 0 ? '0' : '1';
    // Nine pairs bring both characters to 9 and two more of the winner's make it 11-9; the winner
    // alternates, so '0' takes three games and '1' two.
    for (int p = 0; p < 9; ++p) events += "01";
    events += std::string(2, winner);
    if (game < 4) events += winner;
  }
  match.SetEventText(events);
  for (auto _ : state) {
    qorn::CMatchNewRules rules;
    rules.LoadFromMatch(&match);
    const bool closed = rules.Confirm();
    if (!closed) state.SkipWithError("the live score was refused");
    benchmark::DoNotOptimize(closed);
  }
}
BENCHMARK(BM_LiveScoreConfirm);

}  // namespace results_bench
