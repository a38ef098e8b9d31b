// CFindTerms: what the search dialog edits and the list-row search applies: the names of the
// searchable fields (the list's columns, in order), four conditions, the logic and the direction
// flags. Also the rules of the search dialog that need no window: the enabling of its four rows
// and the check made when "Trova" is pressed.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qorn {

inline constexpr int kFindConditions = 4;
// The longest search text of one condition.
inline constexpr int kFindTextMax = 256;

struct CFindCondition {
  bool active = false;
  int field = 0;     // index into the field names
  std::string text;  // the text to look for
};

class CFindTerms {
 public:
  // Logic values.
  static constexpr int kLogicAll = 0;  // every tested condition must match
  static constexpr int kLogicAny = 1;  // one is enough

  // Four empty conditions, the first one active, every flag 0, logic 0.
  CFindTerms();

  // The searchable fields, appended by the owner in column order.
  void AddField(const std::string& name) { m_fields.push_back(name); }
  const std::vector<std::string>& GetFields() const { return m_fields; }
  void ClearFields() { m_fields.clear(); }

  // Debug text: "logic=%d, fromstart=%d, upward=%d, " then, for each active condition,
  // "%d {active=%d, header=%d, findstr=\"%s\"}, " (1-based number), then "[END]".
  std::string Describe() const;

  std::array<CFindCondition, kFindConditions> conditions;
  int upward = 0;
  int fromStart = 0;
  int caseSensitive = 0;  // 0: compare in lower case
  int logic = kLogicAll;

 private:
  std::vector<std::string> m_fields;
};

// The state of the search dialog's rows after its enabling rule: a row box is enabled while every
// box before it is checked; after the first unchecked box every later box is disabled and
// unchecked. A row's field and text are enabled exactly when its box is checked; "Trova" exactly
// when box 1 is. So the active conditions always form an unbroken run from condition 1.
struct CFindEnabling {
  std::array<bool, kFindConditions> boxEnabled{};
  std::array<bool, kFindConditions> boxChecked{};
  std::array<bool, kFindConditions> rowEnabled{};
  bool findEnabled = false;
};
CFindEnabling ApplyFindEnablingRule(const std::array<bool, kFindConditions>& checked);

// The message shown when "Trova" meets an active condition with an empty text.
inline constexpr const char* kFindEmptyTextMessage = "C'e' un campo stringa vuoto";
// Whether an active condition has an empty text (the dialog then stays open).
bool HasEmptyActiveCondition(const CFindTerms& terms);

}  // namespace qorn
