// The moment a program has started: its main window shown, painted, and no event waiting. The
// program's test switch "--test-idle-report=FILE" writes then the processor time the process has
// used since it began, the monotonic clock and the page faults so far, so that whoever started it
// can time its start-up; the start-up benchmark's bare frame marks its own moment with the same
// code. Only wxWidgets is used here, so that a program with nothing of this one can include it.
#pragma once

#include <sys/resource.h>
#include <time.h>
#include <wx/app.h>
#include <wx/window.h>

#include <cstdio>
#include <string>

namespace qorn {

// Once armed, waits for the first idle time at which the window, updated on screen, leaves no
// event waiting; then writes "cpu=<seconds>" and "clock=<seconds>" lines (CLOCK_PROCESS_CPUTIME_ID
// and CLOCK_MONOTONIC), the window thread's own share of the first ("window_thread_cpu=<seconds>",
// the rest is other threads' work), the processor time spent in the program's own code and in the
// system's on its behalf ("user=<seconds>", "sys=<seconds>": fresh memory, page faults and reads
// are the system's; the system splits the time by its clock ticks, so the split is rough over a
// few milliseconds), the minor page faults ("faults=<n>") and the idle times it took
// ("passes=<n>") into the file and forgets it. Arm it once the start-up has posted all it posts.
class CIdleMark {
 public:
  // False without a window, an application or a path (nothing is then armed).
  bool Arm(wxWindow* window, const std::string& path) {
    if (window == nullptr || wxTheApp == nullptr || path.empty()) return false;
    window_ = window;
    path_ = path;
    wxTheApp->Bind(wxEVT_IDLE, &CIdleMark::OnIdle, this);
    return true;
  }
  ~CIdleMark() {
    if (!path_.empty() && wxTheApp != nullptr)
      wxTheApp->Unbind(wxEVT_IDLE, &CIdleMark::OnIdle, this);
  }
  bool Written() const { return written_; }
  // Takes this moment as the beginning of what the report times: it then also writes
  // "start_cpu=<seconds>", "start_clock=<seconds>", "start_user=<seconds>" and
  // "start_sys=<seconds>" (the same clocks as above, now).
  void MarkStart() {
    startCpu_ = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    startClock_ = Seconds(CLOCK_MONOTONIC);
    const rusage usage = Usage();
    startUser_ = Seconds(usage.ru_utime);
    startSys_ = Seconds(usage.ru_stime);
    started_ = true;
  }

 private:
  static double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  static double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  }
  static rusage Usage() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage;
  }

  void OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (written_ || path_.empty()) return;
    // What the window has still to paint is painted now; the display's own events (exposures)
    // that this brings are waited for by another idle time.
    window_->Update();
    // A display that never falls quiet (a blinking caret, say) is given up on after a while.
    if (++passes_ < kMostPasses && (wxTheApp->HasPendingEvents() || wxTheApp->Pending())) {
      event.RequestMore();
      return;
    }
    const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double ownCpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
    const double clock = Seconds(CLOCK_MONOTONIC);
    const rusage usage = Usage();
    written_ = true;
    if (FILE* file = std::fopen(path_.c_str(), "wb")) {
      std::fprintf(file,
                   "cpu=%.6f\nwindow_thread_cpu=%.6f\nclock=%.6f\nuser=%.6f\nsys=%.6f\nfaults=%ld\n"
                   "passes=%d\n",
                   cpu, ownCpu, clock, Seconds(usage.ru_utime), Seconds(usage.ru_stime),
                   static_cast<long>(usage.ru_minflt), passes_);
      if (started_)
        std::fprintf(file, "start_cpu=%.6f\nstart_clock=%.6f\nstart_user=%.6f\nstart_sys=%.6f\n",
                     startCpu_, startClock_, startUser_, startSys_);
      std::fclose(file);
    }
  }

  static constexpr int kMostPasses = 100;

  wxWindow* window_ = nullptr;
  int passes_ = 0;
  std::string path_;
  bool written_ = false;
  bool started_ = false;
  double startCpu_ = 0;
  double startClock_ = 0;
  double startUser_ = 0;
  double startSys_ = 0;
};

}  // namespace qorn
