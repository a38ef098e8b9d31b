// Helpers of the tests of the database pane's commands: a pane and dialogs that record what the
// commands ask of them and answer as the test tells.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/ui/club_dialog_rules.h"
#include "database/ui/database_commands.h"
#include "model/member.h"
#include "support/scripted_prompter.h"

namespace qorn::test {

class FakePane : public CDatabasePaneHost {
 public:
  std::vector<CMember*> selected;
  std::vector<int32_t> selectedClubs;
  bool showCompanies = false;
  int clubFilter = -1;
  std::vector<std::string> events;
  std::vector<int> hints;
  // The prompts still expected when the lists were last refilled.
  const ScriptedPrompter* prompter = nullptr;
  size_t remainingAtFill = 0;

  std::vector<CMember*> SelectedMembers() const override { return selected; }
  std::vector<int32_t> SelectedClubIds() const override {
    return showCompanies ? selectedClubs : std::vector<int32_t>();
  }
  bool ShowCompanies() const override { return showCompanies; }
  void SetShowCompanies(bool on) override {
    showCompanies = on;
    events.push_back(on ? "show clubs" : "hide clubs");
  }
  int ClubFilter() const override { return clubFilter; }
  void FillClubList() override {
    events.push_back("fill");
    if (prompter != nullptr) remainingAtFill = prompter->Remaining();
  }
  void RefreshMemberRow(CMember* member) override {
    events.push_back("row " + member->GetDisplayName(false));
  }
  void RemoveMemberRow(const CMember* member) override {
    events.push_back("remove " + member->GetDisplayName(false));
  }
  void SelectClub(int32_t clubId) override { events.push_back("club " + std::to_string(clubId)); }
  void UpdateAllViews(int hint) override { hints.push_back(hint); }
};

class FakeDialogs : public CDatabaseCommandDialogs {
 public:
  // Warnings: the answer for a member (default: enter anyway), and who was warned.
  std::map<const CMember*, WarnAnswer> warnAnswers;
  std::vector<const CMember*> warned;
  // New pair: each call takes the next edit (nothing: cancel); the names proposed are kept.
  std::deque<std::optional<std::string>> pairNames;
  std::vector<std::string> proposedNames;
  CPairData lastPair;
  // Existing pairs.
  bool chooseOk = true;
  std::vector<CMember*> choice;
  // Placeholder choice.
  std::optional<int> placeholderChoice;
  std::vector<std::string> placeholderNames;
  // Player card and club dialog.
  std::function<bool(CMember&, CardUse)> card = [](CMember&, CardUse) { return false; };
  std::function<bool(CSocietaDlgRules&)> club = [](CSocietaDlgRules&) { return false; };

  WarnAnswer ShowWarnings(CGara&, const CMember* member, const CEntryWarningList&) override {
    warned.push_back(member);
    auto it = warnAnswers.find(member);
    return it == warnAnswers.end() ? WarnAnswer::kEnter : it->second;
  }
  bool EditNewPair(CGara&, CPairData& pair) override {
    proposedNames.push_back(pair.name);
    if (pairNames.empty() || !pairNames.front()) return false;
    pair.name = *pairNames.front();
    pairNames.pop_front();
    lastPair = pair;
    return true;
  }
  bool ConfirmExistingPair(CGara&, CMember*, double*) override { return true; }
  bool ChooseExistingPairs(CGara&, std::vector<CMember*>* chosen) override {
    *chosen = choice;
    return chooseOk;
  }
  std::optional<int> ChoosePlaceholder(
      const std::string&, const std::vector<std::pair<int, CMember*>>& placeholders) override {
    for (const auto& p : placeholders) placeholderNames.push_back(p.second->GetFullDisplayName());
    return placeholderChoice;
  }
  bool RunPlayerCard(CMember& member, CardUse use) override { return card(member, use); }
  bool RunClubDialog(CSocietaDlgRules& rules) override { return club(rules); }
};

}  // namespace qorn::test
