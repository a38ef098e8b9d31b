// The competition option pages: "Gara" (match length, sets, group filling, flexible groups or
// the logistics publication), "Altro" (medals, hierarchical draw, timed sets), "Squadre" (the
// team-match format), "Tabellone" (consolation seeds, qualifiers per group) and "Top X" (Top B
// seeds, Top A without groups). Each page holds plain values its caller sets before the sheet
// runs and reads after OK; the pages never touch a competition or a setting themselves.
#pragma once

#include <cstdint>
#include <string>

#include "setup/ui/option_page_rules.h"
#include "ui/property_sheet.h"

// Forward declarations are enough because the pages hold pointers to these controls; code that
// uses a control through an accessor must include its wx header itself.
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

namespace qorn {

class CGaraDefValsDlg : public CPropertyPage {
 public:
  static constexpr const char* kTitle = "Gara";
  static constexpr const char* kLocalText =
      "Queste impostazioni sono locali a questa gara. E' comodo impostare qui i valori più comuni "
      "in modo che il programma possa presentare già questi valori come opzione di default "
      "durante l'immissione dati.";

  // Flags are int, with 0 for off. The two show... fields decide whether the matching check box is
  // visible, not its value.
  int showPublishLogistics = 1;
  unsigned matchMinutes = 30;  // 1..240
  // Index of the radio button: 0 for two sets to win, 1 for three, 2 for four.
  int setsIndex = 1;
  // Shown below the options, wrapped to the page width; an empty text leaves the label blank.
  std::string explanation;
  // Row of DistributionModeRows, 0..3.
  int distributionMode = 0;
  int publishLogistics = 0;
  int flexibleGroups = 0;
  int showFlexibleGroups = 0;

  explicit CGaraDefValsDlg(CPropertySheet* sheet);
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  // Leaving the page stores its values in the fields, and false reports a refused number of
  // minutes.
  bool OnKillActive() override { return TransferDataFromWindow(); }

  wxCheckBox* PublishCheck() const { return m_publish; }
  wxCheckBox* FlexibleCheck() const { return m_flexible; }
  wxTextCtrl* MinutesEdit() const { return m_minutes; }

 private:
  // The controls are children of the page or of its group boxes, so wxWidgets destroys them with
  // their parent and the page must not delete them.
  wxTextCtrl* m_minutes = nullptr;
  wxRadioButton* m_sets[3] = {};
  wxStaticText* m_explanation = nullptr;
  wxChoice* m_distribution = nullptr;
  wxCheckBox* m_publish = nullptr;
  wxCheckBox* m_flexible = nullptr;
};

class CGaraMiscParamsDlg : public CPropertyPage {
 public:
  static constexpr const char* kTitle = "Altro";
  int validForMedals = 0;
  int hierarchicalDraw = 0;
  int timedSets = 0;
  // Has to be set before TransferDataToWindow, which applies it to the timed sets box.
  bool timedSetsEnabled = true;

  explicit CGaraMiscParamsDlg(CPropertySheet* sheet);
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override { return TransferDataFromWindow(); }

  wxCheckBox* TimedSetsCheck() const { return m_timed; }

 private:
  wxCheckBox* m_medals = nullptr;
  wxCheckBox* m_hierarchical = nullptr;
  wxCheckBox* m_timed = nullptr;
};

// Lets the user pick a team-match format and variant. Unlike the other pages it has no public
// value fields: the code goes in through the constructor and comes out through PackedCode.
class CGaraSquadraSubTypeDlg : public CPropertyPage {
 public:
  static constexpr const char* kTitle = "Squadre";

  CGaraSquadraSubTypeDlg(CPropertySheet* sheet, int32_t packedCode);
  bool TransferDataToWindow() override;
  bool OnApply() override;
  // Read it after OnApply has returned true; before that it does not contain the variant row
  // selected in the combo.
  int32_t PackedCode() const { return m_rules.PackedCode(); }
  // Changes made through this reference do not redraw the page.
  CGaraTeamFormatRules& Rules() { return m_rules; }

  wxChoice* FormatCombo() const { return m_formatCombo; }
  wxChoice* VariantCombo() const { return m_variantCombo; }

 private:
  void ShowRules();
  CGaraTeamFormatRules m_rules;
  wxChoice* m_formatCombo = nullptr;
  wxChoice* m_variantCombo = nullptr;
  wxStaticText* m_description = nullptr;
};

class CGaraTabelloneSubDlg : public CPropertyPage {
 public:
  static constexpr const char* kTitle = "Tabellone";
  // Governs both controls of the page and is applied in OnSetActive.
  bool controlsEnabled = true;
  int ignoreSeedsConsolation = 0;
  unsigned qualifiersPerGroup = 2;  // 2..10

  explicit CGaraTabelloneSubDlg(CPropertySheet* sheet);
  void OnSetActive() override;
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  // False here means the qualifiers text was refused and the fields kept their old values.
  bool OnKillActive() override { return TransferDataFromWindow(); }

  wxTextCtrl* QualifiersEdit() const { return m_qualifiers; }

 private:
  wxCheckBox* m_ignore = nullptr;
  wxTextCtrl* m_qualifiers = nullptr;
};

class CGaraTopXSubDlg : public CPropertyPage {
 public:
  static constexpr const char* kTitle = "Top X";
  // Plain 0/1 flags, copied to and from the two check boxes without any check.
  int ignoreSeedsTopB = 0;
  int topANoGroups = 0;

  explicit CGaraTopXSubDlg(CPropertySheet* sheet);
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override { return TransferDataFromWindow(); }

 private:
  wxCheckBox* m_ignore = nullptr;
  wxCheckBox* m_noGroups = nullptr;
};

}  // namespace qorn
