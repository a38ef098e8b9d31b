// Helpers of the Top X view tests: a document with a small player database and Top X
// competitions drawn with the program's own formats and played up to their Top stage, and a host
// that records what the rules asked of the window (sending view updates back to the rules, as
// the document does for its views).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program_wiring.h"
#include "document/qorn_doc_test_util.h"
#include "document/wired_doc_test_util.h"
#include "engines/engines_state.h"
#include "formats/topx_tournament.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"
#include "views/topx_view_rules.h"

namespace qorn::test {

class RecordingTopXHost : public CTopXViewHost {
 public:
  CTopXViewRules* rules = nullptr;
  int changes = 0;
  int focusPlayers = 0;
  int modified = 0;
  int contextChoice = 0;
  std::vector<int> hints;
  std::vector<std::vector<std::pair<int, std::string>>> menus;

  void Changed(int parts) override { changes |= parts; }
  void FocusPlayers() override { ++focusPlayers; }
  void UpdateAllViews(int hint) override {
    hints.push_back(hint);
    if (rules != nullptr) rules->OnUpdate(hint);
  }
  void SetModified() override { ++modified; }
  int ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) override {
    menus.push_back(items);
    return contextChoice;
  }
};

// The groups and the knock-out of a drawn Top X competition simulated and its Top stage entered
// (not played).
inline CTopXTournament* PlayToTopStage(CGara* gara) {
  auto* f = dynamic_cast<CTopXTournament*>(gara->GetTournament());
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return nullptr;
  if (!f->IsABWithoutGroups()) {
    CSimulationMessageList messages;
    EXPECT_EQ(f->CMixedTournament::Simulate(&messages), 1);
    if (f->GetTopKind() != kTopKindAB) {
      EXPECT_GE(f->StepAfterEliminatoria(), 1);
    }
  }
  EXPECT_EQ(f->GetCurrentPhase(), 3);
  return f;
}

class TopXViewTest : public WiredDocTest {
 protected:
  TopXViewTest() : WiredDocTest("topx.tdb", 40) {}
  void TearDown() override {
    rules_.reset();
    WiredDocTest::TearDown();
  }

  // A competition of formula (0 groups and knock-out, 3 Top X of topKind with direct entrants
  // admitted straight to the Top stage; withoutGroups: a Top A) with n players of the database,
  // drawn (groups made), selected.
  CGara* Draw(const char* sigla, int formula, int n, int topKind = 0, int direct = 0,
              bool withoutGroups = false) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetFormula(formula, topKind, direct);
    gara->SetGroupSize(4);
    gara->SetThirdPlaceMatch(0);
    int32_t flags = gara->GetOptionFlags() & ~(kGaraConsolation | kGaraNoGroupPhase);
    if (withoutGroups) flags |= kGaraNoGroupPhase;
    gara->SetOptionFlags(flags);
    EnterAndDraw(gara, n);
    CGare& gare = doc_->Meeting().Gare();
    gare.SetCurrent(gare.IndexOf(gara));
    return gara;
  }

  // The rules over the document, rebuilt as the document's refresh does.
  CTopXViewRules& Rules() {
    if (!rules_) {
      rules_ = std::make_unique<CTopXViewRules>(doc_.get(), host_);
      host_.rules = rules_.get();
      rules_->OnInitialUpdate();
      rules_->OnUpdate(kTopXHintRebuild);
    }
    return *rules_;
  }

  RecordingTopXHost host_;
  std::unique_ptr<CTopXViewRules> rules_;
};

}  // namespace qorn::test
