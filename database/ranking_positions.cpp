#include "database/ranking_positions.h"

#include <algorithm>
#include <utility>

#include "database/database.h"
#include "model/member.h"
#include "model/member_info.h"

namespace qorn {

namespace {

// A player's sort key, taken once: the sort and the positions then work on plain numbers in one
// array instead of reaching into every player again. index is the player's place in its list.
struct Key {
  int32_t points;
  int32_t birthDate;
  uint32_t index;
};

Key KeyOf(const CMember* m, size_t index) {
  return {m->GetPoints(), m->GetBirthDate(), static_cast<uint32_t>(index)};
}

// Best first: more points of the active kind, then the later birth date, then the tie-break keys
// (the order of CompareByRanking with seed 0), then the order of the list. The tie-break keys are
// scrambled only for the players that share points and birth date with another.
template <class MemberOf>
void SortBestFirst(std::vector<Key>& keys, MemberOf memberOf) {
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.points != b.points) return a.points > b.points;
    if (a.birthDate != b.birthDate) return a.birthDate > b.birthDate;
    return a.index < b.index;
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
        run.emplace_back(MixTieBreakKey(memberOf(keys[k].index)->GetTieBreakKey(), 0), keys[k]);
      }
      std::sort(run.begin(), run.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second.index < b.second.index;
      });
      for (size_t k = i; k < end; ++k) keys[k] = run[k - i].second;
    }
    i = end;
  }
}

template <class ItalianOf, class ForeignerOf>
void RankKeys(std::vector<Key>& italians, std::vector<Key>& foreigners, int first,
              ItalianOf italianOf, ForeignerOf foreignerOf) {
  SortBestFirst(italians, italianOf);
  SortBestFirst(foreigners, foreignerOf);

  // Equal points share the position of the first of them.
  int32_t position = first;
  for (size_t i = 0; i < italians.size(); ++i) {
    if (i == 0 || italians[i].points != italians[i - 1].points) {
      position = first + static_cast<int32_t>(i);
    }
    CMember* m = italianOf(italians[i].index);
    m->SetRankPosition(position);
    m->SetEstimatedRankPosition(kNoRankPosition);
  }

  // Below every Italian player a foreign player takes the place the next Italian would take.
  const int32_t afterLast = first + static_cast<int32_t>(italians.size());
  size_t k = 0;
  int32_t positionOfK = first;  // the position of the Italian at k
  for (const Key& f : foreigners) {
    while (k < italians.size() && italians[k].points >= f.points) {
      ++k;
      if (k < italians.size() && italians[k].points != italians[k - 1].points) {
        positionOfK = first + static_cast<int32_t>(k);
      }
    }
    CMember* m = foreignerOf(f.index);
    m->SetEstimatedRankPosition(k < italians.size() ? positionOfK : afterLast);
    m->SetRankPosition(kNoRankPosition);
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
  for (size_t i = 0; i < italians.size(); ++i) italianKeys.push_back(KeyOf(italians[i], i));
  for (size_t i = 0; i < foreigners.size(); ++i) foreignKeys.push_back(KeyOf(foreigners[i], i));
  RankKeys(
      italianKeys, foreignKeys, first, [&](uint32_t i) { return italians[i]; },
      [&](uint32_t i) { return foreigners[i]; });
  std::vector<CMember*> sorted;
  sorted.reserve(italians.size());
  for (const Key& k : italianKeys) sorted.push_back(italians[k.index]);
  italians.swap(sorted);
  sorted.clear();
  sorted.reserve(foreigners.size());
  for (const Key& k : foreignKeys) sorted.push_back(foreigners[k.index]);
  foreigners.swap(sorted);
}

void RankPlayers(const std::vector<CMember*>& members) {
  // The men and the women are ranked one after the other, in key arrays of the larger group's
  // exact size: a large load then holds keys for one sex at a time.
  size_t italianCount[2] = {0, 0};
  size_t foreignCount[2] = {0, 0};
  for (const CMember* m : members) {
    if (m == nullptr) continue;
    const int sex = m->GetSexCode();
    if (sex != 1 && sex != 2) continue;
    ++(IsForeignPlayer(m) ? foreignCount : italianCount)[sex - 1];
  }
  const auto memberOf = [&](uint32_t i) { return members[i]; };
  // One pair of arrays serves both sexes.
  std::vector<Key> italians;
  std::vector<Key> foreigners;
  italians.reserve(std::max(italianCount[0], italianCount[1]));
  foreigners.reserve(std::max(foreignCount[0], foreignCount[1]));
  for (int sex = 1; sex <= 2; ++sex) {
    italians.clear();
    foreigners.clear();
    for (size_t i = 0; i < members.size(); ++i) {
      const CMember* m = members[i];
      if (m == nullptr || m->GetSexCode() != sex) continue;
      (IsForeignPlayer(m) ? foreigners : italians).push_back(KeyOf(m, i));
    }
    RankKeys(italians, foreigners, 1, memberOf, memberOf);
  }
}

int RankDatabasePlayers(CDataBase& database) {
  if (database.GetRegionIndex() != 0) return 0;
  RankPlayers(database.Members());
  return 1;
}

}  // namespace qorn
