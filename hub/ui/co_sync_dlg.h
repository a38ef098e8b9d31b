// CCoSyncDlg: the progress dialog that runs one hub synchronisation (CCoSync, hub/co_sync.h) on
// its worker thread with the busy bar, shows the engine's progress texts, closes by itself when
// the run ends, and afterwards tells the outcome (ShowResult, on the window thread). Destroying
// it deletes the engine's temporary files, so whatever uses the received meeting does so first.
//
// CHubDialogRunner is the live-score commands' runner over this dialog (live_score_commands.h).
#pragma once

#include <string>

#include "hub/co_sync.h"
#include "hub/ui/live_score_commands.h"
#include "ui/worker_thread_dlg.h"

namespace qorn {

class CCoSyncDlg : public CWokerThreadDlg, public CCoSync {
 public:
  static constexpr const char* kCaption = "Sincronizzazione dati";
  // The busy bar's colour: red 0, green 128, blue 255.
  static constexpr uint32_t kBusyColour = 0xFF8000;

  // A worker dialog without parent (parent: where it is centred), the engine for the document.
  explicit CCoSyncDlg(CQornDoc* doc, wxWindow* parent = nullptr);

  // The competition synchronisation reports on its own: no plain success message.
  void SetSuppressSuccess(bool on) { m_suppressSuccess = on; }
  bool GetSuppressSuccess() const { return m_suppressSuccess; }

  // Window thread, after the dialog has closed: the outcome, as ShowCoSyncResult tells it.
  CCoSyncOutcome GetOutcome() const;
  void ShowResult() const;

  // Worker thread: the run (CMThread's job) and the engine's progress texts.
  void Run() override;
  void OnProgressText(const std::string& text) override;

 private:
  bool m_suppressSuccess = false;
};

// The commands' runner: one CCoSyncDlg per operation, run modally; the outcome is handed on
// before the dialog (and the engine's temporary files) go.
class CHubDialogRunner : public CHubOperationRunner {
 public:
  explicit CHubDialogRunner(CQornDoc& doc, wxWindow* parent = nullptr)
      : m_doc(doc), m_parent(parent) {}
  void Run(const CHubRunRequest& request,
           const std::function<void(const CHubRunResult&)>& after) override;

  // For tests: the connection settings file and the receive time-out of the engine.
  void SetConfigPath(std::string path) { m_configPath = std::move(path); }
  void SetReceiveTimeoutMs(int ms) { m_receiveTimeoutMs = ms; }

 private:
  CQornDoc& m_doc;
  wxWindow* m_parent;
  std::string m_configPath;
  int m_receiveTimeoutMs = 0;
};

}  // namespace qorn
