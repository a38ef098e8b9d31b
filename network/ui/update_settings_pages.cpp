/*
 * Builds two property pages, one for the update server and one for the proxy, and moves their
 * values between the controls and a rules object. Each constructor creates the controls, binds the
 * check boxes and then fills the page from the rules' values. A click first lets the rules correct
 * the boxes, then enables or disables the edits to match. On the way back the page hands its
 * contents to the rules' Take, and the field that Take returns decides where the focus goes.
 */
#include "network/ui/update_settings_pages.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "ui/wx_text.h"

namespace qorn {

namespace {

// Adds one row to a two-column grid: the label, then the edit. Both have the static box as parent,
// because wxWidgets expects the controls of a static box sizer to be its children. The width is in
// DPI-independent pixels, and -1 leaves the height to the control.
wxTextCtrl* AddEdit(wxWindow* box, wxFlexGridSizer* grid, const char* label, int id, int width,
                    size_t maxLength, long style = 0, bool digits = false) {
  grid->Add(new wxStaticText(box, wxID_ANY, ToWx(label)), 0, wxALIGN_CENTER_VERTICAL);
  // The digit filter restricts characters, not the range: with five characters allowed, 99999 can
  // still be typed in a port field.
  auto* edit = digits ? new wxTextCtrl(box, id, wxEmptyString, wxDefaultPosition,
                                       box->FromDIP(wxSize(width, -1)), style,
                                       wxTextValidator(wxFILTER_DIGITS))
                      : new wxTextCtrl(box, id, wxEmptyString, wxDefaultPosition,
                                       box->FromDIP(wxSize(width, -1)), style);
  edit->SetMaxLength(maxLength);
  // A digits field keeps its given width, while a text field stretches with the growable column.
  grid->Add(edit, digits ? 0 : 1, digits ? 0 : wxEXPAND);
  return edit;
}

wxFlexGridSizer* NewGrid() {
  // The arguments are two columns, a vertical gap of 6 and a horizontal gap of 8. Columns count
  // from 0, so the growable one holds the edits.
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  return grid;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// "Aggiornamenti"

CUpdatesSettings::CUpdatesSettings(CPropertySheet* sheet, CUpdatesSettingsRules& rules)
    : CPropertyPage(sheet, CUpdatesSettingsRules::kTitle), m_rules(rules) {
  using R = CUpdatesSettingsRules;
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* server = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(R::kServerGroup));
  wxWindow* box = server->GetStaticBox();
  auto* grid = NewGrid();
  m_address = AddEdit(box, grid, R::kAddressLabel, kIdAddress, 300, R::kMaxTextLength);
  m_port = AddEdit(box, grid, R::kPortLabel, kIdPort, 80, 5, 0, true);
  m_refPath = AddEdit(box, grid, R::kRefPathLabel, kIdRefPath, 300, R::kMaxTextLength);
  server->Add(grid, 0, wxEXPAND | wxALL, 6);
  m_allowChanges = new wxCheckBox(box, kIdAllowChanges, ToWx(R::kAllowChangesLabel));
  server->Add(m_allowChanges, 0, wxALL, 6);
  top->Add(server, 0, wxEXPAND | wxALL, 8);

  auto* data = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(R::kDataGroup));
  wxWindow* dataBox = data->GetStaticBox();
  m_updateDatabase = new wxCheckBox(dataBox, kIdUpdateDatabase, ToWx(R::kUpdateDatabaseLabel));
  data->Add(m_updateDatabase, 0, wxALL, 6);
  m_updateProgram = new wxCheckBox(dataBox, kIdUpdateProgram, ToWx(R::kUpdateProgramLabel));
  data->Add(m_updateProgram, 0, wxALL, 6);
  top->Add(data, 0, wxEXPAND | wxALL, 8);
  SetSizer(top);

  m_allowChanges->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAllowChanges(); });
  // This must stay after the creation of the controls, since it writes to all of them. Called from
  // a constructor, it runs this class's version even if a derived class overrides it.
  TransferDataToWindow();
}

void CUpdatesSettings::OnAllowChanges() {
  // The box already shows its new state when the event arrives. The rules receive that state and
  // their answer is put back, so they can undo the click. Setting a check box from code sends no
  // event, so this does not call itself.
  m_allowChanges->SetValue(
      CUpdatesSettingsRules::OnAllowChangesClicked(m_allowChanges->GetValue()));
  UpdateEnabling();
}

// Reads the box itself, so it must run after any change to it, whether by a click or by a load.
void CUpdatesSettings::UpdateEnabling() {
  const bool on = CUpdatesSettingsRules::ServerEditsEnabled(m_allowChanges->GetValue());
  m_address->Enable(on);
  m_port->Enable(on);
  m_refPath->Enable(on);
}

bool CUpdatesSettings::TransferDataToWindow() {
  const CUpdatesSettingsValues& v = m_rules.Values();
  m_updateDatabase->SetValue(v.updateDatabase);
  m_updateProgram->SetValue(v.updateProgram);
  // ChangeValue, unlike SetValue, sends no text event, so loading the page does not look like
  // typing.
  m_refPath->ChangeValue(ToWx(v.refPath));
  m_address->ChangeValue(ToWx(v.serverAddress));
  m_allowChanges->SetValue(v.allowChanges);
  m_port->ChangeValue(ToWx(std::to_string(v.serverPort)));
  UpdateEnabling();
  return true;
}

bool CUpdatesSettings::TransferDataFromWindow() {
  using F = CUpdatesSettingsRules::Field;
  // The path goes before the address, and both are strings: swapping them would still compile. The
  // port goes as text, and disabled edits are passed as well.
  switch (m_rules.Take(m_updateDatabase->GetValue(), m_updateProgram->GetValue(),
                       FromWx(m_refPath->GetValue()), FromWx(m_address->GetValue()),
                       m_allowChanges->GetValue(), FromWx(m_port->GetValue()))) {
    case F::kNone:
      return true;
    case F::kRefPath:
      m_refPath->SetFocus();
      break;
    case F::kAddress:
      m_address->SetFocus();
      break;
    case F::kPort:
      m_port->SetFocus();
      break;
  }
  // Reached for a refused field, after it has received the focus; false tells wxWidgets that the
  // transfer failed.
  return false;
}

// ---------------------------------------------------------------------------------------------
// "Firewall"

CFirewallSettings::CFirewallSettings(CPropertySheet* sheet, CFirewallSettingsRules& rules)
    : CPropertyPage(sheet, CFirewallSettingsRules::kTitle), m_rules(rules) {
  using R = CFirewallSettingsRules;
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* proxy = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(R::kProxyGroup));
  wxWindow* box = proxy->GetStaticBox();
  m_useProxy = new wxCheckBox(box, kIdUseProxy, ToWx(R::kUseProxyLabel));
  proxy->Add(m_useProxy, 0, wxALL, 6);
  auto* grid = NewGrid();
  m_address = AddEdit(box, grid, R::kAddressLabel, kIdAddress, 300, R::kMaxTextLength);
  m_port = AddEdit(box, grid, R::kPortLabel, kIdPort, 80, 5, 0, true);
  proxy->Add(grid, 0, wxEXPAND | wxALL, 6);
  top->Add(proxy, 0, wxEXPAND | wxALL, 8);

  auto* auth = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(R::kAuthGroup));
  wxWindow* authBox = auth->GetStaticBox();
  m_useAuthentication = new wxCheckBox(authBox, kIdUseAuthentication, ToWx(R::kUseAuthLabel));
  auth->Add(m_useAuthentication, 0, wxALL, 6);
  auto* authGrid = NewGrid();
  m_user = AddEdit(authBox, authGrid, R::kUserLabel, kIdUser, 260, R::kMaxTextLength);
  // The password style hides the typed characters, and this field has a length limit of its own.
  m_password = AddEdit(authBox, authGrid, R::kPasswordLabel, kIdPassword, 260,
                       R::kMaxPasswordLength, wxTE_PASSWORD);
  auth->Add(authGrid, 0, wxEXPAND | wxALL, 6);
  top->Add(auth, 0, wxEXPAND | wxALL, 8);
  SetSizer(top);

  // Both boxes share one handler, because the state of the edits depends on the two together.
  m_useProxy->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnBoxClicked(); });
  m_useAuthentication->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnBoxClicked(); });
  TransferDataToWindow();
}

void CFirewallSettings::OnBoxClicked() {
  // The authentication box is corrected before the enabling is worked out, since UpdateEnabling
  // reads it back from the control.
  m_useAuthentication->SetValue(CFirewallSettingsRules::AuthenticationAfterProxyClick(
      m_useProxy->GetValue(), m_useAuthentication->GetValue()));
  UpdateEnabling();
}

void CFirewallSettings::UpdateEnabling() {
  const CFirewallEnabling e =
      CFirewallSettingsRules::Enabling(m_useProxy->GetValue(), m_useAuthentication->GetValue());
  m_address->Enable(e.address);
  m_port->Enable(e.port);
  // The authentication box is itself switched here, besides the edits, so its state follows the
  // proxy choice through the rules.
  m_useAuthentication->Enable(e.authenticationBox);
  m_user->Enable(e.user);
  m_password->Enable(e.password);
}

bool CFirewallSettings::TransferDataToWindow() {
  const CFirewallSettingsValues& v = m_rules.Values();
  m_useProxy->SetValue(v.useProxy);
  // Authentication is shown only together with the proxy: stored values of proxy off and
  // authentication on give a cleared box, and Take then receives it as off.
  m_useAuthentication->SetValue(v.useProxy && v.useAuthentication);
  m_address->ChangeValue(ToWx(v.proxyAddress));
  m_password->ChangeValue(ToWx(v.password));
  m_port->ChangeValue(ToWx(std::to_string(v.port)));
  m_user->ChangeValue(ToWx(v.user));
  UpdateEnabling();
  return true;
}

bool CFirewallSettings::TransferDataFromWindow() {
  using F = CFirewallSettingsRules::Field;
  // The last four arguments are all strings, in the order address, port, user, password, so the
  // compiler would not catch a swap.
  switch (m_rules.Take(m_useProxy->GetValue(), m_useAuthentication->GetValue(),
                       FromWx(m_address->GetValue()), FromWx(m_port->GetValue()),
                       FromWx(m_user->GetValue()), FromWx(m_password->GetValue()))) {
    case F::kNone:
      return true;
    case F::kAddress:
      m_address->SetFocus();
      break;
    case F::kPort:
      m_port->SetFocus();
      break;
    case F::kUser:
      m_user->SetFocus();
      break;
    case F::kPassword:
      m_password->SetFocus();
      break;
  }
  return false;
}

}  // namespace qorn
