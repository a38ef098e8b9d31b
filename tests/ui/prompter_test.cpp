/*
 * Tests the prompter at two levels. The plain tests call the mapping functions directly, without a
 * window: requests become dialog styles and labels, results become answers, and filters, save
 * names, limits and paths are converted. The fixture tests run real dialogs and answer them from a
 * modal hook or a queued event, so no person is needed. The save name proposer and the current
 * prompter are shared by the whole process, so a test that installs one has to put back what was
 * there before it ends.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <atomic>
#include <thread>

#include "support/wait.h"
#include "ui/file_chooser_labels.h"
#include "ui/wx_path.h"
#include "ui/wx_prompter.h"
#include "ui/wx_text.h"
#include "ui_test_frame.h"

namespace qorn {
namespace {

// The style is checked in three masked groups, so a failure tells whether the icon, the button set
// or the default button is wrong. The default button is an index from 0: with OkCancel, 1 gives
// Cancel. An index past the last button falls back to the first, as 7 does with YesNoCancel,
// giving Yes.
TEST(WxPrompter, MessageRequestBecomesDialogStyle) {
  const long kIcons =
      wxICON_NONE | wxICON_INFORMATION | wxICON_WARNING | wxICON_ERROR | wxICON_QUESTION;
  const long kButtons = wxOK | wxCANCEL | wxYES_NO;
  const long kDefaults = wxOK_DEFAULT | wxCANCEL_DEFAULT | wxYES_DEFAULT | wxNO_DEFAULT;
  struct Case {
    MessageKind kind;
    MessageButtons buttons;
    int defaultButton;
    long icon, set, def;
  };
  const Case cases[] = {
      {MessageKind::Information, MessageButtons::Ok, 0, wxICON_INFORMATION, wxOK, wxOK_DEFAULT},
      {MessageKind::Error, MessageButtons::Ok, 0, wxICON_ERROR, wxOK, wxOK_DEFAULT},
      {MessageKind::Warning, MessageButtons::OkCancel, 1, wxICON_WARNING, wxOK | wxCANCEL,
       wxCANCEL_DEFAULT},
      {MessageKind::Question, MessageButtons::YesNo, 0, wxICON_QUESTION, wxYES_NO, wxYES_DEFAULT},
      {MessageKind::Plain, MessageButtons::YesNo, 1, wxICON_NONE, wxYES_NO, wxNO_DEFAULT},
      {MessageKind::Question, MessageButtons::YesNoCancel, 2, wxICON_QUESTION, wxYES_NO | wxCANCEL,
       wxCANCEL_DEFAULT},
      {MessageKind::Question, MessageButtons::YesNoCancel, 7, wxICON_QUESTION, wxYES_NO | wxCANCEL,
       wxYES_DEFAULT},
      {MessageKind::Error, MessageButtons::RetryCancel, 0, wxICON_ERROR, wxOK | wxCANCEL,
       wxOK_DEFAULT},
  };
  for (const Case& c : cases) {
    // Button set in the tens, default button in the units: the two YesNoCancel rows differ only in
    // the last digit, 2 and 7.
    SCOPED_TRACE(static_cast<int>(c.buttons) * 10 + c.defaultButton);
    MessageRequest r;
    r.text = "x";
    r.kind = c.kind;
    r.buttons = c.buttons;
    r.defaultButton = c.defaultButton;
    const MessageDialogSpec layout = MapMessageRequest(r, "QORN");
    EXPECT_EQ(layout.style & kIcons, c.icon);
    EXPECT_EQ(layout.style & kButtons, c.set);
    EXPECT_EQ(layout.style & kDefaults, c.def);
    EXPECT_EQ(layout.title, "QORN");
  }
  // A title in the request wins over the program name, which only stands in when the title is
  // missing. Labels are single-byte text, hence \xEC for the accented letter.
  MessageRequest r;
  r.title = "Attenzione";
  r.buttons = MessageButtons::YesNoCancel;
  MessageDialogSpec layout = MapMessageRequest(r, "QORN");
  EXPECT_EQ(layout.title, "Attenzione");
  EXPECT_EQ(layout.yesLabel, "S\xEC");
  EXPECT_EQ(layout.noLabel, "No");
  EXPECT_EQ(layout.cancelLabel, "Annulla");
  // Retry has no style flag of its own: it takes the OK button with another label, and
  // okMeansRetry records that an OK from this dialog is to be read as Retry.
  r.buttons = MessageButtons::RetryCancel;
  layout = MapMessageRequest(r, "QORN");
  EXPECT_TRUE(layout.okMeansRetry);
  EXPECT_EQ(layout.okLabel, "Riprova");
}

// The same result id means different things by button set: wxID_OK is Ok or Retry, and
// wxID_CANCEL, which closing the dialog also gives, becomes Ok, No or Cancel. The last row gives
// an id that belongs to no button; with YesNoCancel it counts as Cancel.
TEST(WxPrompter, DialogResultBecomesAnswer) {
  struct Case {
    int result;
    MessageButtons buttons;
    Answer answer;
  };
  const Case cases[] = {
      {wxID_OK, MessageButtons::Ok, Answer::Ok},
      {wxID_CANCEL, MessageButtons::Ok, Answer::Ok},  // closed: the only button
      {wxID_OK, MessageButtons::OkCancel, Answer::Ok},
      {wxID_CANCEL, MessageButtons::OkCancel, Answer::Cancel},
      {wxID_YES, MessageButtons::YesNo, Answer::Yes},
      {wxID_NO, MessageButtons::YesNo, Answer::No},
      {wxID_CANCEL, MessageButtons::YesNo, Answer::No},  // closed without a button
      {wxID_NO, MessageButtons::YesNoCancel, Answer::No},
      {wxID_CANCEL, MessageButtons::YesNoCancel, Answer::Cancel},
      {wxID_OK, MessageButtons::RetryCancel, Answer::Retry},
      {wxID_CANCEL, MessageButtons::RetryCancel, Answer::Cancel},
      {wxID_ANY, MessageButtons::YesNoCancel, Answer::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    EXPECT_EQ(MapDialogResult(c.result, c.buttons), c.answer);
  }
}

// Only the patterns are rewritten, the descriptions stay as they are. The closing bars go, spaces
// between patterns go, and *.* becomes * so that names without a dot match too. With true, each
// letter matches in both cases: *.TDB becomes *.[tT][dD][bB]. A filter with no pattern at all
// falls back to all files.
TEST(WxPrompter, FileFiltersInWidgetsForm) {
  EXPECT_EQ(ConvertFileFilter("Documenti (*.man)|*.man|Tutti i file (*.*)|*.*||", false),
            "Documenti (*.man)|*.man|Tutti i file (*.*)|*");
  EXPECT_EQ(ConvertFileFilter("File CSV (*.csv;*.txt)|*.csv; *.txt||", true),
            "File CSV (*.csv;*.txt)|*.[cC][sS][vV];*.[tT][xX][tT]");
  EXPECT_EQ(ConvertFileFilter("Database (*.tdb)|*.TDB|Tutto|*.*", true),
            "Database (*.tdb)|*.[tT][dD][bB]|Tutto|*");
  EXPECT_EQ(ConvertFileFilter("Archivi \xE0 (*.bak)|*.b?k||", false),
            wxString::FromUTF8("Archivi \xC3\xA0 (*.bak)|*.b?k"));
  EXPECT_EQ(ConvertFileFilter("", true), "Tutti i file (*.*)|*");
  EXPECT_EQ(ConvertFileFilter("Senza modelli||", true), "Tutti i file (*.*)|*");
}

// One request is reused, so each step keeps what the earlier ones set. The overwrite question is
// on unless switched off. The default extension is added only to a path that has none: gara
// becomes gara.man, while gara.csv stays.
TEST(WxPrompter, FileDialogStylesAndSaveName) {
  FileDialogRequest r;
  r.mode = FileDialogRequest::Mode::Open;
  EXPECT_EQ(FileDialogStyle(r), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  r.mode = FileDialogRequest::Mode::OpenMultiple;
  EXPECT_EQ(FileDialogStyle(r), wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
  r.mode = FileDialogRequest::Mode::Save;
  EXPECT_EQ(FileDialogStyle(r), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  r.confirmOverwrite = false;
  EXPECT_EQ(FileDialogStyle(r), wxFD_SAVE);

  r.defaultExtension = "man";
  EXPECT_EQ(CompleteSavePath("/tmp/gara", r), "/tmp/gara.man");
  EXPECT_EQ(CompleteSavePath("/tmp/gara.csv", r), "/tmp/gara.csv");
  r.defaultExtension.clear();
  EXPECT_EQ(CompleteSavePath("/tmp/gara", r), "/tmp/gara");
}

TEST(WxPrompter, ASaveDialogWithoutANameProposesTheProgramsNameNeverTheFilters) {
  // The program's proposal: a meeting's name, cleaned, with the selected filter's extension.
  std::string meeting;
  // The proposer holds the local string by reference, so each row changes the proposal by
  // assigning to it. It must be replaced before the string goes out of scope.
  const SaveNameProposer previous = SetSaveNameProposer([&meeting] { return meeting; });
  struct Case {
    const char* meeting;
    const char* filter;
    int filterIndex;
    const char* extension;
    const char* initialName;
    const char* proposed;
  };
  // The filter index counts from 1: 2 picks *.txt, giving Open.txt. *.* names no extension, so the
  // default one is used, and with neither nothing is proposed. In the Coppa row the leading spaces
  // and dots are dropped, and each of / : * ? turns into a dash.
  const Case cases[] = {
      {"Torneo di Natale", "File formato PDF (*.pdf)|*.pdf||", 1, "pdf", "",
       "Torneo di Natale.pdf"},
      {"Torneo di Natale", "Refertini (*.pdf)|*.pdf||", 1, "pdf", "SMN-R02-M017.pdf",
       "SMN-R02-M017.pdf"},
      {"Open", "File Manifestazione (*.man)|*.man|Testo (*.txt)|*.txt||", 2, "man", "", "Open.txt"},
      {"Open", "Tutti (*.*)|*.*||", 1, "csv", "", "Open.csv"},
      {" ..Coppa 1/2: A*B? ", "Export Manifestazione (*.html)|*.html||", 1, "html", "",
       "Coppa 1-2- A-B-.html"},
      {"Gran Premio Città", "Classifica societa' (*.pdf)|*.pdf||", 1, "pdf", "",
       "Gran Premio Città.pdf"},
      {"", "Lista Iscritti (*.csv)|*.csv||", 1, "csv", "", ""},
      {"Open", "Tutti (*.*)|*.*||", 1, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    meeting = c.meeting;
    FileDialogRequest r;
    r.mode = FileDialogRequest::Mode::Save;
    r.filter = c.filter;
    r.filterIndex = c.filterIndex;
    r.defaultExtension = c.extension;
    r.initialName = c.initialName;
    EXPECT_EQ(ProposedFileName(r), c.proposed);
  }
  // An open dialog proposes only what it is given; without a proposer nothing is proposed.
  FileDialogRequest open;
  open.filter = "Lista Iscritti (*.csv)|*.csv||";
  EXPECT_EQ(ProposedFileName(open), "");
  // The check on the save request below relies on no proposer having been in place before this
  // test.
  SetSaveNameProposer(previous);
  FileDialogRequest save;
  save.mode = FileDialogRequest::Mode::Save;
  save.filter = "Lista Iscritti (*.csv)|*.csv||";
  EXPECT_EQ(ProposedFileName(save), "");
}

TEST(WxPrompter, AnExportThatSaysWhatItsFileHoldsProposesANameOfItsOwn) {
  std::string meeting;
  const SaveNameProposer previous = SetSaveNameProposer([&meeting] { return meeting; });
  struct Case {
    const char* meeting;
    const char* contents;
    const char* filter;
    int filterIndex;
    const char* proposed;
  };
  // The name is the meeting, " - " and the contents, each left out with its dash when empty. No
  // default extension is set here, so the selected filter alone supplies it: index 2 gives .csv.
  const Case cases[] = {
      {"Torneo di Natale", "Classifica societa'", "Classifica societa' (*.pdf)|*.pdf||", 1,
       "Torneo di Natale - Classifica societa'.pdf"},
      {"Torneo di Natale", "", "File formato PDF (*.pdf)|*.pdf||", 1, "Torneo di Natale.pdf"},
      {" Open ", "Tabella dei costi",
       "File PDF (*.pdf)|*.pdf|Comma Separated Values (*.csv)|*.csv||", 2,
       "Open - Tabella dei costi.csv"},
      {"", "Medagliere", "Medagliere file Pdf (*.pdf)|*.pdf||", 1, "Medagliere.pdf"},
      {"Coppa 1/2", "Refertini", "Refertini (*.pdf)|*.pdf||", 1, "Coppa 1-2 - Refertini.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents);
    meeting = c.meeting;
    FileDialogRequest r;
    r.mode = FileDialogRequest::Mode::Save;
    r.filter = c.filter;
    r.filterIndex = c.filterIndex;
    r.contents = c.contents;
    EXPECT_EQ(ProposedFileName(r), c.proposed);
  }
  // A name the caller gives wins; without a proposer the contents alone are proposed.
  FileDialogRequest named;
  named.mode = FileDialogRequest::Mode::Save;
  named.filter = "Refertini (*.pdf)|*.pdf||";
  named.initialName = "SMN-R02-M017.pdf";
  named.contents = "Refertini";
  EXPECT_EQ(ProposedFileName(named), "SMN-R02-M017.pdf");
  // The given name has to be cleared as well, or it would still win and hide what the contents
  // propose.
  SetSaveNameProposer(nullptr);
  named.initialName.clear();
  EXPECT_EQ(ProposedFileName(named), "Refertini.pdf");
  SetSaveNameProposer(previous);
}

// The second argument is the caller's limit; 0 there means it sets none.
TEST(WxPrompter, TextPromptLimit) {
  TextPromptRequest r;
  EXPECT_EQ(TextPromptLimit(r, 0), 0);
  EXPECT_EQ(TextPromptLimit(r, 40), 40);
  r.maxLength = 256;  // what the request asks for, unless the caller limits it itself
  EXPECT_EQ(TextPromptLimit(r, 0), 256);
  EXPECT_EQ(TextPromptLimit(r, 12), 12);
}

TEST(WxPath, PathsKeepTheFileSystemBytes) {
  const std::string utf8 = "/tmp/Citt\xC3\xA0/gara.man";
  EXPECT_EQ(PathFromWx(PathToWx(utf8)), utf8);
  EXPECT_EQ(PathToWx(utf8), wxString::FromUTF8(utf8));
  // The byte \xE0 before a dot is not valid UTF-8, and a plain UTF-8 conversion would give an
  // empty string, losing the path.
  EXPECT_FALSE(PathToWx("/tmp/\xE0.man").empty());  // not UTF-8: kept byte by byte
  EXPECT_EQ(PathToWx(""), "");
}

// A suite name of its own, since GoogleTest refuses to mix TEST and TEST_F in one suite.
class WxPrompterWindow : public UiFrameTest {};

// The save dialog proposes the meeting's name (accented letters as typed), and its buttons speak
// Italian whatever the desktop's language.
TEST_F(WxPrompterWindow, TheSaveDialogShowsTheProposedNameInItalian) {
  CWxPrompter prompter;
  prompter.SetParent(frame_);
  const SaveNameProposer previous = SetSaveNameProposer([] { return "Gran Premio Città"; });
  // Looks at the file dialog as it is about to show, and answers for the person: cancel.
  class Look : public wxModalDialogHook {
   public:
    std::string shown;
    std::pair<std::string, std::string> buttons;
    int seen = 0;

   protected:
    // Returning wxID_NONE lets a dialog go on as usual. Any other id becomes the result of
    // ShowModal without the dialog being shown, so the test never waits for a person.
    int Enter(wxDialog* dialog) override {
      auto* chooser = dynamic_cast<wxFileDialog*>(dialog);
      if (chooser == nullptr) return wxID_NONE;
      ++seen;
      shown = FromWx(chooser->GetFilename());
      buttons = FileChooserButtonLabels(chooser);
      return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
  } look;
  look.Register();
  FileDialogRequest r;
  r.mode = FileDialogRequest::Mode::Save;
  r.filter = "Lista Iscritti (*.csv)|*.csv||";
  r.defaultExtension = "csv";
  EXPECT_FALSE(prompter.ShowFileDialog(r).has_value());
  // Hook and proposer are undone before the ASSERT below, which leaves the test at once when it
  // fails.
  look.Unregister();
  SetSaveNameProposer(previous);
  ASSERT_EQ(look.seen, 1);
  EXPECT_EQ(look.shown, "Gran Premio Città.csv");
  // The underscore marks the access key in a GTK label.
  EXPECT_EQ(look.buttons, std::make_pair(std::string("_Annulla"), std::string("_Salva")));
}

TEST_F(WxPrompterWindow, TextPromptDialogMasksAndLimits) {
  TextPromptRequest r;
  r.title = "Richiesta password";
  r.label = "Il file \xE8 stato protetto con una password.";
  r.masked = true;
  r.maxLength = 256;
  r.initialText = std::string(300, 'x');
  // The limit applies to the initial text too: of its 300 characters 256 remain.
  CTextPromptDialog dialog(frame_, r, TextPromptLimit(r, 0));
  EXPECT_TRUE(dialog.Edit()->HasFlag(wxTE_PASSWORD));
  EXPECT_EQ(dialog.GetText().size(), 256u);
  dialog.Edit()->ChangeValue(ToWx("pass\xE0"));
  EXPECT_EQ(dialog.GetText(), "pass\xE0");
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Richiesta password");
}

TEST_F(WxPrompterWindow, PromptTextReturnsTheTypedTextOrNothing) {
  CWxPrompter prompter;
  prompter.SetParent(frame_);
  // Answer the modal prompt from the event loop: type, then press OK (or cancel).
  auto answer = [](const char* text, int button) {
    // Must be queued before PromptText is called, because that call blocks in its own event loop,
    // where this then runs. The dialog is created inside PromptText, so it is looked up among the
    // top-level windows.
    wxTheApp->CallAfter([text, button] {
      for (wxWindow* w : wxTopLevelWindows) {
        if (auto* d = dynamic_cast<CTextPromptDialog*>(w); d && d->IsModal()) {
          d->Edit()->ChangeValue(text);
          d->EndModal(button);
          return;
        }
      }
    });
  };
  TextPromptRequest r;
  r.label = "Nome";
  answer("Mario", wxID_OK);
  EXPECT_EQ(prompter.PromptText(r), std::optional<std::string>("Mario"));
  answer("ignored", wxID_CANCEL);
  EXPECT_EQ(prompter.PromptText(r), std::nullopt);
}

TEST_F(WxPrompterWindow, BusyCursorNestsAndWorkersReachTheMainThread) {
  CWxPrompter prompter;
  prompter.BeginBusy();
  prompter.BeginBusy();
  EXPECT_EQ(prompter.BusyDepth(), 2);
  EXPECT_TRUE(wxIsBusy());
  prompter.EndBusy();
  prompter.EndBusy();
  prompter.EndBusy();  // one too many: ignored
  EXPECT_EQ(prompter.BusyDepth(), 0);
  EXPECT_FALSE(wxIsBusy());

  // A worker's call runs on the main thread while the main thread handles its events.
  std::atomic<bool> done{false};
  // Atomic, as the worker writes them while the main thread polls.
  std::atomic<bool> ranOnMain{false};
  std::thread worker([&] {
    RunOnMainThread([&] { ranOnMain = wxThread::IsMain(); });
    prompter.BeginBusy();
    prompter.EndBusy();
    done = true;
  });
  // The main thread has to keep handling events here: joining the worker first would leave its
  // calls to the main thread unserved.
  EXPECT_TRUE(test::WaitUntil([&] { return done.load(); }, test::kHungTestDeadline, Flush));
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_TRUE(ranOnMain);
  EXPECT_EQ(prompter.BusyDepth(), 0);
}

// The inner scope destroys the prompter while it is installed. CurrentPrompter returns a
// reference, so it needs an object to fall back on, a NullPrompter, rather than the destroyed one.
TEST(WxPrompter, InstalledPrompterIsRemovedWhenDestroyed) {
  {
    CWxPrompter prompter;
    SetCurrentPrompter(&prompter);
    EXPECT_EQ(&CurrentPrompter(), &prompter);
  }
  EXPECT_NE(dynamic_cast<NullPrompter*>(&CurrentPrompter()), nullptr);
}

}  // namespace
}  // namespace qorn
