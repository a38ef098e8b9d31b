// A journey whose meeting is set up through the meeting sheet's own window: the entries pane's
// "Manifestazione" opens the sheet, the person types the meeting's name and place on "Generale",
// makes a knock-out with "Nuova gara" in the competition dialog (its fields typed, "Conferma")
// and closes the sheet with OK; then fake entries, the draw, the simulation and "Salva" from the
// main window, and the file opened again. The person fails the journey on any error or warning
// the program shows.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <string>

#include "document/meeting.h"
#include "entries/ui/entries_pane.h"
#include "journey_fixture.h"
#include "journey_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "platform/profile.h"
#include "setup/ui/competition_dlg.h"
#include "setup/ui/meeting_pages.h"
#include "setup_test_util.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/property_sheet.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

using test::RunPending;

// The button of a window (or of its children) that shows this label.
wxButton* ButtonLabelled(wxWindow* window, const std::string& label) {
  for (wxWindow* child : window->GetChildren()) {
    auto* button = dynamic_cast<wxButton*>(child);
    if (button != nullptr && FromWx(button->GetLabel()) == label) return button;
    if (wxButton* found = ButtonLabelled(child, label)) return found;
  }
  return nullptr;
}

// A text field typed as the person does: the text, then the field left.
void TypeInto(wxTextCtrl* edit, const std::string& text) {
  edit->ChangeValue(ToWx(text));
  wxFocusEvent leave(wxEVT_KILL_FOCUS, edit->GetId());
  leave.SetEventObject(edit);
  edit->ProcessWindowEvent(leave);
}

// The competition dialog of "Nuova gara": a straight knock-out named "Gara KO", "KO".
void FillCompetitionDialog(CDettagliGara* dialog) {
  wxChoice* formula = dialog->FormulaCombo();
  int knockout = -1;
  for (unsigned i = 0; i < formula->GetCount(); ++i) {
    if (FromWx(formula->GetString(i)).find("Eliminatoria diretta") != std::string::npos)
      knockout = static_cast<int>(i);
  }
  ASSERT_GE(knockout, 0) << "no knock-out among the formulas";
  test::Choose(formula, knockout);
  TypeInto(dialog->NameEdit(), "Gara KO");
  TypeInto(dialog->SiglaEdit(), "KO");
  EXPECT_FALSE(::test::SaveWindowPicture(dialog, "meeting_sheet_journey_competition").empty());
  test::PressEnabledButton(dialog, wxID_OK);
  EXPECT_FALSE(dialog->IsModal()) << "the competition dialog refused its values";
}

using MeetingSheetJourneyTest = test::JourneyFixture;

TEST_F(MeetingSheetJourneyTest, MeetingSheetWindowSetsUpAMeetingThatIsPlayedSavedAndOpened) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  CQornDoc& doc = TheDoc();

  // "Manifestazione": the sheet, its pages filled through their controls, OK.
  bool sheetShown = false;
  bool competitionShown = false;
  test::WhenModalOf<CPropertySheet>(
      [&competitionShown](CPropertySheet* sheet) {
        ASSERT_TRUE(sheet->SetCurrentPage(0));
        auto* general = dynamic_cast<CManGeneral*>(sheet->Page(0));
        ASSERT_NE(general, nullptr);
        TypeInto(general->NameEdit(), "Torneo della Befana");
        ASSERT_TRUE(sheet->SetCurrentPage(1));
        auto* competitions = dynamic_cast<CGaraDef*>(sheet->Page(1));
        ASSERT_NE(competitions, nullptr);
        wxButton* add = ButtonLabelled(competitions, "Nuova gara");
        ASSERT_NE(add, nullptr);
        test::WhenModalOf<CDettagliGara>(FillCompetitionDialog, &competitionShown);
        wxCommandEvent click(wxEVT_BUTTON, add->GetId());
        click.SetEventObject(add);
        add->ProcessWindowEvent(click);
        RunPending();
        EXPECT_EQ(competitions->List()->GetItemCount(), 1);
        EXPECT_FALSE(::test::SaveWindowPicture(sheet, "meeting_sheet_journey_sheet").empty());
        test::PressEnabledButton(sheet, wxID_OK);
        EXPECT_FALSE(sheet->IsModal()) << "the sheet refused its values";
      },
      &sheetShown);
  test::PressEnabledButton(frame_->GetEntriesPane(), CPlayersDlg::kIdMeeting);
  RunPending();
  ASSERT_TRUE(sheetShown) << "the meeting sheet did not open";
  ASSERT_TRUE(competitionShown) << "the competition dialog did not open";
  EXPECT_EQ(doc.Meeting().GetName(), "Torneo della Befana");
  ASSERT_EQ(doc.Meeting().Gare().Count(), 1);
  CGara* gara = doc.Meeting().Gare().GetAt(0);
  EXPECT_EQ(gara->GetSigla(), "KO");
  EXPECT_EQ(gara->GetFormulaCode(), kFormulaKnockOut);
  ASSERT_TRUE(test::ChooseCompetition(frame_, "KO"));

  // Sixteen entries, the draw and the whole competition simulated from the menu.
  FakeEntries("KO", 16);
  Draw("KO");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(frame_->RunCommand(kCmdFullSimulation));
  RunPending();
  EXPECT_TRUE(gara->IsConcluded()) << person_->Last();

  // "Salva", and the file opened again.
  const std::string path = Path("befana.man");
  Save(path);
  const std::vector<std::string> before = test::WhatTheViewsList(frame_);
  ASSERT_TRUE(controller_->OpenPath(path));
  RunPending();
  test::ExpectSameRows(before, test::WhatTheViewsList(frame_), "opened again");
  EXPECT_EQ(TheDoc().Meeting().GetName(), "Torneo della Befana");
}

}  // namespace
}  // namespace qorn
