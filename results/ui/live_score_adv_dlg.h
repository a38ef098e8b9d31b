// "Live score proprieta' avanzate": time-outs, cards and service of each side of the match being
// scored point by point, and taking back the last event. It works on the live score of the
// result dialog's working copy; the rules are CLiveScoreAdvRules.
#pragma once

#include <wx/dialog.h>

#include <string>

#include "results/ui/live_score_adv_rules.h"

class wxButton;
class wxCommandEvent;

namespace qorn {

class CLiveRow;

class CLiveScoreAdvDlg : public wxDialog {
 public:
  enum {
    kIdTimeoutA = 1511,
    kIdCardA = 1512,
    kIdSwapService = 1513,
    kIdCardB = 1514,
    kIdTimeoutB = 1515,
    kIdRowA = 1516,
    kIdRowB = 1517,
    kIdBoxA = 1518,
    kIdBoxB = 1519,
    kIdClose = 1520,
    kIdUndo = 1521,
  };

  CLiveScoreAdvDlg(wxWindow* parent, CLiveScore& score, const std::string& captionA,
                   const std::string& captionB);

  CLiveScoreAdvRules& Rules() { return m_rules; }

 private:
  // Replays and repaints; a live score that does not replay closes the panel.
  void RefreshPanel();
  void OnCommand(wxCommandEvent& event);

  CLiveScoreAdvRules m_rules;
  wxButton* m_undo = nullptr;
  CLiveRow* m_row[2] = {};
};

}  // namespace qorn
