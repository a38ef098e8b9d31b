// What the end-to-end tests of the main window share: the program's wiring and a main frame over
// a new document, the build tree's sample database, and a person who says Yes to every question.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "database/database.h"
#include "document/qorn_doc_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "shell/command_table.h"
#include "shell/doc_controller.h"
#include "shell/main_frame.h"
#include "support/ui/window_test_util.h"
#include "ui/wx_text.h"
#include "views/bracket_view.h"

namespace qorn::test {

// The build tree this test binary belongs to (<tree>/tests/shell/qorn_shell_tests).
inline std::filesystem::path BuildTree() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path().parent_path().parent_path();
}

// The sample database the build makes.
inline std::filesystem::path SampleDatabase() {
  return BuildTree() / "share" / "qorn" / "data" / "ldatabase.tdb";
}

// The person says Yes to every question and OK to every message; the texts are kept.
class YesPerson : public Prompter {
 public:
  YesPerson() : previous_(SetCurrentPrompter(this)) {}
  ~YesPerson() override { SetCurrentPrompter(previous_); }
  std::vector<std::string> texts;
  Answer ShowMessage(const MessageRequest& request) override {
    texts.push_back(request.text);
    return request.buttons == MessageButtons::YesNo ||
                   request.buttons == MessageButtons::YesNoCancel
               ? Answer::Yes
               : Answer::Ok;
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<std::string> PromptText(const TextPromptRequest&) override { return std::nullopt; }

 private:
  Prompter* previous_;
};

// The modal dialog that what the caller does next opens, cancelled as soon as it is up: the
// title it had, empty while none came up.
inline std::shared_ptr<std::string> CancelNextModal() {
  auto title = std::make_shared<std::string>();
  wxTheApp->CallAfter([title] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(window);
      if (dialog == nullptr || !dialog->IsModal()) continue;
      *title = FromWx(dialog->GetTitle());
      dialog->EndModal(wxID_CANCEL);
      return;
    }
  });
  return title;
}

// The program's main window over a new document, as the program makes them: the document
// controller and the frame, and the calls that open and close them. What every test that runs
// the main frame holds.
class MainWindowHost {
 protected:
  // The program starts: the document controller and the main window over a new document, not
  // shown yet.
  void StartMainWindow() {
    controller_ = std::make_unique<CDocController>();
    frame_ = new CMainFrame(*controller_);
    ASSERT_TRUE(controller_->StartDocument({}));
  }
  // The same, shown (at width x height where given).
  void OpenMainWindow(int width = 0, int height = 0) {
    StartMainWindow();
    if (width > 0) frame_->SetSize(width, height);
    frame_->Show();
    RunPending();
  }
  // The window closed without a question about saving, and the document controller gone.
  void CloseMainWindow() {
    if (controller_ != nullptr) controller_->SetModified(false);
    if (frame_ != nullptr) frame_->Destroy();
    frame_ = nullptr;
    RunPending();
    controller_.reset();
  }

  CQornDoc& TheDoc() { return controller_->Doc(); }
  // The competition of the meeting with this sigla; null, with the test failed, when there is
  // none.
  CGara* Gara(const std::string& sigla) {
    for (CGara* g : TheDoc().Meeting().Gare().GetAll())
      if (g->GetSigla() == sigla) return g;
    ADD_FAILURE() << "no competition " << sigla;
    return nullptr;
  }

  std::unique_ptr<CDocController> controller_;
  CMainFrame* frame_ = nullptr;
};

// The program's wiring and its main window over a new document (an empty player database at
// start, no draw constraints), shown at 1024 x 768 unless the test says otherwise.
class MainWindowTest : public QornDocTest, public MainWindowHost {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    WireProgram();
    WriteProfileInt("Settings", "DefaultEmptyDB", 1);
    MachineProfile().WriteInt("Settings", "TreeAnnealerMask", 0);
    OpenMainWindow(sized_ ? 1024 : 0, 768);
  }
  void TearDown() override {
    CloseMainWindow();
    QornDocTest::TearDown();
  }

  // The build tree's sample database loaded into the document; false, with the test failed, when
  // it cannot be.
  bool LoadSampleDatabase() {
    const std::filesystem::path sample = SampleDatabase();
    EXPECT_TRUE(std::filesystem::exists(sample)) << sample;
    const bool loaded = controller_->Doc().LoadPlayerDatabase(sample.string(), 0, true) == 1;
    EXPECT_TRUE(loaded) << "the sample database cannot be loaded";
    return loaded;
  }

  // Enters n men of the loaded database into gara, passing over the first `first` of them; makes
  // gara the current competition and refreshes the views.
  void EnterMen(CGara* gara, int n, int first = 0) {
    CQornDoc& doc = controller_->Doc();
    CDataBase& db = *doc.GetDatabase();
    int seen = 0;
    int entered = 0;
    for (int i = 0; i < db.MemberCount() && entered < n; ++i) {
      CMember* m = db.MemberAt(i);
      if (m->GetSexCode() != 1 || seen++ < first) continue;
      EXPECT_EQ(gara->AddEntry(m, -1.0), 1);
      ++entered;
    }
    EXPECT_EQ(entered, n);
    CGare& gare = doc.Meeting().Gare();
    EXPECT_TRUE(gare.SetCurrent(gare.IndexOf(gara)));
    controller_->UpdateAllViews(kRefreshViewsHint);
    RunPending();
  }

  // The draw of the current competition through the menu command, every question answered Yes.
  // True when the competition has its phase object.
  bool DrawFromMenu(CGara* gara) {
    YesPerson person;
    EXPECT_TRUE(frame_->RunCommand(kCmdCreateDraw));
    RunPending();
    EXPECT_NE(gara->GetTournament(), nullptr) << (person.texts.empty() ? "" : person.texts.back());
    return gara->GetTournament() != nullptr;
  }

  // The sample database's first n men entered into a new competition of the given formula
  // (groups of groupSize where it has groups), made the current one and shown. Null when the
  // sample database cannot be loaded.
  CGara* EnterSampleMen(const char* sigla, int formula, int groupSize, int n) {
    if (!LoadSampleDatabase()) return nullptr;
    CGara* gara = AddGara(controller_->Doc().Meeting(), "SMN", sigla);
    gara->SetFormula(formula, 0, 0);
    if (groupSize > 0) gara->SetGroupSize(groupSize);
    EnterMen(gara, n);
    return gara;
  }

  // The knock-out tab brought to the front and the views refreshed: its tree view, laid out.
  CDMatchView* ShowTree() {
    frame_->OnTabMessage(kTabActivate, kViewKnockout);
    controller_->UpdateAllViews(kRefreshViewsHint);
    RunPending();
    CDMatchView* view = frame_->GetBracketView();
    EXPECT_NE(view, nullptr);
    if (view != nullptr) {
      EXPECT_TRUE(view->Rules().IsLayoutValid());
    }
    return view;
  }

  bool sized_ = true;
};

}  // namespace qorn::test
