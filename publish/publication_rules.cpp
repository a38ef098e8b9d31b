/*
 * Holds the values of two publication dialogs between loading them from the model and storing them
 * back. The meeting page goes through LoadFrom, Ok and StoreTo in that order, as StoreTo relies on
 * the verdict Ok left. The competition list is read once in the constructor and reaches the model
 * only through Confirm.
 */
#include "publish/publication_rules.h"

#include "document/meeting.h"
#include "model/gara.h"
#include "model/gare.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

bool IsAsciiDigitOrLetter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool CPublicationRules::IsValidMeetingId(const std::string& text) {
  if (static_cast<int>(text.size()) != kCodeLength) return false;
  for (char c : text) {
    if (!IsAsciiDigitOrLetter(c)) return false;
  }
  return true;
}

void CPublicationRules::LoadFrom(const CManifestazione& meeting) {
  code = meeting.GetMeetingId();
  permission = meeting.GetPublicationAllowed();
  // A verdict on an earlier code must not let the newly loaded one through StoreTo.
  accepted_ = false;
}

void CPublicationRules::Ok() {
  accepted_ = IsValidMeetingId(code);
  if (!accepted_) ShowMessage(kInvalidCode, MessageKind::Plain, MessageButtons::Ok);
}

void CPublicationRules::StoreTo(CManifestazione& meeting) const {
  meeting.SetPublicationAllowed(permission);
  // With the permission off or the code refused, the meeting keeps its old id.
  if (accepted_ && permission) meeting.SetMeetingId(code);
}

const std::vector<CPublishGaraRules::Column>& CPublishGaraRules::Columns() {
  static const std::vector<Column> columns = {
      {"Pub.", 50}, {"Sigla", 54}, {"Gara", 150}, {"Data", 75}, {"Stato", 85}};
  return columns;
}

CPublishGaraRules::CPublishGaraRules(CGare* gare, bool publishLogistics)
    : publishLogistics(publishLogistics) {
  if (gare == nullptr) return;
  for (CGara* gara : gare->GetAll()) {
    // Skipped before either vector grows, so rows_[i] always belongs to garas_[i] and the row
    // numbers have no gaps.
    if (gara == nullptr) continue;
    Row row;
    row.cells = {std::to_string(rows_.size() + 1), gara->GetSigla(), gara->GetName(),
                 gara->GetDateText(), gara->GetStatusText()};
    row.checked = gara->IsPublished();
    garas_.push_back(gara);
    rows_.push_back(std::move(row));
  }
}

void CPublishGaraRules::SetChecked(size_t row, bool on) {
  if (row < rows_.size()) rows_[row].checked = on;
}

void CPublishGaraRules::Confirm() {
  // Writes through the pointers taken in the constructor, so the competitions must still exist.
  for (size_t i = 0; i < rows_.size(); ++i) garas_[i]->SetPublished(rows_[i].checked);
}

}  // namespace qorn
