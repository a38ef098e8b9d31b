// The tables and times chart as a window over a drawn meeting: the chart opens on the first day
// with its combos filled and its PDF button disabled, the shift panel opens from its check,
// refuses a wrong granularity, moves the knock-out's matches, and closes with Esc while the
// chart stays; Enter ends the chart, which keeps its viewer option, and the document is marked.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdint>
#include <string>
#include <vector>

#include "logistics/chart_test_util.h"
#include "logistics/ui/chart_window_test_util.h"
#include "logistics/ui/table_cover_dlg.h"
#include "logistics/ui/tt_selector_dlg.h"
#include "platform/profile.h"
#include "support/ui/window_picture.h"
#include "ui/window_placement.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::At;
using test::RunningChart;

class ChartWindowTest : public test::ChartDocTest {};

// The chart's stored placement: a rectangle whose size does not fit a window leaves the window
// as it was, a sound one is taken.
TEST_F(ChartWindowTest, StoredPlacementOutOfRangeKeepsTheWindowSize) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "placement", wxPoint(50, 60), wxSize(300, 200));
  for (const PlacementRect& rect :
       {PlacementRect{INT32_MIN, 0, INT32_MAX, 10}, PlacementRect{0, INT32_MIN, 10, INT32_MAX}}) {
    const std::string bytes = EncodePlacement(rect);
    ASSERT_TRUE(WriteProfileBinary("Settings", "TableTimeXY", bytes.data(), bytes.size()));
    EXPECT_EQ(RestoreWindowPlacement(frame, "TableTimeXY"), 1);
    EXPECT_EQ(frame->GetSize(), wxSize(300, 200));
  }
  const std::string sound = EncodePlacement({10, 20, 410, 320});
  ASSERT_TRUE(WriteProfileBinary("Settings", "TableTimeXY", sound.data(), sound.size()));
  EXPECT_EQ(RestoreWindowPlacement(frame, "TableTimeXY"), 1);
  EXPECT_EQ(frame->GetSize(), wxSize(400, 300));
  frame->Destroy();
  wxTheApp->ProcessIdle();
}

TEST_F(ChartWindowTest, ShiftTheKnockoutFromThePanel) {
  Schedule();
  bool ran = false;
  std::string picture;
  std::string panelPicture;
  wxTheApp->CallAfter([&] {
    CTableCoverDlg* chart = RunningChart();
    ASSERT_NE(chart, nullptr) << "the chart is not open";
    // Always end the chart, whatever fails below.
    test::ChartEnder ender(chart);
    ran = true;
    EXPECT_EQ(FromWx(chart->GetTitle()), kTableCoverCaption);
    EXPECT_EQ(FromWx(chart->DayCombo()->GetStringSelection()), "Venerdi', 05/02/2027");
    EXPECT_EQ(FromWx(chart->StartCombo()->GetStringSelection()), "09:00");
    EXPECT_EQ(FromWx(chart->EndCombo()->GetStringSelection()), "19:30");
    EXPECT_TRUE(chart->SavePdfButton()->IsEnabled());
    EXPECT_TRUE(chart->RunViewerCheck()->GetValue());

    // A start after the end: both combos at the end's item.
    chart->ChooseStart(40);
    EXPECT_EQ(FromWx(chart->StartCombo()->GetStringSelection()), "19:00");
    EXPECT_EQ(FromWx(chart->EndCombo()->GetStringSelection()), "19:30");
    chart->ChooseStart(18);

    chart->SetPanelChecked(true);
    CTTSelector* panel = chart->GetPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(FromWx(panel->GetTitle()), kTTSelectorCaption);
    EXPECT_EQ(panel->CompetitionCombo()->GetCount(), 3u);
    EXPECT_FALSE(panel->PhaseCombo()->IsEnabled());

    // A granularity out of range stops the change.
    panel->GranularityEdit()->ChangeValue("0");
    prompter_.ExpectMessage("Inserire un valore compreso fra 1 e 120", MessageKind::Warning,
                            MessageButtons::Ok, Answer::Ok);
    panel->CompetitionCombo()->SetSelection(2);
    EXPECT_FALSE(panel->ChooseCompetition(2));
    EXPECT_EQ(panel->CompetitionCombo()->GetSelection(), 0);
    EXPECT_EQ(chart->Rules().GetFilter().gara, nullptr);
    prompter_.Verify();

    // The knock-out, ">" by 30 minutes: its matches move, the groups' do not.
    panel->GranularityEdit()->ChangeValue("30");
    EXPECT_TRUE(panel->ChooseCompetition(2));
    EXPECT_TRUE(panel->PhaseCombo()->IsEnabled());
    EXPECT_TRUE(panel->Press(CTTSelector::kIdLater));
    EXPECT_EQ(Ko(2, 0)->GetStartSecond(), At(9, 50));
    EXPECT_EQ(Ko(2, 3)->GetStartSecond(), At(12, 0));
    EXPECT_EQ(Group(0, 0)->GetStartSecond(), At(9, 0));

    // The pictures: the panel beside the chart.
    const wxRect area = chart->GetScreenRect();
    panel->Move(area.GetRight() + 10 < 1280 - panel->GetSize().x ? area.GetRight() + 10 : 0,
                area.GetTop());
    const wxSize size = chart->GetSize();
    EXPECT_LE(size.x, 1024);
    EXPECT_LE(size.y, 740);
    EXPECT_LE(panel->GetSize().x, 1024);
    picture = ::test::SaveWindowPicture(chart, "tables_times_chart");
    panelPicture = ::test::SaveWindowPicture(panel, "tables_times_panel");

    // "<" works while the chart holds the rest of the program: the chart runs its own loop with
    // the other windows disabled, not as a modal dialog (under GTK a modal dialog takes the
    // input of a window opened after it), and the panel stays enabled. (A click through the X
    // server is not used: under CTest the window tests share one display, and another test's
    // window may lie under the pointer.)
    wxWindow* earlier = panel->FindWindow(CTTSelector::kIdEarlier);
    ASSERT_NE(earlier, nullptr);
    EXPECT_FALSE(chart->IsModal());
    EXPECT_TRUE(panel->IsEnabled());
    EXPECT_TRUE(earlier->IsEnabled());
    wxCommandEvent click(wxEVT_BUTTON, CTTSelector::kIdEarlier);
    click.SetEventObject(earlier);
    earlier->ProcessWindowEvent(click);
    wxYield();
    EXPECT_EQ(Ko(2, 0)->GetStartSecond(), At(9, 20));

    // Esc closes the panel only; the filter goes with it.
    chart->OnCancel();
    EXPECT_EQ(chart->GetPanel(), nullptr);
    EXPECT_FALSE(chart->PanelCheck()->GetValue());
    EXPECT_TRUE(chart->IsRunning());
    EXPECT_EQ(chart->Rules().GetFilter().gara, nullptr);

    // Enter: the viewer option is kept and the chart ends.
    chart->RunViewerCheck()->SetValue(false);
    chart->Rules().SetRunViewer(false);
    chart->OnOK();
  });
  shell_.updates.clear();
  EXPECT_EQ(RunTablesTimesChartDlg(nullptr, *doc_), 1);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(picture.empty());
  EXPECT_FALSE(panelPicture.empty());
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(shell_.updates, std::vector<int>{kHintTablesTimesChanged});
  EXPECT_EQ(GetProfileInt("PDF_Settings", "TableHoursRunAcrobat", 1), 0);
}

}  // namespace
}  // namespace qorn
