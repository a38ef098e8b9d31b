// CUpdater: the progress dialog of one update or results-upload run. The worker-thread dialog
// (ui/worker_thread_dlg.h) joined with an update run (network/update_run.h): the run goes on the
// dialog's worker thread, the bar takes the colour of the run's phase, shows a percentage only
// while the size of a transfer is known (else a moving bar without a percentage), and the button
// cancels the transfer under way. The run's log goes to "updates\updates.log" of the data folder.
//
//   CUpdater dlg(parent);                      // or CUpdater(dataFolder, parent) in tests
//   dlg.SetSkipProgram(true);                  // update: no program download this time
//   or: dlg.SetMode(kRunModePublish); dlg.Upload() = fields;   // upload
//   dlg.ShowModal();
//   dlg.GetResult() == 1 ? dlg.GetResultFlags() : dlg.GetLastErrorText(), GetLastCode() ...
//
// RunForUpdate and RunForUpload do the same in one call. The window thread touches the run only
// before ShowModal and after it has returned.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "network/ui/web_update_command.h"
#include "network/update_run.h"
#include "ui/worker_thread_dlg.h"

namespace qorn {

class CUpdater : public CWokerThreadDlg, public CUpdateRun {
 public:
  static constexpr const char* kCaption = "Aggiornamento in corso...";
  // The log of the runs, in the data folder.
  static constexpr const char* kLogRelName = "updates\\updates.log";
  // The log channel the runs write to while the dialog exists.
  static constexpr int kLogChannel = 0;
  // The bar's colour of each phase (0x00BBGGRR): start, ranking database, program, upload.
  static constexpr uint32_t kPhaseColours[4] = {0x000000, 0xB00000, 0x0000D8, 0x800080};
  // The pause after the run before the dialog says it is complete, milliseconds.
  static constexpr int kEndPauseMs = 700;

  // The program's data folder, or a given one; parent only centres the dialog.
  explicit CUpdater(wxWindow* parent = nullptr);
  CUpdater(const std::string& dataFolder, wxWindow* parent);
  ~CUpdater() override;

  // After ShowModal: 1 success; the reader's result - 100 when the settings could not be read;
  // the run's result - 200 when it failed (its text and code: GetLastErrorText, GetLastCode).
  int GetResult() const { return m_result; }
  const std::string& GetLogPath() const { return m_logPath; }
  // The bar's current colour (0x00BBGGRR).
  uint32_t GetBarColour() const { return m_barColour.load(); }

  // The whole run on the dialog, modally: the result as GetResult.
  int RunForUpdate(bool skipProgram);
  int RunForUpload(const CUploadFields& upload);

  // The percentage of a transfer: done * 100 / total in 64 bits, clamped to 0..100; -1 when the
  // total is not known (0 or less).
  static int ProgressPercent(int64_t done, int64_t total);

  // Worker thread: the job, and the run's hooks.
  void Run() override;
  int OnProgress(int64_t done, int64_t total) override;
  void OnProgressColour(int phase) override;
  void OnStatus(int percent, const std::string& text, int title) override;

 protected:
  void OnWorkerMessage(int code) override;

 private:
  void InitUpdater();
  void ApplyBarColour(uint32_t colour);
  std::string m_logPath;
  int m_result = 0;
  bool m_logOpened = false;
  int m_previousLogChannel = -1;
  std::atomic<uint32_t> m_barColour{0};
  int64_t m_lastPulseMs = 0;
};

// The web update's run: a CUpdater over the program's data folder (dataFolder empty) or a given
// one, run modally; its outcome for the command (web_update_command.h).
CWebUpdateOutcome RunUpdaterDialog(wxWindow* parent, bool skipProgram,
                                   const std::string& dataFolder = {});

}  // namespace qorn
