// The windows of the setup commands: the draw's progress dialog, the constraint check list and
// the choice of a flexible group composition, the result dialog of the match-entry test, shown
// over a parent window.
#pragma once

#include "shell/setup_commands.h"

class wxWindow;

namespace qorn {

class CWxSetupHost : public CSetupHost {
 public:
  explicit CWxSetupHost(wxWindow* parent) : parent_(parent) {}

  void RunDrawGauge(CDrawGaugeRules& rules) override;
  std::optional<uint32_t> ChooseConstraints(
      const std::string& title, const std::vector<std::pair<std::string, bool>>& items) override;
  std::optional<int> ChooseFlexibleGroups(int groupSize, int entrants, int chosen,
                                          const std::vector<CGroupComposition>& list) override;
  bool RunFindDialog(CFindTerms& terms) override;
  void RunClubQuickFind(const CSocieta& clubs) override;
  bool RunResultEntry(CTMatch& match) override;

 private:
  wxWindow* parent_;
};

// The text of a composition row: "%d gironi: %d da %d e %d da %d".
std::string CompositionText(const CGroupComposition& composition, int groupSize);

}  // namespace qorn
