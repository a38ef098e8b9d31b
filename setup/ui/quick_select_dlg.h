// The dialog "Gara selezione rapida": the catalogue of competition types as a sortable,
// filterable list. Its rules are CGaraSelRapidaRules.
#pragma once

#include <wx/dialog.h>

#include "setup/ui/quick_select_rules.h"

class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxStaticText;

namespace qorn {

class CGaraSelRapidaDlg : public wxDialog {
 public:
  // The rules are loaded and preselected by the caller, read back after wxID_OK.
  CGaraSelRapidaDlg(wxWindow* parent, CGaraSelRapidaRules& rules);

  // The OK button's action (also called by tests): true when the dialog ends with wxID_OK.
  bool PressOk();
  wxListCtrl* List() const { return m_list; }
  wxStaticText* SortCaption() const { return m_caption; }
  wxChoice* KindCombo() const { return m_kind; }
  wxCheckBox* DeprecatedCheck() const { return m_deprecated; }
  void PressNext();
  void PressPrev();
  void OnFilterChanged();

 private:
  void ShowList();

  CGaraSelRapidaRules& m_rules;
  wxChoice* m_kind = nullptr;
  wxChoice* m_sex = nullptr;
  wxChoice* m_sector = nullptr;
  wxChoice* m_category = nullptr;
  wxListCtrl* m_list = nullptr;
  wxCheckBox* m_deprecated = nullptr;
  wxStaticText* m_caption = nullptr;
};

}  // namespace qorn
