/*
 * Turns the choices made for one or two players into a refusal text or a bit mask. SetMode has to
 * come before SetNames, which reads the mode to decide how many names it takes.
 */
#include "results/ui/absence_details_rules.h"

#include "model/member.h"

namespace qorn {

int CMatchDADRules::SetMode(int mode) {
  if (mode != 1 && mode != 2) return 0;
  m_mode = mode;
  return 1;
}

int CMatchDADRules::SetNames(const CMember* member) {
  if (member == nullptr) return 0;
  if (m_mode == 2) {
    const auto* pair = member->IsLeader() ? static_cast<const CLeader*>(member) : nullptr;
    if (pair == nullptr || pair->GetComponentCount() != 2) return 0;
    const CMember* a = pair->GetComponent(0);
    const CMember* b = pair->GetComponent(1);
    // Both are checked before either name is stored, so a refusal leaves the old names.
    if (a == nullptr || b == nullptr) return 0;
    m_names[0] = a->GetDisplayName(true);
    m_names[1] = b->GetDisplayName(true);
    return 1;
  }
  m_names[0] = member->GetDisplayName(true);
  m_names[1] = kNoSecondPlayerName;
  return 1;
}

std::string CMatchDADRules::CheckConfirm() const {
  if (m_mode == 2 && first == kPlayerPresent && second == kPlayerPresent) {
    return kPairAllPresentText;
  }
  if (m_mode == 1 && first == kPlayerPresent) return kSinglePresentText;
  return std::string();
}

// Disqualified also counts as not present: first disqualified and second not present give 1 + 4 +
// 2 = 7.
int CMatchDADRules::GetMask() const {
  int mask = 0;
  if (first == kPlayerNotPresent || first == kPlayerDisqualified) mask |= 1;
  if (first == kPlayerDisqualified) mask |= 4;
  if (second == kPlayerNotPresent || second == kPlayerDisqualified) mask |= 2;
  if (second == kPlayerDisqualified) mask |= 8;
  return mask;
}

}  // namespace qorn
