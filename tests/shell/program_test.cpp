// The whole program: the built "qorn" runs as a child process under the test's display with its
// folders in a temporary folder, opens a saved document with drawn competitions named on its
// command line, reports its main window and the document's phases, saves a picture of it (<build
// tree>/artifacts/main_window.png) and ends with code 0 when it is closed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <wx/image.h>
#include <wx/log.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "app/program_wiring.h"
#include "database/database.h"
#include "document/document_settings.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/tournament_factory.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "program_run_util.h"
#include "shell/doc_controller.h"
#include "shell/main_window_test_util.h"
#include "startup_test_util.h"
#include "support/ui/window_manager.h"
#include "support/wait.h"

namespace qorn {
namespace {

using test::ReadTextFile;
using test::WriteTextFile;

namespace fs = std::filesystem;

using test::BuildTree;

using test::ReadReport;
using test::WaitWithTimeout;

// The first competition type the program knows, from 48 on.
int FirstGaraType() {
  for (int id = 48; id < 1000; ++id)
    if (FindGaraType(id) != nullptr) return id;
  return -1;
}

class ProgramTest : public test::StartupFolderTest {
 protected:
  void SetUp() override {
    StartupFolderTest::SetUp();
    // The program's own installation files (sample database, tips) of this build tree.
    ResetPlatformGlobals();
    env_.Set("XDG_RUNTIME_DIR", Path("runtime"));
    env_.Set("XDG_CACHE_HOME", Path("cache"));
    env_.Set("XDG_CONFIG_HOME", Path("xdg-config"));
    env_.Set("XDG_DATA_HOME", Path("xdg-data"));
    fs::create_directories(Path("runtime"));
    fs::create_directories(Path("home"));
    WriteTextFile(Path("lsan.supp"), test::kLeakSuppressions);
    env_.Set("LSAN_OPTIONS", "suppressions=" + Path("lsan.supp"));
    // A person's locale, which must not change how the program writes numbers.
    env_.Set("LC_ALL", "C.UTF-8");
    // No splash, no tip, no database-age reminder: nothing waits for a person.
    WriteProfileInt("Settings", "SuppressSplashScreen", 1);
    WriteProfileInt("Settings", "LastDBUpdateWarning", 0x7FFF0000);
    WriteProfileInt("Tip", "StartUp", 1);
    ResetDocumentSettings();
    // The document is made with the program's own wiring.
    CTournamentFactory::DestroyInstance();
    WireProgram();
  }
  void TearDown() override {
    CTournamentFactory::DestroyInstance();
    ResetDocumentSettings();
    StartupFolderTest::TearDown();
  }

  // A meeting with five competitions, saved with the sample database: one without a draw, and one
  // drawn by the competition itself for each formula (single group, straight knock-out, groups
  // followed by a knock-out, Top 8).
  std::string SaveSampleDocument() {
    CDocController controller;
    EXPECT_TRUE(controller.StartDocument({}));
    CQornDoc& doc = controller.Doc();
    doc.Meeting().SetName("Torneo di prova");
    const int type = FirstGaraType();
    struct Drawn {
      const char* sigla;
      int formula;  // -1: no draw
      int topKind;
      int entries;
    };
    const Drawn kCompetitions[] = {{"SDP", -1, 0, 0},
                                   {"GIR", 1, 0, 6},
                                   {"ELI", 2, 0, 8},
                                   {"GEL", 0, 0, 16},
                                   {"TOP", 3, 8, 16}};
    for (const Drawn& c : kCompetitions) {
      SCOPED_TRACE(c.sigla);
      auto* gara = new CGara(type);
      gara->SetName(std::string("Singolare di prova ") + c.sigla);
      gara->SetSigla(c.sigla);
      if (!doc.Meeting().Gare().Add(gara)) {
        delete gara;
        ADD_FAILURE() << "competition not added";
        return {};
      }
      if (c.formula < 0) continue;
      gara->SetFormula(c.formula, c.topKind, 0);
      gara->SetGroupSize(4);
      for (int i = 0; i < c.entries; ++i)
        EXPECT_EQ(gara->AddEntry(doc.GetDatabase()->MemberAt(i), -1.0), 1);
      EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
      if (gara->GetTournament() == nullptr) return {};
      // A group draw answers its distribution score (0: no conflict); a failed draw is negative.
      EXPECT_GE(gara->GetTournament()->StepForward(), 0) << gara->GetTournament()->GetErrorText();
    }
    const std::string path = Path("documents/gara.man");
    fs::create_directories(Path("documents"));
    EXPECT_TRUE(controller.SaveTo(path));
    return path;
  }
};

TEST_F(ProgramTest, StartsOpensTheDocumentShowsItsWindowAndEndsCleanlyWhenClosed) {
  const fs::path tree = BuildTree();
  const fs::path program = tree / "bin" / "qorn";
  ASSERT_TRUE(fs::exists(program)) << program << " is missing: build the target qorn first";
  const fs::path artifacts = tree / "artifacts";
  fs::create_directories(artifacts);
  const std::string screenshot = (artifacts / "main_window.png").string();
  fs::remove(screenshot);

  const std::string document = SaveSampleDocument();
  const std::string report = Path("report.txt");
  const std::string idleReport = Path("idle.txt");
  std::string error;
  const pid_t pid =
      StartProgram({program.string(), "--test-report=" + report, "--test-screenshot=" + screenshot,
                    "--test-idle-report=" + idleReport, "--test-close", document},
                   &error);
  ASSERT_GT(pid, 0) << error;
  EXPECT_EQ(WaitWithTimeout(pid, std::chrono::seconds(120)), 0);

  // The moment the window was shown and idle, with the processor time spent up to it.
  const std::map<std::string, std::string> idle = ReadReport(idleReport);
  ASSERT_TRUE(idle.count("cpu") && idle.count("clock")) << "no idle report";
  EXPECT_GT(std::stod(idle.at("cpu")), 0.0);
  EXPECT_GT(std::stod(idle.at("clock")), 0.0);
  // The processor time split into the program's own code and the system's work for it.
  ASSERT_TRUE(idle.count("user") && idle.count("sys")) << "no split of the processor time";
  EXPECT_GT(std::stod(idle.at("user")), 0.0);

  const std::map<std::string, std::string> values = ReadReport(report);
  EXPECT_EQ(values.count("window") ? values.at("window") : "", "shown");
  const std::map<std::string, std::string> expected = {
      {"window", "shown"},
      {"numeric_locale", "C"},
      {"title", "gara.man - Quorvane"},
      {"tab4", "Database,enabled"},
      {"tab5", "Gironi,disabled"},
      {"tab6", "Eliminatoria,disabled"},
      {"tab7", "Top X,disabled"},
      {"visible", "4"},
      {"document", document},
      {"modified", "0"},
      {"competitions", "5"},
      {"phase0", "none"},
      {"phase1", "1"},
      {"phase2", "2"},
      {"phase3", "0"},
      {"phase4", "3"},
      {"players", "3000"},
      {"database_rows", "3000"},
  };
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(values.count(key));
    EXPECT_EQ(values.at(key), value);
  }

  // The picture of the main window.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler());
  wxImage image;
  const wxLogNull quiet;  // a picture that cannot be read fails here, with no log window
  ASSERT_TRUE(image.LoadFile(screenshot, wxBITMAP_TYPE_PNG));
  EXPECT_GE(image.GetWidth(), 400);
  EXPECT_GE(image.GetHeight(), 300);

  // The program ran in the temporary folders only.
  EXPECT_TRUE(fs::is_directory(Path("data/log")));
  EXPECT_TRUE(fs::exists(Path("runtime/NORBA_QORN.lock")));
}

TEST_F(ProgramTest, ASecondLaunchWithADocumentHandsItToTheRunningProgram) {
  const fs::path program = BuildTree() / "bin" / "qorn";
  ASSERT_TRUE(fs::exists(program)) << program << " is missing: build the target qorn first";
  const std::string document = SaveSampleDocument();
  std::string error;
  const pid_t first = StartProgram({program.string()}, &error);
  ASSERT_GT(first, 0) << error;
  // The running program listens once it holds the single-instance lock.
  const std::string socket = Path("runtime/NORBA_QORN.sock");
  EXPECT_TRUE(test::WaitUntil([&] { return fs::exists(socket); }, std::chrono::seconds(90)));

  // The second launch, from another folder with a relative name, ends at once and without a word.
  const std::string cwd = fs::current_path().string();
  fs::current_path(Path("documents"));
  const pid_t second = StartProgram({program.string(), "--test-close", "gara.man"}, &error);
  fs::current_path(cwd);
  ASSERT_GT(second, 0) << error;
  EXPECT_EQ(WaitWithTimeout(second, std::chrono::seconds(60)), 0);

  // The running program opened it: it is its newest recent file.
  const std::string profile = Path("config/QORN.ini");
  EXPECT_TRUE(test::WaitUntil(
      [&] { return ReadTextFile(profile).find("File1=" + document) != std::string::npos; },
      std::chrono::seconds(90)))
      << ReadTextFile(profile);
  kill(first, SIGTERM);
  WaitWithTimeout(first, std::chrono::seconds(30));
}

// The "Database" tab's players list and the entries list paint their rows once when the program
// starts and once when it opens a meeting: each painting asks for the texts of every cell shown,
// and a list filled after the window shows, or laid out only when it next paints, paints them all
// again.
// It runs on a screen of its own (under the window manager's test entry): on a screen shared with
// other tests, a window of theirs laid over the lists has them painted again.
TEST_F(ProgramTest, TheListsPaintTheirRowsOnceAtStartAndOnceWhenAMeetingOpens) {
  QORN_REQUIRE_WINDOW_MANAGER();
  const fs::path program = BuildTree() / "bin" / "qorn";
  ASSERT_TRUE(fs::exists(program)) << program << " is missing: build the target qorn first";
  // A meeting of one competition with more entries than the list shows.
  std::string document;
  {
    CDocController controller;
    ASSERT_TRUE(controller.StartDocument({}));
    CQornDoc& doc = controller.Doc();
    auto* gara = new CGara(FirstGaraType());
    gara->SetName("Singolare di prova");
    gara->SetSigla("SDP");
    ASSERT_TRUE(doc.Meeting().Gare().Add(gara));
    for (int i = 0; i < 60; ++i) ASSERT_EQ(gara->AddEntry(doc.GetDatabase()->MemberAt(i), -1.0), 1);
    document = Path("documents/iscritti.man");
    fs::create_directories(Path("documents"));
    ASSERT_TRUE(controller.SaveTo(document));
  }
  const std::string report = Path("report.txt");
  std::string error;
  const pid_t pid = StartProgram(
      {program.string(), "--test-report=" + report, "--test-idle-report=" + Path("idle.txt"),
       "--test-open=" + document, "--test-open-report=" + Path("open.txt"), "--test-close"},
      &error);
  ASSERT_GT(pid, 0) << error;
  EXPECT_EQ(WaitWithTimeout(pid, std::chrono::seconds(120)), 0);
  const std::map<std::string, std::string> values = ReadReport(report);
  ASSERT_EQ(values.count("document") ? values.at("document") : "", document);
  ASSERT_EQ(values.count("database_rows") ? values.at("database_rows") : "", "3000");
  ASSERT_EQ(values.count("entries") ? values.at("entries") : "", "60");
  // The start lists the players; the entries list, with no competition yet, paints no row. The
  // open lists the players again and the entries of the competition it shows.
  const std::map<std::string, std::string> expected = {{"start_players_list_paints", "1"},
                                                       {"start_entries_list_paints", "0"},
                                                       {"open_players_list_paints", "1"},
                                                       {"open_entries_list_paints", "1"}};
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(values.count(key));
    EXPECT_EQ(values.at(key), value);
  }
  // What was painted asked for some cells' texts: the players list the same cells in the open as in
  // the start.
  EXPECT_NE(values.at("start_players_list_cells"), "0");
  EXPECT_EQ(values.at("open_players_list_cells"), values.at("start_players_list_cells"));
  EXPECT_NE(values.at("open_entries_list_cells"), "0");
}

}  // namespace
}  // namespace qorn
