/*
 * Gives the shared dialogs their limits, rows and index checks as plain functions over plain data,
 * so the dialogs only have to copy values.
 */
#include "ui/generic_dialog_rules.h"

#include "foundation/text_helpers.h"

namespace qorn {

bool IsPromptAnswerValid(const std::string& answer) {
  return answer.size() <= static_cast<size_t>(kPromptAnswerMax);
}

std::string PromptAnswerTooLongMessage() {
  return StringFormat("La risposta non puo' superare i %d caratteri.", kPromptAnswerMax);
}

CPropertyList BuildInfoRows(const std::vector<const CInfoObj*>& objects, int detail) {
  CPropertyList rows;
  for (const CInfoObj* object : objects) {
    if (object == nullptr) continue;
    object->GetInfo(&rows, detail);
    // The empty row is added even when GetInfo contributes nothing.
    AddInfoLine(&rows, std::string(), std::string());
  }
  return rows;
}

bool CMultiCheckList::IsChecked(int index) const {
  return index >= 0 && index < GetCount() && m_items[static_cast<size_t>(index)].checked;
}

void CMultiCheckList::SetChecked(int index, bool checked) {
  if (index >= 0 && index < GetCount()) m_items[static_cast<size_t>(index)].checked = checked;
}

uint32_t CMultiCheckList::GetMask() const {
  uint32_t mask = 0;
  // With four items checked, unchecked, checked, unchecked the mask is 2 + 8 = 10. In a shorter
  // list the absent items leave their bits 0.
  for (int i = 0; i < 4 && i < GetCount(); ++i) {
    if (!m_items[static_cast<size_t>(i)].checked) mask |= 1u << i;
  }
  return mask;
}

std::string CMultiCheckList::RowNumber(int index) { return StringFormat("%d", index + 1); }

const std::vector<std::string>& MatchModeItems() {
  static const std::vector<std::string> items = {
      "Set vinto agli 11 punti con due di scarto",
      "Set finale vinto ai 6 senza scarto",
      "Set a tempo (TTX)",
  };
  return items;
}

int NormaliseMatchMode(int index) {
  // The size is cast to int so that a negative index compares as negative. With three items 0 to 2
  // pass, and 3 becomes -1.
  return index >= 0 && index < static_cast<int>(MatchModeItems().size()) ? index : -1;
}

}  // namespace qorn
