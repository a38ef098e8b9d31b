// The entry file commands from the main window's menu: a knock-out of the sample database drawn
// and played, its bib numbers handed out through "Riassegna numeri di schiena" (picture
// e2e_bib_renumbering of the options dialog), then the entries list and the list by bib number
// written to files of the test folder.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "document/full_simulation.h"
#include "exchange/exchange_commands.h"
#include "model/gara.h"
#include "model/member.h"
#include "shell/main_window_test_util.h"
#include "shell/ns_logic_dlg.h"
#include "support/ui/window_picture.h"

namespace qorn {
namespace {

class ExchangeCommandsEndToEndTest : public test::MainWindowTest {};

std::string XCommandsFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ExchangeCommandsEndToEndTest, RenumberingAndExportsFromTheMenu) {
  CGara* gara = EnterSampleMen("SMA", 2, 0, 16);
  ASSERT_NE(gara, nullptr);
  ASSERT_TRUE(DrawFromMenu(gara));
  ASSERT_EQ(SimulateGaraToEnd(*gara), 1);
  controller_->SetModified(false);

  bool shown = false;
  test::WhenModalOf<CNSLogicDlg>(
      [](CNSLogicDlg* dialog) {
        test::ExpectFits(dialog);
        EXPECT_TRUE(dialog->Criterion()->IsEnabled());
        dialog->StartNumber()->SetValue(301);
        dialog->Criterion()->SetSelection(0);
        EXPECT_FALSE(::test::SaveWindowPicture(dialog, "e2e_bib_renumbering").empty());
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(32771));
  ASSERT_TRUE(shown);
  EXPECT_TRUE(controller_->Doc().IsModified());
  int lowest = 1 << 30;
  for (int i = 0; i < gara->CountEntries(); ++i) {
    lowest = std::min(lowest, gara->Entries().GetMember(i)->GetBibNumber());
  }
  EXPECT_EQ(lowest, 301);

  const std::string entries = Path("iscritti.csv");
  prompter_.ExpectSaveFile("Lista Iscritti (*.csv)|*.csv||", entries);
  prompter_.ExpectMessage("Dati esportati con successo", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(32874));
  const std::string bibs = Path("schiene.csv");
  prompter_.ExpectSaveFile(kBibListFilter, bibs);
  EXPECT_TRUE(frame_->RunCommand(32944));
  prompter_.Verify();
  EXPECT_NE(XCommandsFile(entries).find("#Gara: "), std::string::npos);
  EXPECT_EQ(XCommandsFile(bibs).rfind("301;SMA;", 0), 0u) << XCommandsFile(bibs);
}

}  // namespace
}  // namespace qorn
