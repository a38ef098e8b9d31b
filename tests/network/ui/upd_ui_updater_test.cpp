// The update progress dialog and the web-update command: the transfer percentage (64-bit,
// clamped, none without a size), the phase colours, the log channel the dialog owns, a cancel
// pressed while a transfer reports progress, a run whose settings cannot be read, and every
// outcome of the command over a recorded run.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "network/ui/updater_dlg.h"
#include "network/ui/web_update_command.h"
#include "network/update_run.h"
#include "platform/prompter.h"
#include "support/scripted_prompter.h"
#include "support/temp_env.h"
#include "support/ui/window_picture.h"
#include "support/ui/window_test_util.h"
#include "support/wait.h"
#include "ui/wx_text.h"

namespace qorn {
namespace {

// A total of zero or less gives -1, which means no percentage. Otherwise the result is kept within
// 0 and 100 and rounded down: 999 of 1000 is 99, -5 becomes 0 and 1500 of 1000 becomes 100.
TEST(UpdUiProgress, PercentIsSixtyFourBitClampedAndAbsentWithoutASize) {
  struct Case {
    int64_t done, total;
    int percent;
  };
  const int64_t mb = 1 << 20;
  // The last row cannot be computed by multiplying first even in 64 bits, as INT64_MAX / 2 * 100
  // overflows. Half of INT64_MAX rounded down is just below 50 %, hence 49.
  for (const Case& c :
       {Case{0, 0, -1}, Case{500, 0, -1}, Case{500, -1, -1}, Case{0, 1000, 0}, Case{-5, 1000, 0},
        Case{999, 1000, 99}, Case{1000, 1000, 100}, Case{1500, 1000, 100},
        // above 21 MB a 32-bit product of done * 100 overflows
        Case{30 * mb, 40 * mb, 75}, Case{int64_t(3) << 40, int64_t(4) << 40, 75},
        Case{INT64_MAX / 2, INT64_MAX, 49}}) {
    SCOPED_TRACE(testing::Message() << c.done << "/" << c.total);
    EXPECT_EQ(CUpdater::ProgressPercent(c.done, c.total), c.percent);
  }
}

// Adds to the scripted prompter a temporary folder for each test. The dialogs get it as their data
// folder, so the log they create stays inside it and goes away with dir_.
class UpdUiUpdaterTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetCurrentPrompter(&prompter_);
    folder_ = dir_.path();
  }
  void TearDown() override {
    prompter_.Verify();
    SetCurrentPrompter(previous_);
  }
  ScriptedPrompter prompter_;
  Prompter* previous_ = nullptr;
  test::TempFolder dir_;
  std::string folder_;
};

// The constructor takes the log channel and creates the log file before any run starts; the
// destructor gives back the channel found on entry. The inner block ends the dialog's life before
// the last check.
TEST_F(UpdUiUpdaterTest, DialogOwnsTheUpdateLogWhileItExists) {
  const int before = GetUpdateLogChannel();
  {
    CUpdater dialog(folder_, nullptr);
    EXPECT_EQ(GetUpdateLogChannel(), CUpdater::kLogChannel);
    EXPECT_EQ(dialog.GetLogPath(), folder_ + "/updates/updates.log");
    EXPECT_TRUE(std::filesystem::exists(dialog.GetLogPath()));
    struct Phase {
      int phase;
      uint32_t colour;
    };
    // Colours are 0x00BBGGRR, so 0xB00000 is blue and 0x0000D8 is red. Phase 0 and the unknown
    // phase 7 both give black.
    for (const Phase& p : {Phase{1, 0xB00000}, Phase{2, 0x0000D8}, Phase{3, 0x800080},
                           Phase{0, 0x000000}, Phase{7, 0x000000}}) {
      dialog.OnProgressColour(p.phase);
      EXPECT_EQ(dialog.GetBarColour(), p.colour) << p.phase;
    }
  }
  EXPECT_EQ(GetUpdateLogChannel(), before);
}

// The folder is empty, so reading the settings fails and the job ends before any request.
// Auto-close lets the dialog end by itself; without it the test would wait for a button press.
TEST_F(UpdUiUpdaterTest, UnreadableSettingsEndTheRunWithoutNetwork) {
  CUpdater dialog(folder_, nullptr);
  dialog.SetAutoClose(true);
  // The job returns the reader's result less 100. A failed read gives at most 0, so the value is
  // -100 or lower.
  EXPECT_LE(dialog.RunForUpdate(false), -100);
  EXPECT_EQ(dialog.GetResultFlags(), 0);
}

// A transfer of unknown size, then of known size, that goes on until the person cancels.
class CCancelledTransfer : public CUpdater {
 public:
  explicit CCancelledTransfer(const std::string& folder) : CUpdater(folder, nullptr) {
    SetAutoClose(true);
  }
  // This goes on while the dialog serves its events and the timer of the test, so what both sides
  // read is atomic, and the window is reached through the Post calls.
  void Run() override {
    PostButtonState(true, nullptr);
    OnProgressColour(kPhaseDatabase);
    // The bound only ends the loop if the cancel never comes. In that case cancelled stays false
    // and the test fails on it.
    for (int64_t done = 0; done < 2000; ++done) {
      reports++;
      // The first 20 reports have no size and so no percentage; later ones count against 40 MB in
      // steps of 16 KB.
      const int64_t total = done < 20 ? -1 : int64_t(40) << 20;
      // From the 40th report on, the transfer stays where it is until the person cancels it.
      const bool stopped =
          done < 40 ? OnProgress(done << 14, total) == 0
                    : test::WaitUntil([&] { return OnProgress(done << 14, total) == 0; });
      // OnProgress returns 0 once a cancel was asked for. That return value is how a transfer
      // learns that it has to stop.
      if (stopped) {
        cancelled = true;
        break;
      }
    }
    // Sent on both ways out, as the last step, so the dialog learns that the work is over and can
    // close.
    PostEnd(cancelled ? kWorkerMsgFailed : kWorkerMsgDone);
  }
  // Opens the button's own handler to the test, so the cancel takes the path of a real click.
  void PressButton() { OnButton(); }
  std::atomic<int> reports{0};
  std::atomic<bool> cancelled{false};
};

TEST_F(UpdUiUpdaterTest, CancelStopsTheTransfer) {
  CCancelledTransfer dialog(folder_);
  bool pictured = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // The first tick after 40 reports takes the picture, and a later one presses the button. By
    // then the transfer has shown both the unknown and the known size.
    if (dialog.reports < 40) return;
    if (!pictured) {
      pictured = true;
      EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "updui_updater_dialog").empty());
      test::ExpectFits(&dialog);
      return;
    }
    // Stopped before the press, so that no further tick can press the button a second time while
    // the dialog is closing.
    timer.Stop();
    dialog.PressButton();
  });
  // Started before ShowModal, which blocks until the dialog closes; the timer fires inside its
  // event loop.
  timer.Start(20);
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  EXPECT_TRUE(dialog.cancelled);
  EXPECT_TRUE(dialog.CancelRequested());
  // The database phase's blue outlasts the cancel.
  EXPECT_EQ(dialog.GetBarColour(), 0xB00000u);
  EXPECT_LT(dialog.reports, 2000);
}

// The program's download at 60 % until the person cancels: the bar takes the phase's colour.
class CProgramDownload : public CUpdater {
 public:
  explicit CProgramDownload(const std::string& folder) : CUpdater(folder, nullptr) {
    SetAutoClose(true);
  }
  void Run() override {
    PostButtonState(true, nullptr);
    OnProgressColour(kPhaseProgram);
    // Reports the same 60 % over and over until the answer is 0, which keeps the bar still for the
    // picture.
    test::WaitUntil([this] { return OnProgress(60, 100) == 0; });
    PostEnd(kWorkerMsgFailed);
  }
  void PressButton() { OnButton(); }
  using CUpdater::GetProgressBar;
};

TEST_F(UpdUiUpdaterTest, TheBarShowsThePhaseColour) {
  CProgramDownload dialog(folder_);
  std::string barPicture;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    // The report reaches the bar later than it is made, so the picture waits until the bar itself
    // holds 60.
    if (dialog.GetProgressBar()->GetValue() < 60) return;
    timer.Stop();
    EXPECT_FALSE(::test::SaveWindowPicture(&dialog, "updui_updater_program_phase").empty());
    // Only the picture's name is kept. The pixels are read after the dialog has closed, when the
    // test can no longer disturb its event loop.
    barPicture = ::test::SaveWindowPicture(dialog.GetProgressBar(), "updui_updater_program_bar");
    dialog.PressButton();
  });
  timer.Start(20);
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  EXPECT_EQ(dialog.GetBarColour(), 0x0000D8u);
  ASSERT_FALSE(barPicture.empty());
  // Red (0x00BBGGRR 0x0000D8) within the 60 % filled, the trough's colour beyond.
  const int width = dialog.GetProgressBar()->GetClientSize().GetWidth();
  // Half the height keeps the samples off the border. On a bar 300 pixels wide the fill ends at
  // 180, and the samples are taken at 75 and 270.
  const int middle = dialog.GetProgressBar()->GetClientSize().GetHeight() / 2;
  EXPECT_EQ(::test::PictureColourAt(barPicture, width / 4, middle), wxColour(0xD8, 0, 0));
  EXPECT_NE(::test::PictureColourAt(barPicture, width * 9 / 10, middle), wxColour(0xD8, 0, 0));
}

// ---- The command ----

TEST_F(UpdUiUpdaterTest, WebUpdateOutcomes) {
  struct Case {
    const char* name;
    bool pending;
    // In order: the run's result, the flags of what was installed, the error text, its two codes
    // and the log's path. Flags 3 give the text for both files and 2 the one for the program
    // alone; the cancelled case turns 0 and -12 into "[0:-12]".
    CWebUpdateOutcome outcome;
    std::string message;  // the box after the run
    MessageKind kind;
    Answer answer;
    bool logShown;
  };
  const std::string both =
      "Effettuato con successo l'aggiornamento del database NORBA (che sara' disponibile col "
      "prossimo documento che verra' creato; menu': File/Nuovo) e del programma principale (la "
      "cui installazione potra' essere effettuata non appena verra' terminata l'esecuzione di "
      "questo applicativo)";
  const std::vector<Case> cases = {
      {"nothing new, log wanted",
       false,
       {1, 0, "", 0, 0, "/d/updates.log"},
       kNoUpdateQuestion,
       MessageKind::Question,
       Answer::Yes,
       true},
      {"nothing new, no log",
       false,
       {1, 0, "", 0, 0, "/d/updates.log"},
       kNoUpdateQuestion,
       MessageKind::Question,
       Answer::No,
       false},
      {"both", false, {1, 3, "", 0, 0, ""}, both, MessageKind::Information, Answer::Ok, false},
      {"program only, installer pending",
       true,
       {1, 2, "", 0, 0, ""},
       "Effettuato con successo l'aggiornamento  del programma principale (la cui installazione "
       "potra' essere effettuata non appena verra' terminata l'esecuzione di questo applicativo)",
       MessageKind::Information,
       Answer::Ok,
       false},
      {"cancelled",
       false,
       {-200, 0, "Operazione interrotta dall'utente", 0, -12, "/d/u.log"},
       "Operazione interrotta dall'utente [0:-12]\n\nSi desidera visualizzare il file di log ?",
       MessageKind::Question,
       Answer::Yes,
       true},
  };
  // The boxes are queued in the order the command raises them: the question, the notice about a
  // waiting installer if there is one, then the outcome.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter_.ExpectMessage(kWebUpdateQuestion, MessageKind::Question, MessageButtons::YesNo,
                            Answer::Yes);
    if (c.pending) {
      prompter_.ExpectMessage(PendingInstallerText("updates"), MessageKind::Information,
                              MessageButtons::Ok, Answer::Ok);
    }
    // An outcome that offers the log is a question with Yes and No; a plain success has only OK.
    prompter_.ExpectMessage(
        c.message, c.kind,
        c.kind == MessageKind::Question ? MessageButtons::YesNo : MessageButtons::Ok, c.answer);
    // The runs and the log paths are collected in lists, so a second call would be noticed as well
    // as a missing one.
    std::vector<bool> runs;
    std::vector<std::string> logs;
    OnWebUpdate(
        [&](bool skip) {
          runs.push_back(skip);
          return c.outcome;
        },
        c.pending, "updates", [&](const std::string& path) { logs.push_back(path); });
    prompter_.Verify();
    ASSERT_EQ(runs.size(), 1u);
    // A waiting installer does not stop the command: the run still starts, and receives true as
    // its argument.
    EXPECT_EQ(runs[0], c.pending);
    // The viewer is called only after Yes, and with the path the outcome carries, such as
    // "/d/u.log" for the cancelled run.
    EXPECT_EQ(logs, c.logShown ? std::vector<std::string>{c.outcome.logPath}
                               : std::vector<std::string>{});
  }
  // No to the question: nothing runs.
  prompter_.ExpectMessage(kWebUpdateQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  bool ran = false;
  OnWebUpdate(
      [&](bool) {
        ran = true;
        return CWebUpdateOutcome{};
      },
      false, "updates", nullptr);
  EXPECT_FALSE(ran);
  // The folder passed in has to appear in quotes in the notice.
  EXPECT_NE(PendingInstallerText("updates").find("dalla cartella \"updates\")."),
            std::string::npos);
}

}  // namespace
}  // namespace qorn
