// The club dialog (new or modify one club of the registry) and the quick find of a club. Their
// rules are in database/ui/club_dialog_rules.h; these classes lay the controls out and move the
// values.
#pragma once

#include <wx/dialog.h>

#include "database/ui/club_dialog_rules.h"

class wxChoice;
class wxListCtrl;
class wxTextCtrl;

namespace qorn {

class CSocietaDlg : public wxDialog {
 public:
  // The rules carry the opener's values in and out; they must outlive the dialog.
  CSocietaDlg(wxWindow* parent, CSocietaDlgRules& rules);

  wxChoice* GetKindList() const { return kind_; }
  wxChoice* GetRegionList() const { return region_; }
  wxTextCtrl* GetNationEdit() const { return nation_; }
  wxTextCtrl* GetProvinceEdit() const { return province_; }
  wxTextCtrl* GetNameEdit() const { return name_; }
  // "Conferma": the rules' checks; the dialog ends with OK when the club is stored.
  void OnConfirm();

 private:
  void ToControls();
  void FromControls();
  void ApplyKind();

  CSocietaDlgRules& rules_;
  wxChoice* kind_ = nullptr;
  wxTextCtrl* nation_ = nullptr;
  wxChoice* region_ = nullptr;
  wxTextCtrl* province_ = nullptr;
  wxTextCtrl* name_ = nullptr;
};

// Opens the club dialog modally over its rules; true when the club was stored.
bool RunClubDialog(wxWindow* parent, CSocietaDlgRules& rules);

class CSocQuickFindDlg : public wxDialog {
 public:
  CSocQuickFindDlg(wxWindow* parent, const CSocieta* registry);

  // -1 until the dialog ended with OK.
  int32_t GetSelectedClubId() const { return rules_.GetSelectedClubId(); }
  wxTextCtrl* GetSearchEdit() const { return search_; }
  wxListCtrl* GetList() const { return list_; }
  void OnFind();
  void OnConfirm();

 private:
  CSocQuickFindRules rules_;
  wxTextCtrl* search_ = nullptr;
  wxListCtrl* list_ = nullptr;
};

}  // namespace qorn
