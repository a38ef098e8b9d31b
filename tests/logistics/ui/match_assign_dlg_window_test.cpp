// The table assignment and its selection windows on a drawn meeting: the dialog with its
// choices, counters and band list, "Assegna" through an accepted preview; the selection panel's
// buttons; the distribution page in its sheet.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>

#include "foundation/text_helpers.h"
#include "logistics/logistics_test_util.h"
#include "logistics/time_bands.h"
#include "logistics/ui/match_assign_dlg.h"
#include "logistics/ui/match_logistics_rules.h"
#include "logistics/ui/match_select_dlg.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::WhenModal;

// Drives the table assignment, its selection panel and its distribution sheet on one drawn
// meeting, checking the rules objects behind the windows as well as the controls. The first two
// tests build their dialog on the stack and call its methods directly, without a modal loop; the
// third runs a modal sheet and acts on it from a WhenModal callback. Each rules object is declared
// before the window that works on it and read again afterwards.
std::string Text(wxStaticText* t) { return FromWx(t->GetLabel()); }

class MatchAssignWindow : public test::LogisticsDocTest {
 protected:
  CGara* Meeting() {
    CGara* gara = Draw("S1", 0, 5, 20);  // four groups of five
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a pointer cannot do.
    EXPECT_EQ(gara->SetDate("14/03/2027"), 1);
    return gara;
  }
};

TEST_F(MatchAssignWindow, AssignsOneGroupThroughThePreview) {
  CGara* gara = Meeting();
  CFasciaTurno bands;
  CMatchAssignRules rules(1, gara->GetTournament(), &bands, gara->GetDateText());
  // Minutes: the dialog shows this 25, and the assigned starts below lie 25 * 60 = 1500 seconds
  // apart.
  rules.Values().matchLength = 25;
  rules.Init();
  CMatchAssign dialog(nullptr, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Assegnazione tavoli");
  EXPECT_EQ(dialog.LengthEdit()->GetValue(), 25);
  EXPECT_EQ(dialog.ScopeChoice()->GetCount(), 3u);
  EXPECT_FALSE(dialog.GroupChoice()->IsEnabled()) << "the whole phase needs no group";
  // A group of five plays 5 * 4 / 2 = 10 matches, so four groups list 40 and the single group
  // chosen below lists 10.
  EXPECT_EQ(Text(dialog.Counter(CMatchAssign::kIdListed)), "40");

  dialog.ChooseScope(1);
  EXPECT_TRUE(dialog.GroupChoice()->IsEnabled());
  dialog.ChooseGroup(2);
  EXPECT_EQ(Text(dialog.Counter(CMatchAssign::kIdListed)), "10");
  EXPECT_EQ(Text(dialog.Counter(CMatchAssign::kIdSettable)), "10");
  dialog.ToggleOption(CMatchAssign::kIdDistribute, true);
  // Two matches at once already take four of the five players, so a group cannot fill a third
  // table.
  EXPECT_EQ(rules.GetTablesNeeded(), 2);

  // A band through the editor, which proposes the competition's date.
  std::string proposed;
  // Takes the place of the editor window, so it must be set before PressAddBand; returning true
  // accepts the band.
  dialog.SetBandEditor([&](CFasciaOrariaRules& band) {
    proposed = band.GetDateText();
    band.SetTexts(band.GetDateText(), "14:00", "18:30");
    return true;
  });
  dialog.PressAddBand();
  EXPECT_EQ(proposed, "14/03/2027");
  ASSERT_EQ(dialog.BandList()->GetItemCount(), 1);
  EXPECT_EQ(FromWx(dialog.BandList()->GetItemText(0, CFasciaListRules::kStartColumn)), "14:00:00");
  dialog.TablesEdit()->ChangeValue("11, 12");

  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "match_assign_dlg").empty());
  const wxSize size = dialog.GetSize();
  EXPECT_LE(size.x, 1024);
  EXPECT_LE(size.y, 740);

  int shown = 0;
  // Accepts the plan without opening a preview window, and keeps its count to show that only the
  // chosen group's 10 matches were planned.
  dialog.SetPreviewRunner([&](CPreviwOrariRules& plan) {
    shown = plan.GetCount();
    return true;
  });
  EXPECT_TRUE(dialog.PressAssign());
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  EXPECT_EQ(shown, 10);
  for (const test::MatchItem& i : List().Of(gara, 1)) {
    if (i.group != 2) {
      EXPECT_EQ(i.match->GetTable(), 0);
      continue;
    }
    // Matches go in pairs over tables 11 and 12, each pair one match length after the last: index
    // 5 plays on table 12 at 14:00 + 2 * 25 minutes = 14:50.
    EXPECT_EQ(i.match->GetTable(), 11 + i.index % 2) << i.index;
    EXPECT_EQ(i.match->GetStartSecond(), 14 * 3600 + 1500 * (i.index / 2)) << i.index;
  }
}

TEST_F(MatchAssignWindow, SelectionPanelChecksTheSelectedRows) {
  CGara* gara = Meeting();
  CFasciaTurno bands;
  CMatchAssignRules rules(1, gara->GetTournament(), &bands, gara->GetDateText());
  rules.Init();
  CCheckMatchesRules candidates;
  rules.BuildMatchCandidates(candidates);
  ASSERT_EQ(candidates.GetCount(), 40);
  const int first = candidates.GetItem(0)->GetNumber();
  // Checked before the panel is built, so the panel has to show a check it did not make itself.
  ASSERT_EQ(candidates.CheckFromText(std::to_string(first), nullptr), 1);

  CCheckPanel panel(nullptr, candidates);
  EXPECT_EQ(FromWx(panel.GetTitle()), "Pannello di selezione");
  EXPECT_TRUE(panel.List()->IsItemChecked(0));
  std::vector<bool> rows(40, false);
  rows[2] = rows[3] = true;
  panel.SetSelection(rows);
  panel.PressCheck(CCheckPanelRules::CheckAction::Check);
  EXPECT_TRUE(panel.List()->IsItemChecked(2));
  EXPECT_TRUE(candidates.IsChecked(3));
  // Inverts the selection, not the checks: rows 2 and 3 drop out and row 0 comes in, while the
  // confirmed text below still holds just rows 0, 2 and 3.
  panel.PressInvert();
  EXPECT_FALSE(panel.Selection()[2]);
  EXPECT_TRUE(panel.Selection()[0]);
  EXPECT_EQ(FromWx(panel.List()->GetItemText(0, CCheckMatchesRules::kKindColumn)), "gir.");
  EXPECT_FALSE(::test::SaveWindowPicture(&panel, "match_select_page").empty());
  const wxSize size = panel.GetSize();
  EXPECT_LE(size.x, 1024);
  EXPECT_LE(size.y, 740);
  EXPECT_TRUE(panel.PressConfirm());
  // Neighbouring numbers join into a range: if first is 1, the text is "1, 3-4".
  EXPECT_EQ(candidates.GetCheckedText(), StringFormat("%d, %d-%d", first, first + 2, first + 3));
}

TEST_F(MatchAssignWindow, DistributionPageInItsSheet) {
  CTavAdvGironiDistribRules rules(DefaultCaseTab());
  bool pictured = false;
  WhenModal([&](wxDialog* modal) {
    auto* sheet = dynamic_cast<CPropertySheet*>(modal);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(FromWx(sheet->GetTitle()), "Proprietà avanzate assegnazione tavoli");
    auto* page = dynamic_cast<CTavAdvGironiDistrib*>(sheet->Page(0));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->List()->GetItemCount(), 10);
    // PressModify changes the selected row. Row 3 is the group of six, whose 6 * 5 / 2 = 15
    // matches appear in the prompt and whose value is read back at index 6 of the table.
    page->List()->SetItemState(3, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    prompter_.ExpectTextPrompt("Numero di tavoli su cui distribuire i 15 incontri", "2");
    page->PressModify();
    EXPECT_EQ(FromWx(page->List()->GetItemText(3, CTavAdvGironiDistribRules::kTablesColumn)), "2");
    pictured = !::test::SaveWindowPicture(sheet, "match_select_distrib").empty();
    EXPECT_TRUE(sheet->PressOk());
  });
  EXPECT_TRUE(RunDistributionSheet(nullptr, rules));
  EXPECT_TRUE(pictured);
  EXPECT_EQ(rules.GetTable()[6], 2);
}

}  // namespace
}  // namespace qorn
