// Entering a meeting from start to file with the program's wiring and main window: the sample
// database, a singles and a doubles competition, sixteen players and eight pairs entered with the
// database pane's "Iscrivi" and the entries pane's "Nuovo doppio", a player's card edited, an
// entry removed, the document saved and read back. Pictures of the main window with the entries
// pane (entries_main_window*.png) under <build tree>/artifacts.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>

#include "app/program_wiring.h"
#include "database/database.h"
#include "database/ui/database_commands.h"
#include "database/ui/database_pane.h"
#include "database/ui/player_card.h"
#include "entries/entries_test_util.h"
#include "entries/ui/entries_pane.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "platform/profile.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "shell/main_window_test_util.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "support/wait.h"
#include "ui/command_ids.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

using test::RunPending;

using test::BuildTree;

template <typename T>
T* FindModalDialog() {
  for (wxWindow* w : wxTopLevelWindows) {
    if (auto* d = dynamic_cast<T*>(w); d != nullptr && d->IsModal()) return d;
  }
  return nullptr;
}

// Runs fn from the event loop once a modal dialog of type T is up (fn finds it itself); gives up
// only when none comes before the deadline of a hung test.
template <typename T>
void WhenModalDialog(wxWindow* window, std::function<void()> fn,
                     std::chrono::steady_clock::time_point deadline =
                         std::chrono::steady_clock::now() + test::kHungTestDeadline) {
  window->CallAfter([window, fn, deadline] {
    if (FindModalDialog<T>() != nullptr || std::chrono::steady_clock::now() >= deadline) {
      fn();
      return;
    }
    WhenModalDialog<T>(window, fn, deadline);
  });
}

// Selects the members' rows alone in the database pane's players list.
void SelectInDatabasePane(CDataBasePlayersDlg* pane, const std::vector<CMember*>& members) {
  wxListCtrl* list = pane->GetPlayersList();
  for (long item = -1;
       (item = list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;) {
    list->SetItemState(item, 0, wxLIST_STATE_SELECTED);
  }
  for (CMember* m : members) {
    const int row = pane->FindMemberRow(m);
    ASSERT_GE(row, 0);
    list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
}

// The commands' way to the program: the controller's views and modified flag.
class ControllerHost : public CEntriesHost {
 public:
  explicit ControllerHost(CDocController& controller) : controller_(controller) {}
  void UpdateAllViews(int hint, bool) override { controller_.UpdateAllViews(hint); }
  void SetModified() override { controller_.SetModified(true); }
  int GetActiveViewId() const override { return 4; }
  void RewriteRows(CMember*) override {}
  void SelectRow(int, int) override {}

 private:
  CDocController& controller_;
};

class EntriesEndToEndTest : public test::QornDocTest, public test::MainWindowHost {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    WireProgram();
    WriteProfileInt("Settings", "DefaultEmptyDB", 1);
    OpenMainWindow();
  }
  void TearDown() override {
    CloseMainWindow();
    QornDocTest::TearDown();
  }
};

TEST_F(EntriesEndToEndTest, SixteenPlayersAndEightPairsEnteredThroughTheCommandsSavedAndReadBack) {
  CQornDoc& doc = controller_->Doc();
  const fs::path sample = BuildTree() / "share" / "qorn" / "data" / "ldatabase.tdb";
  ASSERT_TRUE(fs::exists(sample)) << sample;
  ASSERT_EQ(doc.LoadPlayerDatabase(sample.string(), 0, true), 1);
  CDataBase& db = *doc.GetDatabase();
  ASSERT_GE(db.MemberCount(), 100);

  CGara* singles = test::AddGara(doc.Meeting(), "SMN", "S1");
  CGara* doubles = test::AddGara(doc.Meeting(), "DMN", "D1");
  ASSERT_TRUE(singles->SetDefaultFee(5.0));
  ASSERT_TRUE(doubles->SetDefaultFee(8.0));
  ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(0));

  controller_->UpdateAllViews(kRefreshViewsHint);
  RunPending();
  auto* databasePane =
      dynamic_cast<CDataBasePlayersDlg*>(frame_->GetTabPage(kViewDatabase)->GetChildren().front());
  ASSERT_NE(databasePane, nullptr);
  CPlayersDlg* pane = frame_->GetEntriesPane();
  ASSERT_NE(pane, nullptr);

  // Sixteen men the singles takes without a warning, entered with the database pane's "Iscrivi".
  std::vector<CMember*> men;
  for (int i = 0; i < db.MemberCount() && men.size() < 16; ++i) {
    CMember* m = db.MemberAt(i);
    CEntryWarningList warnings;
    if (m->GetSexCode() == 1 && singles->CheckEntry(m, warnings) == 0) men.push_back(m);
  }
  ASSERT_EQ(men.size(), 16u);
  SelectInDatabasePane(databasePane, men);
  ASSERT_TRUE(databasePane->RunCommand(CDatabaseCommands::kCmdEnter));
  RunPending();
  ASSERT_EQ(singles->CountEntries(), 16);
  EXPECT_EQ(pane->GetRowCount(), 16);

  test::FakeDialogs dialogs;
  ControllerHost host(*controller_);
  CEntriesCommands commands(doc, host, dialogs);

  // Eight pairs: "Nuovo doppio" in the entries pane, then the pair selected there and two
  // players added to it with the database pane's "Iscrivi".
  ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(1));
  controller_->UpdateAllViews(kHintCompetitionChosen);
  RunPending();
  std::vector<CMember*> used;
  auto unused = [&](CMember* m) {
    CEntryWarningList warnings;
    return m->GetSexCode() == 1 && std::find(used.begin(), used.end(), m) == used.end() &&
           doubles->CheckEntry(m, warnings) == 0;
  };
  for (int p = 0; p < 8; ++p) {
    // Two men of one club, for a pair of that club.
    std::vector<CMember*> two;
    for (int i = 0; i < db.MemberCount() && two.size() < 2; ++i) {
      CMember* m = db.MemberAt(i);
      if (!unused(m) || (!two.empty() && m->GetClubId() != two[0]->GetClubId())) continue;
      two.push_back(m);
      if (two.size() == 1) {
        // A club with a second man still free, or the next club.
        bool second = false;
        for (int j = i + 1; j < db.MemberCount() && !second; ++j) {
          CMember* o = db.MemberAt(j);
          second = unused(o) && o->GetClubId() == m->GetClubId();
        }
        if (!second) two.clear();
      }
    }
    ASSERT_EQ(two.size(), 2u);
    used.insert(used.end(), two.begin(), two.end());
    const int32_t club = two[0]->GetClubId();
    dialogs.answers.push_back({true, StringFormat("Coppia %d", p + 1), 8.2,
                               [club](CMember& pair) { pair.SetClubId(club); }});
    ASSERT_TRUE(commands.NewPairOrTeam(doubles->CountEntries()));
    RunPending();
    ASSERT_EQ(pane->GetRowCount(), p + 1);
    pane->SelectRows({p});
    pane->UpdateComponentPanel();
    auto* pair = dynamic_cast<CLeader*>(doc.Meeting().Gare().GetSelectedEntry());
    ASSERT_NE(pair, nullptr);
    for (CMember* m : two) {
      CEntryWarningList warnings;
      ASSERT_EQ(doubles->CheckAddToTeam(pair, m, warnings), 0)
          << (warnings.empty() ? std::string() : warnings.front().text);
    }
    SelectInDatabasePane(databasePane, two);
    ASSERT_TRUE(databasePane->RunCommand(CDatabaseCommands::kCmdEnter));
    ASSERT_EQ(pair->GetComponentCount(), 2) << p;
  }
  RunPending();
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "entries_main_window_doubles").empty());

  // A player's details through the player card: a new bib number and fee.
  ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(0));
  controller_->UpdateAllViews(kHintCompetitionChosen);
  RunPending();
  CMember* edited = pane->GetRowMember(0);
  pane->SelectRows({0});
  bool cardShown = false;
  WhenModalDialog<CPlayerCard>(frame_, [&cardShown] {
    CPlayerCard* card = FindModalDialog<CPlayerCard>();
    ASSERT_NE(card, nullptr);
    cardShown = true;
    auto* bib = dynamic_cast<wxTextCtrl*>(card->FindWindow(CPlayerCard::kIdBib));
    auto* fee = dynamic_cast<wxTextCtrl*>(card->FindWindow(CPlayerCard::kIdFee));
    ASSERT_NE(bib, nullptr);
    ASSERT_NE(fee, nullptr);
    bib->SetValue("999");
    fee->SetValue("8.20");
    ASSERT_TRUE(card->Validate() && card->TransferDataFromWindow());
    card->EndModal(wxID_OK);
  });
  pane->Commands().EntryDetails(pane->GetSelection());
  EXPECT_TRUE(cardShown);
  EXPECT_EQ(edited->GetOwnBibNumber(), 999);

  // One entry removed.
  CMember* removed = singles->Entries().GetMember(15);
  prompter_.ExpectMessage(kRemoveQuestionText, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  commands.DeleteEntries({singles->Entries().GetMembers(), {15}});
  EXPECT_EQ(singles->CountEntries(), 15);
  EXPECT_EQ(singles->Entries().IndexOf(removed), -1);

  // The pane shows it all.
  RunPending();
  EXPECT_EQ(pane->GetRowCount(), 15);
  EXPECT_EQ(pane->CellText(0, kEntryBibColumn), "999");
  EXPECT_EQ(pane->CellText(0, kEntryFeeColumn), "8.20");
  // The pane's menu commands are in the menus, enabled by its selection.
  for (int id : {kCmdFindInRightPane, kCmdSanctions, kCmdLastMatch, kCmdReassignFee, kCmdFindEntry,
                 kCmdRestorePlaceholders}) {
    EXPECT_NE(frame_->GetMenuBar()->FindItem(ToWindowId(id)), nullptr) << id;
  }
  EXPECT_TRUE(pane->IsCommandEnabled(kCmdFindEntry));
  EXPECT_FALSE(pane->IsCommandEnabled(kCmdSanctions));
  pane->SelectRows({0});
  EXPECT_TRUE(pane->IsCommandEnabled(kCmdSanctions));
  EXPECT_FALSE(::test::SaveWindowPicture(frame_, "entries_main_window").empty());

  // Saved and read back.
  const std::string path = Path("gara.man");
  ASSERT_TRUE(controller_->SaveTo(path));
  EXPECT_FALSE(doc.IsModified());
  test::FakeShell shell;
  CQornDoc reread(&shell);
  ASSERT_TRUE(reread.OnOpenDocument(path));
  const CGare& gare = reread.Meeting().Gare();
  ASSERT_EQ(gare.Count(), 2);
  const CGara* s = gare.GetAt(0);
  const CGara* d = gare.GetAt(1);
  ASSERT_EQ(s->CountEntries(), 15);
  ASSERT_EQ(d->CountEntries(), 8);
  CIscrizione entry;
  ASSERT_TRUE(s->Entries().GetEntry(0, &entry));
  EXPECT_EQ(entry.fee, 820);
  EXPECT_EQ(entry.member->GetOwnBibNumber(), 999);
  EXPECT_EQ(entry.member->GetUniqueId(), edited->GetUniqueId());
  for (int p = 0; p < 8; ++p) {
    const CMember* pair = d->Entries().GetMember(p);
    EXPECT_EQ(pair->GetDisplayName(true), StringFormat("Coppia %d", p + 1));
    EXPECT_EQ(pair->ComponentCount(), 2);
    ASSERT_TRUE(d->Entries().GetEntry(p, &entry));
    EXPECT_EQ(entry.fee, 820);
  }
}

}  // namespace
}  // namespace qorn
