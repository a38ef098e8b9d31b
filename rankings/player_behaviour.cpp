/*
 * Gathers two kinds of player record while a meeting is walked. One class files disqualifications,
 * absences and retirements per player and competition, then reduces each list to a single status
 * when a report asks for it. The other notes the days on which each person played a match and
 * prints them as dates. Both fill their maps during the visit callbacks, so the reports are
 * meaningful only after the walk.
 */
#include "rankings/player_behaviour.h"

#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/round.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "platform/atomic_file.h"

namespace qorn {

namespace {

// A pair or team of exactly two components.
bool IsPair(const CMember* member) { return member->ComponentCount() == 2; }

}  // namespace

const char* BehaviourStatusText(int code) {
  switch (code) {
    case BehaviourStatus::kPlay:
      return "PLAY";
    case BehaviourStatus::kRetired:
      return "RETD";
    case BehaviourStatus::kPartlyAbsent:
      return "PABS";
    case BehaviourStatus::kAbsent:
      return "TABS";
    case BehaviourStatus::kDisqualified:
      return "DISQ";
    default:
      return "IDLE";
  }
}

// A disqualification with detail 3, for example, reads DISQ/3.
std::string BehaviourStatus::Text() const {
  return StringFormat("%s/%d", BehaviourStatusText(code), detail);
}

// ---- CPlayerBehaviour ----

void CPlayerBehaviour::AddEvent(CMember* player, const CTMatch* match, CGara* gara, int code,
                                int detail) {
  // The lookup creates the player's record even when the code is then refused. Codes 1 to 4 map to
  // lists 0 to 3, hence the range test before indexing.
  CEventLists& lists = m_events[player][gara];
  if (code < 1 || code > 4) return;
  // Within a kind, events are keyed by match number, and those without a match share the key -1. A
  // repeated key keeps one event, the one with the higher detail: 5 followed by 0 stays 5.
  int number = match != nullptr ? match->GetNumber() : -1;
  auto [it, inserted] = lists[code - 1].try_emplace(number, CEvent{code, detail, match});
  if (!inserted && detail > it->second.detail) it->second = CEvent{code, detail, match};
}

int CPlayerBehaviour::EnterEntries() {
  CGara* gara = GetGara();
  if (gara == nullptr) return 1;
  const CIscritti& entries = gara->Entries();
  for (int i = 0; i < entries.Count(); ++i) {
    const CIscrizione* entry = entries.GetEntryPtr(i);
    if (entry == nullptr || entry->member == nullptr) continue;
    // Registers the entrant with empty lists, so that one without incidents is known too.
    m_events[entry->member][gara];
    if (entry->flags != 0) {
      // The entry's flags become the detail and later appear after the slash in the status text.
      AddEvent(entry->member, nullptr, gara, kEventDisqualification, entry->flags);
    }
  }
  return 1;
}

int CPlayerBehaviour::LeaveGroup(CGroupedMatches* group) {
  auto* round = dynamic_cast<CRound*>(group);
  if (round == nullptr) return 1;
  for (int i = 0; i < round->GetPlayerCount(); ++i) {
    CMember* player = round->GetPlayer(i);
    int32_t flags = 0;
    // Only bit 2 of the group flags counts as a disqualification. It is filed with detail 0 under
    // the same key -1 as the entry's own, so it cannot lower a detail recorded by EnterEntries.
    if (player != nullptr && round->GetExclusionFlags(player, &flags) && (flags & 2) != 0) {
      AddEvent(player, nullptr, GetGara(), kEventDisqualification, 0);
    }
  }
  return 1;
}

int CPlayerBehaviour::VisitMatch(CTMatch* match) {
  if (match == nullptr) return 1;
  RecordSide(match, 0);
  RecordSide(match, 1);
  return 1;
}

// A retirement is charged to the participant as a whole, an absence in a pair to the absent
// components alone. Empty sides and placeholders leave no event.
void CPlayerBehaviour::RecordSide(const CTMatch* match, int side) {
  CMember* participant = match->GetParticipant(side);
  if (participant == nullptr || participant->IsPlaceholder()) return;
  int outcome = match->GetSideOutcome(side);
  if (outcome == 1) {
    AddEvent(participant, match, GetGara(), kEventRetirement, 0);
  } else if (outcome == 2) {
    if (IsPair(participant)) {
      // Bit 0 stands for the first component and bit 1 for the second: a mask of 2 records an
      // absence for the second player only, 3 for both.
      int mask = match->GetSideAbsence(side);
      for (int c = 0; c < 2; ++c) {
        CMember* component = participant->ComponentAt(c);
        if ((mask & (1 << c)) != 0 && component != nullptr) {
          AddEvent(component, match, GetGara(), kEventAbsence, 0);
        }
      }
    } else {
      AddEvent(participant, match, GetGara(), kEventAbsence, 0);
    }
  }
}

// The gravest kind decides: disqualification, then absence, then retirement, then play. An absence
// counts as partial when the same competition also has a play or retirement event. Detail is
// filled for disqualifications alone, with the highest value found.
BehaviourStatus CPlayerBehaviour::Summarise(const CEventLists& events) const {
  BehaviourStatus status;
  const auto& play = events[kEventPlay - 1];
  const auto& retired = events[kEventRetirement - 1];
  const auto& absent = events[kEventAbsence - 1];
  const auto& disqualified = events[kEventDisqualification - 1];
  if (!disqualified.empty()) {
    status.code = BehaviourStatus::kDisqualified;
    for (const auto& [number, event] : disqualified) {
      if (event.detail > status.detail) status.detail = event.detail;
    }
  } else if (!absent.empty()) {
    status.code = !play.empty() || !retired.empty() ? BehaviourStatus::kPartlyAbsent
                                                    : BehaviourStatus::kAbsent;
  } else if (!retired.empty()) {
    status.code = BehaviourStatus::kRetired;
  } else if (!play.empty()) {
    status.code = BehaviourStatus::kPlay;
  }
  return status;
}

// With a competition given, its own status is returned, or the default one when the player has no
// record there. With null, the competition with the highest status code decides, so the numeric
// order of the codes matters.
BehaviourStatus CPlayerBehaviour::GetStatus(CMember* player, CGara* gara) const {
  BehaviourStatus status;
  auto it = m_events.find(player);
  if (it == m_events.end()) return status;
  for (const auto& [g, events] : it->second) {
    if (gara != nullptr && g != gara) continue;
    BehaviourStatus s = Summarise(events);
    if (gara != nullptr) return s;
    if (s.code > status.code) {
      status.code = s.code;
      if (s.detail > status.detail) status.detail = s.detail;
    }
  }
  return status;
}

// The first section has one line per player with the overall status, the second one line per
// player and competition. Codes up to 1 are left out of both, and a blank line follows only
// players who had a line in the second.
std::string CPlayerBehaviour::ReportText() const {
  std::string text = "\r\n";
  for (const auto& [player, garas] : m_events) {
    BehaviourStatus status = GetStatus(player);
    if (status.code > 1) {
      text +=
          StringFormat("%s; %s\r\n", status.Text().c_str(), player->GetFullDisplayName().c_str());
    }
  }
  text += "\r\n";
  for (const auto& [player, garas] : m_events) {
    bool any = false;
    for (const auto& [gara, events] : garas) {
      BehaviourStatus status = Summarise(events);
      if (status.code <= 1) continue;
      any = true;
      text += StringFormat("%s; %s; %s; %s\r\n", status.Text().c_str(),
                           player->GetFullDisplayName().c_str(),
                           gara != nullptr ? gara->GetSigla().c_str() : "",
                           gara != nullptr ? gara->GetName().c_str() : "");
    }
    if (any) text += "\r\n";
  }
  return text;
}

// Failure gives 0 here but -1 in CDayAthlete::WriteText, so callers cannot share one test for
// zero.
int CPlayerBehaviour::WriteText(const std::string& path, std::string* error) const {
  return WriteFileAtomic(path, ReportText(), error) ? 1 : 0;
}

// ---- CDayAthlete ----

int CDayAthlete::EnterGroup(CGroupedMatches* group) {
  VisitMatchList(group);
  return 1;
}

int CDayAthlete::EnterTopXStage(CGroupedMatches* stage) {
  VisitMatchList(stage);
  return 1;
}

void CDayAthlete::VisitMatchList(CGroupedMatches* group) {
  if (group == nullptr) return;
  for (const CTMatch& match : group->GetMatchVector()) {
    // A match without a day takes that of the last dated match before it: days 2460000, 0, 2460001
    // count as 2460000, 2460000, 2460001. The day is remembered before TakeMatch filters, so an
    // unplayed match passes its day on too, even into the next group.
    if (match.GetDay() > 0) m_lastDay = match.GetDay();
    TakeMatch(match, m_lastDay);
  }
}

int CDayAthlete::VisitTreeNode(int, int, CGTree* node) {
  if (node != nullptr && node->GetMatch() != nullptr) {
    // Tree matches use their own day with no carry-over; TakeMatch drops those without one.
    TakeMatch(*node->GetMatch(), node->GetMatch()->GetDay());
  }
  return 1;
}

void CDayAthlete::TakeMatch(const CTMatch& match, int day) {
  // A day counts only for a match of status 4 or higher with both sides filled, so a player
  // without an opponent gets no day from it.
  if (day <= 0 || match.GetStatus() < 4) return;
  CMember* a = match.GetParticipant(0);
  CMember* b = match.GetParticipant(1);
  if (a == nullptr || b == nullptr) return;
  AddDay(a, day);
  AddDay(b, day);
}

void CDayAthlete::AddDay(CMember* member, int day) {
  // Days belong to persons, so a pair or team is split into its components. Several matches on one
  // day insert the same value and leave one entry.
  if (member->ComponentCount() > 0) {
    for (int i = 0; i < member->ComponentCount(); ++i) {
      if (CMember* c = member->ComponentAt(i)) m_days[c].insert(day);
    }
  } else {
    m_days[member].insert(day);
  }
}

std::string CDayAthlete::ReportText() const {
  std::string text;
  for (const auto& [player, days] : m_days) {
    text += StringFormat("%d; %s;", player->GetCardNumber(), player->GetFullDisplayName().c_str());
    for (int day : days) {
      int month = 0, dayOfMonth = 0, year = 0;
      // The outputs come as month, day, year, while the line below prints year, month, day.
      JulianDayToDate(day, &month, &dayOfMonth, &year);
      text += StringFormat(" %4d-%02d-%02d;", year, month, dayOfMonth);
    }
    text += "\r\n";
  }
  return text;
}

int CDayAthlete::WriteText(const std::string& path, std::string* error) const {
  return WriteFileAtomic(path, ReportText(), error) ? 1 : -1;
}

}  // namespace qorn
