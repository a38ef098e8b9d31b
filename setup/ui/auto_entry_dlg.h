// The dialog "Iscrizione dei vincitori alla gara successiva" and the command "Iscrizione
// automatica vincitori" that opens it. Its rules are CIscAutoRules.
#pragma once

#include <wx/dialog.h>

#include "setup/ui/dependency_rules.h"

class wxCheckBox;
class wxChoice;
class wxImageList;
class wxListCtrl;
class wxStaticText;

namespace qorn {

class CIscAuto : public wxDialog {
 public:
  // The rules are prepared by the caller (source, targets, candidates, keys).
  CIscAuto(wxWindow* parent, CIscAutoRules& rules);
  ~CIscAuto() override;

  bool PressOk();
  wxListCtrl* List() const { return m_list; }
  wxChoice* LimitCombo() const { return m_limit; }
  wxChoice* OrderCombo() const { return m_order; }
  wxStaticText* CountLabel() const { return m_count; }
  // Shows the rules' list.
  void ShowList();

 private:
  CIscAutoRules& m_rules;
  wxChoice* m_order = nullptr;
  wxChoice* m_target = nullptr;
  wxChoice* m_limit = nullptr;
  wxStaticText* m_count = nullptr;
  wxListCtrl* m_list = nullptr;
  wxCheckBox* m_noFee = nullptr;
  wxImageList* m_icons = nullptr;
  bool m_filling = false;
};

// The command on the document: RunAutoEnterWinners with this dialog.
int AutoEnterWinners(wxWindow* parent, CQornDoc& doc);

}  // namespace qorn
