// "File > Import gare/risultati" from the main window: a meeting run on two computers, whose Top 12
// had been stepped forward and back before the copies parted, comes together again; the merged
// file is saved and opened in place of the open one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>

#include <string>

#include "document/aux_document.h"
#include "document/full_simulation.h"
#include "engines/grouped_matches.h"
#include "formats/topx_interface.h"
#include "formats/topx_tournament.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/my_file.h"
#include "model/tournament.h"
#include "shell/main_window_test_util.h"
#include "shell/selective_merge_dlg.h"

namespace qorn {
namespace {

constexpr const char* kMeetingFilter = "File manifestazione (*.man)|*.man||";

class MergeEndToEndTest : public test::MainWindowTest {
 protected:
  static CGara* Find(CGare& gare, const std::string& sigla) {
    for (CGara* g : gare.GetAll()) {
      if (g->GetSigla() == sigla) return g;
    }
    return nullptr;
  }
  static int Decided(CGara& gara) {
    auto* topx = dynamic_cast<CTopXTournament*>(gara.GetTournament());
    if (topx == nullptr || topx->GetPlay() == nullptr) return -1;
    int n = 0;
    CTopXInterface* play = topx->GetPlay();
    for (int stage = 0; stage < play->GetStageCount(); ++stage) {
      for (int i = 0; i < play->GetStageMatchCount(stage); ++i) {
        n += play->GetStageMatch(stage, i)->GetStatus() >= kMatchCancelled ? 1 : 0;
      }
    }
    return n;
  }
};

TEST_F(MergeEndToEndTest, TwoComputersCopiesOfOneMeetingMergeFromTheMenu) {
  ASSERT_TRUE(LoadSampleDatabase());
  CQornDoc& doc = controller_->Doc();
  // A Top 12 and a single group, drawn from the menu.
  CGara* top = test::AddGara(doc.Meeting(), "SMN", "T12");
  top->SetFormula(3, 12, 0);
  top->SetGroupSize(4);
  EnterMen(top, 24);
  ASSERT_TRUE(DrawFromMenu(top));
  CGara* group = test::AddGara(doc.Meeting(), "SMN", "GU");
  group->SetFormula(1, 0, 0);
  EnterMen(group, 5, 24);
  ASSERT_TRUE(DrawFromMenu(group));
  // The Top 12 played through, its final's results taken back and the play stepped back to its
  // semifinals: the state both computers start from.
  ASSERT_EQ(SimulateGaraToEnd(*top), 1);
  auto* topx = dynamic_cast<CTopXTournament*>(top->GetTournament());
  ASSERT_NE(topx, nullptr);
  ASSERT_EQ(topx->GetPlay()->GetCurrentStep(), 2);
  ASSERT_GE(topx->GetPlay()->ClearStageResults(3), 0);
  ASSERT_GE(topx->StepTopX(-1), 1);
  ASSERT_EQ(topx->GetPlay()->GetCurrentStep(), 1);
  const int topDecided = Decided(*top);

  // The other computer's copy, in which the single group was played.
  ASSERT_EQ(doc.SaveCopyToFile(Path("base.man")), 1);
  {
    CAuxDocumentData other;
    {
      CFdFile file;
      ASSERT_TRUE(file.Open(Path("base.man"), O_RDONLY));
      ASSERT_EQ(doc.LoadAuxDocument(file, other), 1);
    }
    ASSERT_EQ(SimulateGaraToEnd(*Find(other.Meeting().Gare(), "GU")), 1);
    CFdFile file;
    ASSERT_TRUE(file.Open(Path("other.man"), O_RDWR | O_CREAT | O_TRUNC, 0600));
    ASSERT_EQ(doc.WriteAuxDocument(file, other), 1);
    ASSERT_TRUE(file.Close());
  }
  controller_->SetModified(false);

  const std::string merged = Path("unione.man");
  prompter_.ExpectOpenFile(kMeetingFilter, Path("other.man"));
  prompter_.ExpectSaveFile(kMeetingFilter, merged).WithInitialName("-merged");
  prompter_.ExpectMessage("File salvato correttamente. Caricarlo ora?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::Yes);
  bool chosen = false;
  test::WhenModalOf<CSelectiveMergerDlg>(
      [](CSelectiveMergerDlg* dialog) {
        // Both competitions are proposed: neither is concluded here.
        ASSERT_EQ(dialog->List()->GetItemCount(), 2);
        EXPECT_TRUE(dialog->List()->IsItemChecked(0));
        EXPECT_TRUE(dialog->List()->IsItemChecked(1));
        test::PressEnabledButton(dialog, wxID_OK);
      },
      &chosen);
  EXPECT_TRUE(frame_->RunCommand(kCmdImportMeeting));
  test::RunPending();
  prompter_.Verify();
  ASSERT_TRUE(chosen);

  // The merged meeting is the open one: the group played there, the Top 12 where it was.
  CQornDoc& open = controller_->Doc();
  EXPECT_EQ(open.GetPathName(), merged);
  CGara* mergedGroup = Find(open.Meeting().Gare(), "GU");
  ASSERT_NE(mergedGroup, nullptr);
  EXPECT_TRUE(mergedGroup->IsConcluded());
  CGara* mergedTop = Find(open.Meeting().Gare(), "T12");
  ASSERT_NE(mergedTop, nullptr);
  auto* mergedTopx = dynamic_cast<CTopXTournament*>(mergedTop->GetTournament());
  ASSERT_NE(mergedTopx, nullptr);
  EXPECT_EQ(mergedTopx->GetPlay()->GetCurrentStep(), 1);
  EXPECT_EQ(Decided(*mergedTop), topDecided);
  EXPECT_FALSE(mergedTop->IsConcluded());
}

// "File > Import gare/risultati" of a file whose drawn singles competition is typed as a team
// competition under a code new to the open meeting (its type and its code damaged): the file is
// refused as damaged, where the copy of its draw used to end the program; the open meeting stays
// as it was and is saved.
TEST_F(MergeEndToEndTest, AFileWhoseEntriesDoNotFitTheirTypeIsRefusedFromTheMenu) {
  ASSERT_TRUE(LoadSampleDatabase());
  CQornDoc& doc = controller_->Doc();
  CGara* group = test::AddGara(doc.Meeting(), "SMN", "S1");
  group->SetFormula(1, 0, 0);
  EnterMen(group, 5);
  ASSERT_TRUE(DrawFromMenu(group));
  ASSERT_EQ(SimulateGaraToEnd(*group), 1);
  ASSERT_EQ(doc.SaveCopyToFile(Path("base.man")), 1);
  {
    CAuxDocumentData other;
    {
      CFdFile file;
      ASSERT_TRUE(file.Open(Path("base.man"), O_RDONLY));
      ASSERT_EQ(doc.LoadAuxDocument(file, other), 1);
    }
    CGara* retyped = Find(other.Meeting().Gare(), "S1");
    retyped->SetTypeId(test::TypeIdOf("TFU"));
    retyped->SetSigla("S\xFF");
    CFdFile file;
    ASSERT_TRUE(file.Open(Path("other.man"), O_RDWR | O_CREAT | O_TRUNC, 0600));
    ASSERT_EQ(doc.WriteAuxDocument(file, other), 1);
    ASSERT_TRUE(file.Close());
  }
  controller_->SetModified(false);

  // A merge that took the file would go on to ask what to take: that dialog is refused at once
  // and counted, so that the test fails rather than waits on it.
  class RefuseTheChoice : public wxModalDialogHook {
   public:
    RefuseTheChoice() { Register(); }
    ~RefuseTheChoice() override { Unregister(); }
    int refused = 0;

   protected:
    int Enter(wxDialog* dialog) override {
      if (dynamic_cast<CSelectiveMergerDlg*>(dialog) == nullptr) return wxID_NONE;
      ++refused;
      return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
  } refuseTheChoice;
  prompter_.ExpectOpenFile(kMeetingFilter, Path("other.man"));
  prompter_.ExpectMessage(kDocCorruptText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  prompter_.ExpectMessage("Si desidera visualizzare file di log?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::No);
  EXPECT_TRUE(frame_->RunCommand(kCmdImportMeeting));
  test::RunPending();
  prompter_.Verify();
  EXPECT_EQ(refuseTheChoice.refused, 0) << "the merge asked what to take from the file";

  CQornDoc& open = controller_->Doc();
  EXPECT_EQ(&open, &doc);
  EXPECT_FALSE(open.IsModified());
  ASSERT_EQ(open.Meeting().Gare().Count(), 1);
  EXPECT_TRUE(Find(open.Meeting().Gare(), "S1")->IsConcluded());
  ASSERT_TRUE(open.OnSaveDocument(Path("after.man")));
  CQornDoc reader(&shell_);
  ASSERT_TRUE(reader.OnOpenDocument(Path("after.man")));
  EXPECT_TRUE(Find(reader.Meeting().Gare(), "S1")->IsConcluded());
}

}  // namespace
}  // namespace qorn
