// "Preferenze globali": the property sheet over CPreferencesRules. Its pages lay out the values
// of the rules and move them to and from their controls: "Gara", "Opzioni", "Iscrizioni",
// "Scorciatoie", "Sicurezza", "Firewall", "Aggiornamenti", "Lingua" and, unless the live-score
// preferences are locked, the hub connection page "Live Score" (hub/ui/live_score_pages.h).
// Passwords and the shared secret are masked edits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hub/ui/live_score_rules.h"
#include "network/ui/update_settings_rules.h"
#include "shell/preferences_rules.h"
#include "ui/property_sheet.h"

class wxCheckBox;
class wxChoice;
class wxTextCtrl;
class wxWindow;
class wxSizer;

namespace qorn {

class CQornDoc;

// A page of plain fields (check boxes, choices, number and text edits) bound to values.
class CFieldPage : public CPropertyPage {
 public:
  CFieldPage(CPropertySheet* sheet, const std::string& title);

  // A framed group; the fields that follow go into it.
  void BeginGroup(const std::string& title);
  wxCheckBox* AddCheck(const std::string& label, bool* value);
  wxChoice* AddChoice(const std::string& label, const std::vector<std::string>& rows, int* value);
  // A number edit with its range; enabledBy: a check box of this page that enables it.
  wxTextCtrl* AddNumber(const std::string& label, int* value, long lo, long hi,
                        wxCheckBox* enabledBy = nullptr);
  wxTextCtrl* AddText(const std::string& label, std::string* value, bool masked = false,
                      int maxLength = 250);
  void AddNote(const std::string& text);
  // A check the page runs when it is left or applied (after the values were read back).
  void SetCheck(std::function<bool()> check) { check_ = std::move(check); }
  // Lays the page out; call after the last field.
  void Finish();

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override;

 private:
  struct Field;
  wxWindow* GroupParent() const;
  void UpdateEnabling();

  std::vector<Field> fields_;
  wxSizer* top_ = nullptr;
  wxSizer* group_ = nullptr;
  wxWindow* groupBox_ = nullptr;
  std::function<bool()> check_;
};

class CGaraDefValsDlg;

class CPreferencesSheet : public CPropertySheet {
 public:
  CPreferencesSheet(wxWindow* parent, CPreferencesRules& rules);

  // After OK: the values of the pages that keep their own ("Gara") into the rules.
  void TakeValues();

 private:
  CPreferencesRules& rules_;
  CGaraDefValsDlg* gara_ = nullptr;
  int scoreWarn_ = 0;
  CLiveScoreSettingsRules liveScore_;
  CFirewallSettingsRules firewall_;
  CUpdatesSettingsRules updates_;
};

// The command: presets every page, runs the sheet, and on OK writes every value back. True
// after OK.
bool RunPreferences(wxWindow* parent, CQornDoc& doc);

}  // namespace qorn
