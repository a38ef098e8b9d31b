// The dialog "Pubblicazione risultati" of the server publication: the choice between sending the
// results for publication and a test of the procedure, and the upload password that a real
// publication needs. Its rules live in CServerUploadModeRules (tested without a screen); the
// window only moves values between them and its controls.
#pragma once

#include <wx/dialog.h>

#include <string>

class wxRadioButton;
class wxTextCtrl;

namespace qorn {

inline constexpr char kUploadModeCaption[] = "Pubblicazione risultati";
inline constexpr char kUploadModePublishText[] =
    "Invia i risultati al server per la pubblicazione.";
inline constexpr char kUploadModeTestText[] =
    "Effettua solo un test per verificare il funzionamento della procedura.";
inline constexpr char kUploadModeNoChoice[] =
    "Selezionare l'operazione da effettuare e quindi premere il tasto \"Procedi\".";
inline constexpr char kUploadModePasswordMissing[] =
    "Per inviare i risultati al server per la pubblicazione occorre la password di "
    "pubblicazione: inserirla nel campo \"Password di pubblicazione\".";

// The choice (-1 none, 0 publication, 1 test only) and the password.
class CServerUploadModeRules {
 public:
  enum { kNone = -1, kPublish = 0, kTestOnly = 1 };

  // The choice preset from the setting PostUploadMode (default 1; another value: none) and the
  // stored password.
  static CServerUploadModeRules FromSettings();

  int choice = kNone;
  std::string password;

  // The password edit is used only for a publication.
  bool PasswordEnabled() const { return choice == kPublish; }
  // "Procedi": with no choice, or a publication without a password, the person is told what is
  // missing and false is returned (the dialog stays open). Otherwise the choice goes into
  // PostUploadMode, a changed password into its setting, and true is returned.
  bool Confirm();

 private:
  std::string storedPassword_;
};

// The window (dialog 249): "Procedi" runs the rules' Confirm, "Annulla" is the default button.
class CServerUploadModeDlg : public wxDialog {
 public:
  enum { kIdPublish = 1250, kIdTest = 1251, kIdPassword = 1252 };
  CServerUploadModeDlg(wxWindow* parent, CServerUploadModeRules& rules);

  wxRadioButton* PublishRadio() const { return m_publish; }
  wxRadioButton* TestRadio() const { return m_test; }
  wxTextCtrl* PasswordEdit() const { return m_password; }

 private:
  void Choose(int choice);
  void OnProceed();
  CServerUploadModeRules& m_rules;
  wxRadioButton* m_publish = nullptr;
  wxRadioButton* m_test = nullptr;
  wxRadioButton* m_none = nullptr;
  wxTextCtrl* m_password = nullptr;
};

}  // namespace qorn
