/*
 * Lets the person choose between a real publication and a test, and takes the upload password. The
 * rules object belongs to the caller and the window keeps a reference to it, so it must outlive
 * the dialog. Choose writes each selection into the rules at once, while the password follows when
 * "Procedi" is pressed. Confirm then decides whether the dialog may close, and saves the accepted
 * values.
 */
#include "publish/ui/upload_mode_dlg.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "network/results_upload.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

constexpr char kUploadModeExplanation[] =
    "Con questa procedura il programma si colleghera' al server NORBA per inviare i dati "
    "relativi all'attuale manifestazione. Selezionare l'operazione da effettuare e quindi premere "
    "il tasto \"Procedi\".";

}  // namespace

// ---- Rules ----

CServerUploadModeRules CServerUploadModeRules::FromSettings() {
  CServerUploadModeRules rules;
  const int stored = GetProfileInt("Settings", kPostUploadModeKey, kTestOnly);
  // A stored 0 or 1 is kept; any other number, say 7, becomes kNone, so the dialog opens with
  // neither visible button selected.
  rules.choice = (stored == kPublish || stored == kTestOnly) ? stored : kNone;
  // Kept beside the editable password so that Confirm can tell whether it was changed.
  rules.storedPassword_ = GetUploadPassword();
  rules.password = rules.storedPassword_;
  return rules;
}

// Both checks come before the first write, so a refused confirmation changes no setting. A test
// passes with an empty password.
bool CServerUploadModeRules::Confirm() {
  if (choice != kPublish && choice != kTestOnly) {
    ShowMessage(kUploadModeNoChoice, MessageKind::Plain, MessageButtons::Ok);
    return false;
  }
  if (choice == kPublish && password.empty()) {
    ShowMessage(kUploadModePasswordMissing, MessageKind::Plain, MessageButtons::Ok);
    return false;
  }
  WriteProfileInt("Settings", kPostUploadModeKey, choice);
  // A test leaves the stored password alone whatever the field holds. storedPassword_ follows only
  // a successful save, so a failed one is tried again at the next Confirm; the upload still goes
  // on with the typed password.
  if (choice == kPublish && password != storedPassword_ && SetUploadPassword(password)) {
    storedPassword_ = password;
  }
  return true;
}

// ---- Window ----

CServerUploadModeDlg::CServerUploadModeDlg(wxWindow* parent, CServerUploadModeRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(kUploadModeCaption)), m_rules(rules) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* frame = new wxStaticBoxSizer(wxVERTICAL, this, ToWx("Connessione al server NORBA"));
  wxWindow* box = frame->GetStaticBox();

  auto* intro = new wxBoxSizer(wxHORIZONTAL);
  intro->Add(new wxStaticBitmap(box, wxID_ANY,
                                wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)),
             0, wxALL, 6);
  auto* explanation = new wxStaticText(box, wxID_ANY, ToWx(kUploadModeExplanation));
  // Wrapped before the sizer is fitted, because the height of the dialog depends on the number of
  // text lines.
  explanation->Wrap(FromDIP(380));
  intro->Add(explanation, 1, wxALL, 6);
  frame->Add(intro, 0, wxEXPAND);

  // One group; a hidden third button stands for "no choice yet", which a group cannot show.
  m_publish = new wxRadioButton(box, kIdPublish, ToWx(kUploadModePublishText), wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
  m_test = new wxRadioButton(box, kIdTest, ToWx(kUploadModeTestText));
  // Created right after the other two without wxRB_GROUP, so it joins their group; selecting it
  // clears both visible buttons.
  m_none = new wxRadioButton(box, wxID_ANY, wxEmptyString);
  m_none->Hide();
  frame->Add(m_publish, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  frame->Add(m_test, 0, wxALL, 8);

  auto* passwordRow = new wxBoxSizer(wxHORIZONTAL);
  passwordRow->Add(new wxStaticText(box, wxID_ANY, ToWx("Password di pubblicazione")), 0,
                   wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  m_password = new wxTextCtrl(box, kIdPassword, ToWx(m_rules.password), wxDefaultPosition,
                              wxDefaultSize, wxTE_PASSWORD);
  m_password->SetMaxLength(64);
  passwordRow->Add(m_password, 1);
  frame->Add(passwordRow, 0, wxEXPAND | wxALL, 8);
  top->Add(frame, 1, wxEXPAND | wxALL, 8);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* proceed = new wxButton(this, wxID_OK, ToWx("Procedi"));
  auto* cancel = new wxButton(this, wxID_CANCEL, ToWx("Annulla"));
  buttons->Add(proceed, 0, wxRIGHT, 8);
  buttons->Add(cancel, 0);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  // Makes Enter cancel by default, so sending needs a deliberate press of "Procedi".
  cancel->SetDefault();
  SetAffirmativeId(wxID_NONE);  // "Procedi" goes through the rules

  m_publish->Bind(wxEVT_RADIOBUTTON,
                  [this](wxCommandEvent&) { Choose(CServerUploadModeRules::kPublish); });
  m_test->Bind(wxEVT_RADIOBUTTON,
               [this](wxCommandEvent&) { Choose(CServerUploadModeRules::kTestOnly); });
  proceed->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnProceed(); });

  SetSizerAndFit(top);
  // Has to come after the controls are created, since Choose sets the radio buttons and enables or
  // disables the password field.
  Choose(m_rules.choice);
  CentreOnParent();
}

// Serves both the preset and the clicks. Setting a radio button from code sends no event, so the
// handlers do not call back into here.
void CServerUploadModeDlg::Choose(int choice) {
  m_rules.choice = choice;
  if (choice == CServerUploadModeRules::kPublish) {
    m_publish->SetValue(true);
  } else if (choice == CServerUploadModeRules::kTestOnly) {
    m_test->SetValue(true);
  } else {
    m_none->SetValue(true);
  }
  m_password->Enable(m_rules.PasswordEnabled());
}

void CServerUploadModeDlg::OnProceed() {
  // Copied before Confirm, which checks the rules and not the control. If it refuses, the dialog
  // stays open with the typed text in place.
  m_rules.password = FromWx(m_password->GetValue());
  if (m_rules.Confirm()) EndModal(wxID_OK);
}

}  // namespace qorn
