// The application object: start-up and shut-down of the program around the rules of
// shell/startup.h, the splash, the main window and the document given on the command line.
#pragma once

#include <wx/app.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/startup.h"

class wxFrame;
class wxTimer;
class wxWindow;

namespace qorn {

class CDocController;
class CHandOverReceiver;
class CIdleMark;
class CMainFrame;
class CSplashFactory;
class CWxPrompter;

// What the command line asks: a document to open after start-up, and the test-only switches,
// which act once the program has started and the document is open: a report of the main window
// written to a file, a picture of the main window saved as PNG, and a close request (the program
// then ends as when the person closes it); the time start-up took, written to a file once the
// main window is shown, the first database is read and listed, and the program is idle
// (shell/idle_mark.h); and a document opened after that moment as "File > Apri" opens the chosen
// file, with the same report written once the views show it and the program is idle again.
struct CProgramOptions {
  std::string documentPath;
  std::string testReportPath;
  std::string testScreenshotPath;
  bool testCloseAfterStart = false;
  std::string testIdleReportPath;
  std::string testOpenPath;
  std::string testOpenReportPath;
};
// The first argument that is not an option is the document; "--test-report=FILE",
// "--test-screenshot=FILE", "--test-idle-report=FILE", "--test-open=DOCUMENT",
// "--test-open-report=FILE" and "--test-close" are the test switches; other options are ignored.
CProgramOptions ParseProgramArguments(const std::vector<std::string>& arguments);

class CQornApp : public wxApp, private CStartupHost {
 public:
  CQornApp();
  ~CQornApp() override;

  bool OnInit() override;
  int OnExit() override;
  // Every handler of the program's events runs within a catch: what one throws is told
  // (shell/command_failure.h, ReportEscapedException) and the event loop goes on, the meeting
  // with it. An exception that reaches the toolkit's loop outside a handler is told the same
  // way.
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor,
                        wxEvent& event) const override;
  // The calls queued by CallAfter run outside any handler: the same for them, and the queue goes
  // on with the next call.
  void ProcessPendingEvents() override;
  bool OnExceptionInMainLoop() override;
  // Should an exception end the main loop all the same (thrown where the toolkit called the
  // program outside any event), the main window's meeting, when modified, is written to its
  // recovery copy (CDocController::SaveRecoveryCopy) and the person told where, before the program
  // ends with 1.
  int OnRun() override;

  // The exit code of a start-up that did not reach the main loop (second instance: 0).
  int StartupExitCode() const { return startupExitCode_; }

  // Closes the splash if it is up (the document does this before a load error).
  void CloseSplash() override;
  // The cached folders (empty, with the installation error recorded, when not found).
  std::string GetDataFolder();
  std::string GetInstallFolder();

  // The about box (command "&? > Informazioni su QORN...").
  void ShowAbout();

  const CProgramOptions& Options() const { return options_; }
  CDocController* Controller() const { return controller_.get(); }
  CMainFrame* MainFrame() const { return frame_; }

 private:
  // CStartupHost
  int ShowSplash() override;
  bool CreateMainWindow() override;
  void ShowMainWindow() override;
  void OpenStartDocument() override;
  void ShowTipAtStartup() override;
  void Yield() override;
  void WhenDatabaseRead(std::function<void()> then) override;

  // On the main thread, once the worker reading the first document's database has finished:
  // the document takes the database, then what waited for it runs.
  void OnDatabaseRead();
  // The same in two steps: the views list the database (the document's result), then a failure
  // to read it is told and what waited for it runs.
  int ListReadDatabase();
  void DatabaseListed(int result);

  // Closes the splash and the main window and drops the document (a start-up that ends).
  void DropWindows();
  // After start-up: opens the command line's document, then the test switches.
  void AfterStartup();
  // One step of the test switches, run by their timer until they are done.
  void TestSwitchesStep(wxTimer* timer);
  void RunTestSwitches();
  bool WriteTestReport(const std::string& path);
  bool SaveScreenshot(const std::string& path);
  // How often the players list of the "Database" tab and the entries list have painted rows, and
  // the cells' texts they asked for, so far.
  struct ListPaintings {
    long players = 0;
    long playersCells = 0;
    long entries = 0;
    long entriesCells = 0;
  };
  ListPaintings CountListPaintings() const;

  CProgramOptions options_;
  std::unique_ptr<CWxPrompter> prompter_;
  Prompter* previousPrompter_ = nullptr;
  std::unique_ptr<CStartupServices> services_;
  std::unique_ptr<CStartup> startup_;
  std::unique_ptr<CSplashFactory> splash_;
  std::unique_ptr<CDocController> controller_;
  std::unique_ptr<CIdleMark> idleMark_;
  // The moment the document of "--test-open" shows, and whether it has been opened.
  std::unique_ptr<CIdleMark> openMark_;
  bool testOpened_ = false;
  // The lists' paintings of the start-up (up to its idle moment) and of the open (from its
  // beginning to its idle moment), told by the test report.
  ListPaintings startPaintings_;
  std::optional<ListPaintings> openPaintings_;
  CMainFrame* frame_ = nullptr;
  // The first document's database has been read; until then, what waits for it.
  bool databaseRead_ = true;
  std::vector<std::function<void()>> afterDatabaseRead_;
  int startupExitCode_ = 1;
  bool startupRan_ = false;
  // This launch's turn; its gate is kept until the program listens.
  std::shared_ptr<CLaunchTurn> launchTurn_;
  // Last, so that it stops receiving documents before anything else goes.
  std::unique_ptr<CHandOverReceiver> handOver_;
};

// The application object when one runs, else null.
CQornApp* GetQornApp();
// Closes the application's splash if it is up; nothing without an application.
void CloseStartupSplash();

// The document named on the command line, opened on controller as the start-up opens it: still
// within the start-up and outside the main loop's handlers, so what the open throws is told here
// as a failure outside any command (ReportEscapedException) and the start-up goes on. True when
// the document opened.
bool OpenDocumentAtStart(CDocController& controller, const std::string& path);

// The program's main: runs wxWidgets with the application object and returns the exit code.
int RunQornProgram(int argc, char** argv);

}  // namespace qorn
