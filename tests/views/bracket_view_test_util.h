// Helpers of the bracket view tests: knock-out competitions drawn with the program's own formats
// (the group view's document fixture with a larger player database) and a host that records what
// the rules asked of the window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "group_view_test_util.h"
#include "views/bracket_view_rules.h"

namespace qorn::test {

class RecordingBracketHost : public CBracketViewHost {
 public:
  struct Drawn {
    const CTreeNodeCaption* record;
    int hover;
  };
  CBracketViewRules* rules = nullptr;
  std::vector<Drawn> drawn;
  std::vector<CTreeSize> extents;
  std::vector<int> hints;
  std::vector<std::vector<std::pair<int, std::string>>> menus;
  std::vector<std::string> infos;
  CTreePoint scroll{0, 0};
  CTreeSize window{800, 600};
  int repaints = 0;
  int modified = 0;

  void SetScrollExtent(int width, int height) override { extents.push_back({width, height}); }
  void Repaint() override { ++repaints; }
  void DrawNode(const CTreeNodeCaption& record, int hover) override {
    drawn.push_back({&record, hover});
  }
  CTreePoint GetScrollPosition() override { return scroll; }
  CTreeSize GetWindowSize() override { return window; }
  void ScrollTo(int x, int y) override { scroll = {std::max(0, x), std::max(0, y)}; }
  int ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) override {
    menus.push_back(items);
    return 0;
  }
  void ShowMatchInfo(const CTMatch&, const std::string& title) override { infos.push_back(title); }
  void UpdateAllViews(int hint) override {
    hints.push_back(hint);
    if (rules != nullptr) rules->OnUpdate(hint);
  }
  void SetModified() override { ++modified; }
  std::vector<bool> prints;  // preview or not
  void Print(bool preview) override { prints.push_back(preview); }
};

class BracketViewTest : public GroupViewTest {
 protected:
  void SetUp() override {
    GroupViewTest::SetUp();
    WriteDatabaseFile(Path("bracket.tdb"), 70);
    ASSERT_EQ(doc_->LoadPlayerDatabase(Path("bracket.tdb"), 0, false), 1);
  }
  void TearDown() override {
    bracket_.reset();
    GroupViewTest::TearDown();
  }

  // A straight knock-out of n players of the database (from the first), drawn and selected.
  CGara* DrawKnockout(const char* sigla, int n, int first = 0) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetFormula(kFormulaKnockOut, 0, 0);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(gara->AddEntry(doc_->GetDatabase()->MemberAt(first + i), -1.0), 1);
    }
    // 2: made, with a notice (no third-place match for two players).
    EXPECT_GE(gara->CreateTournament(), 1) << gara->GetMessage();
    if (CTournament* t = gara->GetTournament()) {
      EXPECT_GE(t->StepForward(), 0) << t->GetErrorText();
    }
    Select(gara);
    return gara;
  }
  void Select(CGara* gara) {
    CGare& gare = doc_->Meeting().Gare();
    gare.SetCurrent(gare.IndexOf(gara));
  }
  // Plays the first round through the format (winners move up).
  static void PlayFirstRound(CTournament* t) {
    CTreeTable* sheet = t->GetSheet(-1);
    const int first = sheet->GetRoundCount() - 1;
    for (int i = 0; i < sheet->GetRoundSize(first); ++i) {
      CGTree* node = sheet->GetNode(first, i);
      CTMatch copy = *node->GetMatch();
      if (copy.SimulateIfPlayable(true) > 0) t->StoreNodeMatch(node, copy);
    }
  }

  // The rules after the view's first display and the document's first update (hint 0x80).
  CBracketViewRules& Bracket() {
    if (!bracket_) {
      bracket_ = std::make_unique<CBracketViewRules>(doc_.get(), bhost_);
      bhost_.rules = bracket_.get();
      bracket_->OnInitialUpdate();
      bracket_->OnUpdate(kBracketHintRebuild);
    }
    return *bracket_;
  }
  // The client point at the middle of a node's box (scroll 0).
  CTreePoint ClientPointOf(const CTreeNodeCaption& r) const {
    return {r.x + r.width / 2 + 40 - bhost_.scroll.x, r.y + r.height / 2 + 70 - bhost_.scroll.y};
  }

  RecordingBracketHost bhost_;
  std::unique_ptr<CBracketViewRules> bracket_;
};

}  // namespace qorn::test
