// Documents handed over by a later launch: the running program takes the path over its socket,
// comes to the front and opens the document with the question whether to save the current one;
// while a dialog is up, or before the main window runs, the document waits.
#include "shell/hand_over.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "document/qorn_doc_test_util.h"
#include "foundation/text_helpers.h"
#include "main_window_test_util.h"
#include "platform/folders.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/profile.h"
#include "platform/system_error_text.h"
#include "shell/command_failure.h"
#include "shell/main_frame.h"
#include "shell/qorn_app.h"
#include "support/hand_over.h"
#include "support/not_a_file.h"
#include "support/ui/window_test_util.h"
#include "support/wait.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using test::QornDocTest;

using test::RunPending;

// The person's prompter, but when its next question comes, act runs first (a later launch while
// the question is up).
class ActDuringQuestion : public Prompter {
 public:
  ActDuringQuestion(Prompter& person, std::function<void()> act)
      : person_(person), act_(std::move(act)) {
    previous_ = SetCurrentPrompter(this);
  }
  ~ActDuringQuestion() override { SetCurrentPrompter(previous_); }
  Answer ShowMessage(const MessageRequest& request) override {
    if (request.kind == MessageKind::Question && act_) std::exchange(act_, nullptr)();
    return person_.ShowMessage(request);
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    return person_.ShowFileDialog(request);
  }
  std::optional<std::string> PromptText(const TextPromptRequest& request) override {
    return person_.PromptText(request);
  }

 private:
  Prompter& person_;
  std::function<void()> act_;
  Prompter* previous_ = nullptr;
};

class HandOverTest : public QornDocTest, public test::MainWindowHost {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    WriteProfileInt("Settings", "DefaultEmptyDB", 1);
    StartMainWindow();
    ASSERT_FALSE(HasFatalFailure());
    std::filesystem::create_directories(Path("run"));
    first_ = Path("prima.man");
    second_ = Path("seconda.man");
    ASSERT_TRUE(controller_->SaveTo(second_));
    ASSERT_TRUE(controller_->SaveTo(first_));
    frame_->Show();
    RunPending();
  }
  void TearDown() override {
    receiver_.reset();
    CloseMainWindow();
    QornDocTest::TearDown();
  }

  void MakeReceiver(bool withFrame = true) {
    haveFrame_ = withFrame;
    receiver_ = std::make_unique<CHandOverReceiver>(
        [this]() -> wxFrame* { return haveFrame_ ? frame_ : nullptr; },
        [this] { return controller_.get(); });
    ASSERT_TRUE(receiver_->Listen(Path("run")));
  }
  // Runs the event loop's work until the document is path.
  bool WaitForDocument(const std::string& path) {
    return test::WaitUntil(
        [&] {
          RunPending();
          return controller_->Doc().GetPathName() == path;
        },
        test::kHungTestDeadline, [] { wxTheApp->Yield(true); });
  }

  std::unique_ptr<CHandOverReceiver> receiver_;
  bool haveFrame_ = true;
  std::string first_;
  std::string second_;
};

TEST_F(HandOverTest, ALaterLaunchOpensItsDocumentAfterTheSaveQuestion) {
  MakeReceiver();
  controller_->SetModified();
  prompter_.ExpectMessage("Salvare le modifiche apportate a prima.man?", MessageKind::Question,
                          MessageButtons::YesNoCancel, Answer::No);
  std::string error;
  // What a second launch does, with a spelling of its own.
  ASSERT_TRUE(::test::HandOverToRunningInstance(Path("run/../seconda.man"), Path("run"), &error))
      << error;
  ASSERT_TRUE(WaitForDocument(second_));
  EXPECT_TRUE(receiver_->Pending().empty());
  EXPECT_EQ(controller_->Recent().Get(0), second_);

  // The document that is open already, modified: the person is asked whether to drop the changes
  // and read the file again, and "No" keeps it as it is. The hand-overs are taken in their order:
  // once a later one asks its save question, the earlier one has been dealt with.
  controller_->SetModified();
  prompter_
      .ExpectMessage(StringFormat(kReloadDocumentFormat, "seconda.man"), MessageKind::Question,
                     MessageButtons::YesNo, Answer::No)
      .WithDefaultButton(1);
  ASSERT_TRUE(::test::HandOverToRunningInstance(second_, Path("run"), &error)) << error;
  // (Had the earlier one reopened the document, nothing would be modified and nobody asked.)
  prompter_.ExpectMessage("Salvare le modifiche apportate a seconda.man?", MessageKind::Question,
                          MessageButtons::YesNoCancel, Answer::Cancel);
  ASSERT_TRUE(::test::HandOverToRunningInstance(first_, Path("run"), &error)) << error;
  EXPECT_TRUE(test::WaitUntil(
      [&] {
        RunPending();
        return prompter_.Remaining() == 0;
      },
      test::kHungTestDeadline, [] { wxTheApp->Yield(true); }));
  EXPECT_TRUE(controller_->Doc().IsModified());
  EXPECT_EQ(controller_->Doc().GetPathName(), second_);
}

TEST_F(HandOverTest, ADocumentWaitsWhileADialogIsUpOrThereIsNoWindow) {
  MakeReceiver(false);
  // No window yet: it waits.
  receiver_->Receive(second_);
  for (int i = 0; i < 5; ++i) RunPending();
  EXPECT_EQ(receiver_->Pending().size(), 1u);
  EXPECT_EQ(controller_->Doc().GetPathName(), first_);

  // The window runs, but a dialog is up: still waiting until it closes.
  haveFrame_ = true;
  wxDialog dialog(frame_, wxID_ANY, "Finestra");
  size_t waitingWhileUp = 0;
  std::string documentWhileUp;
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    waitingWhileUp = receiver_->Pending().size();
    documentWhileUp = controller_->Doc().GetPathName();
    dialog.EndModal(wxID_OK);
  });
  closer.StartOnce(3 * kHandOverRetryMs);
  EXPECT_EQ(CHandOverReceiver::ModalDepth(), 0);
  dialog.ShowModal();
  EXPECT_EQ(waitingWhileUp, 1u);
  EXPECT_EQ(documentWhileUp, first_);
  EXPECT_EQ(CHandOverReceiver::ModalDepth(), 0);
  ASSERT_TRUE(WaitForDocument(second_));
  EXPECT_TRUE(receiver_->Pending().empty());
}

// Under the program's application object, the save question of a handed-over document throws:
// the person is told, and the documents later launches hand over still open, at once.
TEST_F(HandOverTest, ALaterDocumentOpensAfterAnOpeningThatThrew) {
  wxAppConsole* const tests = wxAppConsole::GetInstance();
  auto program = std::make_unique<CQornApp>();
  wxAppConsole::SetInstance(program.get());
  MakeReceiver();
  controller_->SetModified();
  {
    // The next question throws, as a lack of memory would.
    ActDuringQuestion failing(prompter_, [] { throw std::runtime_error("domanda guasta"); });
    prompter_.ExpectMessage(
        StringFormat(kInternalErrorFormat, "domanda guasta") + "\n\n" + kMeetingUntrustedText,
        MessageKind::Error, MessageButtons::Ok, Answer::Ok);
    receiver_->Receive(second_);
    RunPending();
    prompter_.Verify();
  }
  EXPECT_EQ(controller_->Doc().GetPathName(), first_);

  // The next launch's document: its question comes at once, and it opens.
  prompter_.ExpectMessage("Salvare le modifiche apportate a prima.man?", MessageKind::Question,
                          MessageButtons::YesNoCancel, Answer::No);
  receiver_->Receive(second_);
  RunPending();
  prompter_.Verify();
  EXPECT_EQ(controller_->Doc().GetPathName(), second_);
  EXPECT_TRUE(receiver_->Pending().empty());

  receiver_.reset();
  program.reset();
  wxAppConsole::SetInstance(tests);
}

// A later launch naming a FIFO (or a folder, a socket, a link to a FIFO, a missing file) is
// refused by the running program with a message naming it; opening it never waits for a writer,
// so the documents of the next launches still open.
TEST_F(HandOverTest, ALaunchNamingSomethingThatIsNotAFileIsRefusedAndTheNextOneOpens) {
  MakeReceiver();
  const std::string folder = Path("nomi");
  const auto names = test::MakeNamesThatAreNotFiles(folder);
  test::FifoWatchdog watchdog(test::FifoOf(folder));
  std::string error;
  for (const test::NotAFile& name : names) {
    SCOPED_TRACE(name.kind);
    // The launch sends the name as the person gave it: a link to a FIFO is refused under the
    // link's own name.
    prompter_.ExpectMessage(
        StringFormat(kDocOpenFailedFormat, name.path.c_str(), name.reason.c_str()),
        MessageKind::Error, MessageButtons::Ok, Answer::Ok);
    ASSERT_TRUE(::test::HandOverToRunningInstance(name.path, Path("run"), &error)) << error;
    EXPECT_TRUE(test::WaitUntil(
        [&] {
          RunPending();
          return prompter_.Remaining() == 0 && receiver_->Pending().empty();
        },
        test::kHungTestDeadline, [] { wxTheApp->Yield(true); }));
    prompter_.Verify();
  }
  ASSERT_TRUE(::test::HandOverToRunningInstance(second_, Path("run"), &error)) << error;
  EXPECT_TRUE(WaitForDocument(second_));
  EXPECT_TRUE(watchdog.Returned()) << "the running program waited in the open of the FIFO";
}

// A launch while the closing program asks whether to save: once the person has answered, the
// document that launch handed over stops the close and opens. Once the close is decided, later
// launches are told so, and open their documents themselves when the program has gone.
TEST_F(HandOverTest, ADocumentHandedOverWhileTheProgramClosesIsNotLost) {
  MakeReceiver();
  // What the application sets up.
  controller_->SetCloseCheck([this] { return receiver_->BeginClosing(); });
  controller_->SetModified();
  std::string error;
  // The person cancels the close: the program stays, and the document opens after the question.
  {
    ActDuringQuestion launch(prompter_, [&] {
      EXPECT_EQ(SendToRunningInstance(first_, Path("run"), &error), HandOverAnswer::kTaken)
          << error;
    });
    prompter_.ExpectMessage("Salvare le modifiche apportate a prima.man?", MessageKind::Question,
                            MessageButtons::YesNoCancel, Answer::Cancel);
    EXPECT_FALSE(frame_->Close());
    // The open file itself, modified: the question whether to read it again, "No" keeps it.
    prompter_
        .ExpectMessage(StringFormat(kReloadDocumentFormat, "prima.man"), MessageKind::Question,
                       MessageButtons::YesNo, Answer::No)
        .WithDefaultButton(1);
    EXPECT_TRUE(test::WaitUntil(
        [&] {
          RunPending();
          return prompter_.Remaining() == 0 && receiver_->Pending().empty();
        },
        test::kHungTestDeadline, [] { wxTheApp->Yield(true); }));
  }
  prompter_.Verify();
  {
    ActDuringQuestion launch(prompter_, [&] {
      EXPECT_EQ(SendToRunningInstance(second_, Path("run"), &error), HandOverAnswer::kTaken)
          << error;
    });
    prompter_.ExpectMessage("Salvare le modifiche apportate a prima.man?", MessageKind::Question,
                            MessageButtons::YesNoCancel, Answer::No);
    // The document opens as any other: the meeting's changes are asked for again.
    prompter_.ExpectMessage("Salvare le modifiche apportate a prima.man?", MessageKind::Question,
                            MessageButtons::YesNoCancel, Answer::No);
    // (Closed, the program would end now, and the document with it.)
    ASSERT_FALSE(frame_->Close()) << "the program closes with the document not opened";
    ASSERT_TRUE(WaitForDocument(second_));
  }
  prompter_.Verify();
  EXPECT_TRUE(frame_->IsShown());
  EXPECT_TRUE(receiver_->Pending().empty());

  // Nothing waits: the close goes on, and a launch from then on is told that the program closes.
  EXPECT_TRUE(controller_->CanClose());
  EXPECT_EQ(SendToRunningInstance(first_, Path("run"), &error), HandOverAnswer::kClosing);
  RunPending();
  EXPECT_TRUE(receiver_->Pending().empty());
  EXPECT_EQ(controller_->Doc().GetPathName(), second_);
}

// While the person's close is stopped by a document taken during the save question, the launches
// that come meanwhile are taken as well: none is told that the program closes, which it does not.
TEST_F(HandOverTest, ALaunchDuringAStoppedCloseIsNeverToldThatTheProgramCloses) {
  MakeReceiver();
  // A document taken and not opened yet: every close is stopped.
  receiver_->Receive(second_);
  std::atomic<int> taken{0};
  std::atomic<int> closing{0};
  std::atomic<bool> stop{false};
  std::thread launches([&] {
    std::string error;
    while (!stop) {
      switch (SendToRunningInstance(first_, Path("run"), &error)) {
        case HandOverAnswer::kTaken:
          ++taken;
          break;
        case HandOverAnswer::kClosing:
          ++closing;
          break;
        default:
          ADD_FAILURE() << error;
          stop = true;
      }
    }
  });
  // The closes are tried while the launches are served, until enough were served meanwhile.
  int stopped = 0;
  EXPECT_TRUE(test::WaitUntil(
      [&] {
        for (int i = 0; i < 50; ++i) stopped += receiver_->BeginClosing() ? 0 : 1;
        return taken + closing >= 1500 || stop;
      },
      test::kHungTestDeadline));
  stop = true;
  launches.join();
  EXPECT_EQ(closing, 0) << "of " << taken + closing << " launches";
  EXPECT_GT(stopped, 0);
  EXPECT_EQ(controller_->Doc().GetPathName(), first_);
}

// The window of a launch waiting for its turn, once it is up.
wxDialog* LaunchNotice() {
  for (wxWindow* window : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(window);
    if (dialog != nullptr && dialog->IsModal() &&
        wxWindow::FindWindowByName(kLaunchWaitTextName, dialog) != nullptr)
      return dialog;
  }
  return nullptr;
}

// Waits until the launch's window says text.
bool WaitForNotice(const std::string& text) {
  const bool shown = test::WaitUntil(
      [&] {
        wxDialog* dialog = LaunchNotice();
        return dialog != nullptr &&
               wxWindow::FindWindowByName(kLaunchWaitTextName, dialog)->GetLabel() == ToWx(text);
      },
      test::kHungTestDeadline, [] { wxTheApp->Yield(true); });
  if (!shown) ADD_FAILURE() << "the launch never said: " << text;
  return shown;
}

// A launch whose turn does not come says, after a while, what it waits for, and says it anew when
// that changes: a program that starts (it holds the gate), then a program that holds the lock and
// does not listen. The window closes by itself once the turn comes; "Annulla" gives up at once.
TEST_F(HandOverTest, AWaitingLaunchSaysWhatItWaitsFor) {
  const std::string folder = Path("turni");
  std::filesystem::create_directories(folder);
  InstanceLock gate;
  InstanceLock lock;
  ASSERT_EQ(gate.Acquire(kLaunchGateName, folder), InstanceLock::Result::Acquired);
  ASSERT_EQ(lock.Acquire(kInstanceLockName, folder), InstanceLock::Result::Acquired);
  wxTheApp->CallAfter([&] {
    WaitForNotice(LaunchWaitText(CLaunchTurn::Stage::kGate, second_));
    gate.Release();
    WaitForNotice(LaunchWaitText(CLaunchTurn::Stage::kProgramEnd, second_));
    lock.Release();
  });
  auto turn = std::make_shared<CLaunchTurn>(folder);
  std::optional<CLaunchTurn::Result> result =
      TakeLaunchTurn(turn, second_, std::chrono::milliseconds(0));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, CLaunchTurn::Result::kRun);
  EXPECT_TRUE(turn->HoldsGate());
  EXPECT_EQ(LaunchNotice(), nullptr);
  turn->ReleaseGate();

  // The person gives up while the program still holds the lock, or while its listener never
  // takes the document (it never accepts the launch). A launch given up on is left to end with
  // its process: each waits in a folder of its own.
  auto giveUpAt = [&](CLaunchTurn::Stage stage) {
    wxTheApp->CallAfter([&, stage] {
      WaitForNotice(LaunchWaitText(stage, second_));
      if (wxDialog* notice = LaunchNotice()) {
        wxWindow* cancel = notice->FindWindow(wxID_CANCEL);
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        click.SetEventObject(cancel);
        cancel->GetEventHandler()->ProcessEvent(click);
      }
    });
  };
  ASSERT_EQ(lock.Acquire(kInstanceLockName, folder), InstanceLock::Result::Acquired);
  giveUpAt(CLaunchTurn::Stage::kProgramEnd);
  EXPECT_FALSE(
      TakeLaunchTurn(std::make_shared<CLaunchTurn>(folder), second_, std::chrono::milliseconds(0))
          .has_value());
  EXPECT_TRUE(lock.IsHeld());

  const std::string deafFolder = Path("muto");
  std::filesystem::create_directories(deafFolder);
  InstanceLock deafLock;
  ASSERT_EQ(deafLock.Acquire(kInstanceLockName, deafFolder), InstanceLock::Result::Acquired);
  const int deaf = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = deafFolder + "/" + kHandOverSocketName;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(deaf, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(deaf, 1), 0);
  giveUpAt(CLaunchTurn::Stage::kHandOver);
  EXPECT_FALSE(TakeLaunchTurn(std::make_shared<CLaunchTurn>(deafFolder), second_,
                              std::chrono::milliseconds(0))
                   .has_value());
  close(deaf);
  deafLock.Release();
  lock.Release();

  // A turn that comes before the while is over shows nothing: the running program takes the
  // document.
  MakeReceiver();
  ASSERT_EQ(lock.Acquire(kInstanceLockName, Path("run")), InstanceLock::Result::Acquired);
  result =
      TakeLaunchTurn(std::make_shared<CLaunchTurn>(Path("run")), second_, test::kHungTestDeadline);
  EXPECT_EQ(result, std::optional(CLaunchTurn::Result::kHandedOver));
  EXPECT_EQ(LaunchNotice(), nullptr);
  ASSERT_TRUE(WaitForDocument(second_));
}

// What taking a launch's path throws on the channel's thread is told on the main thread, and the
// meeting, which that work never touched, stays as it is: not marked untrusted nor modified.
TEST_F(HandOverTest, AFailureTakingALaunchsPathLeavesTheMeetingAsItIs) {
  wxAppConsole* const tests = wxAppConsole::GetInstance();
  auto program = std::make_unique<CQornApp>();
  wxAppConsole::SetInstance(program.get());
  MakeReceiver();
  prompter_.ExpectMessage(StringFormat(kInternalErrorFormat, SystemErrorText(ENOMEM).c_str()) +
                              "\n\n" + kMeetingNotChangedText,
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  std::thread channel([&] { receiver_->Failed(std::make_exception_ptr(std::bad_alloc())); });
  channel.join();
  RunPending();
  prompter_.Verify();
  EXPECT_FALSE(controller_->Doc().IsUntrusted());
  EXPECT_FALSE(controller_->Doc().IsModified());

  receiver_.reset();
  program.reset();
  wxAppConsole::SetInstance(tests);
}

}  // namespace
}  // namespace qorn
