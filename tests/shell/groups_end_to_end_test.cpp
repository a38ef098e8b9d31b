// A groups competition from its draw to its first results with the program's wiring and main
// window: twenty-four players of the sample database entered, the draw run from the menu command
// (its progress dialog included), the "Gironi" tab brought to the front with the groups listed,
// a group simulated through the "&Gironi" menu command, and a picture of the main window
// (groups_main_window.png under <build tree>/artifacts); then every group simulated and the next
// phase made from the menu, with the entries pane's status line following the phase.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "app/program_wiring.h"
#include "database/database.h"
#include "document/qorn_doc_test_util.h"
#include "engines/grouped_matches.h"
#include "entries/ui/entries_pane.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/profile.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "ui/wx_text.h"
#include "views/group_view.h"
#include "views/group_view_rules.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

using test::BuildTree;
using test::RunPending;
using test::YesPerson;

class GroupsEndToEndTest : public test::MainWindowTest {
 protected:
};

TEST_F(GroupsEndToEndTest, AGroupsCompetitionDrawnShownInItsTabAndAGroupSimulated) {
  CQornDoc& doc = controller_->Doc();
  CGara* gara = EnterSampleMen("GIR", 0, 4, 24);
  ASSERT_NE(gara, nullptr);

  // The draw from the menu: its question, the progress dialog, the tabs.
  YesPerson person;
  ASSERT_TRUE(frame_->RunCommand(kCmdCreateDraw));
  RunPending();
  ASSERT_NE(gara->GetTournament(), nullptr) << (person.texts.empty() ? "" : person.texts.back());
  EXPECT_EQ(gara->GetCurrentPhase(), 1);
  EXPECT_EQ(frame_->GetVisibleViewId(), kViewGroups);
  EXPECT_TRUE(frame_->Tabs().IsEnabled(kViewGroups));
  EXPECT_TRUE(frame_->Tabs().IsEnabled(kViewKnockout));

  CGironeView* view = frame_->GetGroupView();
  ASSERT_NE(view, nullptr);
  wxListCtrl* groups = view->GetList(CGroupViewRules::kGroupsList);
  ASSERT_EQ(groups->GetItemCount(), 6);
  EXPECT_EQ(view->GetList(CGroupViewRules::kMatchesList)->GetItemCount(), 6);

  // "Incontri del girone sel." from the menu, on the selected (first) group.
  person.texts.clear();
  ASSERT_TRUE(frame_->RunCommand(kCmdGroupSimulateGroup));
  ASSERT_EQ(person.texts.size(), 1u);
  EXPECT_EQ(person.texts[0], StringFormat(kGroupSimulateGroupFormat, 1));
  EXPECT_EQ(FromWx(groups->GetItemText(0, kGroupDecidedColumn)), "6");
  EXPECT_EQ(FromWx(groups->GetItemText(1, kGroupDecidedColumn)), "0");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(gara->GetTournament()->GetGroup(0)->GetPlayState(), 2);

  // The commands follow the visible tab: with "Database" in front they are not run.
  frame_->OnTabMessage(kTabActivate, kViewDatabase);
  EXPECT_FALSE(frame_->RunCommand(kCmdGroupSimulateGroup));
  frame_->OnTabMessage(kTabActivate, kViewGroups);
  RunPending();
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "groups_main_window").empty());

  // Every group played and "Crea tabellone per fase successiva": the entries pane's status line
  // names the knock-out phase at once, without another competition being chosen.
  wxTextCtrl* status = frame_->GetEntriesPane()->GetStatus();
  EXPECT_TRUE(FromWx(status->GetValue()).starts_with("Fase a giorni (n. giorni 6"))
      << FromWx(status->GetValue());
  ASSERT_TRUE(frame_->RunCommand(kCmdGroupSimulateAll));
  RunPending();
  ASSERT_TRUE(frame_->RunCommand(kCmdGroupNextPhase));
  RunPending();
  ASSERT_EQ(gara->GetCurrentPhase(), 2) << (person.texts.empty() ? "" : person.texts.back());
  EXPECT_TRUE(FromWx(status->GetValue()).starts_with("Fase eliminatoria (profondita': "))
      << FromWx(status->GetValue());
}

}  // namespace
}  // namespace qorn
