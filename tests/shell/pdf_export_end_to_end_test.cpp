// "&File > Esporta PDF" of the main window: a knock-out of the sample database drawn from the
// menu and played to its end, the command opening the export window over the document's meeting,
// "Salva PDF" answered with a file of the test folder, and the PDF read back (picture
// e2e_pdf_export of the window).
#include <gtest/gtest.h>
#include <wx/listctrl.h>

#include <string>

#include "document/full_simulation.h"
#include "model/gara.h"
#include "model/tournament.h"
#include "pdf/ui/pdf_export_dlg.h"
#include "shell/command_table.h"
#include "shell/main_window_test_util.h"
#include "support/pdf_reader.h"
#include "support/ui/window_picture.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

class PdfExportEndToEndTest : public test::MainWindowTest {};

TEST_F(PdfExportEndToEndTest, TheCommandSavesTheMeetingPdf) {
  CGara* gara = EnterSampleMen("SMA", 2, 0, 16);
  ASSERT_NE(gara, nullptr);
  gara->SetName("Singolo Maschile Città di Pavia");
  ASSERT_TRUE(DrawFromMenu(gara));
  ASSERT_EQ(SimulateGaraToEnd(*gara), 1);

  const std::string path = Path("manifestazione.pdf");
  prompter_.ExpectSaveFile(CPdfExportRules::kFilter, path).WithDefaultExtension("pdf");
  prompter_.ExpectMessage("Dati esportati con successo", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  bool shown = false;
  test::WhenModalOf<CPdfExportDlg>(
      [](CPdfExportDlg* dialog) {
        ASSERT_EQ(dialog->List()->GetItemCount(), 1);
        EXPECT_EQ(test::Cell(dialog->List(), 0, 1), "Singolo Maschile Città di Pavia");
        test::ExpectFits(dialog);
        EXPECT_FALSE(::test::SaveWindowPicture(dialog, "e2e_pdf_export").empty());
        test::PressEnabledButton(dialog, CPdfExportDlg::kIdSavePdf);
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(kCmdExportPdf));
  ASSERT_TRUE(shown);
  prompter_.Verify();

  ASSERT_GE(test::PdfPageCount(path), 2);
  const std::string text = test::PdfText(path);
  EXPECT_NE(text.find("SMA"), std::string::npos);
  EXPECT_NE(text.find("Città di Pavia"), std::string::npos);
}

}  // namespace
}  // namespace qorn
