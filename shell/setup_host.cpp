#include "shell/setup_host.h"

#include <wx/choicdlg.h>

#include "database/ui/club_dialogs.h"
#include "foundation/text_helpers.h"
#include "results/match_new.h"
#include "shell/tabellone_gauge.h"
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

std::string CompositionText(const CGroupComposition& composition, int groupSize) {
  return StringFormat("%d gironi: %d da %d e %d da %d", composition.first + composition.second,
                      composition.first, groupSize, composition.second, groupSize - 1);
}

std::optional<int> CWxSetupHost::ChooseFlexibleGroups(int groupSize, int entrants, int chosen,
                                                      const std::vector<CGroupComposition>& list) {
  wxArrayString rows;
  int selection = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    rows.Add(ToWx(CompositionText(list[i], groupSize)));
    if (list[i].first + list[i].second == chosen) selection = static_cast<int>(i);
  }
  wxSingleChoiceDialog dlg(
      parent_, ToWx(StringFormat("Composizione dei gironi per %d partecipanti", entrants)),
      ToWx("Gironi flessibili"), rows);
  dlg.SetSelection(selection);
  if (dlg.ShowModal() != wxID_OK) return std::nullopt;
  const CGroupComposition& c = list[static_cast<size_t>(dlg.GetSelection())];
  return c.first + c.second;
}

bool CWxSetupHost::RunFindDialog(CFindSpec& spec) {
  CFindDlg dialog(parent_);
  dialog.SetSpec(&spec);
  return dialog.ShowModal() == wxID_OK;
}

void CWxSetupHost::RunClubQuickFind(const CSocieta& clubs) {
  CSocQuickFindDlg dialog(parent_, &clubs);
  dialog.ShowModal();
}

bool CWxSetupHost::RunResultEntry(CTMatch& match) {
  CMatchNew dialog(parent_);
  dialog.SetEmptySideTexts(std::string(), std::string());
  if (dialog.LoadFromMatch(&match) != 1 || dialog.DoModal() != 1) return false;
  return dialog.StoreToMatch(&match) == 1;
}

}  // namespace qorn
