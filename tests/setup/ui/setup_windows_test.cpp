// The meeting setup windows over a meeting of several competitions of different formulas:
// created, driven through their controls and buttons, pictured, read back and destroyed. Two
// timed lines report how long the competition dialog and the competition list take to open on a
// meeting of 255 competitions.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/odcombo.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "document/meeting.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "setup/ui/auto_entry_dlg.h"
#include "setup/ui/competition_dlg.h"
#include "setup/ui/meeting_pages.h"
#include "setup/ui/option_pages.h"
#include "setup/ui/quick_select_dlg.h"
#include "setup_test_util.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::RunPending;

void Choose(wxChoice* combo, int row) {
  combo->SetSelection(row);
  wxCommandEvent event(wxEVT_CHOICE, combo->GetId());
  event.SetEventObject(combo);
  event.SetInt(row);
  combo->GetEventHandler()->ProcessEvent(event);
}

// A row of the competition dialog's type combo chosen as a click on it does.
void ChooseType(CDettagliGara* dialog, const char* typeSigla) {
  wxOwnerDrawnComboBox* combo = dialog->TypeCombo();
  const GaraTypeRecord* type = FindGaraType(test::TypeIdOf(typeSigla));
  ASSERT_NE(type, nullptr) << typeSigla;
  for (unsigned row = 0; row < combo->GetCount(); ++row) {
    if (FromWx(combo->GetString(row)) != type->name) continue;
    combo->SetSelection(static_cast<int>(row));
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(static_cast<int>(row));
    combo->GetEventHandler()->ProcessEvent(event);
    return;
  }
  ADD_FAILURE() << "no type row " << typeSigla;
}

// A check box of a dialog clicked into this state.
void Click(wxCheckBox* box, bool on) {
  box->SetValue(on);
  wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(on ? 1 : 0);
  box->GetEventHandler()->ProcessEvent(event);
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

class SetupWindowsTest : public test::SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    CManifestazione& meeting = doc_->Meeting();
    meeting.SetName("Campionati provinciali di Perugia");
    meeting.SetPlace("Città di Castello");
    meeting.SetOrganiser("Comitato provinciale");
    meeting.SetDate("14/12/2026");
    // Groups and a knock-out, drawn.
    CGara* groups = test::AddGara(meeting, "SMN", "SMN");
    groups->SetName("Singolo Maschile 5^ categoria");
    groups->SetFormula(kFormulaCombined, 0, 0);
    groups->SetDate("14/12/2026");
    Fill(*groups, 16);
    Draw(*groups);
    // A straight knock-out, played to the end.
    CGara* knockout = test::AddGara(meeting, "SM4", "SM4");
    knockout->SetName("Coppa Città di Castello");
    knockout->SetFormula(kFormulaKnockOut, 0, 2);
    knockout->SetDate("14/12/2026");
    Fill(*knockout, 8);
    Draw(*knockout);
    EXPECT_GT(knockout->GetTournament()->Simulate(nullptr), 0);
    // A single group and a Top 8, in their entries.
    CGara* single = test::AddGara(meeting, "SF2", "SF2");
    single->SetName("Singolo Femminile 2^ categoria");
    single->SetFormula(kFormulaSingleGroup, 0, 0);
    single->SetDate("15/12/2026");
    Fill(*single, 6);
    CGara* top = test::AddGara(meeting, "SM3", "SM3");
    top->SetName("Top 8 Maschile 3^ categoria");
    top->SetFormula(kFormulaTopX, 8, 0);
    top->SetDate("15/12/2026");
    ASSERT_EQ(top->AddDependency(knockout), 1);
  }
  void TearDown() override {
    RunPending();
    doc_.reset();
    SetupTest::TearDown();
  }

  // A meeting of kMaxGare competitions, for the timed lines.
  void FillToTheMaximum() {
    for (int i = doc_->Meeting().Gare().Count(); i < kMaxGare; ++i) {
      CGara* gara = test::AddGara(doc_->Meeting(), "SMN", StringFormat("G%d", i).c_str());
      gara->SetDate("16/12/2026");
    }
  }

  CGare& Gare() { return doc_->Meeting().Gare(); }

  std::unique_ptr<CQornDoc> doc_;
};

TEST_F(SetupWindowsTest, CompetitionDialogChangesATopCompetitionIntoGroups) {
  CGara* top = Gare().GetAt(3);
  CDettagliGaraRules rules;
  rules.SetModifyMode(true);
  rules.SetTypeChangeable(top->CountEntries() == 0);
  rules.SetFormatChangeable(top->HasNoDraw());
  for (const CGara* g : Gare().GetAll()) {
    if (g != top) rules.AddTakenSigla(g->GetSigla());
  }
  ASSERT_TRUE(rules.LoadFromGara(*top));
  auto* dlg = new CDettagliGara(nullptr, rules);
  EXPECT_EQ(FromWx(dlg->GetTitle()), "Modifica gara");
  EXPECT_EQ(dlg->FormulaCombo()->GetSelection(), 3);
  EXPECT_EQ(dlg->TopCombo()->GetCount(), 4u);
  EXPECT_EQ(FromWx(dlg->TopCombo()->GetStringSelection()), "8");
  EXPECT_FALSE(dlg->SeedsEdit()->IsEnabled());
  EXPECT_FALSE(dlg->ThirdPlaceCheck()->IsEnabled());
  EXPECT_EQ(FromWx(dlg->SiglaEdit()->GetValue()), "SM3");
  EXPECT_EQ(FromWx(dlg->TypeCombo()->GetValue()), FindGaraType(top->GetTypeId())->name);

  // To groups and a knock-out with two players straight to the second round.
  Choose(dlg->FormulaCombo(), 0);
  EXPECT_EQ(FromWx(dlg->SeedsLabel()->GetLabel()), "Qualific. 2' turno");
  EXPECT_TRUE(dlg->SeedsEdit()->IsEnabled());
  EXPECT_TRUE(dlg->ThirdPlaceCheck()->IsEnabled());
  EXPECT_FALSE(dlg->TopCombo()->IsEnabled());
  EXPECT_EQ(FromWx(dlg->TopCombo()->GetStringSelection()), "-");
  dlg->NameEdit()->ChangeValue(ToWx("Singolo Maschile 3^ – Città di Castello"));
  dlg->SeedsEdit()->ChangeValue("2");
  dlg->NotesEdit()->ChangeValue(ToWx("Tavoli 1-8; giudice arbitro: Sig. Rossi"));
  const std::string picture = ::test::SaveWindowPicture(dlg, "competition_dialog");
  EXPECT_FALSE(picture.empty());
  const wxSize size = dlg->GetSize();
  EXPECT_LE(size.GetWidth(), 1024);
  EXPECT_LE(size.GetHeight(), 768);

  // Enter in the notes breaks the line and leaves the dialog open.
  dlg->NotesEdit()->SetInsertionPointEnd();
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  enter.SetEventObject(dlg->NotesEdit());
  dlg->NotesEdit()->GetEventHandler()->ProcessEvent(enter);
  EXPECT_TRUE(FromWx(dlg->NotesEdit()->GetValue()).find('\n') != std::string::npos);
  EXPECT_TRUE(dlg->IsShown());

  ASSERT_TRUE(dlg->PressOk());
  EXPECT_EQ(dlg->GetReturnCode(), wxID_OK);
  dlg->Destroy();
  RunPending();
  rules.StoreToGara(*top);
  EXPECT_EQ(top->GetFormulaCode(), kFormulaCombined);
  EXPECT_EQ(top->GetPreQualifiedCount(), 2);
  EXPECT_EQ(top->GetName(), "Singolo Maschile 3^ – Città di Castello");
  EXPECT_NE(top->GetNotes().find("Sig. Rossi"), std::string::npos);
}

TEST_F(SetupWindowsTest, CompetitionDialogOpensQuicklyOnAFullMeeting) {
  FillToTheMaximum();
  {
    // The first window of the process loads the toolkit's theme and fonts: not timed.
    CDettagliGaraRules warm;
    auto* first = new CDettagliGara(nullptr, warm);
    first->Destroy();
    RunPending();
  }
  const auto start = std::chrono::steady_clock::now();
  CDettagliGaraRules rules;
  for (const CGara* g : Gare().GetAll()) rules.AddTakenSigla(g->GetSigla());
  rules.SetName("Nuova gara #256");
  auto* dlg = new CDettagliGara(nullptr, rules);
  const double ms = MillisecondsSince(start);
  std::printf("[timing] competition dialog opened over %d competitions in %.1f ms\n",
              Gare().Count(), ms);
  EXPECT_GT(dlg->TypeCombo()->GetCount(), 300u);
  ASSERT_TRUE(dlg->PressCancel());
  dlg->Destroy();
}

TEST_F(SetupWindowsTest, LocalOptionsSheetOfATeamCompetition) {
  CDettagliGaraRules rules;
  rules.SetKeepPreset(true);
  rules.SetTypeIndex(rules.FindTypeIndex(test::TypeIdOf("TMC15")));
  rules.Open();
  CLocalOptionsSheet options(nullptr, rules);
  CPropertySheet& sheet = options.Sheet();
  ASSERT_NE(options.Teams(), nullptr);
  EXPECT_EQ(options.TopX(), nullptr);
  ASSERT_EQ(sheet.PageCount(), 4);
  // The competition's sheet shows the flexible groups and hides the logistics publication.
  EXPECT_TRUE(options.General()->FlexibleCheck()->IsShown());
  EXPECT_FALSE(options.General()->PublishCheck()->IsShown());
  options.General()->MinutesEdit()->ChangeValue("90");
  ASSERT_TRUE(sheet.SetCurrentPage(1));
  EXPECT_GT(options.Teams()->FormatCombo()->GetCount(), 0u);
  EXPECT_FALSE(::test::SaveWindowPicture(&sheet, "local_options_teams").empty());
  ASSERT_TRUE(sheet.SetCurrentPage(2));
  options.Draw()->QualifiersEdit()->ChangeValue("11");
  prompter_.ExpectMessage("Inserire un valore compreso fra 2 e 10", MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(sheet.PressOk());
  prompter_.Verify();
  options.Draw()->QualifiersEdit()->ChangeValue("3");
  ASSERT_TRUE(sheet.PressOk());
  options.TakeBack();
  EXPECT_EQ(rules.LocalOptions().qualifiersPerGroup, 3);
  EXPECT_EQ(rules.LocalOptions().matchMinutes, 90);
  EXPECT_EQ(rules.LocalOptions().teamFormat, options.Teams()->PackedCode());
}

TEST_F(SetupWindowsTest, QuickSelectionPicksATypeForTheDialog) {
  const CGaraTypeTable* table = CGaraTypeTable::Instance();
  CGaraSelRapidaRules rules;
  rules.Load(*table);
  rules.SetSelectedId(test::TypeIdOf("SMN"));
  auto* dlg = new CGaraSelRapidaDlg(nullptr, rules);
  EXPECT_EQ(FromWx(dlg->SortCaption()->GetLabel()), "Ordin.: Default up");
  EXPECT_GT(dlg->List()->GetItemCount(), 300);
  dlg->PressNext();
  EXPECT_EQ(FromWx(dlg->SortCaption()->GetLabel()), "Ordin.: Num. giocatori up");
  Choose(dlg->KindCombo(), 3);
  EXPECT_LT(dlg->List()->GetItemCount(), 100);
  EXPECT_EQ(dlg->List()->GetSelectedItemCount(), 0);
  dlg->List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  EXPECT_FALSE(::test::SaveWindowPicture(dlg, "quick_selection").empty());
  ASSERT_TRUE(dlg->PressOk());
  const GaraTypeRecord* chosen = FindGaraType(rules.GetSelectedId());
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->kind, 3);
  dlg->Destroy();
  RunPending();

  CDettagliGaraRules competition;
  competition.Open();
  competition.ApplyQuickSelection(chosen->id);
  EXPECT_EQ(competition.SelectedTypeId(), chosen->id);
  EXPECT_EQ(competition.Sigla(), chosen->sigla);
}

TEST_F(SetupWindowsTest, MeetingSheetListsAndChangesTheCompetitions) {
  CMeetingSheet meeting(nullptr, *doc_);
  CPropertySheet& sheet = meeting.Sheet();
  ASSERT_EQ(sheet.PageCount(), 4);
  ASSERT_TRUE(sheet.SetCurrentPage(1));
  CGaraDef* page = meeting.Competitions();
  wxListCtrl* list = page->List();
  ASSERT_EQ(list->GetItemCount(), 4);
  EXPECT_EQ(FromWx(list->GetItemText(1, CGaraDefRules::kNameColumn)), "Coppa Città di Castello");
  EXPECT_EQ(FromWx(list->GetItemText(1, CGaraDefRules::kStatusColumn)), "terminata");
  EXPECT_EQ(page->RowColour(0), 0x00D000u);
  EXPECT_EQ(page->RowColour(1), 0xFF0000u);
  EXPECT_EQ(page->RowColour(2), 0x000000u);
  EXPECT_FALSE(::test::SaveWindowPicture(&sheet, "competition_list").empty());
  EXPECT_LE(sheet.GetSize().GetWidth(), 1024);
  EXPECT_LE(sheet.GetSize().GetHeight(), 768);

  // "Nuova gara": a Top AB after the competition dialog's OK.
  page->SetDialogRunner([](CDettagliGaraRules& r) {
    r.Open();
    r.SelectFormula(3);
    r.SelectTopRow(3);
    r.SetCopyName(false);
    r.SetName("Top AB di Natale");
    return r.Confirm();
  });
  page->PressNew();
  ASSERT_EQ(list->GetItemCount(), 5);
  EXPECT_EQ(FromWx(list->GetItemText(4, CGaraDefRules::kNameColumn)), "Top AB di Natale");
  EXPECT_FALSE(sheet.CancelButton()->IsEnabled());
  EXPECT_EQ(Gare().GetAt(4)->GetTopKind(), 171);

  // "Elimina gara" without a selection, then on the drawn competition, then on the new one.
  prompter_.ExpectMessage("Nessun elemento selezionato", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  page->PressDelete();
  list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  prompter_.ExpectMessage(
      "Prima di eliminare questa gara è necessario eliminare il tabellone associato",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  page->PressDelete();
  list->SetItemState(0, 0, wxLIST_STATE_SELECTED);
  list->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  prompter_.ExpectMessage("Eliminare la gara Top AB di Natale ?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::Yes);
  page->PressDelete();
  EXPECT_EQ(list->GetItemCount(), 4);

  // The general data and the dependencies pages.
  ASSERT_TRUE(sheet.SetCurrentPage(0));
  EXPECT_EQ(FromWx(meeting.General()->NameEdit()->GetValue()), "Campionati provinciali di Perugia");
  meeting.General()->NameEdit()->ChangeValue(ToWx("Campionati di Perugia – 2026"));
  ASSERT_TRUE(sheet.SetCurrentPage(2));
  CDependencesDlg* dependencies = meeting.Dependencies();
  EXPECT_EQ(dependencies->Combo()->GetCount(), 4u);
  // The meeting computes its dependencies from the types: the list only shows them.
  EXPECT_TRUE(dependencies->AutoCheck()->GetValue());
  EXPECT_FALSE(dependencies->List()->IsEnabled());
  Choose(dependencies->Combo(), 3);
  ASSERT_EQ(dependencies->List()->GetItemCount(), 3);   // the other singles competitions
  EXPECT_TRUE(dependencies->List()->IsItemChecked(1));  // the 4th category before the 3rd
  EXPECT_FALSE(dependencies->List()->IsItemChecked(0));
  // By hand: the box cleared, the list can be ticked.
  dependencies->AutoCheck()->SetValue(false);
  wxCommandEvent click(wxEVT_CHECKBOX, dependencies->AutoCheck()->GetId());
  click.SetEventObject(dependencies->AutoCheck());
  click.SetInt(0);
  dependencies->AutoCheck()->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(dependencies->List()->IsEnabled());

  ASSERT_TRUE(sheet.PressOk());
  EXPECT_EQ(meeting.Apply(), 3);
  EXPECT_EQ(doc_->Meeting().GetName(), "Campionati di Perugia – 2026");
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(shell_.updates.back(), 3);
}

// "Modifica gara" opens a competition with its own code: made as SM7 beside an SM6 of the same
// type, it keeps SM7 when modified without a change, after "Copia nome", once it has entries
// (its code box locked) and once no other competition has its type's code; the code follows the
// type only when the person changes the type.
TEST_F(SetupWindowsTest, ModifyGaraKeepsTheCompetitionsOwnCode) {
  test::AddGara(doc_->Meeting(), "SM6", "SM6");
  CMeetingSheet meeting(nullptr, *doc_);
  CPropertySheet& sheet = meeting.Sheet();
  ASSERT_TRUE(sheet.SetCurrentPage(1));
  CGaraDef* page = meeting.Competitions();
  wxListCtrl* list = page->List();
  const auto modify = [&](int row, std::function<void(CDettagliGara*)> fn) {
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    bool shown = false;
    test::WhenModalOf<CDettagliGara>(fn, &shown);
    page->PressModify();
    EXPECT_TRUE(shown) << "the competition dialog did not open";
    list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
  };

  // "Nuova gara": the code follows the chosen type; the person types SM7.
  bool shown = false;
  test::WhenModalOf<CDettagliGara>(
      [](CDettagliGara* dlg) {
        ChooseType(dlg, "SM6");
        EXPECT_EQ(FromWx(dlg->SiglaEdit()->GetValue()), "SM6");
        EXPECT_EQ(FromWx(dlg->NameEdit()->GetValue()), "Singolo Maschile 6^");
        dlg->SiglaEdit()->ChangeValue("SM7");
        dlg->NameEdit()->ChangeValue("Singolo Maschile 6^ pomeriggio");
        EXPECT_TRUE(dlg->PressOk());
      },
      &shown);
  page->PressNew();
  ASSERT_TRUE(shown);
  ASSERT_EQ(Gare().Count(), 6);
  CGara* made = Gare().GetAt(5);
  EXPECT_EQ(made->GetSigla(), "SM7");
  EXPECT_EQ(made->GetTypeId(), test::TypeIdOf("SM6"));

  // "Modifica gara", "Conferma" without a change.
  modify(5, [](CDettagliGara* dlg) {
    EXPECT_EQ(FromWx(dlg->SiglaEdit()->GetValue()), "SM7");
    EXPECT_EQ(FromWx(dlg->NameEdit()->GetValue()), "Singolo Maschile 6^ pomeriggio");
    EXPECT_TRUE(dlg->CopyNameCheck()->GetValue());
    EXPECT_TRUE(dlg->PressOk()) << "refused";
  });
  EXPECT_EQ(made->GetSigla(), "SM7");
  EXPECT_EQ(made->GetName(), "Singolo Maschile 6^ pomeriggio");

  // A change of type brings that type's code, and "Annulla" keeps the stored one.
  modify(5, [](CDettagliGara* dlg) {
    ChooseType(dlg, "SM40");
    EXPECT_EQ(FromWx(dlg->SiglaEdit()->GetValue()), "SM40");
    ChooseType(dlg, "SM6");
    EXPECT_EQ(FromWx(dlg->SiglaEdit()->GetValue()), "SM6");
    EXPECT_TRUE(dlg->PressCancel());
  });
  EXPECT_EQ(made->GetSigla(), "SM7");

  // "Copia nome" brings the type's name only.
  modify(5, [](CDettagliGara* dlg) {
    Click(dlg->CopyNameCheck(), true);
    EXPECT_EQ(FromWx(dlg->NameEdit()->GetValue()), "Singolo Maschile 6^");
    EXPECT_EQ(FromWx(dlg->SiglaEdit()->GetValue()), "SM7");
    EXPECT_TRUE(dlg->PressOk()) << "refused";
  });
  EXPECT_EQ(made->GetSigla(), "SM7");
  EXPECT_EQ(made->GetName(), "Singolo Maschile 6^");

  // With entries the type and the code are locked, and the code is the competition's.
  Fill(*made, 4);
  const auto lockedOk = [](CDettagliGara* dlg) {
    EXPECT_FALSE(dlg->TypeCombo()->IsEnabled());
    EXPECT_FALSE(dlg->SiglaEdit()->IsEnabled());
    EXPECT_EQ(FromWx(dlg->SiglaEdit()->GetValue()), "SM7");
    EXPECT_TRUE(dlg->PressOk()) << "refused";
  };
  // The entries were made at 5 euro against the competition's 15: asked after each OK.
  const auto keepFees = [this] {
    prompter_.ExpectMessage("Aggiornare il costo di iscrizione per n.4 giocatori gia' iscritti?",
                            MessageKind::Question, MessageButtons::YesNo, Answer::No);
  };
  keepFees();
  modify(5, lockedOk);
  EXPECT_EQ(made->GetSigla(), "SM7");
  // No other competition with the type's code left: the code stays all the same.
  list->SetItemState(4, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  prompter_.ExpectMessage("Eliminare la gara Gara SM6 ?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::Yes);
  page->PressDelete();
  ASSERT_EQ(Gare().Count(), 5);
  keepFees();
  modify(4, lockedOk);
  EXPECT_EQ(made->GetSigla(), "SM7");
  EXPECT_FALSE(::test::SaveWindowPicture(&sheet, "modify_keeps_code_list").empty());
}

// OK on the sheet with a dependency link that names no competition: the links are made again from
// the types, the automatic option is switched back on and the person is told.
TEST_F(SetupWindowsTest, MeetingSheetMendsABrokenDependencyOnOk) {
  CGara* knockout = Gare().GetAt(1);
  CGara* top = Gare().GetAt(3);
  knockout->Dependents().push_back({-1, nullptr});
  CMeetingSheet meeting(nullptr, *doc_);
  CPropertySheet& sheet = meeting.Sheet();
  ASSERT_TRUE(sheet.SetCurrentPage(2));
  CDependencesDlg* dependencies = meeting.Dependencies();
  dependencies->AutoCheck()->SetValue(false);
  wxCommandEvent click(wxEVT_CHECKBOX, dependencies->AutoCheck()->GetId());
  click.SetEventObject(dependencies->AutoCheck());
  click.SetInt(0);
  dependencies->AutoCheck()->GetEventHandler()->ProcessEvent(click);
  EXPECT_FALSE(dependencies->Automatic());

  ASSERT_TRUE(sheet.PressOk());
  prompter_.ExpectMessage(kDependenciesRebuiltText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_EQ(meeting.Apply(), 2);
  prompter_.Verify();
  EXPECT_TRUE(doc_->Meeting().GetAutoDependencies());
  // The 3rd category after the 4th, as the types say; every link knows its competition's place.
  ASSERT_EQ(top->GetPrerequisites().size(), 1u);
  EXPECT_EQ(top->GetPrerequisites()[0].gara, knockout);
  EXPECT_EQ(top->GetPrerequisites()[0].index, 1);
  ASSERT_EQ(knockout->GetDependents().size(), 1u);
  EXPECT_EQ(knockout->GetDependents()[0].index, 3);
  EXPECT_EQ(shell_.updates.back(), 2);
}

// With "Calcola automaticamente le dipendenze" ticked the list is shown disabled and takes no
// tick: one that reaches it all the same through its events changes no dependency and is shown
// undone, so nothing ticked by hand is dropped at OK (picture dependencies_automatic).
TEST_F(SetupWindowsTest, TheDependencyListTakesNoTickWhileTheBoxIsTicked) {
  CMeetingSheet meeting(nullptr, *doc_);
  CPropertySheet& sheet = meeting.Sheet();
  ASSERT_TRUE(sheet.SetCurrentPage(2));
  CDependencesDlg* dependencies = meeting.Dependencies();
  ASSERT_TRUE(dependencies->AutoCheck()->GetValue());
  Choose(dependencies->Combo(), 3);
  wxListCtrl* list = dependencies->List();
  EXPECT_FALSE(list->IsEnabled());
  ASSERT_EQ(list->GetItemCount(), 3);
  CGara* shown = Gare().GetAt(3);
  ASSERT_EQ(dependencies->Rules().Shown(), shown);
  ASSERT_FALSE(list->IsItemChecked(0));
  ASSERT_TRUE(list->IsItemChecked(1));
  const auto checkRow = [list](int row, bool on) {
    list->CheckItem(row, on);
    wxListEvent event(on ? wxEVT_LIST_ITEM_CHECKED : wxEVT_LIST_ITEM_UNCHECKED, list->GetId());
    event.SetEventObject(list);
    event.m_itemIndex = row;
    list->GetEventHandler()->ProcessEvent(event);
  };
  checkRow(0, true);   // the groups of the 5th category
  checkRow(1, false);  // the 4th category, as the types say
  EXPECT_FALSE(shown->IsPrerequisite(Gare().GetAt(0)));
  EXPECT_TRUE(shown->IsPrerequisite(Gare().GetAt(1)));
  EXPECT_FALSE(list->IsItemChecked(0));
  EXPECT_TRUE(list->IsItemChecked(1));
  EXPECT_FALSE(list->IsEnabled());
  EXPECT_EQ(list->GetTextColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
  EXPECT_TRUE(sheet.CancelButton()->IsEnabled()) << "nothing was changed";
  EXPECT_FALSE(::test::SaveWindowPicture(&sheet, "dependencies_automatic").empty());

  // The box cleared: the list takes ticks and is drawn as a list to tick; ticked again, the
  // types decide once more.
  Click(dependencies->AutoCheck(), false);
  EXPECT_TRUE(list->IsEnabled());
  EXPECT_EQ(list->GetTextColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
  checkRow(0, true);
  EXPECT_TRUE(shown->IsPrerequisite(Gare().GetAt(0)));
  Click(dependencies->AutoCheck(), true);
  EXPECT_FALSE(list->IsEnabled());
  EXPECT_FALSE(list->IsItemChecked(0));

  ASSERT_TRUE(sheet.PressOk());
  meeting.Apply();
  prompter_.Verify();
  ASSERT_EQ(shown->GetPrerequisites().size(), 1u);
  EXPECT_EQ(shown->GetPrerequisites()[0].gara, Gare().GetAt(1));
}

TEST_F(SetupWindowsTest, CompetitionListFillsQuicklyOnAFullMeeting) {
  FillToTheMaximum();
  CMeetingSheet meeting(nullptr, *doc_);
  meeting.Sheet().Show();
  RunPending();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(meeting.Sheet().SetCurrentPage(1));
  const double ms = MillisecondsSince(start);
  std::printf("[timing] competition list of %d competitions filled in %.1f ms\n", Gare().Count(),
              ms);
  EXPECT_EQ(meeting.Competitions()->List()->GetItemCount(), kMaxGare);
}

TEST_F(SetupWindowsTest, ExportPageShowsTheIdentifiersAndStoresThemOnOk) {
  doc_->Meeting().SetYearId(2026);
  doc_->Meeting().SetTournamentId(118);
  doc_->Meeting().SetCommitteeId(9);
  CMeetingSheet meeting(nullptr, *doc_);
  CPropertySheet& sheet = meeting.Sheet();
  ASSERT_EQ(sheet.PageCount(), 4);
  ASSERT_TRUE(sheet.SetCurrentPage(3));
  CExportPage* page = meeting.Export();
  EXPECT_EQ(FromWx(page->YearEdit()->GetValue()), "2026");
  EXPECT_EQ(FromWx(page->TournamentEdit()->GetValue()), "118");
  EXPECT_EQ(FromWx(page->CommitteeEdit()->GetValue()), "9");
  EXPECT_TRUE(page->ExcludeCheck()->GetValue());
  EXPECT_EQ(FromWx(page->ChangeLabel()->GetLabel()), "Modifiche: 0");
  EXPECT_FALSE(page->ShowButton()->IsEnabled());
  EXPECT_FALSE(page->ExportChangesButton()->IsEnabled());
  EXPECT_FALSE(::test::SaveWindowPicture(&sheet, "meeting_export_page").empty());
  EXPECT_LE(sheet.GetSize().GetWidth(), 1024);
  EXPECT_LE(sheet.GetSize().GetHeight(), 768);

  // A tournament id out of range keeps the sheet open; a good one reaches the meeting on OK.
  page->TournamentEdit()->ChangeValue("2147483648");
  prompter_.ExpectMessage("Inserire un valore compreso fra 0 e 2147483647", MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(sheet.PressOk());
  prompter_.Verify();
  EXPECT_EQ(doc_->Meeting().GetTournamentId(), 118);
  page->TournamentEdit()->ChangeValue("4711");
  ASSERT_TRUE(sheet.PressOk());
  EXPECT_EQ(doc_->Meeting().GetTournamentId(), 4711);
  EXPECT_EQ(doc_->Meeting().GetYearId(), 2026);
}

TEST_F(SetupWindowsTest, AutomaticEntryDialogShowsThePlacings) {
  CGara* source = Gare().GetAt(1);
  CGara* target = Gare().GetAt(3);
  CPlacementList ranking;
  ASSERT_GT(source->GetFinalRanking(ranking), 0);
  CIscAutoRules rules;
  rules.SetSource(source);
  rules.AddTarget(target);
  for (const CPlacement& p : ranking) rules.AddCandidate(p.place, p.member);
  rules.PrepareKeys();
  auto* dlg = new CIscAuto(nullptr, rules);
  ASSERT_EQ(dlg->List()->GetItemCount(), 8);
  EXPECT_EQ(FromWx(dlg->List()->GetItemText(0, CIscAutoRules::kPositionColumn)), "1");
  EXPECT_EQ(FromWx(dlg->List()->GetItemText(7, CIscAutoRules::kPositionColumn)), "5-8");
  EXPECT_EQ(FromWx(dlg->CountLabel()->GetLabel()), "8/8");
  EXPECT_FALSE(::test::SaveWindowPicture(dlg, "automatic_entry").empty());
  // Manual selection: check boxes, none ticked.
  Choose(dlg->LimitCombo(), static_cast<int>(rules.Limits().size()));
  EXPECT_TRUE(dlg->List()->HasCheckBoxes());
  EXPECT_EQ(FromWx(dlg->CountLabel()->GetLabel()), "0/0");
  ASSERT_TRUE(dlg->PressOk());
  EXPECT_TRUE(rules.GetSelected().empty());
  dlg->Destroy();
}

// The list of placings filled again throws halfway (a row that cannot be inserted, as when memory
// runs out): the list is not left frozen, and the person's ticks still reach the rules.
TEST_F(SetupWindowsTest, AutomaticEntryListTakesTicksAfterAFillingThatThrew) {
  CPlacementList ranking;
  ASSERT_GT(Gare().GetAt(1)->GetFinalRanking(ranking), 0);
  CIscAutoRules rules;
  rules.SetSource(Gare().GetAt(1));
  rules.AddTarget(Gare().GetAt(3));
  for (const CPlacement& p : ranking) rules.AddCandidate(p.place, p.member);
  rules.PrepareKeys();
  auto* dlg = new CIscAuto(nullptr, rules);
  Choose(dlg->LimitCombo(), static_cast<int>(rules.Limits().size()));  // ticked by hand
  wxListCtrl* list = dlg->List();
  bool failing = true;
  list->Bind(wxEVT_LIST_INSERT_ITEM, [&failing](wxListEvent& event) {
    if (std::exchange(failing, false)) throw std::runtime_error("memoria esaurita");
    event.Skip();
  });
  EXPECT_THROW(dlg->ShowList(), std::runtime_error);
  EXPECT_FALSE(list->IsFrozen());

  // The row inserted before the throw is ticked.
  ASSERT_EQ(list->GetItemCount(), 1);
  ASSERT_FALSE(rules.ListRows()[0].entered);
  list->CheckItem(0, true);
  wxListEvent tick(wxEVT_LIST_ITEM_CHECKED, list->GetId());
  tick.SetEventObject(list);
  tick.m_itemIndex = 0;
  list->GetEventHandler()->ProcessEvent(tick);
  EXPECT_TRUE(rules.ListRows()[0].entered);
  EXPECT_TRUE(rules.ListRows()[0].candidate->selectedByHand);
  EXPECT_FALSE(::test::SaveWindowPicture(dlg, "automatic_entry_after_a_throw").empty());
  dlg->Destroy();
}

}  // namespace
}  // namespace qorn
