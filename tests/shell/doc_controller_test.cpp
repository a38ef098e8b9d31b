// The document controller without windows: a fake frame and the scripted prompter over temporary
// files. New (with the new-document dialog), Open, Save, Save as, the recent files, the question
// whether to save changes, the password of a protected file, a failed save, and the views.
#include "shell/doc_controller.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "document/password.h"
#include "document/qorn_doc_test_util.h"
#include "foundation/text_helpers.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "shell/new_document_rules.h"
#include "shell/tab_protocol.h"
#include "support/not_a_file.h"

namespace qorn {
namespace {

using test::QornDocTest;
using test::RecordingPrompter;

class FakeFrame : public CFrameLink {
 public:
  std::vector<std::pair<int, int>> posts;
  std::vector<std::string> titles;
  int recentChanges = 0;
  int dialogs = 0;
  // What the person does in the new-document dialog; false cancels.
  std::function<bool(CNewDocumentRules&)> dialog = [](CNewDocumentRules&) { return true; };

  bool PostTabMessage(int code, int value) override {
    posts.emplace_back(code, value);
    return true;
  }
  bool RunNewDocumentDialog(CNewDocumentRules& rules) override {
    ++dialogs;
    return dialog(rules);
  }
  void DocumentChanged(const std::string& title) override { titles.push_back(title); }
  void RecentFilesChanged() override { ++recentChanges; }
};

class RecordingView : public CDocView {
 public:
  std::vector<int> hints;
  std::vector<int> commandTargets;
  void OnDocumentUpdate(CQornDoc& doc, int hint, CDocView*) override {
    hints.push_back(hint);
    if (hint == kCommandHint && doc.GetCommand() != nullptr) {
      commandTargets.push_back(doc.GetCommand()->targetFlags);
    }
  }
};

class DocControllerTest : public QornDocTest {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    // Every new document starts from an empty national database unless a test says otherwise.
    WriteProfileInt("Settings", "DefaultEmptyDB", 1);
  }

  // A controller with a first (silent) document, named and saved at path when given.
  std::unique_ptr<CDocController> Started(const std::string& savedAt = {}) {
    auto c = std::make_unique<CDocController>(&frame_);
    EXPECT_TRUE(c->StartDocument({}));
    if (!savedAt.empty()) {
      EXPECT_TRUE(c->SaveTo(savedAt));
    }
    frame_.posts.clear();
    frame_.titles.clear();
    return c;
  }

  void ExpectSaveChanges(const std::string& name, Answer answer) {
    prompter_.ExpectMessage("Salvare le modifiche apportate a " + name + "?", MessageKind::Question,
                            MessageButtons::YesNoCancel, answer);
  }
  // The question before the open document's own file is read again.
  void ExpectReload(const std::string& name, Answer answer) {
    prompter_
        .ExpectMessage(StringFormat(kReloadDocumentFormat, name.c_str()), MessageKind::Question,
                       MessageButtons::YesNo, answer)
        .WithDefaultButton(1);
  }

  FakeFrame frame_;
};

TEST_F(DocControllerTest, FirstDocumentIsMadeFromTheStoredChoiceWithoutAsking) {
  WriteProfileInt("Settings", "DefaultDatabase", 1);
  WriteProfileInt("Settings", "DefaultRegionIdx", 2);
  CDocController c(&frame_);
  ASSERT_TRUE(c.StartDocument({}));
  EXPECT_EQ(frame_.dialogs, 0);
  ASSERT_NE(c.Doc().GetDatabase(), nullptr);
  EXPECT_EQ(c.Doc().GetDatabase()->GetRegionIndex(), 3);
  EXPECT_FALSE(c.Doc().IsModified());
  EXPECT_EQ(c.GetTitle(), "Senza nome");
  ASSERT_FALSE(frame_.titles.empty());
  EXPECT_EQ(frame_.titles.back(), "Senza nome - Quorvane");
  // The document's first refresh puts the tabs in their start state.
  ASSERT_GE(frame_.posts.size(), 4u);
  EXPECT_EQ(frame_.posts[0], std::make_pair(kTabActivate, kViewDatabase));
  EXPECT_EQ(frame_.posts[1], std::make_pair(kTabDisable, kViewGroups));
}

TEST_F(DocControllerTest, NewAsksTheDialogAndRemembersTheChoice) {
  auto c = Started();
  frame_.dialog = [](CNewDocumentRules& rules) {
    EXPECT_EQ(rules.DatabaseChoice(), 0);
    EXPECT_TRUE(rules.EmptyDatabase());
    rules.SetDatabaseChoice(CNewDocumentRules::kRegional);
    EXPECT_TRUE(rules.SetRegionListIndex(4));
    return true;
  };
  ASSERT_TRUE(c->NewDocument());
  EXPECT_EQ(frame_.dialogs, 1);
  // Region 05 with the empty database: the meeting's empty database belongs to region 5.
  ASSERT_NE(c->Doc().GetDatabase(), nullptr);
  EXPECT_EQ(c->Doc().GetDatabase()->GetRegionIndex(), 5);
  EXPECT_EQ(c->Doc().GetDatabase()->MemberCount(), 0);
  EXPECT_EQ(GetProfileInt("Settings", "DefaultDatabase", -1), 1);
  EXPECT_EQ(GetProfileInt("Settings", "DefaultRegionIdx", -1), 4);
  EXPECT_EQ(GetProfileInt("Settings", "DefaultEmptyDB", -1), 1);
  // A new document asked for puts the phase tabs away and shows the database.
  ASSERT_FALSE(frame_.posts.empty());
  EXPECT_EQ(frame_.posts.back(), std::make_pair(kTabActivate, kViewDatabase));
}

TEST_F(DocControllerTest, NewCancelledInTheDialogKeepsTheDocument) {
  auto c = Started();
  c->Doc().Meeting().SetName("Resta");
  frame_.dialog = [](CNewDocumentRules& rules) {
    rules.SetDatabaseChoice(CNewDocumentRules::kRegional);
    return false;
  };
  EXPECT_FALSE(c->NewDocument());
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Resta");
  EXPECT_EQ(GetProfileInt("Settings", "DefaultDatabase", -1), -1);
}

TEST_F(DocControllerTest, SaveOfAnUntitledDocumentAsksForTheFile) {
  auto c = Started();
  c->Doc().Meeting().SetName("Torneo");
  c->SetModified();
  const std::string path = Path("torneo.man");
  // The dialog proposes the meeting's name.
  prompter_.ExpectSaveFile(kDocumentFilter, path)
      .WithDefaultExtension("man")
      .WithInitialName("Torneo.man");
  ASSERT_TRUE(c->Save());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(c->Doc().GetPathName(), path);
  EXPECT_FALSE(c->Doc().IsModified());
  EXPECT_EQ(frame_.titles.back(), "torneo.man - Quorvane");
  ASSERT_EQ(c->Recent().Count(), 1);
  EXPECT_EQ(c->Recent().Get(0), path);

  // A save-as dialog that is cancelled saves nothing.
  prompter_.ExpectSaveFile(kDocumentFilter, std::nullopt).WithInitialName("torneo.man");
  EXPECT_FALSE(c->SaveAs());
}

// A failure that may have left the meeting half-changed: the message, the meeting untrusted and
// modified. The close question's Yes asks for a new name rather than writing over the meeting's
// file; the recovery copy the program writes when it must end goes beside the file, under a name
// that is free, and leaves the document the one it was.
TEST_F(DocControllerTest, AnUntrustedMeetingIsSavedOnlyUnderANewName) {
  const std::string own = Path("torneo.man");
  auto c = Started(own);
  const std::string saved = ReadText(own);
  prompter_.ExpectMessage("guasto", MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  c->ReportFailure("guasto", true);
  EXPECT_TRUE(c->IsUntrusted());
  EXPECT_TRUE(c->Doc().IsModified());
  EXPECT_EQ(frame_.titles.back(), "torneo.man - Quorvane");

  EXPECT_EQ(c->SaveRecoveryCopy(), Path("torneo-recuperato.man"));
  EXPECT_EQ(c->SaveRecoveryCopy(), Path("torneo-recuperato-2.man"));
  EXPECT_EQ(c->Doc().GetPathName(), own);
  EXPECT_TRUE(c->Doc().IsModified());

  ExpectSaveChanges("torneo.man", Answer::Yes);
  prompter_.ExpectSaveFile(kDocumentFilter, std::nullopt).WithInitialName("torneo-recuperato.man");
  EXPECT_FALSE(c->CanClose());
  EXPECT_TRUE(ReadText(own) == saved);

  // A failure of a command that only reads the meeting changes nothing of this.
  auto other = Started(Path("altro.man"));
  prompter_.ExpectMessage("guasto", MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  other->ReportFailure("guasto", false);
  EXPECT_FALSE(other->IsUntrusted());
  EXPECT_FALSE(other->Doc().IsModified());
  EXPECT_TRUE(other->Save());
}

// The file of the open document opened again: a meeting unmodified and trusted stays as it is,
// nothing asked or read; one with changes, or untrusted, is read again from its file once the
// person drops them ("No", the default, keeps everything as it is), whether it comes from a path,
// a recent file or "Apri" under a spelling of its own.
TEST_F(DocControllerTest, TheOpenFileIsReadAgainOnlyWhenThePersonDropsTheChanges) {
  const std::string own = Path("torneo.man");
  auto c = Started(own);
  c->Doc().Meeting().SetName("Salvata");
  ASSERT_TRUE(c->Save());
  c->Doc().Meeting().SetName("In memoria");
  EXPECT_TRUE(c->OpenPath(own));
  EXPECT_EQ(c->Doc().Meeting().GetName(), "In memoria");

  c->SetModified();
  ExpectReload("torneo.man", Answer::No);
  EXPECT_FALSE(c->OpenPath(own));
  EXPECT_EQ(c->Doc().Meeting().GetName(), "In memoria");
  EXPECT_TRUE(c->Doc().IsModified());
  ExpectReload("torneo.man", Answer::Yes);
  ASSERT_EQ(c->Recent().Get(0), own);
  EXPECT_TRUE(c->OpenRecent(0));
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Salvata");
  EXPECT_FALSE(c->Doc().IsModified());
  EXPECT_EQ(frame_.titles.back(), "torneo.man - Quorvane");

  c->Doc().Meeting().SetName("Guasta");
  prompter_.ExpectMessage("guasto", MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  c->ReportFailure("guasto", true);
  prompter_.ExpectOpenFile(kDocumentFilter, Path("./torneo.man"));
  ExpectReload("torneo.man", Answer::Yes);
  EXPECT_TRUE(c->Open());
  prompter_.Verify();
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Salvata");
  EXPECT_FALSE(c->IsUntrusted());
  EXPECT_FALSE(c->Doc().IsModified());
}

TEST_F(DocControllerTest, SaveChangesQuestionBeforeANewDocument) {
  const std::string path = Path("prima.man");
  auto c = Started(path);
  c->Doc().Meeting().SetName("Modificata");
  c->SetModified();

  // Cancel: nothing happens.
  ExpectSaveChanges("prima.man", Answer::Cancel);
  EXPECT_FALSE(c->NewDocument());
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Modificata");
  EXPECT_EQ(frame_.dialogs, 0);

  // Yes: saved to its file, then the new document.
  ExpectSaveChanges("prima.man", Answer::Yes);
  ASSERT_TRUE(c->NewDocument());
  EXPECT_EQ(frame_.dialogs, 1);
  EXPECT_EQ(c->Doc().Meeting().GetName(), "");
  EXPECT_TRUE(c->Doc().GetPathName().empty());
  ASSERT_TRUE(c->OpenPath(path));
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Modificata");

  // No: the changes are dropped.
  c->Doc().Meeting().SetName("Persa");
  c->SetModified();
  ExpectSaveChanges("prima.man", Answer::No);
  ASSERT_TRUE(c->NewDocument());
  ASSERT_TRUE(c->OpenPath(path));
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Modificata");
}

TEST_F(DocControllerTest, OpenAsksForTheFileThenWhetherToSave) {
  const std::string first = Path("uno.man");
  const std::string second = Path("due.man");
  {
    auto maker = Started(second);
    maker->Doc().Meeting().SetName("Due");
    ASSERT_TRUE(maker->Save());
  }
  auto c = Started(first);
  c->SetModified();
  prompter_.ExpectOpenFile(kDocumentFilter, second).WithDefaultExtension("man");
  ExpectSaveChanges("uno.man", Answer::No);
  ASSERT_TRUE(c->Open());
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Due");
  EXPECT_EQ(c->Doc().GetPathName(), second);
  EXPECT_FALSE(c->Doc().IsModified());
  EXPECT_EQ(frame_.titles.back(), "due.man - Quorvane");

  // An open dialog that is cancelled asks nothing more.
  prompter_.ExpectOpenFile(kDocumentFilter, std::nullopt);
  EXPECT_FALSE(c->Open());

  // The document of that file is open already, modified: "No" to the question whether to drop
  // the changes keeps it as it is, nothing read.
  c->Doc().Meeting().SetName("Cambiata");
  c->SetModified();
  ExpectReload("due.man", Answer::No);
  EXPECT_FALSE(c->OpenPath(second));
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Cambiata");
}

TEST_F(DocControllerTest, RecentFilesAreKeptInTheProfile) {
  std::vector<std::string> paths;
  {
    auto c = Started();
    for (int i = 0; i < 5; ++i) {
      paths.push_back(Path(StringFormat("f%d.man", i)));
      ASSERT_TRUE(c->SaveTo(paths.back()));
    }
    // Four kept, newest first.
    ASSERT_EQ(c->Recent().Count(), 4);
    EXPECT_EQ(c->Recent().Get(0), paths[4]);
    EXPECT_EQ(c->Recent().Get(3), paths[1]);
    ASSERT_TRUE(c->OpenRecent(2));
    EXPECT_EQ(c->Doc().GetPathName(), paths[2]);
    EXPECT_EQ(c->Recent().Get(0), paths[2]);
  }
  EXPECT_EQ(GetProfileString(kRecentFileSection, "File1"), paths[2]);

  // The next program start finds them; one that cannot be read leaves the list.
  auto c = Started();
  ASSERT_EQ(c->Recent().Count(), 4);
  std::filesystem::remove(paths[4]);
  int changes = frame_.recentChanges;
  prompter_.ExpectMessage("Errore: apertura dell'archivio fallita\n\"" + paths[4] +
                              "\": il file o la cartella non esiste",
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(c->OpenRecent(1));
  EXPECT_EQ(c->Recent().Count(), 3);
  EXPECT_GT(frame_.recentChanges, changes);
  EXPECT_EQ(GetProfileString(kRecentFileSection, "File4"), "");
  EXPECT_FALSE(c->OpenRecent(7));

  // Cancelling the save question keeps the entry.
  c->SetModified();
  ExpectSaveChanges("Senza nome", Answer::Cancel);
  EXPECT_FALSE(c->OpenRecent(1));
  EXPECT_EQ(c->Recent().Count(), 3);
}

TEST_F(DocControllerTest, OneRecentEntryPerFileWhateverTheSpelling) {
  const std::string folder = Path("tornei");
  std::filesystem::create_directories(folder + "/sotto");
  const std::string path = folder + "/gara.man";
  const std::string link = Path("collegamento.man");
  auto c = Started(path);
  std::filesystem::create_symlink(path, link);

  // Other spellings of the open file: the open file, modified, whose changes the person keeps
  // (not another file, which would ask whether to save them); one entry is listed.
  c->SetModified();
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(folder);
  for (const std::string& other : {folder + "/sotto/../gara.man", folder + "/./gara.man", link,
                                   std::string("gara.man"), std::string("sotto/../gara.man")}) {
    EXPECT_TRUE(c->IsOpenDocument(other)) << other;
    ExpectReload("gara.man", Answer::No);
    EXPECT_FALSE(c->OpenPath(other)) << other;
  }
  // A relative name saved under becomes absolute.
  c->SetModified(false);
  ASSERT_TRUE(c->SaveTo("sotto/copia.man"));
  std::filesystem::current_path(cwd);
  EXPECT_EQ(c->Doc().GetPathName(), folder + "/sotto/copia.man");
  ASSERT_TRUE(c->OpenPath(link));
  EXPECT_EQ(c->Doc().GetPathName(), path);
  EXPECT_EQ(c->Recent().Paths(), (std::vector<std::string>{path, folder + "/sotto/copia.man"}));

  // A profile written with other spellings lists each file once, by its real path.
  WriteProfileString(kRecentFileSection, "File1", link);
  WriteProfileString(kRecentFileSection, "File2", folder + "/sotto/../gara.man");
  WriteProfileString(kRecentFileSection, "File3", folder + "/sotto/copia.man");
  WriteProfileString(kRecentFileSection, "File4", path);
  CRecentFiles recent;
  recent.Load();
  EXPECT_EQ(recent.Paths(), (std::vector<std::string>{path, folder + "/sotto/copia.man"}));
}

TEST_F(DocControllerTest, ProtectedFileAsksForThePassword) {
  const std::string path = Path("segreta.man");
  {
    auto maker = Started();
    maker->Doc().SetPassword("chiave");
    maker->Doc().Meeting().SetName("Segreta");
    ASSERT_TRUE(maker->SaveTo(path));
  }
  auto c = Started();
  c->Doc().Meeting().SetName("Aperta");
  // Wrong, retry, right.
  prompter_.ExpectTextPrompt(kPasswordPromptTitle, "sbagliata").Masked();
  prompter_.ExpectMessage(kPasswordRetryQuestion, MessageKind::Plain, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectTextPrompt(kPasswordPromptTitle, "chiave").Masked();
  ASSERT_TRUE(c->OpenPath(path));
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Segreta");
  EXPECT_EQ(c->Doc().GetPassword(), "chiave");

  // Three wrong answers: the load says so and the open document stays.
  ASSERT_TRUE(c->StartDocument({}));
  c->Doc().Meeting().SetName("Aperta");
  for (int i = 0; i < 3; ++i) {
    prompter_.ExpectTextPrompt(kPasswordPromptTitle, "no").Masked();
    if (i < 2) {
      prompter_.ExpectMessage(kPasswordRetryQuestion, MessageKind::Plain, MessageButtons::YesNo,
                              Answer::Yes);
    }
  }
  prompter_.ExpectMessage("Errore: password non corretta", MessageKind::Error, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(c->OpenPath(path));
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Aperta");
  EXPECT_TRUE(c->Doc().GetPathName().empty());
}

TEST_F(DocControllerTest, AFailedSaveSaysWhyAndKeepsTheOldFile) {
  const std::string path = Path("vecchio.man");
  auto c = Started(path);
  const std::vector<unsigned char> before = ReadBytes(path);
  c->Doc().Meeting().SetName("Nuovo contenuto");
  c->SetModified();
  // The backup copy cannot be made: a folder with something in it holds its name.
  std::filesystem::create_directories(Path("vecchio.bak/dentro"));
  {
    RecordingPrompter recorder;
    EXPECT_FALSE(c->Save());
    ASSERT_EQ(recorder.messages.size(), 1u);
    const MessageRequest& m = recorder.messages[0];
    EXPECT_EQ(m.kind, MessageKind::Error);
    const std::string head = "Impossibile salvare il file \"" + path + "\":\n";
    EXPECT_EQ(m.text.substr(0, head.size()), head);
    EXPECT_GT(m.text.size(), head.size()) << "the reason is missing";
  }
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_TRUE(c->Doc().IsModified());
  EXPECT_EQ(c->Doc().GetPathName(), path);

  // The question before a new document: a save that fails keeps the document open.
  ExpectSaveChanges("vecchio.man", Answer::Yes);
  prompter_.ExpectMessage(
      "Impossibile salvare il file \"" + path + "\":\n" + kSaveFolderInTheWayText,
      MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(c->NewDocument());
  prompter_.Verify();
  EXPECT_EQ(c->Doc().Meeting().GetName(), "Nuovo contenuto");
  EXPECT_EQ(ReadBytes(path), before);

  // A folder that does not exist.
  RecordingPrompter recorder;
  EXPECT_FALSE(c->SaveTo(Path("manca/x.man")));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text,
            "Impossibile salvare il file \"" + Path("manca/x.man") + "\":\n" + kSaveNoFolderText);
  EXPECT_EQ(c->Doc().GetPathName(), path);
}

TEST_F(DocControllerTest, ViewsFollowTheDocument) {
  auto c = Started();
  RecordingView a;
  RecordingView b;
  c->Views().Add(&a);
  c->Views().Add(&b);
  ASSERT_TRUE(c->NewDocument());
  EXPECT_EQ(a.hints, std::vector<int>{kRefreshViewsHint});
  CCommand* command = c->SendViewCommand(kTargetGroupView, 0);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(c->Doc().GetCommand(), command);
  EXPECT_EQ(a.commandTargets, std::vector<int>{kTargetGroupView});
  EXPECT_EQ(b.hints.back(), kCommandHint);
  c->Views().Remove(&a);
  c->UpdateAllViews(8);
  EXPECT_EQ(a.hints.back(), kCommandHint);
  EXPECT_EQ(b.hints.back(), 8);
}

TEST_F(DocControllerTest, ViewListCopesWithChangesDuringAnUpdate) {
  CQornDoc doc;
  CViewList list;
  RecordingView late;
  struct Remover : CDocView {
    CViewList* list = nullptr;
    CDocView* victim = nullptr;
    CDocView* added = nullptr;
    void OnDocumentUpdate(CQornDoc&, int, CDocView*) override {
      list->Remove(victim);
      list->Remove(this);
      list->Add(added);
    }
  } remover;
  RecordingView victim;
  remover.list = &list;
  remover.victim = &victim;
  remover.added = &late;
  list.Add(&remover);
  list.Add(&victim);
  list.Add(&remover);  // once only
  EXPECT_EQ(list.Count(), 2);
  list.UpdateAll(doc, 3);
  EXPECT_TRUE(victim.hints.empty());
  EXPECT_TRUE(late.hints.empty());
  EXPECT_EQ(list.Count(), 1);
  list.UpdateAll(doc, 4, &late);  // the sender is not called
  EXPECT_TRUE(late.hints.empty());
  list.UpdateAll(doc, 5);
  EXPECT_EQ(late.hints, std::vector<int>{5});
}

TEST_F(DocControllerTest, HistoryOpensTheFileOrSaysItIsMissing) {
  auto c = Started();
  const std::string install = Path("install");
  std::filesystem::create_directories(install);
  const std::string history = install + "/history.txt";
  prompter_.ExpectMessage("File: \"" + history + "\" non trovato", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(c->ShowHistory());

  { std::ofstream(history) << "1.2.5.13\r\n"; }
  prompter_.ExpectOpen(history, true);
  EXPECT_TRUE(c->ShowHistory());

  // On a development machine the file lies one folder up.
  MachineProfile().WriteInt("Settings", "DevelopMachine", 1);
  const std::string up = install + "/../history.txt";
  { std::ofstream(Path("history.txt")) << "x"; }
  prompter_.ExpectOpen(up, true);
  EXPECT_TRUE(c->ShowHistory());
}

// A name that is not a regular file (a FIFO, which would hold the open until someone wrote to it,
// a folder, a socket, a link to a FIFO, a missing file) is refused by every way a document is
// opened, naming it, before the person is asked anything; the meeting stays as it was, and the
// program goes on.
TEST_F(DocControllerTest, ANameThatIsNotAFileIsRefusedByEveryOpenWithoutWaiting) {
  const std::string own = Path("propria.man");
  auto c = Started(own);
  c->SetModified();
  int closes = 0;
  c->SetSplashCloser([&] { ++closes; });
  const std::string fifo = test::FifoOf(Path("nomi"));
  for (const test::NotAFile& name : test::MakeNamesThatAreNotFiles(Path("nomi"))) {
    SCOPED_TRACE(name.kind);
    // Named as it was given (a recent file by its real path).
    auto refusal = [&](const std::string& given) {
      return StringFormat(kDocOpenFailedFormat, given.c_str(), name.reason.c_str());
    };
    const struct {
      const char* way;
      std::function<bool()> open;
    } kWays[] = {
        // The command line of a first start.
        {"start", [&] { return c->StartDocument(name.path); }},
        // A later launch's hand-over, a file dropped on the window, the merge's "Caricarlo ora?".
        {"path", [&] { return c->OpenPath(name.path); }},
        {"Apri", [&] { return c->Open(); }},
        {"recent",
         [&] {
           const bool opened = c->OpenRecent(0);
           // The entry that cannot be opened leaves the list.
           EXPECT_NE(c->Recent().Get(0), RealPath(name.path));
           return opened;
         }},
    };
    for (const auto& way : kWays) {
      SCOPED_TRACE(way.way);
      bool opened = true;
      if (std::string(way.way) == "Apri") prompter_.ExpectOpenFile(kDocumentFilter, name.path);
      if (std::string(way.way) == "recent") c->Recent().Add(name.path);
      const bool recent = std::string(way.way) == "recent";
      prompter_.ExpectMessage(refusal(recent ? RealPath(name.path) : name.path), MessageKind::Error,
                              MessageButtons::Ok, Answer::Ok);
      EXPECT_TRUE(test::ReturnsWithoutAWriter(fifo, [&] { opened = way.open(); }));
      prompter_.Verify();
      EXPECT_FALSE(opened);
      EXPECT_EQ(c->Doc().GetPathName(), own);
      EXPECT_TRUE(c->Doc().IsModified());
    }
  }
  EXPECT_GT(closes, 0);
  // The program goes on: its own file still opens (the question whether to drop the changes).
  prompter_
      .ExpectMessage(StringFormat(kReloadDocumentFormat, "propria.man"), MessageKind::Question,
                     MessageButtons::YesNo, Answer::Yes)
      .WithDefaultButton(1);
  EXPECT_TRUE(c->OpenPath(own));
  EXPECT_FALSE(c->Doc().IsModified());
}

TEST_F(DocControllerTest, AFailedLoadClosesTheSplash) {
  auto c = Started();
  int closes = 0;
  c->SetSplashCloser([&] { ++closes; });
  prompter_.ExpectMessage("Errore: apertura dell'archivio fallita\n\"" + Path("assente.man") +
                              "\": il file o la cartella non esiste",
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(c->StartDocument(Path("assente.man")));
  EXPECT_EQ(closes, 1);
}

TEST_F(DocControllerTest, AnUnreadablePlayerDatabaseAtStartIsReported) {
  // The first document wants the program's database, which is damaged.
  WriteProfileInt("Settings", "DefaultEmptyDB", 0);
  std::filesystem::create_directories(Path("install/data"));
  { std::ofstream(InstallDatabasePath()) << "XXXX rovinato"; }
  int closes = 0;
  CDocController c(&frame_);
  c.SetSplashCloser([&] { ++closes; });
  prompter_.ExpectMessage(
      "Errore nel caricamento del database interno. Ne verrà impiegato uno vuoto."
      "\nUn aggiornamento del programma potrebbe risolvere l'inconveniente.",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  ASSERT_TRUE(c.StartDocument({}));
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(c.Doc().GetDatabaseReadCode(), -2);  // not a database file
  EXPECT_EQ(c.Doc().GetUnreportedDatabaseFailure(), 1);
  ASSERT_NE(c.Doc().GetDatabase(), nullptr);
  EXPECT_EQ(c.Doc().GetDatabase()->MemberCount(), 0);

  // Read on a worker while the window shows, it is told when the reading is finished.
  SetSilentNewDocument(true);
  CDocController worker(&frame_);
  worker.Doc().ReadNextDatabaseInBackground(nullptr);
  ASSERT_TRUE(worker.StartDocument({}));
  EXPECT_TRUE(worker.Doc().IsReadingDatabase());
  prompter_.ExpectMessage(
      "Errore nel caricamento del database interno. Ne verrà impiegato uno vuoto."
      "\nUn aggiornamento del programma potrebbe risolvere l'inconveniente.",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(worker.FinishDatabaseRead(), 0);
  EXPECT_EQ(worker.Doc().GetDatabaseReadCode(), -2);
  EXPECT_EQ(worker.Doc().GetUnreportedDatabaseFailure(), 1);
  EXPECT_EQ(worker.Doc().GetDatabase()->MemberCount(), 0);

  // A missing file is told the same way; an empty database chosen on purpose is not.
  std::filesystem::remove(InstallDatabasePath());
  SetSilentNewDocument(true);
  CDocController missing(&frame_);
  prompter_.ExpectMessage(
      "Errore nel caricamento del database interno. Ne verrà impiegato uno vuoto."
      "\nUn aggiornamento del programma potrebbe risolvere l'inconveniente.",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  ASSERT_TRUE(missing.StartDocument({}));
  EXPECT_EQ(missing.Doc().GetDatabaseReadCode(), -1);
  WriteProfileInt("Settings", "DefaultEmptyDB", 1);
  SetSilentNewDocument(true);
  CDocController chosen(&frame_);
  ASSERT_TRUE(chosen.StartDocument({}));
  EXPECT_EQ(chosen.Doc().GetUnreportedDatabaseFailure(), 1);
}

TEST_F(DocControllerTest, WithoutAFrameNothingIsAskedOrPosted) {
  CDocController c;
  ASSERT_TRUE(c.StartDocument({}));
  SetSilentNewDocument(false);
  ASSERT_TRUE(c.NewDocument());
  EXPECT_FALSE(c.PostToMainFrame(kTabActivate, kViewDatabase));
}

}  // namespace
}  // namespace qorn
