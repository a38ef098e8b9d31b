// The entries pane's columns as a person meets them: the main window at its default size (the
// entries pane as wide as it opens), a meeting made in "Manifestazione" with a singles (groups and
// a knock-out), a doubles and a team competition, filled with "Crea iscrizioni fittizzie" (teams
// of four, whose bib lists run to four three-digit numbers). The person shows one kind of
// competition after another in the competitions' choice: each kind shows its own columns, its
// numbers and points whole, whatever kind was shown before, and the names before the bibs: a
// bib list gives way (to its first number) before a name does, and before the club where the
// club can show whole. Widened, the pane shows the team's bib lists whole. The team
// members pane shows five-digit points whole. Pictures: entries_columns_*.png under
// <build tree>/artifacts.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/odcombo.h>
#include <wx/splitter.h>

#include <algorithm>
#include <functional>
#include <string>

#include "database/ui/team_dialogs.h"
#include "document/document_test_util.h"
#include "entries/ui/entries_pane.h"
#include "entries/ui/entries_rules.h"
#include "foundation/prng.h"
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
#include "ui/list_helpers.h"
#include "ui/property_sheet.h"
#include "ui/wx_text.h"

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
  // window out) and reads there: the entry numbers and points whole, each bib list showing at least
  // its first number (a single's bib whole), the columns up to the bibs within the pane. The bib
  // lists give way before the names: a name is cut only where the bibs show no more than their
  // first numbers and the name reaches the club; a bib list is cut only where the club shows whole
  // or no more than its peek; less of the club than its peek shows only beside bibs at their
  // least.
  void Look(const std::string& picture) {
    SCOPED_TRACE(picture);
    EXPECT_FALSE(::test::SaveWindowPicture(frame_, "entries_columns_" + picture).empty());
    ASSERT_GT(Entries()->GetItemCount(), 0);
    for (int column : {kEntryIdColumn, kEntryPointsColumn}) test::ExpectFits(Entries(), column);
    test::ExpectColumnsShow(Entries(), kEntryBibColumn);
    const int bibs = Entries()->GetColumnWidth(kEntryBibColumn);
    int cutBibs = 0;
    int cutNames = 0;
    int widestFirst = TextWidth("n.g.");
    for (int row = 0; row < Pane()->GetRowCount(); ++row) {
      const std::string bib = Pane()->CellText(row, kEntryBibColumn);
      const size_t dash = bib.find('-');
      const std::string first = dash == std::string::npos ? bib : bib.substr(0, dash) + "...";
      EXPECT_LE(TextWidth(first), bibs) << "row " << row << " does not show \"" << first << "\"";
      widestFirst = std::max(widestFirst, TextWidth(first));
      if (TextWidth(bib) > bibs) ++cutBibs;
      if (TextWidth(Pane()->CellText(row, kEntryNameColumn)) >
          Entries()->GetColumnWidth(kEntryNameColumn))
        ++cutNames;
    }
    int clubLeft = 0;
    for (int c = 0; c < kEntryClubColumn; ++c) clubLeft += Entries()->GetColumnWidth(c);
    const int width = Entries()->GetClientSize().GetWidth();
    const int club = Entries()->GetColumnWidth(kEntryClubColumn);
    const int peek = Entries()->FromDIP(kEntryClubPeek);
    if (cutNames > 0) {
      EXPECT_GE(clubLeft, width - 1) << cutNames << " names cut beside room in the pane";
      EXPECT_LE(bibs, widestFirst + Entries()->FromDIP(kListCellPadding))
          << cutNames << " names cut beside bib lists shown more than their first numbers";
    } else if (cutBibs > 0) {
      EXPECT_TRUE(width - clubLeft <= peek + 1 || clubLeft + club <= width)
          << cutBibs << " bib lists cut that neither the names nor the club needed";
    } else if (width - clubLeft < std::min(peek, club) - 1) {
      EXPECT_LE(bibs, widestFirst + Entries()->FromDIP(kListCellPadding))
          << "the bib lists keep room that the club's peek needs";
    }
  }

  // The width a cell's text takes with the list's margins.
  int TextWidth(const std::string& text) { return Entries()->GetTextExtent(ToWx(text)).x + 8; }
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
  // The teams drawn from the database always the same, so that one of them has a player of
  // five-digit points for the team members pane below (a random draw has none now and then).
  CPRNG::GetInstance()->Seed(nullptr, 76);
  FakeEntries("TMU21", 8);
  ASSERT_FALSE(HasFatalFailure());

  // The team competition, then the singles one.
  Show("TMU21");
  EXPECT_EQ(Pane()->CellText(0, kEntryBibColumn).size(), std::string("113-114-115-116").size())
      << Pane()->CellText(0, kEntryBibColumn);
  Look("teams");
  Show("SM6");
  Look("singles_after_teams");

  // The doubles competition, then the singles one.
  Show("DM6");
  Look("doubles");
  Show("SM6");
  Look("singles_after_doubles");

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

// A team competition at the pane's first width: the bib lists ("146-147-148-149") are shortened
// with "..." to their first numbers, so that the teams' names show whole. The person then widens
// the pane with the splitter: the names, the bib lists and the clubs' texts show whole.
TEST_F(EntriesColumnsJourneyTest, ATeamsNameAndClubComeBeforeItsBibLists) {
  OpenMainWindow();
  wxSplitterWindow* splitter = nullptr;
  for (wxWindow* w = Pane()->GetParent(); w != nullptr && splitter == nullptr; w = w->GetParent())
    splitter = dynamic_cast<wxSplitterWindow*>(w);
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->GetSashPosition(), frame_->FromDIP(kEntriesPaneWidth));
  NewCompetition("SM6", kFormulaCombined);
  NewCompetition("TMU21", kFormulaCombined);
  ASSERT_FALSE(HasFatalFailure());
  FakeEntries("SM6", 120);
  FakeEntries("TMU21", 8);
  ASSERT_FALSE(HasFatalFailure());

  Show("TMU21");
  Look("teams_default_width");
  // The bibs gave way: some list is cut.
  int widest = 0;
  for (int row = 0; row < Pane()->GetRowCount(); ++row) {
    widest =
        std::max(widest, Entries()->GetTextExtent(ToWx(Pane()->CellText(row, kEntryBibColumn))).x);
  }
  EXPECT_LT(Entries()->GetColumnWidth(kEntryBibColumn), widest + 8);

  // A wider pane: there is room for everything up to the club, bibs whole.
  splitter->SetSashPosition(frame_->FromDIP(900));
  RunPending();
  ASSERT_GT(Entries()->GetClientSize().GetWidth(), frame_->FromDIP(850));
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "entries_columns_teams_wide").empty());
  for (int column :
       {kEntryIdColumn, kEntryNameColumn, kEntryPointsColumn, kEntryBibColumn, kEntryClubColumn})
    test::ExpectFits(Entries(), column);
  test::ExpectColumnsShow(Entries(), kEntryClubColumn);
}

}  // namespace
}  // namespace qorn
