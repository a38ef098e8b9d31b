/*
 * Runs a draw step behind a progress bar and asks for the draw constraints in a check list. Run
 * forwards the step's progress to the dialog and ends by posting done or failed, by the sign of
 * the result.
 */
#include "setup/ui/tabellone_gauge.h"

#include "ui/generic_dialogs.h"

namespace qorn {

CTabelloneGauge::CTabelloneGauge(wxWindow* parent, CDrawGaugeRules& rules)
    : CWokerThreadDlg(false, parent), rules_(rules) {
  SetTitleText(rules_.GetTitle());
  SetWorkCaption(rules_.GetCaption());
  const int colour = rules_.GetBarColour();
  // A negative colour keeps the bar's default; otherwise 0xFF8000 is split into 255, 128 and 0.
  if (colour >= 0 && GetProgressBar() != nullptr) {
    GetProgressBar()->SetForegroundColour(
        wxColour((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
  }
}

void CTabelloneGauge::Run() {
  PostButtonState(true, "Annulla");
  rules_.RunStep(
      [this](int percent, const char* title) { return ReportProgress(percent, nullptr, title); });
  PostEnd(rules_.GetResult() >= 0 ? kWorkerMsgDone : kWorkerMsgFailed);
}

std::optional<uint32_t> AskDrawConstraints(wxWindow* parent, const std::string& title,
                                           const std::vector<std::pair<std::string, bool>>& items) {
  CMultiCheckboxDlg dlg(parent);
  dlg.SetTitleText(title);
  for (const auto& [text, checked] : items) dlg.AddItem(text, checked);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  return dlg.GetMask() & 0xFu;
}

}  // namespace qorn
