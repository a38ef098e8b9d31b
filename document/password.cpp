/*
 * Ties a password to a file by a SHA-1 digest over the header's random bytes and the password, and
 * checks typed text by computing that digest again and comparing. The prompt loop repeats this
 * check for each attempt and hands the password back only on a match. The preference page object
 * keeps a password and its confirmation, both cut to the same limit, and its Apply decides whether
 * the pair can be accepted.
 */
#include "document/password.h"

#include <cstring>

#include "foundation/sha.h"
#include "platform/prompter.h"

namespace qorn {

void ComputePasswordDigest(const unsigned char random[kPasswordRandomSize],
                           std::string_view password, unsigned char digest[kPasswordDigestSize]) {
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, random, kPasswordRandomSize);
  // An empty view may carry a null data pointer, so it is skipped; the digest then covers the
  // random bytes alone.
  if (!password.empty()) Sha1Update(&ctx, password.data(), static_cast<unsigned>(password.size()));
  Sha1Final(digest, &ctx);
}

bool CheckPasswordDigest(const unsigned char random[kPasswordRandomSize],
                         const unsigned char stored[kPasswordDigestSize], std::string_view typed) {
  unsigned char digest[kPasswordDigestSize];
  ComputePasswordDigest(random, typed, digest);
  // Every byte is compared, so that the time taken tells nothing.
  unsigned char diff = 0;
  for (int i = 0; i < kPasswordDigestSize; ++i) diff |= digest[i] ^ stored[i];
  return diff == 0;
}

bool AskDocumentPassword(const unsigned char random[kPasswordRandomSize],
                         const unsigned char stored[kPasswordDigestSize], std::string* password) {
  for (int attempt = 1; attempt <= kPasswordAttempts; ++attempt) {
    TextPromptRequest request;
    request.title = kPasswordPromptTitle;
    request.label = kPasswordPromptText;
    request.masked = true;
    request.maxLength = kMaxPasswordLength;
    std::optional<std::string> typed = CurrentPrompter().PromptText(request);
    if (!typed) return false;
    if (typed->size() > static_cast<size_t>(kMaxPasswordLength)) typed->resize(kMaxPasswordLength);
    if (CheckPasswordDigest(random, stored, *typed)) {
      *password = std::move(*typed);
      return true;
    }
    // No retry question follows the last attempt: with three attempts it is asked at most twice.
    if (attempt == kPasswordAttempts) break;
    if (ShowMessage(kPasswordRetryQuestion, MessageKind::Plain, MessageButtons::YesNo) !=
        Answer::Yes) {
      return false;
    }
  }
  return false;
}

CPasswordBox::CPasswordBox(const std::string& password, bool saveBackup)
    : protect_(!password.empty()), saveBackup_(saveBackup) {
  SetPassword(password);
  // Copied after the cut, so the two edits start equal and Apply passes without retyping.
  if (protect_) confirmation_ = password_;
}

void CPasswordBox::SetProtect(bool on) {
  protect_ = on;
  if (!on) {
    password_.clear();
    confirmation_.clear();
  }
}

void CPasswordBox::SetPassword(std::string_view text) {
  password_.assign(text.substr(0, kMaxPasswordLength));
}

void CPasswordBox::SetConfirmation(std::string_view text) {
  confirmation_.assign(text.substr(0, kMaxPasswordLength));
}

bool CPasswordBox::Apply(std::string* message) {
  if (!protect_) {
    password_.clear();
    confirmation_.clear();
    return true;
  }
  // Two empty edits are equal and pass this test, so the emptiness check below must follow; "abc"
  // against an empty confirmation is a mismatch.
  if (confirmation_ != password_) {
    if (message) *message = kMismatchMessage;
    return false;
  }
  if (password_.empty()) {
    if (message) *message = kEmptyMessage;
    return false;
  }
  return true;
}

}  // namespace qorn
