// The small dialogs that many commands share: the question box (CPromptDlg), the information list
// of model objects (CDBInfoDlg), the numbered check list (CMultiCheckboxDlg), the advanced match
// properties (CMatchNewAdvDlg) and the search dialog (CFindDlg). Each keeps its values in a plain
// class (ui/generic_dialog_rules.h, ui/find_terms.h) and only moves them in and out of its
// controls: filled when shown (TransferDataToWindow), read back on the affirmative button.
#pragma once

#include <wx/dialog.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/info_obj.h"
#include "ui/find_terms.h"
#include "ui/generic_dialog_rules.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxRadioButton;
class wxStaticBox;
class wxTextCtrl;
class wxCommandEvent;

namespace qorn {

// A one-line question with an optional check box. "Conferma" (wxID_OK) takes the answer (at
// most 1,024 characters) and the check box; "Annulla" (wxID_CANCEL) changes nothing.
class CPromptDlg : public wxDialog {
 public:
  enum { kIdAnswer = 1145, kIdQuestion = 1146, kIdCheck = 1375 };

  explicit CPromptDlg(wxWindow* parent);

  void SetTitleText(const std::string& title) { m_data.title = title; }
  void SetQuestion(const std::string& question) { m_data.question = question; }
  void SetAnswer(const std::string& answer) { m_data.answer = answer; }
  void SetCheckText(const std::string& text) { m_data.checkText = text; }
  void ShowCheckBox(bool show) { m_data.showCheck = show; }
  void SetCheckState(int state) { m_data.checkState = state; }
  const std::string& GetAnswer() const { return m_data.answer; }
  int GetCheckState() const { return m_data.checkState; }
  CPromptData& Data() { return m_data; }

  bool TransferDataToWindow() override;
  bool Validate() override;
  bool TransferDataFromWindow() override;

 private:
  CPromptData m_data;
  wxStaticBox* m_questionBox = nullptr;
  wxTextCtrl* m_answer = nullptr;
  wxCheckBox* m_check = nullptr;
};

// The label/value lines of model objects (not owned), each object's lines followed by an empty
// row. One button, "Chiudi".
class CDBInfoDlg : public wxDialog {
 public:
  enum { kIdList = 1168 };
  // The columns of the list: "Tipo", "Dato".
  enum Column : int { kLabelColumn, kValueColumn };

  explicit CDBInfoDlg(wxWindow* parent);

  void AddInfoObject(const CInfoObj* object) { m_objects.push_back(object); }
  void SetDetail(int detail) { m_detail = detail; }
  // Replaces the caption when not empty.
  void SetTitleText(const std::string& title) { m_title = title; }
  const CPropertyList& GetRows() const { return m_rows; }

  bool TransferDataToWindow() override;

 private:
  std::vector<const CInfoObj*> m_objects;
  int m_detail = 0;
  std::string m_title;
  CPropertyList m_rows;
  wxListCtrl* m_list = nullptr;
};

// Numbered items with check boxes. "Conferma" stores every row's box into its item.
class CMultiCheckboxDlg : public wxDialog {
 public:
  enum { kIdList = 1482 };
  // The columns of the list: "ID", "Parametro".
  enum Column : int { kNumberColumn, kTextColumn };

  explicit CMultiCheckboxDlg(wxWindow* parent);

  void AddItem(const std::string& text, bool checked) { m_items.AddItem(text, checked); }
  void SetTitleText(const std::string& title) { m_title = title; }
  const CMultiCheckList& GetItems() const { return m_items; }
  bool IsChecked(int index) const { return m_items.IsChecked(index); }
  uint32_t GetMask() const { return m_items.GetMask(); }

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 private:
  CMultiCheckList m_items;
  std::string m_title;
  wxListCtrl* m_list = nullptr;
};

// The match mode of the advanced match properties; -1 when none is chosen.
class CMatchNewAdvDlg : public wxDialog {
 public:
  enum { kIdMode = 1590 };

  explicit CMatchNewAdvDlg(wxWindow* parent);

  void SetSelection(int index) { m_selection = NormaliseMatchMode(index); }
  int GetSelection() const { return m_selection; }

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 private:
  int m_selection = -1;
  wxChoice* m_mode = nullptr;
};

// The search dialog: edits the search terms given with SetTerms in place (its own when none
// is given). "Trova" writes the dialog back into the search terms and closes unless an active
// condition has an empty text.
class CFindDlg : public wxDialog {
 public:
  enum {
    kIdAll = 1153,
    kIdAny = 1154,
    kIdFromStart = 1161,
    kIdUpward = 1162,
  };
  static constexpr std::array<int, kFindConditions> kIdBox = {1157, 1158, 1159, 1160};
  static constexpr std::array<int, kFindConditions> kIdField = {1147, 1149, 1151, 1155};
  static constexpr std::array<int, kFindConditions> kIdText = {1148, 1150, 1152, 1156};

  explicit CFindDlg(wxWindow* parent);

  void SetTerms(CFindTerms* terms) { m_terms = terms != nullptr ? terms : &m_ownSpec; }
  CFindTerms* GetTerms() const { return m_terms; }

  bool TransferDataToWindow() override;
  // Writes the controls into the search terms; always true.
  bool TransferDataFromWindow() override;
  // The enabling rule over the current boxes.
  void ApplyEnablingRule();

 private:
  void OnBox(wxCommandEvent& event);
  void OnFind(wxCommandEvent& event);

  CFindTerms m_ownSpec;
  CFindTerms* m_terms = &m_ownSpec;
  std::array<wxCheckBox*, kFindConditions> m_box{};
  std::array<wxChoice*, kFindConditions> m_field{};
  std::array<wxTextCtrl*, kFindConditions> m_text{};
  wxRadioButton* m_all = nullptr;
  wxRadioButton* m_any = nullptr;
  wxCheckBox* m_fromStart = nullptr;
  wxCheckBox* m_upward = nullptr;
  wxButton* m_find = nullptr;
};

}  // namespace qorn
