// The program's wiring, as its main runs it: the formats the libraries provide reach the factory
// without any stand-in, and a document with drawn competitions is saved, opened again through the
// document as the program opens it, and played on to the end.
#include "app/program_wiring.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "document/qorn_doc_test_util.h"
#include "engines/elim_diretta.h"
#include "engines/engines_state.h"
#include "engines/group_sizes.h"
#include "engines/singolo_girone.h"
#include "formats/mixed_tournament.h"
#include "formats/topx_interface.h"
#include "formats/topx_tournament.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/tournament_factory.h"

namespace qorn {
namespace {

using test::QornDocTest;

class ProgramWiringTest : public QornDocTest {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    ResetEnginesState();
    CTournamentFactory::DestroyInstance();
    WireProgram();
  }
  void TearDown() override {
    CTournamentFactory::DestroyInstance();
    ResetEnginesState();
    QornDocTest::TearDown();
  }

  // The competition's format made by the factory, its entrants added and its draw made.
  static CTournament* Draw(CGara* gara, int formula) {
    std::unique_ptr<CTournament> made = CTournamentFactory::GetInstance()->Create(gara, formula);
    if (made == nullptr) {
      ADD_FAILURE() << "the factory has no format " << formula;
      return nullptr;
    }
    EXPECT_EQ(gara->SetFormula(formula, 0, formula == kFormulaSingleGroup ? 0 : 4), 1);
    CTournament* format = made.get();
    for (int i = 0; i < gara->CountEntries(); ++i) format->AddEntrant(gara->Entries().GetMember(i));
    gara->SetDrawFlags(kGaraDrawCreated);
    gara->SetTournament(std::move(made));
    EXPECT_EQ(format->StepForward(), 1) << "draw of format " << formula;
    return format;
  }

  // A meeting with a single group of six and a straight knock-out of the same six players,
  // both drawn, the group with one match played.
  void DrawnDocument(CQornDoc& doc) {
    FillDocument(doc);
    CGara* group = doc.Meeting().Gare().GetAt(0);
    auto* single = dynamic_cast<CSingoloGirone*>(Draw(group, 1));
    ASSERT_NE(single, nullptr);
    CSimulationMessageList messages;
    CTMatch played(*single->GetRound()->GetMatch(0));
    played.SetSetsWon(0, 3);
    played.SetSetsWon(1, 1);
    *single->GetRound()->GetMatch(0) = played;
    single->RecomputePhase();

    CGara* knockout = test::AddGara(doc.Meeting(), "SMN", "K1");
    for (int i = 0; i < 6; ++i) test::Enter(knockout, doc.GetDatabase()->MemberAt(i));
    ASSERT_NE(dynamic_cast<CElimDiretta*>(Draw(knockout, 2)), nullptr);
  }
};

TEST_F(ProgramWiringTest, TheFactoryHoldsTheProgramsFormats) {
  CTournamentFactory* factory = CTournamentFactory::GetInstance();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetFormatName(1), "girone unico");
  EXPECT_NE(dynamic_cast<CSingoloGirone*>(factory->Create(nullptr, 1).get()), nullptr);
  EXPECT_NE(dynamic_cast<CElimDiretta*>(factory->Create(nullptr, 2).get()), nullptr);
  // The combined formats, from the formats library: each made by its code, with the sizes of
  // its own rules.
  struct Combined {
    int32_t code;
    const char* name;
    int32_t topKind;
    std::function<bool(CTournament*)> isIt;
    std::function<int(const CTournamentFactory::CFormatParams&)> minimum;
    std::function<int(const CTournamentFactory::CFormatParams&)> maximum;
  };
  const Combined combined[] = {
      {kMixedFormatCode, "gironi+eliminatoria", 0,
       [](CTournament* t) { return dynamic_cast<CMixedTournament*>(t) != nullptr; },
       &GetMixedMinEntrants, &GetMixedMaxEntrants},
      {kTopXFormatCode, "top_x", kTopKind4,
       [](CTournament* t) { return dynamic_cast<CTopXTournament*>(t) != nullptr; },
       &CTopXTournament::GetTopXMinEntrants, &CTopXTournament::GetTopXMaxEntrants},
  };
  for (const Combined& c : combined) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(factory->GetFormatName(c.code), c.name);
    const std::unique_ptr<CTournament> made = factory->Create(nullptr, c.code);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(c.isIt(made.get()));
    EXPECT_EQ(made->GetFormatCode(), c.code);
    CTournamentFactory::CFormatParams params;
    params.formatCode = c.code;
    params.groupSize = 4;
    params.topKind = c.topKind;
    EXPECT_GT(factory->GetMinEntrants(params), 0);
    EXPECT_EQ(factory->GetMinEntrants(params), c.minimum(params));
    EXPECT_EQ(factory->GetMaxEntrants(params), c.maximum(params));
    EXPECT_GE(factory->GetMaxEntrants(params), factory->GetMinEntrants(params));
  }
  EXPECT_TRUE(factory->GetFormatName(4).empty());
  // The competitions' self-test runs the engines' group-composition check.
  EXPECT_EQ(GetGroupCompositionsTest(), &TestGroupCompositions);
  // Wiring again changes nothing.
  WireProgram();
  EXPECT_EQ(CTournamentFactory::GetInstance(), factory);
}

TEST_F(ProgramWiringTest, ADocumentWithDrawnCompetitionsIsSavedOpenedAndPlayedOn) {
  CQornDoc doc(&shell_);
  DrawnDocument(doc);
  const std::string path = Path("drawn.man");
  ASSERT_TRUE(doc.OnSaveDocument(path));

  // Opened as the program opens a document: a fresh document object reads the file.
  CTournamentFactory::DestroyInstance();
  CQornDoc opened(&shell_);
  ASSERT_TRUE(opened.OnOpenDocument(path));
  ASSERT_EQ(opened.Meeting().Gare().Count(), 4);
  auto* single = dynamic_cast<CSingoloGirone*>(opened.Meeting().Gare().GetAt(0)->GetTournament());
  auto* knockout = dynamic_cast<CElimDiretta*>(opened.Meeting().Gare().GetAt(3)->GetTournament());
  ASSERT_NE(single, nullptr);
  ASSERT_NE(knockout, nullptr);
  EXPECT_EQ(single->GetRound()->GetMatch(0)->GetSetsWon(0), 3);

  // Played on to the end, saved and opened again.
  EXPECT_EQ(single->Simulate(nullptr), 1);
  EXPECT_GT(knockout->Simulate(nullptr), 0);
  EXPECT_TRUE(single->IsConcluded());
  EXPECT_TRUE(knockout->IsConcluded());
  opened.SetModifiedFlag(true);
  ASSERT_TRUE(opened.OnSaveDocument(path));

  CQornDoc again(&shell_);
  ASSERT_TRUE(again.OnOpenDocument(path));
  CTournament* finished = again.Meeting().Gare().GetAt(3)->GetTournament();
  ASSERT_NE(finished, nullptr);
  EXPECT_TRUE(finished->IsConcluded());
  CPlacementList placings;
  EXPECT_EQ(finished->GetFinalPlacings(placings), 1);
  EXPECT_EQ(placings.size(), 6u);
}

}  // namespace
}  // namespace qorn
