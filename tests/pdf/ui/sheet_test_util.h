// Helpers of the score-sheet window tests: a document of the program's wiring with a straight
// knock-out of eight players drawn and its first round played, so that the competition's matches
// give decided, playable and not yet playable score sheets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/program_wiring.h"
#include "document/qorn_doc_test_util.h"
#include "document/wired_doc_test_util.h"
#include "engines/engines_state.h"
#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"

namespace qorn::test {

class SheetDocTest : public WiredDocTest {
 protected:
  SheetDocTest() : WiredDocTest("sheets.tdb", 24, "Torneo di Natale") {}

  // A straight knock-out of eight players with a third-place match, drawn, its first round
  // played (the simulated results), selected in the meeting.
  CGara* MakeCompetition() {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", "SMO");
    gara->SetName("Singolo Maschile Città di Pavia");
    gara->SetFormula(kFormulaKnockOut, 0, 0);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(gara->AddEntry(doc_->GetDatabase()->MemberAt(i), -1.0), 1);
    }
    EXPECT_GE(gara->CreateTournament(), 1) << gara->GetMessage();
    CTournament* t = gara->GetTournament();
    if (t == nullptr) return gara;
    EXPECT_GE(t->StepForward(), 0) << t->GetErrorText();
    CTreeTable* sheet = t->GetSheet(-1);
    if (sheet != nullptr) {
      const int first = sheet->GetRoundCount() - 1;
      for (int i = 0; i < sheet->GetRoundSize(first); ++i) {
        CGTree* node = sheet->GetNode(first, i);
        CTMatch copy = *node->GetMatch();
        if (copy.SimulateIfPlayable(true) > 0) t->StoreNodeMatch(node, copy);
      }
    }
    CGare& gare = doc_->Meeting().Gare();
    gare.SetCurrent(gare.IndexOf(gara));
    return gara;
  }
};

}  // namespace qorn::test
