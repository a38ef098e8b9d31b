/*
 * Decides what the hub windows accept and say, without creating a window itself. The upload rules
 * check the PIN, ShowCoSyncResult turns an outcome into a message, and the conflicts rules turn a
 * borrowed list of conflicts into row and detail texts.
 */
#include "hub/ui/hub_dialog_rules.h"

#include "foundation/text_helpers.h"
#include "model/match.h"
#include "platform/prompter.h"

namespace qorn {

// ---- Upload confirmation ----

bool CUploadManWarningRules::Confirm(const std::string& typedPin) {
  // The edit takes only digits, four at most; a pasted text is checked all the same.
  bool valid = typedPin.size() <= kMaxPinLength;
  // An empty PIN passes, as the loop then has nothing to reject; "12a4" fails at the letter and
  // "12345" by its length. On failure pin keeps its earlier value.
  for (char c : typedPin) valid = valid && IsPinChar(c);
  if (!valid) {
    ShowMessage(kBadPinText);
    return false;
  }
  pin = typedPin;
  return true;
}

// ---- The outcome of a synchronisation ----

const char* HubPhaseText(int operation) {
  switch (operation) {
    case 0:
      return "Test delay in corso";
    case kHubOpUpload:
      return "Upload in corso";
    case kHubOpMerge:
      return "Merging in corso";
    case kHubOpDownload:
      return "Download in corso";
    default:
      return "Operazione non definita";
  }
}

void ShowTextFile(const std::string& path) {
  if (!ShellOpen(path)) ShowMessage(kTextViewerFailedText);
}

// A known reason takes precedence over the merge wording, yet the file opened depends on the
// result code alone. The notice about uploads being disabled appears even when plain success
// messages are suppressed.
void ShowCoSyncResult(const CCoSyncOutcome& o) {
  if (o.result != kCoSyncDone) {
    std::string text;
    if (!o.errorText.empty()) {
      text = StringFormat(kHubFailedWithReasonFormat, o.result, o.errorText.c_str());
    } else if (o.result == kCoSyncMergeReported) {
      text = StringFormat(kHubMergeErrorFormat, o.result);
    } else {
      text = StringFormat(kHubErrorFormat, o.result);
    }
    if (ShowMessage(text, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes) {
      ShowTextFile(o.result == kCoSyncMergeReported ? o.mergeLogPath : o.logPath);
    }
    return;
  }
  if (o.operation == kHubOpCompetition && o.uploadsDisabled) {
    ShowMessage(kHubDoneWithoutUploadText, MessageKind::Information);
  } else if (!o.suppressSuccess) {
    ShowMessage(kHubDoneText, MessageKind::Information);
  }
}

// ---- Conflicts panel ----

const std::vector<CMatchConflictsRules::Column>& CMatchConflictsRules::Columns() {
  static const std::vector<Column> columns = {
      {"ID", 40}, {"Giocatore 1", 160}, {"Giocatore 2", 160}, {"Risultato", 45}, {"Dettagli", 145}};
  return columns;
}

// The list is borrowed and must outlive its use here. The selection is dropped because an old row
// number may mean another match, or none, in the new list.
void CMatchConflictsRules::SetConflicts(const std::vector<CMatchConflict>* conflicts) {
  m_conflicts = conflicts;
  m_selected = -1;
}

int CMatchConflictsRules::RowCount() const {
  return m_conflicts == nullptr ? 0 : static_cast<int>(m_conflicts->size());
}

// The result has one text per column even for a bad row or a null match, so callers can index it
// by column without checking its size.
std::vector<std::string> CMatchConflictsRules::RowTexts(int row) const {
  std::vector<std::string> texts(Columns().size());
  if (row < 0 || row >= RowCount()) return texts;
  const CTMatch* match = (*m_conflicts)[static_cast<size_t>(row)].match;
  if (match == nullptr) return texts;
  texts[kMatchNumberColumn] = StringFormat("%d", match->GetNumber());
  match->GetParticipantName(0, texts[kMatchFirstSideColumn]);
  match->GetParticipantName(1, texts[kMatchSecondSideColumn]);
  texts[kMatchResultColumn] = match->GetScoreSummary(1, nullptr);
  return texts;
}

std::string CMatchConflictsRules::DetailsText(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  const CMatchConflict& entry = (*m_conflicts)[static_cast<size_t>(row)];
  if (entry.match == nullptr) return {};
  std::string text = "Locale: " + entry.match->GetResultText(0) + "\r\n\r\n";
  // The hub's text read into a copy of the match: same number and participants, no result.
  CTMatch remote(*entry.match);
  remote.Reset(false);
  // A negative value means the hub's text could not be decoded; the Remote block is then left out
  // and the others still appear.
  if (remote.DecodeSyncText(entry.remoteText, false) >= 0) {
    text += "Remote: " + remote.GetResultText(0) + "\r\n\r\n";
  }
  if (entry.merged != nullptr) text += "Merged: " + entry.merged->GetResultText(0) + "\r\n\r\n";
  return text;
}

}  // namespace qorn
