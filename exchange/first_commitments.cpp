/*
 * Builds one list of matches per player while the base class walks the singles competitions of a
 * meeting, then writes those lists out. The walk must come first: the Enter and Leave methods keep
 * the current group number and reference match, and the Visit methods pass each match to Record,
 * which copies that state into the player's list. ExportFirstCommitments reduces each list to its
 * earliest record, while BuildActivityPage prints one player's whole list. WritePlayerActivity
 * does the walk and the page in one call.
 */
#include "exchange/first_commitments.h"

#include <algorithm>

#include "document/meeting.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "foundation/string_buffer.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/atomic_file.h"

namespace qorn {

namespace {

// The reference match's short day and time, "-" without one.
std::string TimeText(const CTMatch* reference) {
  const std::string text = reference != nullptr ? reference->GetTimeText(false) : std::string();
  return text.empty() ? std::string("-") : text;
}

// The folder part is cut off first, so a dot in it does not count: "/out.csv/list" leaves "list",
// which has no dot, and gives false. "Elenco.CSV" is lowered and gives true.
bool HasCsvExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && ToLowerString(name.substr(dot)) == ".csv";
}

CTMatch* EarliestMatch(CGroupedMatches* unit) {
  if (unit == nullptr) return nullptr;
  const int index = unit->FindEarliestMatch();
  return index >= 0 ? unit->GetMatch(index) : nullptr;
}

}  // namespace

CPlayerMatches::CPlayerMatches(bool allStatuses) : m_allStatuses(allStatuses) {}

CPlayerMatches::~CPlayerMatches() = default;

// Clearing here keeps the records of two walks apart. The meeting pointer is kept for the page
// headings, so the meeting must still exist when an export runs.
int CPlayerMatches::EnterMeeting(CManifestazione* meeting) {
  m_meeting = meeting;
  m_collection.clear();
  return 1;
}

int CPlayerMatches::FilterGara(CGara* gara) {
  m_reference = nullptr;
  return gara->GetKind() == kKindSingles ? 1 : 0;
}

int CPlayerMatches::EnterGroups(int) {
  m_groupNumber = 1;
  return 1;
}

int CPlayerMatches::EnterGroup(CGroupedMatches* group) {
  m_reference = EarliestMatch(group);
  return 1;
}

// The number starts at 1 in EnterGroups and goes up only on leaving, so the matches recorded
// inside a group carry that group's position in the walk.
int CPlayerMatches::LeaveGroup(CGroupedMatches*) {
  m_reference = nullptr;
  ++m_groupNumber;
  return 1;
}

int CPlayerMatches::EnterTopXStage(CGroupedMatches* stage) {
  m_reference = EarliestMatch(stage);
  return 1;
}

int CPlayerMatches::LeaveTopXStage(CGroupedMatches*) {
  m_reference = nullptr;
  return 1;
}

int CPlayerMatches::VisitGroupMatch(CTMatch* match) {
  Record(match);
  return 1;
}

int CPlayerMatches::VisitTopXMatch(int, int, CTMatch* match) {
  Record(match);
  return 1;
}

// In round 0 the node at index 1 is the third-place match; it is recorded as -1 to tell it from
// the final, which keeps 0. No reference is set here, so Record uses the match itself.
int CPlayerMatches::VisitTreeNode(int round, int index, CGTree* node) {
  m_knockoutRound = round == 0 && index == 1 ? -1 : round;
  CTournament* phase = GetPhase();
  if (phase != nullptr && node != nullptr) Record(phase->GetNodeMatch(node));
  return 1;
}

// Adds the match to the lists of both sides, or only to the filtered member's list. A match with
// an empty side is left out altogether, so it never counts as a commitment.
void CPlayerMatches::Record(CTMatch* match) {
  if (match == nullptr) return;
  if (!m_allStatuses && match->GetStatus() != 1) return;
  CMember* sides[2] = {match->GetParticipant(0), match->GetParticipant(1)};
  if (sides[0] == nullptr || sides[1] == nullptr) return;
  const int kind = GetPhaseKind();
  for (CMember* member : sides) {
    if (m_filter != nullptr && member != m_filter) continue;
    std::vector<CPlayerMatchRecord>& list = m_collection[member];
    CPlayerMatchRecord record;
    record.match = match;
    record.reference = m_reference != nullptr ? m_reference : match;
    // Taken before the push, so a player's records are numbered 0, 1, 2 in walking order, which is
    // the last tie-break in ExportFirstCommitments.
    record.sequence = static_cast<int>(list.size());
    record.phaseKind = kind;
    record.gara = GetGara();
    record.groupOrRound = kind == kWalkingGroups     ? m_groupNumber
                          : kind == kWalkingKnockout ? m_knockoutRound
                                                     : 0;
    list.push_back(record);
  }
}

int CPlayerMatches::ExportFirstCommitments(const std::string& path) {
  struct Row {
    CMember* member;
    std::string name;
    const CPlayerMatchRecord* first;
  };
  std::vector<Row> rows;
  for (auto& [member, list] : m_collection) {
    if (list.empty()) continue;
    // The player's own match time decides; equal times go to the lower phase kind (groups,
    // knock-out, Top X) and then to the walking order. The stored list itself is sorted, so a
    // later BuildActivityPage on this object follows the new order.
    std::stable_sort(list.begin(), list.end(),
                     [](const CPlayerMatchRecord& a, const CPlayerMatchRecord& b) {
                       const int byTime = CompareMatchTimes(a.match, b.match);
                       if (byTime != 0) return byTime < 0;
                       if (a.phaseKind != b.phaseKind) return a.phaseKind < b.phaseKind;
                       return a.sequence < b.sequence;
                     });
    // The pointer leads into the list held by m_collection. It stays valid because no list changes
    // after its own sort, and sorting the rows moves only the Row objects.
    rows.push_back(Row{member, member->GetDisplayName(true), &list.front()});
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.name < b.name; });

  std::string text;
  const bool csv = HasCsvExtension(path);
  if (csv) {
    for (const Row& row : rows) {
      const int phase = row.first->gara != nullptr ? row.first->gara->GetCurrentPhase() : 0;
      // The time printed is the reference's: if a group starts at 9:00 and the player's first
      // match in it is at 9:30, the row gives the time of the 9:00 match.
      text += StringFormat("%d;%s;%s;%d;%d\n", row.member->GetCardNumber(), row.name.c_str(),
                           TimeText(row.first->reference).c_str(), phase, row.first->groupOrRound);
    }
  } else {
    const std::string name = m_meeting != nullptr ? m_meeting->GetName() : std::string();
    const std::string place = m_meeting != nullptr ? m_meeting->GetPlace() : std::string();
    const std::string date = m_meeting != nullptr ? m_meeting->GetDate() : std::string();
    text += "<html><body bgcolor=#ffffff>\n";
    text += "<font face=\"Arial\">\n";
    text += StringFormat("<h2>%s</h2>\n", HtmlEscape(name).c_str());
    text += StringFormat("<h3>%s - %s</h3>\n", HtmlEscape(place).c_str(), HtmlEscape(date).c_str());
    text += "<h4>Elenco primi incontri giocatori</h4>\n";
    text += "<table border=1>\n\n";
    text += "<tr bgcolor=\"#000000\">\n";
    text += "<td><font color=\"#FFFFFF\">N.Tessera</font></td>\n";
    text += "<td><font color=\"#FFFFFF\">Giocatore</font></td>\n";
    text += "<td align=\"right\"><font color=\"#FFFFFF\">Data 1&ordm; incontro</font></td>\n";
    text += "</tr>\n\n";
    for (const Row& row : rows) {
      text += StringFormat("<tr><td>%d</td><td>%s</td><td align=\"right\">%s</td></tr>\n",
                           row.member->GetCardNumber(), HtmlEscape(row.name).c_str(),
                           TimeText(row.first->reference).c_str());
    }
    text += "</table><br>\n";
    text += "</font></body></html>\n";
    text += "\n";
  }
  // The format is stored only after a successful write, so after a failure GetLastFormat still
  // describes the file written before.
  if (!WriteFileAtomic(path, WithCrLf(text))) return 0;
  m_lastFormat = csv ? kFormatText : kFormatHtml;
  return 1;
}

std::string CPlayerMatches::BuildActivityPage(CMember* member) {
  const std::string name = m_meeting != nullptr ? m_meeting->GetName() : std::string();
  const std::string place = m_meeting != nullptr ? m_meeting->GetPlace() : std::string();
  std::string page = "<!DOCTYPE html>\n";
  page += "<html><body bgcolor=#ffffff>\n<font face=\"Arial\">\n";
  page += "<h2>" + HtmlEscape(name) + "</h2>\n";
  page += "<h3>" + HtmlEscape(place) + "</h3>\n";
  auto found = m_collection.find(member);
  if (found == m_collection.end() || found->second.empty()) {
    page += "<hr><h4><i>Nessun risultato</i></h4>\n\n";
  } else {
    page += "<hr><h4>" + HtmlEscape(member->GetDisplayName(true)) + " [NS." + member->GetBibText() +
            "]</h4>\n\n";
    page +=
        "<table width='100%' border='1' cellpadding='1' cellspacing='1'><tr "
        "bgcolor='#008030'>\n";
    // Both members outlive the call. Without this reset, a second page starting in the same
    // competition would lack its heading rows.
    m_pageGara = nullptr;
    m_pagePhase = -1;
    for (const CPlayerMatchRecord& r : found->second) {
      if (r.gara != m_pageGara) {
        m_pageGara = r.gara;
        m_pagePhase = -1;
        page +=
            "\t<tr bgcolor='#008030'>\n\t\t<td colspan='6' align='center'><font "
            "style='font-size:16px' color='yellow'>";
        page += "&nbsp;&nbsp;" + HtmlEscape(r.gara != nullptr ? r.gara->GetName() : "") +
                "&nbsp;&nbsp;</font></td>\n\t</tr>";
      }
      if (r.phaseKind != m_pagePhase) {
        m_pagePhase = r.phaseKind;
        // A heading is written when the phase kind changes, not for each record, so its group
        // number is that of the first record in the run.
        const std::string title = r.phaseKind == kWalkingGroups
                                      ? StringFormat("Girone n.%d", r.groupOrRound)
                                  : r.phaseKind == kWalkingKnockout ? std::string("Eliminatoria")
                                  : r.phaseKind == kWalkingTopX     ? std::string("Top X")
                                                                    : std::string("?");
        page += "\t<tr bgcolor='#d7e7d7'><td colspan='6'>&nbsp;" + title + "</td></tr>\n";
      }
      const CTMatch& m = *r.match;
      page += "\t<tr>\n";
      if (r.phaseKind == kWalkingKnockout) {
        page += StringFormat("\t\t<td align='right'>%s</td>\n",
                             GetEliminationRoundShortName(r.groupOrRound));
      } else {
        page += StringFormat("\t\t<td align='right'>#%d</td>\n", m.GetNumber());
      }
      std::string sides[2];
      for (int s = 0; s < 2; ++s) {
        const CMember* p = m.GetParticipant(s);
        sides[s] = p != nullptr ? HtmlEscape(p->GetDisplayName(true)) : "&lt bye &gt";
      }
      page += "\t\t<td>&nbsp;" + sides[0] + " - " + sides[1] + "</td>\n";
      page += "\t\t<td align='center'>&nbsp;" + m.GetTimeAndTableText() + "</td>\n";
      page +=
          "\t\t<td align='center'>&nbsp;" + HtmlEscape(m.GetScoreSummary(1, nullptr)) + "</td>\n";
      page +=
          "\t\t<td align='center'>&nbsp;" + HtmlEscape(m.GetScoreSummary(2, nullptr)) + "</td>\n";
      page += "\t\t<td align='center'>" + HtmlEscape(m.GetEffectiveStatusText()) + "</td>\n";
      page += "\t</tr>\n";
    }
    page += "</table>\n";
  }
  page += "</font></body></html>\n\n";
  return page;
}

int CPlayerMatches::ExportActivity(const std::string& path, CMember* member) {
  // An explicit member wins over the filter. If the walk was filtered on somebody else, that
  // member has no records and the page says "Nessun risultato".
  if (member == nullptr) member = m_filter;
  if (member == nullptr) return -1;
  CStringBuffer buffer;
  buffer.Set(BuildActivityPage(member).c_str());
  return buffer.SaveToFile(path.c_str());
}

int WritePlayerActivity(CManifestazione& meeting, CMember& player, const std::string& path) {
  CPlayerMatches matches(true);
  // The filter must be set before Extract, because Record applies it while collecting. A walk
  // result of 0 is turned into -1 and a negative one is passed on, which leaves 0 to mean that the
  // file could not be created.
  matches.SetPlayerFilter(&player);
  const int walked = matches.Extract(&meeting, 1);
  if (walked < 1) return walked < 0 ? walked : -1;
  return matches.ExportActivity(path, &player);
}

}  // namespace qorn
