// Exceptions while the main window runs: a menu command that throws, driven through the frame's
// menu event, and any other handler or queued call under the program's application object (a
// dialog's handler while a command runs among them, the start-up's document, the toolkit's own
// catch and the end of a main loop that an exception ended). The program goes on, the person reads
// one message in Italian with the exception's text, and the meeting stays, to be saved: under a
// new name where the failure may have left it half-changed, so that the file it came from stays
// as it was.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "database/ui/database_doc_commands.h"
#include "document/meeting.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "shell/command_failure.h"
#include "shell/command_table.h"
#include "shell/failed_command_test_util.h"
#include "shell/main_window_test_util.h"
#include "shell/qorn_app.h"
#include "shell/selective_merge_dlg.h"
#include "shell/setup_commands.h"

namespace qorn {
namespace {

constexpr const char* kMeetingFilter = "File manifestazione (*.man)|*.man||";

// The person's save dialogs fail with an exception (as any step of a command may throw); every
// other prompt goes to the scripted person.
class SaveDialogThrows : public Prompter {
 public:
  explicit SaveDialogThrows(Prompter& person)
      : person_(person), previous_(SetCurrentPrompter(this)) {}
  ~SaveDialogThrows() override { SetCurrentPrompter(previous_); }
  Answer ShowMessage(const MessageRequest& request) override {
    return person_.ShowMessage(request);
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    if (request.mode == FileDialogRequest::Mode::Save)
      throw std::runtime_error("dialogo non disponibile");
    return person_.ShowFileDialog(request);
  }
  std::optional<std::string> PromptText(const TextPromptRequest& request) override {
    return person_.PromptText(request);
  }
  void BeginBusy() override { person_.BeginBusy(); }
  void EndBusy() override { person_.EndBusy(); }
  bool OpenWithDefaultApplication(const std::string& pathOrUrl) override {
    return person_.OpenWithDefaultApplication(pathOrUrl);
  }

 private:
  Prompter& person_;
  Prompter* previous_;
};

// The first question, message or file dialog a command shows fails with an exception; the rest
// (the failure's own message among them) go to the scripted person.
class FirstPromptThrows : public Prompter {
 public:
  explicit FirstPromptThrows(Prompter& person)
      : person_(person), previous_(SetCurrentPrompter(this)) {}
  ~FirstPromptThrows() override { SetCurrentPrompter(previous_); }
  Answer ShowMessage(const MessageRequest& request) override {
    ThrowOnce();
    return person_.ShowMessage(request);
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest& request) override {
    ThrowOnce();
    return person_.ShowFileDialog(request);
  }
  std::optional<std::string> PromptText(const TextPromptRequest& request) override {
    ThrowOnce();
    return person_.PromptText(request);
  }
  void BeginBusy() override { person_.BeginBusy(); }
  void EndBusy() override { person_.EndBusy(); }
  bool OpenWithDefaultApplication(const std::string& pathOrUrl) override {
    return person_.OpenWithDefaultApplication(pathOrUrl);
  }
  static constexpr const char* kWhat = "richiesta non disponibile";

 private:
  void ThrowOnce() {
    if (thrown_) return;
    thrown_ = true;
    throw std::runtime_error(kWhat);
  }
  Prompter& person_;
  Prompter* previous_;
  bool thrown_ = false;
};

// The program's application object in place of the tests' own while it lives, so that its catches
// take what the handlers throw.
class ProgramApp {
 public:
  ProgramApp() : tests_(wxAppConsole::GetInstance()), program_(std::make_unique<CQornApp>()) {
    wxAppConsole::SetInstance(program_.get());
  }
  ~ProgramApp() {
    program_.reset();
    wxAppConsole::SetInstance(tests_);
  }
  CQornApp& operator*() { return *program_; }
  CQornApp* operator->() { return program_.get(); }

 private:
  wxAppConsole* tests_;
  std::unique_ptr<CQornApp> program_;
};

// An event handler that fails before any of its handlers is called, where the toolkit's own catch
// takes the exception (as when the toolkit calls the program outside a handler).
class FailingBeforeHandlers : public wxEvtHandler {
 protected:
  bool TryBefore(wxEvent&) override { throw std::runtime_error("filtro guasto"); }
};

// A knock-out of eight men, the meeting saved as "meeting.man", a view that fails when asked.
class CommandFailureTest : public test::FailedCommandWindowTest {
 protected:
  static std::string Failure(const std::string& command, const std::string& what, bool untrusted) {
    return StringFormat(kCommandFailedFormat, command.c_str(), what.c_str()) + "\n\n" +
           (untrusted ? kMeetingUntrustedText : kMeetingNotChangedText);
  }
  // A handler's failure while the command ran.
  static std::string DuringCommand(const std::string& command, const std::string& what,
                                   bool untrusted) {
    return StringFormat(kCommandHandlerFailedFormat, command.c_str(), what.c_str()) + "\n\n" +
           (untrusted ? kMeetingUntrustedText : kMeetingNotChangedText);
  }
  static std::string Escaped(const std::string& what) {
    return StringFormat(kInternalErrorFormat, what.c_str()) + "\n\n" + kMeetingUntrustedText;
  }

  // The competition as the meeting holds it: its entries, no draw.
  void ExpectCompetition(int entries) {
    ASSERT_EQ(TheDoc().Meeting().Gare().Count(), 1);
    EXPECT_EQ(TheDoc().Meeting().Gare().GetAt(0), gara_);
    EXPECT_EQ(gara_->Entries().Count(), entries);
    EXPECT_EQ(gara_->GetTournament(), nullptr);
  }

  static std::string ReadFile(const std::string& path) { return ReadText(path); }
};

// "Crea iscrizioni fittizzie" throws half-way: the entries are made, then a view fails as the
// competitions are shown again, before the command has marked the document modified. The program
// goes on with the entries the command made (there is no undo); the meeting is untrusted: marked
// modified, and "Salva" asks for a new name, proposing the recovery name, so that "meeting.man"
// stays as it was. The new file opens with every entry; from then on "Salva" writes it without a
// question.
TEST_F(CommandFailureTest, ACommandThatThrowsHalfWayLeavesItsMeetingToBeSavedUnderANewName) {
  view_.failing = true;
  prompter_.ExpectTextPrompt("Iscrizione fittizia giocatori", "4");
  prompter_.ExpectMessage(Failure("Crea iscrizioni fittizzie", "vista guasta", true),
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  Menu(kCmdFakeEntries);
  prompter_.Verify();
  view_.failing = false;
  ExpectCompetition(12);
  EXPECT_TRUE(TheDoc().IsModified());
  EXPECT_TRUE(controller_->IsUntrusted());

  const std::string copy = Path("meeting-recuperato.man");
  prompter_.ExpectSaveFile(kDocumentFilter, copy).WithInitialName("meeting-recuperato.man");
  Menu(kCmdFileSave);
  prompter_.Verify();
  EXPECT_TRUE(ReadFile(Path("meeting.man")) == saved_) << "the meeting's own file changed";
  EXPECT_EQ(TheDoc().GetPathName(), copy);
  EXPECT_FALSE(TheDoc().IsModified());
  EXPECT_FALSE(controller_->IsUntrusted());
  gara_->SetName("Singolo");
  controller_->SetModified();
  Menu(kCmdFileSave);  // no question
  prompter_.Verify();
  EXPECT_TRUE(ReadFile(Path("meeting.man")) == saved_) << "the meeting's own file changed";

  ASSERT_TRUE(controller_->OpenPath(Path("meeting.man")));
  EXPECT_EQ(TheDoc().Meeting().Gare().GetAt(0)->Entries().Count(), 8);
  ASSERT_TRUE(controller_->OpenPath(copy));
  ASSERT_EQ(TheDoc().Meeting().Gare().Count(), 1);
  const CGara* reopened = TheDoc().Meeting().Gare().GetAt(0);
  EXPECT_EQ(reopened->GetName(), "Singolo");
  EXPECT_EQ(reopened->Entries().Count(), 12);
}

// "File > Import gare/risultati" throws once the merge is done, at the question where to save it,
// with the merge's log pushed as the current sink: the log sinks are as before the command, the
// message says the meeting was not changed (the merge works on a copy), and the meeting is saved
// over its own file as before.
TEST_F(CommandFailureTest, AMergeThatThrowsLeavesTheMeetingAndTheLogAsTheyWere) {
  // The other file holds a competition the meeting has not.
  CGara* other = test::AddGara(TheDoc().Meeting(), "SMN", "S2");
  ASSERT_EQ(TheDoc().SaveCopyToFile(Path("other.man")), 1);
  ASSERT_EQ(TheDoc().Meeting().Gare().Remove(other), 1);
  controller_->SetModified(false);
  std::vector<std::string> lines;
  LogSinkConfig sink;
  sink.mode = kLogSinkCallback;
  sink.maxLevel = 0;
  sink.userData = &lines;
  sink.callback = [](void* data, const char* text) {
    static_cast<std::vector<std::string>*>(data)->push_back(text);
    return 1;
  };
  ASSERT_EQ(LogSetSink(&sink), 1);
  const int depth = LogSavedSinkCount();

  SaveDialogThrows person(prompter_);
  prompter_.ExpectOpenFile(kMeetingFilter, Path("other.man"));
  prompter_.ExpectMessage(Failure("Import gare/risultati", "dialogo non disponibile", false),
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  bool chosen = false;
  test::WhenModalOf<CSelectiveMergerDlg>(
      [](CSelectiveMergerDlg* dialog) { test::PressEnabledButton(dialog, wxID_OK); }, &chosen);
  Menu(kCmdImportMeeting);
  prompter_.Verify();
  EXPECT_TRUE(chosen);
  EXPECT_EQ(LogSavedSinkCount(), depth);
  LogMessageAlways("dopo");
  EXPECT_EQ(lines.back(), "dopo");
  LogSetSink(nullptr);

  ExpectCompetition(8);
  EXPECT_FALSE(TheDoc().IsModified());
  EXPECT_FALSE(controller_->IsUntrusted());
  gara_->SetName("Singolo");
  controller_->SetModified();
  Menu(kCmdFileSave);  // over its own file, no question
  prompter_.Verify();
  EXPECT_FALSE(ReadFile(Path("meeting.man")) == saved_) << "not saved";
  EXPECT_FALSE(TheDoc().IsModified());
}

// The publication commands read the meeting and change nothing of it: the publication to the
// server, the file for a manual publication and the whole meeting's HTML, each failing at its
// first question or file dialog (the server's refusal while live score is on, the file's name, the
// question about the unfinished competition), say that the meeting was not changed, and leave it
// trusted, unmodified, and its own file as it was.
class PublicationFailureTest : public CommandFailureTest {
 protected:
  void BeforeSaving() override {
    gara_->SetPublished(true);
    TheDoc().Meeting().SetPublicationAllowed(true);
  }
  void TearDown() override {
    SetLiveScoreOptions(0);
    CommandFailureTest::TearDown();
  }
};

TEST_F(PublicationFailureTest, APublicationCommandThatThrowsLeavesTheMeetingTrusted) {
  struct Case {
    int id;
    bool liveScore;
  };
  for (const Case& c : {Case{kCmdPublishToServer, true}, Case{kCmdSavePublicationFile, false},
                        Case{kCmdExportMeetingHtml, false}}) {
    const std::string name = CommandDisplayName(c.id);
    SCOPED_TRACE(name);
    SetLiveScoreOptions(c.liveScore ? kLiveScoreOn : 0);
    FirstPromptThrows person(prompter_);
    prompter_.ExpectMessage(Failure(name, FirstPromptThrows::kWhat, false), MessageKind::Error,
                            MessageButtons::Ok, Answer::Ok);
    Menu(c.id);
    prompter_.Verify();
    EXPECT_FALSE(TheDoc().IsModified());
    EXPECT_FALSE(controller_->IsUntrusted());
  }
  ExpectCompetition(8);
  EXPECT_TRUE(ReadFile(Path("meeting.man")) == saved_) << "the meeting's own file changed";
}

// Under the program's application object, a handler of some other event and a call queued for
// later throw: each is told once, the queue goes on with the next call, the loop runs on; the
// meeting is untrusted. The same failure again is only logged until a command has run.
TEST_F(CommandFailureTest, TheProgramTellsWhatAnyOtherHandlerThrowsAndGoesOn) {
  wxAppConsole* const tests = wxAppConsole::GetInstance();
  auto program = std::make_unique<CQornApp>();
  wxAppConsole::SetInstance(program.get());
  constexpr int kBrokenId = 4711;
  frame_->Bind(
      wxEVT_BUTTON, [](wxCommandEvent&) { throw std::runtime_error("vista guasta"); }, kBrokenId);
  auto press = [this] {
    wxCommandEvent click(wxEVT_BUTTON, kBrokenId);
    click.SetEventObject(frame_);
    frame_->ProcessWindowEvent(click);
  };
  const std::string untrusted = std::string("\n\n") + kMeetingUntrustedText;

  prompter_.ExpectMessage(StringFormat(kInternalErrorFormat, "vista guasta") + untrusted,
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  press();
  prompter_.Verify();
  EXPECT_TRUE(TheDoc().IsModified());
  EXPECT_TRUE(controller_->IsUntrusted());
  press();  // logged only
  prompter_.Verify();

  bool after = false;
  prompter_.ExpectMessage(StringFormat(kInternalErrorFormat, "chiamata guasta") + untrusted,
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  frame_->CallAfter([] { throw std::logic_error("chiamata guasta"); });
  frame_->CallAfter([&after] { after = true; });
  test::RunPending();
  prompter_.Verify();
  EXPECT_TRUE(after);
  ExpectCompetition(8);

  // A command runs: the first failure is told again when it comes back.
  Menu(kCmdEditCopy);
  prompter_.ExpectMessage(StringFormat(kInternalErrorFormat, "vista guasta") + untrusted,
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  press();
  prompter_.Verify();

  program.reset();
  wxAppConsole::SetInstance(tests);
}

// While a command's modal dialog is up, a handler of the dialog throws: the message names the
// command, and the command's rule decides what became of the meeting: "Informazioni gara" only
// reads it, which stays as it was (neither modified nor untrusted), "Mostra tabella settori" may
// change it, which is untrusted. A handler of the main window that throws meanwhile is not the
// dialog's: named too, it leaves the meeting untrusted whatever the command.
TEST_F(CommandFailureTest, ADialogsHandlerThatThrowsDuringACommandIsToldUnderTheCommandsRule) {
  ProgramApp program;
  constexpr int kBrokenId = 4712;
  auto press = [](wxWindow* window) {
    wxCommandEvent click(wxEVT_BUTTON, kBrokenId);
    click.SetEventObject(window);
    window->ProcessWindowEvent(click);
  };
  frame_->Bind(
      wxEVT_BUTTON, [](wxCommandEvent&) { throw std::runtime_error("finestra guasta"); },
      kBrokenId);
  ASSERT_NE(TheDoc().GetSelectedGara(), nullptr);

  bool shown = false;
  test::WhenModalOf<wxDialog>(
      [&](wxDialog* dialog) {
        dialog->Bind(
            wxEVT_BUTTON, [](wxCommandEvent&) { throw std::runtime_error("dialogo guasto"); },
            kBrokenId);
        prompter_.ExpectMessage(DuringCommand("Informazioni gara", "dialogo guasto", false),
                                MessageKind::Error, MessageButtons::Ok, Answer::Ok);
        press(dialog);
        prompter_.Verify();
        EXPECT_TRUE(dialog->IsModal()) << "the dialog goes on";
        EXPECT_FALSE(TheDoc().IsModified());
        EXPECT_FALSE(controller_->IsUntrusted());
        prompter_.ExpectMessage(DuringCommand("Informazioni gara", "finestra guasta", true),
                                MessageKind::Error, MessageButtons::Ok, Answer::Ok);
        press(frame_);
      },
      &shown);
  Menu(kCmdCompetitionInfo);
  prompter_.Verify();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(controller_->IsUntrusted());

  // The meeting saved under a new name: trusted again.
  prompter_.ExpectSaveFile(kDocumentFilter, Path("copia.man"))
      .WithInitialName("meeting-recuperato.man");
  Menu(kCmdFileSave);
  prompter_.Verify();
  ASSERT_FALSE(controller_->IsUntrusted());

  shown = false;
  test::WhenModalOf<wxDialog>(
      [&](wxDialog* dialog) {
        dialog->Bind(
            wxEVT_BUTTON, [](wxCommandEvent&) { throw std::runtime_error("dialogo guasto"); },
            kBrokenId);
        prompter_.ExpectMessage(DuringCommand("Mostra tabella settori", "dialogo guasto", true),
                                MessageKind::Error, MessageButtons::Ok, Answer::Ok);
        press(dialog);
      },
      &shown);
  Menu(kCmdShowSectorTable);
  prompter_.Verify();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(TheDoc().IsModified());
  EXPECT_TRUE(controller_->IsUntrusted());
  ExpectCompetition(8);
}

// The document named on the command line throws as it opens (a view fails as it shows it): the
// person is told, the start-up goes on, and the meeting is untrusted.
TEST_F(CommandFailureTest, AStartDocumentThatThrowsAsItOpensIsToldAndTheStartUpGoesOn) {
  ASSERT_EQ(TheDoc().SaveCopyToFile(Path("other.man")), 1);
  view_.failing = true;
  view_.atAnyUpdate = true;
  view_.what = "vista guasta all'apertura";
  prompter_.ExpectMessage(Escaped("vista guasta all'apertura"), MessageKind::Error,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(OpenDocumentAtStart(*controller_, Path("other.man")));
  prompter_.Verify();
  view_.failing = false;
  EXPECT_TRUE(controller_->IsUntrusted());
  EXPECT_TRUE(TheDoc().IsModified());
}

// An exception that the toolkit's own catch takes (thrown outside any handler, where no catch of
// the program's is around it) is told through the application object's OnExceptionInMainLoop, and
// the loop goes on: nothing is kept to end it.
TEST_F(CommandFailureTest, TheToolkitsCatchTellsTheFailureAndTheLoopGoesOn) {
  ProgramApp program;
  FailingBeforeHandlers handler;
  wxCommandEvent event(wxEVT_BUTTON, 4713);
  prompter_.ExpectMessage(Escaped("filtro guasto"), MessageKind::Error, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(handler.SafelyProcessEvent(event));
  prompter_.Verify();
  EXPECT_TRUE(controller_->IsUntrusted());
  EXPECT_NO_THROW(program->RethrowStoredException()) << "the exception was kept to end the loop";
}

// An exception ends the main loop all the same (the toolkit keeps it and ends the loop, as when
// its own catch could not tell it): the program writes the modified meeting to its recovery copy
// beside its file, says where and ends with 1; the meeting's own file stays as it was.
TEST_F(CommandFailureTest, AnExceptionThatEndsTheMainLoopLeavesTheMeetingInItsRecoveryCopy) {
  gara_->SetName("Singolo");
  controller_->SetModified();
  ProgramApp program;
  const std::string copy = Path("meeting-recuperato.man");
  prompter_.ExpectMessage(StringFormat(kProgramEndsSavedFormat, "ciclo guasto", copy.c_str()),
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  program->CallAfter([] {
    try {
      throw std::runtime_error("ciclo guasto");
    } catch (...) {
      wxTheApp->StoreCurrentException();
    }
    wxEventLoopBase::GetActive()->Exit();
  });
  int code = 0;
  EXPECT_NO_THROW(code = program->OnRun());
  EXPECT_EQ(code, 1);
  prompter_.Verify();
  EXPECT_TRUE(ReadFile(Path("meeting.man")) == saved_) << "the meeting's own file changed";

  controller_->SetModified(false);
  ASSERT_TRUE(controller_->OpenPath(copy));
  ASSERT_EQ(TheDoc().Meeting().Gare().Count(), 1);
  EXPECT_EQ(TheDoc().Meeting().Gare().GetAt(0)->GetName(), "Singolo");
  EXPECT_EQ(TheDoc().Meeting().Gare().GetAt(0)->Entries().Count(), 8);
}

}  // namespace
}  // namespace qorn
