// The tables and times chart's "Save PDF" in the program's main window: a groups competition
// drawn from the menu, its matches given tables and times, the chart opened from its command and
// the PDF saved through the button with a scripted save dialog; the file read back.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/database.h"
#include "engines/grouped_matches.h"
#include "foundation/dates.h"
#include "logistics/table_cover_pdf.h"
#include "logistics/ui/chart_window_test_util.h"
#include "logistics/ui/table_cover_dlg.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "shell/command_table.h"
#include "shell/main_window_test_util.h"
#include "support/pdf_reader.h"
#include "support/scripted_prompter.h"
#include "support/ui/window_picture.h"

namespace qorn {
namespace {

using test::RunPending;
using test::YesPerson;

// Checks that what the model holds for each match reaches the text of the exported PDF. Tables,
// day and start seconds are written straight into the drawn group matches, and the chart reads
// them when its command runs. The dialog is driven by a call queued before that command, which
// shares its path, flag and picture with the test body by reference. Only once the chart has
// closed does the body read the file.
class ChartPdfEndToEndTest : public test::MainWindowTest {};

TEST_F(ChartPdfEndToEndTest, SavePdfButtonWritesTheChart) {
  CQornDoc& doc = controller_->Doc();
  ASSERT_EQ(doc.LoadPlayerDatabase(test::SampleDatabase().string(), 0, true), 1);
  doc.Meeting().SetName("Torneo città di Forlì");
  doc.Meeting().SetPlace("Forlì");
  CGara* gara = test::AddGara(doc.Meeting(), "SMN", "G16");
  gara->SetFormula(kFormulaCombined, 0, 0);
  gara->SetGroupSize(4);
  ASSERT_EQ(gara->SetDate("14/03/2027"), 1);
  EnterMen(gara, 16);
  ASSERT_TRUE(DrawFromMenu(gara));
  CTournament* t = gara->GetTournament();
  ASSERT_NE(t, nullptr);
  // Group g on table g + 1, its matches one after another from 09:00.
  const int day = DateToJulianDay(3, 14, 2027);
  int placed = 0;
  for (int g = 0; g < t->GetGroupCount(); ++g) {
    CGroupedMatches* group = t->GetGroup(g);
    for (int i = 0; i < group->GetMatchCount(); ++i) {
      CTMatch* m = group->GetMatch(i);
      // Groups count from 0 and tables from 1, so groups 0 to 3 take tables 1 to 4, the "001" to
      // "004" looked for in the PDF.
      m->SetTable(g + 1);
      m->SetDay(day);
      // Seconds from midnight: match 0 starts at 32400 (9:00) and match 5 at 41400 (11:30), each
      // start falling where the previous match ends.
      m->SetStartSecond(9 * 3600 + i * 1800);
      m->SetDuration(1800);
      ++placed;
    }
  }
  // Sixteen men in groups of four make 4 groups of 6 matches each.
  ASSERT_EQ(placed, 24);

  const std::string path = Path("prospetto tavoli.pdf");
  bool ran = false;
  std::string picture;
  // Queued before the command so that it runs while the chart is open. A failed ASSERT in here
  // leaves only the lambda, so the body checks the flag afterwards.
  wxTheApp->CallAfter([&] {
    CTableCoverDlg* chart = test::RunningChart();
    ASSERT_NE(chart, nullptr) << "the chart is not open";
    test::ChartEnder ender(chart);
    ran = true;
    ASSERT_TRUE(chart->SavePdfButton()->IsEnabled());
    EXPECT_TRUE(chart->RunViewerCheck()->GetValue());
    picture = ::test::SaveWindowPicture(chart, "e2e_chart_save_pdf");
    ScriptedPrompter prompter;
    prompter.ExpectSaveFile(kTableCoverPdfFilter, path).WithDefaultExtension("pdf");
    prompter.ExpectMessage(kTableCoverPdfSaved, MessageKind::Information, MessageButtons::Ok,
                           Answer::Ok);
    // The viewer box is ticked, so the saved file is also expected to be opened.
    prompter.ExpectOpen(path);
    wxCommandEvent press(wxEVT_BUTTON, CTableCoverDlg::kIdSavePdf);
    press.SetEventObject(chart->SavePdfButton());
    // ProcessEvent runs the handler before returning, so the prompts can be verified at once.
    chart->SavePdfButton()->GetEventHandler()->ProcessEvent(press);
    prompter.Verify();
    chart->OnClose();
  });
  EXPECT_TRUE(frame_->RunCommand(kCmdTablesTimesChart));
  RunPending();
  ASSERT_TRUE(ran);
  EXPECT_FALSE(picture.empty());
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(test::PdfPageCount(path), 1);
  const std::string text = test::PdfText(path);
  EXPECT_NE(text.find("Prospetto tavoli / orari:"), std::string::npos) << text;
  EXPECT_NE(text.find("Domenica, 14/03/2027, fascia oraria: 9:00 - 19:30"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Torneo città di Forlì"), std::string::npos) << text;
  for (const char* table : {"001", "002", "003", "004"})
    EXPECT_NE(text.find(table), std::string::npos) << table;
  // No fifth group exists; the search covers the whole text, so "005" may not occur in any other
  // field either.
  EXPECT_EQ(text.find("005"), std::string::npos);
  EXPECT_NE(text.find("G16"), std::string::npos) << text;
}

}  // namespace
}  // namespace qorn
