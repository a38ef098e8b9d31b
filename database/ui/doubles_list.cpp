/*
 * Gathers the pairs entered in a meeting's competitions and decides which of them may be picked.
 * During the walk EnterTeamEntry records each pair in seen_, and LeaveMeeting turns that map into
 * the ordered result_. The target competition has to be set before the walk, since marks are made
 * as entries are met. ConfirmDoublesChoice takes row numbers as positions in the result, so a list
 * has to show it in the same order.
 */
#include "database/ui/doubles_list.h"

#include <algorithm>

#include "foundation/text_helpers.h"
#include "model/member.h"
#include "platform/prompter.h"

namespace qorn {

int CListaDoppi::EnterTeamEntry(CMember* team) {
  if (team == nullptr) return 1;
  // try_emplace leaves an existing mark alone, so a pair met in the target and later elsewhere
  // stays marked.
  bool& inTarget = seen_.try_emplace(team, false).first->second;
  if (targetGara_ != nullptr && GetGara() == targetGara_) inTarget = true;
  return 1;
}

int CListaDoppi::LeaveMeeting(CManifestazione*) {
  result_.clear();
  std::vector<std::pair<Entry, std::string>> keyed;
  for (const auto& [pair, inTarget] : seen_) {
    keyed.push_back({Entry{pair, inTarget}, pair->GetFullDisplayName()});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // False goes before true here: an unmarked "Z" comes ahead of a marked "A".
    if (a.first.inTarget != b.first.inTarget) return !a.first.inTarget;
    return a.second < b.second;  // plain bytes
  });
  for (const auto& k : keyed) result_.push_back(k.first);
  return 1;
}

const CDoublesColumn kDoublesColumns[kDoublesColumnCount] = {
    {"ID", 70}, {"Nome", 280}, {"Soc.cod.", 100}, {"Giocatore 1", 140}, {"Giocatore 2", 140},
};

std::string DoublesCellText(const CMember& pair, int column) {
  const auto* leader = dynamic_cast<const CLeader*>(&pair);
  auto component = [&](int i) -> std::string {
    // A plain member, or a leader with too few components, ends as "<vuoto>".
    const CMember* m =
        leader != nullptr && i < leader->GetComponentCount() ? leader->GetComponent(i) : nullptr;
    return m != nullptr ? m->GetFullDisplayName() : std::string("<vuoto>");
  };
  switch (column) {
    case kDoublesIdColumn:
      return StringFormat("%d", pair.GetUniqueId());
    case kDoublesNameColumn:
      return pair.GetFullDisplayName();
    case kDoublesClubColumn:
      return pair.GetClubCodeText();
    case kDoublesFirstPlayerColumn:
      return component(0);
    case kDoublesSecondPlayerColumn:
      return component(1);
    default:
      return std::string();
  }
}

bool ConfirmDoublesChoice(const std::vector<CListaDoppi::Entry>& result,
                          const std::vector<int>& selectedRows, std::vector<CMember*>* chosen) {
  chosen->clear();
  std::vector<int> rows = selectedRows;
  std::sort(rows.begin(), rows.end());
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(result.size())) continue;
    const CListaDoppi::Entry& entry = result[static_cast<size_t>(row)];
    if (entry.inTarget) {
      ShowMessage(
          StringFormat(kDoublesAlreadyEnteredFormat, entry.pair->GetFullDisplayName().c_str()));
      // With rows 0 and 2 selected and 2 already entered, row 0 was pushed before the refusal and
      // must go too.
      chosen->clear();
      return false;
    }
    chosen->push_back(entry.pair);
  }
  return true;
}

}  // namespace qorn
