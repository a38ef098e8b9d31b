// Helpers of the swap panel tests: a meeting with a drawn knock-out of 16 (and one of 13, whose
// first round has byes) and a Top AB after four groups of four brought into its Top X stage, all
// made and drawn through the program's own wiring.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "document/meeting.h"
#include "engines/grouped_matches.h"
#include "engines/tree_table.h"
#include "formats/topab_play.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/tournament.h"
#include "setup/ui/setup_test_util.h"

namespace qorn::test {

class SwapDocTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    doc_->Meeting().SetName("Campionati provinciali");
  }
  void TearDown() override {
    doc_.reset();
    SetupTest::TearDown();
  }

  // A straight knock-out of n players, drawn.
  CGara* MakeKnockout(const char* sigla, int n) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetName("Singolo Maschile Open");
    gara->SetFormula(kFormulaKnockOut, 0, 0);
    Fill(*gara, n);
    Draw(*gara);
    return gara;
  }
  static CTreeTable* Sheet(CGara* gara) { return gara->GetTournament()->GetSheet(-1); }

  // Side (0 or 1) wins 3-0.
  static void Decide(CTMatch* m, int side) {
    ASSERT_NE(m, nullptr);
    m->SetSetsWon(side, 3);
    m->SetSetsWon(1 - side, 0);
    m->SetWinnerSide(side + 1);
    m->SetStatus(kMatchFinished);
  }

  // A Top AB after four groups of four, the groups played (the first side wins) and the Top
  // stage entered; without groups a Top A of n entrants (byes where n is not a power of two).
  CGara* MakeTopAB(const char* sigla, bool withoutGroups = false, int n = 16) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetName("Singolo Femminile Top AB");
    gara->SetFormula(kFormulaTopX, 171, 0);
    gara->SetGroupSize(4);
    gara->SetThirdPlaceMatch(0);
    int32_t flags = gara->GetOptionFlags() & ~(kGaraConsolation | kGaraNoGroupPhase);
    if (withoutGroups) flags |= kGaraNoGroupPhase;
    gara->SetOptionFlags(flags);
    Fill(*gara, n);
    Draw(*gara);
    CTournament* t = gara->GetTournament();
    for (int g = 0; g < t->GetGroupCount(); ++g) {
      CGroupedMatches* group = t->GetGroup(g);
      for (int i = 0; i < group->GetMatchCount(); ++i) Decide(group->GetMatch(i), 0);
    }
    t->GetGroupsStatus();
    for (int step = 0; step < 3 && t->GetCurrentPhase() != 3; ++step) {
      EXPECT_GE(t->StepForward(), 1) << t->GetErrorText();
    }
    EXPECT_EQ(t->GetCurrentPhase(), 3);
    return gara;
  }
  static CTopABPlay* Play(CGara* gara) {
    return dynamic_cast<CTopABPlay*>(gara->GetTournament()->GetTopXPlay());
  }

  static void WriteFile(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }

  std::unique_ptr<CQornDoc> doc_;
};

}  // namespace qorn::test
