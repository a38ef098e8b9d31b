#include "database/ranking_positions.h"

#include <algorithm>

#include "database/database.h"
#include "model/member.h"
#include "model/member_info.h"

namespace qorn {

namespace {

// Best first: more points of the active kind, then the later birth date, then the tie-break keys
// (the order of CompareByRanking with seed 0). The keys are taken once per player, so the sort
// compares plain numbers instead of scrambling the tie-break keys at every comparison.
void SortBestFirst(std::vector<CMember*>& players) {
  struct Key {
    int32_t points;
    int32_t birthDate;
    uint32_t mixedKey;
    CMember* member;
  };
  std::vector<Key> keys;
  keys.reserve(players.size());
  for (CMember* m : players) {
    keys.push_back({m->GetPoints(), m->GetBirthDate(), MixTieBreakKey(m->GetTieBreakKey(), 0), m});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.points != b.points) return a.points > b.points;
    if (a.birthDate != b.birthDate) return a.birthDate > b.birthDate;
    return a.mixedKey > b.mixedKey;
  });
  for (size_t i = 0; i < keys.size(); ++i) players[i] = keys[i].member;
}

}  // namespace

bool IsForeignPlayer(const CMember* member) {
  return member != nullptr && member->IsForeignPlayer();
}

void RankGroup(std::vector<CMember*>& italians, std::vector<CMember*>& foreigners, int first) {
  SortBestFirst(italians);
  SortBestFirst(foreigners);

  std::vector<int32_t> positions(italians.size());
  int32_t n = first;
  for (size_t i = 0; i < italians.size(); ++i, ++n) {
    CMember* m = italians[i];
    const bool tied = i > 0 && m->GetPoints() == italians[i - 1]->GetPoints();
    positions[i] = tied ? positions[i - 1] : n;
    m->SetRankPosition(positions[i]);
    m->SetEstimatedRankPosition(kNoRankPosition);
  }

  // Below every Italian player a foreign player takes the place the next Italian would take.
  const int32_t afterLast = first + static_cast<int32_t>(italians.size());
  size_t k = 0;
  for (CMember* f : foreigners) {
    const int32_t points = f->GetPoints();
    while (k < italians.size() && italians[k]->GetPoints() >= points) ++k;
    f->SetEstimatedRankPosition(k < italians.size() ? positions[k] : afterLast);
    f->SetRankPosition(kNoRankPosition);
  }
}

void RankPlayers(const std::vector<CMember*>& members) {
  std::vector<CMember*> italianMen, italianWomen, foreignMen, foreignWomen;
  for (CMember* m : members) {
    if (m == nullptr) continue;
    const bool foreign = IsForeignPlayer(m);
    switch (m->GetSexCode()) {
      case 1:
        (foreign ? foreignMen : italianMen).push_back(m);
        break;
      case 2:
        (foreign ? foreignWomen : italianWomen).push_back(m);
        break;
      default:
        break;
    }
  }
  RankGroup(italianMen, foreignMen, 1);
  RankGroup(italianWomen, foreignWomen, 1);
}

int RankDatabasePlayers(CDataBase& database) {
  if (database.GetRegionIndex() != 0) return 0;
  RankPlayers(database.Members());
  return 1;
}

}  // namespace qorn
