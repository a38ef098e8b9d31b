#include "shell/qorn_app.h"

#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "database/database.h"
#include "database/ui/database_pane.h"
#include "document/meeting.h"
#include "entries/ui/entries_pane.h"
#include "foundation/log_channels.h"
#include "foundation/log_sink.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/tournament_factory.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "shell/about_dlg.h"
#include "shell/command_failure.h"
#include "shell/doc_controller.h"
#include "shell/hand_over.h"
#include "shell/idle_mark.h"
#include "shell/main_frame.h"
#include "shell/splash.h"
#include "shell/tab_protocol.h"
#include "shell/tip_dlg.h"
#include "ui/tab_strip.h"
#include "ui/wx_path.h"
#include "ui/wx_prompter.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// The program's arguments as the system gave them (bytes, as file names are).
std::vector<std::string> g_arguments;
// The exit code of a start-up that ended before the main loop.
int g_startupExitCode = -1;

// Destroyed at exit, in this order: the random generator, the format factory, the log channels.
void ReleaseSingletons() {
  CPRNG::DestroyInstance();
  CTournamentFactory::DestroyInstance();
  CLogChannels::DestroyInstance();
}

constexpr const char* kTestReportOption = "--test-report=";
constexpr const char* kTestScreenshotOption = "--test-screenshot=";
constexpr const char* kTestIdleReportOption = "--test-idle-report=";
constexpr const char* kTestOpenOption = "--test-open=";
constexpr const char* kTestOpenReportOption = "--test-open-report=";
constexpr const char* kTestCloseOption = "--test-close";

// How long the main window waits for the start-up's database reading before it shows.
constexpr std::chrono::milliseconds kDatabaseWaitBeforeShow{200};

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

CProgramOptions ParseProgramArguments(const std::vector<std::string>& arguments) {
  CProgramOptions options;
  bool haveDocument = false;
  for (const std::string& argument : arguments) {
    if (StartsWith(argument, kTestReportOption)) {
      options.testReportPath = argument.substr(std::char_traits<char>::length(kTestReportOption));
    } else if (StartsWith(argument, kTestScreenshotOption)) {
      options.testScreenshotPath =
          argument.substr(std::char_traits<char>::length(kTestScreenshotOption));
    } else if (StartsWith(argument, kTestIdleReportOption)) {
      options.testIdleReportPath =
          argument.substr(std::char_traits<char>::length(kTestIdleReportOption));
    } else if (StartsWith(argument, kTestOpenOption)) {
      options.testOpenPath = argument.substr(std::char_traits<char>::length(kTestOpenOption));
    } else if (StartsWith(argument, kTestOpenReportOption)) {
      options.testOpenReportPath =
          argument.substr(std::char_traits<char>::length(kTestOpenReportOption));
    } else if (argument == kTestCloseOption) {
      options.testCloseAfterStart = true;
    } else if (StartsWith(argument, "-")) {
      // Another option: not ours.
    } else if (!haveDocument && !argument.empty()) {
      options.documentPath = argument;
      haveDocument = true;
    }
  }
  return options;
}

CQornApp::CQornApp() {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(&ReleaseSingletons); });
}

CQornApp::~CQornApp() {
  // The prompter goes with the application object.
  if (prompter_ && &CurrentPrompter() == prompter_.get()) SetCurrentPrompter(previousPrompter_);
}

CQornApp* GetQornApp() { return dynamic_cast<CQornApp*>(wxTheApp); }

void CloseStartupSplash() {
  if (CQornApp* app = GetQornApp()) app->CloseSplash();
}

bool CQornApp::OnInit() {
  // wxWidgets' own command-line handling is not used: the arguments are the program's.
  options_ = ParseProgramArguments(g_arguments);
  SetAppName("QORN");
  SetAppDisplayName(ToWx(kProductName));

  prompter_ = std::make_unique<CWxPrompter>(kProductName);
  previousPrompter_ = SetCurrentPrompter(prompter_.get());
  services_ = std::make_unique<CStartupServices>();
  startup_ = std::make_unique<CStartup>(*services_, UserProfile(), CurrentPrompter());

  startup_->SetDocumentToHandOver(options_.documentPath);
  // The launch's turn: its document handed to the program that runs, or this copy runs, when need
  // be once the program that runs has ended; the person sees what a long wait is for.
  launchTurn_ = std::make_shared<CLaunchTurn>();
  const std::optional<CLaunchTurn::Result> turn =
      TakeLaunchTurn(launchTurn_, options_.documentPath);
  if (!turn || *turn == CLaunchTurn::Result::kHandedOver) {
    startupExitCode_ = g_startupExitCode = 0;
    return false;
  }
  switch (startup_->Begin()) {
    case StartupOutcome::SecondInstance:
      startupExitCode_ = g_startupExitCode = 0;
      return false;
    case StartupOutcome::Running:
      break;
    default:
      g_startupExitCode = 1;
      return false;
  }

  startupRan_ = true;
  // Documents of later launches wait until the main window runs and no dialog is up.
  handOver_ = std::make_unique<CHandOverReceiver>([this]() -> wxFrame* { return frame_; },
                                                  [this] { return controller_.get(); });
  handOver_->Listen();
  // Listening (or not able to): the next launch may take its turn.
  launchTurn_->ReleaseGate();
  const StartupOutcome outcome = startup_->Run(*this);
  switch (outcome) {
    case StartupOutcome::Running:
      break;
    case StartupOutcome::Failed:
      // A start-up refused on the way shuts down as an exit does.
      DropWindows();
      startup_->Exit();
      g_startupExitCode = 1;
      return false;
    default:
      // Fatal: the program ends at once, without the shut-down's questions.
      DropWindows();
      g_startupExitCode = 1;
      return false;
  }
  CallAfter(&CQornApp::AfterStartup);
  return true;
}

int CQornApp::OnExit() {
  openMark_.reset();
  idleMark_.reset();
  // A close that could not be stopped (the session ends) did not ask the close check: launches
  // from now on are told that the program closes; a document taken and not opened is only logged.
  if (handOver_ && !handOver_->BeginClosing())
    LogMessageAlways("the program ends with a document handed over not opened");
  handOver_.reset();
  CloseSplash();
  // The document goes first, so that the shut-down counts only what outlived it.
  controller_.reset();
  int code = 0;
  if (startup_ && startupRan_) code = startup_->Exit();
  SetCurrentPrompter(previousPrompter_);
  return code;
}

void CQornApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                                wxEvent& event) const {
  const int logDepth = LogSavedSinkCount();
  try {
    wxApp::CallEventHandler(handler, functor, event);
  } catch (...) {
    ReportEscapedException(logDepth, SiteOfEvent(handler, event));
  }
}

void CQornApp::ProcessPendingEvents() {
  // A call that throws has left the queue before it ran.
  for (;;) {
    const int logDepth = LogSavedSinkCount();
    try {
      wxApp::ProcessPendingEvents();
      return;
    } catch (...) {
      ReportEscapedException(logDepth);
    }
  }
}

bool CQornApp::OnExceptionInMainLoop() {
  // Called within the toolkit's catch of the exception.
  ReportEscapedException(LogSavedSinkCount());
  return true;
}

int CQornApp::OnRun() {
  try {
    return wxApp::OnRun();
  } catch (...) {
    const std::string what = CurrentExceptionText();
    LogMessageAlways("the main loop ended on an exception: %s", what.c_str());
    std::string saved;
    try {
      // The meeting the main window shows (the application's document; none once the window is
      // being closed, after the person answered for its changes).
      CDocController* controller = MainWindowController();
      if (controller != nullptr && controller->Doc().IsModified())
        saved = controller->SaveRecoveryCopy();
      ShowMessage(saved.empty()
                      ? StringFormat(kProgramEndsFormat, what.c_str())
                      : StringFormat(kProgramEndsSavedFormat, what.c_str(), saved.c_str()),
                  MessageKind::Error);
    } catch (...) {
      LogMessageAlways("%s", CurrentExceptionText().c_str());
    }
    return 1;
  }
}

void CQornApp::DropWindows() {
  handOver_.reset();
  CloseSplash();
  // The frame goes at once, before the document controller it refers to.
  if (frame_) frame_->Destroy();
  frame_ = nullptr;
  DeletePendingObjects();
  controller_.reset();
}

// ---- CStartupHost ----

int CQornApp::ShowSplash() {
  splash_ = std::make_unique<CSplashFactory>();
  if (!splash_->Start()) {
    splash_.reset();
    return 0;
  }
  return 1;
}

void CQornApp::CloseSplash() {
  if (!splash_) return;
  splash_->WaitMinimum(kSplashMinimumMs);
  splash_->Close(frame_);
  splash_.reset();
}

bool CQornApp::CreateMainWindow() {
  controller_ = std::make_unique<CDocController>();
  controller_->SetSplashCloser([this] { CloseSplash(); });
  // No document a later launch handed over is lost to the close.
  controller_->SetCloseCheck([this] { return !handOver_ || handOver_->BeginClosing(); });
  frame_ = new CMainFrame(*controller_);
  SetTopWindow(frame_);
  prompter_->SetParent(frame_);
  // The first document is a new one; a document named on the command line opens once the main
  // window shows (OpenStartDocument). Its player database is read on a worker while the window
  // shows; the worker's end comes back to the main thread as an event.
  controller_->Doc().ReadNextDatabaseInBackground([] {
    if (wxAppConsole* app = wxTheApp) {
      app->CallAfter([] {
        if (CQornApp* qorn = GetQornApp()) qorn->OnDatabaseRead();
      });
    }
  });
  databaseRead_ = false;
  const bool started = controller_->StartDocument(std::string());
  if (!controller_->Doc().IsReadingDatabase()) databaseRead_ = true;
  return started;
}

void CQornApp::OnDatabaseRead() {
  if (databaseRead_ || !controller_) return;
  DatabaseListed(ListReadDatabase());
}

int CQornApp::ListReadDatabase() {
  databaseRead_ = true;
  return controller_->ListReadDatabase();
}

void CQornApp::DatabaseListed(int result) {
  controller_->ReportDatabaseRead(result);
  std::vector<std::function<void()>> waiting = std::move(afterDatabaseRead_);
  afterDatabaseRead_.clear();
  for (std::function<void()>& then : waiting) then();
}

void CQornApp::WhenDatabaseRead(std::function<void()> then) {
  if (databaseRead_)
    then();
  else
    afterDatabaseRead_.push_back(std::move(then));
}

void CQornApp::ShowMainWindow() {
  if (!frame_) return;
  // A database read on the worker that is about to end is waited for a moment: the window is then
  // drawn once, listing the players, rather than empty first and again when they come. A longer
  // reading goes on while the window shows.
  const bool read = !databaseRead_ && controller_ &&
                    controller_->Doc().WaitForDatabaseRead(kDatabaseWaitBeforeShow);
  // The views list the players before the window shows: its first drawing shows them, and the
  // players list is not drawn again.
  const int result = read ? ListReadDatabase() : -1;
  frame_->Show();
  // After Show, so that a failure to read has a window to be told over.
  if (read) DatabaseListed(result);
  frame_->Update();
  // A document file dropped on the window opens as "Apri..." would open it.
  frame_->DragAcceptFiles(true);
  frame_->Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& event) {
    if (event.GetNumberOfFiles() > 0 && controller_)
      controller_->OpenPath(PathFromWx(event.GetFiles()[0]));
  });
}

void CQornApp::OpenStartDocument() {
  if (controller_ && !options_.documentPath.empty())
    OpenDocumentAtStart(*controller_, options_.documentPath);
}

void CQornApp::ShowTipAtStartup() { qorn::ShowTipAtStartup(frame_); }

void CQornApp::Yield() { YieldForPaint(); }

// ---- After start-up ----

void CQornApp::AfterStartup() {
  if (!options_.testIdleReportPath.empty() && frame_) {
    // The start-up ends with the first database read and listed: the moment is taken after it.
    WhenDatabaseRead([this] {
      idleMark_ = std::make_unique<CIdleMark>();
      idleMark_->Arm(frame_, options_.testIdleReportPath);
    });
  }
  if (options_.testReportPath.empty() && options_.testScreenshotPath.empty() &&
      !options_.testCloseAfterStart && options_.testOpenPath.empty())
    return;
  // The tab messages of the document and the first paints come first, and the start-up's moment
  // is written before the program may close (a busy machine can take longer than the timer).
  auto* timer = new wxTimer();
  timer->Bind(wxEVT_TIMER, [this, timer](wxTimerEvent&) { TestSwitchesStep(timer); });
  timer->StartOnce(500);
}

void CQornApp::TestSwitchesStep(wxTimer* timer) {
  const bool startMarkDue = !options_.testIdleReportPath.empty() && frame_ != nullptr;
  if ((startMarkDue && (!idleMark_ || !idleMark_->Written())) ||
      (openMark_ && !openMark_->Written()) || !databaseRead_) {
    timer->StartOnce(50);
    return;
  }
  // The lists' paintings up to this step: the start-up's, until the open begins; then the open's.
  const ListPaintings paintings = CountListPaintings();
  if (!testOpened_) {
    startPaintings_ = paintings;
  } else if (!openPaintings_) {
    openPaintings_ = ListPaintings{paintings.players - startPaintings_.players,
                                   paintings.playersCells - startPaintings_.playersCells,
                                   paintings.entries - startPaintings_.entries,
                                   paintings.entriesCells - startPaintings_.entriesCells};
  }
  // The document of "--test-open", opened as "File > Apri" opens the chosen file.
  if (!options_.testOpenPath.empty() && !testOpened_ && controller_) {
    testOpened_ = true;
    // The open's report times the open alone, from the moment it begins.
    auto mark = std::make_unique<CIdleMark>();
    mark->MarkStart();
    if (!controller_->OpenPath(options_.testOpenPath))
      LogMessageAlways("document not opened: %s", options_.testOpenPath.c_str());
    if (!options_.testOpenReportPath.empty() && frame_) {
      openMark_ = std::move(mark);
      openMark_->Arm(frame_, options_.testOpenReportPath);
    }
    timer->StartOnce(50);
    return;
  }
  // They look at the document with its database.
  RunTestSwitches();
  CallAfter([timer] { delete timer; });
}

void CQornApp::RunTestSwitches() {
  if (!frame_) return;
  frame_->Raise();
  frame_->Update();
  YieldForPaint();
  if (!options_.testScreenshotPath.empty() && !SaveScreenshot(options_.testScreenshotPath))
    LogMessageAlways("screenshot not saved: %s", options_.testScreenshotPath.c_str());
  if (!options_.testReportPath.empty() && !WriteTestReport(options_.testReportPath))
    LogMessageAlways("report not written: %s", options_.testReportPath.c_str());
  if (options_.testCloseAfterStart) frame_->Close();
}

CQornApp::ListPaintings CQornApp::CountListPaintings() const {
  ListPaintings counts;
  if (frame_ == nullptr) return counts;
  if (CDataBasePlayersDlg* pane = frame_->GetDatabasePane()) {
    counts.players = pane->GetPlayersList()->PaintTexts().RowPaintings();
    counts.playersCells = pane->GetPlayersList()->PaintTexts().PaintedCells();
  }
  if (CPlayersDlg* pane = frame_->GetEntriesPane()) {
    counts.entries = pane->GetList()->PaintTexts().RowPaintings();
    counts.entriesCells = pane->GetList()->PaintTexts().PaintedCells();
  }
  return counts;
}

bool CQornApp::WriteTestReport(const std::string& path) {
  std::string report;
  auto line = [&report](const std::string& key, const std::string& value) {
    report += key + "=" + value + "\n";
  };
  line("window", frame_->IsShown() ? "shown" : "hidden");
  const char* numeric = std::setlocale(LC_NUMERIC, nullptr);  // a query: changes nothing
  line("numeric_locale", numeric ? numeric : "");
  line("title", FromWx(frame_->GetTitle()));
  CTabStrip* strip = frame_->GetTabStrip();
  for (int id = kFirstTabView; id <= kLastTabView; ++id) {
    const bool enabled = strip ? strip->IsTabEnabled(id) : frame_->Tabs().IsEnabled(id);
    line("tab" + std::to_string(id),
         std::string(TabTitle(id)) + (enabled ? ",enabled" : ",disabled"));
  }
  line("visible", std::to_string(frame_->GetVisibleViewId()));
  // The competition the entries pane shows (empty when none can be chosen) and its entries.
  if (CPlayersDlg* pane = frame_->GetEntriesPane()) {
    const bool chosen = pane->GetCombo()->IsEnabled() && pane->GetCombo()->GetSelection() >= 0;
    line("competition", chosen ? FromWx(pane->GetCombo()->GetStringSelection()) : std::string());
    line("entries", std::to_string(pane->GetRowCount()));
  }
  if (controller_) {
    CQornDoc& doc = controller_->Doc();
    line("document", doc.GetPathName());
    line("modified", doc.IsModified() ? "1" : "0");
    line("competitions", std::to_string(doc.Meeting().Gare().Count()));
    // Each competition's phase: the format code of its drawn format, or "none".
    for (int i = 0; i < doc.Meeting().Gare().Count(); ++i) {
      CTournament* phase = doc.Meeting().Gare().GetAt(i)->GetTournament();
      line("phase" + std::to_string(i),
           phase != nullptr ? std::to_string(phase->GetFormatCode()) : std::string("none"));
    }
    line("players", std::to_string(doc.GetDatabase() ? doc.GetDatabase()->MemberCount() : -1));
    // The players the "Database" tab lists.
    if (CDataBasePlayersDlg* pane = frame_->GetDatabasePane())
      line("database_rows", std::to_string(pane->GetPlayersList()->GetItemCount()));
  }
  // How often the two lists painted rows, with the cells' texts they asked for: in the start-up,
  // and in the open of "--test-open".
  auto paintings = [&line](const std::string& prefix, const ListPaintings& counts) {
    line(prefix + "players_list_paints", std::to_string(counts.players));
    line(prefix + "players_list_cells", std::to_string(counts.playersCells));
    line(prefix + "entries_list_paints", std::to_string(counts.entries));
    line(prefix + "entries_list_cells", std::to_string(counts.entriesCells));
  };
  paintings("start_", startPaintings_);
  if (openPaintings_) paintings("open_", *openPaintings_);
  std::string error;
  return WriteFileAtomic(path, report, &error);
}

bool CQornApp::SaveScreenshot(const std::string& path) {
  const wxRect area = frame_->GetScreenRect();
  if (area.IsEmpty()) return false;
  wxBitmap bitmap(area.GetWidth(), area.GetHeight(), 24);
  {
    wxScreenDC screen;
    wxMemoryDC memory(bitmap);
    if (!memory.Blit(0, 0, area.GetWidth(), area.GetHeight(), &screen, area.GetX(), area.GetY()))
      return false;
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler());
  return bitmap.ConvertToImage().SaveFile(PathToWx(path), wxBITMAP_TYPE_PNG);
}

std::string CQornApp::GetDataFolder() {
  return startup_ ? startup_->GetDataFolder() : std::string();
}

std::string CQornApp::GetInstallFolder() {
  return startup_ ? startup_->GetInstallFolder() : std::string();
}

void CQornApp::ShowAbout() { ShowAboutBox(frame_); }

bool OpenDocumentAtStart(CDocController& controller, const std::string& path) {
  // Still within the start-up, outside the main loop's handlers.
  const int logDepth = LogSavedSinkCount();
  try {
    return controller.OpenPath(path);
  } catch (...) {
    ReportEscapedException(logDepth);
    return false;
  }
}

int RunQornProgram(int argc, char** argv) {
  g_arguments.clear();
  for (int i = 1; i < argc; ++i) g_arguments.emplace_back(argv[i]);
  g_startupExitCode = -1;
  wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new CQornApp(); });
  const int code = wxEntry(argc, argv);
  return g_startupExitCode >= 0 ? g_startupExitCode : code;
}

}  // namespace qorn
