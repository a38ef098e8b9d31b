// Helpers of the logistics tests: a document with a player database and competitions drawn with
// the program's own formats (the program's wiring), and a walker that lists the matches of the
// meeting with the place each has in its phase.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/program_wiring.h"
#include "document/data_extractor.h"
#include "document/qorn_doc_test_util.h"
#include "document/wired_doc_test_util.h"
#include "engines/engines_state.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"

namespace qorn::test {

// Every match of the meeting with its phase kind, group (knock-out round, Top X stage) and
// index, in walk order.
struct MatchItem {
  CGara* gara;
  int phaseKind;
  int group;
  int index;
  CTMatch* match;
};

struct MatchList {
  std::vector<MatchItem> items;

  // The matches of one phase kind of gara (group -1: every group).
  std::vector<MatchItem> Of(const CGara* gara, int phaseKind, int group = -1) const {
    std::vector<MatchItem> out;
    for (const MatchItem& i : items) {
      if (i.gara == gara && i.phaseKind == phaseKind && (group < 0 || i.group == group))
        out.push_back(i);
    }
    return out;
  }
};

class MatchLister : public CDataExtractor {
 public:
  using Item = MatchItem;
  MatchList list;

  int EnterGroup(CGroupedMatches*) override {
    index_ = 0;
    return 1;
  }
  int VisitGroupMatch(CTMatch* match) override {
    list.items.push_back({GetGara(), GetPhaseKind(), GetGroupIndex(), index_++, match});
    return 1;
  }
  int VisitTreeNode(int round, int index, CGTree* node) override {
    if (CTMatch* match = GetPhase()->GetNodeMatch(node); match != nullptr)
      list.items.push_back({GetGara(), GetPhaseKind(), round, index, match});
    return 1;
  }
  int VisitTopXMatch(int stage, int index, CTMatch* match) override {
    list.items.push_back({GetGara(), GetPhaseKind(), stage, index, match});
    return 1;
  }

 private:
  int index_ = 0;
};

class LogisticsDocTest : public WiredDocTest {
 protected:
  LogisticsDocTest() : WiredDocTest("logistica.tdb", 64) {}

  // A competition of formula (0 groups and knock-out, 1 single group, 2 knock-out) with n
  // players of the database entered, drawn and its first stage built.
  CGara* Draw(const char* sigla, int formula, int groupSize, int n) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetFormula(formula, 0, 0);
    if (groupSize > 0) gara->SetGroupSize(groupSize);
    EnterAndDraw(gara, n);
    return gara;
  }

  MatchList List() {
    MatchLister lister;
    EXPECT_GE(lister.Extract(&doc_->Meeting(), 1), 1);
    return lister.list;
  }
};

}  // namespace qorn::test
