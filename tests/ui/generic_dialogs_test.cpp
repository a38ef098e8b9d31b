/*
 * Checks a set of dialogs together with the plain rules and data classes behind them. Many of the
 * tests build a dialog without showing it and call the TransferData functions by hand, to move
 * values between the dialog's stored data and its controls and compare both sides. Where the
 * closing button matters, the test queues its actions with CallAfter before ShowModal, whose event
 * loop then runs them on the open dialog. Control finds the widgets by id, and Click presses the
 * buttons.
 */
#include "ui/generic_dialogs.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

#include "support/scripted_prompter.h"
#include "support/ui/window_picture.h"
#include "ui/find_terms.h"
#include "ui/generic_dialog_rules.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

// The dynamic_cast makes a control of another class count as missing too; the failure message then
// names the id.
template <typename T>
T* Control(wxWindow* dialog, int id) {
  T* control = dynamic_cast<T*>(dialog->FindWindow(id));
  EXPECT_NE(control, nullptr) << "control " << id;
  return control;
}

std::string ListCell(wxListCtrl* list, int row, int column) {
  return FromWx(list->GetItemText(row, column));
}

// Sends a button click to a dialog as the button itself would.
void Click(wxDialog* dialog, int id) {
  // ProcessWindowEvent runs the handlers before it returns, so a caller can check the effects on
  // its next line.
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(dialog->FindWindow(id));
  dialog->FindWindow(id)->ProcessWindowEvent(click);
}

// An information source with fixed lines. Flags other than 0 add one more row holding their value,
// which lets a test see that the argument arrived.
class InfoLines : public CInfoObj {
 public:
  explicit InfoLines(CPropertyList lines) : m_lines(std::move(lines)) {}
  int GetInfo(CPropertyList* list, int flags) const override {
    for (const CPropertyLine& line : m_lines) AddInfoLine(list, line.label, line.value);
    if (flags != 0) AddInfoLine(list, "Dettaglio", std::to_string(flags));
    return 1;
  }

 private:
  CPropertyList m_lines;
};

// ---- The question box ----

TEST(PromptDlg, DefaultsAndTheAnswerLimit) {
  const CPromptData data;
  EXPECT_EQ(data.checkText, "Checkbox #1");
  EXPECT_FALSE(data.showCheck);
  EXPECT_EQ(data.title, "Titolo della finestra");
  EXPECT_EQ(data.question, "Inserire qui la risposta");
  EXPECT_EQ(data.answer, "");
  EXPECT_EQ(data.checkState, 0);
  // The limit is inclusive: 1024 characters pass, 1025 do not, and an empty answer is valid.
  EXPECT_TRUE(IsPromptAnswerValid(std::string(1024, 'a')));
  EXPECT_FALSE(IsPromptAnswerValid(std::string(1025, 'a')));
  EXPECT_TRUE(IsPromptAnswerValid(""));
}

TEST(PromptDlg, FillsItsControlsAndTakesNoTooLongAnswer) {
  auto dlg = std::make_unique<CPromptDlg>(nullptr);
  dlg->SetTitleText("Inserimento giocatori segnaposto");
  dlg->SetQuestion("Numero giocatori da iscrivere?");
  dlg->SetAnswer("1");
  // The setters come first because this call copies the stored values into the controls. A dialog
  // that is shown does it while initialising; this one is never shown, so the test does it.
  dlg->TransferDataToWindow();
  EXPECT_EQ(FromWx(dlg->GetTitle()), "Inserimento giocatori segnaposto");
  EXPECT_EQ(FromWx(Control<wxStaticBox>(dlg.get(), CPromptDlg::kIdQuestion)->GetLabel()),
            "Numero giocatori da iscrivere?");
  auto* answer = Control<wxTextCtrl>(dlg.get(), CPromptDlg::kIdAnswer);
  auto* check = Control<wxCheckBox>(dlg.get(), CPromptDlg::kIdCheck);
  EXPECT_EQ(FromWx(answer->GetValue()), "1");
  EXPECT_FALSE(check->IsShown());

  // The control takes no more than 1,024 characters, so no longer answer reaches the dialog.
  answer->ChangeValue(wxString('x', 1025));
  // An upper bound rather than an exact length, so the check holds whether the control cuts the
  // text or refuses it whole.
  EXPECT_LE(answer->GetValue().length(), 1024u);
  EXPECT_TRUE(dlg->TransferDataFromWindow());
  EXPECT_TRUE(IsPromptAnswerValid(dlg->GetAnswer()));

  // The accented letter is the single byte E0 on the program's side; it has to survive ToWx, the
  // control and FromWx unchanged.
  answer->ChangeValue(ToWx("12 citt\xE0"));
  EXPECT_TRUE(dlg->Validate());
  EXPECT_TRUE(dlg->TransferDataFromWindow());
  EXPECT_EQ(dlg->GetAnswer(), "12 citt\xE0");
  EXPECT_EQ(dlg->GetCheckState(), 0);
}

TEST(PromptDlg, ConfermaRunsModallyAndHandsBackAnswerAndCheckBox) {
  CPromptDlg dlg(nullptr);
  dlg.SetAnswer("3");
  dlg.ShowCheckBox(true);
  dlg.SetCheckText("Ricorda");
  // Queued before ShowModal, because that call blocks until a button closes the dialog. Its event
  // loop runs the lambda, which acts as the user would and ends with the click that lets ShowModal
  // return.
  dlg.CallAfter([&dlg] {
    auto* check = Control<wxCheckBox>(&dlg, CPromptDlg::kIdCheck);
    EXPECT_TRUE(check->IsShown());
    EXPECT_EQ(FromWx(check->GetLabel()), "Ricorda");
    check->SetValue(true);
    Control<wxTextCtrl>(&dlg, CPromptDlg::kIdAnswer)->ChangeValue("7");
    Click(&dlg, wxID_OK);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_EQ(dlg.GetAnswer(), "7");
  EXPECT_EQ(dlg.GetCheckState(), 1);

  CPromptDlg cancelled(nullptr);
  cancelled.SetAnswer("3");
  cancelled.CallAfter([&cancelled] {
    Control<wxTextCtrl>(&cancelled, CPromptDlg::kIdAnswer)->ChangeValue("9");
    Click(&cancelled, wxID_CANCEL);
  });
  ASSERT_EQ(cancelled.ShowModal(), wxID_CANCEL);
  // The 9 was typed into the control only; Annulla closes without storing it, so the answer set
  // beforehand remains.
  EXPECT_EQ(cancelled.GetAnswer(), "3");
}

// ---- The information list ----

TEST(DBInfoDlg, EachObjectsRowsAreFollowedByAnEmptyRow) {
  const InfoLines first(CPropertyList{{"Giocatori", "1200"}, {"Versione", "5"}});
  const InfoLines second(CPropertyList{{"Societ\xE0", "80"}});
  // The null entry is skipped and leaves no empty row of its own: two lines and an empty row, then
  // one line and an empty row, make five.
  const CPropertyList rows = BuildInfoRows({&first, nullptr, &second}, 0);
  const CPropertyList expected = {
      {"Giocatori", "1200"}, {"Versione", "5"}, {"", ""}, {"Societ\xE0", "80"}, {"", ""}};
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].label, expected[i].label);
    EXPECT_EQ(rows[i].value, expected[i].value);
  }
  // One line, the "Dettaglio" row caused by the nonzero flags, and the closing empty row.
  EXPECT_EQ(BuildInfoRows({&second}, 2).size(), 3u);  // the detail argument reaches GetInfo

  auto dlg = std::make_unique<CDBInfoDlg>(nullptr);
  dlg->AddInfoObject(&first);
  dlg->AddInfoObject(&second);
  dlg->TransferDataToWindow();
  EXPECT_EQ(FromWx(dlg->GetTitle()), "Informazioni Database");
  auto* list = Control<wxListCtrl>(dlg.get(), CDBInfoDlg::kIdList);
  ASSERT_EQ(list->GetItemCount(), 5);
  EXPECT_EQ(list->GetColumnCount(), 2);
  EXPECT_EQ(list->GetColumnWidth(CDBInfoDlg::kLabelColumn), 190);
  // Rows 0 and 1 belong to the first object and row 2 is its empty row, so the second object
  // starts at row 3.
  EXPECT_EQ(ListCell(list, 3, CDBInfoDlg::kLabelColumn), "Societ\xE0");
  EXPECT_EQ(ListCell(list, 3, CDBInfoDlg::kValueColumn), "80");
  EXPECT_EQ(ListCell(list, 2, CDBInfoDlg::kLabelColumn), "");
  dlg->SetTitleText("Dettagli database");
  // A second transfer fills the list anew instead of adding to it, so the count below is still 5.
  dlg->TransferDataToWindow();
  EXPECT_EQ(FromWx(dlg->GetTitle()), "Dettagli database");
  EXPECT_EQ(list->GetItemCount(), 5);
  EXPECT_FALSE(test::SaveWindowPicture(dlg.get(), "db_info_dialog").empty());
}

// ---- The check list ----

TEST(MultiCheckboxDlg, RowsAreNumberedAndConfermaStoresTheBoxes) {
  CMultiCheckList items;
  for (const char* text : {"Regione", "Provincia", "Societa'", "Girone fase precedente"}) {
    items.AddItem(text, true);
  }
  items.SetChecked(1, false);
  items.SetChecked(7, false);  // outside: nothing
  // The mask has a bit set for each unchecked item, not for each checked one: only item 1 is off,
  // giving 1 << 1 = 0x2.
  EXPECT_EQ(items.GetMask(), 0x2u);
  // An index outside the list reads as unchecked, just as setting one changes nothing.
  EXPECT_FALSE(items.IsChecked(-1));
  // Were it counted, this unchecked fifth item would add bit 4 and give 0x12.
  items.AddItem("Quinto", false);  // beyond the first four: not in the mask
  EXPECT_EQ(items.GetMask(), 0x2u);
  EXPECT_EQ(CMultiCheckList::RowNumber(0), "1");

  auto dlg = std::make_unique<CMultiCheckboxDlg>(nullptr);
  dlg->SetTitleText("Selezione vincoli per creazione tabellone");
  dlg->AddItem("Regione", true);
  dlg->AddItem("Provincia", false);
  dlg->AddItem("Societa'", true);
  dlg->TransferDataToWindow();
  EXPECT_EQ(FromWx(dlg->GetTitle()), "Selezione vincoli per creazione tabellone");
  auto* list = Control<wxListCtrl>(dlg.get(), CMultiCheckboxDlg::kIdList);
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(ListCell(list, 1, CMultiCheckboxDlg::kNumberColumn), "2");
  EXPECT_EQ(ListCell(list, 1, CMultiCheckboxDlg::kTextColumn), "Provincia");
  // The item data keeps the index from 0, while the number column shows it from 1.
  EXPECT_EQ(list->GetItemData(2), 2);
  EXPECT_TRUE(list->IsItemChecked(0));
  EXPECT_FALSE(list->IsItemChecked(1));

  // Ticking changes the control only; the stored states follow at TransferDataFromWindow, so
  // cancelling can leave them as they were.
  list->CheckItem(0, false);
  list->CheckItem(1, true);
  EXPECT_TRUE(dlg->IsChecked(0));  // nothing stored before Conferma
  EXPECT_TRUE(dlg->TransferDataFromWindow());
  EXPECT_FALSE(dlg->IsChecked(0));
  EXPECT_TRUE(dlg->IsChecked(1));
  // Item 0 is now the unchecked one, so bit 0 is set and the earlier bit 1 is gone.
  EXPECT_EQ(dlg->GetMask(), 0x1u);
}

// ---- The advanced match properties ----

TEST(MatchNewAdvDlg, NoModeUntilOneIsChosen) {
  ASSERT_EQ(MatchModeItems().size(), 3u);
  EXPECT_EQ(MatchModeItems()[2], "Set a tempo (TTX)");
  // Only 0 to 2 index the three modes; a value on either side becomes -1, meaning none chosen.
  EXPECT_EQ(NormaliseMatchMode(3), -1);
  EXPECT_EQ(NormaliseMatchMode(-4), -1);

  auto dlg = std::make_unique<CMatchNewAdvDlg>(nullptr);
  EXPECT_EQ(FromWx(dlg->GetTitle()), "Propriet\xE0 incontro avanzate");
  EXPECT_EQ(dlg->GetSelection(), -1);
  dlg->TransferDataToWindow();
  auto* mode = Control<wxChoice>(dlg.get(), CMatchNewAdvDlg::kIdMode);
  // The stored -1 leaves the choice without a selection, so the user sees an empty field rather
  // than a preset mode.
  EXPECT_EQ(mode->GetSelection(), wxNOT_FOUND);
  EXPECT_EQ(mode->GetCount(), 3u);
  mode->SetSelection(1);
  dlg->TransferDataFromWindow();
  EXPECT_EQ(dlg->GetSelection(), 1);
  // The setter normalises as well, so an invalid index drops the earlier choice of 1 instead of
  // keeping it.
  dlg->SetSelection(9);
  EXPECT_EQ(dlg->GetSelection(), -1);
}

// ---- The search terms and dialog ----

TEST(FindSpec, DefaultsAndDescription) {
  CFindTerms terms;
  EXPECT_TRUE(terms.conditions[0].active);
  for (int i = 1; i < kFindConditions; ++i) EXPECT_FALSE(terms.conditions[i].active);
  for (const CFindCondition& c : terms.conditions) {
    EXPECT_EQ(c.field, 0);
    EXPECT_EQ(c.text, "");
  }
  EXPECT_EQ(terms.upward, 0);
  EXPECT_EQ(terms.fromStart, 0);
  EXPECT_EQ(terms.caseSensitive, 0);
  EXPECT_EQ(terms.logic, CFindTerms::kLogicAll);
  // Inactive conditions are left out of the description, which is why only the first of them
  // appears here.
  EXPECT_EQ(terms.Describe(),
            "logic=0, fromstart=0, upward=0, 1 {active=1, header=0, findstr=\"\"}, [END]");
  terms.logic = 1;
  terms.upward = 1;
  // The percent sign has to come out as it went in, so the text can't be used as a format string.
  terms.conditions[0].text = "100%";
  // Conditions are numbered from 1 in the description: index 2 appears as 3, and the inactive one
  // before it leaves a gap.
  terms.conditions[2] = {true, 3, "Rossi"};
  EXPECT_EQ(terms.Describe(),
            "logic=1, fromstart=0, upward=1, 1 {active=1, header=0, findstr=\"100%\"}, "
            "3 {active=1, header=3, findstr=\"Rossi\"}, [END]");
}

TEST(FindSpec, EnablingRuleKeepsAnUnbrokenRunFromTheFirstRow) {
  struct Case {
    std::array<bool, 4> checked;
    std::array<bool, 4> boxEnabled;
    std::array<bool, 4> boxChecked;
    bool find;
  };
  // A box is enabled while all boxes before it are checked, and a disabled box loses its tick.
  // With {true, false, true, true} the second box stays enabled but unchecked, so the third and
  // fourth are disabled and cleared. Find needs only the first box.
  const std::vector<Case> cases = {
      {{true, true, true, true}, {true, true, true, true}, {true, true, true, true}, true},
      {{true, false, true, true}, {true, true, false, false}, {true, false, false, false}, true},
      {{true, true, false, true}, {true, true, true, false}, {true, true, false, false}, true},
      {{false, true, true, true}, {true, false, false, false}, {false, false, false, false}, false},
      {{false, false, false, false},
       {true, false, false, false},
       {false, false, false, false},
       false},
  };
  for (const Case& c : cases) {
    const CFindEnabling rule = ApplyFindEnablingRule(c.checked);
    EXPECT_EQ(rule.boxEnabled, c.boxEnabled);
    EXPECT_EQ(rule.boxChecked, c.boxChecked);
    // A row's field and text are usable exactly where its box is still checked after the rule.
    EXPECT_EQ(rule.rowEnabled, c.boxChecked);
    EXPECT_EQ(rule.findEnabled, c.find);
  }
  CFindTerms terms;
  // Fresh terms already have their first condition active with no text, so they count as
  // incomplete.
  EXPECT_TRUE(HasEmptyActiveCondition(terms));
  terms.conditions[0].text = "a";
  // The other conditions are empty too, but inactive ones are not looked at.
  EXPECT_FALSE(HasEmptyActiveCondition(terms));
  terms.conditions[1].active = true;
  EXPECT_TRUE(HasEmptyActiveCondition(terms));
}

TEST(FindDlg, ShowsTheSpecAppliesTheRuleAndWritesBack) {
  ScriptedPrompter prompter;
  CFindTerms terms;
  for (const char* name : {"Cognome", "Nome", "Societ\xE0"}) terms.AddField(name);
  terms.conditions[0] = {true, 2, "Ping"};
  terms.conditions[1] = {true, 1, "Mario"};
  terms.conditions[2] = {true, 7, "x"};  // a field the list does not have
  terms.logic = 1;
  terms.fromStart = 1;

  auto dlg = std::make_unique<CFindDlg>(nullptr);
  // The dialog gets a pointer and writes its results through it, so the terms are declared before
  // the dialog and outlive it.
  dlg->SetTerms(&terms);
  dlg->TransferDataToWindow();
  EXPECT_EQ(FromWx(dlg->GetTitle()), "Ricerca");
  auto box = [&dlg](int i) { return Control<wxCheckBox>(dlg.get(), CFindDlg::kIdBox[i]); };
  auto field = [&dlg](int i) { return Control<wxChoice>(dlg.get(), CFindDlg::kIdField[i]); };
  auto text = [&dlg](int i) { return Control<wxTextCtrl>(dlg.get(), CFindDlg::kIdText[i]); };
  auto* find = Control<wxButton>(dlg.get(), wxID_OK);
  EXPECT_EQ(field(0)->GetCount(), 3u);
  EXPECT_EQ(FromWx(field(0)->GetString(2)), "Societ\xE0");
  EXPECT_EQ(field(0)->GetSelection(), 2);
  // Field 7 lies outside the three names, so the choice falls back to the first one.
  EXPECT_EQ(field(2)->GetSelection(), 0);
  EXPECT_EQ(FromWx(text(1)->GetValue()), "Mario");
  EXPECT_TRUE(Control<wxRadioButton>(dlg.get(), CFindDlg::kIdAny)->GetValue());
  EXPECT_TRUE(Control<wxCheckBox>(dlg.get(), CFindDlg::kIdFromStart)->GetValue());
  EXPECT_FALSE(Control<wxCheckBox>(dlg.get(), CFindDlg::kIdUpward)->GetValue());
  // Three checked boxes enable the fourth, but its text stays disabled until that box is checked
  // itself.
  EXPECT_TRUE(box(3)->IsEnabled());
  EXPECT_FALSE(text(3)->IsEnabled());

  // Unchecking box 2 disables and unchecks boxes 3 and 4.
  box(1)->SetValue(false);
  // SetValue sends no event, so the rule has to be applied by hand after each change made in code.
  dlg->ApplyEnablingRule();
  EXPECT_TRUE(box(1)->IsEnabled());
  EXPECT_FALSE(text(1)->IsEnabled());
  for (int i : {2, 3}) {
    EXPECT_FALSE(box(i)->GetValue());
    EXPECT_FALSE(box(i)->IsEnabled());
    EXPECT_FALSE(field(i)->IsEnabled());
  }
  box(0)->SetValue(false);
  dlg->ApplyEnablingRule();
  EXPECT_FALSE(find->IsEnabled());
  box(0)->SetValue(true);
  dlg->ApplyEnablingRule();
  EXPECT_TRUE(find->IsEnabled());

  // Trova with an active condition whose text is empty: the message, the values written, the
  // dialog still open; then with a text it closes.
  dlg->CallAfter([&] {
    // Its buttons say what they do, in Italian.
    EXPECT_EQ(FromWx(find->GetLabel()), "Trova");
    EXPECT_EQ(FromWx(Control<wxButton>(dlg.get(), wxID_CANCEL)->GetLabel()), "Annulla");
    // The dialog was filled again from the search terms when shown; a click on box 2.
    EXPECT_TRUE(box(2)->GetValue());
    box(1)->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, CFindDlg::kIdBox[1]);
    click.SetEventObject(box(1));
    // Sending the event runs the dialog's own handler, so this checks that a real click applies
    // the rule without a direct call.
    box(1)->ProcessWindowEvent(click);
    EXPECT_FALSE(box(2)->GetValue());
    EXPECT_FALSE(box(3)->IsEnabled());
    text(0)->ChangeValue("");
    field(0)->SetSelection(1);
    Control<wxCheckBox>(dlg.get(), CFindDlg::kIdUpward)->SetValue(true);
    // Must be announced before the click, because the message is asked for while the click is
    // being handled.
    prompter.ExpectMessage("C'e' un campo stringa vuoto", MessageKind::Warning, MessageButtons::Ok,
                           Answer::Ok);
    Click(dlg.get(), wxID_OK);
    prompter.Verify();
    EXPECT_TRUE(dlg->IsModal());
    // The values are written even though the empty text kept the dialog open, so the terms change
    // before the search is accepted.
    EXPECT_EQ(terms.conditions[0].field, 1);
    EXPECT_EQ(terms.upward, 1);
    EXPECT_FALSE(terms.conditions[1].active);
    EXPECT_FALSE(terms.conditions[2].active);

    text(0)->ChangeValue(ToWx("Bianch\xEC"));
    Control<wxRadioButton>(dlg.get(), CFindDlg::kIdAll)->SetValue(true);
    // With a text in the only active condition this click closes the dialog, and ShowModal below
    // returns.
    Click(dlg.get(), wxID_OK);
  });
  ASSERT_EQ(dlg->ShowModal(), wxID_OK);
  EXPECT_EQ(terms.conditions[0].text, "Bianch\xEC");
  EXPECT_EQ(terms.conditions[1].text, "Mario");  // kept, though inactive
  EXPECT_EQ(terms.logic, CFindTerms::kLogicAll);
  // Only the first condition is still active. Its header 1 and the upward flag come from the first
  // attempt, the text and logic from the second, and fromstart from the terms set at the
  // beginning.
  EXPECT_EQ(terms.Describe(),
            "logic=0, fromstart=1, upward=1, 1 {active=1, header=1, findstr=\"Bianch\xEC\"}, "
            "[END]");
}

}  // namespace
}  // namespace qorn
