/*
 * Holds the values behind the two live-score pages, without any window. Each rules class is loaded
 * from its source, lets its page change the values, and writes them back through StoreTo, so
 * nothing reaches the settings or the meeting before that call. The connection page works through
 * texts, which Take checks before accepting them as a set; the meeting page edits the values
 * directly and asks Confirm. The meeting's three checkboxes are translated to and from bits of the
 * live-score options word.
 */
#include "hub/ui/live_score_rules.h"

#include "document/meeting.h"
#include "network/update_agent.h"
#include "platform/prompter.h"
#include "ui/validators.h"

namespace qorn {

namespace {

// Plain ASCII ranges, independent of the locale: accented letters are refused.
bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void Refuse(const std::string& message) { ShowMessage(message, MessageKind::Warning); }

}  // namespace

// ---- The hub connection page ----

void CLiveScoreSettingsRules::LoadFrom(const CConnectionSettings& connection, bool simLiveScore,
                                       int maxNetworkGap) {
  // Any non-zero number counts as enabled; StoreTo writes back exactly 1 or 0.
  m_values.hubEnabled = connection.enableHub != 0;
  m_values.host = connection.hubAddress;
  m_values.port = connection.hubPort;
  m_values.secret = connection.sharedSecret;
  m_values.simLiveScore = simLiveScore;
  m_values.maxNetworkGap = maxNetworkGap;
}

void CLiveScoreSettingsRules::StoreTo(CConnectionSettings& connection, bool* simLiveScore,
                                      int* maxNetworkGap) const {
  connection.enableHub = m_values.hubEnabled ? 1 : 0;
  connection.hubAddress = m_values.host;
  connection.hubPort = m_values.port;
  connection.sharedSecret = m_values.secret;
  // Either output may be null when the caller does not want that value.
  if (simLiveScore != nullptr) *simLiveScore = m_values.simLiveScore;
  if (maxNetworkGap != nullptr) *maxNetworkGap = m_values.maxNetworkGap;
}

CLiveScoreSettingsTexts CLiveScoreSettingsRules::Texts() const {
  CLiveScoreSettingsTexts texts;
  texts.hubEnabled = m_values.hubEnabled;
  texts.host = m_values.host;
  texts.port = std::to_string(m_values.port);
  texts.secret = m_values.secret;
  texts.simLiveScore = m_values.simLiveScore;
  texts.maxNetworkGap = std::to_string(m_values.maxNetworkGap);
  return texts;
}

// Works on a copy and stores it only at the end, so a refusal halfway leaves the former values
// whole. Checks run in the page's order and stop at the first bad field, giving one message at a
// time.
CLiveScoreSettingsRules::Field CLiveScoreSettingsRules::Take(const CLiveScoreSettingsTexts& typed) {
  std::string message;
  CLiveScoreSettingsValues next = m_values;
  next.hubEnabled = typed.hubEnabled;
  next.simLiveScore = typed.simLiveScore;
  // With the hub off the three connection texts are neither checked nor taken: an unfinished host
  // does not block the page, and the stored host, port and secret survive for the next time it is
  // enabled.
  if (typed.hubEnabled) {
    if (!CheckTextLength(typed.host, kMaxHostLength, &message)) {
      Refuse(message);
      return Field::kHost;
    }
    long port = 0;
    if (!CheckIntText(typed.port, 0, kMaxPort, &port, &message)) {
      Refuse(message);
      return Field::kPort;
    }
    if (!CheckTextLength(typed.secret, kMaxSecretLength, &message)) {
      Refuse(message);
      return Field::kSecret;
    }
    next.host = typed.host;
    next.port = static_cast<int>(port);
    next.secret = typed.secret;
  }
  long gap = 0;
  // Outside the hub test, so a bad gap is refused even with the hub off.
  if (!CheckIntText(typed.maxNetworkGap, 0, kMaxNetworkGap, &gap, &message)) {
    Refuse(message);
    return Field::kGap;
  }
  next.maxNetworkGap = static_cast<int>(gap);
  m_values = next;
  return Field::kNone;
}

// ---- The meeting's live-score page ----

void CLiveScorePubRules::LoadFrom(const CManifestazione& meeting, uint32_t options) {
  m_values.label = meeting.GetLiveScoreLabel();
  m_values.password = meeting.GetLiveScorePassword();
  m_values.liveOn = (options & kLiveScoreOn) != 0;
  m_values.syncDisabled = (options & kLiveScoreNoSyncOptions) != 0;
  // The bit forbids while the checkbox allows, hence the opposite test; Options turns it round
  // again.
  m_values.uploadAllowed = (options & kLiveScoreNoUpload) == 0;
}

// Starts from zero, so the result holds only these flags. Live score on, synchronisation not
// disabled and upload not allowed give kLiveScoreOn | kLiveScoreNoUpload.
uint32_t CLiveScorePubRules::Options() const {
  uint32_t options = 0;
  if (m_values.liveOn) options |= kLiveScoreOn;
  if (m_values.syncDisabled) options |= kLiveScoreNoSyncOptions;
  if (!m_values.uploadAllowed) options |= kLiveScoreNoUpload;
  return options;
}

void CLiveScorePubRules::StoreTo(CManifestazione& meeting) const {
  meeting.SetLiveScoreLabel(m_values.label);
  meeting.SetLiveScorePassword(m_values.password);
  // The options word is set through its own function, not through the meeting passed in; both
  // parts must be written for the page to be saved completely.
  SetLiveScoreOptions(Options());
}

bool CLiveScorePubRules::Confirm() const {
  // The label matters only with live score on; switched off, even an empty one passes.
  if (m_values.liveOn && !IsValidIdentifier(m_values.label)) {
    ShowMessage(kBadLabelText);
    return false;
  }
  return true;
}

// "Torneo_2" is valid, "Torneo 2" is not because of the space. The limit of 32 counts bytes, which
// equals characters here since only ASCII passes.
bool CLiveScorePubRules::IsValidIdentifier(const std::string& text) {
  if (text.empty() || text.size() > 32) return false;
  for (char c : text) {
    if (!IsIdentifierChar(c)) return false;
  }
  return true;
}

}  // namespace qorn
