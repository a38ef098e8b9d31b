// Two computers running one meeting through the stand-in hub, which keeps the texts each one
// uploads and answers the other's requests with them: computer A is the test's document, B the
// meeting as A saved it, opened in a document of its own. Each update session is the program's
// own (operation 5), one after the other, as two organisers would run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "document/qorn_doc.h"
#include "engines/phase_records.h"
#include "hub/co_sync.h"
#include "hub/co_sync_test_util.h"
#include "hub/lineup_codec.h"
#include "hub/play_to_phase.h"
#include "hub/two_computers_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/live_score.h"
#include "model/match.h"
#include "model/tournament.h"
#include "platform/clock.h"

namespace qorn {
namespace {

class CoSyncTwoComputersTest : public test::CoSyncComputersTest {
 protected:
  // Starts the hub that keeps what it is sent, and opens computer B on A's meeting as it is now.
  void StartSharedHub() {
    StartHub(R"({"store": true})");
    const std::string path = files_.path() + "/meeting.man";
    ASSERT_TRUE(doc_->OnSaveDocument(path));
    second_ = OpenComputer(path);
    ASSERT_NE(second_, nullptr);
  }
  CQornDoc* A() { return doc_.get(); }
  CQornDoc* B() { return second_; }

  static CGara* Gara(CQornDoc* doc, const std::string& sigla) { return FindGara(*doc, sigla); }
  static CTMatch* Match(CQornDoc* doc, const std::string& sigla, int number) {
    return FindMatch(Gara(doc, sigla), number);
  }
  // One update session of the competition on the computer; what it added to "cosync.log" (and
  // the matches it reported as conflicts).
  std::string Sync(CQornDoc* doc, const std::string& sigla,
                   std::vector<const CTMatch*>* conflicts = nullptr) {
    const size_t logBefore = LogText().size();
    CGare& gare = doc->Meeting().Gare();
    gare.SetCurrent(gare.IndexOf(Gara(doc, sigla)));
    CCoSync sync(doc);
    sync.SetOperation(kCoSyncGara);
    sync.SetConfigPath(ConfigPath());
    sync.SetReceiveTimeoutMs(1000);
    EXPECT_EQ(sync.Run(), 1) << sync.GetErrorText();
    EXPECT_EQ(sync.GetLastError(), nullptr);
    if (conflicts != nullptr) {
      conflicts->clear();
      for (const CMatchConflict& c : sync.GetConflicts()) conflicts->push_back(c.match);
    }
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

  CQornDoc* second_ = nullptr;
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
  ASSERT_NO_FATAL_FAILURE(test::SaveMeetingPdfPicture(*A(), "two_computers_timed_A"));
  ASSERT_NO_FATAL_FAILURE(test::SaveMeetingPdfPicture(*B(), "two_computers_timed_B"));
}

// The tie's result as the team result dialog stores it: the line-up, the sub-matches won by the
// given sides in order (1 or 2), the tie recounted and stamped with the time of the change (or,
// as a simulation leaves it, without a time).
void PlayTie(CTournament* t, CTMatch* tie, const std::string& lineup, const std::string& winners,
             bool stamp = true) {
  ASSERT_EQ(ApplyLineup(*tie, lineup), 1);
  for (size_t j = 0; j < winners.size(); ++j) {
    CTMatch* sub = tie->GetSubMatch(static_cast<int>(j));
    ASSERT_TRUE(
        sub->ApplySetScoresText(winners[j] == '1' ? "11-5, 11-7, 11-9" : "5-11, 7-11, 9-11", true));
  }
  ASSERT_GE(tie->UpdateTeamTie(nullptr), 0);
  ASSERT_GE(tie->GetStatus(), kMatchFinished);
  if (stamp) tie->SetSyncId(static_cast<int64_t>(FileTimeNowUtc()));
  CResultUpdate update;
  update.match = tie;
  update.phase = tie->FloatingVals().GetPhaseKind();
  ASSERT_GE(t->PropagateResult(update), 0);
}

// A team knock-out whose semifinal A plays 0-3 and B, later, 1-3 with another line-up: after
// A, B and A synchronise, both computers hold B's tie whole (line-up, every sub-match, the tie's
// score, the final's team), and a further session changes nothing. The other semifinal, played
// on A only, reaches B whole with its time, and its winner goes on to B's final.
TEST_F(CoSyncTwoComputersTest, ATiePlayedOnBothComputersEndsTheNewerWholeOnBoth) {
  CGara* gara = Teams("TK", 2, 0, 4, 0, false);
  ASSERT_NE(gara->GetTournament(), nullptr);
  std::vector<int> semis;
  for (CTMatch* m : PhaseMatches(gara)) {
    if (m->GetEffectiveStatus() == kMatchPlayable && m->CountParticipants() == 2) {
      semis.push_back(m->GetNumber());
    }
  }
  ASSERT_EQ(semis.size(), 2u);
  const int number = semis[0];
  const int onlyA = semis[1];
  ASSERT_NO_FATAL_FAILURE(StartSharedHub());

  ASSERT_NO_FATAL_FAILURE(PlayTie(gara->GetTournament(), Match(A(), "TK", number),
                                  "M1S01HM2S10HM3S0112HM4S22HM5S00", "222"));
  EXPECT_EQ(Match(A(), "TK", number)->GetSetsWon(1), 3);
  ASSERT_NO_FATAL_FAILURE(PlayTie(gara->GetTournament(), Match(A(), "TK", onlyA),
                                  "M1S01HM2S10HM3S0112HM4S22HM5S00", "2122"));
  Sync(A(), "TK");
  ASSERT_NO_FATAL_FAILURE(PlayTie(Gara(B(), "TK")->GetTournament(), Match(B(), "TK", number),
                                  "M1S00HM2S11HM3S0101HM4S21HM5S12", "1222"));
  Sync(B(), "TK");
  const std::string aLog = Sync(A(), "TK");
  EXPECT_NE(
      aLog.find(StringFormat("MTCH_%d ftr: aggiornato, incontro a squadre del server", number)),
      std::string::npos)
      << aLog;

  auto same = [&](const char* when) {
    SCOPED_TRACE(when);
    const CTMatch* a = Match(A(), "TK", number);
    const CTMatch* b = Match(B(), "TK", number);
    EXPECT_EQ(b->GetSetsWon(0), 1);
    EXPECT_EQ(b->GetSetsWon(1), 3);
    EXPECT_EQ(a->GetSetsWon(0), 1);
    EXPECT_EQ(a->GetSetsWon(1), 3);
    EXPECT_EQ(EncodeTeamHubText(*a), EncodeTeamHubText(*b));
    ASSERT_EQ(a->GetSubMatchCount(), b->GetSubMatchCount());
    for (int j = 0; j < a->GetSubMatchCount(); ++j) {
      EXPECT_EQ(a->GetSubMatch(j)->EncodeSyncText(true), b->GetSubMatch(j)->EncodeSyncText(true))
          << j;
    }
    std::vector<std::string> aPlayers;
    std::vector<std::string> bPlayers;
    for (CTMatch* m : PhaseMatches(Gara(A(), "TK"))) aPlayers.push_back(m->GetCheckCodeText());
    for (CTMatch* m : PhaseMatches(Gara(B(), "TK"))) bPlayers.push_back(m->GetCheckCodeText());
    EXPECT_EQ(aPlayers, bPlayers);
  };
  same("after A, B, A");
  EXPECT_EQ(EncodeTeamHubText(*Match(B(), "TK", onlyA)),
            EncodeTeamHubText(*Match(A(), "TK", onlyA)));
  EXPECT_EQ(Match(B(), "TK", onlyA)->GetSyncId(), Match(A(), "TK", onlyA)->GetSyncId());
  EXPECT_EQ(Match(B(), "TK", onlyA)->GetWinnerSide(), 2);
  const std::string bLog = Sync(B(), "TK");
  EXPECT_EQ(bLog.find("aggiornato incontro"), std::string::npos) << bLog;
  EXPECT_EQ(bLog.find("preso intero"), std::string::npos) << bLog;
  same("after B again");
  ASSERT_NO_FATAL_FAILURE(test::SaveMeetingPdfPicture(*A(), "two_computers_tie_A"));
  ASSERT_NO_FATAL_FAILURE(test::SaveMeetingPdfPicture(*B(), "two_computers_tie_B"));
}

// The same ties without the time of their change (simulated): nothing says which is the newer,
// so each computer keeps its own tie whole, line-up and results together, and reports it as a
// conflict; a tie played on one computer only still travels by its parts.
TEST_F(CoSyncTwoComputersTest, ATiePlayedOnBothComputersWithoutTimesIsKeptAndReported) {
  CGara* gara = Teams("TK", 2, 0, 4, 0, false);
  ASSERT_NE(gara->GetTournament(), nullptr);
  std::vector<int> open;
  for (CTMatch* m : PhaseMatches(gara)) {
    if (m->GetEffectiveStatus() == kMatchPlayable && m->CountParticipants() == 2) {
      open.push_back(m->GetNumber());
    }
  }
  ASSERT_EQ(open.size(), 2u);
  const int both = open[0];
  const int onlyA = open[1];
  ASSERT_NO_FATAL_FAILURE(StartSharedHub());

  CTournament* ta = gara->GetTournament();
  ASSERT_NO_FATAL_FAILURE(
      PlayTie(ta, Match(A(), "TK", both), "M1S01HM2S10HM3S0112HM4S22HM5S00", "222", false));
  ASSERT_NO_FATAL_FAILURE(
      PlayTie(ta, Match(A(), "TK", onlyA), "M1S01HM2S10HM3S0112HM4S22HM5S00", "111", false));
  std::vector<const CTMatch*> conflicts;
  Sync(A(), "TK", &conflicts);
  EXPECT_EQ(std::count(conflicts.begin(), conflicts.end(), Match(A(), "TK", both)), 0);
  ASSERT_NO_FATAL_FAILURE(PlayTie(Gara(B(), "TK")->GetTournament(), Match(B(), "TK", both),
                                  "M1S00HM2S11HM3S0101HM4S21HM5S12", "1222", false));
  const std::string aTie = EncodeTeamHubText(*Match(A(), "TK", both));
  const std::string bTie = EncodeTeamHubText(*Match(B(), "TK", both));
  auto subTexts = [&](CQornDoc* doc) {
    std::vector<std::string> texts;
    const CTMatch* tie = Match(doc, "TK", both);
    for (int j = 0; j < tie->GetSubMatchCount(); ++j) {
      texts.push_back(tie->GetSubMatch(j)->EncodeSyncText(true));
    }
    return texts;
  };
  const std::vector<std::string> aSubs = subTexts(A());
  const std::vector<std::string> bSubs = subTexts(B());

  Sync(B(), "TK", &conflicts);
  EXPECT_EQ(std::count(conflicts.begin(), conflicts.end(), Match(B(), "TK", both)), 1);
  Sync(A(), "TK", &conflicts);
  EXPECT_EQ(std::count(conflicts.begin(), conflicts.end(), Match(A(), "TK", both)), 1);
  EXPECT_EQ(EncodeTeamHubText(*Match(A(), "TK", both)), aTie);
  EXPECT_EQ(EncodeTeamHubText(*Match(B(), "TK", both)), bTie);
  EXPECT_EQ(subTexts(A()), aSubs);
  EXPECT_EQ(subTexts(B()), bSubs);
  EXPECT_EQ(Match(A(), "TK", both)->GetSetsWon(1), 3);
  EXPECT_EQ(Match(B(), "TK", both)->GetSetsWon(0), 1);
  // The tie only A played reached B whole.
  EXPECT_EQ(EncodeTeamHubText(*Match(B(), "TK", onlyA)),
            EncodeTeamHubText(*Match(A(), "TK", onlyA)));
  EXPECT_EQ(Match(B(), "TK", onlyA)->GetSetsWon(0), 3);
}

// A newer tie the hub holds that cannot be taken whole leaves the local tie as it was: a final of
// other teams (the other computer had a semifinal the other way), whose sub-matches name other
// players, is no error; a sub-match text that does not apply is recorded as one.
TEST_F(CoSyncTwoComputersTest, ANewerHubTieThatCannotBeTakenWholeLeavesTheLocalTie) {
  CGara* gara = Teams("TK", 2, 0, 4, 0, false);
  CTournament* t = gara->GetTournament();
  ASSERT_NE(t, nullptr);
  std::vector<CTMatch*> semis;
  for (CTMatch* m : PhaseMatches(gara)) {
    if (m->GetEffectiveStatus() == kMatchPlayable && m->CountParticipants() == 2) {
      semis.push_back(m);
    }
  }
  ASSERT_EQ(semis.size(), 2u);
  for (CTMatch* semi : semis) {
    ASSERT_NO_FATAL_FAILURE(PlayTie(t, semi, "M1S01HM2S10HM3S0112", "111"));
  }
  CTMatch* final = nullptr;
  for (CTMatch* m : PhaseMatches(gara)) {
    if (m->GetEffectiveStatus() == kMatchPlayable && m->CountParticipants() == 2) final = m;
  }
  ASSERT_NE(final, nullptr);
  const CTMatch unplayed(*final);
  ASSERT_NO_FATAL_FAILURE(PlayTie(t, final, "M1S01HM2S10HM3S0112HM4S22", "1211"));
  const CTMatch played(*final);
  const std::string lineup = "M1S00HM2S11HM3S0101HM4S21HM5S12";
  const int64_t later = final->GetSyncId() + 600 * 10000000LL;
  // The other computer's final: the first semifinal's loser in place of its winner.
  CTMatch theirs(*final);
  const int side = theirs.GetParticipant(0) == semis[0]->GetParticipant(0) ? 0 : 1;
  theirs.SetParticipant(side, semis[0]->GetParticipant(1));
  CTMatch ours(*final);
  for (CTMatch* tie : {&theirs, &ours}) {
    tie->Reset(false);
    ASSERT_EQ(ApplyLineup(*tie, lineup), 1);
    tie->SetSyncId(later);
  }
  auto lines = [](const CTMatch& tie, const std::string& firstSub) {
    std::vector<std::string> texts = {EncodeTeamHubText(tie)};
    for (int j = 0; j < tie.GetSubMatchCount(); ++j) {
      CTMatch sub(*tie.GetSubMatch(j));
      EXPECT_TRUE(sub.ApplySetScoresText("5-11, 7-11, 9-11", true));
      texts.push_back(j == 0 && !firstSub.empty() ? firstSub : sub.EncodeSyncText(true));
    }
    return texts;
  };
  std::vector<std::string> onlyLast = lines(theirs, "");
  onlyLast[0] = onlyLast[0].substr(0, onlyLast[0].find('!')) + "!M5S12";
  const std::string undecodable = "G/A==^S" + ours.GetSubMatch(0)->GetCheckCodeText() + "AgM=";
  struct Case {
    const char* what;
    const CTMatch* local;
    std::vector<std::string> texts;
    bool error;
  } cases[] = {{"other teams", &played, lines(theirs, ""), false},
               {"other teams, nothing played here", &unplayed, lines(theirs, ""), false},
               {"a sub-match text refused", &played, lines(ours, undecodable), true},
               // The hub's tie names only the sub-match this tie no longer needed, which has no
               // players here: its text is checked against the players the line-up gives.
               {"other teams, a sub-match not needed here", &played, onlyLast, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *final = *c.local;
    const size_t logBefore = LogText().size();
    std::string script = R"({"matches": {)";
    for (size_t j = 0; j < c.texts.size(); ++j) {
      script += (j > 0 ? ", " : "") +
                test::CoSyncJson(
                    StringFormat("%s/TK/%d/%d", kLabel, final->GetNumber(), static_cast<int>(j))) +
                ": " + test::CoSyncJson(c.texts[j]);
    }
    StartHub(script + "}}");
    const std::string before = EncodeTeamHubText(*final);
    const int won = final->GetWinnerSide();
    doc_->Meeting().Gare().SetCurrent(doc_->Meeting().Gare().IndexOf(gara));
    CCoSync sync(doc_.get());
    sync.SetOperation(kCoSyncGara);
    sync.SetConfigPath(ConfigPath());
    sync.SetReceiveTimeoutMs(1000);
    ASSERT_EQ(sync.Run(), 1) << sync.GetErrorText();
    EXPECT_EQ(EncodeTeamHubText(*final), before);
    EXPECT_EQ(final->GetWinnerSide(), won);
    // Judged whole: not merged part by part.
    const std::string log = LogText().substr(logBefore);
    EXPECT_EQ(log.find(StringFormat("MTCH_%d hdr", final->GetNumber())), std::string::npos);
    if (c.error) {
      ASSERT_NE(sync.GetLastError(), nullptr);
      EXPECT_EQ(sync.GetLastError()->sourceMatch, final);
    } else {
      EXPECT_EQ(sync.GetLastError(), nullptr);
      EXPECT_NE(log.find(StringFormat("MTCH_%d ftr: formazioni del server per altre squadre",
                                      final->GetNumber())),
                std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qorn
