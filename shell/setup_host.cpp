/*
 * Each override opens one modal dialog over parent_ and returns once it is dismissed, so a command
 * can use the answer on its next line. The dialogs are locals and hold only the caller's objects
 * by reference or pointer, which must outlive the call.
 */
#include "shell/setup_host.h"

#include <wx/choicdlg.h>

#include "database/ui/club_dialogs.h"
#include "foundation/text_helpers.h"
#include "results/ui/match_new.h"
#include "setup/ui/flex_rounds_dlg.h"
#include "setup/ui/tabellone_gauge.h"
#include "ui/find_terms.h"
#include "ui/generic_dialogs.h"
#include "ui/wx_text.h"

namespace qorn {

void CWxSetupHost::RunDrawGauge(CDrawGaugeRules& rules) {
  CTabelloneGauge gauge(parent_, rules);
  gauge.ShowModal();
}

std::optional<uint32_t> CWxSetupHost::ChooseConstraints(
    const std::string& title, const std::vector<std::pair<std::string, bool>>& items) {
  return AskDrawConstraints(parent_, title, items);
}

std::optional<int> CWxSetupHost::ChooseFlexibleGroups(int groupSize, int entrants, int chosen,
                                                      const std::vector<CGroupComposition>& list) {
  return RunFlexRoundsDialog(parent_, groupSize, entrants, chosen, list);
}

bool CWxSetupHost::RunFindDialog(CFindTerms& terms) {
  CFindDlg dialog(parent_);
  dialog.SetTerms(&terms);
  return dialog.ShowModal() == wxID_OK;
}

void CWxSetupHost::RunClubQuickFind(const CSocieta& clubs) {
  CSocQuickFindDlg dialog(parent_, &clubs);
  dialog.ShowModal();
}

// StoreToMatch is reached only after a successful load and a confirmed dialog, each reported as 1.
// A cancelled dialog therefore returns false before that write.
bool CWxSetupHost::RunResultEntry(CTMatch& match) {
  CMatchNew dialog(parent_);
  dialog.SetEmptySideTexts(std::string(), std::string());
  if (dialog.LoadFromMatch(&match) != 1 || dialog.DoModal() != 1) return false;
  return dialog.StoreToMatch(&match) == 1;
}

}  // namespace qorn
