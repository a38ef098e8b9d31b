#include "database/ranking_positions.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <utility>

#include "database/database.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/model_state.h"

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

// The points of one group's Italian players, gathered in two rounds (Note on each to learn their
// range, Prepare, Add on each, Finish), then asked how many of them have more points than a
// number, or at least as many. Over a narrow range of points (the usual case) a table holds, for
// every value, how many have at least that value; otherwise the points are kept sorted and
// searched.
class ItalianPoints {
 public:
  void Note(int32_t points) {
    low_ = std::min(low_, points);
    high_ = std::max(high_, points);
    ++count_;
  }
  void Prepare() {
    if (count_ == 0) return;
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(high_) - low_);
    table_ = range <= count_ + kSmallRange;
    if (table_) {
      atLeast_.assign(static_cast<size_t>(range) + 2, 0);
    } else {
      sorted_.reserve(count_);
    }
  }
  void Add(int32_t points) {
    if (table_) {
      ++atLeast_[static_cast<size_t>(static_cast<int64_t>(points) - low_)];
    } else {
      sorted_.push_back(points);
    }
  }
  void Finish() {
    if (table_) {
      // Counts of each value become counts of that value or more.
      for (size_t v = atLeast_.size() - 1; v-- > 0;) atLeast_[v] += atLeast_[v + 1];
    } else {
      std::sort(sorted_.begin(), sorted_.end(), std::greater<int32_t>());
    }
  }
  // How many have more points than points.
  int32_t Above(int32_t points) const {
    if (points == INT32_MAX) return 0;
    return AtLeast(points + 1);
  }
  // How many have at least points.
  int32_t AtLeast(int32_t points) const {
    if (count_ == 0 || points > high_) return 0;
    if (points <= low_) return static_cast<int32_t>(count_);
    if (table_) return atLeast_[static_cast<size_t>(static_cast<int64_t>(points) - low_)];
    return static_cast<int32_t>(
        std::upper_bound(sorted_.begin(), sorted_.end(), points, std::greater<int32_t>()) -
        sorted_.begin());
  }

 private:
  // A table is used while the range of points passes the number of players by at most this.
  static constexpr uint64_t kSmallRange = 4096;
  int32_t low_ = INT32_MAX;
  int32_t high_ = INT32_MIN;
  uint64_t count_ = 0;
  bool table_ = false;
  std::vector<int32_t> atLeast_;
  std::vector<int32_t> sorted_;
};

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
  // A position depends only on the points: an Italian player's is one more than the Italians of
  // his sex with more points, a foreign player's one more than those with at least his points.
  // Those counts come from the points of the Italians alone, so the players themselves are never
  // sorted. The players are read twice, in the list's own order (which keeps their memory read in
  // sequence): once for each one's group and points, kept in a small array the counts are made
  // of, and once to give each its positions.
  const bool regional = RegionalRankingActive();
  // Per player: group 0 not ranked; otherwise bit 0 the sex (0 men, 1 women), bit 1 foreign, bit
  // 2 set.
  constexpr uint8_t kRanked = 4;
  constexpr uint8_t kForeign = 2;
  struct Noted {
    int32_t points;
    uint8_t group;
  };
  std::vector<Noted> noted(members.size(), Noted{0, 0});
  ItalianPoints italians[2];
  for (size_t i = 0; i < members.size(); ++i) {
    const CMember* m = members[i];
    if (m == nullptr) continue;
    const int sex = m->GetSexCode();
    if (sex != kSexMale && sex != kSexFemale) continue;
    const bool foreign = IsForeignPlayer(m);
    const int32_t points = regional ? m->GetRegionalPoints() : m->GetNationalPoints();
    noted[i] = {points, static_cast<uint8_t>(kRanked | (foreign ? kForeign : 0) | (sex - 1))};
    if (!foreign) italians[sex - 1].Note(points);
  }
  for (ItalianPoints& group : italians) group.Prepare();
  for (const Noted& n : noted) {
    if ((n.group & (kRanked | kForeign)) == kRanked) italians[n.group & 1].Add(n.points);
  }
  for (ItalianPoints& group : italians) group.Finish();
  for (size_t i = 0; i < members.size(); ++i) {
    const Noted n = noted[i];
    if (n.group == 0) continue;
    CMember* m = members[i];
    const ItalianPoints& points = italians[n.group & 1];
    if ((n.group & kForeign) == 0) {
      m->SetRankPosition(1 + points.Above(n.points));
      m->SetEstimatedRankPosition(kNoRankPosition);
    } else {
      m->SetEstimatedRankPosition(1 + points.AtLeast(n.points));
      m->SetRankPosition(kNoRankPosition);
    }
  }
}

int RankDatabasePlayers(CDataBase& database) {
  if (database.GetRegionIndex() != 0) return 0;
  RankPlayers(database.Members());
  return 1;
}

}  // namespace qorn
