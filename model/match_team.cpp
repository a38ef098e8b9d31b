// Team ties (sub-matches, activation, recomputation, the four-match tie-break), placeholders and
// walkovers, exchanging sides, and the comparisons of two matches.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "foundation/scope_exit.h"
#include "model/match.h"
#include "model/match_detail.h"
#include "model/member.h"
#include "model/team_formats.h"

namespace qorn {

using namespace match_detail;

namespace {}  // namespace

// Sub-matches get the sets to win passed in, while the tie's own count becomes the number of
// sub-match wins the variant needs. A match to 3 sets turned into a tie that needs 4 wins ends
// with 3 in its sub-matches and 4 in the tie. The old list is cleared before the checks, so a
// throw leaves the tie without sub-matches.
void CTMatch::BuildSubMatches(int setsToWin) {
  m_subMatches.clear();
  CGaraSquadraCode code;
  // Code 0 is a single match, which has no sub-matches to build.
  if (m_teamCode == 0 || !code.Unpack(m_teamCode, true)) {
    throw std::invalid_argument("invalid argument");
  }
  const bool modified = code.IsModifiedVariant();
  // The game kind goes on the tie as well as on its sub-matches, because AddSubMatchWin asks the
  // tie's format whether a win is written with 6 or 11 points.
  if (modified) SetGameKind(kLiveKindDecidingTo6);
  const CGaraSquadraSubType::CVariant* variant = FindTeamVariant(m_teamCode, nullptr);
  if (variant == nullptr) throw std::runtime_error("?implementation error!");
  std::vector<CTMatch> subs;
  subs.reserve(variant->slots.size());
  for (size_t i = 0; i < variant->slots.size(); ++i) {
    CTMatch sub(static_cast<int32_t>(i), 0);
    sub.m_subFlags |= kSubMatchFlag;
    if (modified) sub.SetGameKind(kLiveKindDecidingTo6);
    sub.Reset(true);
    sub.SetSetsToWin(setsToWin);
    // The flag must agree with the slot of the variant: UpdateTeamTie throws when the two differ.
    if (IsDoublesSlot(variant->slots[i])) sub.m_subFlags |= kSubMatchDoublesFlag;
    subs.push_back(std::move(sub));
  }
  m_subMatches = std::move(subs);
  SetSetsToWin(variant->winsNeeded);
}

// The sets to win are taken from the first old sub-match, because the tie's own value counts
// sub-match wins by now. They are read before BuildSubMatches clears the list.
void CTMatch::RebuildSubMatches() {
  if (m_subMatches.empty()) throw std::runtime_error("invalid state");
  BuildSubMatches(m_subMatches.front().GetSetsToWin());
}

// Turns a single match into a tie, but only while nothing has been played or recorded: no sets, no
// events, no absence or retirement, and a status of playable at most. On false the match is
// unchanged.
bool CTMatch::BecomeTeamTie(int32_t teamCode) {
  if (m_teamCode != 0 || IsSubMatch() || FindTeamVariant(teamCode, nullptr) == nullptr)
    return false;
  if (m_status > kMatchPlayable || !m_sets.empty() || HasEvents()) return false;
  if (m_sideOutcome[0] != kOutcomePlayed || m_sideOutcome[1] != kOutcomePlayed) return false;
  // The code must be stored before BuildSubMatches, which looks up the variant by m_teamCode. The
  // argument passes on the single match's sets to win before BuildSubMatches overwrites them with
  // the wins needed.
  m_teamCode = teamCode;
  BuildSubMatches(GetSetsToWin());
  m_setsWon[0] = m_setsWon[1] = 0;
  m_winnerSide = 0;
  ActivateSubMatches();
  return true;
}

// An outcome other than played on a side makes the sub-match results void, so they are built anew.
// With both sides out this is refused when the live score is switched off by its flag, and false
// tells the caller that nothing was changed. With both sides present the sub-matches stay as they
// are.
bool CTMatch::ClearSubMatchesOnOutcome() {
  if (m_teamCode == 0) return true;
  const bool out0 = m_sideOutcome[0] > 0;
  const bool out1 = m_sideOutcome[1] > 0;
  if (out0 != out1) {
    RebuildSubMatches();
  } else if (out0 && out1) {
    if ((m_liveFlags & kLiveFlagNoLiveScore) != 0) return false;
    RebuildSubMatches();
  }
  return true;
}

void CTMatch::ResetSubMatches(bool clearParticipants) {
  for (CTMatch& sub : m_subMatches) sub.Reset(clearParticipants);
}

// Brings the sub-matches in line with a tie that is not playable or just playable; in later states
// it does nothing. Both cases reset the sub-matches together with their participants, so results
// entered before are lost. The guard is held in the process values and not in the match, so a
// nested call for another tie returns at once too.
void CTMatch::ActivateSubMatches() {
  if (ProcessValues().activating) return;
  // The re-entry guard goes however the activation ends.
  const ScopedValue<bool> activating(ProcessValues().activating, true);
  if (m_status == kMatchNotPlayable) {
    ResetSubMatches(true);
  } else if (m_status == kMatchPlayable) {
    ResetSubMatches(true);
    // Opens as many sub-matches as one side needs to win, the fewest that can decide the tie: with
    // 3 wins needed, those at index 0, 1 and 2. The list may be shorter, hence the second bound.
    const size_t wins = static_cast<size_t>(std::max(0, GetSetsToWin()));
    for (size_t i = 0; i < wins && i < m_subMatches.size(); ++i) {
      CTMatch& sub = m_subMatches[i];
      if (sub.m_status < kMatchPlayable) {
        sub.Reset(false);
        sub.m_status = kMatchPlayable;
      }
    }
    UpdateTeamTie(nullptr);
  }
}

// Recomputes the whole tie from its sub-matches, so it can be repeated after each change. Returns
// -2 when the variant is unknown or sub-matches are missing, -1 when their results contradict each
// other, 1 when the tie is over, 2 when it is active and 0 otherwise. The value behind shown is
// the number of sub-matches to show, normally at least the variant's minimum.
int CTMatch::UpdateTeamTie(int* shown) {
  int ignored = 0;
  int& out = shown != nullptr ? *shown : ignored;
  out = 0;
  CGaraSquadraCode code;
  const CGaraSquadraSubType::CVariant* variant = FindTeamVariant(m_teamCode, &code);
  if (variant == nullptr) return -2;
  const int minimum = variant->GetMinimumPlayed();
  const size_t count = variant->slots.size();
  out = minimum;
  // Surplus sub-matches are cut off, but missing ones are not made here: too few ends the call
  // with -2.
  if (m_subMatches.size() > count) {
    m_subMatches.erase(m_subMatches.begin() + static_cast<std::ptrdiff_t>(count),
                       m_subMatches.end());
  }
  if (m_subMatches.size() < count) return -2;
  for (size_t j = 0; j < count; ++j) {
    const CTMatch& sub = m_subMatches[j];
    if ((sub.m_subFlags & kSubMatchFlag) == 0) {
      throw std::runtime_error("?bad submatch structure");
    }
    if (((sub.m_subFlags & kSubMatchDoublesFlag) != 0) != IsDoublesSlot(variant->slots[j])) {
      throw std::runtime_error("?bad cross doppio structure");
    }
  }
  // The variant's minimum is played whatever the score, so these sub-matches are opened from the
  // start.
  for (size_t j = 0; j < count && j < static_cast<size_t>(std::max(0, minimum)); ++j) {
    if (m_subMatches[j].m_status < kMatchPlayable) m_subMatches[j].m_status = kMatchPlayable;
  }
  // The tie's own result is thrown away and built again below, one set for each sub-match won.
  // Keeping old sets would count wins twice.
  m_sets.clear();
  m_setsWon[0] = m_setsWon[1] = 0;
  m_winnerSide = 0;
  m_validated = 0;

  const int winsNeeded = variant->winsNeeded;
  int wins0 = 0;
  int wins1 = 0;
  int decided = 0;
  int playable = 0;
  int live = 0;
  size_t stop = count;
  for (size_t j = 0; j < count; ++j) {
    // The tie stops at the first sub-match after one side has its wins and the minimum has been
    // played. With 5 slots, 3 wins needed and a minimum of 3, a 3-0 start stops at index 3, and
    // the last two are reset. With a minimum of 4 the one at index 3 would still count.
    if ((wins0 >= winsNeeded || wins1 >= winsNeeded) && decided >= minimum) {
      stop = j;
      break;
    }
    const CTMatch& sub = m_subMatches[j];
    const int status = sub.GetEffectiveStatus();
    if (status == kMatchInProgress) {
      ++playable;
      ++live;
    } else if (status > kMatchInProgress) {
      // A sub-match past the in-progress state must have a winner; side 0 here makes the whole
      // result -1.
      if (!AddSubMatchWin(sub.m_winnerSide, wins0, wins1)) return -1;
      ++decided;
    } else if (status == kMatchPlayable) {
      ++playable;
    }
  }
  // The sub-matches past the decision are not needed any more.
  for (size_t j = stop; j < count; ++j) m_subMatches[j].Reset(true);

  // FinishResult settles the status from the sets just rebuilt, which is why m_status is read
  // again below.
  m_status = kMatchInProgress;
  FinishResult();

  // A cancelled tie shows no sub-matches and may not contain a win.
  if (m_status == kMatchCancelled) {
    if (wins0 + wins1 > 0) return -1;
    out = 0;
    return 1;
  }
  if (m_status >= kMatchFinished) {
    // A finished tie cannot have a sub-match still in progress among those counted.
    if (live > 0) return -1;
    out = std::max(out, wins0 + wins1);
    return 1;
  }
  // Open and decided sub-matches are shown together: at 2-1 with one more playable, 1 + 3 gives 4,
  // unless the minimum is higher.
  if (playable > 0) {
    out = std::max(out, playable + wins0 + wins1);
  } else {
    if (decided >= static_cast<int>(count)) return -1;
    // With nothing open, the next sub-match is opened so that play can go on. At 2-2 in a tie of
    // 5, decided is 4, so index 4 becomes playable and 5 are shown. If no slot is left, the result
    // is -1.
    m_subMatches[static_cast<size_t>(decided)].m_status = kMatchPlayable;
    out = std::max(out, decided + 1);
  }
  return IsActive() ? 2 : 0;
}

// Writes a sub-match win as a set of the tie, 11-0 or 0-11 (6 in place of 11 for the shorter
// kind), so that the tie can be finished like a single match. The index is taken before the set is
// added, since it is the place the new set will have.
bool CTMatch::AddSubMatchWin(int winnerSide, int& wins0, int& wins1) {
  if (winnerSide != 1 && winnerSide != 2) return false;
  const int index = static_cast<int>(m_sets.size());
  const int points = GetFormat().GameKindAt(index) == kLiveKindDecidingTo6 ? 6 : 11;
  if (winnerSide == 1) {
    m_sets.emplace_back(points, 0);
    ++wins0;
  } else {
    m_sets.emplace_back(0, points);
    ++wins1;
  }
  return true;
}

// Finds the winner of a tie level on sub-matches: first by sets won over all sub-matches, then by
// points, then by toss. With sets 8-8 and points 150-147 side 1 wins. A set without a winner
// throws, as it would falsify the balance.
int CTMatch::BreakFourMatchTie() {
  m_tossLock = 0;
  int setBalance = 0;
  int64_t pointBalance = 0;
  for (const CTMatch& sub : m_subMatches) {
    const CLiveScoreFormat format = sub.GetFormat();
    for (size_t i = 0; i < sub.m_sets.size(); ++i) {
      const CSetScore& set = sub.m_sets[i];
      const int w = set.Winner(format.GameKindAt(static_cast<int>(i)));
      if (w == 1) {
        ++setBalance;
      } else if (w == 2) {
        --setBalance;
      } else {
        throw std::runtime_error("invalid score #2");
      }
      pointBalance += static_cast<int64_t>(set.pointsA) - set.pointsB;
    }
  }
  if (setBalance > 0) return 1;
  if (setBalance < 0) return 2;
  if (pointBalance > 0) return 1;
  if (pointBalance < 0) return 2;
  // Sets and points are level, so the toss decides: the flag set means side 2, unset means side 1.
  // m_tossLock at 1 is what lets SetLiveCountFlag change that flag; the reset at the top takes
  // this permission back when the count alone decides.
  m_tossLock = 1;
  return (m_liveFlags & kLiveFlagTieBreakToss) != 0 ? 2 : 1;
}

bool CTMatch::SetLiveCountFlag(bool on) {
  if (m_tossLock == 0) return false;
  if (on) {
    m_liveFlags |= kLiveFlagTieBreakToss;
  } else {
    m_liveFlags &= ~kLiveFlagTieBreakToss;
  }
  return true;
}

void CopyTieBreakToss(CTMatch* destination, const CTMatch* source) {
  if (destination == nullptr || source == nullptr) return;
  // SetLiveCountFlag refuses while m_tossLock is 0, so it is set to 1 for the call and then given
  // the source's value.
  destination->m_tossLock = 1;
  destination->SetLiveCountFlag((source->m_liveFlags & kLiveFlagTieBreakToss) != 0);
  destination->m_tossLock = source->m_tossLock;
}

// Looks at the sub-matches up to the number of wins needed and reports whether one of them is
// active.
bool CTMatch::HasPlayedSubMatches() const {
  CGaraSquadraCode code;
  const CGaraSquadraSubType::CVariant* variant = FindTeamVariant(m_teamCode, &code);
  if (variant == nullptr) return false;
  const size_t wins = static_cast<size_t>(std::max(0, variant->winsNeeded));
  for (size_t i = 0; i < wins && i < m_subMatches.size(); ++i) {
    if (m_subMatches[i].IsActive()) return true;
  }
  return false;
}

int CTMatch::CountRealParticipants() const {
  int count = 0;
  for (const CMember* p : m_participant) {
    if (p != nullptr && !p->IsPlaceholder()) ++count;
  }
  return count;
}

// Both participants must be known: a match with an empty side has no placeholder in this sense,
// even if the other side is one.
bool CTMatch::HasPlaceholder() const {
  return m_participant[0] != nullptr && m_participant[1] != nullptr &&
         (m_participant[0]->IsPlaceholder() || m_participant[1]->IsPlaceholder());
}

bool CTMatch::HasPlaceholderOfKind(int kind) const {
  return m_participant[0] != nullptr && m_participant[1] != nullptr &&
         (m_participant[0]->GetPlaceholderKind() == kind ||
          m_participant[1]->GetPlaceholderKind() == kind);
}

// Turns missing participants into absences, where bit 0 of the mask stands for the first side and
// bit 1 for the second. FinishResult then completes the match. Returns 0 and changes nothing when
// neither side is missing.
int CTMatch::SetWalkoverFromMissing() {
  switch (MissingPartsMask(3)) {
    case 1:
      m_sideOutcome[0] = kOutcomeAbsent;
      m_sideOutcome[1] = kOutcomePlayed;
      break;
    case 2:
      m_sideOutcome[0] = kOutcomePlayed;
      m_sideOutcome[1] = kOutcomeAbsent;
      break;
    case 3:
      m_sideOutcome[0] = m_sideOutcome[1] = kOutcomeAbsent;
      break;
    default:
      return 0;
  }
  m_status = kMatchInProgress;
  FinishResult();
  return 1;
}

// Finishes a match that has a placeholder without play: the other side wins with the full number
// of sets and the placeholder is marked absent. The result counts as validated at once.
bool CTMatch::ResolvePlaceholderWalkover() {
  if (!HasPlaceholder()) return false;
  m_status = kMatchFinished;
  const int n = GetSetsToWin();
  const CMember* first = m_participant[0];
  const CMember* second = m_participant[1];
  // A real participant beats a placeholder. Between two placeholders the lower value wins, and the
  // first side on equal values: 3 against 5 gives side 1, 5 against 3 gives side 2.
  const bool firstWins =
      second->IsPlaceholder() &&
      (!first->IsPlaceholder() || first->GetPlaceholderValue() <= second->GetPlaceholderValue());
  if (firstWins) {
    m_setsWon[0] = n;
    m_setsWon[1] = 0;
    m_sideOutcome[0] = kOutcomePlayed;
    m_sideOutcome[1] = kOutcomeAbsent;
    m_winnerSide = 1;
  } else {
    m_sideOutcome[0] = kOutcomeAbsent;
    m_sideOutcome[1] = kOutcomePlayed;
    m_setsWon[0] = 0;
    m_setsWon[1] = n;
    m_winnerSide = 2;
  }
  m_validated = 1;
  return true;
}

// Whatever is stored per side must be exchanged here, sub-matches included; a new per-side field
// has to be added or it will stay with the wrong side.
void CTMatch::SwapSides() {
  CLiveScore::SwapSides();
  std::swap(m_participant[0], m_participant[1]);
  std::swap(m_partner[0], m_partner[1]);
  std::swap(m_setsWon[0], m_setsWon[1]);
  std::swap(m_absence[0], m_absence[1]);
  std::swap(m_sideOutcome[0], m_sideOutcome[1]);
  for (CSetScore& set : m_sets) std::swap(set.pointsA, set.pointsB);
  for (CTMatch& sub : m_subMatches) sub.SwapSides();
  // The winner is stored as 1 or 2, not as an index, and 0 (no winner) stays.
  if (m_winnerSide == 1) {
    m_winnerSide = 2;
  } else if (m_winnerSide == 2) {
    m_winnerSide = 1;
  }
}

// ---- Copying results and comparing matches ----

bool CopyMatchResult(CTMatch* destination, const CTMatch* source) {
  if (destination == nullptr || source == nullptr) return false;
  // Copying a match onto itself changes nothing and just runs the consistency check.
  if (destination == source) return destination->IsLiveScoreConsistent(false);
  destination->m_validated = source->m_validated;
  if (destination->m_sets.size() != source->m_sets.size() ||
      !std::equal(destination->m_sets.begin(), destination->m_sets.end(), source->m_sets.begin())) {
    destination->m_sets = source->m_sets;
  }
  destination->m_winnerSide = source->m_winnerSide;
  destination->m_status = source->m_status;
  // Assigns the live-score part alone. Participants and sub-matches of the destination are not
  // touched, so the result of a tie is copied without its sub-matches.
  static_cast<CLiveScore&>(*destination) = static_cast<const CLiveScore&>(*source);
  destination->SetSetsToWin(source->GetSetsToWin());
  for (int s = 0; s < 2; ++s) {
    destination->m_setsWon[s] = source->m_setsWon[s];
    destination->m_sideOutcome[s] = source->m_sideOutcome[s];
    destination->m_absence[s] = source->m_absence[s];
  }
  return destination->IsLiveScoreConsistent(false);
}

namespace {

bool SameSet(const CSetScore& a, const CSetScore& b) {
  return a.pointsA == b.pointsA && a.pointsB == b.pointsB &&
         (a.flags & CSetScore::kFlagRaised) == (b.flags & CSetScore::kFlagRaised);
}

bool SameSets(const std::vector<CSetScore>& a, const std::vector<CSetScore>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameSet);
}

bool SameMember(const CMember* a, const CMember* b) {
  return a != nullptr && b != nullptr && a->IsSameFull(*b);
}

// Finished and completed count as the same thing when results are compared.
bool IsDecided(int status) { return status == kMatchFinished || status == kMatchCompleted; }

}  // namespace

int MatchesEqual(const CTMatch* a, const CTMatch* b) {
  // Returns 1 for equal, 0 for different and -1 when a match is null.
  if (a == nullptr || b == nullptr) return -1;
  if (a == b) return 1;
  if (a->m_status != b->m_status || a->GetSetsToWin() != b->GetSetsToWin() ||
      a->m_teamCode != b->m_teamCode || a->m_round != b->m_round ||
      a->m_groupPosition != b->m_groupPosition) {
    return 0;
  }
  // Before the finish, equal status and settings are enough: participants and scores entered so
  // far are not compared.
  if (a->m_status < kMatchFinished) return 1;
  for (int s = 0; s < 2; ++s) {
    if (!SameMember(a->m_participant[s], b->m_participant[s])) return 0;
  }
  if (a->m_sideOutcome[0] != b->m_sideOutcome[0] || a->m_sideOutcome[1] != b->m_sideOutcome[1]) {
    return 0;
  }
  if (!SameSets(a->m_sets, b->m_sets)) return 0;
  if (a->m_teamCode == 0) return 1;
  CGaraSquadraCode code;
  // The toss matters just for the four-match variant, so differences in it are ignored for other
  // ties.
  if (code.Unpack(a->m_teamCode, true) && code.IsFourMatchVariant()) {
    if (a->m_tossLock != b->m_tossLock ||
        (a->m_liveFlags & kLiveFlagTieBreakToss) != (b->m_liveFlags & kLiveFlagTieBreakToss)) {
      return 0;
    }
  }
  if (a->m_subMatches.size() != b->m_subMatches.size()) return 0;
  for (size_t i = 0; i < a->m_subMatches.size(); ++i) {
    const int result = MatchesEqual(&a->m_subMatches[i], &b->m_subMatches[i]);
    if (result != 1) return result;
  }
  return 1;
}

// Returns the code of the first difference found, in the order of the checks, and 5 for equal
// matches; MatchDiffName gives the text. Sets won are compared before absences within a side, but
// side 0 comes wholly before side 1. For 3-1 against 3-2 with equal outcomes side 0 passes and
// side 1 gives 1.
int CompareMatches(const CTMatch& left, const CTMatch& right) {
  if (left.m_validated != right.m_validated) return 0;
  for (int s = 0; s < 2; ++s) {
    if (left.m_setsWon[s] != right.m_setsWon[s]) return 1;
    if (left.m_sideOutcome[s] != right.m_sideOutcome[s] ||
        left.m_absence[s] != right.m_absence[s]) {
      return 2;
    }
  }
  if (left.m_winnerSide != right.m_winnerSide) return 1;
  if (left.GetSetsToWin() != right.GetSetsToWin() ||
      left.GetGameKindFlags() != right.GetGameKindFlags()) {
    return 3;
  }
  if (!(IsDecided(left.m_status) && IsDecided(right.m_status)) && left.m_status != right.m_status) {
    return 4;
  }
  if (!SameSets(left.m_sets, right.m_sets)) return 1;
  return 5;
}

std::string MatchDiffName(int code) {
  switch (code) {
    case 0:
      return "mancata corrispondenza nelle validazioni";
    case 1:
      return "risultati differenti";
    case 2:
      return "inconsistenza fra assenze, ritiri e presenze";
    case 3:
      return "mancata corrispondenza proprieta' (i.e.: numero di set da vincere)";
    case 4:
      return "mancata corrisponenda di stato";
    case 5:
      return "match uguali";
    default:
      return "sconosciuto";
  }
}

// Orders by day and time, with matches that have no day after those that have one and null last.
// Two matches without a day are equal here.
int CompareMatchTimes(const CTMatch* a, const CTMatch* b) {
  if (a == nullptr) return b != nullptr ? 1 : 0;
  if (b == nullptr) return -1;
  if (a->GetDay() < 0) return b->GetDay() >= 0 ? 1 : 0;
  if (b->GetDay() < 0) return -1;
  // Day and second are joined in 64 bits, since days times 86400 would leave the int range: day 10
  // at second 3600 gives 867600.
  const int64_t ta = static_cast<int64_t>(a->GetDay()) * 86400 + a->GetStartSecond() % 86400;
  const int64_t tb = static_cast<int64_t>(b->GetDay()) * 86400 + b->GetStartSecond() % 86400;
  if (ta < tb) return -1;
  return ta > tb ? 1 : 0;
}

// A higher number means a closer relation: 1 for different regions, 2 for different clubs in one
// region, 3 when just the province differs and 4 when all three agree.
int CompareSeparationKeys(int region1, int club1, int province1, int region2, int club2,
                          int province2) {
  if (region1 != region2) return 1;
  if (club1 != club2) return 2;
  return province1 == province2 ? 4 : 3;
}

// Gives the closest relation between the two sides, or 0 when it can't be told. For pairs, both
// persons of one side are compared with both of the other, and the highest level counts: levels 1,
// 1, 2 and 4 give 4.
int CTMatch::GetSeparationLevel() const {
  if (m_participant[0] == nullptr || m_participant[1] == nullptr) return 0;
  SeparationKeys keys0{};
  SeparationKeys keys1{};
  const int count0 = m_participant[0]->GetSeparationKeys(keys0);
  const int count1 = m_participant[1]->GetSeparationKeys(keys1);
  if (count0 != count1 || count0 < 1 || count0 > 2) return 0;
  auto level = [&](int i, int j) {
    // Each person takes four values in the keys. The first is left out of the comparison, and
    // region, club and province follow.
    const int* a = keys0.data() + 4 * i;
    const int* b = keys1.data() + 4 * j;
    return CompareSeparationKeys(a[1], a[2], a[3], b[1], b[2], b[3]);
  };
  int best = 0;
  for (int i = 0; i < count0; ++i) {
    for (int j = 0; j < count0; ++j) best = std::max(best, level(i, j));
  }
  return best < 1 ? 0 : best;
}

}  // namespace qorn
