// Helpers of the group view tests: a document with a small player database and a competition of
// groups drawn with the program's own formats, a host that records what the rules asked of the
// window (and sends view updates back to the rules, as the document does for its views), and a
// result dialog that answers as the test says.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_wiring.h"
#include "document/qorn_doc_test_util.h"
#include "document/wired_doc_test_util.h"
#include "engines/engines_state.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member_ref.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"
#include "results/ui/match_base.h"
#include "setup/ui/draw_gauge_rules.h"
#include "views/group_view_rules.h"

namespace qorn::test {

class RecordingViewHost : public CGroupViewHost {
 public:
  CGroupViewRules* rules = nullptr;
  std::vector<int> hints;
  int listChanges = 0;
  int repaints = 0;
  int modified = 0;
  int postedResults = 0;
  int postedCompletions = 0;
  int gauges = 0;
  std::vector<CPlayersRankingRules> rankings;
  std::optional<uint32_t> constraints = 0u;  // nothing: the question is cancelled
  int contextChoice = 0;
  std::vector<std::vector<std::pair<int, std::string>>> menus;

  void ListsChanged(int) override { ++listChanges; }
  void Repaint() override { ++repaints; }
  void FocusMatches() override {}
  void PostResultEntry() override { ++postedResults; }
  void PostGroupCompleted() override { ++postedCompletions; }
  void UpdateAllViews(int hint) override {
    hints.push_back(hint);
    if (rules != nullptr) rules->OnUpdate(hint);
  }
  void SetModified() override { ++modified; }
  std::optional<uint32_t> ChooseConstraints(
      const std::string&, const std::vector<std::pair<std::string, bool>>&) override {
    return constraints;
  }
  void RunDrawGauge(CDrawGaugeRules& gauge) override {
    ++gauges;
    gauge.RunStep([](int, const char*) { return 3; });
  }
  void ShowPlayersRanking(const CPlayersRankingRules& ranking) override {
    rankings.push_back(ranking);
  }
  int ShowContextMenu(const std::vector<std::pair<int, std::string>>& items) override {
    menus.push_back(items);
    return contextChoice;
  }
};

// A result dialog that edits a copy of the match and answers DoModal as told.
class ScriptedResultDialog : public CMatchBase {
 public:
  ScriptedResultDialog(int answer, std::function<void(CTMatch&)> type)
      : m_answer(answer), m_type(std::move(type)) {}
  int DoModal() override {
    if (m_type) m_type(m_copy);
    return m_answer;
  }
  int StoreToMatch(CTMatch* target) override {
    if (target == nullptr) return 0;
    *target = m_copy;
    return 1;
  }
  int LoadFromMatch(const CTMatch* source) override {
    if (source == nullptr) return 0;
    m_copy = *source;
    return 1;
  }

 private:
  int m_answer;
  std::function<void(CTMatch&)> m_type;
  CTMatch m_copy;
};

class GroupViewTest : public WiredDocTest {
 protected:
  GroupViewTest() : WiredDocTest("groups.tdb", 40) {}
  void TearDown() override {
    rules_.reset();
    WiredDocTest::TearDown();
  }

  // A competition of formula (0 groups and knock-out, 1 single group, 3 Top X) with groupSize,
  // n players of the database entered, drawn (its groups made), selected.
  CGara* DrawGroups(const char* sigla, int formula, int groupSize, int n, int topKind = 0) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetFormula(formula, topKind, 0);
    gara->SetGroupSize(groupSize);
    EnterAndDraw(gara, n);
    CGare& gare = doc_->Meeting().Gare();
    gare.SetCurrent(gare.IndexOf(gara));
    return gara;
  }

  // A doubles single group of four pairs, "Coppia 1" to "Coppia 4" (the database's players two by
  // two), drawn and selected.
  void DrawPairs(const char* sigla) {
    CGara* doubles = AddGara(doc_->Meeting(), "DMN", sigla);
    doubles->SetFormula(1, 0, 0);
    for (int p = 0; p < 4; ++p) {
      CLeader* pair = NewTeam(
          {doc_->GetDatabase()->MemberAt(2 * p), doc_->GetDatabase()->MemberAt(2 * p + 1)}, 2);
      pair->SetName(StringFormat("Coppia %d", p + 1), "");
      ASSERT_EQ(doubles->AddEntry(pair, -1.0), 1);
      CMemberRef::Adopt(pair).Reset();
    }
    ASSERT_EQ(doubles->CreateTournament(), 1) << doubles->GetMessage();
    ASSERT_GE(doubles->GetTournament()->StepForward(), 0);
    CGare& gare = doc_->Meeting().Gare();
    gare.SetCurrent(gare.IndexOf(doubles));
  }

  // The rules over the document, the groups list built as the view's first update does.
  CGroupViewRules& Rules() {
    if (!rules_) {
      rules_ = std::make_unique<CGroupViewRules>(doc_.get(), host_);
      host_.rules = rules_.get();
      rules_->SetResultDialogFactory([this](CTMatch*, CTournament*) -> std::unique_ptr<CMatchBase> {
        if (!nextDialog_) return nullptr;
        return std::move(nextDialog_);
      });
      rules_->OnUpdate(kGroupHintGroupsList);
    }
    return *rules_;
  }

  // The next result dialog: answer 1 types a result (a simulated one unless type is given).
  void NextDialog(int answer, std::function<void(CTMatch&)> type = nullptr) {
    if (!type) type = [](CTMatch& m) { m.SimulateIfPlayable(true); };
    nextDialog_ = std::make_unique<ScriptedResultDialog>(answer, std::move(type));
  }

  // Selects the first match of the selected group that is still to play.
  int SelectOpenMatch() {
    const auto& rows = Rules().MatchRows();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].match->GetStatus() == 1) {
        Rules().OnMatchSelected(static_cast<int>(i));
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  RecordingViewHost host_;
  std::unique_ptr<CGroupViewRules> rules_;
  std::unique_ptr<CMatchBase> nextDialog_;
};

}  // namespace qorn::test
