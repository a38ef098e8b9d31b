// "Riassegna numeri di schiena" from the main window's menu: the options dialog with its group
// box, its combo box of criteria (usable only while players keep no number of their own) and its
// "Conferma" button, and the numbers it hands out when players keep theirs.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <set>
#include <string>

#include "exchange/exchange_commands.h"
#include "model/gara.h"
#include "model/member.h"
#include "shell/main_window_test_util.h"
#include "shell/ns_logic_dlg.h"
#include "support/ui/window_picture.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

class BibRenumberingWindowTest : public test::MainWindowTest {};

// The control of the dialog (at any depth) of type T whose label is text; null when none.
template <typename T>
T* FindLabelled(wxWindow* window, const std::string& text) {
  for (wxWindow* child : window->GetChildren()) {
    auto* found = dynamic_cast<T*>(child);
    if (found != nullptr && FromWx(found->GetLabel()) == text) return found;
    if (T* inner = FindLabelled<T>(child, text)) return inner;
  }
  return nullptr;
}

TEST_F(BibRenumberingWindowTest, TheDialogHandsOutNumbersAroundTheOnesPlayersKeep) {
  CGara* gara = EnterSampleMen("SMA", 2, 0, 6);
  ASSERT_NE(gara, nullptr);
  for (int i = 0; i < gara->CountEntries(); ++i) gara->Entries().GetMember(i)->SetBibNumber(-1);
  gara->Entries().GetMember(0)->SetBibNumber(101);
  gara->Entries().GetMember(1)->SetBibNumber(103);
  controller_->SetModified(false);

  bool shown = false;
  test::WhenModalOf<CNSLogicDlg>(
      [](CNSLogicDlg* dialog) {
        test::ExpectFits(dialog);
        EXPECT_EQ(FromWx(dialog->GetTitle()), "Assegnazione numeri di schiena");
        EXPECT_NE(FindLabelled<wxStaticBox>(dialog, "Logica di assegnazione"), nullptr);
        EXPECT_NE(FindLabelled<wxStaticText>(dialog, "Criterio di incemento"), nullptr);
        EXPECT_NE(FindLabelled<wxStaticText>(dialog, "Parti con l'assegnazione dal n."), nullptr);
        auto* confirm = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(FromWx(confirm->GetLabel()), "Conferma");
        EXPECT_EQ(FromWx(dialog->FindWindow(wxID_CANCEL)->GetLabel()), "Annulla");

        wxChoice* criterion = dialog->Criterion();
        ASSERT_EQ(criterion->GetCount(), 2u);
        EXPECT_EQ(FromWx(criterion->GetString(0)), "Per gara e ID di iscrizione");
        EXPECT_EQ(FromWx(criterion->GetString(1)), "Società con numeri adiacenti");
        EXPECT_EQ(criterion->GetSelection(), 1);
        EXPECT_TRUE(criterion->IsEnabled());
        EXPECT_FALSE(dialog->KeepExisting()->GetValue());

        // Keeping the numbers there are leaves nothing to choose; clearing it gives it back.
        const int keep = dialog->KeepExisting()->GetId();
        test::SetCheckBox(dialog, keep, true);
        EXPECT_FALSE(criterion->IsEnabled());
        test::SetCheckBox(dialog, keep, false);
        EXPECT_TRUE(criterion->IsEnabled());
        test::SetCheckBox(dialog, keep, true);
        dialog->StartNumber()->SetValue(101);
        EXPECT_FALSE(::test::SaveWindowPicture(dialog, "bib_renumbering_dialog").empty());
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &shown);
  EXPECT_TRUE(frame_->RunCommand(kCmdReassignBibNumbers));
  ASSERT_TRUE(shown);
  EXPECT_TRUE(controller_->Doc().IsModified());
  EXPECT_EQ(gara->Entries().GetMember(0)->GetBibNumber(), 101);
  EXPECT_EQ(gara->Entries().GetMember(1)->GetBibNumber(), 103);
  std::set<int> numbers;
  for (int i = 2; i < gara->CountEntries(); ++i) {
    numbers.insert(gara->Entries().GetMember(i)->GetBibNumber());
  }
  EXPECT_EQ(numbers, (std::set<int>{102, 104, 105, 106}));
}

}  // namespace
}  // namespace qorn
