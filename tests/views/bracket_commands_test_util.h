// The bracket commands' tests: a view context over a drawn knock-out of the program's wiring that
// records what the commands asked of the view, and scripted stand-ins for their dialogs.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "group_view_test_util.h"
#include "swap_players_test_util.h"
#include "views/bracket_commands.h"
#include "views/bracket_view_context.h"
#include "views/group_dialogs_rules.h"
#include "views/tree_render.h"

namespace qorn::test {

// Lets the bracket commands run with no window. The fixture's Open points the view at a document
// and a gara and builds the commands over the view and the dialogs; a test then sets a selection,
// scripts the answers, runs a command and reads what was recorded. Tournament and sheet are looked
// up from the gara at each call, so a sheet switched by a command is seen at once. The counters
// and lists are running totals that nothing here resets.
class FakeBracketView : public CBracketViewContext {
 public:
  CQornDoc* doc = nullptr;
  CGara* gara = nullptr;
  // Open does not build this; it is filled by RebuildTree, so a test that reads it needs a command
  // that rebuilds first.
  CTreeRender render;
  CGTree* selected = nullptr;
  bool extended = false;
  bool conflicts = true;
  bool branches = true;
  int modified = 0;
  int rebuilt = 0;
  int repainted = 0;
  int resultEntries = 0;
  int keyLists = 0;
  std::vector<int> hints;
  std::vector<CGTree*> centred;
  std::vector<CGTree*> infos;

  CQornDoc* GetDocument() override { return doc; }
  Prompter& GetPrompter() override { return CurrentPrompter(); }
  CGara* GetCurrentGara() override { return gara; }
  CTournament* GetTournament() override {
    return gara != nullptr ? gara->GetTournament() : nullptr;
  }
  CTreeTable* GetCurrentSheet() override {
    CTournament* t = GetTournament();
    return t != nullptr ? t->GetSheet(-1) : nullptr;
  }
  CTreeRender* GetRenderer() override { return &render; }
  CGTree* GetSelectedNode() override { return selected; }
  void SelectNode(CGTree* node) override { selected = node; }
  // The call is counted even with no sheet, when the renderer keeps its last build.
  void RebuildTree() override {
    ++rebuilt;
    if (CTreeTable* sheet = GetCurrentSheet()) render.Build(*sheet);
  }
  void Repaint() override { ++repainted; }
  bool IsExtendedView() override { return extended; }
  void SetExtendedView(bool on) override { extended = on; }
  bool IsConflictColouring() override { return conflicts; }
  void SetConflictColouring(bool on) override { conflicts = on; }
  bool IsBranchNumbering() override { return branches; }
  void SetBranchNumbering(bool on) override { branches = on; }
  void UpdateOtherViews(int hint) override { hints.push_back(hint); }
  void SetModified() override {
    ++modified;
    if (doc != nullptr) doc->SetModifiedFlag(true);
  }
  // Centring also selects, so a step that follows a search works on the node just found.
  void CenterOnNode(CGTree* node) override {
    centred.push_back(node);
    selected = node;
  }
  void PostResultEntry() override { ++resultEntries; }
  void ShowKeyList() override { ++keyLists; }
  void ShowMatchInfo(CGTree* node) override { infos.push_back(node); }
};

// An empty function answers false, the same as a cancelled dialog, so a test scripts just the
// dialogs it wants accepted or inspected.
class FakeBracketDialogs : public CBracketDialogs {
 public:
  std::function<bool(CTreeTable*, const std::string&)> swap;
  std::function<bool(CSetQuroumRules&)> quorum;
  std::function<bool(CMatchAssignRules&)> assign;
  std::optional<CCheckPromptAnswer> checkAnswer;  // nothing: cancelled
  std::vector<CCheckPromptRequest> checkRequests;
  std::function<bool(CTMatch*)> matchLogistics;
  std::function<bool(CQornDoc*)> scoreSheetTable;

  bool RunMatchLogistics(CTMatch* match) override {
    return matchLogistics && matchLogistics(match);
  }
  bool RunSwap(CTreeTable* sheet, const std::string& code) override {
    return swap && swap(sheet, code);
  }
  bool RunQuorum(CSetQuroumRules& rules) override { return quorum && quorum(rules); }
  bool RunMatchAssign(CMatchAssignRules& rules) override { return assign && assign(rules); }
  bool RunScoreSheetTable(CQornDoc* doc) override {
    return scoreSheetTable && scoreSheetTable(doc);
  }
  // The request is recorded before the answer is given, so cancelled prompts count too. The answer
  // stays set for later prompts until the test changes it.
  std::optional<CCheckPromptAnswer> RunCheckPrompt(const CCheckPromptRequest& request) override {
    checkRequests.push_back(request);
    return checkAnswer;
  }
};

class BracketDocTest : public SwapDocTest {
 protected:
  // A drawn knock-out of n players, selected in the view, with the result dialog scripted.
  void Open(int n) {
    view_.doc = doc_.get();
    view_.gara = MakeKnockout("SMK", n);
    commands_ = std::make_unique<CBracketCommands>(view_, dialogs_);
    // The dialog is moved out, so each NextDialog serves one request; a further one gets null but
    // is still counted.
    commands_->SetResultDialogFactory(
        [this](CTMatch*, CTournament*) -> std::unique_ptr<CMatchBase> {
          ++dialogsMade_;
          return std::move(nextDialog_);
        });
  }
  // The commands work on the fixture's view and document, so they go before the base class takes
  // its part down.
  void TearDown() override {
    commands_.reset();
    nextDialog_.reset();
    SwapDocTest::TearDown();
  }
  CTreeTable* Sheet() { return view_.GetCurrentSheet(); }
  CTournament* T() { return view_.GetTournament(); }
  // The first-round round index and node i of round r.
  int Deepest() { return Sheet()->GetRoundCount() - 1; }
  // Round 0 is the final. With 16 players there are 4 rounds, so Deepest() is 3 and i runs from 0
  // to 7.
  CGTree* Node(int r, int i) { return Sheet()->GetNode(r, i); }
  // The next result dialog: answer 1 types a result with type.
  void NextDialog(int answer, std::function<void(CTMatch&)> type) {
    nextDialog_ = std::make_unique<ScriptedResultDialog>(answer, std::move(type));
  }
  void Say(const std::string& text, MessageKind kind = MessageKind::Plain) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }
  void Ask(const std::string& text, Answer answer, MessageButtons b = MessageButtons::YesNo) {
    prompter_.ExpectMessage(text, MessageKind::Question, b, answer);
  }
  // Side (0 or 1) wins the node's match 3-0, handed to the format as the result entry does.
  void Win(CGTree* node, int side) {
    // The result is typed into a copy; storing it through the tournament is what carries the
    // winner to the next round. A failed assertion leaves this helper only, not the calling test.
    CTMatch m(*node->GetMatch());
    Decide(&m, side);
    ASSERT_EQ(T()->StoreNodeMatch(node, m), 1);
  }

  FakeBracketView view_;
  FakeBracketDialogs dialogs_;
  std::unique_ptr<CBracketCommands> commands_;
  std::unique_ptr<CMatchBase> nextDialog_;
  int dialogsMade_ = 0;
};

}  // namespace qorn::test
