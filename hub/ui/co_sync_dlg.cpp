/*
 * Runs one hub synchronisation behind a modal progress dialog and gathers what it left.
 * CHubDialogRunner::Run sets up the dialog and shows it; the worker thread then executes
 * CCoSyncDlg::Run, which wraps the engine's run in progress reports. Once the dialog has closed,
 * the outcome and the conflict rows are copied into a result and handed to the callback.
 */
#include "hub/ui/co_sync_dlg.h"

#include <wx/button.h>

#include "ui/wx_text.h"

namespace qorn {

CCoSyncDlg::CCoSyncDlg(CQornDoc* doc, wxWindow* parent)
    : CWokerThreadDlg(true, parent), CCoSync(doc) {
  SetTitleText(kCaption);
  SetWorkCaption(kCaption);
  SetAutoClose(true);
  // A run cannot be stopped half-way (the hub's time-outs bound every wait): the button stays
  // disabled while it lasts.
  GetButton()->SetLabel(ToWx("Annulla"));
  GetButton()->Disable();
}

void CCoSyncDlg::Run() {
  PostButtonState(false, nullptr);
  ReportProgress(0, HubPhaseText(GetOperation()), nullptr);
  StartBusyTimer(kBusyColour);
  // The qualified name reaches the engine; a plain Run() would call this override again.
  CCoSync::Run();
  StopBusyTimer();
  ReportProgress(100, nullptr, nullptr);
  // Posted for failed runs too: the engine's result is not examined here but read later through
  // GetOutcome.
  PostEnd(kWorkerMsgDone);
}

void CCoSyncDlg::OnProgressText(const std::string& text) {
  ReportProgress(-1, text.c_str(), nullptr);
}

CCoSyncOutcome CCoSyncDlg::GetOutcome() const {
  CCoSyncOutcome outcome;
  outcome.operation = GetOperation();
  outcome.result = GetResult();
  outcome.errorText = GetErrorText();
  outcome.uploadsDisabled = GetUploadsDisabled();
  outcome.suppressSuccess = m_suppressSuccess;
  outcome.logPath = GetLogPath();
  outcome.mergeLogPath = GetMergeErrorLogPath();
  return outcome;
}

void CCoSyncDlg::ShowResult() const { ShowCoSyncResult(GetOutcome()); }

void CHubDialogRunner::Run(const CHubRunRequest& request,
                           const std::function<void(const CHubRunResult&)>& after) {
  CCoSyncDlg dialog(&m_doc, m_parent);
  dialog.SetOperation(request.operation);
  dialog.SetPin(request.pin);
  dialog.SetUploadsDisabled(request.uploadsDisabled);
  dialog.SetSuppressSuccess(request.quiet);
  // An empty path or a time-out of 0 leaves the engine's own setting untouched.
  if (!m_configPath.empty()) dialog.SetConfigPath(m_configPath);
  if (m_receiveTimeoutMs > 0) dialog.SetReceiveTimeoutMs(m_receiveTimeoutMs);
  if (m_parent != nullptr) dialog.CentreOnParent();
  dialog.ShowModal();
  CHubRunResult result;
  result.outcome = dialog.GetOutcome();
  result.downloadPath = CCoSync::GetDownloadFilePath();
  result.conflicts = static_cast<unsigned>(dialog.GetConflicts().size());
  // Told in the conflicts panel's words while the matches they name are still the meeting's.
  CMatchConflictsRules rows;
  // The rows only point at the dialog's conflicts, so their texts are copied out before the dialog
  // is destroyed at the end of this function.
  rows.SetConflicts(&dialog.GetConflicts());
  for (int row = 0; row < rows.RowCount(); ++row) result.conflictRows.push_back(rows.RowTexts(row));
  if (after) after(result);
}

}  // namespace qorn
