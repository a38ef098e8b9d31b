// Start-up of the program until its "Database" tab lists the 100,000 players of its own database
// and the program is idle, against its floor: a plain wx program that shows the main window's
// widgets and nothing else (ui/widget_frame.cpp), which reads the same database file in blocks of
// 64 KB with its CRC-32 before it shows them, in the same fresh process. Both are started as
// processes, the same way and in alternating rounds, in one home folder of the benchmark (no
// splash, no tip of the day, no reminder); each writes, once its window is shown and idle, the
// processor time it has used, the clock and its page faults ("--test-idle-report",
// shell/idle_mark.h). A program that shows a bare wx frame runs beside them, for the reader. All
// three keep the C library's own heap, as the program sets no allocator policy of its own. The
// program's first start, before the rounds, keeps its players list's order in the data folder
// ("data/ldatabase.order"); the rounds' starts take it from there, as every start after the first
// over the same database does.
//
// Target: the program's processor time at most 1.3 times the floor's (BM_StartupOverWidgetFrame
// prints the ratio beside its goal; the wall times are shown beside it). It needs a display:
// scripts/bench.sh runs it under Xvfb when there is none; without one it says so and skips.
//
// Opening a meeting of 100,000 players and 200 competitions as "File > Apri" opens the chosen
// file, from the moment the open begins until the views show it and the program is idle
// ("--test-open", "--test-open-report": the processor time of the whole process between the two
// moments), against the load of the same document alone in this process
// (BM_OpenOverDocumentLoad; goal: 1.2).
//
// Beside each ratio, both sides' processor time is printed split into their own code and the
// system's work on their behalf (fresh memory, page faults, reads): where the difference lies.
// The system splits a process's time by its clock ticks: over a start the split holds to a few
// milliseconds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_document.h"
#include "bench/floor_ratio.h"
#include "bench/sample_database.h"
#include "bench/side_by_side.h"
#include "platform/profile.h"
#include "tests/support/leak_suppressions.h"

#ifndef QORN_BENCH_PROGRAM
#define QORN_BENCH_PROGRAM ""
#endif
#ifndef QORN_BENCH_BARE_FRAME
#define QORN_BENCH_BARE_FRAME ""
#endif
#ifndef QORN_BENCH_WIDGET_FRAME
#define QORN_BENCH_WIDGET_FRAME ""
#endif

extern char** environ;

namespace startup_bench {

using namespace qorn;
namespace fs = std::filesystem;

constexpr int kPlayers = 100000;
constexpr int kCompetitions = 200;
constexpr int kEntries = 64;
constexpr int kRounds = 9;
constexpr double kGoal = 1.3;
constexpr double kOpenGoal = 1.2;

// The benchmark's folder: the home, settings and data folders the programs run with, and the
// database in the data folder. Removed at exit.
class StartupFolder {
 public:
  StartupFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qorn_startup_bench_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    path_ = pattern;
    std::error_code ec;
    for (const char* sub : {"home", "config", "data/data", "cache", "runtime"})
      fs::create_directories(path_ + "/" + sub, ec);
    ::chmod((path_ + "/runtime").c_str(), 0700);
  }
  ~StartupFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

StartupFolder& Folder() {
  static StartupFolder folder;
  return folder;
}

// The programs' settings file, in the benchmark's folder.
std::string g_settingsPath;
std::string SettingsPath() { return g_settingsPath; }

// Makes the database (in a child process) and the settings that keep a person's questions away.
// Empty when ready, else what went wrong.
std::string Prepare() {
  const std::string& root = Folder().Path();
  if (root.empty()) return "no temporary folder";
  const std::string database = root + "/data/data/ldatabase.tdb";
  if (!fs::exists(database) && !bench::MakeSampleDatabaseApart(database, kPlayers))
    return "the sample database could not be made";
  // A sanitizer build of the programs overlooks the GTK stack's own leaks, as the tests do.
  if (!(std::ofstream(root + "/lsan.supp", std::ios::binary) << test::kLeakSuppressions))
    return "the leak suppressions could not be written";
  g_settingsPath = root + "/config/QORN.ini";
  Profile profile(&SettingsPath);
  if (!profile.WriteInt("Settings", "SuppressSplashScreen", 1) ||
      !profile.WriteInt("Settings", "LastDBUpdateWarning", 0x7FFF0000) ||
      !profile.WriteInt("Tip", "StartUp", 1))
    return "the settings could not be written";
  return std::string();
}

// The environment of the started programs: this one's, with the benchmark's folders.
std::vector<std::string> ChildEnvironment() {
  const std::string& root = Folder().Path();
  const std::map<std::string, std::string> own = {
      {"HOME", root + "/home"},
      {"XDG_CONFIG_HOME", root + "/home/.config"},
      {"XDG_DATA_HOME", root + "/home/.local/share"},
      {"XDG_CACHE_HOME", root + "/cache"},
      {"XDG_RUNTIME_DIR", root + "/runtime"},
      {"QORN_CONFIG_HOME", root + "/config"},
      {"QORN_DATA_HOME", root + "/data"},
      {"LC_ALL", "C.UTF-8"},
      {"LSAN_OPTIONS", "suppressions=" + root + "/lsan.supp"},
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq != std::string::npos && own.count(entry.substr(0, eq)) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : own) env.push_back(name + "=" + value);
  return env;
}

// The processor time of a start split into the program's own code and the system's work on its
// behalf (fresh memory, page faults, reads), in seconds.
struct UserAndSystem {
  double user = 0;
  double sys = 0;
};

// One start: the program runs with the idle report and the arguments, its output to a log. The
// processor time and the wall time (from just before the start) up to its window shown and idle;
// *windowThreadCpu, when given, the window thread's share of the processor time, and *split the
// processor time's split.
bool StartOnce(const std::string& program, const std::vector<std::string>& arguments,
               bench::Elapsed* elapsed, std::string* error, double* windowThreadCpu = nullptr,
               UserAndSystem* split = nullptr) {
  const std::string& root = Folder().Path();
  const std::string report = root + "/idle.txt";
  const std::string log = root + "/output.log";
  std::error_code ec;
  fs::remove(report, ec);
  std::vector<std::string> args = {program, "--test-idle-report=" + report};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = ChildEnvironment();
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const double start = bench::ClockSeconds(CLOCK_MONOTONIC);
  const pid_t child = fork();
  if (child == 0) {
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  if (child < 0) {
    *error = "fork failed";
    return false;
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  pid_t done = 0;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    *error = program + " did not end in time (see " + log + ")";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = program + " failed (see " + log + ")";
    return false;
  }
  std::map<std::string, double> values;
  std::ifstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = std::atof(line.c_str() + eq + 1);
  }
  if (values.count("cpu") == 0 || values.count("clock") == 0) {
    *error = program + " wrote no idle report";
    return false;
  }
  elapsed->cpu = values["cpu"];
  elapsed->wall = values["clock"] - start;
  elapsed->faults = values["faults"];
  if (windowThreadCpu != nullptr) *windowThreadCpu = values["window_thread_cpu"];
  if (split != nullptr) *split = {values["user"], values["sys"]};
  return true;
}

// A value of a "key=value" report; empty when missing.
std::string ReportValue(const std::string& path, const std::string& key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  }
  return std::string();
}

// The programs to start; empty when they are all there, else what is missing.
std::string ProgramsMissing() {
  for (const char* path : {QORN_BENCH_PROGRAM, QORN_BENCH_BARE_FRAME, QORN_BENCH_WIDGET_FRAME}) {
    if (*path == '\0' || !fs::exists(path))
      return "build the targets qorn, qorn_bench_bare_frame and qorn_bench_widget_frame first";
  }
  return std::string();
}

std::string DatabasePath() { return Folder().Path() + "/data/data/ldatabase.tdb"; }

// Why the programs cannot be started here (no display, a program missing, the database or the
// settings not made); empty when they can.
std::string ReadyToStart() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0')
    return "skipped: no display: run it under xvfb-run (scripts/bench.sh does)";
  std::string error = ProgramsMissing();
  if (error.empty()) error = Prepare();
  return error;
}

// Prints the medians of the program's and its floor's processor time split into their own code
// and the system's work, and gives them as counters: where the difference between the two lies.
void PrintUserAndSystem(benchmark::State& state, const UserAndSystem& path,
                        const UserAndSystem& floor, const char* floorName) {
  state.counters["path_user_ms"] = path.user * 1000;
  state.counters["path_sys_ms"] = path.sys * 1000;
  state.counters["floor_user_ms"] = floor.user * 1000;
  state.counters["floor_sys_ms"] = floor.sys * 1000;
  std::printf("  in its own code %.1f ms and in the system %.1f ms; the %s %.1f ms and %.1f ms\n",
              path.user * 1000, path.sys * 1000, floorName, floor.user * 1000, floor.sys * 1000);
}

void BM_StartupOverWidgetFrame(benchmark::State& state) {
  std::string error = ReadyToStart();
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string program = QORN_BENCH_PROGRAM;
  const std::string bare = QORN_BENCH_BARE_FRAME;
  const std::string widgets = QORN_BENCH_WIDGET_FRAME;
  const std::vector<std::string> floorArguments = {"--read-file=" + DatabasePath()};
  const bool once = bench::RunOnce();
  for (auto _ : state) {
    // One start of each first, so that all find the files they read in the page cache; the
    // program's report says that it did load the 100,000 players and that its "Database" tab
    // lists them all. Run once, each starts once and the program's one start writes the report.
    bench::Elapsed warm;
    const std::string report = Folder().Path() + "/report.txt";
    const std::vector<std::string> reporting = {"--test-close", "--test-report=" + report};
    if (!once &&
        (!StartOnce(program, reporting, &warm, &error) || !StartOnce(bare, {}, &warm, &error) ||
         !StartOnce(widgets, floorArguments, &warm, &error)))
      break;
    std::vector<double> pathCpu, pathWall, pathFaults, floorCpu, floorWall, floorFaults;
    std::vector<double> pathWindowCpu, bareCpu, pathUser, pathSys, floorUser, floorSys;
    for (int round = 0; round < bench::Runs(kRounds) && error.empty(); ++round) {
      // The three take turns in an order that moves on each round.
      for (int side = 0; side < 3 && error.empty(); ++side) {
        const int which = (round + side) % 3;
        bench::Elapsed e;
        double windowCpu = 0;
        UserAndSystem split;
        if (which == 0) {
          const std::vector<std::string> arguments =
              once ? reporting : std::vector<std::string>{"--test-close"};
          if (!StartOnce(program, arguments, &e, &error, &windowCpu, &split)) break;
          pathCpu.push_back(e.cpu);
          pathWall.push_back(e.wall);
          pathFaults.push_back(e.faults);
          pathWindowCpu.push_back(windowCpu);
          pathUser.push_back(split.user);
          pathSys.push_back(split.sys);
        } else if (which == 1) {
          if (!StartOnce(widgets, floorArguments, &e, &error, nullptr, &split)) break;
          floorCpu.push_back(e.cpu);
          floorWall.push_back(e.wall);
          floorFaults.push_back(e.faults);
          floorUser.push_back(split.user);
          floorSys.push_back(split.sys);
        } else {
          if (!StartOnce(bare, {}, &e, &error)) break;
          bareCpu.push_back(e.cpu);
        }
      }
    }
    if (!error.empty()) break;
    if (ReportValue(report, "players") != std::to_string(kPlayers) ||
        ReportValue(report, "database_rows") != std::to_string(kPlayers)) {
      error = "the program did not list the benchmark's database (players=" +
              ReportValue(report, "players") + ", listed " + ReportValue(report, "database_rows") +
              ")";
      break;
    }
    bench::FloorRatio r;
    r.path = {bench::Median(pathCpu), bench::Median(pathWall), bench::Median(pathFaults)};
    r.floor = {bench::Median(floorCpu), bench::Median(floorWall), bench::Median(floorFaults)};
    r.ratio = r.floor.cpu > 0 ? r.path.cpu / r.floor.cpu : 0;
    r.wallRatio = r.floor.wall > 0 ? r.path.wall / r.floor.wall : 0;
    bench::ReportFloorRatio(state, r, kGoal);
    bench::PrintBesideGoal("start-up until the Database tab lists 100,000 players, idle",
                           "processor time over the widget frame reading the database file",
                           r.ratio, "<= 1.3", r.ratio <= kGoal);
    std::printf(
        "  program %.1f ms (wall %.1f ms, %.0f page faults), widget frame with the file read "
        "%.1f ms (wall %.1f ms, %.0f page faults), wall ratio %.2f\n",
        r.path.cpu * 1000, r.path.wall * 1000, r.path.faults, r.floor.cpu * 1000,
        r.floor.wall * 1000, r.floor.faults, r.wallRatio);
    const double windowCpu = bench::Median(pathWindowCpu);
    const double bareMedian = bench::Median(bareCpu);
    state.counters["window_thread_ms"] = windowCpu * 1000;
    state.counters["bare_frame_ms"] = bareMedian * 1000;
    std::printf(
        "  the program's window thread alone %.1f ms (the rest is the database read on its "
        "worker); a bare wx frame %.1f ms\n",
        windowCpu * 1000, bareMedian * 1000);
    PrintUserAndSystem(state, {bench::Median(pathUser), bench::Median(pathSys)},
                       {bench::Median(floorUser), bench::Median(floorSys)}, "widget frame");
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_StartupOverWidgetFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The meeting of 100,000 players and 200 competitions of 64 entries, saved into the benchmark's
// folder by a child process (its making stays out of this process's heap). Empty when made.
std::string MakeMeetingApart(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    std::string folder;
    std::string error;
    std::unique_ptr<CQornDoc> doc;
    bool ok = bench::MakeBenchDocument("qorn_open_bench", kPlayers, folder, doc, error) &&
              bench::AddBenchCompetitions(*doc, kCompetitions, kEntries, error) &&
              doc->SaveCopyToFile(path) == 1;
    if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
    std::error_code ec;
    if (!folder.empty()) fs::remove_all(folder, ec);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  const bool made = child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
                    WEXITSTATUS(status) == 0;
  return made ? std::string() : "the meeting could not be made";
}

// This process's processor time so far, split as the idle report splits it.
UserAndSystem OwnUserAndSystem() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// A "key=value" number of a report; -1 when missing.
double ReportNumber(const std::string& path, const std::string& key) {
  const std::string value = ReportValue(path, key);
  return value.empty() ? -1 : std::atof(value.c_str());
}

void BM_OpenOverDocumentLoad(benchmark::State& state) {
  std::string error = ReadyToStart();
  const std::string meeting = Folder().Path() + "/torneo.man";
  if (error.empty() && !fs::exists(meeting)) error = MakeMeetingApart(meeting);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The floor's document, wired as the program is, with a document already loaded (the program
  // has its first database when it opens one).
  std::string folder;
  std::unique_ptr<CQornDoc> doc;
  if (!bench::MakeBenchDocument("qorn_open_floor", 1000, folder, doc, error) ||
      !doc->OnOpenDocument(meeting)) {
    state.SkipWithError(error.empty() ? "the floor could not load the meeting" : error.c_str());
    return;
  }
  const std::string program = QORN_BENCH_PROGRAM;
  const std::string startReport = Folder().Path() + "/start.txt";
  const std::string openReport = Folder().Path() + "/open.txt";
  const std::string report = Folder().Path() + "/report.txt";
  // Run once, the one round is measured: no round warms the page cache first.
  const bool once = bench::RunOnce();
  const int rounds = once ? 1 : kRounds + 1;
  for (auto _ : state) {
    std::vector<double> pathCpu, floorCpu, pathWall, floorWall, pathUser, pathSys, floorUser,
        floorSys;
    for (int round = 0; round < rounds && error.empty(); ++round) {
      std::error_code ec;
      fs::remove(openReport, ec);
      bench::Elapsed e;
      const std::vector<std::string> arguments = {"--test-close", "--test-open=" + meeting,
                                                  "--test-open-report=" + openReport,
                                                  "--test-report=" + report};
      if (!StartOnce(program, arguments, &e, &error)) break;
      // The open's report gives the moment the open began and the moment the views showed the
      // meeting, idle.
      const double openCpu =
          ReportNumber(openReport, "cpu") - ReportNumber(openReport, "start_cpu");
      const double openWall =
          ReportNumber(openReport, "clock") - ReportNumber(openReport, "start_clock");
      if (ReportNumber(openReport, "cpu") < 0 || ReportNumber(openReport, "start_cpu") < 0 ||
          ReportValue(report, "competitions") != std::to_string(kCompetitions) ||
          ReportValue(report, "players") != std::to_string(kPlayers)) {
        error = "the program did not open the meeting (see its report)";
        break;
      }
      const UserAndSystem before = OwnUserAndSystem();
      bench::RoundTimer timer;
      timer.Start();
      const bool loaded = doc->OnOpenDocument(meeting);
      timer.Stop();
      const UserAndSystem after = OwnUserAndSystem();
      if (!loaded) {
        error = "the floor could not load the meeting";
        break;
      }
      // The first round warms the page cache for both.
      if (round == 0 && !once) continue;
      pathCpu.push_back(openCpu);
      pathWall.push_back(openWall);
      pathUser.push_back(ReportNumber(openReport, "user") - ReportNumber(openReport, "start_user"));
      pathSys.push_back(ReportNumber(openReport, "sys") - ReportNumber(openReport, "start_sys"));
      floorUser.push_back(after.user - before.user);
      floorSys.push_back(after.sys - before.sys);
      floorCpu.push_back(timer.Result().cpu);
      floorWall.push_back(timer.Result().wall);
    }
    if (!error.empty()) break;
    bench::FloorRatio r;
    r.path = {bench::Median(pathCpu), bench::Median(pathWall), 0};
    r.floor = {bench::Median(floorCpu), bench::Median(floorWall), 0};
    r.ratio = r.floor.cpu > 0 ? r.path.cpu / r.floor.cpu : 0;
    r.wallRatio = r.floor.wall > 0 ? r.path.wall / r.floor.wall : 0;
    bench::ReportFloorRatio(state, r, kOpenGoal);
    bench::PrintBesideGoal("opening a meeting of 100,000 players and 200 competitions",
                           "processor time over the document load alone", r.ratio, "<= 1.2",
                           r.ratio <= kOpenGoal);
    PrintUserAndSystem(state, {bench::Median(pathUser), bench::Median(pathSys)},
                       {bench::Median(floorUser), bench::Median(floorSys)}, "document load");
  }
  doc.reset();
  std::error_code ec;
  if (!folder.empty()) fs::remove_all(folder, ec);
  if (!error.empty()) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_OpenOverDocumentLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace startup_bench
