// The document password: the check digest stored in the document header, the prompt that asks
// for the password of a protected file, and the rules of the "Sicurezza" preference page.
#pragma once

#include <string>
#include <string_view>

namespace qorn {

// Random bytes and check digest of the document header.
inline constexpr int kPasswordRandomSize = 64;
inline constexpr int kPasswordDigestSize = 20;
// The password edits take at most this many characters.
inline constexpr int kMaxPasswordLength = 256;
// Attempts of the password prompt.
inline constexpr int kPasswordAttempts = 3;

// SHA-1 of the 64 random bytes followed by the password's bytes (no terminator).
void ComputePasswordDigest(const unsigned char random[kPasswordRandomSize],
                           std::string_view password, unsigned char digest[kPasswordDigestSize]);
// True when the digest of the random bytes and the typed text equals the stored digest.
bool CheckPasswordDigest(const unsigned char random[kPasswordRandomSize],
                         const unsigned char stored[kPasswordDigestSize], std::string_view typed);

// The password prompt (dialog "Richiesta password"): the text above a masked edit "Password".
inline constexpr const char* kPasswordPromptTitle = "Richiesta password";
inline constexpr const char* kPasswordPromptText =
    "Il file è stato protetto con una password.\nPer accedere al suo contenuto è necessario\n"
    "conoscere e immettere ora tale password.";
inline constexpr const char* kPasswordPromptLabel = "Password";
inline constexpr const char* kPasswordRetryQuestion = "Password non corretta, riprovare ?";

// Asks for the password of a protected file through the current prompter (masked text prompt),
// up to three times: the typed text that matches the stored digest, or nothing when the person
// cancels, answers No to "Password non corretta, riprovare ?" or fails the third time.
// The password is never logged.
bool AskDocumentPassword(const unsigned char random[kPasswordRandomSize],
                         const unsigned char stored[kPasswordDigestSize], std::string* password);

// The rules of the password page "Sicurezza" of the preferences: the window class moves values
// between this object and its controls.
class CPasswordBox {
 public:
  // Texts of the page.
  static constexpr const char* kTitle = "Sicurezza";
  static constexpr const char* kPasswordGroup = "Impostazione password";
  static constexpr const char* kProtectCheck = "Proteggi il file manifestazione con una password";
  static constexpr const char* kPasswordLabel = "Password";
  static constexpr const char* kConfirmLabel = "Conferma password";
  static constexpr const char* kCipherNote =
      "La crittografia 3DES è in grado di garantire che nessuno possa aprire il file se non "
      "conosce la password utilizzata.";
  static constexpr const char* kBackupGroup = "Backup del file manifestazione";
  static constexpr const char* kBackupCheck =
      "Crea una copia di backup (.bak) ad ogni salvataggio del file manifestazione.";
  static constexpr const char* kMismatchMessage = "Le password digitate non corrispondono";
  static constexpr const char* kEmptyMessage = "La password non può essere una stringa vuota";

  // The page as it opens: the check box is on when the password is not empty, and then the
  // confirmation holds the password too.
  CPasswordBox(const std::string& password, bool saveBackup);

  bool Protect() const { return protect_; }
  // Turning the check box off empties both edits.
  void SetProtect(bool on);
  // The edits are enabled only while the check box is on.
  bool EditsEnabled() const { return protect_; }

  const std::string& Password() const { return password_; }
  const std::string& Confirmation() const { return confirmation_; }
  // Texts longer than the edits' limit are cut to it.
  void SetPassword(std::string_view text);
  void SetConfirmation(std::string_view text);

  bool SaveBackup() const { return saveBackup_; }
  void SetSaveBackup(bool on) { saveBackup_ = on; }

  // The page's Apply: true when the page may close; false with *message set (the page then stays
  // open). With the check box off, password and confirmation become empty.
  bool Apply(std::string* message);

 private:
  bool protect_ = false;
  std::string password_;
  std::string confirmation_;
  bool saveBackup_ = true;
};

}  // namespace qorn
