// The results export for the central database: how a decided match (or each singles sub-match
// of a team tie) fills the flat export record, the walkover form, and the ";"-separated line.
#include "model/match_export.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/text_helpers.h"
#include "foundation/text_row.h"
#include "model/match.h"
#include "model/member.h"
#include "model/team_formats.h"

namespace qorn {

// Turns a decided match into lines of the results export. FillResultRecord refuses a match that is
// undecided or lacks a participant, then fills the caller's record once or, for a team tie, lets
// FillTeamResultRecords refill the same record for one exported sub-match after another. Both
// paths take players, sets and winner from FillMatchValues, add number, table and time, and end in
// WriteLine, which formats the record with GetLine. Values such as yearId, roundCode and
// formatCode are not set here, so the caller must have put them in the record first.
std::string IntToText(int value) { return StringFormat("%d", value); }

int CExportMatch::SetWalkover(int kind, int setsToWin) {
  int a = 0;
  int b = 0;
  switch (kind) {
    case 0:
      a = 11;
      break;
    case 1:
      b = 11;
      break;
    case 2:
      break;
    default:
      // Leaves before a field is written, so an unknown kind keeps the record as it was.
      return 0;
  }
  // Keeps n within the setPoints arrays. Kind 0 with 3 sets to win gives three sets of 11-0, four
  // of 0-0 and a set count of 3.
  const int n = std::clamp(setsToWin, 0, kMaxSets);
  for (int i = 0; i < kMaxSets; ++i) {
    setPoints[0][i] = i < n ? a : 0;
    setPoints[1][i] = i < n ? b : 0;
  }
  setCount = n;
  walkoverMark = -1;
  walkoverFlag = 1;
  return 1;
}

std::string CExportMatch::GetLine() const {
  CTextRow row;
  auto addUnsigned = [&row](int32_t v) { row.AddUnsigned(static_cast<unsigned>(v), 0); };
  auto addSigned = [&row](int32_t v) { row.AddInt(v, 0); };
  row.AddText("NULL", 0);
  addUnsigned(yearId);
  addUnsigned(committeeId);
  addUnsigned(tournamentId);
  addUnsigned(competitionType);
  if (doubles) {
    for (const int32_t id : playerIds) addUnsigned(id);
  } else {
    // Side s keeps its players at 2 * s and 2 * s + 1, so 0 and 2 are the first players of the two
    // sides.
    addUnsigned(playerIds[0]);
    addUnsigned(playerIds[2]);
  }
  addSigned(roundCode);
  addSigned(sheetNumber);
  addUnsigned(phaseValues[4]);
  // Unplayed sets still take two empty fields, so the fields after them keep their position
  // whatever the set count.
  for (int i = 0; i < kMaxSets; ++i) {
    if (i < setCount) {
      addSigned(setPoints[0][i]);
      addSigned(setPoints[1][i]);
    } else {
      row.AddText(std::string(), 0);
      row.AddText(std::string(), 0);
    }
  }
  row.AddText(IntToText(walkoverMark), 0);
  row.AddText("0", 0);
  addSigned(winnerSide);
  addSigned(matchNumber);
  if (table < 1) {
    row.AddText(std::string(), 0);
  } else {
    addSigned(table);
  }
  row.AddText(timeText, 0);
  addSigned(formatCode);
  return row.Join(";");
}

int CExportMatch::WriteLine(std::FILE* file) const {
  if (file == nullptr) return 0;
  const std::string line = GetLine() + "\r\n";
  return std::fwrite(line.data(), 1, line.size(), file) == line.size() ? 1 : 0;
}

namespace {

// The players, sets, winner and walkover form of one single match or sub-match.
void FillMatchValues(const CTMatch& match, CExportMatch& record) {
  // The record is reused from match to match; without this a side with no participant would keep
  // the previous ids.
  for (int32_t& id : record.playerIds) id = 0;
  for (int side = 0; side < 2; ++side) {
    if (const CMember* member = match.GetParticipant(side); member != nullptr) {
      int a = 0;
      int b = 0;
      member->GetIds(&a, &b);
      record.playerIds[2 * side] = a;
      record.playerIds[2 * side + 1] = b;
    }
  }
  const std::vector<CSetScore>& sets = match.GetSetScores();
  record.setCount = static_cast<int32_t>(std::min<size_t>(sets.size(), CExportMatch::kMaxSets));
  record.maxSets = match.GetMaxSets();
  record.walkoverMark = 0;
  record.winnerSide = match.GetWinnerSide();
  for (int i = 0; i < CExportMatch::kMaxSets; ++i) {
    const bool played = i < record.setCount;
    record.setPoints[0][i] = played ? sets[static_cast<size_t>(i)].pointsA : 0;
    record.setPoints[1][i] = played ? sets[static_cast<size_t>(i)].pointsB : 0;
  }
  // Runs after the played sets are copied, because SetWalkover replaces points, set count and
  // mark. The kind names the winner, so an absent side 0 gives kind 1.
  const bool absent0 = match.GetSideOutcome(0) == kOutcomeAbsent;
  const bool absent1 = match.GetSideOutcome(1) == kOutcomeAbsent;
  const int n = match.GetSetsToWin();
  if (absent0 && absent1) {
    record.SetWalkover(2, n);
  } else if (absent0) {
    record.SetWalkover(1, n);
  } else if (absent1) {
    record.SetWalkover(0, n);
  } else {
    record.walkoverFlag = 0;
  }
}

}  // namespace

int CTMatch::FillResultRecord(std::FILE* file, CExportMatch& record) const {
  if (m_status < kMatchCancelled || MissingPartsMask(3) != 0) return 0;
  if (m_teamCode != 0) {
    // The team path overwrites doubles for each slot; the caller's value is put back for the next
    // match.
    const bool doubles = record.doubles;
    const int result = FillTeamResultRecords(file, record);
    record.doubles = doubles;
    return result;
  }
  FillMatchValues(*this, record);
  record.matchNumber = m_number;
  record.table = m_table;
  record.timeText = GetTimeText(true);
  return record.WriteLine(file) <= 0 ? -1 : 1;
}

int CTMatch::FillTeamResultRecords(std::FILE* file, CExportMatch& record) const {
  const CGaraSquadraSubType::CVariant* found = FindTeamVariant(m_teamCode);
  if (found == nullptr) return -1;
  const CGaraSquadraSubType::CVariant& variant = *found;
  for (size_t i = 0; i < m_subMatches.size(); ++i) {
    const CTMatch& sub = m_subMatches[i];
    if (sub.m_status <= kMatchInProgress) continue;
    record.doubles = i < variant.slots.size() && IsDoublesSlot(variant.slots[i]);
    // Doubles sub-matches are not exported.
    if (record.doubles) continue;
    FillMatchValues(sub, record);
    // Tie 12 with sub-match number 3 is exported as 123. The product is formed in 64 bits so that
    // it cannot overflow before the cast.
    record.matchNumber = static_cast<int32_t>(static_cast<int64_t>(m_number) * 10 + sub.m_number);
    record.table = m_table;
    record.timeText = GetTimeText(true);
    // Stops at the first failed write; lines already written for this tie stay in the file.
    if (record.WriteLine(file) <= 0) return -1;
  }
  return 1;
}

}  // namespace qorn
