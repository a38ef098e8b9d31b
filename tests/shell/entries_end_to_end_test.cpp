// Entering a meeting from start to file with the program's wiring and main window: the sample
// database, a singles and a doubles competition, sixteen players and eight pairs, a player's
// details edited, an entry removed, the document saved and read back. A picture of the main
// window with the entries pane (<build tree>/artifacts/entries_main_window.png).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/menu.h>

#include <filesystem>

#include "app/program_wiring.h"
#include "database/database.h"
#include "entries/entries_pane.h"
#include "entries/entries_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "platform/profile.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "support/window_picture.h"
#include "ui/command_ids.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

void RunPending() {
  wxTheApp->ProcessPendingEvents();
  wxTheApp->ProcessIdle();
}

// The build tree this test binary belongs to (<tree>/tests/shell/qorn_shell_tests).
fs::path BuildTree() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path().parent_path().parent_path();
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

class EntriesEndToEndTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    WireProgram();
    WriteProfileInt("Settings", "DefaultEmptyDB", 1);
    controller_ = std::make_unique<CDocController>();
    frame_ = new CMainFrame(*controller_);
    ASSERT_TRUE(controller_->StartDocument({}));
    frame_->Show();
    RunPending();
  }
  void TearDown() override {
    controller_->SetModified(false);
    frame_->Destroy();
    RunPending();
    controller_.reset();
    QornDocTest::TearDown();
  }

  std::unique_ptr<CDocController> controller_;
  CMainFrame* frame_ = nullptr;
};

TEST_F(EntriesEndToEndTest, SixteenPlayersAndEightPairsEnteredSavedAndReadBack) {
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

  // Sixteen men the singles accepts, and sixteen more for the pairs.
  std::vector<CMember*> men;
  for (int i = 0; i < db.MemberCount() && men.size() < 48; ++i) {
    CMember* m = db.MemberAt(i);
    CEntryWarningList warnings;
    if (m->GetSexCode() == 1 && singles->CheckEntry(m, warnings) < 3) men.push_back(m);
  }
  ASSERT_GE(men.size(), 32u);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(singles->AddEntry(men[i], -1.0), 1);
  controller_->UpdateAllViews(2);
  RunPending();

  test::FakeDialogs dialogs;
  ControllerHost host(*controller_);
  CEntriesCommands commands(doc, host, dialogs);

  // Eight pairs through "Nuovo doppio", each made of two players.
  ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(1));
  for (int p = 0; p < 8; ++p) {
    dialogs.answers.push_back({true, StringFormat("Coppia %d", p + 1), 8.2, {}});
    ASSERT_TRUE(commands.NewPairOrTeam(doubles->CountEntries()));
    auto* pair = dynamic_cast<CLeader*>(doubles->Entries().GetMember(p));
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->AddComponent(men[16 + 2 * p], 2), 1);
    ASSERT_EQ(pair->AddComponent(men[17 + 2 * p], 2), 1);
  }
  EXPECT_TRUE(doc.IsModified());

  // A player's details: a new bib number and fee.
  ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(0));
  controller_->UpdateAllViews(2);
  CMember* edited = singles->Entries().GetMember(0);
  dialogs.answers.push_back({true, "", 8.2, [](CMember& m) { m.SetBibNumber(999); }});
  commands.EntryDetails({singles->Entries().GetMembers(), {0}});

  // One entry removed.
  CMember* removed = singles->Entries().GetMember(15);
  prompter_.ExpectMessage(kRemoveQuestionText, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  commands.DeleteEntries({singles->Entries().GetMembers(), {15}});
  EXPECT_EQ(singles->CountEntries(), 15);
  EXPECT_EQ(singles->Entries().IndexOf(removed), -1);

  // The pane shows it all.
  RunPending();
  CPlayersDlg* pane = frame_->GetEntriesPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetRowCount(), 15);
  EXPECT_EQ(pane->CellText(0, 3), "999");
  EXPECT_EQ(pane->CellText(0, 8), "8.20");
  // The pane's menu commands are in the menus, enabled by its selection.
  for (int id : {32928, 32939, 32940, 32946, 32995, 33001}) {
    EXPECT_NE(frame_->GetMenuBar()->FindItem(ToWindowId(id)), nullptr) << id;
  }
  EXPECT_TRUE(pane->IsCommandEnabled(CPlayersDlg::kCmdFindEntry));
  EXPECT_FALSE(pane->IsCommandEnabled(CPlayersDlg::kCmdSanctions));
  pane->SelectRows({0});
  EXPECT_TRUE(pane->IsCommandEnabled(CPlayersDlg::kCmdSanctions));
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
