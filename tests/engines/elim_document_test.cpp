// A straight knock-out inside a saved document: stored, read back, played on, walked by the data
// extractor, and damaged documents refused whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/data_extractor.h"
#include "document/document_test_util.h"
#include "engines/elim_diretta.h"
#include "engines/elim_test_util.h"
#include "engines/record_bytes_util.h"
#include "model/member_ref.h"
#include "model/tournament_factory.h"
#include "support/reset_state.h"

namespace qorn {
namespace {

using test::DocumentTest;
using test::MemoryStream;
using test::TestDocument;

// Records the knock-out part of a walk.
class SheetWalk : public CDataExtractor {
 public:
  // Each hook adds a line here, in the order of the calls, so a single comparison checks both the
  // order and the content of a walk.
  std::vector<std::string> trace;

  int EnterElimination(CElimBase* knockout) override {
    // A null knock-out leaves a line of its own, which shows up as a difference in the comparison.
    trace.push_back(knockout != nullptr ? "elimination" : "elimination?");
    return 1;
  }
  int EnterTreeTable(CTreeTable* sheet) override {
    // The round count is asked of the extractor, not of the sheet, so comparing it with the
    // sheet's own count checks what the extractor reports during the walk.
    trace.push_back("sheet " + std::to_string(sheet->GetSheetIndex()) + " rounds " +
                    std::to_string(GetRoundCount()));
    return 1;
  }
  int VisitTreeListA(int index, CGTree* node) override {
    // List A must follow the sheet's slots. Only a mismatch leaves a line; the counter shows that
    // the calls were made at all.
    if (node != GetSheet()->GetSlots()[static_cast<size_t>(index)]) trace.push_back("bad A");
    ++listA;
    return 1;
  }
  int VisitTreeListB(int index, CGTree* node) override {
    // List B is checked in the same way against the leaves of the tree.
    if (node != GetSheet()->GetLeaves()[static_cast<size_t>(index)]) trace.push_back("bad B");
    ++listB;
    return 1;
  }
  int VisitTreeNode(int round, int index, CGTree* node) override {
    trace.push_back("node " + std::to_string(round) + "." + std::to_string(index) +
                    (node->IsThirdPlace() ? " third" : ""));
    return 1;
  }
  int VisitMatch(CTMatch* match) override {
    trace.push_back("match " + std::to_string(match->GetNumber()));
    return 1;
  }
  int LeaveTreeTable(CTreeTable*) override {
    trace.push_back("leave sheet");
    return 1;
  }

  // Calls seen for each list. Empty places are visited too, so 13 entrants in 16 places give 16
  // for both.
  int listA = 0;
  int listB = 0;
};

// What the walk of one sheet must give: rounds from the first one to the final, the third-place
// node just before the final, each node followed by its match.
std::vector<std::string> ExpectedWalk(const CTreeTable& sheet) {
  std::vector<std::string> trace = {"elimination",
                                    "sheet 0 rounds " + std::to_string(sheet.GetRoundCount())};
  // With 13 entrants the tree has four rounds, so r runs from 3 down to 0 and the rounds give 8,
  // 4, 2 and 1 matches.
  for (int r = sheet.GetRoundCount() - 1; r >= 0; --r) {
    // The third-place node shares round 0 with the final and has index 1, although it is visited
    // before index 0.
    if (r == 0 && sheet.GetThirdPlaceNode() != nullptr) {
      trace.push_back("node 0.1 third");
      trace.push_back("match " +
                      std::to_string(sheet.GetThirdPlaceNode()->GetMatch()->GetNumber()));
    }
    for (int k = 0; k < sheet.GetRoundSize(r); ++k) {
      trace.push_back("node " + std::to_string(r) + "." + std::to_string(k));
      trace.push_back("match " + std::to_string(sheet.GetMatch(r, k)->GetNumber()));
    }
  }
  trace.push_back("leave sheet");
  return trace;
}

// Turns a sheet into plain text, a line per match with its number, status, winner side and the two
// surnames. Sheets of different documents hold different objects, so they can be compared only
// through such values.
std::vector<std::string> DescribeSheet(const CTreeTable& sheet) {
  std::vector<std::string> lines;
  std::vector<CTMatch*> matches;
  sheet.CollectMatches(matches);
  for (const CTMatch* m : matches) {
    std::string line = std::to_string(m->GetNumber()) + " s" + std::to_string(m->GetStatus()) +
                       " w" + std::to_string(m->GetWinnerSide());
    for (int side = 0; side < 2; ++side) {
      line += " " + (m->GetParticipant(side) != nullptr ? m->GetParticipant(side)->GetSurname()
                                                        : std::string("-"));
    }
    lines.push_back(line);
  }
  return lines;
}

// Build takes its format from the shared factory, so each test sets up the libraries and the
// factory afresh, and TearDown undoes this in the reverse order before the base class finishes.
class KnockoutDocumentTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    test::ResetAllLibraries();
    test::ProvideKnockoutFactory();
  }
  void TearDown() override {
    test::WithdrawAllFormats();
    test::ResetAllLibraries();
    DocumentTest::TearDown();
  }

  // A meeting with a straight knock-out of n entrants, drawn, its byes settled and its first
  // round decided (the lower seed wins).
  CElimDiretta* Build(TestDocument& doc, int n) {
    CGara* gara = test::AddGara(doc.Meeting(), "SMN", "K1");
    gara->SetFormula(kFormulaKnockOut, 0, 4);
    gara->SetThirdPlaceMatch(1);
    for (int i = 0; i < n; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Ko%02d", i);
      // Every player gets a name and numbers of its own; surnames that repeated would hide a
      // mix-up when two sheets are compared.
      CMember* m = test::NewPlayer(name, 7000 + i, 10 + i, 1, 1000 - i);
      test::Enter(gara, m);
      // The raw pointer is handed to a reference that is dropped at once; from here on the player
      // is reached through the competition's entries.
      CMemberRef::Adopt(m).Reset();
    }
    std::unique_ptr<CTournament> made = CTournamentFactory::GetInstance()->Create(gara, 2);
    auto* format = dynamic_cast<CElimDiretta*>(made.get());
    EXPECT_NE(format, nullptr);
    // ASSERT_NE would need a function that returns nothing, so the failure is recorded with
    // EXPECT_NE and the caller gets null.
    if (format == nullptr) return nullptr;
    format->SetThirdPlaceMatch(1);
    // The entrants and the seed count have to be in place before StepForward makes the draw.
    for (int i = 0; i < n; ++i) format->AddEntrant(gara->Entries().GetMember(i));
    format->SetSeedCount(4);
    EXPECT_EQ(format->StepForward(), 1);
    // The byes are settled first, so that the loop finds only real matches to edit: 13 entrants
    // leave 3 byes and 5 matches to play among the 8 of the first round.
    format->UpdateMatchStatus();
    for (CGTree* node : format->GetSheet(0)->GetRounds().back()) {
      if (format->GetNodeEditMode(node) == 1) {
        format->StoreNodeMatch(node, test::Won(*node->GetMatch(), 0));
      }
    }
    format->UpdateMatchStatus();
    // Ownership passes to the competition. The object itself does not move, so the returned
    // pointer holds as long as the competition keeps this tournament.
    gara->SetTournament(std::move(made));
    return format;
  }

  static std::vector<unsigned char> Save(TestDocument& doc) {
    MemoryStream out;
    EXPECT_EQ(test::SaveBody(doc, out), 1);
    return out.Bytes();
  }
  // Gives null when the document has no competition, or when its tournament is missing or of
  // another kind, which a damaged document may bring about.
  static CElimDiretta* KnockoutOf(TestDocument& doc) {
    if (doc.Gare().Count() < 1) return nullptr;
    return dynamic_cast<CElimDiretta*>(doc.Gare().GetAt(0)->GetTournament());
  }
};

TEST_F(KnockoutDocumentTest, StoredReadBackPlayedOnAndWalkedInOrder) {
  TestDocument doc;
  CElimDiretta* format = Build(doc, 13);
  ASSERT_NE(format, nullptr);
  const std::vector<unsigned char> bytes = Save(doc);

  int step = -1;
  std::unique_ptr<TestDocument> loaded = test::LoadBody(bytes, doc.clubs, &step);
  ASSERT_NE(loaded, nullptr) << "failed at step " << step;
  CElimDiretta* back = KnockoutOf(*loaded);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->IsBuilt());
  EXPECT_EQ(back->GetDrawId(), format->GetDrawId());
  EXPECT_EQ(back->GetNextMatchNumber(), format->GetNextMatchNumber());
  EXPECT_EQ(back->GetEntrantCount(), 13);
  // The format read back must belong to the competition of the new document, not to the one it was
  // saved from.
  EXPECT_EQ(back->GetCompetition(), loaded->Gare().GetAt(0));
  EXPECT_EQ(DescribeSheet(*back->GetSheet(0)), DescribeSheet(*format->GetSheet(0)));
  // Written again, the document reads back to the same bytes (a match record read back has its
  // absence masks normalised, so the bytes settle after the first reading).
  const std::vector<unsigned char> second = Save(*loaded);
  std::unique_ptr<TestDocument> third = test::LoadBody(second, loaded->clubs, &step);
  ASSERT_NE(third, nullptr) << "failed at step " << step;
  // Compared with the second writing and not the first, for the reason given above.
  EXPECT_EQ(Save(*third), second);

  SheetWalk walk;
  EXPECT_EQ(walk.Extract(&loaded->Meeting(), 0), 1);
  EXPECT_EQ(walk.trace, ExpectedWalk(*back->GetSheet(0)));
  EXPECT_EQ(walk.listA, 16);
  EXPECT_EQ(walk.listB, 16);

  // The format read back plays to the end and places everybody.
  EXPECT_GE(back->UpdateMatchStatus(), 1);
  EXPECT_GT(back->Simulate(nullptr), 0);
  ASSERT_TRUE(back->IsConcluded());
  CPlacementList placings;
  EXPECT_EQ(back->GetFinalPlacings(placings), 1);
  EXPECT_EQ(placings.size(), 13u);
  // A concluded knock-out is stored once more, to show that the finished state survives a reading
  // as well.
  const std::vector<unsigned char> finished = Save(*loaded);
  std::unique_ptr<TestDocument> again = test::LoadBody(finished, loaded->clubs, &step);
  ASSERT_NE(again, nullptr) << "failed at step " << step;
  ASSERT_NE(KnockoutOf(*again), nullptr);
  EXPECT_TRUE(KnockoutOf(*again)->IsConcluded());
}

TEST_F(KnockoutDocumentTest, DamagedDocumentsAreRefusedOrReadWhole) {
  TestDocument doc;
  ASSERT_NE(Build(doc, 9), nullptr);
  const std::vector<unsigned char> good = Save(doc);
  const size_t format = test::TagOffset(good, "GSTU");
  ASSERT_NE(format, test::kNoTag);

  std::mt19937 rng(20261217);
  // The fixed seed gives the same damage on each run, so a failing round can be repeated.
  int refused = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<unsigned char> bytes = good;
    // Mostly the format's records, sometimes anywhere in the document.
    const size_t from = round % 5 == 0 ? 0 : format;
    test::DamageBytes(bytes, from, round % 4 == 0, 3, rng);
    std::unique_ptr<TestDocument> loaded;
    // Loading may refuse a document by returning null or by throwing a standard exception, and
    // both count as refused.
    try {
      loaded = test::LoadBody(bytes, doc.clubs);
    } catch (const std::exception&) {
      loaded.reset();
    }
    if (loaded == nullptr) {
      ++refused;
      continue;
    }
    // A document that was accepted must bear being walked, played, placed and saved. The answers
    // are not compared, since the damage may have changed any value.
    CDataExtractor walk;
    walk.Extract(&loaded->Meeting(), 1);
    if (CElimDiretta* back = KnockoutOf(*loaded)) {
      back->UpdateMatchStatus();
      back->Simulate(nullptr);
      CPlacementList placings;
      back->GetFinalPlacings(placings);
    }
    MemoryStream out;
    test::SaveBody(*loaded, out);
  }
  // More than half must be refused; otherwise the damage would hardly reach the checks made while
  // loading.
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace qorn
