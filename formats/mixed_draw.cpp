// The group draw of the format "gironi+eliminatoria": the number and sizes of the groups, the
// group heads, the remaining entrants dealt over the groups, then the distribution search that
// keeps players of one club, province or region apart; or the groups as a placement provider
// gives them.
#include <algorithm>
#include <new>
#include <set>
#include <string>
#include <utility>

#include "engines/group_sizes.h"
#include "formats/general_round_search.h"
#include "formats/group_schedulers.h"
#include "formats/mixed_tournament.h"
#include "foundation/log_sink.h"
#include "foundation/prng.h"
#include "model/gara.h"
#include "model/member.h"
#include "model/model_state.h"

namespace qorn {

void CMixedTournament::ReseedRandom() {
  // A draw may run on the worker thread: it takes one word of the process-wide generator here
  // and then draws only from its own.
  m_random.seed(CPRNG::GetInstance()->NextUInt32());
}

void CMixedTournament::LogSeedList(const std::vector<CEntrant>& list, const char* title) {
  if (title != nullptr && title[0] != '\0') LogMessage(kLogDetail, "%s", title);
  bool endedOnLine = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const CMember* m = list[i].member;
    LogMessage(kLogDetail, "%2d: %s", static_cast<int>(i + 1),
               m != nullptr ? m->GetDisplayName(false).c_str() : "NULL");
    const size_t n = i + 1;
    // True at 4, 8, 16 and so on, the edges of the bands that the hierarchical draw shuffles. Six
    // entries give separators after 4 and 6; eight give them after 4 and 8, without a second one
    // at the end.
    endedOnLine = n >= 4 && (n & (n - 1)) == 0;
    if (endedOnLine) LogMessage(kLogDetail, "---");
  }
  if (!endedOnLine) LogMessage(kLogDetail, "---");
}

// Returns 1 when each place up to a group's size holds a player and no player stands twice,
// counted across all groups together; the first gap or repeat gives 0.
int CMixedTournament::CheckGroupsIntegrity() {
  std::set<const CMember*> seen;
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
    const CRound* group = GroupAt(i);
    if (group == nullptr) return 0;
    for (int j = 0; j < group->GetSize(); ++j) {
      const CMember* m = group->GetPlayer(j);
      if (m == nullptr || !seen.insert(m).second) return 0;
    }
  }
  return 1;
}

int CMixedTournament::BuildGroupMatches() {
  uint8_t live = 0;
  GetOptionFlagOut(&live);
  const char liveText[2] = {static_cast<char>(live), '\0'};
  for (int i = 0; i < static_cast<int>(m_groups.size()); ++i) {
    if (GroupAt(i)->BuildMatches(liveText) < 1) return 0;
  }
  return 1;
}

// Works in stages: settle the number and size of the groups, create them, fill them from the
// placement provider or by dealing and searching, then check them and prepare the knock-out
// sheets. A result other than 1 can leave half-filled groups, which StepForward clears.
int CMixedTournament::BuildGroups() {
  if (GetCompetition() == nullptr) return 0;
  ReseedRandom();
  // A draw always starts from no groups (an earlier attempt may have failed half-way).
  m_groups.clear();
  m_qualifiers.clear();
  m_groupCount = 0;
  m_reducedGroups = 0;

  const int entrants = GetEntrantCount();
  if (CheckEntrantCount(entrants) != 1) return 0;
  const int direct = m_directEntrants;
  const int n = entrants - direct;
  if (m_groupSize < 3) {
    SetErrorText("numero di giocatori per girone non supportato");
    return 0;
  }
  int count = 0;
  int reduced = 0;
  int size = m_groupSize;
  if (m_forcedGroups == 0) {
    if (!SplitIntoGroups(n, m_groupSize, &count, &reduced, &size) || count < 1 ||
        count > kMaxStoredGroups) {
      SetErrorText("numero di giocatori non ammesso");
      return 0;
    }
  } else {
    const int forced = m_forcedGroups;
    if (size == 3) {
      SetErrorText("parametri invalidi: assMajGroupSize=%d and force_trounds=%d", size, forced);
      return 0;
    }
    // r is the number of groups that keep the full size, the others being one smaller. With 22
    // players, 6 forced groups and size 4, r = 22 - 18 = 4: four groups of 4 and two of 3. An r
    // outside 0..6 would mean that the players do not fit. The 64-bit product keeps a large forced
    // count from overflowing.
    const int64_t r = static_cast<int64_t>(n) - static_cast<int64_t>(forced) * (size - 1);
    if (forced < 1 || forced > kMaxStoredGroups || r < 0 || r > forced) {
      SetErrorText("parametri invalidi: assMajGroupSize=%d, force_trounds=%d, force_trounds=%d",
                   size, forced, forced);
      return 0;
    }
    count = forced;
    reduced = forced - static_cast<int>(r);
  }
  if (m_qualifiersPerGroup + 1 > size) {
    SetErrorText(
        "numero di giocatori qualificati per girone troppo elevato (max. per questa gara: %d)",
        size - 1);
    return 0;
  }
  // The split may settle on another size than the one asked for, so it is written back:
  // DistributeGroups and CheckSheetBalance take m_groupSize as the size of a full group.
  m_groupSize = size;
  m_groupCount = count;
  m_reducedGroups = reduced;

  try {
    for (int k = 0; k < count; ++k) {
      auto group = std::make_unique<CRound>(size, MatchCounter(), count - k);
      group->SetTeamFormat(m_teamFormat);
      m_groups.push_back(std::move(group));
    }
  } catch (const std::bad_alloc&) {
    SetErrorText("errore di allocazione memoria");
    return -1;
  }
  // The smaller groups are the first ones, which also receive the first seeds of the list below;
  // with size 4 and two reduced groups, groups 1 and 2 hold three players.
  for (int i = 0; i < reduced; ++i) GroupAt(i)->SetSize(size - 1);

  if (auto* provider = dynamic_cast<CAbstractScheduler*>(GetPlacementProvider())) {
    for (int i = 0; i < count; ++i) {
      CRound* group = GroupAt(i);
      if (group == nullptr) {
        SetErrorText("round %d/%d insesistente", i + 1, count);
        return -1;
      }
      // The manual scheduler checks its file against these ranges, so they have to be given before
      // Run.
      provider->DefineGroup(i + 1, 1, group->GetSize() + 1);
    }
    if (provider->Run() < 1) {
      SetErrorText("%s", provider->GetErrorText().c_str());
      return -1;
    }
    for (int i = 0; i < count; ++i) {
      CRound* group = GroupAt(i);
      for (int j = 0; j < group->GetSize(); ++j) {
        group->SetConflictScore(-1);
        CMember* member = provider->GetMember(i, j);
        if (member == nullptr) {
          SetErrorText("manca il giocatore round:%d, posizione: %d", i + 1, j + 1);
          return -1;
        }
        const int added = group->AddPlayer(member);
        if (added < 1) {
          SetErrorText("add player fallita per giocatore: round=%d, pos=%d", i + 1, j + 1);
          return added;
        }
      }
    }
    if (BuildGroupMatches() < 1) return -1;
  } else {
    const std::vector<CEntrant>& all = GetEntrants();
    const size_t seedCount = std::min(all.size(), static_cast<size_t>(direct) + 2 * count);
    std::vector<CEntrant> seeds(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(seedCount));
    if (GetCompetition()->HasOption(kGaraHierarchicalDraw)) {
      LogSeedList(seeds, "Posizione Tds prima del sorteggio gerarchico");
      const std::vector<CEntrant> before = seeds;
      // Shuffles entries 5-8, 9-16, 17-32 and so on among themselves, so the first four stay and
      // nobody leaves his band. With 12 seeds the bands are 5-8 and 9-12, the last one cut at the
      // end of the list.
      for (size_t from = 4; from < seeds.size(); from *= 2) {
        const size_t to = std::min(seeds.size(), 2 * from);
        std::shuffle(seeds.begin() + static_cast<std::ptrdiff_t>(from),
                     seeds.begin() + static_cast<std::ptrdiff_t>(to), m_random);
      }
      // The direct entrants go back to their places.
      for (size_t pos = 0; pos < static_cast<size_t>(direct) && pos < seeds.size(); ++pos) {
        // Needed when the direct entrants reach into a shuffled band, as six of them do. The
        // search starts at pos because earlier places are already restored, and the swap moves the
        // displaced seed to the place the direct entrant had taken.
        size_t k = pos;
        while (k < seeds.size() && seeds[k].member != before[pos].member) ++k;
        if (k == seeds.size()) return -1;
        std::swap(seeds[pos], seeds[k]);
      }
      LogSeedList(seeds, "Posizione Tds dopo il sorteggio gerarchico");
    }
    for (int k = 1; k <= count; ++k) {
      CRound* group = GroupAt(k - 1);
      // The two heads run in opposite directions. With no direct entrants and 4 groups, group 1
      // gets list indexes 0 and 7, group 2 gets 1 and 6, and group 4 gets 3 and 4, so the earliest
      // first head meets the latest second head.
      const size_t first = static_cast<size_t>(direct + k - 1);
      const size_t second = static_cast<size_t>(direct + 2 * count - k);
      if (first >= seeds.size() || group->AddPlayer(seeds[first].member) < 1) {
        SetErrorText("add player #1 fallita");
        return -1;
      }
      if (second >= seeds.size() || group->AddPlayer(seeds[second].member) < 1) {
        SetErrorText("add player #2 fallita");
        return -1;
      }
    }
    size_t next = static_cast<size_t>(direct) + 2 * static_cast<size_t>(count);
    while (next < all.size()) {
      int placed = 0;
      // Dealing goes from the last group to the first and skips full ones, so reduced groups drop
      // out of the final pass. With 14 players in groups of 3, 3, 4 and 4, indexes 8 to 11 go to
      // groups 4, 3, 2 and 1, and indexes 12 and 13 to groups 4 and 3.
      for (int k = count; k >= 1 && next < all.size(); --k) {
        CRound* group = GroupAt(k - 1);
        if (group->CountPlacedPlayers() >= group->GetSize()) continue;
        if (group->AddPlayer(all[next].member) < 1) {
          SetErrorText("add player #3 fallita");
          return -1;
        }
        ++next;
        ++placed;
      }
      // A pass that places nobody means the groups are full while entrants remain; without this
      // exit the loop would not end.
      if (placed == 0) {
        SetErrorText("ciclo di riempimento andato a vuoto!");
        return -1;
      }
    }
    for (const auto& group : m_groups) {
      if (group->CountPlacedPlayers() < group->GetSize()) {
        SetErrorText("non ci sono abbastanza giocatori");
        return -1;
      }
    }
    const int distributed = DistributeGroups();
    if (distributed < 1) return distributed;
  }
  const int integrity = CheckGroupsIntegrity();
  if (integrity < 1) {
    SetErrorText("fallito controllo integrita' dei gironi");
    return integrity;
  }
  const int sheets = BuildKnockoutSheets(count);
  if (sheets != 1) {
    SetErrorText("fallita pre-costruzione albero eliminatoria");
    return sheets;
  }
  return 1;
}

// Lays the groups out as a grid, one row per group and one column per position, lets the search
// rearrange the cells, then copies the result back. It starts from the players the groups already
// hold, which is why StepBack can call it again on a finished draw.
int CMixedTournament::DistributeGroups() {
  const int count = static_cast<int>(m_groups.size());
  CGeneralRoundSearch search;
  search.SetSeed(m_random());
  if (GetQuickDraw() > 0) search.SetFastMode(true);
  search.SetKeyStart(ActiveRegionIndex() != 0 ? 1 : 0);
  search.SetProgressCallback(GetProgressCallback(), GetProgressContext());
  if (search.Init(count, m_groupSize) != 1) return -1;
  const int mode = m_distributionMode;
  if (mode < 0 || mode > kDistributeFreeWithHeads) return -1;
  int persons = -1;
  for (int i = 0; i < count; ++i) {
    const CRound* group = GroupAt(i);
    for (int j = 0; j < m_groupSize; ++j) {
      CGeneralRoundSearch::CCell* cell = search.GetCell(i, j);
      if (cell == nullptr) return -1;
      // Columns 0 and 1 hold the two heads dealt by BuildGroups; they stay put except in the mode
      // that lets the heads move as well.
      cell->fixed = (j <= 1 && mode != kDistributeFreeWithHeads) ? 1 : 0;
      CMember* member = j < group->GetSize() ? group->GetPlayer(j) : nullptr;
      cell->player = member;
      if (member == nullptr) {
        cell->empty = 1;
        continue;
      }
      cell->empty = 0;
      SeparationKeys k{};
      const int p = member->GetSeparationKeys(k);
      if (persons == -1) persons = p;
      // The person count is set once for the whole search, so members with one and with two sets
      // of keys cannot share a grid.
      if (p != persons) return -1;
      cell->keys = {k[1], k[3], k[2]};
      if (p == 2) cell->keys2 = {k[5], k[7], k[6]};
    }
  }
  if (!search.SetPersonCount(persons == 2 ? 2 : 1)) return -1;
  switch (mode) {
    case kDistributeByPosition:
      search.SetMode(CGeneralRoundSearch::kModeByPosition);
      break;
    case kDistributeNone:
      search.SetMode(CGeneralRoundSearch::kModeNone);
      break;
    default:
      search.SetMode(CGeneralRoundSearch::kModeFree);
      break;
  }
  if (search.Run() <= 0) return -1;
  const int before = CheckGroupsIntegrity();
  if (before < 1) return before;
  for (int i = 0; i < count; ++i) {
    CRound* group = GroupAt(i);
    for (int j = 0; j < m_groupSize; ++j) {
      const CGeneralRoundSearch::CCell* cell = search.GetCell(i, j);
      if (cell == nullptr) return -1;
      const bool head = j <= 1 && mode != kDistributeFreeWithHeads;
      if ((cell->fixed != 0 && !head) || (cell->fixed == 0 && cell->empty == 0 && head)) return -1;
      if (cell->fixed != 0 || cell->empty != 0) {
        const CMember* current = j < group->GetSize() ? group->GetPlayer(j) : nullptr;
        if (cell->player != current) return -1;
        continue;
      }
      if (j >= group->GetSize() || group->SetPlayerAt(j, cell->player) != 1) return -1;
    }
    group->SetConflictScore(search.GetRowTotal(i));
  }
  // During the copy a player can stand in two places at once, so uniqueness is tested again after
  // the last place is written.
  const int after = CheckGroupsIntegrity();
  if (after < 1) return after;
  if (BuildGroupMatches() < 1) return 0;
  m_groupScore = search.GetBestTotal();
  return 1;
}

}  // namespace qorn
