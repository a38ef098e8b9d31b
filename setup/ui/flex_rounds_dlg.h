// "Gironi flessibili": the choice of how many groups of b and b-1 entrants a competition with
// flexible groups is drawn into. The rules are CFlexRoundsChoice (engines/group_sizes.h); the
// dialog lists its compositions and hands back the group total of the chosen one.
#pragma once

#include <wx/dialog.h>

#include <optional>
#include <vector>

#include "engines/group_sizes.h"

class wxListCtrl;

namespace qorn {

class CFlexRoundsDlg : public wxDialog {
 public:
  enum { kIdList = 1482 };
  // The columns of the list: "ID", "Gir.<b>", "Gir.<b-1>", "Totali", "Dettagli".
  enum Column : int {
    kIdColumn,
    kFullGroupsColumn,
    kShortGroupsColumn,
    kTotalColumn,
    kDetailsColumn,
    kColumnCount
  };
  // The rules are given their group size, entrants and previous choice by the caller; the
  // dialog prepares the compositions.
  CFlexRoundsDlg(wxWindow* parent, CFlexRoundsChoice& rules);

  // "OK" (also called by tests): true when the dialog ends with wxID_OK, the chosen total then
  // set in the rules.
  bool PressOk();
  wxListCtrl* List() const { return m_list; }

 private:
  CFlexRoundsChoice& m_rules;
  wxListCtrl* m_list = nullptr;
};

// Shows the dialog for entrants in groups of groupSize with the caller's compositions (those of
// ListGroupCompositions) and the group total chosen before (0 none): the chosen group total, or
// nothing when cancelled or when there is nothing to choose from.
std::optional<int> RunFlexRoundsDialog(wxWindow* parent, int groupSize, int entrants, int chosen,
                                       const std::vector<CGroupComposition>& list);

}  // namespace qorn
