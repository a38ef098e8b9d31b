// "Esito incontro": the result dialog of a single or doubles match, with its live-scoring panel.
// The rules live in CMatchNewRules (results/match_new_rules.h); this window lays the controls
// out, binds them and moves values between them and the rules.
//
//   CMatchNew dlg(parent);                 // or CMatchBase::CreateResultDialog(match, format)
//   dlg.SetEmptySideTexts("", "");
//   dlg.LoadFromMatch(match);
//   if (dlg.DoModal() == 1) dlg.StoreToMatch(match);
#pragma once

#include <wx/dialog.h>

#include <array>
#include <string>

#include "results/ui/match_base.h"
#include "results/ui/match_new_rules.h"

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxFocusEvent;
class wxRadioButton;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

namespace qorn {

class CColorEdit;
class CNameBox;
class CGameStrip;

class CMatchNew : public wxDialog, public CMatchBase {
 public:
  enum {
    kIdBestOf3 = 1103,
    kIdBestOf5 = 1104,
    kIdBestOf7 = 1105,
    kIdSide1Set = 1114,  // rows 1114..1120
    kIdSide1Played = 1125,
    kIdSide1Retired = 1126,
    kIdSide1Absent = 1127,
    kIdSide1Box = 1129,
    kIdSide2Box = 1130,
    kIdSide1Won = 1131,
    kIdSide2Won = 1132,
    kIdValidate = 1133,
    kIdSide2Set = 1134,  // rows 1134..1140
    kIdSide2Played = 1141,
    kIdSide2Retired = 1142,
    kIdSide2Absent = 1143,
    kIdNote = 1144,
    kIdSide1Name = 1236,
    kIdSide2Name = 1237,
    kIdSide2Detail = 1449,
    kIdSide1Detail = 1450,
    kIdLiveToggle = 1485,
    kIdLiveBox = 1486,
    kIdPoint1 = 1487,
    kIdPoint2 = 1488,
    kIdUndo = 1489,
    kIdLiveAdv = 1490,
    kIdEventCount = 1491,
    kIdNoteBox = 1492,
    kIdHint = 1493,
    kIdSide1RowLabel = 1494,  // 1494..1500
    kIdSide2RowLabel = 1501,  // 1501..1507
    kIdSide2SetLabel = 1508,
    kIdSide1SetLabel = 1509,
    kIdGameStrip = 1510,
    kIdBreak = 1511,
    kIdAdvanced = 1589,
  };

  explicit CMatchNew(wxWindow* parent);
  ~CMatchNew() override;

  // CMatchBase
  int DoModal() override;
  int StoreToMatch(CTMatch* target) override { return m_rules.StoreToMatch(target); }
  int LoadFromMatch(const CTMatch* source) override;

  void SetEmptySideTexts(const std::string& side1, const std::string& side2) {
    m_rules.SetEmptySideTexts(side1, side2);
  }
  std::string GetSideText(int side) const { return m_rules.GetSideText(side); }
  void SetAbsenceAllowed(bool on) { m_rules.SetAbsenceAllowed(on); }
  void SetNoPositionPersistence(bool on) { m_rules.SetNoPositionPersistence(on); }
  void SetValidationLocked(bool on) { m_rules.SetValidationLocked(on); }
  void SetNumberOffset(int32_t offset) { m_rules.SetNumberOffset(offset); }

  CMatchNewRules& Rules() { return m_rules; }
  int ShowModal() override;

 private:
  void BuildControls();
  wxSizer* BuildSide(int side);
  void ReadFields();
  void ShowState();
  void ShowLivePanel();
  void PlaceFromProfile();

  void OnBestOf(wxCommandEvent& event);
  void OnOutcome(wxCommandEvent& event);
  void OnValidate(wxCommandEvent& event);
  void OnSetLeft(wxFocusEvent& event);
  // Tab and Shift+Tab in a set field go across each set (set 1 of side 1, set 1 of side 2, set 2
  // of side 1, ...) over the fields that take input; past the last one the dialog's own order.
  void OnSetKey(wxKeyEvent& event);
  void OnAbsenceDetails(wxCommandEvent& event);
  void OnAdvanced(wxCommandEvent& event);
  void OnLiveToggle(wxCommandEvent& event);
  void OnLiveButton(wxCommandEvent& event);
  void OnLivePanel(wxCommandEvent& event);
  void OnConfirm(wxCommandEvent& event);

  CMatchNewRules m_rules;
  std::array<std::array<CColorEdit*, 2>, kSetRows> m_setEdits{};
  wxRadioButton* m_bestOf[3] = {};
  wxRadioButton* m_outcome[2][3] = {};
  wxButton* m_detail[2] = {};
  wxStaticText* m_won[2] = {};
  CNameBox* m_name[2] = {};
  wxCheckBox* m_validate = nullptr;
  wxToggleButton* m_live = nullptr;
  wxTextCtrl* m_note = nullptr;
  wxSizer* m_liveSizer = nullptr;
  wxSizer* m_pointSizer = nullptr;
  wxButton* m_p1 = nullptr;
  wxButton* m_p2 = nullptr;
  wxButton* m_bk = nullptr;
  wxButton* m_undo = nullptr;
  wxButton* m_adv = nullptr;
  wxStaticText* m_count = nullptr;
  CGameStrip* m_strip = nullptr;
};

// The text shortened to fit width: while wider, its last character is dropped and "..." is
// appended. measure gives the width of a text.
template <typename Measure>
std::string FitText(const std::string& text, int width, Measure measure) {
  if (measure(text) <= width) return text;
  std::string base = text;
  while (!base.empty()) {
    base.pop_back();
    if (measure(base + "...") <= width) break;
  }
  return base + "...";
}

}  // namespace qorn
