// The "Import selettivo" window over a meeting's competitions: the proposed rows checked, the
// refusal of an empty choice, the checked rows taken in list order.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>

#include <vector>

#include "document/document_test_util.h"
#include "document/full_simulation.h"
#include "document/meeting.h"
#include "document/wired_doc_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/tournament.h"
#include "shell/selective_merge_dlg.h"
#include "support/ui/window_picture.h"

namespace qorn {
namespace {

class SelectiveMergeWindowTest : public test::WiredDocTest {
 protected:
  SelectiveMergeWindowTest() : WiredDocTest("selective.tdb", 30, "Regionale di prova") {}
};

TEST_F(SelectiveMergeWindowTest, ConfirmTakesTheCheckedRowsAndRefusesNone) {
  const char* names[] = {"Singolare maschile", "Singolare femminile", "Giovanissimi"};
  const char* siglas[] = {"SM", "SF", "GV"};
  // The three competitions end in different states: the first is played to the end, the second
  // only drawn, the third has entries but no draw. Each takes its own five members: 0-4, 5-9 and
  // 10-14.
  for (int g = 0; g < 3; ++g) {
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", siglas[g]);
    gara->SetName(names[g]);
    gara->SetFormula(kFormulaSingleGroup, 0, 0);
    for (int i = g * 5; i < g * 5 + 5; ++i) {
      ASSERT_EQ(gara->AddEntry(doc_->GetDatabase()->MemberAt(i), -1.0), 1);
    }
    if (g < 2) {
      ASSERT_EQ(gara->CreateTournament(), 1);
      ASSERT_GE(gara->GetTournament()->StepForward(), 0);
    }
    if (g == 0) {
      ASSERT_EQ(SimulateGaraToEnd(*gara), 1);
    }
  }
  CGare nothingHere;
  CSelectiveMergeRules rules;
  rules.SetUp(doc_->Meeting().Gare(), nothingHere);
  // Unticked before the window opens, so the ticks read back must be true, false, true: the window
  // has to show the state held by the rules.
  rules.SetChecked(1, false);

  prompter_.ExpectMessage("Nessuna gara selezionata", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  std::vector<bool> shownChecks;
  bool stayedOpen = false;
  // Queued before the chooser is called, because that call blocks in the modal loop; the lambda
  // runs inside it and drives the window.
  wxTheApp->CallAfter([&] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dlg = dynamic_cast<CSelectiveMergerDlg*>(w);
      if (dlg == nullptr || !dlg->IsModal()) continue;
      EXPECT_FALSE(::test::SaveWindowPicture(dlg, "selective_merge").empty());
      wxListCtrl* list = dlg->List();
      for (long i = 0; i < list->GetItemCount(); ++i) shownChecks.push_back(list->IsItemChecked(i));
      // With no row ticked, the first press must bring up the expected message and leave the
      // window modal. The event is handled synchronously, so IsModal() can be read straight after
      // it.
      for (long i = 0; i < list->GetItemCount(); ++i) list->CheckItem(i, false);
      wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
      dlg->ProcessWindowEvent(press);
      stayedOpen = dlg->IsModal();
      // Ticked in reverse, row 2 before row 0, so that getting SM before GV proves the result
      // follows list order, not ticking order.
      list->CheckItem(2, true);
      list->CheckItem(0, true);
      dlg->ProcessWindowEvent(press);
    }
  });
  std::vector<CGara*> chosen;
  ASSERT_TRUE(SelectiveMergeChooser(nullptr)(rules, chosen));
  EXPECT_EQ(shownChecks, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(chosen.size(), 2u);
  EXPECT_EQ(chosen[0]->GetSigla(), "SM");
  EXPECT_EQ(chosen[1]->GetSigla(), "GV");
  // An idle pass lets wxWidgets delete windows still waiting for destruction before the test ends.
  wxTheApp->ProcessIdle();
}

}  // namespace
}  // namespace qorn
