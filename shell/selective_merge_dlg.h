// "Import selettivo": the source competitions of a merge with their state, the proposed ones
// checked; "Conferma" takes the checked ones (at least one).
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "exchange/merge_selection.h"

class wxListCtrl;
class wxButton;

namespace qorn {

class CSelectiveMergerDlg : public wxDialog {
 public:
  // The columns of the list: "Sigla", "Nome Gara", "Stato (nel file di importazione)".
  enum Column : int { kSiglaColumn, kNameColumn, kStatusColumn };

  CSelectiveMergerDlg(wxWindow* parent, CSelectiveMergeRules& rules);

  const std::vector<CGara*>& Chosen() const { return m_chosen; }
  wxListCtrl* List() const { return m_list; }

 private:
  void OnConfirm();

  CSelectiveMergeRules& m_rules;
  wxListCtrl* m_list = nullptr;
  wxButton* m_confirm = nullptr;
  std::vector<CGara*> m_chosen;
};

// The chooser of the interactive merge over the dialog (modal on parent).
CompetitionChooser SelectiveMergeChooser(wxWindow* parent);

}  // namespace qorn
