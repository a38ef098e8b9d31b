// Helpers of the group dialog and group command tests: a meeting with a drawn singles competition
// of groups followed by a knock-out (16 players, four groups of four) and a drawn doubles one
// (eight pairs, two groups of four), made and drawn through the program's own wiring; a view
// context over it that records what the commands asked of the view; dialogs that answer as the
// test says.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "engines/grouped_matches.h"
#include "engines/round.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "setup/ui/setup_test_util.h"
#include "views/group_dialogs_rules.h"
#include "views/group_player_commands.h"
#include "views/group_view_context.h"

namespace qorn::test {

class GroupDocTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    CManifestazione& meeting = doc_->Meeting();
    meeting.SetName("Campionati provinciali");
    singles_ = AddGara(meeting, "SMN", "SMN");
    singles_->SetName("Singolo Maschile 5^ categoria");
    singles_->SetFormula(kFormulaCombined, 0, 0);
    Fill(*singles_, 16);
    Draw(*singles_);
    doubles_ = AddGara(meeting, "DMN", "DMN");
    doubles_->SetName("Doppio Maschile");
    doubles_->SetFormula(kFormulaCombined, 0, 0);
    for (int i = 0; i < 8; ++i) {
      CLeader* pair = NewTeam({Player(20 + 2 * i), Player(21 + 2 * i)}, 2);
      pair->SetName(StringFormat("Coppia %d", i + 1), "");
      ASSERT_EQ(doubles_->AddEntry(pair, 5.0), 1);
      CMemberRef::Adopt(pair).Reset();
    }
    Draw(*doubles_);
  }
  void TearDown() override {
    doc_.reset();
    SetupTest::TearDown();
  }

  static CRound* Group(CGara* gara, int i) {
    return dynamic_cast<CRound*>(gara->GetTournament()->GetGroup(i));
  }
  // Plays match i of a group: the first side wins 3-0.
  static void Play(CGroupedMatches* group, int i) {
    CTMatch* m = group->GetMatch(i);
    ASSERT_NE(m, nullptr);
    m->SetStatus(kMatchFinished);
    m->SetWinnerSide(0);
    m->SetSetsWon(0, 3);
    m->SetSetsWon(1, 0);
  }

  std::unique_ptr<CQornDoc> doc_;
  CGara* singles_ = nullptr;
  CGara* doubles_ = nullptr;
};

// The view as the commands see it: the test sets the selections; every request is recorded.
class FakeGroupView : public CGroupViewContext {
 public:
  CQornDoc* doc = nullptr;
  CGara* gara = nullptr;
  int groupRow = -1;
  int playerRow = -1;
  CTMatch* match = nullptr;

  int modified = 0;
  int groupsListRebuilt = 0;
  int groupListsRebuilt = 0;
  std::vector<int> groupRowsRefreshed;
  std::vector<const CTMatch*> matchRowsRefreshed;
  std::vector<int> groupRowsSelected;
  std::vector<const CTMatch*> matchesSelected;
  int matchesFocused = 0;
  std::vector<CMember*> playersPosted;
  int resultsOpened = 0;

  CQornDoc* GetDocument() override { return doc; }
  Prompter& GetPrompter() override { return CurrentPrompter(); }
  CGara* GetCurrentGara() override { return gara; }
  CTournament* GetTournament() override {
    return gara != nullptr ? gara->GetTournament() : nullptr;
  }
  int GetSelectedGroupRow() override { return groupRow; }
  CGroupedMatches* GetSelectedGroup() override {
    CTournament* t = GetTournament();
    if (t == nullptr || !t->HasGroupPhase() || groupRow < 0 || groupRow >= t->GetGroupCount()) {
      return nullptr;
    }
    return t->GetGroup(groupRow);
  }
  int GetSelectedPlayerRow() override { return playerRow; }
  CTMatch* GetSelectedMatch() override { return match; }
  void SelectGroupRow(int row) override {
    groupRow = row;
    groupRowsSelected.push_back(row);
  }
  void SelectPlayerRow(int row) override { playerRow = row; }
  void SelectMatch(const CTMatch* m) override {
    match = const_cast<CTMatch*>(m);
    matchesSelected.push_back(m);
  }
  void RebuildGroupsList() override { ++groupsListRebuilt; }
  void RebuildGroupLists() override { ++groupListsRebuilt; }
  void RefreshGroupRow(int group) override { groupRowsRefreshed.push_back(group); }
  void UpdateOtherViews(int) override {}
  void SetModified() override { ++modified; }
  wxWindow* GetDialogParent() override { return nullptr; }
  void RefreshMatchRow(const CTMatch* m) override { matchRowsRefreshed.push_back(m); }
  void FocusMatchesList() override { ++matchesFocused; }
  void PostSelectPlayer(CMember* member) override { playersPosted.push_back(member); }
  void PostOpenSelectedResult() override { ++resultsOpened; }
};

// Dialogs that run the test's function over the rules (none set: the dialog is cancelled) and
// count how often each was shown.
class FakeGroupDialogs : public CGroupDialogs {
 public:
  std::function<bool(CExchgRules&)> exchange;
  std::function<bool(CMatchSwapRules&)> order;
  std::function<bool(CQuickGAssentiRules&)> absences;
  std::function<bool(CNTExclusionRules&)> exclusion;
  std::function<bool(CSorteggioGironeRules&)> seed;
  std::function<bool(CTMatch*, const CTMatch*)> matchLogistics;
  std::function<bool(CMatchAssignRules&)> assign;
  std::optional<std::pair<int, int>> pairChoices;  // nothing: cancelled
  std::optional<CCheckPromptAnswer> checkAnswer;   // nothing: cancelled
  std::vector<CCheckPromptRequest> checkRequests;
  int shown = 0;

  bool RunExchange(CExchgRules& r) override { return Run(exchange, r); }
  bool RunMatchOrder(CMatchSwapRules& r) override { return Run(order, r); }
  bool RunQuickAbsences(CQuickGAssentiRules& r) override { return Run(absences, r); }
  bool RunExclusion(CNTExclusionRules& r) override { return Run(exclusion, r); }
  bool RunSeed(CSorteggioGironeRules& r) override { return Run(seed, r); }
  bool RunMatchAssign(CMatchAssignRules& r) override { return Run(assign, r); }
  bool RunPairAbsence(CMember*, int* c1, int* c2) override {
    ++shown;
    if (!pairChoices) return false;
    *c1 = pairChoices->first;
    *c2 = pairChoices->second;
    return true;
  }
  std::optional<CCheckPromptAnswer> RunCheckPrompt(const CCheckPromptRequest& request) override {
    ++shown;
    checkRequests.push_back(request);
    return checkAnswer;
  }
  bool RunMatchLogistics(CTMatch* match, const CTMatch* previous) override {
    ++shown;
    return matchLogistics ? matchLogistics(match, previous) : false;
  }

 private:
  template <typename R>
  bool Run(const std::function<bool(R&)>& fn, R& rules) {
    ++shown;
    return fn ? fn(rules) : false;
  }
};

}  // namespace qorn::test
