// A Top AB after groups with a player his group excluded, as a person meets it: a competition
// of sixteen made in "Manifestazione" (groups of four, then Top AB), filled with "Crea iscrizioni
// fittizzie" and drawn; in the first group of the "Gironi" tab, "Gestione veloce assenze" with
// the group's top seed ticked absent and "Escludi automaticamente assenti dal prossimo turno"
// left ticked; every group simulated and "Crea tabellone per fase successiva". The Top AB's
// first round does not draw him (picture topab_exclusion_first_round.png under <build
// tree>/artifacts), and played to the end he is placed nowhere.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engines/round.h"
#include "formats/topx_interface.h"
#include "formats/topx_tournament.h"
#include "journey_fixture.h"
#include "journey_test_util.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "setup/ui/competition_dlg.h"
#include "shell/main_frame.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "views/group_dialogs.h"
#include "views/group_view.h"
#include "views/group_view_rules.h"
#include "views/topx_view.h"
#include "views/topx_view_rules.h"

namespace qorn {
namespace {

using test::RunPending;

class TopABExclusionJourneyTest : public test::JourneyFixture {};

TEST_F(TopABExclusionJourneyTest, APlayerTheGroupsExcludedIsNeitherDrawnNorPlaced) {
  Start();
  NewCompetition([](CDettagliGara* dialog) {
    ChooseType(dialog, "SM6");
    test::Choose(dialog->FormulaCombo(), kFormulaTopX);
    test::Choose(dialog->TopCombo(), 3);        // "AB"
    test::Choose(dialog->GroupSizeCombo(), 1);  // groups of four
  });
  CGara* gara = TheDoc().Meeting().Gare().GetAt(0);
  ASSERT_EQ(gara->GetTopKind(), 171);
  const std::string sigla = gara->GetSigla();
  FakeEntries(sigla, 16);
  Draw(sigla);
  ASSERT_FALSE(HasFailure());

  // The first group's top seed absent, excluded from the next round.
  ASSERT_TRUE(test::ClickTab(frame_, kViewGroups));
  CGironeView* view = frame_->GetGroupView();
  test::ClickRow(view->GetList(CGroupViewRules::kGroupsList), 0);
  auto* group = dynamic_cast<CRound*>(view->Rules().GetSelectedGroup());
  ASSERT_NE(group, nullptr);
  // The group's top seed: the first of its players in the entry list.
  const std::vector<CEntrant>& entries = gara->GetTournament()->GetEntrants();
  int top = -1;
  size_t topEntry = entries.size();
  for (int i = 0; i < group->GetPlayerCount(); ++i) {
    for (size_t e = 0; e < topEntry; ++e) {
      if (entries[e].member == group->GetPlayer(i)) {
        top = i;
        topEntry = e;
      }
    }
  }
  ASSERT_GE(top, 0);
  const CMember* absent = group->GetPlayer(top);
  bool shown = false;
  test::WhenModalOf<CQuickGAssenti>(
      [top](CQuickGAssenti* dialog) {
        EXPECT_TRUE(dialog->ExcludeCheck()->GetValue());
        dialog->List()->CheckItem(top, true);
        EXPECT_TRUE(dialog->PressOk());
      },
      &shown);
  Command(kCmdGroupQuickAbsences);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(group->IsPlayerExcluded(absent));

  Command(kCmdGroupSimulateAll);
  Command(kCmdGroupNextPhase);
  ASSERT_EQ(gara->GetCurrentPhase(), 3) << person_->Last();

  // The Top AB's first round: he is in none of its matches.
  ASSERT_TRUE(test::ClickTab(frame_, kViewTopX));
  CTopXView* topx = frame_->GetTopXView();
  test::Choose(topx->GetStageSelector(), 0);
  frame_->Raise();
  RunPending();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "topab_exclusion_first_round").empty());
  // The rows that name him are those of his homonyms among the fake entrants, if any.
  const std::string name = absent->GetDisplayName(false);
  long homonyms = 0;
  for (const CEntrant& e : entries)
    homonyms += e.member != absent && e.member->GetDisplayName(false) == name ? 1 : 0;
  const auto naming = [&name](const std::vector<std::string>& rows) {
    return std::count_if(rows.begin(), rows.end(), [&name](const std::string& row) {
      return row.find(name) != std::string::npos;
    });
  };
  std::vector<std::string> rows;
  test::ListRows(topx->GetList(CTopXViewRules::kMatchesList), "match", rows);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(naming(rows), homonyms) << name;
  CTopXInterface* play = dynamic_cast<CTopXTournament*>(gara->GetTournament())->GetPlay();
  ASSERT_NE(play, nullptr);
  for (int i = 0; i < play->GetStageMatchCount(0); ++i) {
    const CTMatch* m = play->GetStageMatch(0, i);
    EXPECT_TRUE(m->GetParticipant(0) != absent && m->GetParticipant(1) != absent) << i;
  }

  // Played to the end, round after round from the menu: the other fifteen are placed, he is not.
  for (int stage = 0; stage < play->GetStageCount(); ++stage) {
    test::Choose(topx->GetStageSelector(), stage);
    Command(kCmdTopXSimulateStage);
  }
  ASSERT_TRUE(gara->IsConcluded());
  rows.clear();
  test::ListRows(topx->GetList(CTopXViewRules::kStandingsList), "place", rows);
  EXPECT_EQ(rows.size(), 15u);
  EXPECT_EQ(naming(rows), homonyms) << name;
  CPlacementList placings;
  EXPECT_EQ(gara->GetTournament()->GetFinalPlacings(placings), 15);
  for (const CPlacement& p : placings) EXPECT_NE(p.member, absent) << p.place;
}

}  // namespace
}  // namespace qorn
