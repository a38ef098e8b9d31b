// The Top X commands' tests: a view context over a Top 4, Top 8, Top 12 or Top AB competition of
// the program's wiring brought to its Top stage, recording what the commands asked of the view,
// and scripted stand-ins for their dialogs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engines/grouped_matches.h"
#include "engines/tree_table.h"
#include "formats/topx_interface.h"
#include "formats/topx_tournament.h"
#include "group_view_test_util.h"
#include "logistics/ui/match_assign_rules.h"
#include "swap_players_test_util.h"
#include "views/group_dialogs_rules.h"
#include "views/swap_players_rules.h"
#include "views/topx_commands.h"
#include "views/topx_view_context.h"

namespace qorn::test {

// The fields stage, matchRow, playerRow, gara and doc are what a test sets as the user's
// selection; the counters and vectors record what the commands asked for. The tournament and the
// play are looked up from gara on every call, so a tournament removed by a command is gone for the
// view at once.
class FakeTopXView : public CTopXViewContext {
 public:
  // The document and the competition are only pointed to; the view does not delete them.
  CQornDoc* doc = nullptr;
  CGara* gara = nullptr;
  int stage = 0;
  // -1 stands for no row selected.
  int matchRow = -1;
  int playerRow = -1;
  int modified = 0;
  int stagesRefreshed = 0;
  int standingsRefreshed = 0;
  int labelsRefreshed = 0;
  int selectorFilled = 0;
  std::vector<int> rows;
  std::vector<int> hints;

  CQornDoc* GetDocument() override { return doc; }
  Prompter& GetPrompter() override { return CurrentPrompter(); }
  CGara* GetCurrentGara() override { return gara; }
  // Returns null without a competition, without a tournament or when the tournament has another
  // format. The commands therefore see the same empty view in all three cases.
  CTopXTournament* GetTopXTournament() override {
    CTournament* t = gara != nullptr ? gara->GetTournament() : nullptr;
    if (t == nullptr || t->GetFormatCode() != kTopXFormatCode) return nullptr;
    return dynamic_cast<CTopXTournament*>(t);
  }
  CTopXInterface* GetPlay() override {
    CTopXTournament* t = GetTopXTournament();
    return t != nullptr ? t->GetPlay() : nullptr;
  }
  int GetSelectedStage() override { return stage; }
  int GetSelectedMatchRow() override { return matchRow; }
  int GetSelectedPlayerRow() override { return playerRow; }
  // With no play, or one without stages, the selection becomes -1; otherwise it falls back to the
  // first stage.
  void FillStageSelector() override {
    ++selectorFilled;
    CTopXInterface* play = GetPlay();
    stage = play != nullptr && play->GetStageCount() > 0 ? 0 : -1;
  }
  // The play must have at least one stage, because std::clamp needs a lower bound that does not
  // exceed the upper one. Without a play the selection stays as it was.
  void SelectCurrentStage() override {
    CTopXInterface* play = GetPlay();
    if (play == nullptr) return;
    stage = std::clamp(play->GetLastActiveStage(true), 0, play->GetStageCount() - 1);
  }
  void RefreshStage() override { ++stagesRefreshed; }
  void RefreshMatchRow(int row) override { rows.push_back(row); }
  void RefreshStandings() override { ++standingsRefreshed; }
  void RefreshStageLabel() override { ++labelsRefreshed; }
  void UpdateAllViews(int hint) override { hints.push_back(hint); }
  // Counts the calls and also sets the document's own flag, so tests can check both how often a
  // command marked it and the result.
  void SetModified() override {
    ++modified;
    if (doc != nullptr) doc->SetModifiedFlag(true);
  }
};

// The user's part of each dialog is a function set by the test. One that is not set answers false,
// as if the dialog had been cancelled, so an unexpected dialog changes nothing.
class FakeTopXDialogs : public CTopXDialogs {
 public:
  std::function<bool(CExchgRules&)> exchange;
  std::function<bool(CMatchSwapRules&)> order;
  std::function<bool(CSetQuroumRules&)> quorum;
  bool swapAnswer = false;
  int swaps = 0;
  std::vector<std::string> infos;
  std::function<bool(CTMatch*)> matchLogistics;
  std::function<bool(CMatchAssignRules&)> assign;

  bool RunExchange(CExchgRules& rules) override { return exchange && exchange(rules); }
  bool RunMatchOrder(CMatchSwapRules& rules) override { return order && order(rules); }
  bool RunQuorum(CSetQuroumRules& rules) override { return quorum && quorum(rules); }
  // Attaches real rules to the tournament and reports the outcome through attached, apart from the
  // answer. A tournament that cannot be attached gives false even when swapAnswer is true, but the
  // call is still counted.
  bool RunSwapTopAB(CTournament* tournament, const std::string&, bool* attached) override {
    ++swaps;
    CSwapTopABRules rules;
    *attached = rules.Attach(tournament);
    return *attached && swapAnswer;
  }
  bool RunMatchLogistics(CTMatch* match) override {
    return matchLogistics && matchLogistics(match);
  }
  bool RunMatchAssign(CMatchAssignRules& rules) override { return assign && assign(rules); }
  void ShowMatchInfo(const CTMatch& match, const std::string& title) override {
    infos.push_back(StringFormat("%d ", match.GetNumber()) + title);
  }
};

class TopXDocTest : public SwapDocTest {
 protected:
  // The commands refer to the view and the dialogs, and a scripted dialog may be left unused, so
  // both go before the base class tears down its part.
  void TearDown() override {
    commands_.reset();
    nextDialog_.reset();
    SwapDocTest::TearDown();
  }

  // A Top 4 (16 entrants), Top 8 (32), Top 12 (24, 8 admitted) or Top AB (16) after groups of
  // four: the groups and the knock-out played (better seed wins) and the Top stage entered, its
  // first stage selected in the view.
  CGara* MakeTop(int kind) {
    CGara* gara = nullptr;
    if (kind == kTopKindAB) {
      gara = MakeTopAB("TAB");
    } else {
      // In groups of four this gives 4 groups for Top 4, 8 for Top 8 and 6 for Top 12.
      const int entrants = kind == kTopKind4 ? 16 : kind == kTopKind8 ? 32 : 24;
      gara = AddGara(doc_->Meeting(), "SMN", StringFormat("T%d", kind).c_str());
      gara->SetName(StringFormat("Singolo Top %d", kind));
      gara->SetFormula(kFormulaTopX, kind, kind == kTopKind12 ? 8 : 0);
      gara->SetGroupSize(4);
      gara->SetThirdPlaceMatch(0);
      // Both options are switched off because the code below plays the groups first and then the
      // one knock-out sheet.
      gara->SetOptionFlags(gara->GetOptionFlags() & ~(kGaraConsolation | kGaraNoGroupPhase));
      Fill(*gara, entrants);
      Draw(*gara);
      auto* t = dynamic_cast<CTopXTournament*>(gara->GetTournament());
      EXPECT_NE(t, nullptr);
      // A fatal assertion cannot be used in a function that returns a value, so the failure is
      // recorded above and the function left here, before view_ and commands_ are set up.
      if (t == nullptr) return gara;
      for (int g = 0; g < t->GetGroupCount(); ++g) {
        CGroupedMatches* group = t->GetGroup(g);
        for (int i = 0; i < group->GetMatchCount(); ++i) Decide(group->GetMatch(i), 0);
      }
      t->GetGroupsStatus();
      EXPECT_GE(t->StepForward(), 0) << t->GetErrorText();
      EXPECT_EQ(t->GetCurrentPhase(), 2);
      CTreeTable* sheet = t->GetSheet(0);
      // Rounds run from the highest index down to the stop round. Storing a result lets the winner
      // appear in the next round, and matches still lacking a player are skipped, so the opposite
      // order would leave later rounds unplayed.
      for (int r = sheet->GetRoundCount() - 1; r >= sheet->GetStopRound(); --r) {
        for (int i = 0; i < sheet->GetRoundSize(r); ++i) {
          CGTree* node = sheet->GetNode(r, i);
          CTMatch* m = node != nullptr ? node->GetMatch() : nullptr;
          if (m == nullptr || m->GetStatus() >= kMatchFinished) continue;
          if (m->GetParticipant(0) == nullptr || m->GetParticipant(1) == nullptr) continue;
          // The result is typed into a copy and handed over through StoreNodeMatch(), so that the
          // tournament itself takes it in along with its node.
          CTMatch copy(*m);
          Decide(&copy, 0);
          t->StoreNodeMatch(node, copy);
        }
      }
      t->UpdateMatchStatus();
      EXPECT_GE(t->StepAfterEliminatoria(), 1);
      EXPECT_EQ(t->GetCurrentPhase(), 3);
    }
    view_.doc = doc_.get();
    view_.gara = gara;
    view_.stage = 0;
    commands_ = std::make_unique<CTopXCommands>(view_, dialogs_);
    // The queued dialog is moved out, so each one serves a single request. A request with nothing
    // queued gets null but is still counted, which the test of the failing dialog uses.
    commands_->SetResultDialogFactory(
        [this](CTMatch*, CTournament*) -> std::unique_ptr<CMatchBase> {
          ++dialogsMade_;
          return std::move(nextDialog_);
        });
    return gara;
  }

  CTopXTournament* TopX() { return view_.GetTopXTournament(); }
  CTopXInterface* PlayOf() { return view_.GetPlay(); }
  // Needs a competition with a play in view_, since the pointer is not checked.
  CTMatch* StageMatch(int stage, int row) { return PlayOf()->GetStageMatch(stage, row); }
  // The next result dialog: answer 1 types a result with type.
  void NextDialog(int answer, std::function<void(CTMatch&)> type) {
    nextDialog_ = std::make_unique<ScriptedResultDialog>(answer, std::move(type));
  }
  void Say(const std::string& text, MessageKind kind = MessageKind::Plain) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }
  // Returns the expectation so that a test can add conditions to it, such as the default button.
  ScriptedPrompter::Expectation& Ask(const std::string& text, Answer answer,
                                     MessageButtons b = MessageButtons::YesNo) {
    return prompter_.ExpectMessage(text, MessageKind::Question, b, answer);
  }
  // Counts of the stage's matches by status.
  int CountStatus(int stage, int status) {
    // Compares for equality, so finished and completed matches have to be counted separately and
    // added.
    int n = 0;
    for (int i = 0; i < PlayOf()->GetStageMatchCount(stage); ++i) {
      if (StageMatch(stage, i)->GetStatus() == status) ++n;
    }
    return n;
  }
  // Every match of the stage decided by its first side, as the result entry would.
  void PlayStage(int stage) {
    for (int i = 0; i < PlayOf()->GetStageMatchCount(stage); ++i) {
      CTMatch* m = StageMatch(stage, i);
      if (m->GetStatus() == kMatchPlayable && !m->HasPlaceholder()) Decide(m, 0);
    }
    // The results above were written straight into the matches, so the play is told to pass them
    // on once, after the last one.
    PlayOf()->PropagateResults();
  }

  // Members are destroyed in reverse order, so commands_ goes before the view and the dialogs it
  // was built on.
  FakeTopXView view_;
  FakeTopXDialogs dialogs_;
  std::unique_ptr<CTopXCommands> commands_;
  std::unique_ptr<CMatchBase> nextDialog_;
  int dialogsMade_ = 0;
};

}  // namespace qorn::test
