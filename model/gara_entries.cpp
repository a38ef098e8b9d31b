// Entries, fees, substitutions, final rankings and the quick score-sheet list of a competition.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/match_export.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "model/tournament.h"

namespace qorn {

// ---------------------------------------------------------------------------------------------
// Entries

int CGara::AddEntry(CMember* member, double fee) {
  // A missing member, an amount that cannot be converted and a refusal by the entry list all give
  // 0, so callers learn only whether the entry was added.
  if (member == nullptr) return 0;
  // A fee that is not 0 or more (a negative one, or not a number) means the default fee.
  const double amount = fee >= 0.0 ? fee : m_defaultFee;
  int32_t cents = 0;
  if (!AmountToCents(amount, &cents)) return 0;
  return m_entries->Add(CMemberRef(member), cents) == 1 ? 1 : 0;
}

// Returns how many entries differ from the default fee. With countOnly this is a trial run that
// changes nothing; otherwise the same entries are also updated.
int CGara::UpdateEntryFees(bool countOnly) {
  int32_t cents = 0;
  // A default fee that cannot be converted, or is negative, is never spread over the entries.
  if (!AmountToCents(m_defaultFee, &cents) || cents < 0) return 0;
  int changed = 0;
  for (int i = 0; i < m_entries->Count(); ++i) {
    CIscrizione entry;
    if (!m_entries->GetEntry(i, &entry) || entry.fee == cents) continue;
    ++changed;
    if (countOnly) continue;
    // The entry was read whole and is written back whole, so its other fields keep their values.
    entry.fee = cents;
    m_entries->SetEntry(i, entry);
  }
  return changed;
}

int CGara::GetRatingPlayerCount() const {
  switch (GetKind()) {
    case 2:
      return 2;
    case 3: {
      const CGaraSquadraSubType::CVariant* variant = TeamVariant();
      // Throws instead of returning a number, because no count can be derived without a variant.
      // RecalcTeamPoints lets this exception through to its caller.
      if (variant == nullptr) throw std::runtime_error("?invalid value");
      return variant->playersPerSide;
    }
    default:
      return 1;
  }
}

void CGara::RecalcTeamPoints() {
  const int n = GetRatingPlayerCount();
  // A count of 1 means singles or one player per side, where there are no combined points to
  // recalculate.
  if (n < 2) return;
  for (int i = 0; i < m_entries->Count(); ++i) {
    CMember* member = m_entries->GetMember(i);
    if (member == nullptr || !member->IsLeader()) continue;
    // The unchecked cast relies on the leader test just above it; keep the two together.
    static_cast<CLeader*>(member)->RecalcPoints(n);
  }
}

// ---------------------------------------------------------------------------------------------
// Substitution

bool CGara::CanSubstitutePlayers() const {
  return m_tournament && m_tournament->CanSubstitutePlayers();
}

// Returns 1 when the substitution is made or, in a trial run, possible. It returns 0 if there is
// nothing to do or the members do not fit, and a negative code for a refusal. The matches change
// first, then the entry, then the draw's list of entrants.
int CGara::SubstitutePlayer(const CSubstitutionRequest& request, CSubstitutionResult* result) {
  if (!m_tournament) return 0;
  CMember* newMember = request.memberToEnter;
  CMember* oldMember = request.memberToReplace;
  if (newMember == nullptr || oldMember == nullptr) return 0;
  if (m_entries->IndexOf(newMember) > 0) return 0;
  CIscrizione entry;
  // The member found must be the entry itself, so an entry that merely leads to a different member
  // is not accepted.
  if (!m_entries->GetEntryOf(oldMember, &entry) || entry.member != oldMember) return 0;
  // The kinds are narrowed to 8 bits below. A value such as 200 would not survive that, so it is
  // refused before the conversion.
  if (request.expectedKind < INT8_MIN || request.expectedKind > INT8_MAX ||
      request.newKind < INT8_MIN || request.newKind > INT8_MAX) {
    return -2;
  }
  CEntrySubstitution substitution;
  substitution.newMember = newMember;
  substitution.oldMember = oldMember;
  substitution.expectedKind = static_cast<int8_t>(request.expectedKind);
  substitution.newKind = static_cast<int8_t>(request.newKind);
  // The entries are asked first, so that a refusal leaves the matches untouched too.
  substitution.checkOnly = true;
  if (!m_entries->ReplaceMember(substitution)) return -2;

  CSubstitutionResult counters;
  // The counters decide the result even if the caller did not ask for them, so a local set stands
  // in.
  CSubstitutionResult* out = result != nullptr ? result : &counters;
  const int replaced = m_tournament->SubstitutePlayer(request, out);
  if (replaced < 0) return replaced;
  // A trial run ends here, before the entries are touched.
  if (request.checkOnly != 0) return out->matchesThatWouldChange > 0 ? 1 : 0;
  // If no match changed, the entry keeps its old member as well, so entries and matches stay in
  // step.
  if (out->matchesChanged <= 0) return 0;

  substitution.checkOnly = false;
  if (!m_entries->ReplaceMember(substitution)) return -2;
  m_tournament->ReplaceEntrant(request);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Results

int CGara::GetFinalRanking(CPlacementList& ranking) const {
  // Cleared before anything else, so an older ranking does not survive when there is no draw.
  ranking.clear();
  if (!m_tournament) return 0;
  CPlacementList placings;
  const int result = m_tournament->GetFinalPlacings(placings);
  for (const CPlacement& p : placings) {
    CIscrizione entry;
    // A placing without an entry gives -1, possibly after some places were already added, so the
    // ranking is not complete in that case.
    if (!m_entries->GetEntryOf(p.member, &entry)) return -1;
    // Entrants under a sanction keep their entry but take no place.
    if (entry.flags == 0) ranking.push_back(p);
  }
  // This is the phase object's own result, not the number of places left after the filter.
  return result;
}

int CGara::FindEntrantPosition(const CMember* member, int* position, int* phase) const {
  // Before the draw, an entrant is reported at position -1 in phase 0, and this counts as success.
  if (!m_tournament) {
    if (position != nullptr) *position = -1;
    if (phase != nullptr) *phase = 0;
    return 1;
  }
  return m_tournament->GetFinalPosition(member, position, phase);
}

int CGara::DescribeEntrantMatch(const CMember* member, CEntrantPosition* position) const {
  if (!m_tournament || position == nullptr) return -1;
  const int found = m_tournament->LocateEntrant(member, position);
  if (found > 0 && position->match != nullptr) {
    const CTMatch& match = *position->match;
    AddInfoLine(&position->info, "Numero incontro", StringFormat("%d", match.GetNumber()));
    const int winner = match.GetWinnerSide();
    if (winner == 1 || winner == 2) {
      const auto holds = [member](const CMember* side) {
        // A player also belongs to a side when the side is a pair or team containing that player.
        return side != nullptr && (side == member || side->Contains(member));
      };
      const bool first = holds(match.GetParticipant(0));
      const bool second = holds(match.GetParticipant(1));
      if (first || second) {
        // Winner sides count from 1 but participants from 0: a member found in participant 1 has
        // won when the winner is 2.
        const bool won = (first && winner == 1) || (second && winner == 2);
        AddInfoLine(&position->info, "Risultato", won ? "Incontro vinto" : "Incontro perso");
      }
    }
  }
  return found;
}

int CGara::CollectAbsences(const CMember* member, CAbsenceList* list) const {
  // Emptied even if there is no draw, so the caller does not see absences from an earlier call.
  if (list != nullptr) list->entries.clear();
  if (!m_tournament) return -1;
  return m_tournament->CollectAbsences(member, list);
}

int CGara::ExportResults(std::string& text, CExportMatch* record) const {
  if (record == nullptr) return 0;
  // The type and the doubles flag are filled in before the draw is tested, so they are set even
  // when the result is 0.
  record->competitionType = m_typeId;
  record->doubles = GetKind() == kKindDoubles;
  if (!m_tournament) return 0;
  record->formatCode = m_tournament->GetFormatCode();
  return m_tournament->ExportResults(text, record);
}

// ---------------------------------------------------------------------------------------------
// Quick score sheets

int CGara::TrimMatchArchive(int32_t kind, int32_t groupOrLevel, int32_t index) {
  // Tuples compare from left to right. With the limit (2, 1, 3), a record at (2, 1, 2) stays,
  // while (2, 1, 3), (2, 2, 0) and (3, 0, 0) are removed.
  const auto limit = std::make_tuple(kind, groupOrLevel, index);
  int removed = 0;
  // Runs backwards, so removing a record does not shift those still to be visited.
  for (int i = m_archive.Count() - 1; i >= 0; --i) {
    const CRefertinoRecord& r = m_archive.At(i);
    if (std::make_tuple(r.GetPositionKind(), r.GetGroupOrLevel(), r.GetPosition()) < limit) {
      continue;
    }
    m_archive.RemoveAt(i);
    ++removed;
  }
  return removed;
}

void CGara::CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                                const CMatchFilter& filter) const {
  records.clear();
  if (!m_tournament) return;
  m_tournament->CollectMatchRecords(records, filter);
  for (CRefertinoRecord& record : records) {
    // The phase object does not supply these texts, so the competition adds its name and the
    // match's number and logistics to each record afterwards.
    record.Match().SetNote(m_name);
    record.SetTimeText(record.GetMatch().GetNumberAndLogisticsText(false, false));
  }
}

int CGara::AddToMatchArchive(const CRefertinoRecord& record) {
  return m_archive.Add(record) == 1 ? 1 : 0;
}

int CGara::NextMatchRecordNumber() const {
  // Looks at both the draw and the archive, so a new number clashes with neither. Starting from 1,
  // the first number given out is 2.
  int32_t highest = 1;
  if (m_tournament) {
    std::vector<CRefertinoRecord> records;
    m_tournament->CollectMatchRecords(records, CDMNoFilter());
    for (const CRefertinoRecord& r : records) highest = std::max(highest, r.GetMatchNumber());
  }
  for (const CRefertinoRecord& r : m_archive.Records()) {
    highest = std::max(highest, r.GetMatchNumber());
  }
  // At the largest value the number stays where it is, as adding 1 would overflow.
  return highest < INT32_MAX ? highest + 1 : INT32_MAX;
}

int CGara::AddNewKnockoutMatchRecords() {
  if (!m_tournament || !m_tournament->HasKnockoutPhase()) return 0;
  const int sheets = m_tournament->GetSheetCount();
  for (int i = 0; i < sheets; ++i) {
    // All sheets are checked before anything is collected, so a missing one means that no record
    // is added at all.
    if (m_tournament->GetSheet(i) == nullptr) return 0;
  }
  // The sheets label their own records (round and position); only the knock-out records of the
  // rounds, from the first playable one to the final, are taken.
  const CMatchFilter accept = [this](const CTMatch& match) {
    // Takes matches that have a positive status, no positive pairing state and a number not yet in
    // the archive, so repeated calls add only what is new.
    return match.GetPairingState() <= 0 && match.GetStatus() > 0 &&
           !m_archive.Contains(match.GetNumber());
  };
  std::vector<CRefertinoRecord> records;
  CollectMatchRecords(records, accept);
  int added = 0;
  for (const CRefertinoRecord& record : records) {
    if (record.GetPositionKind() != kSheetPositionKnockout) continue;
    // The match for third place is not a node of the rounds.
    if (record.GetGroupOrLevel() == 0 && record.GetPosition() == 1) continue;
    if (m_archive.Add(record) == 1) ++added;
  }
  return added;
}

}  // namespace qorn
