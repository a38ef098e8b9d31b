#include "database/ranking_positions.h"

#include <algorithm>
#include <utility>

#include "database/database.h"
#include "model/member.h"
#include "model/member_info.h"

namespace qorn {

namespace {

// A player's sort key, taken once: the sort and the positions then work on plain numbers in one
// array instead of reaching into every player again.
struct Key {
  int32_t points;
  int32_t birthDate;
  CMember* member;
};

Key KeyOf(CMember* m) { return {m->GetPoints(), m->GetBirthDate(), m}; }

// Best first: more points of the active kind, then the later birth date, then the tie-break keys
// (the order of CompareByRanking with seed 0), stable. The tie-break keys are scrambled only for
// the players that share points and birth date with another.
void SortBestFirst(std::vector<Key>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.points != b.points) return a.points > b.points;
    return a.birthDate > b.birthDate;
  });
  std::vector<std::pair<uint32_t, Key>> run;
  for (size_t i = 0; i < keys.size();) {
    size_t end = i + 1;
    while (end < keys.size() && keys[end].points == keys[i].points &&
           keys[end].birthDate == keys[i].birthDate) {
      ++end;
    }
    if (end - i > 1) {
      run.clear();
      for (size_t k = i; k < end; ++k) {
        run.emplace_back(MixTieBreakKey(keys[k].member->GetTieBreakKey(), 0), keys[k]);
      }
      std::stable_sort(run.begin(), run.end(),
                       [](const auto& a, const auto& b) { return a.first > b.first; });
      for (size_t k = i; k < end; ++k) keys[k] = run[k - i].second;
    }
    i = end;
  }
}

void RankKeys(std::vector<Key>& italians, std::vector<Key>& foreigners, int first) {
  SortBestFirst(italians);
  SortBestFirst(foreigners);

  std::vector<int32_t> positions(italians.size());
  int32_t n = first;
  for (size_t i = 0; i < italians.size(); ++i, ++n) {
    const bool tied = i > 0 && italians[i].points == italians[i - 1].points;
    positions[i] = tied ? positions[i - 1] : n;
    italians[i].member->SetRankPosition(positions[i]);
    italians[i].member->SetEstimatedRankPosition(kNoRankPosition);
  }

  // Below every Italian player a foreign player takes the place the next Italian would take.
  const int32_t afterLast = first + static_cast<int32_t>(italians.size());
  size_t k = 0;
  for (const Key& f : foreigners) {
    while (k < italians.size() && italians[k].points >= f.points) ++k;
    f.member->SetEstimatedRankPosition(k < italians.size() ? positions[k] : afterLast);
    f.member->SetRankPosition(kNoRankPosition);
  }
}

}  // namespace

bool IsForeignPlayer(const CMember* member) {
  return member != nullptr && member->IsForeignPlayer();
}

void RankGroup(std::vector<CMember*>& italians, std::vector<CMember*>& foreigners, int first) {
  std::vector<Key> italianKeys;
  std::vector<Key> foreignKeys;
  italianKeys.reserve(italians.size());
  foreignKeys.reserve(foreigners.size());
  for (CMember* m : italians) italianKeys.push_back(KeyOf(m));
  for (CMember* m : foreigners) foreignKeys.push_back(KeyOf(m));
  RankKeys(italianKeys, foreignKeys, first);
  for (size_t i = 0; i < italians.size(); ++i) italians[i] = italianKeys[i].member;
  for (size_t i = 0; i < foreigners.size(); ++i) foreigners[i] = foreignKeys[i].member;
}

void RankPlayers(const std::vector<CMember*>& members) {
  // Each player is looked at once for its group and its key.
  std::vector<Key> italianMen, italianWomen, foreignMen, foreignWomen;
  for (CMember* m : members) {
    if (m == nullptr) continue;
    const bool foreign = IsForeignPlayer(m);
    switch (m->GetSexCode()) {
      case 1:
        (foreign ? foreignMen : italianMen).push_back(KeyOf(m));
        break;
      case 2:
        (foreign ? foreignWomen : italianWomen).push_back(KeyOf(m));
        break;
      default:
        break;
    }
  }
  RankKeys(italianMen, foreignMen, 1);
  RankKeys(italianWomen, foreignWomen, 1);
}

int RankDatabasePlayers(CDataBase& database) {
  if (database.GetRegionIndex() != 0) return 0;
  RankPlayers(database.Members());
  return 1;
}

}  // namespace qorn
