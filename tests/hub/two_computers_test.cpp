// Two computers that run one meeting through the stand-in hub: computers A and B open the file
// the fixture's document saved, each as a document of its own. The hub answers every request with
// the text last sent for the match, as the real one keeps it. A result one computer changes
// after the other has carried the first one on reaches the other's tree whole, or not at all and
// then as a conflict; both end with the same trees and placings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "engines/phase_records.h"
#include "formats/topx_interface.h"
#include "hub/co_sync.h"
#include "hub/co_sync_test_util.h"
#include "hub/lineup_codec.h"
#include "hub/play_to_phase.h"
#include "hub/two_computers_util.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "model/tournament.h"
#include "platform/clock.h"

namespace qorn {
namespace {

class CoSyncTwoTreesTest : public test::CoSyncComputersTest {
 protected:
  // The two computers: the meeting as the fixture's document has it now, saved and opened twice.
  void OpenComputers() {
    ASSERT_EQ(doc_->SaveCopyToFile(Path("gara.man")), 1);
    for (int i = 0; i < 2; ++i) ASSERT_NE(OpenComputer(Path("gara.man")), nullptr);
  }
  CQornDoc& A() { return *computers_[0]; }
  CQornDoc& B() { return *computers_[1]; }

  // Each computer's meeting among the tests' pictures: two_computers_<sigla>_<moment>_A.pdf and
  // _B.pdf.
  void SaveBothPdfs(const std::string& sigla, const std::string& moment) {
    for (int i = 0; i < 2; ++i) {
      ASSERT_NO_FATAL_FAILURE(test::SaveMeetingPdfPicture(
          *computers_[i], "two_computers_" + sigla + "_" + moment + (i == 0 ? "_A" : "_B")));
    }
  }

  // The computer's competition of the sigla, made its current one.
  static CGara* Gara(CQornDoc& doc, const std::string& sigla) {
    CGara* gara = FindGara(doc, sigla);
    if (gara == nullptr) {
      ADD_FAILURE() << "no competition " << sigla;
      return nullptr;
    }
    doc.Meeting().Gare().SetCurrent(doc.Meeting().Gare().IndexOf(gara));
    return gara;
  }
  static CTMatch* Match(CGara* gara, int number) { return FindMatch(gara, number); }
  static std::vector<CTMatch*> OpenMatches(CGara* gara) {
    std::vector<CTMatch*> open;
    for (CTMatch* m : PhaseMatches(gara)) {
      if (m->GetEffectiveStatus() == kMatchPlayable && m->CountParticipants() == 2 &&
          !m->HasPlaceholder()) {
        open.push_back(m);
      }
    }
    return open;
  }
  // A result entered on a computer at a moment (seconds after the test's start; a later one is
  // the newer), carried on by the format as the result dialog does.
  void Enter(CGara* gara, CTMatch* match, const char* sets, int second) {
    if (sets != nullptr && match->IsTeamTie()) {
      // A tie is won through its sub-matches: played until the side the sets name wins the
      // first three.
      const int winner = sets[0] == '1' && sets[1] == '1' ? 1 : 2;
      auto won = [&] {
        return match->GetWinnerSide() == winner && match->GetSetsWon(winner - 1) == 3 &&
               match->GetSetsWon(2 - winner) == 0;
      };
      for (int tries = 0; tries < 500 && !won(); ++tries) {
        match->Reset(false);
        ASSERT_GE(match->SimulateResult(), 1) << match->GetNumber();
      }
      ASSERT_TRUE(won());
    } else if (sets != nullptr) {
      ASSERT_TRUE(match->ApplySetScoresText(sets, true)) << sets;
    } else if (match->IsTeamTie()) {
      ASSERT_GE(match->SimulateResult(), 1) << match->GetNumber();
    } else {
      match->Reset(false);
      ASSERT_GE(match->SimulateResult(), 1) << match->GetNumber();
    }
    Stamp(*match, second);
    CResultUpdate update;
    update.match = match;
    update.phase = match->FloatingVals().GetPhaseKind();
    ASSERT_GE(gara->GetTournament()->PropagateResult(update), 0) << match->GetNumber();
  }
  void Stamp(CTMatch& match, int second) {
    const int64_t at = start_ + static_cast<int64_t>(second) * 10000000;
    match.SetSyncId(at);
    for (int j = 0; j < match.GetSubMatchCount(); ++j) match.GetSubMatch(j)->SetSyncId(at);
  }

  // "Sincronizzazione gara corrente" of the computer: the hub answers each match with the text
  // last sent for it, and keeps what this session sends.
  std::unique_ptr<CCoSync> Synchronise(CQornDoc& doc, const std::string& sigla) {
    Gara(doc, sigla);
    std::string script = R"({"matches": {)";
    bool first = true;
    for (const auto& [key, text] : hubTexts_) {
      script += (first ? "" : ", ") + test::CoSyncJson(key) + ": [" + test::CoSyncJson(text) + "]";
      first = false;
    }
    StartHub(script + "}}");
    auto sync = std::make_unique<CCoSync>(&doc);
    sync->SetOperation(kCoSyncGara);
    sync->SetConfigPath(ConfigPath());
    sync->SetReceiveTimeoutMs(2000);
    EXPECT_EQ(sync->Run(), 1) << sync->GetErrorText();
    EXPECT_TRUE(Sent("EXIT"));
    for (const std::string& line : hub_.ClientLines()) {
      // "MATCH: %2d; label/sigla/%06d; X0<text>[|X<j><text>...];"
      if (line.rfind("MATCH: ", 0) != 0) continue;
      const size_t key = line.find("; ") + 2;
      const size_t text = line.find("; ", key) + 2;
      const size_t slash = line.rfind('/', text);
      const std::string prefix =
          line.substr(key, slash + 1 - key) + std::to_string(std::atoi(line.c_str() + slash + 1));
      const std::string body = line.substr(text, line.size() - text - 1);
      for (const std::string& part : SplitHubText(body, '|')) {
        if (part.size() < 2 || part[0] != 'X') continue;
        size_t digits = 1;
        while (digits < part.size() && part[digits] >= '0' && part[digits] <= '9') ++digits;
        hubTexts_[prefix + "/" + part.substr(1, digits - 1)] = part.substr(digits);
      }
    }
    return sync;
  }
  // Steps a Top 12 on where its step is over (each computer does it itself).
  static void StepWhereOver(CGara* gara) {
    CTopXInterface* play = gara->GetTournament()->GetTopXPlay();
    if (play != nullptr && play->CanStep(+1) && OpenMatches(gara).empty()) play->Step(+1);
  }

  // The tree as a text: every match of the current phase with its players, status and sets.
  static std::vector<std::string> Tree(CGara* gara) {
    std::vector<std::string> rows;
    for (CTMatch* m : PhaseMatches(gara)) {
      std::string row = std::to_string(m->GetNumber()) + ":";
      for (int side : {0, 1}) {
        const CMember* p = m->GetParticipant(side);
        row += " " + (p != nullptr ? p->GetDisplayName(false) : std::string("-"));
      }
      row += StringFormat(" s%d %d-%d", m->GetStatus(), m->GetSetsWon(0), m->GetSetsWon(1));
      rows.push_back(row);
    }
    return rows;
  }
  // The rows of the two trees that differ ("" when none).
  static std::string Diff(CGara* a, CGara* b) {
    const std::vector<std::string> ta = Tree(a);
    const std::vector<std::string> tb = Tree(b);
    std::string out;
    for (size_t i = 0; i < std::max(ta.size(), tb.size()); ++i) {
      const std::string ra = i < ta.size() ? ta[i] : "(none)";
      const std::string rb = i < tb.size() ? tb[i] : "(none)";
      if (ra != rb) out += "A " + ra + " | B " + rb + "\n";
    }
    return out;
  }
  static std::vector<std::string> Placings(CGara* gara) {
    CPlacementList ranking;
    EXPECT_GE(gara->GetFinalRanking(ranking), 1);
    std::vector<std::string> out;
    for (const CPlacement& p : ranking) {
      out.push_back(std::to_string(p.place) + " " +
                    (p.member != nullptr ? p.member->GetDisplayName(false) : std::string("-")));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::map<std::string, std::string> hubTexts_;
  int64_t start_ = static_cast<int64_t>(FileTimeNowUtc());
};

struct TwoComputersCase {
  const char* sigla;
  int formula;
  int kind;
  int entries;
  bool withoutGroups;
  bool consolation;
  bool teams;
  // The phase the competition is played on to first (0: as drawn).
  int phase;
};

void PrintTo(const TwoComputersCase& c, std::ostream* out) { *out << c.sigla; }

class CoSyncTwoTreesFormatTest : public CoSyncTwoTreesTest,
                                 public ::testing::WithParamInterface<TwoComputersCase> {
 protected:
  // The competition of the case drawn (and played on to its phase) in the fixture's document.
  void SetUpGara(const TwoComputersCase& c) {
    CGara* gara = test::AddGara(doc_->Meeting(), c.teams ? "TMG" : "SMN", c.sigla);
    SetUpFormula(gara, c.formula, c.kind, 4, c.consolation);
    if (c.withoutGroups) gara->SetOptionFlags(gara->GetOptionFlags() | kGaraNoGroupPhase);
    if (c.teams) {
      ASSERT_TRUE(gara->SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
      for (int t = 0; t < c.entries; ++t) {
        CLeader* team = test::NewTeam({Player(3 * t), Player(3 * t + 1), Player(3 * t + 2)}, 4);
        team->SetName(StringFormat("Squadra %d", t + 1), "");
        ASSERT_EQ(gara->AddEntry(team, -1.0), 1);
        CMemberRef::Adopt(team).Reset();
      }
      doc_->Meeting().Gare().RecalcTeamPoints();
    } else {
      for (int i = 0; i < c.entries; ++i) ASSERT_EQ(gara->AddEntry(Player(i), -1.0), 1);
    }
    DrawAndPlay(gara, false);
    if (c.phase > 0) {
      ASSERT_NO_FATAL_FAILURE(test::PlayToPhase(gara, c.phase));
    }
  }
};

// Computer A enters the first open match won by the first side (and the rest of its round) and
// synchronises; computer B, which had not synchronised, enters it later the other way round and
// synchronises; A synchronises and takes B's newer result: every match A's old winner and loser
// had reached (a walkover against a bye included) follows. Then both play on to the end, A half
// of each round and B the rest, each synchronising after its results: no session finds a
// conflict, and both end with the same trees and placings, nobody placed twice.
TEST_P(CoSyncTwoTreesFormatTest, ANewerResultThatChangesTheWinnerMovesTheTreeOnBothComputers) {
  const TwoComputersCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(SetUpGara(c));
  ASSERT_NO_FATAL_FAILURE(OpenComputers());
  CGara* onA = Gara(A(), c.sigla);
  CGara* onB = Gara(B(), c.sigla);
  ASSERT_NE(onB, nullptr);
  auto sync = [&](CQornDoc& doc) {
    EXPECT_TRUE(Synchronise(doc, c.sigla)->GetConflicts().empty());
  };
  // The knock-out's byes advanced on both before anything is entered.
  sync(A());
  sync(B());
  ASSERT_EQ(Diff(onA, onB), "");

  const std::vector<CTMatch*> open = OpenMatches(onA);
  ASSERT_FALSE(open.empty());
  const int disputed = open.front()->GetNumber();
  int at = 1;
  for (CTMatch* m : open) {
    ASSERT_NO_FATAL_FAILURE(
        Enter(onA, m, m->GetNumber() == disputed ? "11-5, 11-7, 11-9" : nullptr, at++));
  }
  sync(A());
  CTMatch* onBDisputed = Match(onB, disputed);
  ASSERT_NE(onBDisputed, nullptr);
  ASSERT_NO_FATAL_FAILURE(Enter(onB, onBDisputed, "5-11, 7-11, 9-11", 100));
  sync(B());
  EXPECT_EQ(Match(onB, disputed)->GetWinnerSide(), 2);
  sync(A());
  EXPECT_EQ(Match(onA, disputed)->GetWinnerSide(), 2);
  sync(B());
  EXPECT_EQ(Diff(onA, onB), "");
  ASSERT_NO_FATAL_FAILURE(SaveBothPdfs(c.sigla, "changed"));

  for (int round = 0; round < 40; ++round) {
    StepWhereOver(onA);
    StepWhereOver(onB);
    const std::vector<CTMatch*> left = OpenMatches(onA);
    if (left.empty()) break;
    for (size_t i = 0; i < (left.size() + 1) / 2; ++i) {
      ASSERT_NO_FATAL_FAILURE(Enter(onA, left[i], nullptr, 200 + round * 10));
    }
    sync(A());
    sync(B());
    for (CTMatch* m : OpenMatches(onB)) {
      ASSERT_NO_FATAL_FAILURE(Enter(onB, m, nullptr, 205 + round * 10));
    }
    sync(B());
    sync(A());
    ASSERT_EQ(Diff(onA, onB), "") << "round " << round;
  }
  EXPECT_TRUE(OpenMatches(onA).empty());
  EXPECT_TRUE(OpenMatches(onB).empty());
  const std::vector<std::string> placings = Placings(onA);
  EXPECT_EQ(Placings(onB), placings);
  std::vector<std::string> names;
  for (const std::string& p : placings) names.push_back(p.substr(p.find(' ') + 1));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// The other way round: A has already played the match its old winner went on to when B's newer
// result arrives. The version is not taken halfway: A keeps the match, the match it fed and the
// whole tree as they were, and the session lists the match as a conflict.
using CoSyncTwoTreesConflictTest = CoSyncTwoTreesFormatTest;

TEST_P(CoSyncTwoTreesConflictTest, ANewerResultBehindAPlayedMatchIsAConflict) {
  const TwoComputersCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(SetUpGara(c));
  ASSERT_NO_FATAL_FAILURE(OpenComputers());
  CGara* onA = Gara(A(), c.sigla);
  CGara* onB = Gara(B(), c.sigla);
  Synchronise(A(), c.sigla);
  Synchronise(B(), c.sigla);
  const std::vector<CTMatch*> open = OpenMatches(onA);
  ASSERT_FALSE(open.empty());
  const int disputed = open.front()->GetNumber();
  const CMember* winner = open.front()->GetParticipant(0);
  int at = 1;
  for (CTMatch* m : open) {
    ASSERT_NO_FATAL_FAILURE(
        Enter(onA, m, m->GetNumber() == disputed ? "11-5, 11-7, 11-9" : nullptr, at++));
  }
  Synchronise(A(), c.sigla);
  ASSERT_NO_FATAL_FAILURE(Enter(onB, Match(onB, disputed), "5-11, 7-11, 9-11", 100));
  Synchronise(B(), c.sigla);
  // A plays on with its winner before it synchronises again.
  CTMatch* next = nullptr;
  for (CTMatch* m : OpenMatches(onA)) {
    if (m->GetParticipant(0) == winner || m->GetParticipant(1) == winner) next = m;
  }
  ASSERT_NE(next, nullptr);
  ASSERT_NO_FATAL_FAILURE(Enter(onA, next, nullptr, 150));
  const std::vector<std::string> before = Tree(onA);

  auto sync = Synchronise(A(), c.sigla);
  EXPECT_EQ(Match(onA, disputed)->GetWinnerSide(), 1);
  EXPECT_EQ(Tree(onA), before);
  ASSERT_EQ(sync->GetConflicts().size(), 1u);
  EXPECT_EQ(sync->GetConflicts()[0].match, Match(onA, disputed));
  EXPECT_FALSE(sync->GetConflicts()[0].remoteText.empty());
  EXPECT_NE(
      LogText().find(StringFormat("conflitto incontro %d: il vincitore cambierebbe", disputed)),
      std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Formats, CoSyncTwoTreesConflictTest,
                         ::testing::Values(TwoComputersCase{"TAB", 3, kTopKindAB, 20, false, false,
                                                            false, 3},
                                           TwoComputersCase{"KO", 2, 0, 11, false, false, false, 0},
                                           TwoComputersCase{"GK", 0, 0, 16, false, false, false, 2},
                                           TwoComputersCase{"TK", 2, 0, 4, false, false, true, 0}),
                         [](const ::testing::TestParamInfo<TwoComputersCase>& info) {
                           return std::string(info.param.sigla);
                         });

INSTANTIATE_TEST_SUITE_P(
    Formats, CoSyncTwoTreesFormatTest,
    ::testing::Values(TwoComputersCase{"TAB", 3, kTopKindAB, 20, false, false, false, 3},
                      TwoComputersCase{"TA", 3, kTopKindAB, 12, true, false, false, 3},
                      TwoComputersCase{"T12", 3, kTopKind12, 30, false, false, false, 3},
                      TwoComputersCase{"T8", 3, kTopKind8, 16, false, false, false, 3},
                      TwoComputersCase{"KO", 2, 0, 11, false, false, false, 0},
                      TwoComputersCase{"GKC", 0, 0, 22, false, true, false, 2},
                      TwoComputersCase{"GK", 0, 0, 16, false, false, false, 2},
                      TwoComputersCase{"TK", 2, 0, 4, false, false, true, 0}),
    [](const ::testing::TestParamInfo<TwoComputersCase>& info) {
      return std::string(info.param.sigla);
    });

}  // namespace
}  // namespace qorn
