// The small entry dialogs as windows over a document with a meeting: the warnings of an entry,
// the sanctions of an entry, a new fee, the sector table and the placeholder to replace.
#include "database/ui/entry_dialogs.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>

#include "database/ui/dialog_test_util.h"
#include "document/qorn_doc_test_util.h"
#include "foundation/dates.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "support/ui/window_picture.h"
#include "ui/my_icons.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::Click;
using test::Control;
using test::ListCell;

// Each test fills a dialog, queues its checks and clicks with CallAfter, then calls ShowModal. The
// queued lambda runs inside the modal loop and must end by closing the dialog, or ShowModal would
// not return. The results are read from the dialog object afterwards.
class EntryDialogsTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    test::QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    FillDocument(*doc_);
    singles_ = doc_->Meeting().Gare().GetAt(0);
    ASSERT_EQ(singles_->SetDate("15/03/2026"), 1);
    player_ = singles_->Entries().GetMember(0);
    // The accented letters take the name through the conversion between the model's strings and
    // wxWidgets texts.
    player_->SetName("Lucà", "Niccolò");
    // 1 July 2000, month first. On the competition's day, 15 March 2026, the player is 25, which
    // the sector field of the warnings dialog must show.
    player_->SetBirthDate(DateToDay(7, 1, 2000));
  }
  void TearDown() override {
    // Events still queued are run while the document exists, so that none of them finds it gone.
    test::RunPendingEvents();
    doc_.reset();
    test::QornDocTest::TearDown();
  }

  test::FakeShell shell_;
  std::unique_ptr<CQornDoc> doc_;
  // Both pointers are looked up in doc_ by SetUp and are not owned here.
  CGara* singles_ = nullptr;
  CMember* player_ = nullptr;
};

TEST_F(EntryDialogsTest, WarningsOfAPlayerWithABlockingOne) {
  CEntryWarningList warnings = {
      {"Il giocatore non è della categoria richiesta", player_, kWarningRule},
      {"Il giocatore è già iscritto alla gara", player_, kWarningBlocking},
      {"Età fuori dal settore della gara", player_, kWarningNote}};
  CWarnDlg dlg(nullptr);
  dlg.SetGara(singles_);
  dlg.SetMember(player_);
  dlg.SetWarnings(warnings);
  EXPECT_FALSE(test::Picture(&dlg, "warn_dialog").empty());
  // Queued before ShowModal because that call blocks until the dialog closes. Capturing by
  // reference is fine: the lambda runs before ShowModal returns, while the locals are still alive.
  dlg.CallAfter([&] {
    EXPECT_EQ(FromWx(Control<wxTextCtrl>(&dlg, CWarnDlg::kIdName)->GetValue()),
              player_->GetFullDisplayName());
    EXPECT_EQ(FromWx(Control<wxTextCtrl>(&dlg, CWarnDlg::kIdSector)->GetValue()).find("(età 25)") !=
                  std::string::npos,
              true);
    EXPECT_EQ(FromWx(Control<wxTextCtrl>(&dlg, CWarnDlg::kIdSigla)->GetValue()), "SMN");
    EXPECT_EQ(FromWx(Control<wxTextCtrl>(&dlg, CWarnDlg::kIdDate)->GetValue()), "15/03/2026");
    auto* list = Control<wxListCtrl>(&dlg, CWarnDlg::kIdList);
    EXPECT_EQ(list->GetItemCount(), 3);
    // List rows count from 0 but the number column from 1, so row 1 shows "2".
    EXPECT_EQ(ListCell(list, 1, kWarnNumberColumn), "2");
    EXPECT_EQ(ListCell(list, 1, kWarnTextColumn), "Il giocatore è già iscritto alla gara");
    EXPECT_FALSE(dlg.FindWindow(wxID_OK)->IsEnabled());
    EXPECT_TRUE(dlg.FindWindow(CWarnDlg::kIdDontEnter)->IsShown());
    Click(&dlg, wxID_OK);  // disabled: ignored
    Click(&dlg, CWarnDlg::kIdDontEnter);
  });
  // "Don't enter" also closes with wxID_OK. The return code alone therefore does not say that the
  // player is to be entered; a caller has to look at GetOutcome or GetEnterFlag.
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_EQ(dlg.GetOutcome(), CWarnOutcome::kDontEnter);
  EXPECT_FALSE(dlg.GetEnterFlag());

  // Without the blocking warning "Iscrivi" enters; in view mode there is only "Chiudi".
  warnings.erase(warnings.begin() + 1);
  CWarnDlg enter(nullptr);
  enter.SetGara(singles_);
  enter.SetMember(player_);
  enter.SetWarnings(warnings);
  enter.CallAfter([&] { Click(&enter, wxID_OK); });
  EXPECT_EQ(enter.ShowModal(), wxID_OK);
  EXPECT_TRUE(enter.GetEnterFlag());

  CWarnDlg view(nullptr);
  // No competition or player is set here, so the header fields stay empty while the warnings are
  // still listed.
  view.SetViewMode(true);
  view.SetWarnings(warnings);
  view.CallAfter([&] {
    EXPECT_FALSE(view.FindWindow(wxID_OK)->IsShown());
    EXPECT_FALSE(view.FindWindow(CWarnDlg::kIdDontEnter)->IsShown());
    EXPECT_EQ(FromWx(view.FindWindow(wxID_CANCEL)->GetLabel()), "Chiudi");
    EXPECT_EQ(FromWx(Control<wxTextCtrl>(&view, CWarnDlg::kIdName)->GetValue()), "");
    Click(&view, wxID_CANCEL);
  });
  EXPECT_EQ(view.ShowModal(), wxID_CANCEL);
  EXPECT_EQ(view.GetOutcome(), CWarnOutcome::kCancel);
}

TEST_F(EntryDialogsTest, SanctionsOfAnEntry) {
  CIscrizione entry;
  // The entry is a local record: the dialog's results go into it through StoreToEntry, and the
  // checks read it there.
  ASSERT_TRUE(singles_->Entries().GetEntryOf(player_, &entry));
  // The sanction code travels in flags and its notes in text; 0x7FFF is the code of "Altro".
  entry.flags = 0x7FFF;
  entry.text = "Comportamento scorretto";
  CSanzioniDlg dlg(nullptr);
  dlg.LoadFromEntry(player_, entry.flags, entry.text);
  EXPECT_FALSE(test::Picture(&dlg, "sanctions_dialog").empty());
  dlg.CallAfter([&] {
    EXPECT_EQ(FromWx(dlg.GetTitle()), player_->GetFullDisplayName());
    auto* reason = Control<wxChoice>(&dlg, CSanzioniDlg::kIdReason);
    EXPECT_EQ(FromWx(reason->GetStringSelection()), "Altro");
    EXPECT_TRUE(reason->IsEnabled());
    // "Problemi disciplinari" picked and confirmed.
    reason->SetSelection(1);
    // SetSelection changes the control without sending an event, so the choice event a person
    // would cause is built by hand. Without it the dialog would not hear of the new reason and
    // would store the old code.
    wxCommandEvent pick(wxEVT_CHOICE, CSanzioniDlg::kIdReason);
    pick.SetInt(1);
    pick.SetEventObject(reason);
    reason->ProcessWindowEvent(pick);
    Click(&dlg, wxID_OK);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  dlg.StoreToEntry(&entry.flags, &entry.text);
  EXPECT_EQ(entry.flags, 2);
  EXPECT_EQ(entry.text, "Comportamento scorretto");

  // "Giocatore in regola" empties the notes at once and stores code 0.
  CSanzioniDlg inOrder(nullptr);
  inOrder.LoadFromEntry(player_, 1, "assente");
  inOrder.CallAfter([&] {
    auto* radio = Control<wxRadioButton>(&inOrder, CSanzioniDlg::kIdInOrder);
    // SetValue sends no event either; the click event below is what makes the dialog empty the
    // notes and disable the reason list.
    radio->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, CSanzioniDlg::kIdInOrder);
    click.SetEventObject(radio);
    radio->ProcessWindowEvent(click);
    EXPECT_EQ(FromWx(Control<wxTextCtrl>(&inOrder, CSanzioniDlg::kIdNotes)->GetValue()), "");
    EXPECT_FALSE(inOrder.FindWindow(CSanzioniDlg::kIdReason)->IsEnabled());
    Click(&inOrder, wxID_OK);
  });
  ASSERT_EQ(inOrder.ShowModal(), wxID_OK);
  inOrder.StoreToEntry(&entry.flags, &entry.text);
  EXPECT_EQ(entry.flags, 0);
  EXPECT_EQ(entry.text, "");

  // An unknown stored code confirmed unchanged stays.
  CSanzioniDlg unknown(nullptr);
  unknown.LoadFromEntry(player_, 7, "vecchio");
  unknown.CallAfter([&] {
    // Code 7 belongs to no item, so the list shows no selection. Confirming must not turn that
    // into one of the known reasons.
    EXPECT_EQ(Control<wxChoice>(&unknown, CSanzioniDlg::kIdReason)->GetSelection(), wxNOT_FOUND);
    Click(&unknown, wxID_OK);
  });
  ASSERT_EQ(unknown.ShowModal(), wxID_OK);
  unknown.StoreToEntry(&entry.flags, &entry.text);
  EXPECT_EQ(entry.flags, 7);
  EXPECT_EQ(entry.text, "vecchio");
}

TEST_F(EntryDialogsTest, NewFeeIsRefusedOutsideItsBoundAndKeptInCents) {
  CNuovaQuotaDlg dlg(nullptr);
  dlg.SetFee(8.2);
  dlg.CallAfter([&] {
    auto* fee = Control<wxTextCtrl>(&dlg, CNuovaQuotaDlg::kIdFee);
    EXPECT_EQ(FromWx(fee->GetValue()), "8.20");
    // The expected message is registered before the click, because the dialog asks the prompter
    // while the click is being handled.
    prompter_.ExpectMessage("Inserire un valore compreso fra 0 e 999.99", MessageKind::Warning,
                            MessageButtons::Ok, Answer::Ok);
    // ChangeValue sends no text event, so the dialog has to read the field when "OK" is clicked.
    fee->ChangeValue("1000");
    Click(&dlg, wxID_OK);  // stays open
    // 12.345 is 1234.5 cents, which rounds to 1235. The test uses the same dialog after the
    // refusal, so this click works only if the first one left it open.
    fee->ChangeValue("12.345");
    Click(&dlg, wxID_OK);
  });
  ASSERT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_EQ(dlg.GetFeeCents(), 1235);
}

TEST_F(EntryDialogsTest, SectorTableAndPlaceholderChoice) {
  CSecViewDlg sectors(nullptr);
  // The reference day comes from the competition, whose date SetUp fixed, so the caption below is
  // known in advance.
  sectors.SetReferenceDay(singles_->GetDayNumber());
  sectors.CallAfter([&] {
    auto* list = Control<wxListCtrl>(&sectors, CSecViewDlg::kIdList);
    EXPECT_EQ(list->GetItemCount(), static_cast<int>(sectors.GetRows().size()));
    EXPECT_EQ(FromWx(sectors.FindWindow(CSecViewDlg::kIdGroup)->GetLabel()),
              "Data di riferimento: 15/03/2026");
    Click(&sectors, wxID_OK);
  });
  EXPECT_EQ(sectors.ShowModal(), wxID_OK);

  std::vector<std::pair<int, CMember*>> list = {{1, singles_->Entries().GetMember(1)},
                                                {3, singles_->Entries().GetMember(3)}};
  CPlaceHolderReplaceDlg choice(nullptr);
  choice.SetPlaceholders(list);
  choice.SetPlayerText(player_->GetFullDisplayName());
  choice.CallAfter([&] {
    auto* combo = Control<wxChoice>(&choice, CPlaceHolderReplaceDlg::kIdPlaceholders);
    EXPECT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetSelection(), 0);
    // Unlike the reason list of the sanctions, no event is sent here: the selection is read when
    // the dialog is confirmed. Position 1 stands for entry 3, and GetChosen returns the position.
    combo->SetSelection(1);
    Click(&choice, wxID_OK);
  });
  ASSERT_EQ(choice.ShowModal(), wxID_OK);
  EXPECT_EQ(choice.GetChosen(), 1);

  // With no placeholders the dialog still closes with wxID_OK, so the caller must check GetChosen
  // for -1 before using it as an index.
  CPlaceHolderReplaceDlg empty(nullptr);
  empty.CallAfter([&] { Click(&empty, wxID_OK); });
  ASSERT_EQ(empty.ShowModal(), wxID_OK);
  EXPECT_EQ(empty.GetChosen(), -1);
}

}  // namespace
}  // namespace qorn
