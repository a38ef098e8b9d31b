// The club dialogs, the list of pairs formed elsewhere and the "Iscrivi" button as windows over
// the sample database that the build makes.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/club_dialogs.h"
#include "database/ui/database_pane.h"
#include "database/ui/doubles_list_dlg.h"
#include "document/qorn_doc_test_util.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member_ref.h"
#include "platform/folders.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "ui/list_helpers.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::RunPending;

// The picture of a window once it is on the screen (the picture waits for it to be mapped).
bool Picture(wxWindow* window, const std::string& name) {
  window->Show();
  // SaveWindowPicture hands back an empty string when it has no picture to report, so true means
  // one was saved.
  return !::test::SaveWindowPicture(window, name).empty();
}

// Each test gets its own document, loaded afresh from the sample, and a frame to parent its
// windows, so renaming a club or entering players in one test does not reach the next.
class DatabaseDialogsTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    ResetPlatformGlobals();
    const std::string sample = JoinNative(InstallFolder(), "data\\ldatabase.tdb");
    test::QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    // A fatal assertion here leaves SetUp at once and skips the test body, but TearDown still
    // runs, with frame_ still null.
    ASSERT_EQ(doc_->LoadPlayerDatabase(sample, 0, false), 1) << sample;
    ASSERT_GT(doc_->GetDatabase()->MemberCount(), 100);
    frame_ = new wxFrame(nullptr, wxID_ANY, "qorn");
    frame_->SetClientSize(1024, 700);
  }
  void TearDown() override {
    // wxWidgets deletes a top-level window later, not inside Destroy, so pending work is run
    // before doc_ goes: a pane in the frame was given a plain pointer to the document.
    if (frame_ != nullptr) frame_->Destroy();
    RunPending();
    doc_.reset();
    test::QornDocTest::TearDown();
  }
  CMember* P(int i) { return doc_->GetDatabase()->MemberAt(i); }

  // Declared before doc_, which holds its address, so it is destroyed after the document.
  test::FakeShell shell_;
  std::unique_ptr<CQornDoc> doc_;
  wxFrame* frame_ = nullptr;
};

TEST_F(DatabaseDialogsTest, ClubDialogModifiesASampleClub) {
  CSocieta& clubs = *doc_->GetClubs();
  const int32_t id = clubs.GetClubMap().begin()->first;
  CSocieta::CSocRecord club;
  ASSERT_TRUE(clubs.GetClub(id, &club));
  CSocietaDlgRules rules;
  rules.clubId = id;
  rules.modifyMode = true;
  rules.registry = &clubs;
  rules.name = club.name;
  // The list index counts from 0 and region ids from 1: region 3 is index 2.
  rules.regionIndex = club.regionId - 1;
  rules.province = PackedCodeToString(club.provinceCode);
  CSocietaDlg dialog(frame_, rules);
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Modifica società");
  EXPECT_FALSE(dialog.GetKindList()->IsEnabled());
  EXPECT_FALSE(dialog.GetNationEdit()->IsEnabled());
  EXPECT_EQ(FromWx(dialog.GetNameEdit()->GetValue()), club.name);
  // ShowModal blocks, so the steps are queued first and run inside its event loop; OnConfirm then
  // has to close the dialog for ShowModal to return.
  dialog.CallAfter([&] {
    EXPECT_TRUE(Picture(&dialog, "club_dialog"));
    dialog.GetNameEdit()->SetValue(ToWx("Società rinominata"));
    dialog.OnConfirm();
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(clubs.GetClubName(id), "Società rinominata");
}

TEST_F(DatabaseDialogsTest, QuickFindPicksAClubByCode) {
  CSocieta& clubs = *doc_->GetClubs();
  // Takes the second key of the map, so the sample needs at least two clubs.
  const int32_t id = (++clubs.GetClubMap().begin())->first;
  CSocQuickFindDlg dialog(frame_, &clubs);
  EXPECT_EQ(dialog.GetList()->GetItemCount(), clubs.ClubCount());
  dialog.CallAfter([&] {
    // The code is padded with zeros to six digits: id 5 is searched as "000005".
    dialog.GetSearchEdit()->SetValue(ToWx(StringFormat("%06d", id)));
    dialog.OnFind();
    EXPECT_TRUE(Picture(&dialog, "club_quick_find"));
    dialog.OnConfirm();
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  EXPECT_EQ(dialog.GetSelectedClubId(), id);
}

TEST_F(DatabaseDialogsTest, DoublesListShowsThePairsOfTheMeeting) {
  CGara* d1 = test::AddGara(doc_->Meeting(), "DMN", "D1");
  CGara* target = test::AddGara(doc_->Meeting(), "DMN", "D2");
  std::vector<CLeader*> pairs;
  // Members 0 to 11 make six pairs: (0, 1), (2, 3) and so on to (10, 11).
  for (int i = 0; i < 12; i += 2) {
    CLeader* pair = test::NewTeam({P(i), P(i + 1)}, 2);
    pair->SetName(P(i)->GetSurname() + " / " + P(i + 1)->GetSurname(), "");
    ASSERT_EQ(d1->AddEntry(pair, 0.0), 1);
    // The first pair is entered in both competitions, yet the list below must show six rows, not
    // seven.
    if (i == 0) {
      ASSERT_EQ(target->AddEntry(pair, 0.0), 1);
    }
    pairs.push_back(pair);
    // Gives up the reference held since creation, only after the entries have taken theirs; the
    // plain pointers in pairs stay valid while D1 keeps the pair.
    CMemberRef::Adopt(pair).Reset();
  }
  CListaDoppiDlg dialog(frame_);
  dialog.SetTargetGara(target);
  ASSERT_EQ(dialog.Extract(&doc_->Meeting(), 1), 1);
  dialog.FillPairList();
  ASSERT_EQ(dialog.GetList()->GetItemCount(), 6);
  // The pair already in the target is last.
  EXPECT_EQ(FromWx(dialog.GetList()->GetItemText(5, kDoublesNameColumn)),
            pairs[0]->GetFullDisplayName());
  dialog.CallAfter([&] {
    // Row 1 is one of the five pairs not yet in the target, as the entered one sits in row 5.
    ListCtrlSelectItem(dialog.GetList(), 1);
    EXPECT_TRUE(Picture(&dialog, "doubles_list"));
    dialog.OnConfirm();
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  ASSERT_EQ(dialog.GetChosenPairs().size(), 1u);
}

TEST_F(DatabaseDialogsTest, EnterButtonEntersTheSelectedPlayers) {
  CGara* gara = test::AddGara(doc_->Meeting(), "SMN", "S1");
  gara->SetOption(kGaraNoEntryRules, true);
  // The new competition, at index 0, is made current before the pane is built, as the button
  // enters players into the current one.
  doc_->Meeting().Gare().SetCurrent(0);
  CDataBasePlayersDlg* pane = CreateDatabasePane(frame_, doc_.get());
  pane->SetSize(frame_->GetClientSize());
  frame_->Show();
  RunPending();
  wxListCtrl* list = pane->GetPlayersList();
  list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  const std::vector<CMember*> chosen = pane->GetSelectedMembers();
  ASSERT_EQ(chosen.size(), 2u);
  const int imageBefore = pane->PlayerImage(0);
  wxButton* enter = pane->GetButton(CDataBasePlayersDlg::kIdEnter);
  ASSERT_TRUE(enter->IsEnabled());
  wxCommandEvent click(wxEVT_BUTTON, CDataBasePlayersDlg::kIdEnter);
  click.SetEventObject(enter);
  // ProcessEvent handles the click before it returns, so the results can be checked without
  // running the event loop.
  enter->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(gara->CountEntries(), 2);
  EXPECT_TRUE(gara->Entries().IsPersonEntered(chosen[0]));
  EXPECT_TRUE(gara->Entries().IsPersonEntered(chosen[1]));
  EXPECT_TRUE(doc_->IsModified());
  // Two players entered by one click must give a single update, not one for each.
  EXPECT_EQ(shell_.updates, std::vector<int>{2});
  EXPECT_NE(pane->PlayerImage(0), imageBefore);  // the entered icon
  EXPECT_TRUE(Picture(frame_, "database_pane_entered"));
}

}  // namespace
}  // namespace qorn
