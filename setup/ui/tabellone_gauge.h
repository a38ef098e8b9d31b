// The bracket-creation progress dialog: runs the format's step forward (CDrawGaugeRules::RunStep)
// on its worker thread with a percentage bar and "Annulla". The constraint question that comes
// before it is AskDrawConstraints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "setup/ui/draw_gauge_rules.h"
#include "ui/worker_thread_dlg.h"

namespace qorn {

class CTabelloneGauge : public CWokerThreadDlg {
 public:
  CTabelloneGauge(wxWindow* parent, CDrawGaugeRules& rules);

  CDrawGaugeRules& Rules() { return rules_; }
  void Run() override;

 private:
  CDrawGaugeRules& rules_;
};

// The check list of the draw constraints ("Conferma" / "Annulla"): the mask of the unchecked
// items, or nothing when cancelled.
std::optional<uint32_t> AskDrawConstraints(wxWindow* parent, const std::string& title,
                                           const std::vector<std::pair<std::string, bool>>& items);

}  // namespace qorn
