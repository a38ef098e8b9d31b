// Two computers running one meeting through the stand-in hub, which keeps the texts each one
// uploads and answers the other's requests with them: computer A is the test's document, B the
// meeting as A saved it, opened in a document of its own. Each update session is the program's
// own (operation 5), one after the other, as two organisers would run them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "document/qorn_doc.h"
#include "engines/phase_records.h"
#include "hub/co_sync.h"
#include "hub/co_sync_test_util.h"
#include "hub/lineup_codec.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/live_score.h"
#include "model/match.h"
#include "model/tournament.h"
#include "platform/clock.h"

namespace qorn {
namespace {

class CoSyncTwoComputersTest : public test::CoSyncTest {
 protected:
  void TearDown() override {
    second_.reset();
    test::CoSyncTest::TearDown();
  }

  // Starts the hub that keeps what it is sent, and opens computer B on A's meeting as it is now.
  void StartSharedHub() {
    StartHub(R"({"store": true})");
    const std::string path = files_.path() + "/meeting.man";
    ASSERT_TRUE(doc_->OnSaveDocument(path));
    second_ = std::make_unique<CQornDoc>(&shell_);
    ASSERT_TRUE(second_->OnOpenDocument(path));
  }
  CQornDoc* A() { return doc_.get(); }
  CQornDoc* B() { return second_.get(); }

  static CGara* Gara(CQornDoc* doc, const std::string& sigla) {
    CGare& gare = doc->Meeting().Gare();
    for (int i = 0; i < gare.Count(); ++i) {
      if (gare.GetAt(i)->GetSigla() == sigla) return gare.GetAt(i);
    }
    return nullptr;
  }
  static std::vector<CTMatch*> PhaseMatches(CGara* gara) {
    gara->GetTournament()->UpdateMatchStatus();
    CPhaseMatchSet set;
    gara->GetTournament()->CollectPhaseMatches(&set);
    return set.matches;
  }
  static CTMatch* Match(CQornDoc* doc, const std::string& sigla, int number) {
    for (CTMatch* m : PhaseMatches(Gara(doc, sigla))) {
      if (m->GetNumber() == number) return m;
    }
    return nullptr;
  }
  // One update session of the competition on the computer; what it added to "cosync.log".
  std::string Sync(CQornDoc* doc, const std::string& sigla) {
    const size_t logBefore = LogText().size();
    CGare& gare = doc->Meeting().Gare();
    gare.SetCurrent(gare.IndexOf(Gara(doc, sigla)));
    CCoSync sync(doc);
    sync.SetOperation(kCoSyncGara);
    sync.SetConfigPath(ConfigPath());
    sync.SetReceiveTimeoutMs(1000);
    EXPECT_EQ(sync.Run(), 1) << sync.GetErrorText();
    EXPECT_EQ(sync.GetLastError(), nullptr);
    EXPECT_TRUE(hub_.WaitIdle(10000));
    const std::string log = LogText();
    return log.size() >= logBefore ? log.substr(logBefore) : log;
  }
  // A result entered as the result dialog enters it (the time of the change stamped) and carried
  // on by the format.
  static void Enter(CQornDoc* doc, const std::string& sigla, CTMatch* match,
                    const std::vector<CSetScore>& sets) {
    match->SetSetScores(sets);
    match->SetStatus(kMatchInProgress);
    match->FinishResult();
    ASSERT_GE(match->GetStatus(), kMatchFinished) << match->GetNumber();
    match->SetSyncId(static_cast<int64_t>(FileTimeNowUtc()));
    CResultUpdate update;
    update.match = match;
    update.phase = match->FloatingVals().GetPhaseKind();
    ASSERT_GE(Gara(doc, sigla)->GetTournament()->PropagateResult(update), 0);
  }
  // Timed sets ("Avanzate": "Set a tempo (TTX)"): each ends on the flag, its score as it stood.
  static std::vector<CSetScore> Timed(std::initializer_list<std::pair<int, int>> points) {
    std::vector<CSetScore> sets;
    for (const auto& [a, b] : points) {
      CSetScore set(a, b);
      set.SetFlag(true);
      sets.push_back(set);
    }
    return sets;
  }

  std::unique_ptr<CQornDoc> second_;
};

// A knock-out: A enters a timed result, B another one; each computer's sync takes the other's,
// which then reads the same on both (kind, sets, winner, the next round's player), in step.
TEST_F(CoSyncTwoComputersTest, ATimedResultTravelsBothWays) {
  CGara* gara = Singles("KO", 2, 0, 8, 0, false);
  ASSERT_NE(gara->GetTournament(), nullptr);
  std::vector<CTMatch*> open;
  for (CTMatch* m : PhaseMatches(gara)) {
    if (m->GetEffectiveStatus() == kMatchPlayable && m->CountParticipants() == 2) {
      open.push_back(m);
    }
  }
  ASSERT_GE(open.size(), 2u);
  const int first = open[0]->GetNumber();
  const int second = open[1]->GetNumber();
  ASSERT_NO_FATAL_FAILURE(StartSharedHub());
  const int setsToWin = open[0]->GetSetsToWin();
  ASSERT_GE(setsToWin, 2);
  std::vector<CSetScore> aSets = Timed({{8, 6}, {7, 5}, {9, 4}, {6, 2}});
  aSets.resize(static_cast<size_t>(setsToWin));
  // B's: a set lost, then every set the second side needs.
  std::vector<CSetScore> bSets = Timed({{6, 2}});
  for (int i = 0; i < setsToWin; ++i) bSets.push_back(Timed({{2 + i, 5 + i}})[0]);

  CTMatch* aFirst = Match(A(), "KO", first);
  aFirst->SetGameKind(kLiveKindByFlag);
  ASSERT_NO_FATAL_FAILURE(Enter(A(), "KO", aFirst, aSets));
  Sync(A(), "KO");
  const std::string bLog = Sync(B(), "KO");
  EXPECT_NE(bLog.find(StringFormat("aggiornato incontro %d:", first)), std::string::npos) << bLog;

  CTMatch* bSecond = Match(B(), "KO", second);
  bSecond->SetGameKind(kLiveKindByFlag);
  ASSERT_NO_FATAL_FAILURE(Enter(B(), "KO", bSecond, bSets));
  Sync(B(), "KO");
  const std::string aLog = Sync(A(), "KO");
  EXPECT_NE(aLog.find(StringFormat("aggiornato incontro %d:", second)), std::string::npos) << aLog;
  const std::string bLast = Sync(B(), "KO");

  for (int number : {first, second}) {
    SCOPED_TRACE(number);
    const CTMatch* a = Match(A(), "KO", number);
    const CTMatch* b = Match(B(), "KO", number);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetGameKind(), kLiveKindByFlag);
    EXPECT_EQ(b->GetGameKind(), kLiveKindByFlag);
    EXPECT_GE(b->GetStatus(), kMatchFinished);
    EXPECT_EQ(a->GetSetScores(), b->GetSetScores());
    EXPECT_EQ(a->GetWinnerSide(), b->GetWinnerSide());
    EXPECT_EQ(a->EncodeSyncText(false), b->EncodeSyncText(false));
    // The last session found the hub's text equal on both.
    EXPECT_NE(bLast.find(StringFormat("nessuna modifica ad incontro %d:", number)),
              std::string::npos);
  }
  EXPECT_EQ(Match(A(), "KO", first)->GetWinnerSide(), 1);
  EXPECT_EQ(Match(A(), "KO", second)->GetWinnerSide(), 2);
  // The winners went on to the same places of the next round on both computers.
  std::vector<std::string> aPlayers;
  std::vector<std::string> bPlayers;
  for (CTMatch* m : PhaseMatches(gara)) aPlayers.push_back(m->GetCheckCodeText());
  for (CTMatch* m : PhaseMatches(Gara(B(), "KO"))) bPlayers.push_back(m->GetCheckCodeText());
  EXPECT_EQ(aPlayers, bPlayers);
}

}  // namespace
}  // namespace qorn
