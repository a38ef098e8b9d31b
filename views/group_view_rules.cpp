/*
 * Keeps the state behind four linked lists (groups, players, matches, standings) and runs the
 * commands on them, leaving windows to a host interface. Data flows one way: a command changes the
 * tournament's matches, the rebuild methods turn them into cached rows of text, icon and colour,
 * and ListsChanged tells the host what to redraw, with bits 1, 2, 4 and 8 in the order above.
 * Group rows must exist before the other three lists can fill, because the selected group is
 * checked against them. Match rows and the selected match are raw pointers into the tournament's
 * own vectors, so a change there has to be followed by a rebuild.
 */
#include "views/group_view_rules.h"

#include <algorithm>

#include "database/societa.h"
#include "document/document_settings.h"
#include "document/qorn_doc.h"
#include "engines/phase_records.h"
#include "engines/round.h"
#include "engines/standings.h"
#include "exchange/group_results_import.h"
#include "formats/mixed_tournament.h"
#include "foundation/scope_exit.h"
#include "foundation/text_helpers.h"
#include "model/export_contents.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/model_state.h"
#include "model/tournament.h"
#include "pdf/refertino.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "publish/html_phase_pages.h"
#include "results/ui/match_base.h"
#include "setup/ui/draw_gauge_rules.h"
#include "ui/icon_pictures.h"
#include "views/group_player_commands.h"
#include "views/phase_commands_common.h"
#include "views/quick_score_sheets.h"

namespace qorn {

// OnGroupCompleted shows this only when the selected round reports a tie settled by drawn lots.
const char* const kGroupDrawnTieText =
    "La classifica del girone attuale presenta giocatori che necessitano "
    "di uno sorteggio per risolvere una situazione di parità estrema. "
    "Il programma ne ha già provveduto automaticamente ad effettuarne uno. "
    "Se si desidera alterarlo, selezionare la voce dal menù:\n\nGiorni/Sorteggio/Impostazione "
    "manuale";

// CreateNextPhase asks this before it prompts for constraints or draws; an answer other than Yes
// changes nothing.
const char* const kGroupNextPhaseQuestion =
    "La creazione del secondo tabellone comporterà la chiusura della fase a gironi "
    "e il passaggio alla fase successiva di disputa degli incontri per la gara "
    "selezionata.\n"
    "Sarà comunque possibile tornare alla fase a gironi fino a quando non "
    "verranno disputate le partite della fase successiva.\n\n"
    "Procedere con la creazione del secondo tabellone ?";

// The entries are positional: MakeGroupRow writes its texts by the column constants, so moving or
// inserting a column here has to go together with a change of those constants. The same holds for
// the three tables that follow.
const CGroupColumn kGroupsListColumns[kGroupsColumns] = {
    {"Girone", 60, 0},      {"N.giocatori", 80, 1},     {"N.partite", 80, 1},
    {"N.disputate", 80, 1}, {"Arbitro girone", 140, 0}, {"Rft", 80, 2}};
const CGroupColumn kPlayersListColumns[kPlayersColumns] = {{"ID", 30, 0},
                                                           {"Giocatore", 160, 0},
                                                           {"Punti class.", 80, 2},
                                                           {"Societa", 200, 0},
                                                           {"", 200, 0}};
const CGroupColumn kMatchesListColumns[kMatchesColumns] = {
    {"ID", 40, 0},        {"Giocatore 1", 160, 0}, {"Giocatore 2", 160, 0},
    {"Risultato", 45, 0}, {"Dettagli", 145, 0},    {"Logistica", 100, 0}};
const CGroupColumn kStandingsListColumns[kStandingsColumns] = {
    {"Pos", 30, 0}, {"Giocatore", 220, 0}, {"NS", 60, 2}, {"Punti", 60, 1},
    {"G", 37, 1},   {"V", 37, 1},          {"P", 37, 1},  {"Seq. tie-break", 300, 0}};

namespace {

constexpr const char* kSettings = "Settings";
// Read in the constructor and written back in the destructor, so a change of the setting reaches
// the profile only when this object goes.
constexpr const char* kCompactKey = "CompactResultsInRounds";

void Tell(const std::string& text, MessageKind kind = MessageKind::Plain) {
  ShowMessage(text, kind, MessageButtons::Ok);
}
Answer Ask(const std::string& text, MessageButtons buttons) {
  return ShowMessage(text, MessageKind::Question, buttons);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Row helpers

int GroupStateIcon(int playState) {
  // State 2 is the one result entry treats as a completed group. Other values than 1 and 2 show as
  // waiting, including the 0 that MakeGroupRow passes when the group object is missing.
  if (playState == 2) return kIconMatchPlayed;
  if (playState == 1) return kIconMatchPlaying;
  return kIconMatchWaiting;
}

int MatchStatusIcon(int effectiveStatus) {
  // A status without a case of its own falls to the waiting icon, so a new status needs a case
  // here to be told apart.
  switch (effectiveStatus) {
    case 4:
    case 5:
      return kIconMatchPlayed;
    case 3:
      return kIconMatchPlaying;
    case 2:
      return kIconMatchLive;
    default:
      return kIconMatchWaiting;
  }
}

// A negative penalty gives an empty cell, which keeps it distinct from a real zero: -1 gives no
// text, 0 gives "0" and 35 gives "+35".
std::string PenaltyText(int32_t penalty) {
  if (penalty < 0) return std::string();
  if (penalty == 0) return "0";
  return StringFormat("+%d", penalty);
}

// The upper bounds are inclusive: 0 and below stay black, 1 to 100 are orange, and 101 is the
// first red value.
uint32_t PenaltyColour(int32_t penalty) {
  if (penalty <= 0) return kGroupBlack;
  if (penalty <= 100) return kGroupOrange;
  return kGroupRed;
}

// The tests are in order of priority and a row gets one colour only. A moved match between two
// members of the same club is therefore purple, and it turns red if it is an upset as well.
uint32_t MatchRowColour(bool upset, bool sameClubSingles, bool moved) {
  if (upset) return kGroupRed;
  if (sameClubSingles) return kGroupPurple;
  if (moved) return kGroupBlue;
  return kGroupBlack;
}

// Builds a file name from a competition code that may hold characters a path cannot. For example
// code "..A/B" with group index 2 and first match 7 becomes "A_B-R02-M007.pdf": the slash is
// replaced, then the leading dots are dropped.
std::string GroupScoreSheetFileName(const std::string& code, int groupIndex, int firstMatch) {
  std::string name;
  for (char c : code) {
    // The cast matters where char is signed: the bytes of an accented letter would be negative
    // there, pass the test for values below 32 and be replaced by underscores.
    const auto u = static_cast<unsigned char>(c);
    name += (c == '/' || c == '\\' || c == ':' || u < 32 || u == 127) ? '_' : c;
  }
  const size_t first = name.find_first_not_of('.');
  name = first == std::string::npos ? std::string() : name.substr(first);
  // An empty code, or one made of dots alone, has nothing left at this point; the underscore keeps
  // the name from starting with the hyphen.
  if (name.empty()) name = "_";
  return StringFormat("%s-R%02d-M%03d.pdf", name.c_str(), groupIndex, firstMatch);
}

// Stacks the lists without gaps. Integer division loses pixels, so the matches list takes what the
// others leave and the heights still add up to the full height. With height 100 and several
// groups, the heights are 33, 16, 35 and 16; with a single group they are 0, 33, 34 and 33.
std::array<CGroupListRect, 4> LayoutGroupView(int width, int height, int left, int top,
                                              bool singleGroup) {
  std::array<CGroupListRect, 4> r;
  // Clamped at zero because a window narrower than the 4 pixel margin would otherwise give the
  // lists a negative width.
  const int w = std::max(0, width - 4);
  const int h = std::max(0, height);
  const int third = h / 3;
  for (CGroupListRect& rect : r) {
    rect.x = left;
    rect.width = w;
  }
  // With one group there is nothing to choose, so the groups list keeps its place in the array but
  // gets height 0 and its third of the space goes to the others.
  if (singleGroup) {
    r[0] = {left, top, w, 0};
    r[1] = {left, top, w, third};
    r[2] = {left, top + third, w, h - 2 * third};
    r[3] = {left, top + third + (h - 2 * third), w, third};
    return r;
  }
  const int sixth = h / 6;
  r[0] = {left, top, w, third};
  r[1] = {left, top + third, w, sixth};
  // This height is computed as the remainder, not as a third; the standings below start from its
  // bottom edge, so the two lines have to stay in this order.
  r[2] = {left, r[1].y + sixth, w, h - 2 * sixth - third};
  r[3] = {left, r[2].y + r[2].height, w, sixth};
  return r;
}

// ---------------------------------------------------------------------------------------------
// Life

CGroupViewRules::CGroupViewRules(CQornDoc* doc, CGroupViewHost& host)
    : m_doc(doc),
      m_host(host),
      m_dialogFactory(&CMatchBase::CreateResultDialog),
      m_playerCommands(std::make_unique<CGroupPlayerCommands>(*this)) {
  // A missing key reads as 0, so the detailed display is the default; any nonzero stored value
  // turns the compact one on.
  m_compact = GetProfileInt(kSettings, kCompactKey, 0) != 0;
}

CGroupViewRules::~CGroupViewRules() { WriteProfileInt(kSettings, kCompactKey, m_compact ? 1 : 0); }

// ---------------------------------------------------------------------------------------------
// Context

Prompter& CGroupViewRules::GetPrompter() { return CurrentPrompter(); }

CGara* CGroupViewRules::GetCurrentGara() {
  return m_doc != nullptr ? m_doc->GetSelectedGara() : nullptr;
}

// Null both without a competition and with one whose format has not been created yet, so callers
// test this single result instead of the two steps.
CTournament* CGroupViewRules::GetTournament() {
  CGara* gara = GetCurrentGara();
  return gara != nullptr ? gara->GetTournament() : nullptr;
}

// Checks the index against the live tournament, not against the cached group rows. A selection
// left over from a competition with more groups is thus rejected even before the rows are rebuilt.
bool CGroupViewRules::HasValidSelectedGroup() {
  CTournament* t = GetTournament();
  return t != nullptr && t->HasGroupPhase() && m_selectedGroup >= 0 &&
         m_selectedGroup < t->GetGroupCount();
}

CGroupedMatches* CGroupViewRules::GetSelectedGroup() {
  if (!HasValidSelectedGroup()) return nullptr;
  return GetTournament()->GetGroup(m_selectedGroup);
}

// Null also when a group is selected but is not a CRound, since the cast fails then; a null result
// does not mean that no group is selected.
CRound* CGroupViewRules::GetSelectedRound() { return dynamic_cast<CRound*>(GetSelectedGroup()); }

// Zero doubles as the answer "not open for play": once the next phase exists the count is 0, which
// disables the simulation commands and leaves the loop of SimulateAllGroups with nothing to do.
int CGroupViewRules::GetOpenGroupCount() {
  CGara* gara = GetCurrentGara();
  if (gara == nullptr || gara->IsNextPhaseCreated()) return 0;
  CTournament* t = gara->GetTournament();
  if (t == nullptr || !t->HasGroupPhase()) return 0;
  return std::max(0, t->GetGroupCount());
}

bool CGroupViewRules::IsSingleGroup() {
  CTournament* t = GetTournament();
  return t != nullptr && t->GetGroupCount() == 1;
}

void CGroupViewRules::UpdateOtherViews(int hint) { m_host.UpdateAllViews(hint); }

// Two separate marks are needed: the flag in the document, and the host's own notice, which goes
// out even without a document.
void CGroupViewRules::SetModified() {
  if (m_doc != nullptr) m_doc->SetModifiedFlag(true);
  m_host.SetModified();
}

// The returned status is dropped on purpose; the call is made for what it brings up to date in the
// tournament. Both methods that rewrite group rows end with it before telling the host.
void CGroupViewRules::UpdatePhaseState() {
  if (CTournament* t = GetTournament()) t->GetGroupsStatus();
}

// ---------------------------------------------------------------------------------------------
// Updates

void CGroupViewRules::OnUpdate(int hint) {
  // During a refresh the hint is ignored. The match rows, the standings rows, the highlights and
  // the selected match are dropped so that nothing paints from or acts on them, and they stay
  // empty until a rebuild.
  if (m_doc != nullptr && m_doc->IsRefreshing()) {
    m_matchRows.clear();
    m_standingsRows.clear();
    m_highlight.clear();
    m_selectedMatch = nullptr;
    m_host.ListsChanged(4 | 8);
    return;
  }
  // Only one branch runs, the widest first: rebuilding the groups list also rebuilds the lists of
  // the selected group. A pending command is handled only when the hint carries none of the
  // rebuild bits.
  if ((hint & kGroupHintGroupsList) != 0) {
    RebuildGroupsList();
  } else if ((hint & (kGroupHintGroupLists | kGroupHintEntries)) != 0) {
    RebuildGroupLists();
  } else if ((hint & kGroupHintPendingCommand) != 0) {
    HandlePendingCommand();
  }
}

// ---------------------------------------------------------------------------------------------
// Lists

CGroupRow CGroupViewRules::MakeGroupRow(int group) {
  // The number is written before the checks, so a row without a tournament or a summary still
  // shows which group it stands for. Indexes are zero-based and the display starts at 1: group 0
  // shows "1".
  CGroupRow row;
  row.texts[kGroupNumberColumn] = StringFormat("%d", group + 1);
  CTournament* t = GetTournament();
  if (t == nullptr) return row;
  CGroupSummary summary;
  if (t->GetGroupSummary(group, &summary) != 1) return row;
  row.texts[kGroupPlayersColumn] = StringFormat("%d", summary.playerCount);
  row.texts[kGroupMatchesColumn] = StringFormat("%d", summary.matchCount);
  row.texts[kGroupDecidedColumn] = StringFormat("%d", summary.decidedMatches);
  if (CGroupedMatches* g = t->GetGroup(group)) {
    std::string referee;
    // A result of zero or less leaves the cell empty, whatever the call may have put into the
    // string.
    if (g->GetGroupReferee(&referee) > 0) row.texts[kGroupRefereeColumn] = referee;
  }
  row.texts[kGroupPenaltyColumn] = PenaltyText(summary.conflictScore);
  CGroupedMatches* g = t->GetGroup(group);
  row.icon = GroupStateIcon(g != nullptr ? g->GetPlayState() : 0);
  row.textColour = PenaltyColour(summary.conflictScore);
  return row;
}

void CGroupViewRules::RebuildGroupsList() {
  // Keeps the selected index if that row still exists and otherwise goes to the first group. With
  // index 5 remembered and 4 groups left, row 0 is selected; with no groups at all the selection
  // becomes -1.
  const int remembered = m_selectedGroup;
  m_groupRows.clear();
  CTournament* t = GetTournament();
  if (t != nullptr) {
    const int count = std::max(0, t->GetGroupCount());
    m_groupRows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) m_groupRows.push_back(MakeGroupRow(i));
  }
  UpdatePhaseState();
  int row = remembered;
  if (row < 0 || row >= static_cast<int>(m_groupRows.size())) row = 0;
  m_selectedGroup = m_groupRows.empty() ? -1 : row;
  // Has to come after the group rows are filled and the selection is corrected, because it reads
  // both to decide which group to show.
  RebuildGroupLists();
  m_host.ListsChanged(1);
}

void CGroupViewRules::RefreshGroupRow(int group) {
  // Rewrites one cached row in place and keeps the selections. An index out of range, or a group
  // without a summary, leaves the old row standing and sends no notice.
  if (group < 0 || group >= static_cast<int>(m_groupRows.size())) return;
  CTournament* t = GetTournament();
  CGroupSummary summary;
  if (t == nullptr || t->GetGroupSummary(group, &summary) != 1) return;
  m_groupRows[static_cast<size_t>(group)] = MakeGroupRow(group);
  UpdatePhaseState();
  m_host.ListsChanged(1);
}

void CGroupViewRules::RebuildGroupLists() {
  // Everything that depends on the group is cleared before the data is looked at, so a failure
  // further down shows empty lists and not those of the previous group. The player, match and
  // standings selections are lost here while the selected group stays; a command that needs its
  // match afterwards must hold its own pointer.
  m_standingsRows.clear();
  m_matchRows.clear();
  m_playerRows.clear();
  m_highlight.clear();
  m_selectedMatch = nullptr;
  m_selectedPlayer = -1;
  m_selectedStandings = -1;
  CTournament* t = GetTournament();
  const bool selected =
      m_selectedGroup >= 0 && m_selectedGroup < static_cast<int>(m_groupRows.size());
  if (t != nullptr && t->GetGroupCount() > 0 && selected) {
    std::vector<CGroupStandingsRow> rows;
    // The standings feed both the standings list and the players list, and the matches are filled
    // inside this branch too. Any result other than 1 therefore leaves all three empty.
    if (t->GetGroupStandings(1, m_selectedGroup, rows) == 1) {
      CGroupedMatches* group = t->GetGroup(m_selectedGroup);
      auto* round = dynamic_cast<CRound*>(group);
      // One blank row per standings entry, to be filled by position below; a position that no
      // entry names keeps a null member and shows only its number.
      m_playerRows.assign(rows.size(), CGroupPlayerRow());
      for (size_t i = 0; i < rows.size(); ++i) {
        const CGroupStandingsRow& r = rows[i];
        CGroupStandingsListRow s;
        s.member = r.member;
        // An excluded player shows a letter in place of the rank but still uses up the rank. If
        // the second of three is excluded, the column reads 1, then "S" or "R", then 3.
        const bool excluded = IsExcluded(r.exclusionFlags);
        if (excluded) {
          s.texts[kStandingsPlaceColumn] = IsDisqualified(r.exclusionFlags) ? "S" : "R";
          s.flag = 1;
        } else {
          s.texts[kStandingsPlaceColumn] = StringFormat("%d", static_cast<int>(i) + 1);
        }
        if (r.member != nullptr) {
          s.texts[kStandingsNameColumn] = r.member->GetDisplayName(true);
          s.texts[kStandingsBibColumn] = StringFormat("%d", r.member->GetBibNumber());
        }
        s.texts[kStandingsPointsColumn] = StringFormat("%d", r.points);
        s.texts[kStandingsPlayedColumn] = StringFormat("%d", r.played);
        s.texts[kStandingsWonColumn] = StringFormat("%d", r.wins);
        // Losses are not stored but derived, on the footing that a played match is either won or
        // lost: 3 played with 2 wins gives 1.
        s.texts[kStandingsLostColumn] = StringFormat("%d", r.played - r.wins);
        s.texts[kStandingsTieBreakColumn] =
            round != nullptr ? round->FormatTieBreakText(r) : std::string();
        m_standingsRows.push_back(std::move(s));
      }
      // The standings come in ranking order while the players list keeps the group's own order,
      // which position gives as a zero-based index. A leader with position 2 lands in the third
      // players row. Positions outside the list are skipped, so they cannot write past its end.
      for (const CGroupStandingsRow& r : rows) {
        if (r.position >= 0 && r.position < static_cast<int>(m_playerRows.size())) {
          m_playerRows[static_cast<size_t>(r.position)].member = r.member;
        }
      }
      m_regionLabel = m_doc != nullptr ? m_doc->GetRegionFieldLabel() : "UnkField";
      const CSocieta* clubs = m_doc != nullptr ? m_doc->GetClubs() : nullptr;
      for (size_t i = 0; i < m_playerRows.size(); ++i) {
        CGroupPlayerRow& p = m_playerRows[i];
        int32_t flags = 0;
        // The flags stay 0, which means no mark, when the group is not a CRound or the row has no
        // member.
        if (round != nullptr && p.member != nullptr) round->GetExclusionFlags(p.member, &flags);
        const std::string mark = FormatExclusionMark(flags, false);
        p.flag = flags != 0 ? 1 : 0;
        // The number is the player's place in the group, not the rank. The third row reads "3", or
        // "3" followed by the mark in brackets when exclusion flags are set.
        p.texts[kGroupPlayerIdColumn] =
            flags != 0 ? StringFormat("%d (%s)", static_cast<int>(i) + 1, mark.c_str())
                       : StringFormat("%d", static_cast<int>(i) + 1);
        if (p.member == nullptr) continue;
        p.texts[kGroupPlayerNameColumn] = p.member->GetDisplayName(true);
        // The points follow the ranking in force, so switching between regional and national
        // ranking changes this column only after a rebuild.
        p.texts[kGroupPlayerPointsColumn] =
            StringFormat("%d", RegionalRankingActive() ? p.member->GetRegionalPoints()
                                                       : p.member->GetNationalPoints());
        p.texts[kGroupPlayerClubColumn] = m_doc != nullptr
                                              ? m_doc->GetClubName(p.member->GetClubId())
                                              : StringFormat("N.D. #%d", p.member->GetClubId());
        p.texts[kGroupPlayerRegionColumn] = p.member->GetClubLocationText(clubs, false);
      }
      FillMatchRows(group);
    }
  }
  // Sent even when nothing was filled, because the host must also empty the lists that showed the
  // previous group.
  m_host.ListsChanged(2 | 4 | 8);
}

// The row is the zero-based index in the group's match vector and kind is the competition's kind;
// both serve only the colour. The returned row keeps the address of the match, so the argument
// must be the tournament's own object and not a copy.
CGroupMatchRow CGroupViewRules::MakeMatchRow(CTMatch& match, int row, CRound* group, int kind) {
  CGroupMatchRow r;
  r.match = &match;
  r.texts[kMatchNumberColumn] = StringFormat("%d", match.GetNumber());
  r.texts[kMatchFirstSideColumn] = SideName(match, 0);
  r.texts[kMatchSecondSideColumn] = SideName(match, 1);
  r.texts[kMatchResultColumn] = match.GetScoreSummary(1, nullptr);
  r.texts[kMatchDetailsColumn] = match.GetLiveScoreStatusText(m_compact);
  r.texts[kMatchLogisticsColumn] = match.GetLogisticsText(false, true);
  r.icon = MatchStatusIcon(match.GetEffectiveStatus());
  // The stored position counts from 1 and the row from 0. A match in row 0 with position 1 is in
  // its place; with position 3 it counts as moved. Groups other than a CRound are not compared.
  const bool moved = group != nullptr && match.GetGroupPosition() != row + 1;
  bool sameClub = false;
  // Only singles are compared by club. A side still without a member never counts as sharing a
  // club, so an undecided match is not coloured for it.
  if (kind == kKindSingles) {
    const CMember* a = match.GetParticipant(0);
    const CMember* b = match.GetParticipant(1);
    sameClub = a != nullptr && b != nullptr && a->GetClubId() == b->GetClubId();
  }
  // The setting is tested first: with the warning off, the gap is not computed and no row is
  // marked as an upset.
  const bool upset =
      GetScoreWarnCheck() && match.GetRankingGap(GetScoreWarn()) != CTMatch::kNoRankingGap;
  r.textColour = MatchRowColour(upset, sameClub, moved);
  return r;
}

void CGroupViewRules::FillMatchRows(CGroupedMatches* group) {
  m_matchRows.clear();
  CTournament* t = GetTournament();
  CGara* gara = GetCurrentGara();
  // The rows take pointers to elements of this vector. Anything that makes it grow or replaces it
  // invalidates them, which is why commands rebuild the lists after they change matches.
  std::vector<CTMatch>* matches = t != nullptr ? t->GetGroupMatches(m_selectedGroup) : nullptr;
  if (matches == nullptr) {
    m_highlight.clear();
    return;
  }
  // The marks run parallel to the match rows, one per match, starting unmarked.
  // MarkMatchesOfPlayer refuses to work when the two sizes differ.
  m_highlight.assign(matches->size(), 0);
  const int kind = gara != nullptr ? gara->GetKind() : 0;
  auto* round = dynamic_cast<CRound*>(group);
  m_matchRows.reserve(matches->size());
  for (size_t i = 0; i < matches->size(); ++i) {
    m_matchRows.push_back(MakeMatchRow((*matches)[i], static_cast<int>(i), round, kind));
  }
}

std::string CGroupViewRules::SideName(const CTMatch& match, int side) const {
  // A pair or a team by its own name, as the entries list names it.
  const CMember* member = match.GetParticipant(side);
  return member != nullptr ? member->GetDisplayName(true) : std::string();
}

// The mark is read as bits: 1 colours the first player's cell and 2 the second's. Only the side
// where the selected player stands is highlighted, not the whole row.
uint32_t CGroupViewRules::MatchCellBackground(int row, int column) const {
  const int mark = GetMatchHighlight(row);
  if ((column == kMatchFirstSideColumn && (mark & 1) != 0) ||
      (column == kMatchSecondSideColumn && (mark & 2) != 0))
    return kGroupHighlight;
  return kGroupWhite;
}

int CGroupViewRules::GetMatchHighlight(int row) const {
  if (row < 0 || row >= static_cast<int>(m_highlight.size())) return 0;
  return m_highlight[static_cast<size_t>(row)];
}

// The selection is held as a pointer, so the row is looked up by address each time; a match that
// is no longer among the rows gives -1.
int CGroupViewRules::GetSelectedMatchRow() const {
  if (m_selectedMatch == nullptr) return -1;
  for (size_t i = 0; i < m_matchRows.size(); ++i) {
    if (m_matchRows[i].match == m_selectedMatch) return static_cast<int>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Selections

void CGroupViewRules::OnGroupSelected(int row) {
  // Meant for a selection the user made in the list itself, so the groups list is not told to
  // refresh. SelectGroupRow is the counterpart for selections made by code and sends that notice.
  if (row < 0 || row >= static_cast<int>(m_groupRows.size())) return;
  m_selectedGroup = row;
  RebuildGroupLists();
}

void CGroupViewRules::ClearHighlight() { std::fill(m_highlight.begin(), m_highlight.end(), 0); }

void CGroupViewRules::MarkMatchesOfPlayer(CMember* member) {
  CGroupedMatches* group = GetSelectedGroup();
  // Rows, marks and the live group must agree in number before the loop may index them together;
  // otherwise the old marks are left alone.
  if (group == nullptr || m_highlight.size() != m_matchRows.size() ||
      static_cast<int>(m_highlight.size()) != group->GetMatchCount()) {
    return;
  }
  for (size_t i = 0; i < m_matchRows.size(); ++i) {
    const CTMatch* match = m_matchRows[i].match;
    // A null member gives mark 0 on all rows, so passing the result of MirrorRow for an invalid
    // row also clears the highlights.
    int mark = 0;
    if (member != nullptr && match != nullptr) {
      if (match->GetParticipant(0) == member) mark = 1;
      if (match->GetParticipant(1) == member) mark = 2;
    }
    m_highlight[i] = mark;
  }
}

namespace {

// Selects row of one list and the row of the same member in the other (-1 when it has none);
// a row out of range clears both. The member of the selected row, or null.
template <typename From, typename To>
CMember* MirrorRow(const std::vector<From>& from, int row, int* selectedFrom,
                   const std::vector<To>& to, int* selectedTo) {
  *selectedFrom = -1;
  *selectedTo = -1;
  // Both selections are already -1 here, so an invalid row needs no further clean-up.
  if (row < 0 || row >= static_cast<int>(from.size())) return nullptr;
  *selectedFrom = row;
  CMember* member = from[static_cast<size_t>(row)].member;
  // The lists hold the same members in different orders, so the match is by member and not by
  // index. Selecting players row 2, whose member leads the standings, gives 2 on one side and 0 on
  // the other.
  for (size_t i = 0; i < to.size(); ++i) {
    if (to[i].member == member) *selectedTo = static_cast<int>(i);
  }
  return member;
}

}  // namespace

void CGroupViewRules::OnPlayerSelected(int row) {
  // A call that arrives while the two selections are being set returns at once, so the lists
  // cannot keep answering each other. The scope below ends before Repaint, which therefore runs
  // with the flag restored.
  if (m_mirroring) return;
  {
    ScopedValue<bool> mirroring(m_mirroring, true);
    MarkMatchesOfPlayer(
        MirrorRow(m_playerRows, row, &m_selectedPlayer, m_standingsRows, &m_selectedStandings));
  }
  m_host.Repaint();
}

// The mirror image of OnPlayerSelected, with the source and target lists swapped and the same
// guard shared between the two.
void CGroupViewRules::OnStandingsSelected(int row) {
  if (m_mirroring) return;
  {
    ScopedValue<bool> mirroring(m_mirroring, true);
    MarkMatchesOfPlayer(
        MirrorRow(m_standingsRows, row, &m_selectedStandings, m_playerRows, &m_selectedPlayer));
  }
  m_host.Repaint();
}

// A row out of range clears the match selection, which in turn disables the commands that need
// one.
void CGroupViewRules::OnMatchSelected(int row) {
  m_selectedMatch = row >= 0 && row < static_cast<int>(m_matchRows.size())
                        ? m_matchRows[static_cast<size_t>(row)].match
                        : nullptr;
}

void CGroupViewRules::OnMatchActivated(int row) {
  // The selection has to be set first, because the test on the next line reads the selected match
  // and not the row.
  OnMatchSelected(row);
  if (IsCommandEnabled(kCmdGroupSetResult)) OnImpostaRisultato();
}

void CGroupViewRules::SelectGroupRow(int row) {
  if (row < 0 || row >= static_cast<int>(m_groupRows.size())) return;
  m_selectedGroup = row;
  RebuildGroupLists();
  m_host.ListsChanged(1);
}

// The selection comes from code here, so both lists whose selected row changed are announced;
// OnPlayerSelected alone only asks for a repaint.
void CGroupViewRules::SelectPlayerRow(int row) {
  OnPlayerSelected(row);
  m_host.ListsChanged(2 | 8);
}

// The pointer is taken from the rows and not from the argument. That gives a match that may be
// modified, and it ensures the selection is one the list shows; a match not among the rows clears
// the selection.
void CGroupViewRules::SelectMatch(const CTMatch* match) {
  m_selectedMatch = nullptr;
  for (const CGroupMatchRow& r : m_matchRows) {
    if (r.match == match) m_selectedMatch = r.match;
  }
  m_host.ListsChanged(4);
}

void CGroupViewRules::OnContextMenu(int list) {
  auto items = m_playerCommands->GetContextMenu(list);
  // Items of the commands of this view that the player commands name: only when enabled.
  items.erase(std::remove_if(items.begin(), items.end(),
                             [this](const std::pair<int, std::string>& item) {
                               // Entries with id 0 stay, and so do the commands that the player
                               // commands handle themselves. Only this view's own commands are
                               // dropped when they cannot run.
                               return item.first != 0 && HandlesCommand(item.first) &&
                                      !m_playerCommands->Handles(item.first) &&
                                      !IsCommandEnabled(item.first);
                             }),
              items.end());
  // The matches list opens no menu when nothing is left; for the other lists the host is asked
  // even with an empty set.
  if (items.empty() && list == kMatchesList) return;
  const int chosen = m_host.ShowContextMenu(items);
  // Zero means that nothing was chosen. RunCommand tests again whether the command is enabled.
  if (chosen != 0) RunCommand(chosen);
}

// ---------------------------------------------------------------------------------------------
// Commands

// The view's own commands, each once: when it is on (a competition with its format given; no rule:
// always on) and what it does. The player, order and logistics commands are
// CGroupPlayerCommands'.
struct CGroupViewRules::Command {
  // The rule takes references because IsCommandEnabled has already made sure that the competition
  // and its tournament exist. A null rule skips that check too, so such a command works with no
  // competition open.
  int id;
  bool (*on)(CGroupViewRules& rules, CGara& gara, CTournament& t);
  void (*run)(CGroupViewRules& rules);
};

const CGroupViewRules::Command* CGroupViewRules::FindCommand(int id) {
  using R = CGroupViewRules;
  // The lambdas capture nothing, which lets them convert to plain function pointers and the table
  // be shared by all instances; the object comes in as the argument. The search returns the first
  // entry with the id, so a second one with the same id would never run.
  static const Command commands[] = {
      {kCmdGroupSetResult, [](R& r, CGara&, CTournament&) { return r.CanSetResult(); },
       [](R& r) { r.OnImpostaRisultato(); }},
      {kCmdGroupSimulateMatch, [](R& r, CGara&, CTournament&) { return r.CanSetResult(); },
       [](R& r) { r.SimulateMatch(); }},
      {kCmdGroupSimulateGroup,
       [](R& r, CGara&, CTournament&) {
         return r.GetOpenGroupCount() > 0 && r.HasValidSelectedGroup();
       },
       [](R& r) { r.SimulateSelectedGroup(); }},
      {kCmdGroupSimulateAll, [](R& r, CGara&, CTournament&) { return r.GetOpenGroupCount() > 0; },
       [](R& r) { r.SimulateAllGroups(); }},
      {kCmdGroupClearMatch,
       [](R& r, CGara& gara, CTournament&) {
         // Clearing needs something to clear: both sides known and at least one set score. It also
         // goes off for good once the next phase has been built on the results.
         return r.m_selectedMatch != nullptr && r.m_selectedMatch->CountParticipants() == 2 &&
                !r.m_selectedMatch->GetSetScores().empty() && !gara.IsNextPhaseCreated();
       },
       [](R& r) { r.ClearMatchResult(); }},
      {kCmdGroupClearGroup,
       [](R& r, CGara& gara, CTournament& t) {
         if (r.m_selectedGroup < 0 || gara.IsNextPhaseCreated()) return false;
         CGroupedMatches* g = t.GetGroup(r.m_selectedGroup);
         return g != nullptr && g->GetPlayState() > 0;
       },
       [](R& r) { r.ClearGroupResults(); }},
      {kCmdGroupClearAll,
       [](R&, CGara& gara, CTournament& t) {
         // Clearing everything and reopening the entries exclude each other: this one needs a
         // nonzero groups status, the other a status of 0. Started groups thus have to be cleared
         // before the entries can be reopened.
         return !gara.IsNextPhaseCreated() && t.GetGroupsStatus() != 0;
       },
       [](R& r) { r.ClearAllResults(); }},
      {kCmdGroupReopenEntries,
       [](R&, CGara& gara, CTournament& t) {
         return !gara.IsNextPhaseCreated() && t.GetGroupsStatus() == 0;
       },
       [](R& r) { r.ReopenEntries(); }},
      {kCmdGroupImportResults,
       [](R& r, CGara& gara, CTournament& t) {
         // Results saved for the transfer go into a group none of whose matches has been played.
         if (gara.GetKind() == kKindTeams || !t.HasGroupPhase() || t.GetCurrentPhase() != 1)
           return false;
         CGroupedMatches* group = r.GetSelectedGroup();
         if (group == nullptr || group->GetMatchCount() == 0) return false;
         for (const CTMatch& m : group->GetMatchVector()) {
           // A single match with a status other than 1 is enough to turn the import off for the
           // whole group.
           if (m.GetStatus() != 1) return false;
         }
         return true;
       },
       [](R& r) { r.ImportResults(); }},
      {kCmdGroupExportCsv, [](R&, CGara&, CTournament& t) { return t.HasGroups() != 0; },
       [](R& r) { r.ExportCsv(); }},
      {kCmdGroupExportHtml, [](R&, CGara&, CTournament& t) { return t.HasGroupPhase(); },
       [](R& r) { r.ExportHtml(); }},
      {kCmdGroupCompactResults, nullptr, [](R& r) { r.ToggleCompactResults(); }},
      {kCmdGroupShowPrequalified,
       [](R&, CGara&, CTournament& t) { return t.GetPreQualifiedCount() != 0; },
       [](R& r) { r.ShowPrequalified(); }},
      {kCmdGroupShowQualifiers,
       [](R&, CGara&, CTournament& t) {
         return t.GetGroupsStatus() == 2 && t.GetFormatCode() == kFormulaCombined;
       },
       [](R& r) { r.ShowQualifiers(); }},
      {kCmdGroupNextPhase,
       [](R&, CGara&, CTournament& t) {
         // The result is ignored; the call refreshes the groups status before the question on the
         // next line is put to the tournament.
         t.GetGroupsStatus();
         return t.CanCreateNextPhaseDraw() == 1;
       },
       [](R& r) { r.CreateNextPhase(); }},
      {kCmdGroupStandingsCheck,
       [](R& r, CGara&, CTournament&) {
         return r.GetOpenGroupCount() > 0 && r.HasValidSelectedGroup();
       },
       [](R& r) { r.CheckStandingsDeterminism(); }},
      {kCmdGroupQuickScoreSheets,
       [](R& r, CGara&, CTournament&) {
         CGroupedMatches* group = r.GetSelectedGroup();
         return group != nullptr && group->GetPlayState() > 0;
       },
       [](R& r) { r.PrintQuickScoreSheets(); }},
  };
  for (const Command& command : commands) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

bool CGroupViewRules::HandlesCommand(int id) { return FindCommand(id) != nullptr; }

// Shared by result entry and the simulation of one match. It does not look at placeholders: both
// commands stay enabled for such a match and deal with it when they run.
bool CGroupViewRules::CanSetResult() {
  CGara* gara = GetCurrentGara();
  return gara != nullptr && gara->GetTournament() != nullptr && m_selectedMatch != nullptr &&
         !gara->IsNextPhaseCreated();
}

// The player commands are asked first, and RunCommand uses the same order, so an id known to both
// is enabled and executed by the same object.
bool CGroupViewRules::IsCommandEnabled(int id) {
  if (m_playerCommands->Handles(id)) return m_playerCommands->IsEnabled(id);
  const Command* command = FindCommand(id);
  if (command == nullptr) return false;
  if (command->on == nullptr) return true;
  CGara* gara = GetCurrentGara();
  CTournament* t = gara != nullptr ? gara->GetTournament() : nullptr;
  return t != nullptr && command->on(*this, *gara, *t);
}

bool CGroupViewRules::IsCommandChecked(int id) {
  if (id == kCmdGroupCompactResults) return m_compact;
  if (id == kCmdGroupExclusion) {
    CGroupedMatches* group = GetSelectedGroup();
    CMember* player = group != nullptr ? group->GetPlayer(m_selectedPlayer) : nullptr;
    // A player can only come from a group, so testing the player also covers the group pointer
    // used after it.
    return player != nullptr && group->IsPlayerExcluded(player);
  }
  return false;
}

// The result says whether the id belongs to this view, not whether something was done: a known but
// disabled command does nothing and still returns true.
bool CGroupViewRules::RunCommand(int id) {
  if (m_playerCommands->Handles(id)) {
    m_playerCommands->Run(id);
    return true;
  }
  const Command* command = FindCommand(id);
  if (command == nullptr) return false;
  if (IsCommandEnabled(id)) command->run(*this);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Result entry

void CGroupViewRules::OnImpostaRisultato() {
  if (!CanSetResult()) return;
  // A local copy is needed because RebuildGroupLists, called after the result is stored, sets the
  // member to null.
  CTMatch* match = m_selectedMatch;
  // A match with a placeholder of kind 3 takes no result, and the user is told so. The simulation
  // methods skip the same matches silently.
  if (match->HasPlaceholderOfKind(3)) {
    Tell(kGroupPlaceholderResultText);
    return;
  }
  // The factory is replaceable and may be empty; an empty one and one that returns no dialog end
  // in the same message.
  std::unique_ptr<CMatchBase> dialog =
      m_dialogFactory ? m_dialogFactory(match, GetTournament()) : nullptr;
  if (!dialog) {
    Tell(kGroupNoResultDialogText, MessageKind::Error);
    return;
  }
  dialog->SetScoreWarning(GetScoreWarnCheck(), GetScoreWarn());
  dialog->LoadFromMatch(match);
  CGroupedMatches* group = GetSelectedGroup();
  // Remembers whether the group was still open before this entry: 1 if it was, 0 if it was already
  // complete or is missing. Only the step from open to complete is announced, so correcting a
  // result in a finished group does not bring the notice up again.
  m_completion = group != nullptr && group->GetPlayState() != 2 ? 1 : 0;
  const int group0 = m_selectedGroup;
  if (dialog->DoModal() == 1) {
    dialog->StoreToMatch(match);
    RebuildGroupLists();
    RefreshGroupRow(group0);
    SetModified();
    group = GetSelectedGroup();
    // The play state is read again after storing, since this result may have been the last one
    // missing. The value 2 marks the notice as sent until OnGroupCompleted sets it back to 0.
    if (group != nullptr && group->GetPlayState() == 2 && m_completion == 1) {
      m_completion = 2;
      m_host.PostGroupCompleted();
    }
  }
}

void CGroupViewRules::OnGroupCompleted() {
  m_completion = 0;
  CRound* round = GetSelectedRound();
  if (round != nullptr && round->HasDrawnTie()) Tell(kGroupDrawnTieText, MessageKind::Information);
}

// ---------------------------------------------------------------------------------------------
// Simulation

bool CGroupViewRules::SimulateGroup(int group, bool all) {
  CGara* gara = GetCurrentGara();
  // False means nothing was simulated, either here because the phase is closed or below because
  // the group has no match list. Callers use it to decide whether to rebuild or to stop.
  if (gara == nullptr || gara->IsNextPhaseCreated() || gara->GetTournament() == nullptr) {
    return false;
  }
  std::vector<CTMatch>* matches = gara->GetTournament()->GetGroupMatches(group);
  if (matches == nullptr) return false;
  BusyCursor busy;
  for (CTMatch& m : *matches) {
    if (m.HasPlaceholderOfKind(3)) continue;
    // The flag is passed on unchanged. In the questions for one group and for all groups, Yes
    // gives false and No gives true; the simulation of a single match and the standings check pass
    // true.
    m.SimulateIfPlayable(all);
  }
  return true;
}

void CGroupViewRules::SimulateMatch() {
  CTMatch* match = m_selectedMatch;
  const std::string text = StringFormat(kGroupSimulateMatchFormat, SideName(*match, 0).c_str(),
                                        SideName(*match, 1).c_str());
  if (Ask(text, MessageButtons::YesNo) != Answer::Yes) return;
  if (!match->HasPlaceholderOfKind(3)) match->SimulateIfPlayable(true);
  const int group = m_selectedGroup;
  RebuildGroupLists();
  RefreshGroupRow(group);
  SetModified();
}

void CGroupViewRules::SimulateSelectedGroup() {
  const int group = m_selectedGroup;
  const Answer a =
      Ask(StringFormat(kGroupSimulateGroupFormat, group + 1), MessageButtons::YesNoCancel);
  if (a == Answer::Cancel) return;
  if (SimulateGroup(group, a == Answer::No)) {
    RebuildGroupLists();
    RefreshGroupRow(group);
  }
  SetModified();
}

void CGroupViewRules::SimulateAllGroups() {
  const Answer a = Ask(kGroupSimulateAllText, MessageButtons::YesNoCancel);
  if (a == Answer::Cancel) return;
  const int count = GetOpenGroupCount();
  for (int i = 0; i < count; ++i) SimulateGroup(i, a == Answer::No);
  // All groups may have changed, so the full rebuild replaces the pair of calls used for one
  // group; it includes the lists of the selected group.
  RebuildGroupsList();
  SetModified();
}

// ---------------------------------------------------------------------------------------------
// Clearing

void CGroupViewRules::ClearMatchResult() {
  CTMatch* match = m_selectedMatch;
  const std::string text = StringFormat(kGroupClearMatchFormat, SideName(*match, 0).c_str(),
                                        SideName(*match, 1).c_str());
  if (Ask(text, MessageButtons::YesNo) != Answer::Yes) return;
  match->Reset(false);
  // For a single match the logistics go together with the result without a separate choice, unlike
  // the group commands, where the answer decides.
  match->ResetLogistics();
  const int group = m_selectedGroup;
  RebuildGroupLists();
  RefreshGroupRow(group);
  SetModified();
}

// Results are reset in any case and the logistics only on request: in the questions of both
// callers Yes clears them as well, No keeps them and Cancel never gets here.
bool CGroupViewRules::ResetGroupMatches(int group, bool clearLogistics) {
  CTournament* t = GetTournament();
  std::vector<CTMatch>* matches = t != nullptr ? t->GetGroupMatches(group) : nullptr;
  if (matches == nullptr) return false;
  for (CTMatch& m : *matches) {
    m.Reset(false);
    if (clearLogistics) m.ResetLogistics();
  }
  return true;
}

void CGroupViewRules::ImportResults() {
  CGroupedMatches* group = GetSelectedGroup();
  if (group == nullptr) return;
  // Results accepted before a failing line stay applied: they are shown and the document is
  // marked modified whenever any was applied.
  const CGroupImportOutcome outcome = ImportGroupResults(group);
  if (outcome.applied > 0) {
    RebuildGroupLists();
    RefreshGroupRow(m_selectedGroup);
    SetModified();
  }
}

void CGroupViewRules::ClearGroupResults() {
  const int group = m_selectedGroup;
  const Answer a =
      Ask(StringFormat(kGroupClearGroupFormat, group + 1), MessageButtons::YesNoCancel);
  if (a == Answer::Cancel) return;
  ResetGroupMatches(group, a == Answer::Yes);
  RebuildGroupLists();
  RefreshGroupRow(group);
  SetModified();
}

void CGroupViewRules::ClearAllResults() {
  const Answer a = Ask(kGroupClearAllText, MessageButtons::YesNoCancel);
  if (a == Answer::Cancel) return;
  CTournament* t = GetTournament();
  const int count = t != nullptr ? t->GetGroupCount() : 0;
  int failed = -1;
  for (int i = 0; i < count; ++i) {
    // Stops at the first group without a match list. If index 2 fails, groups 1 and 2 are already
    // cleared, later ones are untouched, and the message names group 3.
    if (!ResetGroupMatches(i, a == Answer::Yes)) {
      failed = i;
      break;
    }
  }
  // Whatever was cleared is shown and kept, also when a group stopped the clearing.
  RebuildGroupsList();
  SetModified();
  if (failed >= 0) Tell(StringFormat(kGroupClearAllFailedFormat, failed + 1), MessageKind::Error);
}

void CGroupViewRules::ResetCurrentGara() {
  CGara* gara = GetCurrentGara();
  if (gara == nullptr) return;
  // A result below 1 is a failure: the user is told, and no view change, update or modified mark
  // follows.
  if (gara->DeleteTournament() < 1) {
    Tell(kGroupResetFailedText, MessageKind::Error);
    return;
  }
  if (m_doc != nullptr) {
    m_doc->PostToMainFrame(1, kViewDatabase);
    m_doc->PostToMainFrame(3, kViewGroups);
    m_doc->PostToMainFrame(3, kViewTopX);
  }
  m_host.UpdateAllViews(kGroupHintGroupsList);
  SetModified();
}

void CGroupViewRules::ReopenEntries() {
  if (Ask(kGroupReopenEntriesText, MessageButtons::YesNo) != Answer::Yes) return;
  ResetCurrentGara();
  // The old selection belongs to the phase that was to be deleted, so it is dropped before the
  // views are told to update their tabs.
  m_selectedGroup = -1;
  m_selectedMatch = nullptr;
  m_host.UpdateAllViews(kGroupHintPhaseTabs);
  SetModified();
}

// ---------------------------------------------------------------------------------------------
// Next phase

void CGroupViewRules::CreateNextPhase() {
  CGara* gara = GetCurrentGara();
  CTournament* t = GetTournament();
  if (t == nullptr || t->CanCreateNextPhaseDraw() != 1) return;
  if (Ask(kGroupNextPhaseQuestion, MessageButtons::YesNo) != Answer::Yes) return;
  BusyCursor busy;
  CDrawGaugeRules rules(t);
  // The constraints are chosen through the host before the gauge runs. A result of zero or less
  // ends the command with nothing drawn and the group phase still open.
  if (rules.PromptConstraints([this](const std::string& title, const auto& items) {
        return m_host.ChooseConstraints(title, items);
      }) <= 0) {
    return;
  }
  rules.SetTitle(kGaugeSecondDrawTitle);
  rules.SetCaption(kGaugeCaption);
  m_host.RunDrawGauge(rules);
  rules.WarnMovedPlayers();
  // On failure the error text is read before the tournament is told to undo its side. The groups
  // list is then rebuilt and the competition is not marked as moved on.
  if (rules.GetResult() < 0) {
    Tell(StringFormat(kGroupNextPhaseFailedFormat, t->GetErrorText()));
    t->OnNextPhaseDrawFailed();
    RebuildGroupsList();
    return;
  }
  // This flag closes the group phase: result entry, simulation and clearing all test it. It is set
  // before the messages and the update go out, so views that react to them already see the new
  // phase.
  gara->SetNextPhaseCreated(true);
  if (m_doc != nullptr) {
    // The format decides where the user goes next: to the knockout view if it has such a phase,
    // otherwise to the other one. The hint sent below follows the same test.
    const int view = t->HasKnockoutPhase() ? kViewKnockout : kViewTopX;
    m_doc->PostToMainFrame(2, view);
    m_doc->PostToMainFrame(1, view);
  }
  m_host.UpdateAllViews(t->HasKnockoutPhase() ? kGroupHintKnockoutCreated : kGroupHintTopXCreated);
  SetModified();
}

// ---------------------------------------------------------------------------------------------
// Lists of qualifiers, exports, display

void CGroupViewRules::ShowQualifiers() {
  CTournament* t = GetTournament();
  BusyCursor busy;
  std::vector<CQualifierRow>* qualifiers = t->GetGroupQualifiers(1);
  CPlayersRankingRules rules;
  rules.title = kGroupQualifiersTitle;
  // Without a list of qualifiers the ranking is still shown, only with no rows.
  if (qualifiers != nullptr) {
    for (const CQualifierRow& q : *qualifiers)
      rules.rows.push_back({q.member, q.group, q.position});
  }
  rules.pointsMode = false;
  // The bands are one and two times the number of groups: 8 groups give 8 and 16.
  rules.firstBand = t->GetGroupCount();
  rules.secondBand = 2 * t->GetGroupCount();
  rules.SetRankOffset(t->GetPreQualifiedCount());
  m_host.ShowPlayersRanking(rules);
}

void CGroupViewRules::ShowPrequalified() {
  CTournament* t = GetTournament();
  std::vector<CMember*> members;
  if (!t->GetPreQualified(members) || members.empty()) {
    Tell(kGroupNoPrequalifiedText);
    return;
  }
  BusyCursor busy;
  CPlayersRankingRules rules;
  rules.title = kGroupPrequalifiedTitle;
  // These members do not come out of a group, so group and position get the fixed values 0 and -1
  // where ShowQualifiers fills in real ones.
  for (CMember* m : members) rules.rows.push_back({m, 0, -1});
  rules.pointsMode = true;
  rules.firstBand = static_cast<int32_t>(members.size());
  // Both bands end at the full length of the list, so all the rows fall within the first.
  rules.secondBand = rules.firstBand;
  m_host.ShowPlayersRanking(rules);
}

void CGroupViewRules::ExportCsv() {
  std::optional<std::string> path =
      AskSaveFile({.filter = kGroupCsvFilter,
                   .defaultExtension = "csv",
                   .contents = ContentsFor("Gironi", GetCurrentGara())});
  // A cancelled dialog and an empty path both end the export without a message; only a failed
  // write is reported.
  if (!path || path->empty()) return;
  if (GetTournament()->ExportGroups(*path) <= 0) Tell(kGroupCsvFailedText);
}

void CGroupViewRules::ExportHtml() {
  CHTMLGironiPage page;
  ExportPhaseHtml(page, m_doc, GetCurrentGara(), "Gironi", kGroupHtmlFilter, "html",
                  kGroupHtmlFailedText);
}

int CGroupViewRules::PrintQuickScoreSheets() {
  CGara* gara = GetCurrentGara();
  CGroupedMatches* group = GetSelectedGroup();
  if (gara == nullptr || group == nullptr) return 0;
  CRefertinoPage page = MakeQuickSheetsPage();
  // The number of the first match goes into the suggested file name; a group without matches uses
  // 0.
  const int firstMatch = group->GetMatchCount() > 0 ? group->GetMatch(0)->GetNumber() : 0;
  std::vector<CTMatch> matches;
  group->CopyMatchesTo(matches);
  std::string referee;
  const bool hasReferee = group->HasGroupReferee();
  if (hasReferee) group->GetGroupReferee(&referee);
  for (const CTMatch& match : matches) {
    CRefertino sheet;
    // A match whose sheet cannot be filled is left out and the others are still printed.
    if (FillRefertino(*gara, kRefertinoGroupMatch, match, sheet) != 1) continue;
    if (hasReferee) sheet.SetUmpireName(referee);
    page.AddRefertino(sheet);
  }
  return SaveQuickScoreSheets(
      page, GroupScoreSheetFileName(gara->GetSigla(), m_selectedGroup, firstMatch));
}

void CGroupViewRules::ToggleCompactResults() {
  m_compact = !m_compact;
  const int group = m_selectedGroup;
  // The details text is built into the cached match rows, so they must be made again for the new
  // mode to show. The rebuild also drops the player and match selections.
  RebuildGroupLists();
  RefreshGroupRow(group);
}

// Looks for standings that come out differently from the same results: it simulates the group,
// computes the standings twice and compares the order. The simulation works on the group's real
// matches, so the group is left with simulated results and the document is marked modified.
void CGroupViewRules::CheckStandingsDeterminism(int64_t repetitions) {
  const Answer a = Ask(kGroupCheckQuestion, MessageButtons::YesNoCancel);
  if (a == Answer::Cancel) return;
  CRound* round = GetSelectedRound();
  if (round == nullptr) return;
  bool found = false;
  {
    BusyCursor busy;
    for (int64_t k = 0; k < repetitions && !found; ++k) {
      if (!SimulateGroup(m_selectedGroup, true)) {
        Tell(kGroupCheckSimulationFailedText);
        break;
      }
      round->TallyResults();
      round->ComputeStandings();
      // Taken as a copy, because the second computation works on the same round and would
      // otherwise change what it is compared with.
      const std::vector<CStandingsRow> first = round->GetRows();
      round->TallyResults();
      round->ComputeStandings();
      const std::vector<CStandingsRow> second = round->GetRows();
      // Compares at most the first 8 places, and fewer in a smaller group: two lists of 5 rows
      // give 5.
      const size_t n = std::min<size_t>({first.size(), second.size(), 8});
      for (size_t i = 0; i < n; ++i) {
        if (first[i].member != second[i].member) {
          const std::string a1 = first[i].member ? first[i].member->GetDisplayName(true) : "";
          const std::string b1 = second[i].member ? second[i].member->GetDisplayName(true) : "";
          Tell(StringFormat(kGroupCheckDifferenceFormat, static_cast<int>(i) + 1, a1.c_str(),
                            b1.c_str()));
          found = true;
          break;
        }
      }
    }
  }
  Tell(found ? kGroupCheckFoundText : kGroupCheckNothingText, MessageKind::Information);
  const int group = m_selectedGroup;
  RebuildGroupLists();
  RefreshGroupRow(group);
  SetModified();
}

// ---------------------------------------------------------------------------------------------
// Pending command

void CGroupViewRules::HandlePendingCommand() {
  if (m_doc == nullptr) return;
  CCommand* command = m_doc->GetCommand();
  // The document's command can be meant for other views; bit 4 in the target flags is the one that
  // addresses this view, and PostSelectPlayer sets the same value.
  if (command == nullptr || (command->targetFlags & 4) == 0) return;
  switch (command->kind) {
    // Kind 0 shows its message and then continues as kind 1, so it needs a member just the same.
    case 0:
      Tell(kGroupTestCommandText, MessageKind::Information);
      [[fallthrough]];
    case 1: {
      CMember* member = command->GetMember(0);
      if (member == nullptr) return;
      ShowPlayerGroup(member);  // may replace the command: nothing reads it afterwards
      return;
    }
    // Kind 2 is the second step of kind 1: it expects the right group to be selected already and
    // only picks the player in it.
    case 2: {
      CMember* member = command->GetMember(0);
      if (member == nullptr) return;
      SelectPlayerOfGroup(member);
      return;
    }
    default:
      return;
  }
}

// Finds the first group that contains the member, selects it and leaves the player's row to a
// second command. If no group has the member, the user is told and the selection stays as it was.
void CGroupViewRules::ShowPlayerGroup(CMember* member) {
  CTournament* t = GetTournament();
  const int count = t != nullptr ? t->GetGroupCount() : 0;
  for (int i = 0; i < count; ++i) {
    std::vector<CMember*> players;
    t->GetGroupMembers(i, players);
    if (std::find(players.begin(), players.end(), member) != players.end()) {
      // The cached rows can lag behind the tournament, for instance before the first rebuild, and
      // SelectGroupRow ignores a row that is not there.
      if (i >= static_cast<int>(m_groupRows.size())) RebuildGroupsList();
      SelectGroupRow(i);
      PostSelectPlayer(member);
      return;
    }
  }
  Tell(StringFormat(kGroupPlayerNotInGroupsFormat, member->GetDisplayName(true).c_str()));
}

void CGroupViewRules::PostSelectPlayer(CMember* member) {
  if (m_doc == nullptr) return;
  CMemberRef keep(member);  // the command being handled (and its reference) goes now
  CCommand* command = m_doc->NewCommand();
  if (command == nullptr) return;
  command->targetFlags = 4;
  command->kind = 2;
  command->AddMember(member);
  m_host.UpdateAllViews(kGroupHintPendingCommand);
}

// Looks the member up in fresh standings of the selected group. Without a valid group, or if the
// member is not in it, the selection is left alone and no message appears.
void CGroupViewRules::SelectPlayerOfGroup(CMember* member) {
  CTournament* t = GetTournament();
  if (t == nullptr || m_selectedGroup < 0 ||
      m_selectedGroup >= static_cast<int>(m_groupRows.size())) {
    return;
  }
  std::vector<CGroupStandingsRow> rows;
  if (t->GetGroupStandings(1, m_selectedGroup, rows) != 1) return;
  for (const CGroupStandingsRow& r : rows) {
    if (r.member == member) {
      // The position is the index in the players list, not the rank; it is the same value by which
      // RebuildGroupLists places the players.
      SelectPlayerRow(r.position);
      return;
    }
  }
}

}  // namespace qorn
