// Start-up of the program to its main window, shown and idle, with a database of 100,000 players
// as the program's own database, against its floor: a program that shows a bare wx frame. Both
// are started as processes, the same way and in alternating rounds, in one home folder of the
// benchmark (no splash, no tip of the day, no reminder); each writes, once its window is shown
// and idle, the processor time it has used, the clock and its page faults ("--test-idle-report",
// shell/idle_mark.h).
//
// Target: the program's processor time at most 1.5 times the floor's (BM_StartupOverBareFrame
// prints the ratio beside its goal; the wall times are shown beside it). Beside them, for the
// reader: the program's window thread alone (the rest is the database reading on its worker), and
// a plain wx program that shows the main window's widgets and nothing else (ui/widget_frame.cpp),
// what wxWidgets and GTK take for the window itself. It needs a display:
// scripts/bench.sh runs it under Xvfb when there is none; without one it says so and skips.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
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

#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "bench/sample_database.h"
#include "bench/side_by_side.h"
#include "platform/profile.h"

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
constexpr int kRounds = 9;
constexpr double kGoal = 1.5;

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

// One start: the program runs with the idle report and the arguments, its output to a log. The
// processor time and the wall time (from just before the start) up to its window shown and idle;
// *windowThreadCpu, when given, the window thread's share of the processor time.
bool StartOnce(const std::string& program, const std::vector<std::string>& arguments,
               bench::Elapsed* elapsed, std::string* error, double* windowThreadCpu = nullptr) {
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

void BM_StartupOverBareFrame(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    state.SkipWithError("skipped: no display: run it under xvfb-run (scripts/bench.sh does)");
    return;
  }
  const std::string program = QORN_BENCH_PROGRAM;
  const std::string floor = QORN_BENCH_BARE_FRAME;
  const std::string widgets = QORN_BENCH_WIDGET_FRAME;
  if (program.empty() || !fs::exists(program) || floor.empty() || !fs::exists(floor) ||
      widgets.empty() || !fs::exists(widgets)) {
    state.SkipWithError(
        "build the targets qorn, qorn_bench_bare_frame and qorn_bench_widget_frame first");
    return;
  }
  const std::string prepared = Prepare();
  if (!prepared.empty()) {
    state.SkipWithError(prepared.c_str());
    return;
  }
  std::string error;
  for (auto _ : state) {
    // One start of each first, so that both find the files they read in the page cache; the
    // program's report says that it did load the 100,000 players.
    bench::Elapsed warm;
    const std::string report = Folder().Path() + "/report.txt";
    if (!StartOnce(program, {"--test-close", "--test-report=" + report}, &warm, &error) ||
        !StartOnce(floor, {}, &warm, &error) || !StartOnce(widgets, {}, &warm, &error))
      break;
    if (ReportValue(report, "players") != std::to_string(kPlayers)) {
      error = "the program did not load the benchmark's database (players=" +
              ReportValue(report, "players") + ")";
      break;
    }
    std::vector<double> pathCpu, pathWall, pathFaults, floorCpu, floorWall, floorFaults;
    std::vector<double> pathWindowCpu, widgetsCpu;
    for (int round = 0; round < qorn::bench::Runs(kRounds) && error.empty(); ++round) {
      // The three take turns in an order that moves on each round.
      for (int side = 0; side < 3 && error.empty(); ++side) {
        const int which = (round + side) % 3;
        bench::Elapsed e;
        double windowCpu = 0;
        if (which == 0) {
          if (!StartOnce(program, {"--test-close"}, &e, &error, &windowCpu)) break;
          pathCpu.push_back(e.cpu);
          pathWall.push_back(e.wall);
          pathFaults.push_back(e.faults);
          pathWindowCpu.push_back(windowCpu);
        } else if (which == 1) {
          if (!StartOnce(floor, {}, &e, &error)) break;
          floorCpu.push_back(e.cpu);
          floorWall.push_back(e.wall);
          floorFaults.push_back(e.faults);
        } else {
          if (!StartOnce(widgets, {}, &e, &error)) break;
          widgetsCpu.push_back(e.cpu);
        }
      }
    }
    if (!error.empty()) break;
    bench::FloorRatio r;
    r.path = {bench::Median(pathCpu), bench::Median(pathWall), bench::Median(pathFaults)};
    r.floor = {bench::Median(floorCpu), bench::Median(floorWall), bench::Median(floorFaults)};
    r.ratio = r.floor.cpu > 0 ? r.path.cpu / r.floor.cpu : 0;
    r.wallRatio = r.floor.wall > 0 ? r.path.wall / r.floor.wall : 0;
    bench::ReportFloorRatio(state, r, kGoal);
    bench::PrintBesideGoal("start-up to the main window with 100,000 players",
                           "processor time over a bare wx frame's", r.ratio, "<= 1.5",
                           r.ratio <= kGoal);
    std::printf(
        "  program %.1f ms (wall %.1f ms, %.0f page faults), bare frame %.1f ms (wall %.1f "
        "ms, %.0f page faults), wall ratio %.2f\n",
        r.path.cpu * 1000, r.path.wall * 1000, r.path.faults, r.floor.cpu * 1000,
        r.floor.wall * 1000, r.floor.faults, r.wallRatio);
    const double windowCpu = bench::Median(pathWindowCpu);
    const double widgetCpu = bench::Median(widgetsCpu);
    state.counters["window_thread_ms"] = windowCpu * 1000;
    state.counters["widget_frame_ms"] = widgetCpu * 1000;
    std::printf(
        "  the program's window thread alone %.1f ms (%.2fx the bare frame); the main window's "
        "widgets in a plain wx program %.1f ms (%.2fx the bare frame)\n",
        windowCpu * 1000, r.floor.cpu > 0 ? windowCpu / r.floor.cpu : 0, widgetCpu * 1000,
        r.floor.cpu > 0 ? widgetCpu / r.floor.cpu : 0);
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_StartupOverBareFrame)->Iterations(qorn::bench::Runs(1))->Unit(benchmark::kMillisecond);

}  // namespace startup_bench
