// Helpers of the printed bracket tests: a document with a player database of 70 and knock-out and
// Top AB competitions drawn and played with the program's own formats (its real wiring), and a
// virtual sheet that keeps the pieces it is asked to draw.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "document/qorn_doc_test_util.h"
#include "engines/engines_state.h"
#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "formats/topab_play.h"
#include "formats/topx_tournament.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"
#include "pdf/pdf_state.h"
#include "pdf/tree_box.h"
#include "pdf/virtual_sheet.h"

namespace qorn::test {

// A caption row in black.
inline CTreeCaptionRow CaptionRow(const std::string& left, const std::string& centre,
                                  const std::string& right, int fontSize = 8) {
  CTreeCaptionRow row;
  row.left = left;
  row.centre = centre;
  row.right = right;
  row.fontSize = fontSize;
  return row;
}

// A virtual sheet that keeps every piece instead of drawing it.
class PieceSheet : public CVirtualSheet {
 public:
  struct Piece {
    int column;
    int row;
    double x1, y1, x2, y2;
  };
  std::vector<Piece> pieces;

 protected:
  void DrawPiece(int column, int row, double x1, double y1, double x2, double y2) override {
    pieces.push_back({column, row, x1, y1, x2, y2});
  }
};

class BracketPdfTest : public QornDocTest {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    ResetPdfState();
    CTournamentFactory::DestroyInstance();
    WireProgram();
    WriteDatabaseFile(Path("brackets.tdb"), 70);
    doc_ = std::make_unique<CQornDoc>(&shell_);
    ASSERT_EQ(doc_->LoadPlayerDatabase(Path("brackets.tdb"), 0, false), 1);
    doc_->Meeting().SetName("Torneo di prova");
  }
  void TearDown() override {
    doc_.reset();
    CTournamentFactory::DestroyInstance();
    ResetPdfState();
    QornDocTest::TearDown();
  }

  CMember* Player(int i) { return doc_->GetDatabase()->MemberAt(i); }

  // A straight knock-out of the first n players of the database, drawn and its first round made
  // playable.
  CGara* DrawKnockout(const char* sigla, int n, bool thirdPlace = true) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetFormula(kFormulaKnockOut, 0, 0);
    gara->SetThirdPlaceMatch(thirdPlace ? 1 : 0);
    for (int i = 0; i < n; ++i) EXPECT_EQ(gara->AddEntry(Player(i), -1.0), 1);
    EXPECT_GE(gara->CreateTournament(), 1) << gara->GetMessage();
    if (CTournament* t = gara->GetTournament()) {
      EXPECT_GE(t->StepForward(), 0) << t->GetErrorText();
    }
    return gara;
  }
  static CTreeTable* Sheet(CGara* gara) {
    CTournament* t = gara->GetTournament();
    return t != nullptr ? t->GetSheet(0) : nullptr;
  }
  // Plays every playable match of a round through the format (winners move on).
  static void PlayRound(CTournament* t, int round) {
    CTreeTable* sheet = t->GetSheet(0);
    for (int i = 0; i < sheet->GetRoundSize(round); ++i) {
      CGTree* node = sheet->GetNode(round, i);
      CTMatch copy = *node->GetMatch();
      if (copy.SimulateIfPlayable(true) > 0) t->StoreNodeMatch(node, copy);
    }
  }
  static void PlayThirdPlace(CTournament* t) {
    CGTree* node = t->GetSheet(0)->GetThirdPlaceNode();
    CTMatch copy = *node->GetMatch();
    if (copy.SimulateIfPlayable(true) > 0) t->StoreNodeMatch(node, copy);
  }

  // A Top AB (or, withoutGroups, a Top A) of n players, drawn and its Top stage entered.
  CTopXTournament* DrawTopAB(const char* sigla, int n, bool withoutGroups = false) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetFormula(kFormulaTopX, kTopKindAB, 0);
    gara->SetGroupSize(4);
    gara->SetThirdPlaceMatch(0);
    int32_t flags = gara->GetOptionFlags() & ~(kGaraConsolation | kGaraNoGroupPhase);
    if (withoutGroups) flags |= kGaraNoGroupPhase;
    gara->SetOptionFlags(flags);
    for (int i = 0; i < n; ++i) EXPECT_EQ(gara->AddEntry(Player(i), -1.0), 1);
    EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
    auto* f = dynamic_cast<CTopXTournament*>(gara->GetTournament());
    if (f == nullptr) return nullptr;
    EXPECT_GE(f->StepForward(), 0) << f->GetErrorText();
    if (!f->IsABWithoutGroups()) {
      CSimulationMessageList messages;
      EXPECT_EQ(f->CMixedTournament::Simulate(&messages), 1);
    }
    EXPECT_EQ(f->GetCurrentPhase(), 3);
    return f;
  }

  std::unique_ptr<CQornDoc> doc_;
};

}  // namespace qorn::test
