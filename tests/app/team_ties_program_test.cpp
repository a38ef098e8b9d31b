// Team competitions whose tie format was never chosen, drawn with the program's own formats: their
// ties are ties of the format every window shows for them, in every formula, simulated as ties;
// and a document saved while such competitions drew single matches opens with its unplayed ties
// made ties, its played ones kept, and a message that says which competition holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "document/data_extractor.h"
#include "document/qorn_doc_test_util.h"
#include "document/team_tie_repair.h"
#include "engines/engines_state.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "model/tournament_factory.h"

namespace qorn {
namespace {

using test::QornDocTest;

// How many sub-matches of a tie are decided.
int DecidedRows(const CTMatch& tie) {
  int decided = 0;
  for (int i = 0; i < tie.GetSubMatchCount(); ++i)
    if (tie.GetSubMatch(i)->GetStatus() >= kMatchFinished) ++decided;
  return decided;
}

// Calls fn on every match of the meeting's phases (sub-matches aside).
class MatchWalk : public CDataExtractor {
 public:
  explicit MatchWalk(std::function<void(CGara&, CTMatch&)> fn) : fn_(std::move(fn)) {}
  int VisitMatch(CTMatch* match) override {
    fn_(*GetGara(), *match);
    return 1;
  }

 private:
  std::function<void(CGara&, CTMatch&)> fn_;
};

void ForEachMatch(CManifestazione& meeting, std::function<void(CGara&, CTMatch&)> fn) {
  MatchWalk walk(std::move(fn));
  walk.Extract(&meeting, 0);
}

class TeamTiesProgramTest : public QornDocTest {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    ResetEnginesState();
    CTournamentFactory::DestroyInstance();
    WireProgram();
    WriteDatabaseFile(Path("teams.tdb"), 64);
    doc_ = std::make_unique<CQornDoc>(&shell_);
    ASSERT_EQ(doc_->LoadPlayerDatabase(Path("teams.tdb"), 0, false), 1);
    doc_->Meeting().SetName("Squadre");
  }
  void TearDown() override {
    doc_.reset();
    CTournamentFactory::DestroyInstance();
    ResetEnginesState();
    QornDocTest::TearDown();
  }

  // A team competition of type "TMU" that was never given a format, with n teams of two
  // database players, drawn and its first stage built.
  CGara* DrawnTeams(const char* sigla, int formula, int topKind, int n) {
    CGara* gara = test::AddGara(doc_->Meeting(), "TMU", sigla);
    gara->SetFormula(formula, topKind, 0);
    gara->SetGroupSize(4);
    CDataBase& db = *doc_->GetDatabase();
    for (int e = 0; e < n; ++e) {
      CLeader* team = test::NewTeam({db.MemberAt(2 * e), db.MemberAt(2 * e + 1)}, 12);
      team->SetName(StringFormat("Squadra %s%d", sigla, e + 1), "");
      EXPECT_EQ(gara->AddEntry(team, -1.0), 1);
      CMemberRef::Adopt(team).Reset();
    }
    EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
    if (gara->GetTournament() != nullptr) {
      EXPECT_GE(gara->GetTournament()->StepForward(), 1) << gara->GetTournament()->GetErrorText();
    }
    return gara;
  }

  std::unique_ptr<CQornDoc> doc_;
};

TEST_F(TeamTiesProgramTest, EveryFormulaDrawsAndPlaysTiesOfTheFormatShown) {
  struct Formula {
    const char* sigla;
    int formula;
    int topKind;
    int teams;
  };
  const Formula formulas[] = {{"GU", kFormulaSingleGroup, 0, 4},
                              {"ED", kFormulaKnockOut, 0, 8},
                              {"GE", kFormulaCombined, 0, 16},
                              {"T8", kFormulaTopX, 8, 16}};
  const int32_t courbillon = CGaraSquadraCode(0, 0).Pack();
  for (const Formula& f : formulas) {
    SCOPED_TRACE(f.sigla);
    CGara* gara = DrawnTeams(f.sigla, f.formula, f.topKind, f.teams);
    ASSERT_NE(gara->GetTournament(), nullptr);
    EXPECT_EQ(gara->GetTeamFormat(), courbillon);
    // Played to the end, one stage after the other: each stage's matches are ties when made.
    for (int step = 0; step < 8 && !gara->IsConcluded(); ++step) {
      CSimulationMessageList messages;
      gara->GetTournament()->Simulate(&messages);
      if (!gara->IsConcluded()) gara->GetTournament()->StepForward();
    }
    EXPECT_TRUE(gara->IsConcluded());
  }
  int ties = 0;
  ForEachMatch(doc_->Meeting(), [&](CGara& gara, CTMatch& match) {
    SCOPED_TRACE(gara.GetSigla() + " #" + std::to_string(match.GetNumber()));
    EXPECT_EQ(match.GetTeamFormatCode(), courbillon);
    EXPECT_EQ(match.GetSubMatchCount(), 5);
    if (match.GetStatus() >= kMatchFinished && match.GetParticipant(0) != nullptr &&
        match.GetParticipant(1) != nullptr) {
      // Decided by its rows: the sets of a tie are its rows won.
      EXPECT_GE(DecidedRows(match), 3);
      EXPECT_EQ(DecidedRows(match), match.GetSetsWon(0) + match.GetSetsWon(1));
      ++ties;
    }
  });
  EXPECT_GT(ties, 20);
}

// A document of the program that drew single matches for such competitions: the draw of a team
// competition turned back into single matches, one of them played, saved and opened again.
TEST_F(TeamTiesProgramTest, ADocumentSavedWithSingleMatchTiesOpensWithTiesThatWork) {
  CGara* gara = DrawnTeams("TG", kFormulaSingleGroup, 0, 4);
  ASSERT_NE(gara->GetTournament(), nullptr);
  CGara* other = DrawnTeams("TK", kFormulaKnockOut, 0, 4);
  ASSERT_NE(other->GetTournament(), nullptr);
  int singles = 0;
  ForEachMatch(doc_->Meeting(), [&](CGara&, CTMatch& match) {
    CTMatch single(match.GetNumber(), 0);
    single.SetParticipant(0, match.GetParticipant(0));
    single.SetParticipant(1, match.GetParticipant(1));
    single.SetStatus(match.GetStatus());
    match = single;
    ++singles;
  });
  ASSERT_GT(singles, 6);
  CTMatch& played = (*gara->GetTournament()->GetGroupMatches(0))[0];
  ASSERT_FALSE(played.IsTeamTie());
  played.SetSetScores({CSetScore(11, 5), CSetScore(11, 5), CSetScore(11, 5)});
  played.SetStatus(kMatchInProgress);
  played.FinishResult();
  ASSERT_EQ(played.GetStatus(), kMatchFinished);
  const std::string path = Path("singole.man");
  ASSERT_TRUE(doc_->OnSaveDocument(path));
  doc_.reset();

  test::RecordingPrompter person;
  CQornDoc opened(&shell_);
  ASSERT_TRUE(opened.OnOpenDocument(path));
  int ties = 0;
  int kept = 0;
  ForEachMatch(opened.Meeting(), [&](CGara& g, CTMatch& match) {
    SCOPED_TRACE(g.GetSigla() + " #" + std::to_string(match.GetNumber()));
    if (match.GetStatus() >= kMatchFinished) {
      // The result played stays as it was entered.
      EXPECT_FALSE(match.IsTeamTie());
      EXPECT_EQ(match.GetSetScores().size(), 3u);
      ++kept;
      return;
    }
    EXPECT_EQ(match.GetTeamFormatCode(), g.GetTeamFormat());
    EXPECT_EQ(match.GetSubMatchCount(), 5);
    ++ties;
  });
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(ties, singles - 1);
  ASSERT_EQ(person.messages.size(), 1u);
  EXPECT_EQ(person.messages[0].kind, MessageKind::Warning);
  EXPECT_NE(person.messages[0].text.find("Gara TG [TG]: 1\n"), std::string::npos)
      << person.messages[0].text;
  EXPECT_EQ(person.messages[0].text.find("[TK]"), std::string::npos);

  // The ties made can be played and the competition goes on.
  CTMatch& next = (*opened.Meeting().Gare().GetAt(0)->GetTournament()->GetGroupMatches(0))[1];
  ASSERT_TRUE(next.IsTeamTie());
  EXPECT_EQ(next.GetSubMatch(0)->GetStatus(), kMatchPlayable);
  CSimulationMessageList messages;
  opened.Meeting().Gare().GetAt(0)->GetTournament()->Simulate(&messages);
  EXPECT_GE(DecidedRows(next), 3);

  // Saved once more, the document opens without the repair having anything left to say but the
  // match kept.
  const CTeamTieRepair again = RepairTeamTies(opened.Meeting());
  EXPECT_EQ(again.madeTies, 0);
  EXPECT_EQ(again.playedSingles.size(), 1u);
}

}  // namespace
}  // namespace qorn
