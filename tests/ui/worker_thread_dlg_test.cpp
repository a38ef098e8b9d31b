#include "ui/worker_thread_dlg.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/wait.h"
#include "ui/busy_bar.h"
#include "ui/worker_protocol.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

using namespace std::chrono_literals;

// ---- The hand-over over real threads, without windows ----

// The user-interface side's message queue: what the worker posts, taken with a time limit.
class MessageQueue {
 public:
  void Post(int code) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_codes.push_back(code);
    }
    m_posted.notify_one();
  }
  std::optional<int> Take() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_posted.wait_for(lock, 10s, [this] { return !m_codes.empty(); })) return std::nullopt;
    const int code = m_codes.front();
    m_codes.pop_front();
    return code;
  }
  size_t Size() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_codes.size();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_posted;
  std::deque<int> m_codes;
};

// A worker thread running a test's job; the test waits for its end with a time limit.
class Job : public CMThread {
 public:
  ~Job() override { Join(); }
  void Run() override {
    body();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_done = true;
    m_ended.notify_all();
  }
  // True when the job ended in time; otherwise the waiting worker is released so that the test
  // can end.
  bool WaitEnd() {
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool ended = m_ended.wait_for(lock, 10s, [this] { return m_done; });
    lock.unlock();
    if (!ended) Signal(1);
    Join();
    return ended;
  }
  std::function<void()> body;

 private:
  std::mutex m_mutex;
  std::condition_variable m_ended;
  bool m_done = false;
};

class WorkerProtocolTest : public testing::Test {
 protected:
  void Use(bool busyBar) {
    protocol.emplace(&job, busyBar);
    protocol->SetPoster([this](int code) { queue.Post(code); });
  }
  CWorkerUpdate Handle(int expectedCode) {
    const std::optional<int> code = queue.Take();
    EXPECT_TRUE(code.has_value()) << "no worker message in time";
    EXPECT_EQ(code.value_or(-1), expectedCode);
    return protocol->OnMessage(code.value_or(-1));
  }

  Job job;
  MessageQueue queue;
  std::optional<CWorkerProtocol> protocol;
};

TEST_F(WorkerProtocolTest, EachReportIsShownBeforeTheWorkerGoesOn) {
  Use(false);
  struct Report {
    int percent;
    const char* caption;
    const char* title;
    int shown;  // the percentage the window shows, -1 unchanged
  };
  const std::vector<Report> reports = {
      {0, "Fase 1", "Titolo", 0},  // the first report is shown even at 0
      {10, nullptr, nullptr, 10},   {10, nullptr, nullptr, -1},  // the same value: unchanged
      {150, nullptr, "Altro", 100},                              // clamped
      {150, nullptr, nullptr, -1},  {-1, "Fase 2", nullptr, -1}, {99, nullptr, nullptr, 99},
  };
  std::atomic<int> returned{0};
  std::vector<int> answers;
  job.body = [&] {
    for (const Report& r : reports) {
      answers.push_back(protocol->ReportProgress(r.percent, r.caption, r.title));
      ++returned;
    }
    protocol->PostEnd(kWorkerMsgDone);
  };
  job.Start();
  for (size_t i = 0; i < reports.size(); ++i) {
    const CWorkerUpdate update = Handle(kWorkerMsgProgress);
    // The worker waits until the values were shown.
    EXPECT_EQ(returned.load(), static_cast<int>(i));
    EXPECT_EQ(update.percent, reports[i].shown) << "report " << i;
    EXPECT_EQ(update.caption.has_value(), reports[i].caption != nullptr);
    if (reports[i].caption != nullptr) {
      EXPECT_EQ(*update.caption, reports[i].caption);
    }
    EXPECT_EQ(update.title.has_value(), reports[i].title != nullptr);
    EXPECT_EQ(update.endDialog, kWorkerEndNone);
    protocol->Acknowledge();
  }
  const CWorkerUpdate end = Handle(kWorkerMsgDone);
  EXPECT_EQ(end.buttonLabel.value_or(""), "Completato");
  EXPECT_EQ(end.buttonEnabled, 0);
  EXPECT_TRUE(end.joinWorker);
  EXPECT_EQ(end.endDialog, kWorkerEndOk);
  protocol->Acknowledge();
  ASSERT_TRUE(job.WaitEnd());
  EXPECT_EQ(answers, std::vector<int>(reports.size(), kWorkerGoOn));
  EXPECT_TRUE(protocol->IsFinished());
  EXPECT_EQ(protocol->GetState(), kWorkerFinished);
  EXPECT_EQ(queue.Size(), 0u);
}

TEST_F(WorkerProtocolTest, CancelIsRequestedOnceAndSeenAtTheNextReport) {
  Use(false);
  std::vector<int> answers;
  int stateAfterCancel = 0;
  job.body = [&] {
    for (int i = 0; i < 1000; ++i) {
      const int answer = protocol->ReportProgress(i % 100, nullptr, nullptr);
      answers.push_back(answer);
      if (answer == kWorkerCancelRequested) {
        stateAfterCancel = protocol->GetState();
        protocol->PostEnd(kWorkerMsgFailed);
        return;
      }
    }
    protocol->PostEnd(kWorkerMsgDone);
  };
  job.Start();
  Handle(kWorkerMsgProgress);
  const CWorkerUpdate press = protocol->OnButton();
  EXPECT_EQ(press.buttonEnabled, 0);
  EXPECT_EQ(press.endDialog, kWorkerEndNone);
  EXPECT_FALSE(press.joinWorker);
  const CWorkerUpdate again = protocol->OnButton();  // no effect until the end code
  EXPECT_EQ(again.buttonEnabled, -1);
  EXPECT_EQ(again.endDialog, kWorkerEndNone);
  EXPECT_TRUE(protocol->IsCancelRequested());
  protocol->Acknowledge();

  const CWorkerUpdate end = Handle(kWorkerMsgFailed);
  EXPECT_EQ(end.buttonLabel.value_or(""), "Chiudi");
  EXPECT_EQ(end.endDialog, kWorkerEndCancel);
  EXPECT_TRUE(end.joinWorker);
  protocol->Acknowledge();
  ASSERT_TRUE(job.WaitEnd());
  EXPECT_EQ(answers, (std::vector<int>{kWorkerCancelRequested}));
  EXPECT_EQ(stateAfterCancel, kWorkerCancelRequested);
  EXPECT_TRUE(protocol->IsEnded());
  EXPECT_FALSE(protocol->IsFinished());
}

TEST_F(WorkerProtocolTest, WithoutAutoCloseTheButtonEndsTheDialog) {
  for (const int code : {kWorkerMsgDone, kWorkerMsgFailed}) {
    CBaton baton;
    CWorkerProtocol p(&baton, false);
    p.SetAutoClose(false);
    EXPECT_EQ(p.GetState(), kWorkerGoOn);
    const CWorkerUpdate end = p.OnMessage(code);
    EXPECT_EQ(end.buttonLabel.value_or(""), code == kWorkerMsgDone ? "Completato" : "Chiudi");
    EXPECT_EQ(end.buttonEnabled, 1);
    EXPECT_EQ(end.endDialog, kWorkerEndNone);
    const CWorkerUpdate press = p.OnButton();
    EXPECT_TRUE(press.joinWorker);
    EXPECT_EQ(press.endDialog, code == kWorkerMsgDone ? kWorkerEndOk : kWorkerEndCancel);
  }
}

TEST_F(WorkerProtocolTest, FinishedWinsOverACancelRequest) {
  CBaton baton;
  CWorkerProtocol p(&baton, false);
  p.OnButton();
  EXPECT_EQ(p.GetState(), kWorkerCancelRequested);
  p.OnMessage(kWorkerMsgDone);
  EXPECT_EQ(p.GetState(), kWorkerFinished);
}

TEST_F(WorkerProtocolTest, BusyBarModeNeverShowsAPercentage) {
  Use(true);
  job.body = [&] {
    protocol->ReportProgress(40, "Download in corso", nullptr);
    protocol->PostEnd(kWorkerMsgDone);
  };
  job.Start();
  const CWorkerUpdate update = Handle(kWorkerMsgProgress);
  EXPECT_EQ(update.percent, -1);
  EXPECT_EQ(update.caption.value_or(""), "Download in corso");
  protocol->Acknowledge();
  Handle(kWorkerMsgDone);
  ASSERT_TRUE(job.WaitEnd());
}

TEST_F(WorkerProtocolTest, AStrayMessageLeavesNoReleaseBehind) {
  // A message that no report waits for must not let the next report run ahead of the window.
  Use(false);
  EXPECT_EQ(protocol->OnMessage(7).endDialog, kWorkerEndNone);
  protocol->Acknowledge();
  EXPECT_FALSE(protocol->OnMessage(kWorkerMsgProgress).caption.has_value());
  protocol->Acknowledge();
  std::atomic<bool> returned{false};
  job.body = [&] {
    protocol->ReportProgress(5, "x", nullptr);
    returned = true;
    protocol->PostEnd(kWorkerMsgDone);
  };
  job.Start();
  Handle(kWorkerMsgProgress);
  EXPECT_FALSE(returned.load());
  protocol->Acknowledge();
  Handle(kWorkerMsgDone);
  ASSERT_TRUE(job.WaitEnd());
  EXPECT_TRUE(returned.load());
}

TEST_F(WorkerProtocolTest, AbandonReleasesAWaitingWorkerAndSilencesIt) {
  Use(false);
  std::vector<int> answers;
  job.body = [&] {
    answers.push_back(protocol->ReportProgress(5, nullptr, nullptr));
    answers.push_back(protocol->ReportProgress(6, nullptr, nullptr));
    protocol->PostEnd(kWorkerMsgDone);
  };
  job.Start();
  ASSERT_EQ(queue.Take().value_or(-1), kWorkerMsgProgress);  // never acknowledged
  protocol->Abandon();
  ASSERT_TRUE(job.WaitEnd());
  EXPECT_EQ(answers, (std::vector<int>{kWorkerCancelRequested, kWorkerCancelRequested}));
  EXPECT_EQ(queue.Size(), 0u);  // neither the second report nor the end code was posted
}

TEST_F(WorkerProtocolTest, ReportsAfterTheEndCodeOrWithoutAWindowAnswerAtOnce) {
  Use(false);
  int afterEnd = 0;
  job.body = [&] {
    protocol->PostEnd(kWorkerMsgDone);
    protocol->PostEnd(kWorkerMsgFailed);  // only the first end code counts
    afterEnd = protocol->ReportProgress(50, nullptr, nullptr);
  };
  job.Start();
  ASSERT_TRUE(job.WaitEnd());
  EXPECT_EQ(afterEnd, kWorkerGoOn);
  EXPECT_EQ(queue.Take().value_or(-1), kWorkerMsgDone);
  EXPECT_EQ(queue.Size(), 0u);

  CBaton baton;
  CWorkerProtocol alone(&baton, false);
  EXPECT_EQ(alone.ReportProgress(10, nullptr, nullptr), kWorkerGoOn);
}

// ---- The busy bar ----

TEST(BusyBar, CellsOfABarOf100Pixels) {
  const auto cells = LayoutBusyBar(100, 20);
  ASSERT_EQ(cells.size(), 24u);
  EXPECT_EQ(cells[0], (CBarCell{3, 1, 5, 19}));
  for (int i = 1; i < kBusyBarCells; ++i) EXPECT_EQ(cells[i].left - cells[i - 1].left, 4);
  EXPECT_EQ(cells[23], (CBarCell{95, 1, 97, 19}));
}

TEST(BusyBar, LayoutRules) {
  struct Case {
    int width, height, firstLeft, pitch, cellWidth;
  };
  for (const Case& c : {Case{247, 12, 4, 10, 8}, Case{240, 12, 1, 10, 8}, Case{24, 5, 1, 1, 0},
                        Case{10, 5, 6, 0, 0}, Case{-5, 5, 1, 0, 0}}) {
    const auto cells = LayoutBusyBar(c.width, c.height);
    EXPECT_EQ(cells[0].left, c.firstLeft) << c.width;
    EXPECT_EQ(cells[1].left - cells[0].left, c.pitch) << c.width;
    for (const CBarCell& cell : cells) {
      EXPECT_EQ(cell.right - cell.left, c.cellWidth) << c.width;  // never inverted
      EXPECT_LE(cell.top, cell.bottom);
    }
  }
  EXPECT_EQ(LayoutBusyBar(100, 1)[0].bottom, 1);  // a bar too low gives empty cells
}

TEST(BusyBar, HighlightBouncesBetweenTheEnds) {
  CBusyBarState state;
  auto lit = [&state] {
    std::vector<int> cells;
    for (int i = -1; i <= kBusyBarCells; ++i) {
      if (state.IsLit(i)) cells.push_back(i);
    }
    return cells;
  };
  EXPECT_EQ(lit(), (std::vector<int>{0, 1, 2}));
  std::vector<int> positions;
  for (int i = 0; i < 44; ++i) {
    state.Advance();
    positions.push_back(state.GetPosition());
    EXPECT_EQ(lit().size(), 3u);
  }
  EXPECT_EQ(positions[20], 22);  // after 21 steps: the far end, turning back
  EXPECT_EQ(positions[41], 1);   // back at the start, turning again
  EXPECT_EQ(positions[43], 3);
  EXPECT_EQ(*std::max_element(positions.begin(), positions.end()), 22);
  EXPECT_EQ(*std::min_element(positions.begin(), positions.end()), 1);
  for (int i = 0; i < 19; ++i) state.Advance();  // from 3 to the far end
  EXPECT_EQ(state.GetPosition(), 22);
  EXPECT_EQ(lit(), (std::vector<int>{21, 22, 23}));
  EXPECT_EQ(state.GetDirection(), -1);
  state.Reset();
  EXPECT_EQ(state.GetPosition(), 1);
  EXPECT_EQ(state.GetDirection(), 1);
}

// ---- The dialog ----

// A dialog whose job is given by the test; a watchdog ends a run that hangs, so that no test
// waits for ever.
class TestWorkerDlg : public CWokerThreadDlg {
 public:
  TestWorkerDlg(bool busyBar) : CWokerThreadDlg(busyBar, nullptr), m_watchdog(this, kWatchdogId) {
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent&) {
          if (IsModal()) EndModal(wxID_ABORT);
        },
        kWatchdogId);
  }

  int RunModal() {
    m_watchdog.StartOnce(20000);
    const int result = ShowModal();
    m_watchdog.Stop();
    return result;
  }
  void Run() override { job(*this); }
  int OnBusyTick(int timerId) override {
    if (timerId == kBusyTimerId && IsBusyTimerSet()) {
      GetBusyBar()->Step();
      std::lock_guard<std::mutex> lock(tickMutex);
      ++ticks;
      ticked.notify_all();
      return 1;
    }
    return CWokerThreadDlg::OnBusyTick(timerId);
  }
  void OnWorkerMessage(int code) override {
    CWokerThreadDlg::OnWorkerMessage(code);
    if (onMessage) onMessage(code);
  }
  // The worker waits, with a time limit, for the busy bar to have ticked n times.
  bool WaitTicks(int n) {
    std::unique_lock<std::mutex> lock(tickMutex);
    return ticked.wait_for(lock, 10s, [this, n] { return ticks >= n; });
  }
  void PressEscape() {
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(this);
    ProcessWindowEvent(key);
  }
  void PressButton() {
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(GetButton());
    GetButton()->ProcessWindowEvent(click);
  }

  using CWokerThreadDlg::GetBusyBar;
  using CWokerThreadDlg::GetButton;
  using CWokerThreadDlg::GetCaptionBox;
  using CWokerThreadDlg::GetPercentText;
  using CWokerThreadDlg::GetProgressBar;
  using CWokerThreadDlg::IsBusyTimerSet;

  std::function<void(TestWorkerDlg&)> job;
  std::function<void(int)> onMessage;
  std::mutex tickMutex;
  std::condition_variable ticked;
  int ticks = 0;

 private:
  static constexpr int kWatchdogId = 99;
  wxTimer m_watchdog;
};

TEST(WorkerThreadDlg, AShortJobRunsToItsEndAndTheDialogClosesItself) {
  TestWorkerDlg dlg(false);
  dlg.SetTitleText("Creazione tabellone");
  dlg.SetWorkCaption("Attendere prego");
  std::vector<int> answers;
  dlg.job = [&answers](TestWorkerDlg& d) {
    answers.push_back(d.ReportProgress(0, nullptr, nullptr));
    answers.push_back(d.ReportProgress(50, "Fase 2", nullptr));
    answers.push_back(d.ReportProgress(150, nullptr, "Creazione tabellone primario"));
    d.PostEnd(kWorkerMsgDone);
  };
  // While the job runs, its one button cancels it, in Italian.
  bool looked = false;
  dlg.onMessage = [&](int) {
    if (looked) return;
    looked = true;
    EXPECT_TRUE(dlg.GetButton()->IsShownOnScreen());
    EXPECT_EQ(FromWx(dlg.GetButton()->GetLabel()), "Annulla");
  };
  ASSERT_EQ(dlg.RunModal(), wxID_OK);
  EXPECT_TRUE(looked);
  EXPECT_EQ(dlg.GetEndCode(), kWorkerEndOk);
  EXPECT_EQ(answers, (std::vector<int>{kWorkerGoOn, kWorkerGoOn, kWorkerGoOn}));
  EXPECT_EQ(dlg.GetProgressBar()->GetValue(), 100);
  EXPECT_EQ(FromWx(dlg.GetPercentText()->GetLabel()), "100 %");
  EXPECT_EQ(FromWx(dlg.GetCaptionBox()->GetLabel()), "Fase 2");
  EXPECT_EQ(FromWx(dlg.GetTitle()), "Creazione tabellone primario");
  EXPECT_EQ(FromWx(dlg.GetButton()->GetLabel()), "Completato");
  EXPECT_FALSE(dlg.GetButton()->IsEnabled());
  EXPECT_FALSE(dlg.HasThread());
}

// A job that throws on its thread (an engine's exception, which would end the process there):
// the dialog ends as a failure, and the exception reaches the main thread from ShowModal, where
// the command that showed the dialog meets it; the dialog can be shown again.
TEST(WorkerThreadDlg, AJobThatThrowsEndsTheDialogAndThrowsOnTheMainThread) {
  TestWorkerDlg dlg(false);
  dlg.job = [](TestWorkerDlg& d) {
    d.ReportProgress(30, nullptr, nullptr);
    throw std::runtime_error("Illegal internal state");
  };
  std::string what;
  try {
    dlg.RunModal();
  } catch (const std::runtime_error& e) {
    what = e.what();
  }
  EXPECT_EQ(what, "Illegal internal state");
  EXPECT_EQ(dlg.GetEndCode(), kWorkerEndCancel);
  EXPECT_FALSE(dlg.IsModal());
  EXPECT_FALSE(dlg.HasThread());
  EXPECT_EQ(dlg.TakeFailure(), nullptr);
}

TEST(WorkerThreadDlg, OtherWindowsGetNoUpdateUiWhileTheJobRuns) {
  // Their handlers read the document the job is changing on its thread.
  wxFrame frame(nullptr, wxID_ANY, "QORN");
  TestWorkerDlg dlg(false);
  std::atomic<bool> frameUpdates{true};
  dlg.job = [&](TestWorkerDlg& d) {
    frameUpdates = wxUpdateUIEvent::CanUpdate(&frame);
    d.PostEnd(kWorkerMsgDone);
  };
  ASSERT_TRUE(wxUpdateUIEvent::CanUpdate(&frame));
  ASSERT_EQ(dlg.RunModal(), wxID_OK);
  EXPECT_FALSE(frameUpdates);
  EXPECT_TRUE(wxUpdateUIEvent::CanUpdate(&frame)) << "restored when the dialog ends";
}

TEST(WorkerThreadDlg, EscapeAsksTheJobToStopAndTheDialogWaitsForItsEnd) {
  TestWorkerDlg dlg(false);
  std::atomic<int> reports{0};
  std::atomic<bool> sawCancel{false};
  dlg.job = [&](TestWorkerDlg& d) {
    for (int i = 0; i < 100000; ++i) {
      ++reports;
      if (d.ReportProgress(i % 101, nullptr, nullptr) == kWorkerCancelRequested) {
        sawCancel = true;
        d.PostEnd(kWorkerMsgFailed);
        return;
      }
    }
    d.PostEnd(kWorkerMsgDone);
  };
  int escapes = 0;
  dlg.onMessage = [&](int code) {
    if (code != kWorkerMsgProgress || escapes > 0) return;
    // Escape twice and the close box while the job runs: one cancel request, no way out.
    ++escapes;
    dlg.PressEscape();
    EXPECT_FALSE(dlg.GetButton()->IsEnabled());
    dlg.PressEscape();
    dlg.Close();
    EXPECT_EQ(dlg.GetEndCode(), kWorkerEndNone);
  };
  ASSERT_EQ(dlg.RunModal(), wxID_CANCEL);
  EXPECT_TRUE(sawCancel.load());
  EXPECT_EQ(dlg.GetEndCode(), kWorkerEndCancel);
  EXPECT_EQ(FromWx(dlg.GetButton()->GetLabel()), "Chiudi");
  EXPECT_LE(reports.load(), 3);
}

TEST(WorkerThreadDlg, WithoutAutoCloseTheButtonClosesAfterTheEnd) {
  TestWorkerDlg dlg(false);
  dlg.SetAutoClose(false);
  dlg.job = [](TestWorkerDlg& d) {
    d.ReportProgress(30, nullptr, nullptr);
    d.PostEnd(kWorkerMsgDone);
  };
  dlg.onMessage = [&dlg](int code) {
    if (code != kWorkerMsgDone) return;
    EXPECT_TRUE(dlg.GetButton()->IsEnabled());
    EXPECT_EQ(FromWx(dlg.GetButton()->GetLabel()), "Completato");
    dlg.CallAfter([&dlg] { dlg.PressButton(); });
  };
  ASSERT_EQ(dlg.RunModal(), wxID_OK);
  EXPECT_EQ(dlg.GetProgressBar()->GetValue(), 30);
}

TEST(WorkerThreadDlg, BusyBarIsStartedFromTheWorkerAndTicksOnTheMainThread) {
  TestWorkerDlg dlg(true);
  bool ticked = false;
  dlg.job = [&ticked](TestWorkerDlg& d) {
    d.ReportProgress(0, "Download in corso", nullptr);
    d.StartBusyTimer(0xFF8000);
    ticked = d.WaitTicks(3);
    d.StopBusyTimer();
    d.ReportProgress(100, nullptr, nullptr);
    d.PostEnd(kWorkerMsgDone);
  };
  ASSERT_EQ(dlg.RunModal(), wxID_OK);
  EXPECT_TRUE(ticked);
  EXPECT_FALSE(dlg.IsBusyTimerSet());
  EXPECT_EQ(dlg.GetBusyBar()->GetHighlight(), 0xFF8000u);
  EXPECT_EQ(dlg.GetBusyBar()->GetBase(), 0u);
  EXPECT_GE(dlg.GetBusyBar()->GetBarState().GetPosition(), 3);
  EXPECT_TRUE(dlg.GetBusyBar()->IsShown());
  EXPECT_FALSE(dlg.GetProgressBar()->IsShown());
  EXPECT_EQ(FromWx(dlg.GetPercentText()->GetLabel()), "");
  EXPECT_EQ(FromWx(dlg.GetCaptionBox()->GetLabel()), "Download in corso");
}

TEST(WorkerThreadDlg, ADialogNeverShownStartsNoThreadAndGoesAtOnce) {
  auto* dlg = new TestWorkerDlg(false);
  dlg->job = [](TestWorkerDlg&) {};
  EXPECT_TRUE(dlg->HasThread());
  EXPECT_FALSE(dlg->IsStarted());
  delete dlg;
}

// A derived dialog whose job keeps writing its own member and which does nothing to stop its
// worker: when the modal loop ends while the job runs, ShowModal still returns only after the
// worker has ended, so the member outlives every write to it.
class MemberJobDlg : public CWokerThreadDlg {
 public:
  MemberJobDlg() : CWokerThreadDlg(false, nullptr) {}

  void Run() override {
    while (ReportProgress(1, nullptr, nullptr) != kWorkerCancelRequested) written.push_back(1);
    written.push_back(2);
    finished = true;
    PostEnd(kWorkerMsgFailed);
  }
  void OnWorkerMessage(int code) override {
    CWokerThreadDlg::OnWorkerMessage(code);
    // The owner's way out while the job runs.
    if (code == kWorkerMsgProgress && IsModal()) EndModal(wxID_ABORT);
  }

  std::vector<int> written;
  std::atomic<bool> finished{false};
};

TEST(WorkerThreadDlg, ShowModalReturnsOnlyAfterTheWorkerHasEnded) {
  auto dlg = std::make_unique<MemberJobDlg>();
  EXPECT_EQ(dlg->ShowModal(), wxID_ABORT);
  EXPECT_TRUE(dlg->finished.load());
  ASSERT_FALSE(dlg->written.empty());
  EXPECT_EQ(dlg->written.back(), 2);
  EXPECT_FALSE(dlg->HasThread());
  dlg.reset();
}

// A worker the system refuses to wait for (its job let its own thread go, so the join fails):
// ShowModal's guard and the destructor, which must not throw, end all the same, and the program
// goes on.
TEST(WorkerThreadDlg, AWorkerTheSystemWillNotWaitForEndsNothingButTheDialog) {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  bool ended = false;
  auto dlg = std::make_unique<TestWorkerDlg>(false);
  dlg->job = [&](TestWorkerDlg& d) {
    ASSERT_EQ(pthread_detach(pthread_self()), 0);
    d.PostEnd(kWorkerMsgDone);
    // Still running while the main thread's join is refused.
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return released; });
    ended = true;
    changed.notify_all();
  };
  EXPECT_EQ(dlg->RunModal(), wxID_OK);
  EXPECT_FALSE(dlg->HasThread());
  std::unique_lock<std::mutex> lock(mutex);
  released = true;
  changed.notify_all();
  ASSERT_TRUE(changed.wait_for(lock, test::kHungTestDeadline, [&] { return ended; }));
  lock.unlock();
  dlg.reset();
}

TEST(WorkerThreadDlg, ColourReferencesAreBlueGreenRed) {
  EXPECT_EQ(ColourFromRef(0x0000D8), wxColour(0xD8, 0, 0));
  EXPECT_EQ(ColourFromRef(0xB00000), wxColour(0, 0, 0xB0));
  EXPECT_EQ(ColourFromRef(0x00FF8000), wxColour(0, 0x80, 0xFF));
}

}  // namespace
}  // namespace qorn
