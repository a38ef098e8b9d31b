// The rules of the small shared dialogs, without windows: the values of the question box with
// their defaults and limit, the rows of the information list, the items of the check list and the
// choice of the advanced match properties. The dialogs (ui/generic_dialogs.h) move these values
// in and out of their controls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/info_obj.h"

namespace qorn {

// The question box: everything set by the caller before it is shown and read after it.
inline constexpr int kPromptAnswerMax = 1024;
struct CPromptData {
  std::string checkText = "Checkbox #1";
  bool showCheck = false;
  std::string title = "Titolo della finestra";
  std::string question = "Inserire qui la risposta";  // the group box's caption
  std::string answer;
  int checkState = 0;
};
// Whether an answer may be taken: at most kPromptAnswerMax characters.
bool IsPromptAnswerValid(const std::string& answer);
// The message shown when it may not.
std::string PromptAnswerTooLongMessage();

// The information list: the label/value rows of each object in order (GetInfo with the detail
// argument), each object's rows followed by one empty row. Null objects are skipped.
CPropertyList BuildInfoRows(const std::vector<const CInfoObj*>& objects, int detail);
inline constexpr const char* kInfoDlgCaption = "Informazioni Database";

// The check list: numbered items, each a text and a checked flag, in insertion order.
struct CCheckItem {
  std::string text;
  bool checked = false;
};
class CMultiCheckList {
 public:
  void AddItem(const std::string& text, bool checked) { m_items.push_back({text, checked}); }
  const std::vector<CCheckItem>& GetItems() const { return m_items; }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  bool IsChecked(int index) const;
  // Nothing outside the list.
  void SetChecked(int index, bool checked);
  // Bit i set for each of the first four items left unchecked.
  uint32_t GetMask() const;
  // The number shown in the first column of item index: "%d" of index + 1.
  static std::string RowNumber(int index);

 private:
  std::vector<CCheckItem> m_items;
};

// The advanced match properties: the match mode chosen, -1 none.
const std::vector<std::string>& MatchModeItems();
// A selection outside the items becomes -1.
int NormaliseMatchMode(int index);

}  // namespace qorn
