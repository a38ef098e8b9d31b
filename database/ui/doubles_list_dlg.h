// CListaDoppiDlg: the list of the pairs already formed in the meeting, from which the person
// picks pairs to enter in the selected competition. The walker and the rules are in
// database/ui/doubles_list.h.
#pragma once

#include <wx/dialog.h>

#include <vector>

#include "database/ui/doubles_list.h"

class wxListCtrl;

namespace qorn {

class CListaDoppiDlg : public wxDialog, public CListaDoppi {
 public:
  explicit CListaDoppiDlg(wxWindow* parent);

  // Fills the list from the walk's result (after Extract, before ShowModal).
  void FillPairList();
  // "Iscrivi": the chosen pairs; the dialog ends with OK unless a pair is already entered.
  void OnConfirm();
  const std::vector<CMember*>& GetChosenPairs() const { return chosen_; }
  wxListCtrl* GetList() const { return list_; }

 private:
  wxListCtrl* list_ = nullptr;
  std::vector<CMember*> chosen_;
};

}  // namespace qorn
