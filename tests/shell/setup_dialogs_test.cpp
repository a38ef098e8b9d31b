// The new-document dialog, the database-changes dialog and the password page: their rules
// without a screen, and the windows created, filled, read back and destroyed.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <fstream>

#include "document/qorn_doc_test_util.h"
#include "foundation/dates.h"
#include "model/member_ref.h"
#include "model/regions.h"
#include "platform/profile.h"
#include "shell/database_changes_dlg.h"
#include "shell/new_document_dlg.h"
#include "shell/password_page.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::QornDocTest;

// Adds nothing to the document fixture; it gives these tests a suite name of their own and is the
// base of the password page's fixture.
class SetupDialogsTest : public QornDocTest {};

// ---- New document ----

TEST_F(SetupDialogsTest, NewDocumentDefaultsComeFromTheProfile) {
  CNewDocumentRules rules;
  // With nothing stored the national database and the first region are chosen. The result 22
  // equals the number of items in the region list.
  EXPECT_EQ(rules.LoadDefaults(), 22);
  EXPECT_EQ(rules.DatabaseChoice(), 0);
  EXPECT_EQ(rules.RegionListIndex(), 0);
  EXPECT_FALSE(rules.EmptyDatabase());
  EXPECT_FALSE(rules.RegionListEnabled());
  EXPECT_EQ(rules.GetRegionIndex(), 0);

  // A stored region index outside the list opens on the first region.
  for (int stored : {30, 22, -1}) {
    // The valid list indexes are 0 to 21, so 22 is the first one too high and -1 the first too
    // low.
    WriteProfileInt("Settings", "DefaultRegionIdx", stored);
    // The regional choice is stored as well; with the national one GetRegionIndex would give 0
    // whatever the list holds, and the fallback could not be seen.
    WriteProfileInt("Settings", "DefaultDatabase", 1);
    CNewDocumentRules r;
    r.LoadDefaults();
    EXPECT_EQ(r.RegionListIndex(), 0) << stored;
    EXPECT_EQ(r.GetRegionIndex(), 1) << stored;
  }

  rules.SetDatabaseChoice(CNewDocumentRules::kRegional);
  EXPECT_TRUE(rules.SetRegionListIndex(4));
  // The refused index changes nothing: the 4 set before stays selected.
  EXPECT_FALSE(rules.SetRegionListIndex(22));
  EXPECT_EQ(rules.RegionListIndex(), 4);
  rules.SetEmptyDatabase(true);
  // Region numbers start at 1 and list indexes at 0, so index 4 is region 5. Region 0 is kept for
  // the national database.
  EXPECT_EQ(rules.GetRegionIndex(), 5);
  EXPECT_EQ(rules.Choice().regionIndex, 5);
  EXPECT_TRUE(rules.Choice().emptyDatabase);
  rules.SaveDefaults();
  // A second object reads the values back, which proves that they went through the profile and not
  // just through memory.
  CNewDocumentRules back;
  back.LoadDefaults();
  EXPECT_EQ(back.Choice().regionIndex, 5);
  EXPECT_TRUE(back.EmptyDatabase());
  // The national choice keeps the list index but answers region 0.
  back.SetDatabaseChoice(CNewDocumentRules::kNational);
  EXPECT_EQ(back.GetRegionIndex(), 0);
  EXPECT_EQ(back.RegionListIndex(), 4);

  std::vector<std::string> items = CNewDocumentRules::RegionItems();
  ASSERT_EQ(items.size(), 22u);
  // The label shows the region number with two digits, not the list index: item 4 begins with "05:
  // ".
  EXPECT_EQ(items[4], "05: " + RegionName(5));
  EXPECT_EQ(items[21].substr(0, 4), "22: ");
}

TEST_F(SetupDialogsTest, NewDocumentDialogMovesValues) {
  CNewDocumentRules rules;
  rules.SetDatabaseChoice(CNewDocumentRules::kRegional);
  rules.SetRegionListIndex(4);
  rules.SetEmptyDatabase(true);
  auto* dialog = new CNewDocumentDlg(nullptr, rules);
  // The dialog is not shown here, so the transfer that wxWidgets makes when a dialog opens has to
  // be called by hand.
  dialog->TransferDataToWindow();
  EXPECT_EQ(FromWx(dialog->GetTitle()), "Nuova manifestazione");
  EXPECT_TRUE(dialog->RegionalRadio()->GetValue());
  EXPECT_FALSE(dialog->NationalRadio()->GetValue());
  EXPECT_TRUE(dialog->RegionList()->IsEnabled());
  EXPECT_EQ(dialog->RegionList()->GetSelection(), 4);
  EXPECT_EQ(dialog->RegionList()->GetCount(), 22u);
  EXPECT_TRUE(dialog->EmptyCheck()->GetValue());

  // A click on "Utilizza il database nazionale" disables the region list.
  dialog->NationalRadio()->SetValue(true);
  // SetValue on a wxWidgets radio button sends no event. The click is built and sent by hand so
  // that the dialog's handler runs and disables the list.
  wxCommandEvent click(wxEVT_RADIOBUTTON, dialog->NationalRadio()->GetId());
  click.SetEventObject(dialog->NationalRadio());
  dialog->NationalRadio()->ProcessWindowEvent(click);
  EXPECT_FALSE(dialog->RegionList()->IsEnabled());
  dialog->EmptyCheck()->SetValue(false);
  dialog->TransferDataFromWindow();
  EXPECT_EQ(rules.DatabaseChoice(), 0);
  EXPECT_FALSE(rules.EmptyDatabase());
  // The list was left at index 4, but the national choice makes the region 0.
  EXPECT_EQ(rules.GetRegionIndex(), 0);
  // Destroy puts off the deletion of a top-level window until idle time; ProcessIdle carries it
  // out before the test ends.
  dialog->Destroy();
  wxTheApp->ProcessIdle();
}

// Runs the modal dialog and presses a button once it is up.
bool RunAndPress(CNewDocumentRules& rules, int button, std::function<void(CNewDocumentDlg*)> edit) {
  // The call is queued before the dialog exists and runs once the dialog's modal loop handles
  // events. Started any later, it would never come: the run below blocks until a button is
  // pressed.
  wxTheApp->CallAfter([button, edit] {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<CNewDocumentDlg*>(w);
      // Other top-level windows may be open, so the press goes to a new-document dialog that is
      // running modally and to nothing else.
      if (dialog == nullptr || !dialog->IsModal()) continue;
      // The controls are changed before the button is pressed, since the press ends the dialog and
      // decides whether they are read.
      if (edit) edit(dialog);
      wxCommandEvent press(wxEVT_BUTTON, button);
      press.SetEventObject(dialog->FindWindow(button));
      dialog->ProcessWindowEvent(press);
    }
  });
  return RunNewDocumentDialog(nullptr, rules);
}

TEST_F(SetupDialogsTest, NewDocumentDialogRunsModally) {
  CNewDocumentRules rules;
  rules.LoadDefaults();
  // The same edit serves both runs, so the different outcome comes from the button alone.
  auto pickRegion = [](CNewDocumentDlg* d) {
    d->RegionalRadio()->SetValue(true);
    d->RegionList()->SetSelection(6);
  };
  // "Annulla" leaves the rules as they were.
  EXPECT_FALSE(RunAndPress(rules, wxID_CANCEL, pickRegion));
  EXPECT_EQ(rules.GetRegionIndex(), 0);
  // "Conferma" takes the controls.
  EXPECT_TRUE(RunAndPress(rules, wxID_OK, pickRegion));
  // List index 6 is region 7.
  EXPECT_EQ(rules.GetRegionIndex(), 7);
  wxTheApp->ProcessIdle();
}

// ---- Database changes ----

TEST_F(SetupDialogsTest, DatabaseChangesListInsertedAndChangedItems) {
  // Two clubs as distributed (status 0) and six players.
  {
    // The unnamed stream is closed at the end of the statement, so the file is complete on disk
    // when ParseFile opens it.
    std::ofstream(Path("clubs.txt")) << "12;Pong Club;MI;4;45.46;9.19;Milano\n"
                                        "13;Altro TT;MI;4;45.46;9.19;Milano\n";
  }
  CSocieta clubs;
  ASSERT_EQ(clubs.ParseFile(Path("clubs.txt").c_str()), 1);
  CDataBase database;
  // The players get positions 0 to 5 in the database; positions 2 and 5 are changed further down.
  for (int i = 0; i < 6; ++i) {
    database.AddMember(
        CMemberRef::Adopt(test::NewPlayer(StringFormat("Giocatore%d", i), 100 + i, 12, 4)));
  }

  // Nothing changed yet.
  {
    CDatabaseChanges none(&database, &clubs);
    EXPECT_TRUE(none.ClubRows().empty());
    EXPECT_TRUE(none.PlayerRows().empty());
    EXPECT_EQ(none.ClubCaption(), "Societa' inserite o modificate (0 elementi)");
    EXPECT_EQ(none.PlayerCaption(), "Giocatori inseriti o modificati (0 elementi)");
  }

  // A new club, then changed again: still "Nuova". A distributed club changed: "Modificata".
  int32_t added = 0;
  // The new club's number comes back in "added"; it is needed to update the club and to find its
  // row later.
  ASSERT_EQ(clubs.AddClub("Delta", 5, kClubNationItaly, StringToPackedCode("PV"), &added), 1);
  ASSERT_EQ(clubs.UpdateClub("Delta TT", 5, kClubNationItaly, added, StringToPackedCode("PV")), 1);
  CDatabaseChanges one(&database, &clubs);
  ASSERT_EQ(one.ClubRows().size(), 1u);
  EXPECT_EQ(one.ClubRows()[0][CDatabaseChanges::kActionColumn], "Nuova");
  // One item takes the singular "elemento", whereas zero took the plural above.
  EXPECT_EQ(one.ClubCaption(), "Societa' inserite o modificate (1 elemento)");

  const int32_t first = 13;
  CSocieta::CSocRecord rec;
  ASSERT_TRUE(clubs.GetClub(first, &rec));
  // The club is written back with its own values unchanged. The update alone marks it as changed;
  // the contents are not compared.
  ASSERT_EQ(clubs.UpdateClub(rec.name, rec.regionId, rec.nationCode, first, rec.provinceCode), 1);

  // Origin 1 is listed as "Nuovo" and origin 2 as "Modificato"; the four players left alone do not
  // appear.
  database.MemberAt(2)->SetOrigin(1);
  database.MemberAt(5)->SetOrigin(2);
  // DateToDay takes month, day, year, while the row shows day/month/year: 3, 14, 1990 becomes
  // 14/03/1990.
  database.MemberAt(5)->SetBirthDate(DateToDay(3, 14, 1990));

  CDatabaseChanges changes(&database, &clubs);
  ASSERT_EQ(changes.ClubRows().size(), 2u);
  // The rows are recognised by their club number, so the test does not depend on the order in
  // which clubs are listed.
  for (const CDatabaseChanges::Row& row : changes.ClubRows()) {
    if (row[0] == StringFormat("%d", added)) {
      EXPECT_EQ(row, (CDatabaseChanges::Row{row[0], "Nuova", "Delta TT", RegionName(5), "PV"}));
    } else {
      EXPECT_EQ(row[0], StringFormat("%d", first));
      EXPECT_EQ(row[1], "Modificata");
      EXPECT_EQ(row[2], rec.name);
    }
  }
  ASSERT_EQ(changes.PlayerRows().size(), 2u);
  const CMember* changed = database.MemberAt(5);
  // Players follow their order in the database: position 2 gives row 0 and position 5 row 1.
  EXPECT_EQ(changes.PlayerRows()[0][CDatabaseChanges::kActionColumn], "Nuovo");
  EXPECT_EQ(changes.PlayerRows()[1],
            (CDatabaseChanges::Row{StringFormat("%d", changed->GetUniqueId()), "Modificato",
                                   changed->GetFullDisplayName(),
                                   StringFormat("%d", changed->GetCardNumber()), "14/03/1990"}));
  EXPECT_EQ(changes.PlayerCaption(), "Giocatori inseriti o modificati (2 elementi)");

  // The dialog shows the same rows.
  auto* dialog = new CModDBNORBA(nullptr, &database, &clubs);
  EXPECT_EQ(FromWx(dialog->GetTitle()), "Riepilogo modifiche apportate al database NORBA");
  EXPECT_EQ(dialog->ClubList()->GetItemCount(), 2);
  EXPECT_EQ(dialog->ClubList()->GetColumnCount(), CDatabaseChanges::kColumnCount);
  EXPECT_EQ(dialog->PlayerList()->GetItemCount(), 2);
  EXPECT_EQ(FromWx(dialog->PlayerList()->GetItemText(1, CDatabaseChanges::kPlayerBirthColumn)),
            "14/03/1990");
  wxListItem column;
  // The mask tells wxWidgets which fields to fill in; without the text flag GetColumn would not
  // return the heading.
  column.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(dialog->PlayerList()->GetColumn(CDatabaseChanges::kPlayerCardColumn, column));
  EXPECT_EQ(FromWx(column.GetText()), "Tessera");
  dialog->Destroy();

  // Without a database or registry the lists stay empty.
  CDatabaseChanges nothing(nullptr, nullptr);
  // Null pointers are accepted for both sources and give empty lists, so the summary can be built
  // before anything is loaded.
  EXPECT_TRUE(nothing.ClubRows().empty());
  EXPECT_TRUE(nothing.PlayerRows().empty());
  wxTheApp->ProcessIdle();
}

// ---- Password page ----

class PasswordPageTest : public SetupDialogsTest {
 protected:
  void SetUp() override {
    SetupDialogsTest::SetUp();
    // The sheet has to exist before any page, as AddPage makes it the parent of the page it
    // creates.
    sheet_ = new CPropertySheet(nullptr, "Preferenze globali");
  }
  void TearDown() override {
    // The sheet takes its pages with it. The idle call completes the deletion before the base
    // fixture is taken down.
    sheet_->Destroy();
    wxTheApp->ProcessIdle();
    SetupDialogsTest::TearDown();
  }
  CPasswordPage* AddPage(CPasswordBox& box) {
    auto* page = new CPasswordPage(sheet_, box);
    sheet_->AddPage(page);
    // The page is added first and the sheet finished afterwards; the tests use the controls once
    // both steps are done.
    sheet_->Finish();
    return page;
  }
  static void Click(wxCheckBox* box, bool value) {
    // Changing the box from code sends no event, so the event follows by hand. Its integer must
    // agree with the new value, as a handler may read the state from the event instead of the box.
    box->SetValue(value);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(value ? 1 : 0);
    box->ProcessWindowEvent(click);
  }
  CPropertySheet* sheet_ = nullptr;
};

TEST_F(PasswordPageTest, OpensWithTheDocumentPassword) {
  // The arguments are the current password and whether a backup is saved. A password that is not
  // empty opens the page with protection on.
  CPasswordBox box("segreto", false);
  CPasswordPage* page = AddPage(box);
  EXPECT_EQ(page->Title(), "Sicurezza");
  EXPECT_EQ(sheet_->Page(0), page);
  EXPECT_TRUE(page->ProtectCheck()->GetValue());
  EXPECT_TRUE(page->PasswordEdit()->IsEnabled());
  EXPECT_EQ(FromWx(page->PasswordEdit()->GetValue()), "segreto");
  EXPECT_EQ(FromWx(page->ConfirmEdit()->GetValue()), "segreto");
  EXPECT_TRUE(page->PasswordEdit()->HasFlag(wxTE_PASSWORD));
  EXPECT_FALSE(page->BackupCheck()->GetValue());

  // Turning protection off empties and disables both edits; Apply then clears the password.
  Click(page->ProtectCheck(), false);
  EXPECT_FALSE(page->PasswordEdit()->IsEnabled());
  EXPECT_FALSE(page->ConfirmEdit()->IsEnabled());
  EXPECT_TRUE(page->PasswordEdit()->GetValue().empty());
  // No click is simulated for this box: Apply reads its state directly.
  page->BackupCheck()->SetValue(true);
  EXPECT_TRUE(page->Apply());
  EXPECT_TRUE(box.Password().empty());
  EXPECT_TRUE(box.SaveBackup());
}

TEST_F(PasswordPageTest, ApplyRefusesMismatchAndEmptyPasswords) {
  // The opposite start: with an empty password the page opens unprotected and with its edits
  // disabled.
  CPasswordBox box("", true);
  CPasswordPage* page = AddPage(box);
  EXPECT_FALSE(page->ProtectCheck()->GetValue());
  EXPECT_FALSE(page->PasswordEdit()->IsEnabled());
  EXPECT_TRUE(page->BackupCheck()->GetValue());

  // Protection must be switched on first, since the two refusals below concern a page that asks
  // for a password.
  Click(page->ProtectCheck(), true);
  EXPECT_TRUE(page->PasswordEdit()->IsEnabled());
  // ChangeValue sets the text without sending a text event, so what is tested is the check made
  // when the page is applied.
  page->PasswordEdit()->ChangeValue("uno");
  page->ConfirmEdit()->ChangeValue("due");
  // OK of the sheet is refused with the page's message; the sheet stays open.
  prompter_.ExpectMessage(CPasswordBox::kMismatchMessage, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(sheet_->PressOk());

  page->PasswordEdit()->ChangeValue("");
  page->ConfirmEdit()->ChangeValue("");
  std::string message;
  // The two edits now agree, but an empty password is refused while protection is on. The text is
  // returned in the string, and no message is expected from the prompter.
  EXPECT_FALSE(page->Apply(&message, false));
  EXPECT_EQ(message, CPasswordBox::kEmptyMessage);

  // Accented letters travel as Windows-1252 bytes.
  page->PasswordEdit()->ChangeValue(ToWx("perché"));
  page->ConfirmEdit()->ChangeValue(ToWx("perché"));
  EXPECT_TRUE(sheet_->PressApply());
  // The accented password must come back from the control equal to the text put in, and the page
  // can still be applied after two refusals.
  EXPECT_EQ(box.Password(), "perché");
}

}  // namespace
}  // namespace qorn
