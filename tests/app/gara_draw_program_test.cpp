// Draw creation of competitions with the program's own formats, as the program wires them: the
// ordered refusals, the third-place match, removal and copies of a draw, new knock-out score
// sheets, and a whole meeting with one competition of every formula in singles, doubles and
// teams, drawn and played to the end from the competition's side, saved, opened and compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "document/qorn_doc_test_util.h"
#include "engines/engines_state.h"
#include "foundation/text_helpers.h"
#include "kind_entries.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match_export.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "model/tournament_factory.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::QornDocTest;

// An empty name stands for a code with no registered format, and a missing factory counts as the
// same, so tests can stop early with a clear failure. Code 4, for example, has no name and gives
// false.
bool HasFormat(int code) {
  CTournamentFactory* factory = CTournamentFactory::GetInstance();
  return factory != nullptr && !factory->GetFormatName(code).empty();
}

class GaraDrawProgramTest : public QornDocTest {
 protected:
  // The factory and the engines' state outlive a single test, so both are cleared before
  // WireProgram registers the formats anew. Wiring must come last, because DestroyInstance would
  // drop a factory that was already wired.
  void SetUp() override {
    QornDocTest::SetUp();
    ResetEnginesState();
    CTournamentFactory::DestroyInstance();
    WireProgram();
  }
  void TearDown() override {
    // Adopt takes over the reference the test has held since NewPlayer without adding another, and
    // Reset gives it up. The competitions are locals of the test bodies, so their own references
    // are already gone here.
    for (CMember* m : members_) CMemberRef::Adopt(m).Reset();
    CTournamentFactory::DestroyInstance();
    ResetEnginesState();
    QornDocTest::TearDown();
  }

  // n players of two clubs entered in gara, with decreasing points.
  void Fill(CGara& gara, int n) {
    for (int i = 0; i < n; ++i) {
      // The pool grows only as far as needed and is shared by later calls. After a case with 1025
      // entries, one with 2 reuses the first two members, and two competitions filled in one test
      // hold the same member objects.
      while (static_cast<int>(members_.size()) <= i) {
        const int k = static_cast<int>(members_.size());
        members_.push_back(
            test::NewPlayer(StringFormat("Giocatore%04d", k), 1000 + k, 1 + k % 7, 3, 20000 - k));
      }
      ASSERT_EQ(gara.AddEntry(members_[static_cast<size_t>(i)], 5.0), 1);
    }
  }

  // Holds one reference for each member, released in TearDown. The index is the order of creation,
  // which is also the order of falling points: member 0 has 20000, member 7 has 19993.
  std::vector<CMember*> members_;
};

// ---------------------------------------------------------------------------------------------
// The ordered refusals and results of a new draw

TEST_F(GaraDrawProgramTest, CreateTournamentTable) {
  // One draw attempt. A result of 0 is a refusal, 1 a plain draw, and 2 a draw made after the
  // competition's settings were changed, with the message saying what changed. An empty message is
  // compared like any other text; only null skips the check.
  struct Case {
    const char* name;
    int entries;
    std::function<void(CGara&)> setup;
    int result;
    const char* message;  // null: not checked
  };
  // The first case has a single entry as well as an odd count of 3, so its message shows that
  // parity is checked ahead of the number of entries. With 3 entrants only one semi-final is
  // really played, which leaves a single loser and nobody to meet for third place. 1025 is one
  // above the limit.
  const std::vector<Case> cases = {
      {"odd pre-qualified count first", 1, [](CGara& g) { g.SetFormula(kFormulaCombined, 0, 3); },
       0, "il numero di giocatori da qualificare direttamente al 2' turno deve essere pari."},
      {"a knock-out of 3 loses its third place", 3,
       [](CGara& g) { g.SetFormula(kFormulaKnockOut, 0, 0); }, 2,
       "La finale per il 3' e 4' posto e' stata rimossa poiche' vi sono solo 3 partecipanti"},
      {"a knock-out of 1025 is too large", 1025,
       [](CGara& g) { g.SetFormula(kFormulaKnockOut, 0, 0); }, 0,
       "numero massimo di iscritti per questa gara (eliminatoria diretta): 1024"},
      {"a knock-out of 2 is drawn", 2,
       [](CGara& g) {
         g.SetFormula(kFormulaKnockOut, 0, 0);
         // The third-place match is on unless it is cleared, as the case of 3 entrants shows.
         // Clearing it here keeps the result at 1 with no message.
         g.SetThirdPlaceMatch(0);
       },
       1, ""},
      {"a knock-out with the consolation flag is drawn", 8,
       [](CGara& g) {
         g.SetFormula(kFormulaKnockOut, 0, 0);
         // The consolation option does not block a straight knock-out: the draw is made with the
         // plain result 1 and no warning.
         g.SetOption(kGaraConsolation, true);
       },
       1, ""},
      {"a single group of 1 is too small", 1,
       [](CGara& g) { g.SetFormula(kFormulaSingleGroup, 0, 0); }, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGara gara(test::TypeIdOf("SMN"));
    gara.SetId(3);
    Fill(gara, c.entries);
    c.setup(gara);
    EXPECT_EQ(gara.CreateTournament(), c.result);
    if (c.message != nullptr) {
      EXPECT_STREQ(gara.GetMessage(), c.message);
    }
    // Covers both 1 and 2: a draw made with a warning must be as complete as a plain one.
    if (c.result > 0) {
      ASSERT_NE(gara.GetTournament(), nullptr);
      EXPECT_EQ(gara.GetDrawFlags(), kGaraDrawCreated);
      EXPECT_EQ(gara.GetTournament()->GetEntrantCount(), c.entries);
      // The draw command then builds the first stage: the draw is playable.
      EXPECT_GE(gara.GetTournament()->StepForward(), 1) << gara.GetTournament()->GetErrorText();
      if (c.result == 2) {
        EXPECT_EQ(gara.GetThirdPlaceMatch(), 0);
      }
      // A second draw on a competition already drawn is refused because of its state, before its
      // formula or entries matter.
      EXPECT_EQ(gara.CreateTournament(), 0);
      EXPECT_STREQ(gara.GetMessage(), "fase della gara errata");
    } else {
      // A refusal must leave neither a phase object nor a draw flag behind, so that the
      // competition can still be changed and drawn again.
      EXPECT_EQ(gara.GetTournament(), nullptr);
      EXPECT_EQ(gara.GetDrawFlags(), 0);
    }
  }
}

// Ten entrants do not fill groups of six, but they make exactly two groups of five. The draw
// writes the smaller size back into the competition and still returns 1, so the caller learns of
// the change only from GetGroupSize.
TEST_F(GaraDrawProgramTest, TopFourOfTenWithGroupsOfSixIsMeasuredWithGroupsOfFive) {
  ASSERT_TRUE(HasFormat(3));
  CGara gara(test::TypeIdOf("SMN"));
  gara.SetFormula(kFormulaTopX, 4, 0);
  gara.SetGroupSize(6);
  Fill(gara, 10);
  ASSERT_EQ(gara.CreateTournament(), 1) << gara.GetMessage();
  EXPECT_EQ(gara.GetGroupSize(), 5);
  EXPECT_GE(gara.GetTournament()->StepForward(), 1) << gara.GetTournament()->GetErrorText();
}

TEST_F(GaraDrawProgramTest, AFailingPlacementFileLeavesNoDraw) {
  ASSERT_TRUE(HasFormat(0));
  const std::string path = Path("gironi.txt");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The first line is well formed and the second breaks off at a field that is no number, so the
  // failure comes after reading has begun. Binary mode keeps the line ends exactly as written.
  std::fputs("1, 1, 1000\r\n1, x\r\n", f);
  std::fclose(f);
  CGara gara(test::TypeIdOf("SMN"));
  gara.SetFormula(kFormulaCombined, 0, 0);
  Fill(gara, 12);
  ASSERT_TRUE(gara.CanUsePlacementFile());
  EXPECT_LE(gara.CreateTournament(path), 0);
  // A search for the prefix limited to position 0 tests that the message starts with it, whatever
  // line details follow.
  EXPECT_EQ(std::string(gara.GetMessage()).rfind("linea: ", 0), 0u) << gara.GetMessage();
  EXPECT_EQ(gara.GetTournament(), nullptr);
  EXPECT_EQ(gara.GetDrawFlags(), 0);
  // The two references are the test's and the entry's. A third would mean that the abandoned draw
  // still held its entrants.
  EXPECT_EQ(members_[0]->GetRefCount(), 2);
}

TEST_F(GaraDrawProgramTest, ThirdPlaceRemovalCopiesAndNewKnockoutScoreSheets) {
  CGara gara(test::TypeIdOf("SMN"));
  gara.SetFormula(kFormulaKnockOut, 0, 2);
  Fill(gara, 8);
  ASSERT_EQ(gara.CreateTournament(), 1) << gara.GetMessage();
  CTournament* t = gara.GetTournament();
  ASSERT_GE(t->StepForward(), 1);
  EXPECT_EQ(t->GetThirdPlaceMatch(), 1);

  // The third-place match of the untouched draw goes and comes back.
  ASSERT_TRUE(gara.CanChangeThirdPlaceMatch());
  // The setting lives in both the competition and the phase object, and the change must reach
  // both, so each is read back.
  EXPECT_EQ(gara.ChangeThirdPlaceMatch(0), 1);
  EXPECT_EQ(gara.GetThirdPlaceMatch(), 0);
  EXPECT_EQ(t->GetThirdPlaceMatch(), 0);
  EXPECT_EQ(gara.ChangeThirdPlaceMatch(1), 1);
  EXPECT_EQ(gara.GetThirdPlaceMatch(), 1);

  // The first round's four matches are playable: four new score sheets, numbered in the list.
  EXPECT_EQ(gara.AddNewKnockoutMatchRecords(), 4);
  EXPECT_EQ(gara.AddNewKnockoutMatchRecords(), 0);
  ASSERT_EQ(gara.MatchArchive().Count(), 4);
  const CRefertinoRecord& first = gara.MatchArchive().At(0);
  EXPECT_EQ(first.GetPositionKind(), kSheetPositionKnockout);
  // Level 2 belongs to the round of 2 x 2 = 4 matches.
  EXPECT_EQ(first.GetGroupOrLevel(), 2);
  EXPECT_EQ(first.GetMatch().GetNote(), gara.GetName());
  EXPECT_NE(first.GetPhaseText().find("Elimin., "), std::string::npos);
  std::vector<CRefertinoRecord> all;
  gara.CollectMatchRecords(all, CDMNoFilter());
  int32_t highest = 0;
  for (const CRefertinoRecord& r : all) highest = std::max(highest, r.GetMatchNumber());
  // The next number follows the highest one in use, not the number of sheets: with 1 to 4 taken it
  // would be 5.
  EXPECT_EQ(gara.NextMatchRecordNumber(), highest + 1);

  // Played on: the final ranking and the member's position come from the phase object.
  EXPECT_GT(t->Simulate(nullptr), 0);
  ASSERT_TRUE(gara.IsConcluded());
  CPlacementList ranking;
  EXPECT_GT(gara.GetFinalRanking(ranking), 0);
  EXPECT_EQ(ranking.size(), 8u);
  int position = 0;
  int phase = 0;
  EXPECT_GT(gara.FindEntrantPosition(ranking[0].member, &position, &phase), 0);
  EXPECT_EQ(position, 1);
  CEntrantPosition where;
  if (gara.DescribeEntrantMatch(ranking[0].member, &where) > 0 && where.match != nullptr) {
    bool won = false;
    // The flag gathers over all the rows, so the order of the details does not matter. The entrant
    // ranked first must have won the match described.
    for (const auto& row : where.info) won |= row.value == "Incontro vinto";
    EXPECT_TRUE(won);
  }
  std::string text;
  CExportMatch record;
  EXPECT_GT(gara.ExportResults(text, &record), 0);
  EXPECT_EQ(record.formatCode, 2);

  // A copy of the draw for the same entries in another competition.
  CGara copy(test::TypeIdOf("SMN"));
  // Fill takes the same members from the pool, so the copied draw finds its entrants among the
  // entries of the other competition.
  Fill(copy, 8);
  ASSERT_EQ(gara.CopyDrawInto(copy), 1);
  EXPECT_EQ(copy.GetTournament()->GetId(), t->GetId());
  EXPECT_EQ(copy.GetTournament()->GetEntrantCount(), 8);

  // Removal: back to the entries.
  EXPECT_EQ(gara.DeleteTournament(), 1);
  EXPECT_EQ(gara.GetTournament(), nullptr);
  EXPECT_EQ(gara.GetStatus(), kGaraStatusEntries);
  EXPECT_TRUE(gara.MatchArchive().IsEmpty());
  // The test, this competition's entries, the copy's entries and the copy's phase object.
  EXPECT_EQ(members_[0]->GetRefCount(), 4);
}

// ---------------------------------------------------------------------------------------------
// A whole meeting

struct Formula {
  const char* name;
  int formula;
  int topKind;
  int count;
  int groupSize;
  bool consolation;
  int entries;
  // Entrants given a final place: a Top 4, 8 or 12 places only its Top stage.
  int placed;
};

// Each row is run for three kinds, which makes 7 x 3 = 21 competitions. The Top 12 row, for
// example, reads: formula 3, top kind 12, count 8, groups of 4, no consolation, 16 entries, 12 of
// them placed.
const Formula kFormulas[] = {
    {"girone unico", 1, 0, 0, 4, false, 6, 6},
    {"eliminatoria diretta", 2, 0, 2, 4, false, 8, 8},
    {"gironi+eliminatoria con consolazione", 0, 0, 0, 4, true, 16, 16},
    {"Top 4", 3, 4, 0, 4, false, 16, 4},
    {"Top 8", 3, 8, 0, 4, false, 16, 8},
    {"Top 12", 3, 12, 8, 4, false, 16, 12},
    {"Top AB", 3, 171, 0, 4, false, 16, 16},
};

TEST_F(GaraDrawProgramTest, AWholeMeetingOfEveryFormulaIsPlayedSavedAndOpenedEqual) {
  CQornDoc doc(&shell_);
  test::QornDocTest::WriteDatabaseFile(Path("meeting.tdb"), 64);
  ASSERT_EQ(doc.LoadPlayerDatabase(Path("meeting.tdb"), 0, false), 1);
  CDataBase& db = *doc.GetDatabase();
  CManifestazione& meeting = doc.Meeting();
  meeting.SetName("Tutte le formule");
  const int32_t teamCode = CGaraSquadraCode(0, 0).Pack();
  int made = 0;
  for (const Formula& f : kFormulas) {
    ASSERT_TRUE(HasFormat(f.formula)) << f.name;
    for (int kind = kKindSingles; kind <= kKindTeams; ++kind) {
      SCOPED_TRACE(StringFormat("%s, kind %d", f.name, kind));
      CGara* gara =
          test::AddGara(meeting, test::TypeOfKind(kind), StringFormat("G%d", made++).c_str());
      gara->SetFormula(f.formula, f.topKind, f.count);
      gara->SetGroupSize(f.groupSize);
      gara->SetOption(kGaraConsolation, f.consolation);
      // The format is set before the entries are made, since the size of a team comes from
      // GetMinTeamPlayers.
      if (kind == kKindTeams) {
        ASSERT_TRUE(gara->SetTeamFormat(teamCode));
      }
      // EnterKindEntries stops quietly where the database ends, so the need is checked first: 16
      // teams of 2, for example, take 32 of the 64 players.
      ASSERT_LE(f.entries * test::PlayersPerEntry(*gara, kind), db.MemberCount());
      ASSERT_EQ(test::EnterKindEntries(gara, db, kind, f.entries), f.entries);
      ASSERT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
      CTournament* t = gara->GetTournament();
      ASSERT_GE(t->StepForward(), 1) << t->GetErrorText();
      // Played to the end: every stage simulated, the next one created.
      for (int step = 0; step < 8 && !gara->IsConcluded(); ++step) {
        CSimulationMessageList messages;
        t->Simulate(&messages);
        if (!gara->IsConcluded()) t->StepForward();
      }
      ASSERT_TRUE(gara->IsConcluded());
      CPlacementList ranking;
      EXPECT_GT(gara->GetFinalRanking(ranking), 0);
      EXPECT_EQ(static_cast<int>(ranking.size()), f.placed);
      if (f.formula == kFormulaTopX) {
        // The results export reaches the Top stage: its lines carry the stages' result codes
        // (15 and above; a knock-out of this size gives 10 at most).
        std::string text;
        CExportMatch record;
        ASSERT_GT(gara->ExportResults(text, &record), 0);
        // Lines of doubles carry two more fields ahead of the result code, so its zero-based index
        // is 9 instead of 7.
        const size_t codeField = kind == kKindDoubles ? 9 : 7;
        int topLines = 0;
        for (const std::string& line : SplitString(text, "\n")) {
          const std::vector<std::string> fields = SplitString(TrimString(line, "\r"), ";");
          // The size is tested first, so short lines, such as the empty piece after the last line
          // end, never reach stoi, which throws on text that is no number.
          if (fields.size() > codeField && std::stoi(fields[codeField]) >= 15) ++topLines;
        }
        EXPECT_GT(topLines, 0);
      }
    }
  }
  ASSERT_GT(made, 0);
  // Done before the save, because the opened document is compared with this live meeting, down to
  // the points of the ranked members.
  meeting.Gare().RecalcTeamPoints();
  const std::string path = Path("meeting.man");
  ASSERT_TRUE(doc.OnSaveDocument(path));

  // WireProgram is not called again, so opening the file has to find the formats after the earlier
  // factory instance is gone.
  CTournamentFactory::DestroyInstance();
  CQornDoc opened(&shell_);
  ASSERT_TRUE(opened.OnOpenDocument(path));
  ASSERT_EQ(opened.Meeting().Gare().Count(), made);
  // The results export of the opened document is the one of the document saved.
  const int exported = meeting.ExportMatchesCsv(Path("saved.csv"));
  ASSERT_GT(exported, 0);
  EXPECT_EQ(opened.Meeting().ExportMatchesCsv(Path("opened.csv")), exported);
  // Equal line counts could still hide different contents, so the two files are also compared as a
  // whole.
  EXPECT_EQ(test::TempFolder::Read(Path("opened.csv")), test::TempFolder::Read(Path("saved.csv")));
  for (int i = 0; i < made; ++i) {
    const CGara* before = meeting.Gare().GetAt(i);
    const CGara* after = opened.Meeting().Gare().GetAt(i);
    SCOPED_TRACE(before->GetSigla());
    EXPECT_EQ(after->GetSigla(), before->GetSigla());
    EXPECT_EQ(after->GetFormulaCode(), before->GetFormulaCode());
    EXPECT_EQ(after->GetDrawFlags(), before->GetDrawFlags());
    EXPECT_EQ(after->CountEntries(), before->CountEntries());
    EXPECT_EQ(after->Entries().TotalFees(), before->Entries().TotalFees());
    ASSERT_TRUE(after->IsConcluded());
    CPlacementList a;
    CPlacementList b;
    EXPECT_GT(before->GetFinalRanking(a), 0);
    EXPECT_GT(after->GetFinalRanking(b), 0);
    // Stops on unequal sizes, since the loop uses one index for both lists.
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
      EXPECT_EQ(a[k].place, b[k].place);
      // The opened document has member objects of its own, so members are matched by name and
      // points, not by pointer.
      EXPECT_EQ(a[k].member->GetFullDisplayName(), b[k].member->GetFullDisplayName());
      EXPECT_EQ(a[k].member->GetPoints(), b[k].member->GetPoints());
    }
  }
}

}  // namespace
}  // namespace qorn
