// The entry file commands from the main window's menu: a knock-out of the sample database drawn
// and played, its bib numbers handed out through "Riassegna numeri di schiena" (picture
// e2e_bib_renumbering of the options dialog), then the entries list and the list by bib number
// written to files of the test folder.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "database/database.h"
#include "document/full_simulation.h"
#include "exchange/exchange_commands.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "platform/atomic_file.h"
#include "setup/ui/competition_dlg.h"
#include "shell/main_window_test_util.h"
#include "shell/ns_logic_dlg.h"
#include "support/ui/window_picture.h"
#include "ui/wx_text.h"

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
  EXPECT_TRUE(frame_->RunCommand(kCmdReassignBibNumbers));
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
  EXPECT_TRUE(frame_->RunCommand(kCmdExportAllEntries));
  const std::string bibs = Path("schiene.csv");
  prompter_.ExpectSaveFile(kBibListFilter, bibs);
  EXPECT_TRUE(frame_->RunCommand(kCmdExportBibList));
  prompter_.Verify();
  EXPECT_NE(XCommandsFile(entries).find("#Gara: "), std::string::npos);
  EXPECT_EQ(XCommandsFile(bibs).rfind("301;SMA;", 0), 0u) << XCommandsFile(bibs);
}

// "Lista iscritti (CSV)" creating the competition its line names: the details dialog opens preset
// with the code and the name of the file, and OK enters the player.
TEST_F(ExchangeCommandsEndToEndTest, EntriesImportCreatesTheCompetitionThroughItsDialog) {
  ASSERT_TRUE(LoadSampleDatabase());
  // With the dialog's "copy the type's name" off, the file's name stays.
  WriteProfileInt("Settings", "GaraCopyName", 0);
  CMember* player = controller_->Doc().GetDatabase()->MemberAt(0);
  const std::string file = Path("import.csv");
  ASSERT_TRUE(WriteFileAtomic(file, StringFormat("SMN, Singolare Città, %d, 0\n",
                                                 static_cast<int>(player->GetUniqueId()))));
  prompter_.ExpectOpenFile("Import Lista Iscritti (*.csv)|*.csv||", file);
  prompter_.ExpectMessage(
      "Si desidera che il programma durante la fase di import dei giocatori crei le gare se non "
      "gia' esistenti?",
      MessageKind::Question, MessageButtons::YesNoCancel, Answer::Yes);
  prompter_.ExpectMessage("Durante il processo di import sono state create #1 gare",
                          MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  prompter_.ExpectMessage("Iscrizioni importate: 1\n  SMN: Singolare Città: 1",
                          MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  bool shown = false;
  test::WhenModalOf<CDettagliGara>(
      [](CDettagliGara* dialog) {
        test::ExpectFits(dialog);
        EXPECT_EQ(FromWx(dialog->GetTitle()).rfind("Creazione gara #", 0), 0u);
        EXPECT_EQ(FromWx(dialog->NameEdit()->GetValue()), "Singolare Città");
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(kCmdImportEntries));
  ASSERT_TRUE(shown);
  prompter_.Verify();
  CGare& gare = controller_->Doc().Meeting().Gare();
  ASSERT_EQ(gare.Count(), 1);
  EXPECT_EQ(gare.GetAt(0)->GetSigla(), "SMN");
  EXPECT_EQ(gare.GetAt(0)->GetName(), "Singolare Città");
  EXPECT_EQ(gare.GetAt(0)->CountEntries(), 1);
  EXPECT_TRUE(controller_->Doc().IsModified());

  // The same file once more: the entry is there already, left as it is, and the report says so.
  prompter_.ExpectOpenFile("Import Lista Iscritti (*.csv)|*.csv||", file);
  prompter_.ExpectMessage(
      "Si desidera che il programma durante la fase di import dei giocatori crei le gare se non "
      "gia' esistenti?",
      MessageKind::Question, MessageButtons::YesNoCancel, Answer::Yes);
  prompter_.ExpectMessage(
      "Iscrizioni importate: 0\n\nIscrizioni gia' presenti, lasciate come erano: 1",
      MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(32877));
  prompter_.Verify();
  ASSERT_EQ(gare.Count(), 1);
  EXPECT_EQ(gare.GetAt(0)->CountEntries(), 1);
}

}  // namespace
}  // namespace qorn
