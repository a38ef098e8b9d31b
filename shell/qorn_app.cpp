#include "shell/qorn_app.h"

#include <wx/evtloop.h>
#include <wx/frame.h>

#include <cstdlib>
#include <mutex>

#include "foundation/log_channels.h"
#include "foundation/prng.h"
#include "model/tournament_factory.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "shell/about_dlg.h"
#include "shell/splash.h"
#include "shell/tip_dlg.h"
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
constexpr const char* kTestCloseOption = "--test-close";

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Lets pending paints and size changes happen, never the person's input.
void YieldForPaint() {
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
    loop->YieldFor(wxEVT_CATEGORY_UI);
    return;
  }
  wxEventLoop loop;
  wxEventLoopActivator activate(&loop);
  loop.YieldFor(wxEVT_CATEGORY_UI);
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

CQornApp::~CQornApp() = default;

CQornApp* GetQornApp() { return dynamic_cast<CQornApp*>(wxTheApp); }

void CloseStartupSplash() {
  if (CQornApp* app = GetQornApp()) app->CloseSplash();
}

bool CQornApp::OnInit() {
  // wxWidgets' own command-line handling is not used: the arguments are the program's.
  options_ = ParseProgramArguments(g_arguments);
  SetAppName("QORN");
  SetAppDisplayName(ToWx(kProductName));

  services_ = std::make_unique<CStartupServices>();
  startup_ = std::make_unique<CStartup>(*services_, UserProfile(), CurrentPrompter());

  switch (startup_->Begin()) {
    case StartupOutcome::SecondInstance:
      startupExitCode_ = g_startupExitCode = 0;
      return false;
    case StartupOutcome::Running: break;
    default: g_startupExitCode = 1; return false;
  }

  startupRan_ = true;
  const StartupOutcome outcome = startup_->Run(*this);
  switch (outcome) {
    case StartupOutcome::Running: break;
    case StartupOutcome::Failed:
      // A start-up refused on the way shuts down as an exit does.
      CloseSplash();
      if (frame_) frame_->Destroy();
      frame_ = nullptr;
      startup_->Exit();
      g_startupExitCode = 1;
      return false;
    default:
      CloseSplash();
      g_startupExitCode = 1;
      return false;
  }
  CallAfter(&CQornApp::AfterStartup);
  return true;
}

int CQornApp::OnExit() {
  CloseSplash();
  int code = 0;
  if (startup_ && startupRan_) code = startup_->Exit();
  return code;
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
  frame_ = new wxFrame(nullptr, wxID_ANY, ToWx(kProductName), wxDefaultPosition, wxSize(1000, 700));
  SetTopWindow(frame_);
  return true;
}

void CQornApp::ShowMainWindow() {
  if (!frame_) return;
  frame_->Show();
  frame_->Update();
}

void CQornApp::ShowTipAtStartup() { qorn::ShowTipAtStartup(frame_); }

void CQornApp::Yield() { YieldForPaint(); }

// ---- After start-up ----

void CQornApp::AfterStartup() {
  if (!options_.testReportPath.empty()) WriteTestReport();
  if (options_.testCloseAfterStart && frame_) frame_->Close();
}

void CQornApp::WriteTestReport() {}

std::string CQornApp::GetDataFolder() { return startup_ ? startup_->GetDataFolder() : std::string(); }

std::string CQornApp::GetInstallFolder() {
  return startup_ ? startup_->GetInstallFolder() : std::string();
}

void CQornApp::ShowAbout() { ShowAboutBox(frame_); }

int RunQornProgram(int argc, char** argv) {
  g_arguments.clear();
  for (int i = 1; i < argc; ++i) g_arguments.emplace_back(argv[i]);
  g_startupExitCode = -1;
  wxApp::SetInitializerFunction([]() -> wxAppConsole* { return new CQornApp(); });
  const int code = wxEntry(argc, argv);
  return g_startupExitCode >= 0 ? g_startupExitCode : code;
}

}  // namespace qorn
