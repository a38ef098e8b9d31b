// The entries pane in its window switching competitions as the person does in its competitions'
// choice: the choice's event, the list filled, its columns measured and sized, and the list
// painted and idle again. A meeting of a singles competition of 64 players and a team
// competition of 64 teams of four, made as "Crea iscrizioni fittizzie" makes them (each member
// with a three-digit bib of its own, so that a team's bib list gives way to its first number, and
// its club text lists every member's), in a pane of the width it opens with in the main window.
//
// BM_SwitchToTeamsOverSingles: in one pane, the switch to the teams (path) against the switch
// back to the singles (floor), in alternating rounds, by the processor time of this thread (the
// wait for the toolkit's next frame is none); goal: 1.4 (a team's longer texts cost more to paint,
// and more of its columns show in the pane, not much more). BM_FirstSwitchToTeamsOverSingles:
// the same, each switch the first of a new pane (made and shown outside the time), whose columns
// meet the competition's texts for the first time and whose first team competition makes the
// components panel; goal: 1.8.
//
// It needs a display: scripts/bench.sh runs it under Xvfb when there is none; without one it says
// so and skips.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_document.h"
#include "bench/bench_runs.h"
#include "bench/floor_ratio.h"
#include "database/societa.h"
#include "entries/ui/entries_pane.h"
#include "entries/ui/entry_dialogs_wx.h"
#include "model/member.h"
#include "tests/support/leak_suppressions.h"

// The toolkit's own libraries keep memory to the end of the process: a sanitized run overlooks
// them, as the window tests do.
extern "C" const char* __lsan_default_suppressions() { return qorn::test::kLeakSuppressions; }

namespace entries_switch_bench {

using namespace qorn;

constexpr int kPlayers = 2000;
constexpr int kEntries = 64;
constexpr int kTeamSize = 4;
constexpr int kRounds = 31;
constexpr int kFirstRounds = 15;
constexpr double kGoal = 1.4;
constexpr double kFirstGoal = 1.8;
// The entries pane's width in the main window at its first start, and a height showing the
// 64 rows.
constexpr int kPaneWidth = 325;
constexpr int kPaneHeight = 1000;

// A failed toolkit assertion is reported by the benchmark instead of a dialog waiting for a
// person.
std::string g_assertion;

void RecordAssertion(const wxString& file, int line, const wxString&, const wxString& cond,
                     const wxString&) {
  if (g_assertion.empty())
    g_assertion = std::string(file.utf8_str().data()) + ":" + std::to_string(line) + ": " +
                  cond.utf8_str().data();
}

// The toolkit started once for the whole run; empty when it is, else why not.
std::string StartToolkit() {
  static std::string error = [] {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
      return std::string("skipped: no display: run it under xvfb-run (scripts/bench.sh does)");
    static char name[] = "entries_switch_bench";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) return std::string("the toolkit did not start");
    wxSetAssertHandler(RecordAssertion);
    wxTheApp->OnInit();
    return std::string();
  }();
  return error;
}

// The meeting: the database's players, the singles and the team competition; built once.
struct Meeting {
  std::string folder;
  std::unique_ptr<CQornDoc> doc;
  int singles = 0;  // the competitions' indexes in the choice
  int teams = 1;
  std::string error;

  Meeting() {
    error = StartToolkit();
    if (!error.empty()) return;
    if (!bench::MakeBenchDocument("qorn_entries_switch_bench", kPlayers, folder, doc, error))
      return;
    CDataBase& db = *doc->GetDatabase();
    CGare& gare = doc->Meeting().Gare();
    // Players spread across the database, each entered once.
    int next = 0;
    auto player = [&] { return db.MemberAt((next++ * 7) % kPlayers); };
    auto single = std::make_unique<CGara>(CGaraTypeTable::Instance()->FindBySigla("SMN"));
    single->SetSigla("S1");
    single->SetName("Singolare");
    for (int e = 0; e < kEntries; ++e) {
      CMember* m = player();
      m->SetBibNumber(CGara::TakeNextBibNumber());
      single->Entries().Add(CMemberRef(m), 800);
    }
    // Teams as "Crea iscrizioni fittizzie" makes them: named after their first player, with its
    // club, a bib of their own and one for each member.
    auto team = std::make_unique<CGara>(CGaraTypeTable::Instance()->FindBySigla("TMG"));
    team->SetSigla("T1");
    team->SetName("Squadre");
    const int rating = team->GetRatingPlayerCount();
    for (int t = 0; t < kEntries; ++t) {
      auto* leader = new CLeader();
      const CMemberRef held = CMemberRef::Adopt(leader);
      std::vector<CMember*> members;
      for (int i = 0; i < kTeamSize; ++i) members.push_back(player());
      leader->SetName(members.front()->GetDisplayName(false) + " & co.");
      const int club = members.front()->GetClubId();
      leader->SetClubId(club);
      if (const CSocieta* clubs = doc->GetClubs()) {
        leader->SetClubRegion(clubs->GetRegion(club));
        leader->SetClubProvince(clubs->GetProvinceCode(club));
      }
      leader->SetBibNumber(CGara::TakeNextBibNumber());
      leader->SetUniqueId(NewTeamId());
      for (CMember* m : members) leader->AddComponent(m, rating);
      for (CMember* m : members) m->SetBibNumber(CGara::TakeNextBibNumber());
      team->Entries().Add(held, 2000);
    }
    if (!gare.Add(std::move(single)) || !gare.Add(std::move(team))) {
      error = "cannot add the competitions";
      return;
    }
    gare.RecalcTeamPoints();
  }
};

Meeting& TheMeeting() {
  static Meeting* meeting = new Meeting();
  return *meeting;
}

// The pane in a frame of its own, as wide as it opens in the main window, showing the
// competition `shown` first.
class PaneWindow {
 public:
  PaneWindow(Meeting& meeting, int shown) : meeting_(meeting) {
    meeting.doc->Meeting().Gare().SetCurrent(shown);
    frame_ = new wxFrame(nullptr, wxID_ANY, "entries");
    frame_->SetClientSize(frame_->FromDIP(wxSize(kPaneWidth, kPaneHeight)));
    pane_ = new CPlayersDlg(frame_, meeting.doc.get(), std::make_unique<CWxEntryDialogs>(frame_),
                            MakeEntriesPaneLinks());
    pane_->SetSize(frame_->GetClientSize());
    // The list's window of its rows (the other child is its header), found by its address.
    wxListCtrl* list = pane_->GetList();
    for (wxWindow* child : list->GetChildren()) {
      if (static_cast<void*>(child) == static_cast<void*>(list->m_mainWin)) rows_ = child;
    }
    if (rows_ != nullptr) {
      rows_->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        painted_ = true;
        event.Skip();
      });
    }
    pane_->OnInitialUpdate();
    frame_->Show();
    ready_ = rows_ != nullptr && Settle() && pane_->GetRowCount() == kEntries;
  }
  ~PaneWindow() {
    frame_->Destroy();
    wxTheApp->ProcessIdle();
  }
  PaneWindow(const PaneWindow&) = delete;
  PaneWindow& operator=(const PaneWindow&) = delete;

  bool Ready() const { return ready_; }
  int Shown() const {
    return meeting_.doc->Meeting().Gare().IndexOf(meeting_.doc->GetSelectedGara());
  }

  // The person picks the competition in the choice, and the list shows it: false when it does
  // not.
  bool Choose(int index) {
    wxChoice* choice = pane_->GetCombo();
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(event);
    return Settle() && Shown() == index && pane_->GetRowCount() == kEntries;
  }

 private:
  // What the event loop does next, until the list's rows have painted: the queued events, the
  // list's layout at idle time and the paint it asks for (the toolkit paints at its next frame:
  // the wait between is no processor time). False when the rows did not paint within a second.
  bool Settle() {
    painted_ = false;
    // The toolkit's events come through an event loop of the program's.
    wxGUIEventLoop loop;
    const wxEventLoopActivator active(&loop);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!painted_ && std::chrono::steady_clock::now() < end) {
      wxTheApp->ProcessPendingEvents();
      wxTheApp->ProcessIdle();
      if (loop.Pending()) {
        loop.Dispatch();
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    return painted_;
  }

  Meeting& meeting_;
  wxFrame* frame_ = nullptr;
  CPlayersDlg* pane_ = nullptr;
  wxWindow* rows_ = nullptr;
  bool painted_ = false;
  bool ready_ = false;
};

// A switch from one competition to the other, timed; false when it failed.
bool TimedSwitch(PaneWindow& pane, int from, int to, bench::RoundTimer& timer) {
  if (pane.Shown() != from && !pane.Choose(from)) return false;
  timer.Start();
  const bool shown = pane.Choose(to);
  timer.Stop();
  return shown;
}

// The first switch of a new pane: it shows `from`, then the person picks `to`.
bool TimedFirstSwitch(Meeting& meeting, int from, int to, bench::RoundTimer& timer) {
  PaneWindow pane(meeting, from);
  return pane.Ready() && TimedSwitch(pane, from, to, timer);
}

bool Ready(benchmark::State& state, const std::string& error) {
  if (error.empty()) return true;
  state.SkipWithError(error.c_str());
  return false;
}

void Report(benchmark::State& state, const bench::FloorRatio& r, double goal) {
  if (!r.ok) {
    state.SkipWithError("a switch did not show its competition");
  } else if (!g_assertion.empty()) {
    state.SkipWithError(("toolkit assertion: " + g_assertion).c_str());
  } else {
    bench::ReportFloorRatio(state, r, goal);
  }
}

// The person switches back and forth in one pane: the teams (path) against the singles (floor).
void BM_SwitchToTeamsOverSingles(benchmark::State& state) {
  Meeting& meeting = TheMeeting();
  if (!Ready(state, meeting.error)) return;
  PaneWindow pane(meeting, meeting.singles);
  if (!Ready(state, pane.Ready() ? "" : "the pane did not show the singles")) return;
  for (auto _ : state) {
    Report(state,
           bench::MeasureAgainstFloor(
               kRounds,
               [&](bench::RoundTimer& timer) {
                 return TimedSwitch(pane, meeting.singles, meeting.teams, timer);
               },
               [&](bench::RoundTimer& timer) {
                 return TimedSwitch(pane, meeting.teams, meeting.singles, timer);
               }),
           kGoal);
  }
}
BENCHMARK(BM_SwitchToTeamsOverSingles)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first switch of a new pane, its texts never measured before: to the teams from the singles
// (path) against to the singles from the teams (floor).
void BM_FirstSwitchToTeamsOverSingles(benchmark::State& state) {
  Meeting& meeting = TheMeeting();
  if (!Ready(state, meeting.error)) return;
  for (auto _ : state) {
    Report(state,
           bench::MeasureAgainstFloor(
               kFirstRounds,
               [&](bench::RoundTimer& timer) {
                 return TimedFirstSwitch(meeting, meeting.singles, meeting.teams, timer);
               },
               [&](bench::RoundTimer& timer) {
                 return TimedFirstSwitch(meeting, meeting.teams, meeting.singles, timer);
               }),
           kFirstGoal);
  }
}
BENCHMARK(BM_FirstSwitchToTeamsOverSingles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace entries_switch_bench
