// The preferences' connection pages over their rules (update_settings_rules.h): "Aggiornamenti"
// (CUpdatesSettings) and "Firewall" (CFirewallSettings). The pages lay out the controls and move
// values; the owning sheet fills the rules before and reads them after the sheet. The proxy
// password is a masked edit.
#pragma once

#include "network/ui/update_settings_rules.h"
#include "ui/property_sheet.h"

class wxCheckBox;
class wxTextCtrl;

namespace qorn {

class CUpdatesSettings : public CPropertyPage {
 public:
  enum {
    kIdPort = 1204,
    kIdAddress = 1205,
    kIdAllowChanges = 1206,
    kIdUpdateDatabase = 1207,
    kIdUpdateProgram = 1208,
    kIdRefPath = 1209,
  };

  CUpdatesSettings(CPropertySheet* sheet, CUpdatesSettingsRules& rules);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override { return TransferDataFromWindow(); }

  wxCheckBox* UpdateDatabaseCheck() const { return m_updateDatabase; }
  wxCheckBox* UpdateProgramCheck() const { return m_updateProgram; }
  wxTextCtrl* RefPathEdit() const { return m_refPath; }
  wxTextCtrl* AddressEdit() const { return m_address; }
  wxCheckBox* AllowChangesCheck() const { return m_allowChanges; }
  wxTextCtrl* PortEdit() const { return m_port; }
  // The allow-changes box was clicked (the bound handler; tests call it after SetValue).
  void OnAllowChanges();

 private:
  void UpdateEnabling();
  CUpdatesSettingsRules& m_rules;
  wxCheckBox* m_updateDatabase = nullptr;
  wxCheckBox* m_updateProgram = nullptr;
  wxTextCtrl* m_refPath = nullptr;
  wxTextCtrl* m_address = nullptr;
  wxCheckBox* m_allowChanges = nullptr;
  wxTextCtrl* m_port = nullptr;
};

class CFirewallSettings : public CPropertyPage {
 public:
  enum {
    kIdUser = 1195,
    kIdPassword = 1196,
    kIdAddress = 1200,
    kIdPort = 1201,
    kIdUseProxy = 1210,
    kIdUseAuthentication = 1211,
  };

  CFirewallSettings(CPropertySheet* sheet, CFirewallSettingsRules& rules);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  bool OnKillActive() override { return TransferDataFromWindow(); }

  wxCheckBox* UseProxyCheck() const { return m_useProxy; }
  wxCheckBox* UseAuthenticationCheck() const { return m_useAuthentication; }
  wxTextCtrl* AddressEdit() const { return m_address; }
  wxTextCtrl* PasswordEdit() const { return m_password; }
  wxTextCtrl* PortEdit() const { return m_port; }
  wxTextCtrl* UserEdit() const { return m_user; }
  // A click on either box (the bound handler; tests call it after SetValue).
  void OnBoxClicked();

 private:
  void UpdateEnabling();
  CFirewallSettingsRules& m_rules;
  wxCheckBox* m_useProxy = nullptr;
  wxCheckBox* m_useAuthentication = nullptr;
  wxTextCtrl* m_address = nullptr;
  wxTextCtrl* m_password = nullptr;
  wxTextCtrl* m_port = nullptr;
  wxTextCtrl* m_user = nullptr;
};

}  // namespace qorn
