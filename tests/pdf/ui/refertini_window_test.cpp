// The score-sheet windows on a drawn knock-out of the program's wiring, driven through their
// controls' events: the list with its check boxes, selection helpers, the match picker opened
// from "Aggiungi" and "Salve PDF" (picture refertini_list); the picker alone (refertini_add);
// the editor with the blank check and "Imposta" (refertini_editor); the printing properties
// (refertini_properties).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf/ui/refertini_dlg.h"
#include "platform/profile.h"
#include "results/ui/match_new.h"
#include "sheet_test_util.h"
#include "support/pdf_reader.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

// Looks a control up by id below the dialog and casts it to the type the test expects. EXPECT
// records a missing or wrongly typed control but does not stop the test, so null comes back in
// that case. The callers use the result at once, so the id must belong to a control of type T in
// that dialog.
template <typename T>
T* Control(wxWindow* dialog, int id) {
  T* control = dynamic_cast<T*>(dialog->FindWindow(id));
  EXPECT_NE(control, nullptr) << "control " << id;
  return control;
}

// Visits every row, so the selection becomes exactly the given rows and whatever was selected
// before is dropped. The mask confines the change to the selected bit; the focused row stays as it
// was. Numbers beyond the list match no row and have no effect.
void Select(wxListCtrl* list, const std::vector<int>& rows) {
  for (int row = 0; row < list->GetItemCount(); ++row) {
    const bool on = std::find(rows.begin(), rows.end(), row) != rows.end();
    list->SetItemState(row, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
  }
}

// Gives the rows in ascending order, so the result can be compared directly with a literal list.
std::vector<int> Selected(wxListCtrl* list) {
  std::vector<int> rows;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    if (list->GetItemState(row, wxLIST_STATE_SELECTED) != 0) rows.push_back(row);
  }
  return rows;
}

// A row's check box as a click on it gives it: the state changes and the list reports it.
void CheckRow(wxListCtrl* list, int row, bool on) {
  list->CheckItem(row, on);
  // The event is processed synchronously, so the dialog's handler has finished when this helper
  // returns and its effects can be checked on the next line. The handler learns the row from
  // m_itemIndex.
  wxListEvent event(on ? wxEVT_LIST_ITEM_CHECKED : wxEVT_LIST_ITEM_UNCHECKED, list->GetId());
  event.SetEventObject(list);
  event.m_itemIndex = row;
  list->ProcessWindowEvent(event);
}

class RefertiniWindowTest : public test::SheetDocTest {
 protected:
  void SetUp() override {
    SheetDocTest::SetUp();
    gara_ = MakeCompetition();
  }
  // Queues an expected message that is answered with OK. It has to be called before the press that
  // brings the message up.
  void Say(const std::string& text, MessageKind kind) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }
  CGara* gara_ = nullptr;
};

// The steps build on one another: the sheets added first are the ones unticked, saved and counted
// later, so moving a step changes the numbers expected after it.
TEST_F(RefertiniWindowTest, TheListAddsTicksAndSaves) {
  CRefertiniRules rules(*gara_);
  CRefertiniDlg dialog(nullptr, rules);
  wxListCtrl* list = dialog.List();
  // Reads the label again at each call, so each check sees the text after the latest action.
  auto status = [&] {
    return FromWx(Control<wxStaticText>(&dialog, CRefertiniDlg::kIdStatus)->GetLabel());
  };
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(status(), "Numero refertini: 0, pagine richieste: 0");

  // "Aggiungi": every match picked in the picker.
  int candidates = 0;
  bool picked = false;
  // Registered before the press because the picker is modal: its loop runs inside the press of
  // "Aggiungi", and only this callback can fill it in and close it.
  test::WhenModalOf<CRefertiniAddDlg>(
      [&](CRefertiniAddDlg* picker) {
        candidates = picker->List()->GetItemCount();
        std::vector<int> all;
        for (int i = 0; i < candidates; ++i) all.push_back(i);
        Select(picker->List(), all);
        test::PressEnabledButton(picker, wxID_OK);
      },
      &picked);
  test::PressEnabledButton(&dialog, CRefertiniDlg::kIdAdd);
  ASSERT_TRUE(picked);
  // Eight players make 4 + 2 + 1 = 7 matches in a straight knock-out, and a third-place match
  // comes on top, hence a lower bound. Stopping here also protects the checks below that use rows
  // 0 to 2.
  ASSERT_GE(candidates, 7);
  ASSERT_EQ(list->GetItemCount(), candidates);
  EXPECT_EQ(gara_->MatchArchive().Count(), candidates);
  EXPECT_TRUE(list->IsItemChecked(0));
  EXPECT_EQ(FromWx(list->GetItemText(0, kSheetFirstSideColumn)), rules.Row(0).GetSideText(0));
  // Seven or eight sheets on two pages mean at least four to a page; the same layout puts the two
  // sheets left ticked below on one page.
  EXPECT_EQ(status(), "Numero refertini: " + std::to_string(candidates) + ", pagine richieste: 2");

  // The selection helpers: untick all but the first two rows, through the selection.
  Select(list, {0, 1});
  test::PressEnabledButton(&dialog, CRefertiniDlg::kIdInvert);
  // With 8 rows, inverting a selection of rows 0 and 1 leaves rows 2 to 7, that is 6.
  EXPECT_EQ(Selected(list).size(), static_cast<size_t>(candidates - 2));
  test::PressEnabledButton(&dialog, CRefertiniDlg::kIdUntick);
  EXPECT_FALSE(list->IsItemChecked(2));
  // An unticked row is drawn in grey, a ticked one in black.
  EXPECT_EQ(list->GetItemTextColour(2), wxColour(168, 168, 168));
  EXPECT_EQ(list->GetItemTextColour(0), wxColour(0, 0, 0));
  // The count follows the ticks, not the rows: the unticked sheets are still in the list.
  EXPECT_EQ(status(), "Numero refertini: 2, pagine richieste: 1");
  // A row's own check box.
  CheckRow(list, 1, false);
  // The row's number is also the sheet's index in the archive, and the flag there follows the box
  // through the event.
  EXPECT_FALSE(gara_->MatchArchive().At(1).GetListFlag());
  CheckRow(list, 1, true);
  test::PressEnabledButton(&dialog, CRefertiniDlg::kIdSelectTicked);
  // The inversion had selected rows 2 onwards, so this equality also requires that they are no
  // longer selected.
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 1}));
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "refertini_list").empty());

  // "Salve PDF": the two ticked sheets, then no tick left.
  const std::string path = Path("tabellone.pdf");
  prompter_.ExpectSaveFile("Refertini (*.pdf)|*.pdf||", path).WithDefaultExtension("pdf");
  Say("File refertini creato correttamente", MessageKind::Information);
  test::PressEnabledButton(&dialog, CRefertiniDlg::kIdSavePdf);
  EXPECT_EQ(test::PdfPageCount(path), 1);
  // The second side of the second sheet is looked for, so a file holding just the first sheet
  // would fail.
  EXPECT_NE(test::PdfText(path).find(rules.Row(1).GetSideText(1)), std::string::npos);
  EXPECT_FALSE(list->IsItemChecked(0));
  EXPECT_EQ(status(), "Numero refertini: 0, pagine richieste: 0");

  // "Chiudi" writes the options and ends with OK.
  test::SetCheckBox(&dialog, CRefertiniDlg::kIdRunViewer, true);
  test::PressEnabledButton(&dialog, wxID_OK);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  // The default of -1 tells an option never written from one stored as 0.
  EXPECT_EQ(GetProfileInt("Settings", "RefertiniRunAcrobat", -1), 1);
}

TEST_F(RefertiniWindowTest, ThePickerTakesTheSelectedMatches) {
  CRefertiniAddRules rules(*gara_);
  CRefertiniAddDlg dialog(nullptr, rules);
  ASSERT_EQ(dialog.List()->GetItemCount(), static_cast<int>(rules.Candidates().size()));
  EXPECT_TRUE(Control<wxCheckBox>(&dialog, CRefertiniAddDlg::kIdSkip)->GetValue());
  Say("Nessun refertino da aggiungere, selezionare uno o piu' refertini utilizzando "
      "eventualmente anche i tasti SHIFT e CTRL per facilitare le selezioni multiple.",
      MessageKind::Warning);
  // With no row selected OK is refused with the warning, and the same dialog is used again below.
  test::PressEnabledButton(&dialog, wxID_OK);
  EXPECT_TRUE(rules.Chosen().empty());
  Select(dialog.List(), {1, 3});
  test::SetCheckBox(&dialog, CRefertiniAddDlg::kIdSkip, false);
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "refertini_add").empty());
  test::PressEnabledButton(&dialog, wxID_OK);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  ASSERT_EQ(rules.Chosen().size(), 2u);
  // The selected rows 1 and 3 are not adjacent, so the second choice must be candidate 3; taking
  // the first two candidates, or two in a row, would show up here.
  EXPECT_EQ(rules.Chosen()[1].GetMatchNumber(), rules.Candidates()[3].GetMatchNumber());
  EXPECT_FALSE(rules.GetSkipExisting());
}

TEST_F(RefertiniWindowTest, TheEditorTakesTheFieldsAndAResult) {
  CRefertiniAddRules picker(*gara_);
  const CRefertinoRecord* open = nullptr;
  for (const CRefertinoRecord& r : picker.Candidates()) {
    // The first round is played, so a semifinal has both its players and no result yet, which is
    // what the editor needs to take a result.
    if (open == nullptr && r.GetMatch().GetStatus() == kMatchPlayable) open = &r;
  }
  ASSERT_NE(open, nullptr) << "a semifinal";
  CModRefertinoRules rules(*open, false);
  CModRefertino dialog(nullptr, rules);
  auto* number = Control<wxTextCtrl>(&dialog, CModRefertino::kIdNumber);
  EXPECT_FALSE(number->IsEnabled());
  EXPECT_EQ(FromWx(number->GetValue()), std::to_string(open->GetMatchNumber()));
  EXPECT_EQ(FromWx(Control<wxTextCtrl>(&dialog, CModRefertino::kIdCompetition)->GetValue()),
            "Singolo Maschile Città di Pavia");
  // ChangeValue sends no text event, so the name reaches the record only if the dialog reads the
  // field itself.
  Control<wxTextCtrl>(&dialog, CModRefertino::kIdUmpire)->ChangeValue(ToWx("Niccolò Verdi"));

  // The blank check turns the data fields off and on.
  test::SetCheckBox(&dialog, CModRefertino::kIdBlank, true);
  EXPECT_FALSE(Control<wxTextCtrl>(&dialog, CModRefertino::kIdPlayer1)->IsEnabled());
  EXPECT_FALSE(dialog.FindWindow(CModRefertino::kIdSetResult)->IsEnabled());
  test::SetCheckBox(&dialog, CModRefertino::kIdBlank, false);
  // The fields must be back on before going further: "Imposta" is pressed below through a helper
  // for enabled buttons.
  EXPECT_TRUE(Control<wxTextCtrl>(&dialog, CModRefertino::kIdPlayer1)->IsEnabled());

  // "Imposta": the result dialog with the names of the fields, a 3-0 typed and confirmed.
  const std::string side1 =
      FromWx(Control<wxTextCtrl>(&dialog, CModRefertino::kIdPlayer1)->GetValue());
  bool shown = false;
  test::WhenModalOf<CMatchNew>(
      [&](CMatchNew* result) {
        // An EXPECT, not an ASSERT: a fatal failure would leave the callback before OK is pressed
        // and the modal dialog would stay open.
        EXPECT_EQ(result->GetSideText(0), side1);
        const char* sets[3][2] = {{"11", "5"}, {"11", "7"}, {"11", "3"}};
        for (int row = 0; row < 3; ++row) {
          // The ids of a side's set fields are consecutive, so the base id plus the row reaches
          // each set.
          Control<wxTextCtrl>(result, CMatchNew::kIdSide1Set + row)->ChangeValue(sets[row][0]);
          Control<wxTextCtrl>(result, CMatchNew::kIdSide2Set + row)->ChangeValue(sets[row][1]);
        }
        test::PressEnabledButton(result, wxID_OK);
      },
      &shown);
  test::PressEnabledButton(&dialog, CModRefertino::kIdSetResult);
  ASSERT_TRUE(shown);
  const std::string score =
      FromWx(Control<wxTextCtrl>(&dialog, CModRefertino::kIdScore)->GetValue());
  EXPECT_NE(score.find("3-0"), std::string::npos) << score;
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "refertini_editor").empty());

  test::PressEnabledButton(&dialog, wxID_OK);
  EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
  EXPECT_EQ(rules.Record().GetRefereeText(), "Niccolò Verdi");
  EXPECT_EQ(rules.Record().GetBlankMark(), kSheetNormal);
  // The record started as playable; the 3-0 set in the result dialog makes it finished once the
  // editor is confirmed.
  EXPECT_EQ(rules.Record().GetMatch().GetStatus(), kMatchFinished);
}

TEST_F(RefertiniWindowTest, ThePropertiesMapTheRadioGroup) {
  CRefertiniOptions options;
  options.perPage = 2;
  CRefProperties dialog(nullptr, options);
  EXPECT_TRUE(Control<wxRadioButton>(&dialog, CRefProperties::kIdPerPage2)->GetValue());
  EXPECT_TRUE(Control<wxCheckBox>(&dialog, CRefProperties::kIdDisablePrinted)->GetValue());
  // Choosing one button of the group clears the one for two sheets. SetValue sends no event here
  // or on the check boxes below.
  Control<wxRadioButton>(&dialog, CRefProperties::kIdPerPage3)->SetValue(true);
  Control<wxCheckBox>(&dialog, CRefProperties::kIdOddPages)->SetValue(true);
  Control<wxCheckBox>(&dialog, CRefProperties::kIdBibNumbers)->SetValue(true);
  Control<wxCheckBox>(&dialog, CRefProperties::kIdSpace)->SetValue(false);
  EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "refertini_properties").empty());
  test::PressEnabledButton(&dialog, wxID_OK);
  // OK writes the controls back into the caller's options: perPage goes from 2 to 3.
  EXPECT_EQ(options.perPage, 3);
  EXPECT_TRUE(options.printOnlyOddPages);
  EXPECT_TRUE(options.bibNumbers);
  EXPECT_FALSE(options.spaceSheets);
  // Never touched by the test, so the value shown at the start must survive the round trip.
  EXPECT_TRUE(options.disablePrinted);
}

}  // namespace
}  // namespace qorn
