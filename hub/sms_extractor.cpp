/*
 * Writes a meeting as nested, tab-indented tagged blocks into one text buffer while the meeting
 * walk calls the Enter and Leave operations. An Enter operation sets m_depth, appends the opening
 * tag and calls its Write... operation, which CSMSDataExtractor overrides to add notification
 * words, entrants and matches at that depth. Groups, knock-out and Top X first test the current
 * phase and answer 0 when it is not theirs. A failing detail goes to RecordError, and the first
 * error stays in m_error until LeaveMeeting returns it. The walk must therefore begin with
 * EnterMeeting, which resets this state.
 */
#include "hub/sms_extractor.h"

#include <algorithm>

#include "document/meeting.h"
#include "engines/elim_base.h"
#include "engines/grouped_matches.h"
#include "engines/tree_table.h"
#include "formats/topx_interface.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"

namespace qorn {

namespace {

// Twenty tabs. The assertion ties the literal, less its terminating zero, to kMaxIndent, because
// Indent does its pointer arithmetic with that constant.
constexpr char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
static_assert(sizeof(kTabs) - 1 == CTextDataExtractor::kMaxIndent);

}  // namespace

// ---------------------------------------------------------------------------------------------
// The outline.

const char* CTextDataExtractor::Indent(int depth) {
  // The result points into the tail of kTabs, so nothing is allocated and it stays valid for the
  // whole program. Depth 3 starts at offset 17 and leaves three tabs; depth -2 is clamped to 0 and
  // gives an empty text, depth 25 gives twenty tabs.
  const int d = std::clamp(depth, 0, kMaxIndent);
  return kTabs + (kMaxIndent - d);
}

// The 0 given without a phase object matches none of the phases tested below (1 groups, 2
// knock-out, 3 Top X), so none of those blocks is opened then.
int CTextDataExtractor::CurrentPhaseKind() const {
  CTournament* phase = GetPhase();
  return phase != nullptr ? phase->GetCurrentPhase() : 0;
}

// Keeps the first error: once m_error is below 1, later codes are dropped. A code of 1 or more is
// stored as -1, so that a recorded error can never read as success.
void CTextDataExtractor::RecordError(int code) {
  if (m_error >= 1) m_error = code < 1 ? code : -1;
}

// The flags and the error of an earlier walk must not carry over into this one. A failing detail
// is only recorded; 1 is returned all the same, so that the walk goes on.
int CTextDataExtractor::EnterMeeting(CManifestazione* meeting) {
  m_error = 1;
  m_groupsOpen = false;
  m_knockoutOpen = false;
  m_depth = 1;
  m_buffer.Append("<MANIFESTAZIONE>\n");
  const int result = WriteMeetingDetails(meeting);
  if (result < 1) RecordError(result);
  return 1;
}

int CTextDataExtractor::LeaveMeeting(CManifestazione*) {
  m_buffer.Append("</MANIFESTAZIONE>\n");
  m_depth = 0;
  return m_error;
}

// The type is tested before anything is appended, so a skipped competition leaves no open tag.
// Depth 2 is set before WriteGaraDetails, which indents by m_depth.
int CTextDataExtractor::FilterGara(CGara* gara) {
  const GaraTypeRecord* type = gara->GetType();
  if (type == nullptr) return -1;
  m_depth = 2;
  m_buffer.Append("\t<GARA>\n");
  m_buffer.AppendFormat("\t\tNAME : %s\n", gara->GetName().c_str());
  m_buffer.AppendFormat("\t\tSIGLA: %s\n", gara->GetSigla().c_str());
  m_buffer.AppendFormat("\t\tCARPN: %d\n", type->id);
  const int result = WriteGaraDetails(gara);
  if (result < 1) RecordError(result);
  return 1;
}

int CTextDataExtractor::LeaveGara(CGara*) {
  m_buffer.Append("\t</GARA>\n");
  m_depth = 1;
  return 1;
}

// Opens and closes the block in one call, so a failing body still gets its closing tag.
int CTextDataExtractor::EnterEntries() {
  m_depth = 3;
  m_buffer.Append("\t\t<ISCRITTI>\n");
  const int result = WriteEntriesBody();
  if (result < 1) RecordError(result);
  m_buffer.Append("\t\t</ISCRITTI>\n");
  return 1;
}

// m_groupsOpen remembers that the opening tag was written; LeaveGroups relies on it to know
// whether there is a block to close.
int CTextDataExtractor::EnterGroups(int groupCount) {
  if (CurrentPhaseKind() != 1) return 0;
  m_depth = 3;
  m_groupsOpen = true;
  m_buffer.Append("\t\t<ROUNDSET>\n");
  m_buffer.AppendFormat("\t\t\tGIRONI_NO: %d\n", groupCount);
  return 1;
}

void CTextDataExtractor::LeaveGroups() {
  // The walker leaves the groups also where they were not entered.
  if (!m_groupsOpen) return;
  m_groupsOpen = false;
  m_buffer.Append("\t\t</ROUNDSET>\n");
}

// The details of a group sit at depth 4; LeaveGroup puts the depth back to 3.
int CTextDataExtractor::EnterGroup(CGroupedMatches* group) {
  m_depth = 4;
  m_buffer.Append("\t\t\t<ROUND>\n");
  m_buffer.AppendFormat("\t\t\t\tROUND_ID: %d\n", static_cast<int>(group->GetGroupNumber()));
  const int result = WriteGroupDetails(group);
  if (result < 1) RecordError(result);
  return 1;
}

int CTextDataExtractor::LeaveGroup(CGroupedMatches*) {
  m_buffer.Append("\t\t\t</ROUND>\n");
  m_depth = 3;
  return 1;
}

int CTextDataExtractor::EnterElimination(CElimBase* knockout) {
  if (CurrentPhaseKind() != 2) return 0;
  m_depth = 3;
  m_knockoutOpen = true;
  m_buffer.Append("\t\t<ELIMINATORIA>\n");
  const int result = WriteEliminationDetails(knockout);
  if (result < 1) RecordError(result);
  return 1;
}

// Works as LeaveGroups does: the closing tag follows only an EnterElimination that opened the
// block, and clearing the flag makes a second call write nothing.
void CTextDataExtractor::LeaveElimination() {
  if (!m_knockoutOpen) return;
  m_knockoutOpen = false;
  m_buffer.Append("\t\t</ELIMINATORIA>\n");
}

// Both 0 (another phase) and -1 (no play) are returned before the opening tag. Unlike the groups
// and the knock-out, a failing detail is handed back to the walker as well as recorded.
int CTextDataExtractor::EnterTopXPhase(CTournament* phase) {
  if (CurrentPhaseKind() != 3) return 0;
  CTopXInterface* play = phase->GetTopXPlay();
  if (play == nullptr) return -1;
  m_depth = 3;
  m_buffer.Append("\t\t<TOPX>\n");
  m_buffer.AppendFormat("\t\t\tNAME: %s\n", play->GetPlayName().c_str());
  const int result = WriteTopXDetails(phase);
  if (result < 1) {
    // The stages are not walked; the block is closed here so that the outline stays whole.
    RecordError(result);
    m_buffer.Append("\t\t</TOPX>\n");
    return result;
  }
  return 1;
}

int CTextDataExtractor::LeaveTopXPhase(CTournament*) {
  m_buffer.Append("\t\t</TOPX>\n");
  return 1;
}

// These defaults succeed without output, so the base class alone gives the bare outline. An
// override reports failure with a value below 1.
int CTextDataExtractor::WriteMeetingDetails(CManifestazione*) { return 1; }
int CTextDataExtractor::WriteEntriesBody() { return 1; }
int CTextDataExtractor::WriteGaraDetails(CGara*) { return 1; }
int CTextDataExtractor::WriteGroupDetails(CGroupedMatches*) { return 1; }
int CTextDataExtractor::WriteEliminationDetails(CElimBase*) { return 1; }
int CTextDataExtractor::WriteTopXDetails(CTournament*) { return 1; }

// ---------------------------------------------------------------------------------------------
// The notification data.

void CSMSDataExtractor::WriteMatchList(int depth, const std::vector<CTMatch*>& matches) {
  // The heading lines stand at the given depth and the M lines one deeper: two matches at depth 4
  // give the count 2 after four tabs and two M lines after five. An empty list still writes the
  // count 0 and an empty block. A listed match must have both participants, since their ids are
  // read here.
  const char* indent = Indent(depth);
  const char* inner = Indent(depth + 1);
  m_buffer.AppendFormat("%sMATCHES_NO: %d\n", indent, static_cast<int>(matches.size()));
  m_buffer.AppendFormat("%s<MATCHES>\n", indent);
  for (const CTMatch* match : matches) {
    // Held in a local because its c_str() must last until AppendFormat returns. An empty text is
    // written as *, so that the line keeps its fourth field.
    const std::string when = match->GetTimeAndTableText();
    m_buffer.AppendFormat("%sM: %s, %d, %d, %s\n", inner, match->GetNotificationText(false).c_str(),
                          static_cast<int>(match->GetParticipant(0)->GetUniqueId()),
                          static_cast<int>(match->GetParticipant(1)->GetUniqueId()),
                          when.empty() ? "*" : when.c_str());
  }
  m_buffer.AppendFormat("%s</MATCHES>\n", indent);
}

// The NAME line takes the extractor's own m_name, not a name read from the meeting.
int CSMSDataExtractor::WriteMeetingDetails(CManifestazione* meeting) {
  const char* indent = Indent(m_depth);
  m_buffer.AppendFormat("%sIDSTR: %s\n", indent, meeting->GetMeetingId().c_str());
  m_buffer.AppendFormat("%sNAME: %s\n", indent, m_name.c_str());
  m_buffer.AppendFormat("%sSMSDATA_M: %s\n", indent, meeting->NotifyFlags().ToText().c_str());
  return 1;
}

int CSMSDataExtractor::WriteGaraDetails(CGara* gara) {
  m_buffer.AppendFormat("%sSMSDATA_G: %s\n", Indent(m_depth), gara->NotifyFlags().ToText().c_str());
  return 1;
}

// A plain entrant takes one MB line. A leader takes an LD block: a leader with two components
// gives ID, TN and two MB lines between the tags. Null entries and components are skipped.
int CSMSDataExtractor::WriteEntriesBody() {
  CGara* gara = GetGara();
  // Without a competition the block just stays empty; this does not count as an error.
  if (gara == nullptr) return 1;
  const char* indent = Indent(m_depth);
  const CIscritti& entries = gara->Entries();
  for (int i = 0; i < entries.Count(); ++i) {
    const CMember* entry = entries.GetMember(i);
    if (entry == nullptr) continue;
    if (!entry->IsLeader()) {
      m_buffer.AppendFormat("%sMB: %d; %s\n", indent, static_cast<int>(entry->GetUniqueId()),
                            entry->GetFullDisplayName().c_str());
      continue;
    }
    m_buffer.AppendFormat("%s<LD>\n", indent);
    m_buffer.AppendFormat("%s\tID: %d\n", indent, static_cast<int>(entry->GetUniqueId()));
    m_buffer.AppendFormat("%s\tTN: %s\n", indent, entry->GetFullDisplayName().c_str());
    for (int k = 0; k < entry->ComponentCount(); ++k) {
      const CMember* member = entry->ComponentAt(k);
      if (member == nullptr) continue;
      m_buffer.AppendFormat("%s\tMB: %d; %s\n", indent, static_cast<int>(member->GetUniqueId()),
                            member->GetFullDisplayName().c_str());
    }
    m_buffer.AppendFormat("%s</LD>\n", indent);
    m_buffer.Append("\n");
  }
  return 1;
}

int CSMSDataExtractor::WriteGroupDetails(CGroupedMatches* group) {
  m_buffer.AppendFormat("%s%s: %s\n", Indent(m_depth), "SMSDATA_R",
                        group->NotifyFlags().ToText().c_str());
  // Gathered before writing because WriteMatchList puts the number of matches ahead of them.
  std::vector<CTMatch*> ready;
  for (CTMatch& match : group->GetMatchVector()) {
    if (match.IsNotificationReady()) ready.push_back(&match);
  }
  WriteMatchList(m_depth, ready);
  return 1;
}

int CSMSDataExtractor::WriteEliminationDetails(CElimBase* knockout) {
  const char* indent = Indent(m_depth);
  const int sheets = knockout->GetSheetCount();
  m_buffer.AppendFormat("%sSMSDATA_E: %s\n", indent, knockout->NotifyFlags().ToText().c_str());
  m_buffer.AppendFormat("%sTTABLES  : %d\n", indent, sheets);
  for (int i = 0; i < sheets; ++i) {
    CTreeTable* sheet = knockout->GetSheet(i);
    // Tested before the tag is opened, so a missing sheet leaves no half-written block. The -1
    // ends the list of sheets; EnterElimination records it and the walk continues.
    if (sheet == nullptr) return -1;
    m_buffer.AppendFormat("%s<TTABLE>\n", indent);
    m_buffer.AppendFormat("%s\tSMSDATA_T: %s\n", indent, sheet->NotifyFlags().ToText().c_str());
    std::vector<CTMatch*> matches;
    sheet->CollectMatches(matches);
    std::vector<CTMatch*> ready;
    for (CTMatch* match : matches) {
      // Knock-out matches must also have effective status 1, a condition that groups and Top X
      // stages do not set.
      if (match->IsNotificationReady() && match->GetEffectiveStatus() == 1) ready.push_back(match);
    }
    WriteMatchList(m_depth + 1, ready);
    m_buffer.AppendFormat("%s\t</TTABLE>\n", indent);
  }
  return 1;
}

int CSMSDataExtractor::WriteTopXDetails(CTournament* phase) {
  CTopXInterface* play = phase->GetTopXPlay();
  if (play == nullptr) return -1;
  const char* indent = Indent(m_depth);
  const int count = play->GetStageCount();
  const uint32_t mask = play->GetActiveStageMask();
  m_buffer.AppendFormat("%sSTAGES_NO: %d\n", indent, count);
  m_buffer.AppendFormat("%sSTAGESMASK: %04x\n", indent, mask);
  // Bit i of the mask stands for stage i: with mask 5 and three stages, 0 and 2 are written and 1
  // is passed over. The bound of 32 keeps the shift within the width of the mask.
  for (int i = 0; i < count && i < 32; ++i) {
    if ((mask & (1u << i)) == 0) continue;
    CGroupedMatches* stage = play->GetStageMatches(i);
    // Returning before the STAGE tag lets EnterTopXPhase close the TOPX block without a stage left
    // open inside it.
    if (stage == nullptr) return -1;
    m_buffer.Append("\t\t\t<STAGE>\n");
    m_buffer.AppendFormat("\t\t\t\t; %s\n", play->GetStageName(i).c_str());
    m_buffer.AppendFormat("\t\t\t\tSTAGE_ID: %d\n", i);
    m_buffer.AppendFormat("%s%s: %s\n", indent, "SMSDATA_T", stage->NotifyFlags().ToText().c_str());
    std::vector<CTMatch*> ready;
    for (CTMatch& match : stage->GetMatchVector()) {
      if (match.IsNotificationReady()) ready.push_back(&match);
    }
    WriteMatchList(m_depth, ready);
    m_buffer.Append("\t\t\t</STAGE>\n");
  }
  return 1;
}

}  // namespace qorn
