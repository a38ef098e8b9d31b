// The main frame built for real: its menus, toolbar and status bar, the tab states at start, and
// tab messages that act only once the event loop has run.
#include "shell/main_frame.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <clocale>
#include <memory>
#include <set>
#include <string>

#include "database/ui/database_commands.h"
#include "database/ui/database_pane.h"
#include "document/meeting.h"
#include "document/qorn_doc_test_util.h"
#include "entries/ui/entries_rules.h"
#include "main_window_test_util.h"
#include "model/gare.h"
#include "model/member_ref.h"
#include "platform/profile.h"
#include "shell/about_dlg.h"
#include "shell/command_table.h"
#include "shell/new_document_rules.h"
#include "support/ui/window_test_util.h"
#include "ui/command_ids.h"
#include "ui/tab_strip.h"
#include "ui/wx_text.h"
#include "views/bracket_commands.h"
#include "views/group_view_rules.h"
#include "views/topx_commands.h"

namespace qorn {
namespace {

using test::QornDocTest;

using test::RunPending;

class MainFrameTest : public QornDocTest, public test::MainWindowHost {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    WriteProfileInt("Settings", "DefaultEmptyDB", 1);
    StartMainWindow();
  }
  void TearDown() override {
    CloseMainWindow();
    QornDocTest::TearDown();
  }

  std::string EnabledTabs() const {
    std::string s;
    for (int id = kFirstTabView; id <= kLastTabView; ++id) {
      bool strip = frame_->GetTabStrip()->IsTabEnabled(id);
      EXPECT_EQ(strip, frame_->Tabs().IsEnabled(id)) << "view " << id;
      s += strip ? 'E' : '-';
    }
    return s;
  }
  int Shown() const {
    EXPECT_EQ(frame_->GetTabStrip()->GetSelectedTab(), frame_->GetVisibleViewId());
    return frame_->GetVisibleViewId();
  }
};

TEST_F(MainFrameTest, IsBuiltWithMenusToolbarStatusBarAndTabs) {
  EXPECT_EQ(controller_->GetFrame(), frame_);
  EXPECT_EQ(FromWx(frame_->GetTitle()), "Senza nome - Quorvane");
  // The program's icon, at the sizes the desktop asks for.
  const wxIconBundle& icons = frame_->GetIcons();
  EXPECT_GE(icons.GetIconCount(), 4u);
  EXPECT_TRUE(icons.GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NONE).IsOk());
  EXPECT_TRUE(icons.GetIcon(wxSize(16, 16), wxIconBundle::FALLBACK_NONE).IsOk());
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

  // Every command of the table is in the menus but the toolbar's own buttons; the
  // recent-file places appear only with recent files.
  wxMenuBar* bar = frame_->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar->FindMenu(ToWx("&File")), wxNOT_FOUND);
  EXPECT_NE(bar->FindMenu(ToWx("&?")), wxNOT_FOUND);
  for (const CommandTableEntry& entry : CommandTable()) {
    if (entry.kind == CommandKind::kSeparator) continue;
    const bool shown = entry.kind == CommandKind::kCommand || entry.kind == CommandKind::kCheck;
    EXPECT_EQ(bar->FindItem(ToWindowId(entry.id)) != nullptr, shown) << entry.menuPath;
  }
  // The toolbar likewise.
  wxToolBar* tools = frame_->GetToolBar();
  ASSERT_NE(tools, nullptr);
  for (int id : ToolbarLayout()) {
    if (id == 0) continue;
    EXPECT_NE(tools->FindById(ToWindowId(id)), nullptr) << id;
  }

  wxStatusBar* status = frame_->GetStatusBar();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->GetFieldsCount(), 4);
  EXPECT_EQ(FromWx(status->GetStatusText(0)), "Pronto");
  const char* locks[3] = {"MA", "NUM", "BS"};
  for (int i = 0; i < 3; ++i) {
    std::string text = FromWx(status->GetStatusText(i + 1));
    EXPECT_TRUE(text.empty() || text == locks[i]) << text;
  }

  for (int id = kFirstTabView; id <= kLastTabView; ++id) {
    ASSERT_NE(frame_->GetTabPage(id), nullptr);
    EXPECT_EQ(frame_->GetTabStrip()->GetTabPage(id), frame_->GetTabPage(id));
    EXPECT_EQ(frame_->GetTabPage(id)->GetChildren().size(), 1u) << "placeholder of " << id;
  }
  EXPECT_EQ(frame_->GetTabPage(3), nullptr);
  EXPECT_EQ(frame_->GetEntriesHost()->GetChildren().size(), 1u);
}

TEST_F(MainFrameTest, OnlyTheDatabaseTabAtStartAndMessagesActWhenPosted) {
  RunPending();
  EXPECT_EQ(EnabledTabs(), "E---");
  EXPECT_EQ(Shown(), 4);

  // Posted: nothing happens until the loop runs.
  frame_->PostTabMessage(kTabEnable, kViewGroups);
  frame_->PostTabMessage(kTabActivate, kViewGroups);
  EXPECT_EQ(EnabledTabs(), "E---");
  EXPECT_EQ(Shown(), 4);
  RunPending();
  EXPECT_EQ(EnabledTabs(), "EE--");
  EXPECT_EQ(Shown(), 5);

  // Code 1 on a disabled tab enables and shows it in one step.
  frame_->PostTabMessage(kTabActivate, kViewTopX);
  RunPending();
  EXPECT_EQ(EnabledTabs(), "EE-E");
  EXPECT_EQ(Shown(), 7);

  // Disabling the tab in front brings the database forward; unknown views do nothing.
  frame_->PostTabMessage(kTabDisable, kViewTopX);
  frame_->PostTabMessage(kTabActivate, 9);
  frame_->PostTabMessage(kTabDisable, kViewDatabase);
  RunPending();
  EXPECT_EQ(EnabledTabs(), "EE--");
  EXPECT_EQ(Shown(), 4);

  // The document's own messages go the same way.
  controller_->PostToMainFrame(kTabActivate, kViewKnockout);
  EXPECT_EQ(Shown(), 4);
  RunPending();
  EXPECT_EQ(Shown(), 6);

  // A click on a disabled tab is refused; on an enabled one it shows the view.
  EXPECT_FALSE(frame_->GetTabStrip()->SelectTab(kViewTopX));
  EXPECT_TRUE(frame_->GetTabStrip()->SelectTab(kViewGroups));
  RunPending();
  EXPECT_EQ(Shown(), 5);
}

TEST_F(MainFrameTest, CodeFiveOpensTheHeldPathAfterTheSaveQuestion) {
  const std::string path = Path("dopo.man");
  {
    // Made without windows, so that no dialog comes up.
    CDocController maker;
    ASSERT_TRUE(maker.StartDocument({}));
    maker.Doc().Meeting().SetName("Da aprire");
    ASSERT_TRUE(maker.SaveTo(path));
  }
  controller_->Recent().Load();
  controller_->SetModified();

  frame_->SetPathToOpen(path);
  frame_->PostTabMessage(kTabOpenHeldPath, 0);
  EXPECT_EQ(controller_->Doc().Meeting().GetName(), "");
  prompter_.ExpectMessage("Salvare le modifiche apportate a Senza nome?", MessageKind::Question,
                          MessageButtons::YesNoCancel, Answer::No);
  RunPending();
  EXPECT_EQ(controller_->Doc().Meeting().GetName(), "Da aprire");
  EXPECT_EQ(FromWx(frame_->GetTitle()), "dopo.man - Quorvane");

  // The recent file appears in "&File", before the separator of "&Esci".
  wxMenuBar* bar = frame_->GetMenuBar();
  wxMenuItem* recent = bar->FindItem(ToWindowId(kCmdFileRecent1));
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(FromWx(recent->GetItemLabel()), controller_->Recent().MenuText(0));
  wxMenu* file = bar->GetMenu(bar->FindMenu(ToWx("&File")));
  size_t recentPosition = 0;
  size_t exitPosition = 0;
  ASSERT_NE(file->FindChildItem(ToWindowId(kCmdFileRecent1), &recentPosition), nullptr);
  ASSERT_NE(file->FindChildItem(ToWindowId(kCmdAppExit), &exitPosition), nullptr);
  EXPECT_LT(recentPosition + 1, exitPosition);
  EXPECT_TRUE(file->FindItemByPosition(exitPosition - 1)->IsSeparator());
}

// Runs a command that may show a modal dialog and ends that dialog as soon as it is up: the
// title of the dialog, empty when none came up.
std::string RunClosingDialog(CMainFrame* frame, int id) {
  const std::shared_ptr<std::string> title = test::CancelNextModal();
  EXPECT_TRUE(frame->RunCommand(id)) << id;
  RunPending();
  return *title;
}

TEST_F(MainFrameTest, EveryCommandDoesItsWork) {
  // Nothing runs for an id that names no command.
  EXPECT_FALSE(frame_->RunCommand(0));

  // "Salva" of an untitled document and "Salva con nome" ask for the file; "Apri" asks which.
  prompter_.ExpectSaveFile(kDocumentFilter, std::nullopt).WithDefaultExtension("man");
  EXPECT_TRUE(frame_->RunCommand(kCmdFileSave));
  prompter_.ExpectSaveFile(kDocumentFilter, std::nullopt).WithDefaultExtension("man");
  EXPECT_TRUE(frame_->RunCommand(kCmdFileSaveAs));
  prompter_.ExpectOpenFile(kDocumentFilter, std::nullopt);
  EXPECT_TRUE(frame_->RunCommand(kCmdFileOpen));
  // A recent place without a file does nothing.
  EXPECT_TRUE(frame_->RunCommand(kCmdFileRecent1 + 3));
  // The history file is looked for in the installation folder.
  prompter_.ExpectMessage("File: \"" + Path("install/history.txt") + "\" non trovato",
                          MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdShowHistory));
  prompter_.Verify();
  // The tables and times chart of a meeting without scheduled matches is only a message.
  prompter_.ExpectMessage("Non ci sono orari/tavoli assegnati", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(kCmdTablesTimesChart));
  prompter_.Verify();

  // "Nuovo" asks for the new meeting's settings; cancelled, the document stays as it is.
  controller_->Doc().Meeting().SetName("Rimane");
  EXPECT_EQ(RunClosingDialog(frame_, kCmdFileNew), CNewDocumentRules::kTitle);
  EXPECT_EQ(controller_->Doc().Meeting().GetName(), "Rimane");
  // The information box; the tip of the day shows only where there are tips.
  EXPECT_EQ(RunClosingDialog(frame_, kCmdAppAbout), kAboutCaption);
  RunClosingDialog(frame_, kCmdTipOfTheDay);

  // "Esci" closes the window (of an unmodified document: no question).
  controller_->SetModified(false);
  EXPECT_TRUE(frame_->RunCommand(kCmdAppExit));
  frame_ = nullptr;
  RunPending();
  EXPECT_EQ(controller_->GetFrame(), nullptr);
}

// A menu command runs its row's handler only while the row is on, as its menu item shows it, and
// then once: every row of the table, its handler replaced by one that counts, in the window as it
// starts (no competition, the database in front, no text control focused, nothing selected) and
// with three competitions, one selected, and the groups' tab in front.
TEST_F(MainFrameTest, AMenuCommandRunsItsHandlerOnlyWhileItIsOn) {
  static int runs = 0;
  const CommandHandler counting = [](CMainFrame&, int) {
    ++runs;
    return true;
  };
  // The rows whose handler ran.
  auto runEveryRow = [&] {
    std::set<int> ran;
    for (const CommandTableEntry& row : CommandTable()) {
      if (row.run == nullptr) continue;
      wxUpdateUIEvent update(ToWindowId(row.id));
      update.SetEventObject(frame_);
      frame_->ProcessWindowEvent(update);
      const bool shown = update.GetSetEnabled() && update.GetEnabled();
      CommandTableEntry counted = row;
      counted.run = counting;
      runs = 0;
      EXPECT_EQ(frame_->RunMenuCommand(counted), shown) << row.menuPath;
      EXPECT_EQ(runs, shown ? 1 : 0) << row.menuPath;
      if (runs > 0) ran.insert(row.id);
    }
    return ran;
  };

  std::set<int> ran = runEveryRow();
  for (int id : {kCmdFileNew, kCmdFileSave, kCmdImportMeeting, kCmdFakeMeeting})
    EXPECT_EQ(ran.count(id), 1u) << id;
  for (int id :
       {kCmdCreateDraw, kCmdExportPdf, kCmdFakeEntries, kCmdCompetitionInfo, kCmdSelectPublished,
        kCmdGroupCompactResults, kCmdBracketZoomIn, kCmdMatchInfo, kCmdTopXSetResult, kCmdEditCut,
        kCmdEditPaste, kCmdFindEntry, CDatabaseCommands::kCmdCommitments})
    EXPECT_EQ(ran.count(id), 0u) << id;

  FillDocument(controller_->Doc());
  ASSERT_TRUE(controller_->Doc().Meeting().Gare().SetCurrent(0));
  frame_->OnTabMessage(kTabActivate, kViewGroups);
  ran = runEveryRow();
  for (int id : {kCmdExportPdf, kCmdFakeEntries, kCmdCompetitionInfo, kCmdGroupCompactResults})
    EXPECT_EQ(ran.count(id), 1u) << id;
  for (int id :
       {kCmdFakeMeeting, kCmdImportDatabase, kCmdGroupSetResult, kCmdBracketZoomIn, kCmdMatchInfo})
    EXPECT_EQ(ran.count(id), 0u) << id;
}

TEST_F(MainFrameTest, DatabaseMenuCommandsReachThePane) {
  auto* pane =
      dynamic_cast<CDataBasePlayersDlg*>(frame_->GetTabPage(kViewDatabase)->GetChildren().front());
  ASSERT_NE(pane, nullptr);
  const bool shown = pane->GetShowCompanies();
  EXPECT_TRUE(frame_->RunCommand(CDatabaseCommands::kCmdShowClubs));  // "Visualizza nomi società"
  EXPECT_EQ(pane->GetShowCompanies(), !shown);
  wxUpdateUIEvent check(ToWindowId(CDatabaseCommands::kCmdShowClubs));
  frame_->ProcessWindowEvent(check);
  EXPECT_EQ(check.GetChecked(), !shown);
  // The crop waits for a competition.
  wxUpdateUIEvent crop(ToWindowId(CDatabaseCommands::kCmdCrop));
  frame_->ProcessWindowEvent(crop);
  EXPECT_FALSE(crop.GetEnabled());
  // The activity file and the commitments of a player need a selected player: greyed without
  // one, they do not run.
  EXPECT_FALSE(frame_->RunCommand(CDatabaseCommands::kCmdActivity));
  EXPECT_FALSE(frame_->RunCommand(CDatabaseCommands::kCmdCommitments));
  prompter_.Verify();

  // A player entered nowhere is told so.
  CDataBase* database = controller_->Doc().GetDatabase();
  ASSERT_NE(database, nullptr);
  CMember* player = test::NewPlayer("Bianchi", 4711, 0, 3, 1500);
  database->AddMember(CMemberRef::Adopt(player));
  pane->FillPlayerList();
  ASSERT_TRUE(pane->SelectMemberRow(player));
  prompter_.ExpectMessage("Il giocatore \"" + player->GetDisplayName(false) +
                              "\" non e' al momento iscritto a nessuna gara",
                          MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(frame_->RunCommand(CDatabaseCommands::kCmdCommitments));
}

// The door runs nothing that the menu shows greyed, whoever keeps the rule: the document ("Esporta
// PDF" and "Creazione tabellone" without competitions), the database pane (the crop waits for a
// competition), a phase view whose tab is not in front, the entries pane without a selection, the
// focused text control. Nothing runs and nothing is said; once on, the command runs.
TEST_F(MainFrameTest, TheDoorRunsNothingThatTheMenuShowsGreyed) {
  auto shownOn = [this](int id) {
    wxUpdateUIEvent update(ToWindowId(id));
    update.SetEventObject(frame_);
    frame_->ProcessWindowEvent(update);
    return update.GetSetEnabled() && update.GetEnabled();
  };
  for (int id : {kCmdExportPdf, kCmdCreateDraw, CDatabaseCommands::kCmdCrop, kCmdGroupSetResult,
                 kCmdBracketZoomIn, kCmdTopXSetResult, kCmdFindEntry, kCmdEditPaste}) {
    ASSERT_FALSE(shownOn(id)) << id;
    const std::shared_ptr<std::string> dialog = test::CancelNextModal();
    EXPECT_FALSE(frame_->RunCommand(id)) << id;
    RunPending();
    EXPECT_EQ(*dialog, "") << id;
  }
  prompter_.Verify();
  // An id that names no command.
  EXPECT_FALSE(frame_->RunCommand(12345));

  // With competitions "Esporta PDF" is on, and runs (its window, closed at once).
  FillDocument(controller_->Doc());
  ASSERT_TRUE(shownOn(kCmdExportPdf));
  const std::shared_ptr<std::string> title = test::CancelNextModal();
  EXPECT_TRUE(frame_->RunCommand(kCmdExportPdf));
  RunPending();
  EXPECT_NE(*title, "");
}

TEST_F(MainFrameTest, ViewsTakeThePlaceOfThePlaceholders) {
  wxWindow* page = frame_->GetTabPage(kViewDatabase);
  auto* view = new wxPanel(frame_, wxID_ANY);
  ASSERT_TRUE(frame_->SetTabView(kViewDatabase, view));
  EXPECT_EQ(view->GetParent(), page);
  RunPending();
  EXPECT_EQ(page->GetChildren().size(), 1u);
  EXPECT_FALSE(frame_->SetTabView(8, view));
  EXPECT_FALSE(frame_->SetTabView(kViewGroups, nullptr));
  RunPending();
  auto* pane = new wxPanel(frame_->GetEntriesHost(), wxID_ANY);
  EXPECT_TRUE(frame_->SetEntriesPane(pane));
  RunPending();
  EXPECT_EQ(frame_->GetEntriesHost()->GetChildren().size(), 1u);
}

TEST_F(MainFrameTest, ClosingAModifiedDocumentAsksFirst) {
  controller_->SetModified();
  prompter_.ExpectMessage("Salvare le modifiche apportate a Senza nome?", MessageKind::Question,
                          MessageButtons::YesNoCancel, Answer::Cancel);
  EXPECT_FALSE(frame_->Close(false));
  RunPending();
  EXPECT_EQ(controller_->GetFrame(), frame_);

  prompter_.ExpectMessage("Salvare le modifiche apportate a Senza nome?", MessageKind::Question,
                          MessageButtons::YesNoCancel, Answer::No);
  EXPECT_TRUE(frame_->Close(false));
  frame_ = nullptr;
  RunPending();
  EXPECT_EQ(controller_->GetFrame(), nullptr);
}

// The window opens over most of the screen the first time; where the person leaves it, and the
// width of the entries pane, are where the next run opens.
TEST_F(MainFrameTest, KeepsItsSizePlaceAndEntriesPaneWidthBetweenRuns) {
  const wxRect area = wxDisplay(frame_).GetClientArea();
  EXPECT_GE(frame_->GetSize().GetWidth(), area.GetWidth() * 80 / 100);
  EXPECT_GE(frame_->GetSize().GetHeight(), area.GetHeight() * 80 / 100);
  auto* splitter = dynamic_cast<wxSplitterWindow*>(frame_->GetEntriesHost()->GetParent());
  ASSERT_NE(splitter, nullptr);
  frame_->Show();
  RunPending();
  EXPECT_EQ(splitter->GetSashPosition(), frame_->FromDIP(kEntriesPaneWidth));

  // The person makes the window smaller and the entries pane wider, then quits.
  frame_->SetSize(40, 30, 900, 650);
  splitter->SetSashPosition(420);
  RunPending();
  EXPECT_TRUE(frame_->Close(false));
  frame_ = nullptr;
  RunPending();
  EXPECT_EQ(GetProfileInt("Settings", "EntriesPaneWidth", 0), 420);
  EXPECT_EQ(GetProfileInt("Settings", "MainFrameMaximized", -1), 0);

  // The next run.
  frame_ = new CMainFrame(*controller_);
  frame_->Show();
  RunPending();
  EXPECT_EQ(frame_->GetSize(), wxSize(900, 650));
  splitter = dynamic_cast<wxSplitterWindow*>(frame_->GetEntriesHost()->GetParent());
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->GetSashPosition(), 420);
}

TEST_F(MainFrameTest, MessagesStillPendingGoWithTheFrame) {
  frame_->PostTabMessage(kTabActivate, kViewGroups);
  frame_->Destroy();
  frame_ = nullptr;
  RunPending();
  EXPECT_EQ(controller_->GetFrame(), nullptr);
}

}  // namespace
}  // namespace qorn
