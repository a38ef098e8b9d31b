/*
 * Builds the club ranking of a meeting from the placings of the clubs' members. A walk calls the
 * Enter, Filter, Visit and Leave methods: FilterGara admits or refuses a competition, the group,
 * draw and TopX methods turn positions into placings, and AddPlacingPoints books the points per
 * person and club. LeaveGara files the competition's records, and LeaveMeeting adds everything up
 * into sorted rows. Points are whole tenths throughout, and placings count from 0. Reset clears
 * the club map and the counters, which EnterMeeting leaves in place, so a new walk needs it first.
 */
#include "rankings/classifica_societa.h"

#include <algorithm>
#include <cstdio>

#include "document/meeting.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/round.h"
#include "engines/standings.h"
#include "foundation/log_sink.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/retired_logic.h"
#include "platform/profile.h"

namespace qorn {

namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kSortColumnKey = "CSColumnOrder";

// Gives -1 without a competition or a type, which matches none of the groups tested below.
int TypeGroupOf(const CGara* gara) {
  const GaraTypeRecord* type = gara != nullptr ? gara->GetType() : nullptr;
  return type != nullptr ? type->group : -1;
}

// 2^n for the placings of a draw; a round count beyond any real draw gives no band at all.
int PlacingOfRound(int round) { return round >= 0 && round < 30 ? 1 << round : -1; }

}  // namespace

// The sort column of the list is read here and written back by the destructor, so the last value
// carries over to the next object.
CClassificaSocieta::CClassificaSocieta(CSocieta* clubs)
    : m_clubs(clubs), m_listSortColumn(GetProfileInt(kSettingsSection, kSortColumnKey, 1)) {
  Reset();
}

CClassificaSocieta::~CClassificaSocieta() {
  WriteProfileInt(kSettingsSection, kSortColumnKey, m_listSortColumn);
}

void CClassificaSocieta::Reset() {
  m_clubMap.clear();
  m_playerMap.clear();
  m_clubRows.clear();
  m_meetingAbsentees.clear();
  m_walked = 0;
  m_counted = 0;
  m_notConcluded = 0;
  m_refused = 0;
  m_notValid = 0;
  m_internalError.clear();
}

int CClassificaSocieta::GetClubTotal(const CGaraRecords& club) {
  int total = 0;
  for (const auto& [gara, players] : club) {
    for (const auto& [player, record] : players) total += record.points;
  }
  return total;
}

// Drops the tenths without rounding: 125 gives "12".
std::string CClassificaSocieta::FormatPoints(int tenths) { return std::to_string(tenths / 10); }

std::string CClassificaSocieta::FormatCellPoints(int tenths) {
  const int rest = tenths % 10;
  if (rest == 0) return std::to_string(tenths / 10);
  // The byte 0xBD is the one-half sign in Latin-1, so 125 gives 12 followed by that sign. The text
  // is therefore not UTF-8.
  if (rest == 5) return std::to_string(tenths / 10) + "\xBD";
  char text[32];
  // "%.lf" means no decimals, so other rests are rounded: 123 gives "12" and 127 gives "13".
  std::snprintf(text, sizeof text, "%.lf", tenths / 10.0);
  return text;
}

bool CClassificaSocieta::IsParalympicGroupsAndKnockout(const CGara* gara) {
  if (gara == nullptr || gara->GetTournament() == nullptr) return false;
  const int group = TypeGroupOf(gara);
  return (group == 19 || group == 22) && gara->GetTournament()->GetFormatCode() == kFormulaCombined;
}

// FilterGara raises exactly one of the last four counters for each competition walked, so together
// they add up to the first.
int CClassificaSocieta::GetInfo(CPropertyList* list, int) const {
  AddInfoLine(list, "Num. complessivo di gare", std::to_string(m_walked));
  AddInfoLine(list, "Num. di gare conteggiate", std::to_string(m_counted));
  AddInfoLine(list, "Gare non ancora terminate", std::to_string(m_notConcluded));
  AddInfoLine(list, "Gare non della fascia scelta", std::to_string(m_refused));
  AddInfoLine(list, "Gare non valide x punti sqaudra", std::to_string(m_notValid));
  return 1;
}

// A null competition asks for the absentees of the whole meeting. A leader is replaced by its
// components, because points are booked to persons and the exclusion is looked up per person.
void CClassificaSocieta::CollectAbsentees(CMemberSet* set, CGara* gara) const {
  if (set == nullptr || GetMeeting() == nullptr) return;
  CRetiredLogic logic(gara);
  logic.Extract(GetMeeting(), 1);
  for (CMember* member : logic.Absent()) {
    if (member == nullptr) continue;
    if (member->IsLeader()) {
      for (int i = 0; i < member->ComponentCount(); ++i) {
        if (CMember* component = member->ComponentAt(i); component != nullptr)
          set->insert(component);
      }
    } else {
      set->insert(member);
    }
  }
}

// Requires an entry in the current competition with no flag set. A null member gives false, so
// callers can pass the winner or loser of an undecided match unchecked.
bool CClassificaSocieta::IsCountedEntry(CMember* member) const {
  CGara* gara = GetGara();
  if (member == nullptr || gara == nullptr) return false;
  CIscrizione entry;
  return gara->Entries().GetEntryOf(member, &entry) && entry.flags == 0;
}

// With m_globalAbsences an absence anywhere in the meeting excludes the member; otherwise just one
// in the current competition does.
bool CClassificaSocieta::IsExcluded(CMember* member) const {
  const CMemberSet& set = m_globalAbsences ? m_meetingAbsentees : m_garaAbsentees;
  return set.count(member) != 0;
}

// Empties all results, so that no half-built ranking can be shown beside the error text.
bool CClassificaSocieta::Fail(const std::string& text) {
  m_internalError = text;
  m_clubMap.clear();
  m_playerMap.clear();
  m_clubRows.clear();
  m_details.clear();
  LogMessage(kLogError, "Classifica di societa': %s", text.c_str());
  return false;
}

int CClassificaSocieta::EnterMeeting(CManifestazione*) {
  m_details.clear();
  m_meetingAbsentees.clear();
  m_unionAbsentees.clear();
  m_garaAbsentees.clear();
  m_garaRecords.clear();
  m_paralympicPending.clear();
  m_internalError.clear();
  CollectAbsentees(&m_meetingAbsentees, nullptr);
  return 1;
}

int CClassificaSocieta::FilterGara(CGara* gara) {
  ++m_walked;
  m_garaRecords.clear();
  m_garaAbsentees.clear();
  // Comes before the checks, so refused competitions also add their absentees to the union that
  // LeaveMeeting compares. Each refusal calls EndCompetition for the same reason.
  CollectAbsentees(&m_garaAbsentees, gara);
  // The order of the checks picks the counter: a competition that earns no club points is counted
  // here even if it is also unfinished.
  if (gara->GetClubPoints() == 0) {
    ++m_notValid;
    EndCompetition(gara);
    return 0;
  }
  m_paralympicPending.clear();
  if (!gara->IsConcluded()) {
    ++m_notConcluded;
    EndCompetition(gara);
    return 0;
  }
  if (!m_scoreTables.SetCompetition(gara, m_band)) {
    ++m_refused;
    EndCompetition(gara);
    return 0;
  }
  ++m_counted;
  return 1;
}

void CClassificaSocieta::EndCompetition(CGara* gara) {
  // Moves the competition's absentees into the union and empties their set, so no points may be
  // booked for this competition afterwards.
  m_unionAbsentees.insert(m_garaAbsentees.begin(), m_garaAbsentees.end());
  m_garaAbsentees.clear();
  LogMessage(kLogInfo, "Gara: [%s] > %s", gara->GetSigla().c_str(), gara->GetName().c_str());
}

int CClassificaSocieta::LeaveGara(CGara* gara) {
  EndCompetition(gara);
  CDetail detail;
  detail.gara = gara;
  detail.records.assign(m_garaRecords.begin(), m_garaRecords.end());
  // Most points first; equal points are ordered by the better, that is lower, placing.
  std::sort(detail.records.begin(), detail.records.end(),
            [](const CCreditedRecord& a, const CCreditedRecord& b) {
              if (a.second.points != b.second.points) return a.second.points > b.second.points;
              return a.second.placing < b.second.placing;
            });
  for (const CCreditedRecord& record : detail.records) {
    const std::string name =
        record.second.entry != nullptr ? record.second.entry->GetDisplayName(false) : "";
    // Turns the stored values into readable ones: placing 0 with 50 points is logged as 1 and 5.0.
    LogMessage(kLogInfo, "   r: %2d, p: %4.1lf, %s", record.second.placing + 1,
               record.second.points / 10.0, name.c_str());
  }
  m_details.push_back(std::move(detail));
  m_garaRecords.clear();
  m_scoreTables.ResetContext();
  return 1;
}

int CClassificaSocieta::VisitGroupStanding(int position, const CGroupStandingsRow* row) {
  if (row == nullptr || row->member == nullptr) return 1;
  const bool disqualified = IsDisqualified(row->exclusionFlags);
  if (disqualified) return 1;
  CTournament* phase = GetPhase();
  const int formula = phase != nullptr ? phase->GetFormatCode() : -1;
  // In a single group the position is already the final placing. In a paralympic combined formula
  // the member is only noted here, and gets points in LeaveTreeTable if the draw never shows them.
  // Other formulas book nothing from groups.
  if (formula == kFormulaSingleGroup) {
    if (IsCountedEntry(row->member)) AddPlacingPoints(position, row->member, 0, false);
  } else if (IsParalympicGroupsAndKnockout(GetGara())) {
    m_paralympicPending.insert(row->member);
  }
  return 1;
}

int CClassificaSocieta::EnterTreeTable(CTreeTable*) {
  // The consolation draw earns nothing.
  return GetSheetIndex() == 1 ? 0 : 1;
}

int CClassificaSocieta::VisitTreeNode(int round, int index, CGTree* node) {
  if (node == nullptr) return 1;
  CMember* winner = node->GetWinner();
  CMember* loser = node->GetLoser();
  // Done before any return below, so whoever appears in the draw, even in an undecided match, is
  // no longer pending.
  if (!m_paralympicPending.empty()) {
    m_paralympicPending.erase(winner);
    m_paralympicPending.erase(loser);
    if (const CTMatch* match = node->GetMatch(); match != nullptr) {
      m_paralympicPending.erase(match->GetParticipant(0));
      m_paralympicPending.erase(match->GetParticipant(1));
    }
  }
  CTournament* phase = GetPhase();
  // Rounds 0 and 1 of a TopX draw book nothing here; the players of its last stage are ranked by
  // EnterLastTopXStage.
  if (phase != nullptr && phase->GetFormatCode() == kFormulaTopX && round <= 1) return 1;

  int winnerPlacing = 0;
  int loserPlacing = 1;
  int loserOffset = 0;
  // The match at index 0 gives placings 0 and 1. Any other match of round 0 asks for the points of
  // placing 2 for both sides, and the offset records its loser as 3.
  if (round == 0) {
    if (index != 0) {
      winnerPlacing = 2;
      loserPlacing = 2;
      loserOffset = 1;
    }
  } else {
    // Each side gets the last placing of its band: round 1 gives the winner 1 and the loser 3,
    // round 2 gives 3 and 7.
    const int band = PlacingOfRound(round);
    const int next = PlacingOfRound(round + 1);
    if (band < 0 || next < 0) return 1;
    winnerPlacing = band - 1;
    loserPlacing = next - 1;
  }
  if (IsCountedEntry(winner)) AddPlacingPoints(winnerPlacing, winner, 0, false);
  if (IsCountedEntry(loser)) AddPlacingPoints(loserPlacing, loser, loserOffset, false);
  return 1;
}

int CClassificaSocieta::LeaveTreeTable(CTreeTable*) {
  if (m_paralympicPending.empty() || !IsParalympicGroupsAndKnockout(GetGara())) return 1;
  // Members left in the groups come right behind the draw: with three rounds the placing is 8, one
  // after the 7 of the losers in round 2.
  const int placing = PlacingOfRound(GetRoundCount());
  if (placing < 0) return 1;
  // A copy: booking never changes the set, but the walk must not depend on it.
  const std::vector<CMember*> pending(m_paralympicPending.begin(), m_paralympicPending.end());
  // A sanctioned entry stays out here too, as everywhere else in the ranking.
  for (CMember* member : pending) {
    if (IsCountedEntry(member)) AddPlacingPoints(placing, member, 0, false);
  }
  return 1;
}

int CClassificaSocieta::EnterLastTopXStage(CGroupedMatches* stage) {
  if (stage == nullptr) return 1;
  CGara* gara = GetGara();
  // For this kind the stage's points are added to those already booked for the person instead of
  // competing with them.
  const bool accumulate = gara != nullptr && gara->GetTopKind() == 12;
  const int count = stage->GetPlayerCount();
  for (int i = 0; i < count; ++i) {
    CMember* player = stage->GetRankedPlayer(i);
    if (IsCountedEntry(player)) AddPlacingPoints(i, player, 0, accumulate);
  }
  return 1;
}

int CClassificaSocieta::AddPlacingPoints(int placing, CMember* member, int offset,
                                         bool accumulate) {
  if (member == nullptr || IsExcluded(member)) return 1;
  int points = m_scoreTables.GetPoints(placing);
  // A placing without points creates no record, so a club whose members earned nothing gets no
  // row.
  if (points == 0) return 1;
  CGara* gara = GetGara();
  // Integer halving of tenths: 50 becomes 25, and 25 becomes 12.
  if (TypeGroupOf(gara) == 22) points /= 2;
  const int stored = placing + offset;

  std::vector<CMember*> persons;
  // Each component that is not excluded gets the full points, not a share, so three components of
  // one club bring it three times the value.
  if (member->IsLeader()) {
    for (int i = 0; i < member->ComponentCount(); ++i) {
      CMember* component = member->ComponentAt(i);
      if (component != nullptr && !IsExcluded(component)) persons.push_back(component);
    }
  } else {
    persons.push_back(member);
  }
  for (CMember* person : persons) {
    CPlacingRecord& current = m_garaRecords[person];
    // Filed under the person's own club, so components of different clubs each earn for theirs.
    CPlacingRecord& club = m_clubMap[person->GetClubId()][gara][person];
    current.entry = member;
    // Without accumulation only a strictly better placing replaces the record, so results of one
    // person do not add up. This relies on a new record starting with a placing beyond every real
    // one. With accumulation 30 and 20 make 50, and the placing is the latest one.
    if (stored < current.placing || accumulate) {
      current.placing = stored;
      current.points = accumulate ? current.points + points : points;
    }
    club = current;
  }
  return 1;
}

int CClassificaSocieta::LeaveMeeting(CManifestazione*) {
  // A consistency check: the absentees gathered competition by competition must equal those
  // gathered for the whole meeting at the start. A difference discards the ranking.
  if (m_unionAbsentees != m_meetingAbsentees) {
    Fail("Absentee sets mismatch, internal error");
    return kClubRankingInternalError;
  }
  m_clubRows.clear();
  m_playerMap.clear();
  for (const auto& [clubId, competitions] : m_clubMap) {
    CClubRow row;
    row.clubId = clubId;
    row.band = m_band;
    for (const auto& [gara, players] : competitions) {
      for (const auto& [player, record] : players) {
        // AddPlacingPoints has already broken leaders down into their components, so one found
        // here means the bookings are wrong, and the whole ranking is dropped.
        if (player->IsLeader()) {
          Fail("Unexpected leader !");
          return kClubRankingInternalError;
        }
        // Keyed by person across all competitions, so one pass fills both the personal totals and
        // the club's sum.
        CPlayerTotal& total = m_playerMap[player];
        total.garaPoints.emplace_back(gara, record.points);
        total.points += record.points;
        row.points += record.points;
      }
    }
    m_clubRows.push_back(row);
  }
  // Equal points keep club-id order.
  std::stable_sort(m_clubRows.begin(), m_clubRows.end(), [](const CClubRow& a, const CClubRow& b) {
    if (a.band != b.band) return a.band < b.band;
    return a.points > b.points;
  });
  // Ranks run on within a band and restart at the next one. Equal points still get different
  // ranks: 40, 40 and 30 become 1, 2 and 3.
  int rank = 0;
  for (size_t i = 0; i < m_clubRows.size(); ++i) {
    if (i > 0 && m_clubRows[i].band != m_clubRows[i - 1].band) rank = 0;
    m_clubRows[i].rank = ++rank;
  }
  return 1;
}

}  // namespace qorn
