/*
 * Holds the search terms' starting state, their debug text and two checks that work on plain
 * values, so the dialog's rules run without a window.
 */
#include "ui/find_terms.h"

#include "foundation/text_helpers.h"

namespace qorn {

CFindTerms::CFindTerms() { conditions[0].active = true; }

std::string CFindTerms::Describe() const {
  std::string text = StringFormat("logic=%d, fromstart=%d, upward=%d, ", logic, fromStart, upward);
  for (int i = 0; i < kFindConditions; ++i) {
    const CFindCondition& c = conditions[i];
    if (!c.active) continue;
    text += StringFormat("%d {active=%d, header=%d, findstr=\"%s\"}, ", i + 1, c.active ? 1 : 0,
                         c.field, c.text.c_str());
  }
  text += "[END]";
  return text;
}

// The first unchecked box stays enabled, since the run is broken only after its own row is
// written. Checked 1,0,1,1 gives boxEnabled 1,1,0,0 and boxChecked 1,0,0,0.
CFindEnabling ApplyFindEnablingRule(const std::array<bool, kFindConditions>& checked) {
  CFindEnabling out;
  bool runUnbroken = true;  // every box before this one is checked
  for (int i = 0; i < kFindConditions; ++i) {
    out.boxEnabled[i] = runUnbroken;
    out.boxChecked[i] = runUnbroken && checked[i];
    out.rowEnabled[i] = out.boxChecked[i];
    if (!out.boxChecked[i]) runUnbroken = false;
  }
  out.findEnabled = out.boxChecked[0];
  return out;
}

bool HasEmptyActiveCondition(const CFindTerms& terms) {
  for (const CFindCondition& c : terms.conditions) {
    if (c.active && c.text.empty()) return true;
  }
  return false;
}

}  // namespace qorn
