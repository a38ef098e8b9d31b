// The settings a start of the program reads (the start-up's own, the document's preferences, the
// main window's place, the recent files, the tip of the day, and the two writes of an unchanged
// value it makes), each start by a fresh Profile as a new process makes them, on a settings file
// of 57,000 sections (about 1 MB, under the program's 4 MB limit), against the same start on a
// file of the same bytes in the program's few sections (the rest one long value): the price of
// the many sections beyond that of the bytes. Before the settings were parsed once per change and
// indexed, every read parsed the whole file again in a time that grew with the square of its
// sections: such a file held the start for minutes.
//
// Target: the start on the file of many sections at most 6 times the floor's processor time
// (BM_StartReadsOverSameBytes prints the ratio beside its goal); the start on a small file as the
// program writes it is shown beside them ("normal_ms"). The files are trusted by their state at
// once, as files written at an earlier session are (SetProfileFilesSettledForTesting).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "platform/atomic_file.h"
#include "platform/platform_globals.h"
#include "platform/profile.h"

namespace settings_bench {

using namespace qorn;

constexpr int kSections = 57000;

std::string g_path;
std::string SettingsPath() { return g_path; }

// The values a start reads (shell/startup.cpp, document/qorn_doc.cpp, shell/frame_placement.cpp,
// shell/recent_files.cpp, shell/tip_dlg.cpp).
const char* const kSettingsInts[] = {"SuppressSplashScreen",
                                     "LastDBUpdateWarning",
                                     "Language",
                                     "SaveBackupFile",
                                     "DefSetsNoIdx",
                                     "DefMatchLen",
                                     "SimLiveScore",
                                     "PublishLogistics",
                                     "MaxNetworkGap",
                                     "NameDecoration",
                                     "ScoreWarnCheck",
                                     "ScoreWarn",
                                     "AutoNS",
                                     "LockLiveScorePrefs",
                                     "OptimizeRefereeSequence",
                                     "AutoQuickRef",
                                     "AutoAnticipation",
                                     "PointsAwareSimulation",
                                     "MainFrameMaximized",
                                     "EntriesPaneWidth"};

// A start's reads and its two writes of a value already there; false when a value is not the
// one the file holds.
bool Start(const std::string& path) {
  g_path = path;
  Profile profile(&SettingsPath);
  int sum = 0;
  for (const char* key : kSettingsInts) sum += profile.GetInt("Settings", key, 0);
  bool ok = sum == static_cast<int>(std::size(kSettingsInts));
  ok = ok && profile.GetBinary("Settings", "Stir").has_value();
  ok = ok && profile.GetBinary("Settings", "MainFrameXY").has_value();
  for (int i = 1; i <= 4; ++i)
    profile.GetString("Recent File List", "File" + std::to_string(i), "");
  ok = ok && profile.GetInt("Tip", "StartUp", 0) == 1;
  profile.GetInt("Tip", "FilePos", 0);
  profile.GetString("Tip", "TimeStamp", "");
  std::string error;
  ok = ok && profile.WriteInt("Settings", "SuppressSplashScreen", 1, &error);
  ok = ok && profile.WriteInt("Settings", "LockLiveScorePrefs", 1, &error);
  return ok;
}

// The files: a small one as the program writes it, the same with 57,000 sections more, and the
// small one with one long value making up the same size.
struct Files {
  std::string normal;
  std::string many;
  std::string sameBytes;
  std::string folder;
  Files() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/qorn_settings_bench_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder = pattern;
    std::string text = "[Settings]\n";
    for (const char* key : kSettingsInts) text += std::string(key) + "=1\n";
    text +=
        "Stir=0102030405060708090A0B0C0D0E0F1011121314\n"
        "MainFrameXY=0000000000000000E8030000B0040000\n\n"
        "[Recent File List]\nFile1=/home/a/gare/Regionale 2025.man\n"
        "File2=/home/a/gare/Provinciale.man\n\n"
        "[Tip]\nStartUp=1\nFilePos=1234\nTimeStamp=1700000000\n\n"
        "[PDF_Settings]\nTableHoursRunAcrobat=0\n";
    std::string many = text;
    for (int i = 0; i < kSections; ++i)
      many += "\n[Sezione" + std::to_string(i) + "]\nk=" + std::to_string(i) + "\n";
    const std::string head = "\n[Riempimento]\nValore=";
    std::string sameBytes =
        text + head + std::string(many.size() - text.size() - head.size() - 1, 'A') + "\n";
    normal = folder + "/normal.ini";
    this->many = folder + "/many.ini";
    this->sameBytes = folder + "/same_bytes.ini";
    if (!WriteFileAtomic(normal, text) || !WriteFileAtomic(this->many, many) ||
        !WriteFileAtomic(this->sameBytes, sameBytes)) {
      folder.clear();
    }
  }
  ~Files() {
    if (folder.empty()) return;
    for (const std::string& path : {normal, many, sameBytes}) std::remove(path.c_str());
    std::remove(folder.c_str());
  }
};

void BM_StartReadsOverSameBytes(benchmark::State& state) {
  Files files;
  if (files.folder.empty()) {
    state.SkipWithError("the settings files could not be written");
    return;
  }
  SetProfileFilesSettledForTesting(true);
  bool ok = true;
  bench::FloorRatio result;
  bench::FloorRatio normal;
  for (auto _ : state) {
    auto start = [&ok](const std::string& path) {
      return [&ok, path](bench::RoundTimer& timer) {
        timer.Start();
        const bool started = Start(path);
        timer.Stop();
        ok = ok && started;
        return started;
      };
    };
    result = bench::MeasureAgainstFloor(9, start(files.many), start(files.sameBytes));
    normal = bench::MeasureAgainstFloor(9, start(files.normal), start(files.normal));
  }
  ResetPlatformGlobals();
  if (!ok || !result.ok || !normal.ok) {
    state.SkipWithError("a start did not read the file's values");
    return;
  }
  bench::ReportFloorRatio(state, result, 6.0);
  state.counters["normal_ms"] = normal.path.cpu * 1000;
}
BENCHMARK(BM_StartReadsOverSameBytes)
    ->Iterations(qorn::bench::Runs(1))
    ->Unit(benchmark::kMillisecond);

}  // namespace settings_bench
