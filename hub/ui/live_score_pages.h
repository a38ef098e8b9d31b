// The two live-score pages over their rules (live_score_rules.h): the hub connection page of the
// preferences (CLiveScoreSettings) and the meeting's live-score page of the meeting sheet
// (CLiveScorePubDlg). The pages lay out the controls and move values; the owning sheet fills the
// rules before and reads them after the sheet. Secrets are masked edits.
#pragma once

#include <functional>

#include "hub/ui/live_score_rules.h"
#include "ui/property_sheet.h"

class wxCheckBox;
class wxTextCtrl;

namespace qorn {

class CQornDoc;

class CLiveScoreSettings : public CPropertyPage {
 public:
  enum {
    kIdEnable = 1522,
    kIdHost = 1523,
    kIdPort = 1524,
    kIdSecret = 1526,
    kIdSimulation = 1530,
    kIdGap = 1193,
  };

  CLiveScoreSettings(CPropertySheet* sheet, CLiveScoreSettingsRules& rules);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override { return TransferDataFromWindow(); }

  wxCheckBox* EnableCheck() const { return m_enable; }
  wxTextCtrl* HostEdit() const { return m_host; }
  wxTextCtrl* PortEdit() const { return m_port; }
  wxTextCtrl* SecretEdit() const { return m_secret; }
  wxCheckBox* SimulationCheck() const { return m_simulation; }
  wxTextCtrl* GapEdit() const { return m_gap; }

 private:
  void UpdateEnabling();
  CLiveScoreSettingsRules& m_rules;
  wxCheckBox* m_enable = nullptr;
  wxTextCtrl* m_host = nullptr;
  wxTextCtrl* m_port = nullptr;
  wxTextCtrl* m_secret = nullptr;
  wxCheckBox* m_simulation = nullptr;
  wxTextCtrl* m_gap = nullptr;
};

class CLiveScorePubDlg : public CPropertyPage {
 public:
  enum {
    kIdLiveOn = 1528,
    kIdLabel = 1193,
    kIdPassword = 1194,
    kIdSyncDisabled = 1551,
    kIdUploadAllowed = 1556,
  };

  CLiveScorePubDlg(CPropertySheet* sheet, CLiveScorePubRules& rules);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  // Leaving the page or OK: the values are read back and the label checked.
  bool OnKillActive() override;

  wxCheckBox* LiveOnCheck() const { return m_liveOn; }
  wxTextCtrl* LabelEdit() const { return m_label; }
  wxTextCtrl* PasswordEdit() const { return m_password; }
  wxCheckBox* SyncDisabledCheck() const { return m_syncDisabled; }
  wxCheckBox* UploadAllowedCheck() const { return m_uploadAllowed; }

 private:
  void UpdateEnabling();
  CLiveScorePubRules& m_rules;
  wxCheckBox* m_liveOn = nullptr;
  wxTextCtrl* m_label = nullptr;
  wxTextCtrl* m_password = nullptr;
  wxCheckBox* m_syncDisabled = nullptr;
  wxCheckBox* m_uploadAllowed = nullptr;
};

// The meeting's live-score page as a page of the meeting sheet (setup/ui/meeting_pages.h
// MeetingSheetPageMaker): it is preset from the document's meeting and the live-score options,
// and its values go back into them when the sheet ends with OK.
std::function<std::function<void()>(CPropertySheet&, CQornDoc&)> LiveScorePubPageMaker();

}  // namespace qorn
