// The absent, retired and disqualified lists: the three walkers, the rows of the list, the PDF
// table and the text lines.
#include "pdf/retired_logic.h"

#include <algorithm>
#include <cstdint>

#include "engines/grouped_matches.h"
#include "engines/round.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"

namespace qorn {

namespace {

// A participant that the lists can name: set and not a placeholder.
bool IsListable(const CMember* member) { return member != nullptr && !member->IsPlaceholder(); }

// A competition the lists read: its play has started and its first stage is complete.
bool IsFarEnough(const CGara* gara) { return gara->HasStarted() && gara->IsFirstStageComplete(); }

// Calls f(member, flags) for every player of a round-robin group that has exclusion flags.
template <typename F>
void ForEachExclusion(CGroupedMatches* group, F f) {
  const auto* round = dynamic_cast<const CRound*>(group);
  if (round == nullptr) return;
  for (int i = 0; i < round->GetPlayerCount(); ++i) {
    CMember* member = round->GetPlayer(i);
    int32_t flags = 0;
    // Only listable members are looked up; a failed lookup and flags of 0 both mean there is
    // nothing to report.
    if (!IsListable(member) || !round->GetExclusionFlags(member, &flags) || flags == 0) continue;
    f(member, flags);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CRetiredLogic

int CRetiredLogic::FilterGara(CGara* gara) {
  // A competition outside the filter is passed over without counting as skipped; m_skipped counts
  // only those that are not far enough.
  if (m_filter != nullptr && gara != m_filter) return 0;
  if (!IsFarEnough(gara)) {
    ++m_skipped;
    return 0;
  }
  // Only the absent set is emptied here; EnterEntries empties the other two. The entries must be
  // walked before the matches, because VisitMatch strikes names off the set that VisitEntry fills.
  m_garaAbsent.clear();
  return 1;
}

int CRetiredLogic::EnterEntries() {
  m_garaRetired.clear();
  m_garaNotSeen.clear();
  return 1;
}

int CRetiredLogic::VisitEntry(CMember* member) {
  // Each entrant starts as not seen and stays so until a match shows them playing or retiring.
  if (IsListable(member)) m_garaNotSeen.insert(member);
  return 1;
}

int CRetiredLogic::EnterGroup(CGroupedMatches* group) {
  // The two flags are tested separately, so a player with both goes into both sets. Unlike a
  // retirement in a match, one in the standings does not take the player off the not-seen set.
  ForEachExclusion(group, [this](CMember* member, int32_t flags) {
    if ((flags & kExclusionRetired) != 0) m_garaRetired.insert(member);
    if ((flags & kExclusionDisqualified) != 0) m_garaAbsent.insert(member);
  });
  return 1;
}

int CRetiredLogic::VisitMatch(CTMatch* match) {
  if (match == nullptr) return 1;
  const int status = match->GetStatus();
  if (status != kMatchFinished && status != kMatchCompleted) return 1;
  for (int side = 0; side < 2; ++side) {
    CMember* member = match->GetParticipant(side);
    if (!IsListable(member)) continue;
    switch (match->GetSideOutcome(side)) {
      case kOutcomeRetired:
        m_garaRetired.insert(member);
        // Whoever retires from a match has taken part in it, so the name no longer counts as never
        // having played.
        m_garaNotSeen.erase(member);
        break;
      case kOutcomeAbsent:
        // An absence leaves the not-seen set alone, so a single player absent from all matches
        // ends up both absent and never played. For a pair the components are recorded instead of
        // the pair: a mask of 2 marks only component 1.
        if (member->IsLeader() && member->ComponentCount() == 2) {
          // A pair: each component marked absent on its own bit.
          const int mask = match->GetSideAbsence(side);
          for (int j = 0; j < 2; ++j) {
            CMember* component = member->ComponentAt(j);
            if ((mask & (1 << j)) != 0 && IsListable(component)) m_garaAbsent.insert(component);
          }
        } else {
          m_garaAbsent.insert(member);
        }
        break;
      case kOutcomePlayed:
        m_garaNotSeen.erase(member);
        break;
      default:
        break;
    }
  }
  return 1;
}

// The sets are merged per competition, so a member who played in one competition but not in
// another is still in the never-played set.
int CRetiredLogic::LeaveGara(CGara*) {
  m_retired.insert(m_garaRetired.begin(), m_garaRetired.end());
  m_neverPlayed.insert(m_garaNotSeen.begin(), m_garaNotSeen.end());
  m_absent.insert(m_garaAbsent.begin(), m_garaAbsent.end());
  return 1;
}

// ---------------------------------------------------------------------------------------------
// CRetiredMap

int CRetiredMap::FilterGara(CGara* gara) {
  if (m_filter != nullptr && gara != m_filter) return 0;
  const CIscritti& entries = gara->Entries();
  // Entry flags are read before the progress test, so a player disqualified from a competition
  // that has not started is listed as well.
  for (int i = 0; i < entries.Count(); ++i) {
    const CIscrizione* entry = entries.GetEntryPtr(i);
    if (entry != nullptr && entry->flags != 0 && IsListable(entry->member)) {
      m_disqualified.insert(entry->member);
    }
  }
  if (!IsFarEnough(gara)) {
    ++m_skipped;
    return 0;
  }
  return 1;
}

int CRetiredMap::LeaveGroup(CGroupedMatches* group) {
  ForEachExclusion(group, [this](CMember* member, int32_t flags) {
    if ((flags & kExclusionDisqualified) != 0) m_disqualified.insert(member);
  });
  return 1;
}

int CRetiredMap::VisitMatch(CTMatch* match) {
  // This compares by order: cancelled and the statuses numbered above it are read, so the
  // numbering of the status constants matters.
  if (match == nullptr || match->GetStatus() < kMatchCancelled) return 1;
  for (int side = 0; side < 2; ++side) {
    RecordSide(match->GetParticipant(side), match->GetSideOutcome(side),
               match->GetSideAbsence(side), GetGara(), GetPhaseKind());
  }
  return 1;
}

// Goes down from a pair or team to its single players and stores only for those; outcomes other
// than retired and absent leave no record.
void CRetiredMap::RecordSide(CMember* member, int outcome, int mask, CGara* gara, int phase) {
  if (!IsListable(member) || gara == nullptr) return;
  if (member->IsLeader()) {
    const int count = member->ComponentCount();
    for (int j = 0; j < count; ++j) {
      CMember* component = member->ComponentAt(j);
      // A leader that lists itself among its components would otherwise recurse without end.
      if (component == nullptr || component == member) continue;
      if (count == 2) {
        // Component j: its absence bit j and disqualification bit j + 2 become bits 0 and 2.
        const int own = ((mask >> j) & 1) | (((mask >> (j + 2)) & 1) << 2);
        // With a mask of 10 (binary 1010) component 0 gets own = 0 and counts as having played,
        // while component 1 gets own = 5, absent and disqualified. A retirement is not softened
        // this way: it holds for both.
        const int ownOutcome = (outcome == kOutcomeAbsent && own == 0) ? kOutcomePlayed : outcome;
        RecordSide(component, ownOutcome, own, gara, phase);
      } else {
        // In a side that is not a pair each component takes the outcome of the whole; mask 1 has
        // bit 2 clear, so no disqualification is recorded from it.
        RecordSide(component, outcome, 1, gara, phase);
      }
    }
    return;
  }
  if (outcome != kOutcomeRetired && outcome != kOutcomeAbsent) return;
  const bool flagged = (mask & 4) != 0;
  // The lookup creates a missing record with outcome 0, which the first test below fills at once,
  // so no empty record stays in the map.
  COutcome& record = m_outcomes[member][gara][phase];
  bool take = false;
  if (record.outcome == 0) {
    take = true;
  } else if (record.outcome == kOutcomeAbsent) {
    // Retired outranks absent, and a flagged absence outranks a plain one. A plain absence, then a
    // flagged one, then a retirement ends as retired; a stored retirement is not replaced.
    take = outcome == kOutcomeRetired || (flagged && !record.disqualified);
  }
  if (take) {
    record.outcome = outcome;
    record.disqualified = flagged;
  }
}

std::vector<CRetiredMap::CRow> CRetiredMap::BuildRows() const {
  std::vector<CRow> rows;
  // A disqualification from the competition gives the member a single row and suppresses the rows
  // of their matches below.
  for (CMember* member : m_disqualified) rows.push_back({member, kStatusDisqualifiedFromGara, -1});
  for (const auto& [member, byGara] : m_outcomes) {
    if (m_disqualified.count(member) != 0) continue;
    // Over the whole meeting a member gets one row with phase -1, whatever the number of
    // competitions: retired wins over disqualified in a match, and that over absent.
    if (m_filter == nullptr) {
      bool retired = false;
      bool flagged = false;
      bool absent = false;
      for (const auto& [gara, byPhase] : byGara) {
        for (const auto& [phase, record] : byPhase) {
          retired = retired || record.outcome == kOutcomeRetired;
          flagged = flagged || (record.outcome == kOutcomeAbsent && record.disqualified);
          absent = absent || record.outcome == kOutcomeAbsent;
        }
      }
      const int status = retired   ? kStatusRetired
                         : flagged ? kStatusDisqualifiedInMatch
                         : absent  ? kStatusAbsent
                                   : 0;
      if (status != 0) rows.push_back({member, status, -1});
    } else {
      // With a filter there is one row per phase kind. Outcomes 1 and 2 have the same numbers as
      // kStatusRetired and kStatusAbsent, so they serve directly as status.
      auto it = byGara.find(m_filter);
      if (it == byGara.end()) continue;
      for (const auto& [phase, record] : it->second) {
        if (record.outcome == 0) continue;
        const int status = (record.outcome == kOutcomeAbsent && record.disqualified)
                               ? kStatusDisqualifiedInMatch
                               : record.outcome;
        rows.push_back({member, status, phase});
      }
    }
  }
  // The set and map above are ordered by pointer, which can differ between runs; the sort gives
  // the list its order, with phase and then card number separating equal names.
  std::sort(rows.begin(), rows.end(), [](const CRow& a, const CRow& b) {
    if (a.status != b.status) return a.status > b.status;
    const bool aLeader = a.member->IsLeader();
    const bool bLeader = b.member->IsLeader();
    if (aLeader != bLeader) return !aLeader;
    const std::string aName = a.member->GetDisplayName(false);
    const std::string bName = b.member->GetDisplayName(false);
    if (aName != bName) return aName < bName;
    if (a.phase != b.phase) return a.phase < b.phase;
    return a.member->GetCardNumber() < b.member->GetCardNumber();
  });
  return rows;
}

}  // namespace qorn
