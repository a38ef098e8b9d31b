// The entries pane's columns as a person meets them: the main window at its default size (the
// entries pane as wide as it opens), a meeting made in "Manifestazione" with a singles (groups and
// a knock-out), a doubles and a team competition, filled with "Crea iscrizioni fittizzie" (teams
// of four, whose bib lists run to four three-digit numbers). The person shows one kind of
// competition after another in the competitions' choice: each kind shows its own columns, each
// text whole and the columns up to the bibs within the pane, whatever kind was shown before. The
// team members pane shows five-digit points whole. Pictures: entries_columns_*.png under
// <build tree>/artifacts.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/odcombo.h>

#include <functional>
#include <string>

#include "database/ui/team_dialogs.h"
#include "document/document_test_util.h"
#include "entries/ui/entries_pane.h"
#include "entries/ui/entries_rules.h"
#include "journey_fixture.h"
#include "journey_test_util.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/member.h"
#include "setup/ui/competition_dlg.h"
#include "setup/ui/meeting_pages.h"
#include "shell/main_frame.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/property_sheet.h"

namespace qorn {
namespace {

using test::RunPending;

class EntriesColumnsJourneyTest : public test::JourneyFixture {
 protected:
  void SetUp() override {
    JourneyFixture::SetUp();
    // A team competition keeps the singles' match length: the organiser does not change it.
    person_->Reply("E' stata impostata una gara a squadre", Answer::No);
  }

  // "Manifestazione", "Nuova gara" on the page "Gare", the competition dialog with the type of
  // this sigla (chosen as a click on its row does) and the formula, confirmed; the sheet closed.
  void NewCompetition(const char* typeSigla, int formula) {
    JourneyFixture::NewCompetition([&](CDettagliGara* dialog) {
      ChooseType(dialog, typeSigla);
      test::Choose(dialog->FormulaCombo(), formula);
      // Only singles and doubles give points to the clubs.
      if (FindGaraType(test::TypeIdOf(typeSigla))->kind == kKindTeams)
        dialog->ClubPointsCheck()->SetValue(false);
    });
  }

  CPlayersDlg* Pane() { return frame_->GetEntriesPane(); }
  wxListCtrl* Entries() { return Pane()->GetList(); }

  // The competition shown through the competitions' choice, as the person picks it.
  void Show(const std::string& sigla) {
    ASSERT_TRUE(test::ChooseCompetition(frame_, sigla)) << sigla;
    RunPending();
  }

  // What the person sees of the competition shown (its picture, once the toolkit has laid the
  // window out) and reads there: every text of the entry number, points and bib columns whole,
  // and the columns up to the bibs within the pane.
  void Look(const std::string& picture) {
    SCOPED_TRACE(picture);
    EXPECT_FALSE(::test::SaveWindowPicture(frame_, "entries_columns_" + picture).empty());
    ASSERT_GT(Entries()->GetItemCount(), 0);
    for (int column : {kEntryIdColumn, kEntryPointsColumn, kEntryBibColumn})
      test::ExpectFits(Entries(), column);
    test::ExpectColumnsShow(Entries(), kEntryBibColumn);
  }

  // The club column of a singles shows after the bibs, as it does before any pair or team is
  // shown.
  void ExpectClubShows() {
    int clubLeft = 0;
    for (int c = 0; c < kEntryClubColumn; ++c) clubLeft += Entries()->GetColumnWidth(c);
    EXPECT_LE(clubLeft + Entries()->FromDIP(20), Entries()->GetClientSize().GetWidth());
  }
};

TEST_F(EntriesColumnsJourneyTest, EachKindShowsItsOwnColumnsAtTheDefaultSize) {
  // The program as it starts with fresh settings: the main window at the size of a first start,
  // the entries pane as wide as it opens.
  OpenMainWindow();
  EXPECT_EQ(Pane()->GetParent()->GetSize().GetWidth(), frame_->FromDIP(kEntriesPaneWidth));

  NewCompetition("SM6", kFormulaCombined);
  NewCompetition("DM6", kFormulaCombined);
  NewCompetition("TMU21", kFormulaCombined);
  ASSERT_FALSE(HasFatalFailure());
  // Many singles first: the bibs of the pairs and teams that follow have three digits.
  FakeEntries("SM6", 120);
  FakeEntries("DM6", 8);
  FakeEntries("TMU21", 8);
  ASSERT_FALSE(HasFatalFailure());

  // The team competition, then the singles one.
  Show("TMU21");
  EXPECT_EQ(Pane()->CellText(0, kEntryBibColumn).size(), std::string("113-114-115-116").size())
      << Pane()->CellText(0, kEntryBibColumn);
  Look("teams");
  Show("SM6");
  Look("singles_after_teams");
  ExpectClubShows();

  // The doubles competition, then the singles one.
  Show("DM6");
  Look("doubles");
  Show("SM6");
  Look("singles_after_doubles");
  ExpectClubShows();

  // The team members pane: a team with a player of five-digit points, chosen in the list.
  Show("TMU21");
  long team = -1;
  for (int row = 0; row < Pane()->GetRowCount() && team < 0; ++row) {
    const auto* leader = dynamic_cast<const CLeader*>(Pane()->GetRowMember(row));
    ASSERT_NE(leader, nullptr);
    for (int i = 0; i < leader->GetComponentCount(); ++i)
      if (leader->GetComponent(i)->GetPoints() >= 10000) team = row;
  }
  ASSERT_GE(team, 0) << "no team has a player of five-digit points";
  test::ClickRow(Entries(), team);
  ASSERT_NE(Pane()->GetComponentsPanel(), nullptr);
  auto* members = dynamic_cast<wxListCtrl*>(
      Pane()->GetComponentsPanel()->FindWindow(CSquadreChildDlg::kIdList));
  ASSERT_NE(members, nullptr);
  ASSERT_EQ(members->GetItemCount(), 4);
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "entries_columns_team_members").empty());
  for (int column : {kComponentPositionColumn, kComponentPointsColumn, kComponentBibColumn})
    test::ExpectFits(members, column);
  test::ExpectColumnsShow(members, kComponentBibColumn);
}

}  // namespace
}  // namespace qorn
