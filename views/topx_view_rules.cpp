/*
 * Keeps what the Top X tab shows, namely the stage, the label, the rows of three lists, the
 * selected rows and the layout mode, and tells its host which parts changed. A document hint leads
 * to a full rebuild, a refresh of the stage or a pending document command. The play is looked up
 * from the document on each use and may be null at several steps, in which case the lists come out
 * empty. Filling replaces the rows and drops the matching selection, so a selection has to be set
 * after the fill. Commands go to CTopXCommands, which reads this state back through the context
 * interface.
 */
#include "views/topx_view_rules.h"

#include <algorithm>

#include "database/societa.h"
#include "document/document_settings.h"
#include "document/qorn_doc.h"
#include "engines/grouped_matches.h"
#include "engines/round.h"
#include "engines/standings.h"
#include "formats/topx_tournament.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/kind_codes.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "results/ui/match_base.h"

namespace qorn {

namespace {

constexpr const char* kSettings = "Settings";

void Tell(const std::string& text, MessageKind kind = MessageKind::Plain) {
  ShowMessage(text, kind, MessageButtons::Ok);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Columns, icons and layout

const std::vector<CTopXColumn>& TopXPlayersColumns() {
  // Each entry holds a title, a width before scaling and an alignment (0 left, 1 centred, 2
  // right). The order has to match the column indexes with which FillPlayers writes its texts.
  static const std::vector<CTopXColumn> columns = {
      {"ID", 30, 0}, {"Giocatore", 160, 0}, {"Societa", 200, 0}, {"Regione (provincia)", 200, 0}};
  return columns;
}

const std::vector<CTopXColumn>& TopXMatchesColumns() {
  // The order has to match the column indexes used by MakeMatchRow.
  static const std::vector<CTopXColumn> columns = {
      {"ID", 80, 0},        {"Giocatore 1", 160, 0}, {"Giocatore 2", 160, 0},
      {"Risultato", 45, 0}, {"Dettagli", 145, 0},    {"Logistica", 100, 0},
      {"S", 24, 0},         {"Info extra", 200, 0}};
  return columns;
}

const std::vector<CTopXColumn>& TopXStandingsColumns() {
  // The tie-break column comes last so that the Top AB table can take the columns before it and
  // put its own in its place.
  static const std::vector<CTopXColumn> columns = {
      {"Pos", 30, 0}, {"Giocatore", 220, 0}, {"NS", 60, 2}, {"Punti", 60, 1},
      {"G", 37, 1},   {"V", 37, 1},          {"P", 37, 1},  {"Seq. tie-break", 300, 0}};
  return columns;
}

std::vector<CTopXColumn> TopABStandingsColumns(int stageCount) {
  const std::vector<CTopXColumn>& fixed = TopXStandingsColumns();
  std::vector<CTopXColumn> columns(fixed.begin(), fixed.begin() + kTopXStandingsFixedColumns);
  // The loop includes the stage count itself, as the first extra column is not a round: 3 stages
  // give TAB, R1, R2 and R3. A negative count is taken as 0 and gives TAB alone.
  for (int i = 0; i <= std::max(0, stageCount); ++i) {
    columns.push_back({i == 0 ? std::string("TAB") : StringFormat("R%d", i), 38, 1});
  }
  return columns;
}

int TopXMatchStatusIcon(int effectiveStatus) {
  switch (effectiveStatus) {
    case 1:
      return kTopXIconPlayable;
    case 2:
      return kTopXIconLive;
    case 3:
      return kTopXIconCancelled;
    // Two statuses share the finished icon, and a status not listed here shows as not playable.
    case 4:
    case 5:
      return kTopXIconFinished;
    default:
      return kTopXIconNotPlayable;
  }
}

int ChooseTopXLayoutMode(bool players, bool matches, bool standings, int current) {
  if (players && matches && standings) return kTopXLayoutAll;
  if (!players && matches && standings) return kTopXLayoutMatchesStandings;
  if (!players && matches && !standings) return kTopXLayoutMatches;
  if (!players && !matches && standings) return kTopXLayoutStandings;
  // Four of the eight combinations have a layout. For the others, such as players alone or nothing
  // at all, the present layout stays.
  return current;
}

std::array<CTopXListRect, 3> LayoutTopXView(int mode, int width, int height, int left, int top) {
  std::array<CTopXListRect, 3> r;
  const int w = std::max(0, width - 4);
  // A window smaller than its margins gives 0 here instead of a negative size.
  const int h = std::max(0, height - top - 4);
  // All the lists start hidden, and each mode fills in just those it shows. An unknown mode
  // therefore hides all three.
  for (CTopXListRect& rect : r) rect = {left, top, w, 0, false};
  CTopXListRect& players = r[0];
  CTopXListRect& matches = r[1];
  CTopXListRect& standings = r[2];
  switch (mode) {
    case kTopXLayoutAll: {
      const int third = h / 3;
      players = {left, top, w, third, true};
      matches = {left, top + third, w, third, true};
      // The last list takes what the integer division leaves over: a height of 100 is split into
      // 33, 33 and 34.
      standings = {left, top + 2 * third, w, h - 2 * third, true};
      break;
    }
    case kTopXLayoutMatchesStandings: {
      // The matches get four sevenths of the height: of 100 they take 400 / 7 = 57 and the
      // standings the remaining 43.
      const int upper = (4 * h) / 7;
      matches = {left, top, w, upper, true};
      standings = {left, top + upper, w, h - upper, true};
      break;
    }
    case kTopXLayoutMatches:
      matches = {left, top, w, h, true};
      break;
    case kTopXLayoutStandings:
      standings = {left, top, w, h, true};
      break;
    default:
      break;
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Life

CTopXViewRules::CTopXViewRules(CQornDoc* doc, CTopXViewHost& host)
    : m_doc(doc),
      m_host(host),
      m_commands(std::make_unique<CTopXCommands>(*this)),
      m_standingsColumns(TopXStandingsColumns()) {
  // The compact setting is read once here and written back by the destructor, so a change made
  // meanwhile is stored when the view closes.
  m_compact = GetProfileInt(kSettings, kTopXCompactKey, 0) != 0;
  // The program's own dialogs are the default; SetResultDialogFactory can replace them afterwards.
  m_commands->SetResultDialogFactory(&CMatchBase::CreateResultDialog);
}

CTopXViewRules::~CTopXViewRules() {
  WriteProfileInt(kSettings, kTopXCompactKey, m_compact ? 1 : 0);
}

void CTopXViewRules::SetResultDialogFactory(TopXResultDialogFactory factory) {
  m_commands->SetResultDialogFactory(std::move(factory));
}

// ---------------------------------------------------------------------------------------------
// Context

Prompter& CTopXViewRules::GetPrompter() { return CurrentPrompter(); }

CGara* CTopXViewRules::GetCurrentGara() {
  return m_doc != nullptr ? m_doc->GetSelectedGara() : nullptr;
}

CTopXTournament* CTopXViewRules::GetTopXTournament() {
  CGara* gara = GetCurrentGara();
  CTournament* t = gara != nullptr ? gara->GetTournament() : nullptr;
  // A competition of another formula gives null here, and the callers treat that like having no
  // competition.
  if (t == nullptr || t->GetFormatCode() != kTopXFormatCode) return nullptr;
  return dynamic_cast<CTopXTournament*>(t);
}

CTopXInterface* CTopXViewRules::GetPlay() {
  CTopXTournament* t = GetTopXTournament();
  return t != nullptr ? t->GetPlay() : nullptr;
}

int CTopXViewRules::TopKind() {
  CTopXTournament* t = GetTopXTournament();
  return t != nullptr ? t->GetTopKind() : 0;
}

CGroupedMatches* CTopXViewRules::StageGroup(int stage) {
  CTopXInterface* play = GetPlay();
  // A stage of -1, meaning none selected, is accepted and gives null, so callers can pass m_stage
  // unchecked.
  if (play == nullptr || stage < 0 || stage >= play->GetStageCount()) return nullptr;
  return play->GetStageMatches(stage);
}

int CTopXViewRules::GetSelectedMatchRow() {
  // The stored row is compared with the present rows: a selection of 7 in a list of 5 rows is
  // reported as -1.
  return m_selectedMatch >= 0 && m_selectedMatch < static_cast<int>(m_matchRows.size())
             ? m_selectedMatch
             : -1;
}

int CTopXViewRules::GetSelectedPlayerRow() {
  return m_selectedPlayer >= 0 && m_selectedPlayer < static_cast<int>(m_playerRows.size())
             ? m_selectedPlayer
             : -1;
}

void CTopXViewRules::SetModified() {
  if (m_doc != nullptr) m_doc->SetModifiedFlag(true);
  m_host.SetModified();
}

// ---------------------------------------------------------------------------------------------
// Updates

void CTopXViewRules::OnInitialUpdate() {
  if (m_initialised) return;
  // Must come before m_initialised is set. While that is false the call announces the standings
  // columns even though they have not changed, and this is how the list gets its first columns.
  SetStandingsColumnsFor(0);
  m_initialised = true;
  m_host.Changed(CTopXViewHost::kLayout);
}

void CTopXViewRules::OnUpdate(int hint) {
  if (!m_initialised) return;
  m_host.Changed(CTopXViewHost::kLayout);
  // During a document refresh the matches and standings are emptied and the hint is not acted on,
  // so a later update has to fill them again.
  if (m_doc != nullptr && m_doc->IsRefreshing()) {
    m_matchRows.clear();
    m_standingsRows.clear();
    m_selectedMatch = -1;
    m_host.Changed(CTopXViewHost::kMatches | CTopXViewHost::kStandings);
    return;
  }
  // One branch runs per update, the widest first. A rebuild already includes the stage refresh,
  // and a pending command is handled only when no refresh hint comes with it.
  if ((hint & kTopXHintRebuild) != 0) {
    Rebuild();
  } else if ((hint & (kTopXHintStage | kTopXHintEntries)) != 0) {
    RefreshStage();
  } else if ((hint & kTopXHintPendingCommand) != 0) {
    HandleDocumentCommand();
  }
}

void CTopXViewRules::Rebuild() {
  // The order matters: standings rows are sized from the columns, the current stage can be chosen
  // only once the selector has entries, and the refresh reads the stage chosen last.
  SetStandingsColumnsFor(TopKind());
  FillStageSelector();
  SelectCurrentStage();
  RefreshStage();
}

void CTopXViewRules::SetStandingsColumnsFor(int topKind) {
  // The Top AB's columns are made again on every rebuild (its round count may have changed);
  // the others only when the list had the Top AB's.
  CTopXInterface* play = topKind == kTopKindAB ? GetPlay() : nullptr;
  if (play != nullptr) {
    m_standingsColumns = TopABStandingsColumns(play->GetStageCount());
    // FillStandings also reads this flag, to decide between the tie-break text and the round
    // columns.
    m_topABStandings = true;
  } else if (m_topABStandings || !m_initialised) {
    // A Top AB competition whose play does not exist yet comes here as well, since its number of
    // rounds is unknown.
    m_standingsColumns = TopXStandingsColumns();
    m_topABStandings = false;
  } else {
    // The columns are already right, so the host is not asked to rebuild them.
    return;
  }
  m_host.Changed(CTopXViewHost::kStandingsColumns);
}

// ---------------------------------------------------------------------------------------------
// Stage selector

void CTopXViewRules::FillStageSelector() {
  m_stageTexts.clear();
  CTopXInterface* play = GetPlay();
  if (play != nullptr) {
    const std::string name = play->GetPlayName();
    for (int s = 0; s < play->GetStageCount(); ++s) {
      m_stageTexts.push_back(
          StringFormat(kTopXStageEntryFormat, name.c_str(), play->GetStageName(s).c_str()));
    }
  }
  // The first stage is selected, or -1 without a play. The lists are not refilled here; Rebuild
  // does that after choosing the current stage.
  m_stage = m_stageTexts.empty() ? -1 : 0;
  m_host.Changed(CTopXViewHost::kStages);
}

void CTopXViewRules::SelectCurrentStage() {
  CTopXInterface* play = GetPlay();
  if (play == nullptr || m_stageTexts.empty()) return;
  int stage = play->GetLastActiveStage(true);
  // The play's answer may lie outside the selector's entries: with 4 entries, -1 becomes 0 and 5
  // becomes 3.
  stage = std::clamp(stage, 0, static_cast<int>(m_stageTexts.size()) - 1);
  m_stage = stage;
  m_host.Changed(CTopXViewHost::kStages);
}

void CTopXViewRules::OnStageSelected(int index) {
  // An index outside the entries, such as the selector's -1 for no choice, becomes -1, and the
  // refresh then empties the lists.
  m_stage = index >= 0 && index < static_cast<int>(m_stageTexts.size()) ? index : -1;
  RefreshStage();
}

// ---------------------------------------------------------------------------------------------
// The stage

void CTopXViewRules::RefreshStage() {
  RefreshStageLabel();
  FillPlayers();
  FillMatches();
  FillStandings();
  // The layout is decided before the single notice to the host, so the lists are filled and placed
  // in one pass.
  UpdateLayout();
  m_host.Changed(CTopXViewHost::kPlayers | CTopXViewHost::kMatches | CTopXViewHost::kStandings |
                 CTopXViewHost::kLayout);
}

void CTopXViewRules::RefreshStageLabel() {
  m_stageLabel.clear();
  CTopXInterface* play = GetPlay();
  CGroupedMatches* group = StageGroup(m_stage);
  if (play != nullptr && group != nullptr) {
    std::string note;
    // The note is taken only when the play reports one.
    if (play->GetStageStatusText(m_stage, note)) m_stageLabel = note;
    std::string referee;
    if (group->GetGroupReferee(&referee) > 0 && !referee.empty()) {
      // The separator is added only after a note: both parts read "note. Arbitro: name", while a
      // referee alone starts directly with "Arbitro:".
      if (!m_stageLabel.empty()) m_stageLabel += ". ";
      m_stageLabel += "Arbitro: " + referee;
    }
  }
  m_host.Changed(CTopXViewHost::kLabel);
}

void CTopXViewRules::FillPlayers() {
  m_playerRows.clear();
  // The old index would point at a different person once the rows are replaced.
  m_selectedPlayer = -1;
  CTopXInterface* play = GetPlay();
  if (play == nullptr || m_stage < 0) return;
  std::vector<CMember*> members;
  play->GetStagePlayers(m_stage, members);
  const CSocieta* clubs = m_doc != nullptr ? m_doc->GetClubs() : nullptr;
  for (size_t i = 0; i < members.size(); ++i) {
    CTopXPlayerRow row;
    row.member = members[i];
    const int number = static_cast<int>(i) + 1;
    // A null member still gets a row, with just its number, so row indexes stay equal to positions
    // in the stage's player list. LocatePlayer relies on this.
    row.mark = row.member != nullptr && play->IsPlayerExcluded(m_stage, row.member) ? 1 : 0;
    // The third player reads "3", or "3 (R)" when excluded from this stage.
    row.texts[kTopXPlayerIdColumn] =
        row.mark != 0 ? StringFormat("%d (R)", number) : StringFormat("%d", number);
    if (row.member != nullptr) {
      row.texts[kTopXPlayerNameColumn] = row.member->GetDisplayName(true);
      // A placeholder shows its name but has no club or region to look up.
      if (!row.member->IsPlaceholder()) {
        row.texts[kTopXPlayerClubColumn] = m_doc != nullptr
                                               ? m_doc->GetClubName(row.member->GetClubId())
                                               : StringFormat("N.D. #%d", row.member->GetClubId());
        row.texts[kTopXPlayerRegionColumn] = row.member->GetClubLocationText(clubs, false);
      }
    }
    m_playerRows.push_back(std::move(row));
  }
}

CTopXMatchRow CTopXViewRules::MakeMatchRow(CTopXInterface& play, int stage, int row) {
  CTopXMatchRow r;
  CTMatch* match = play.GetStageMatch(stage, row);
  r.match = match;
  // An absent match gives an empty row instead of none, which keeps each list row equal to the
  // match's row in the stage.
  if (match == nullptr) return r;
  // The match number comes first, then the row counted from 1: match 12 in the third row reads
  // "12/3".
  r.texts[kMatchNumberColumn] = StringFormat("%d/%d", match->GetNumber(), row + 1);
  match->GetParticipantName(0, r.texts[kMatchFirstSideColumn]);
  match->GetParticipantName(1, r.texts[kMatchSecondSideColumn]);
  // A stage beyond the last active one has no results to show yet.
  r.texts[kMatchResultColumn] = stage > play.GetLastActiveStage(false)
                                    ? std::string(kTopXNotAvailableText)
                                    : match->GetScoreSummary(1, nullptr);
  // The details need two real participants; a match with an open or placeholder side shows a dash.
  r.texts[kMatchDetailsColumn] =
      match->CountRealParticipants() == 2 ? match->GetLiveScoreStatusText(m_compact) : "-";
  r.texts[kMatchLogisticsColumn] = match->GetLogisticsText(false, true);
  r.texts[kMatchPlayableColumn] = play.IsStageMatchPlayable(stage, row) ? "D" : "";
  r.texts[kMatchCaptionColumn] = play.GetMatchCaption(stage, row);
  // In a stage that is not active the match's own status is ignored and the icon says not
  // playable.
  r.icon = play.IsStageActive(stage) ? TopXMatchStatusIcon(match->GetEffectiveStatus())
                                     : kTopXIconNotPlayable;
  return r;
}

void CTopXViewRules::FillMatches() {
  m_matchRows.clear();
  m_selectedMatch = -1;
  CTopXInterface* play = GetPlay();
  if (play == nullptr || m_stage < 0) return;
  const int count = play->GetStageMatchCount(m_stage);
  // Rows are added in stage order without skipping, so a selected list row can be used directly as
  // the match row within the stage.
  for (int r = 0; r < count; ++r) m_matchRows.push_back(MakeMatchRow(*play, m_stage, r));
}

void CTopXViewRules::RefreshMatchRow(int row) {
  CTopXInterface* play = GetPlay();
  if (play == nullptr || row < 0 || row >= static_cast<int>(m_matchRows.size())) return;
  // The row is replaced in place, so the number of rows and the selected match stay as they were.
  m_matchRows[static_cast<size_t>(row)] = MakeMatchRow(*play, m_stage, row);
  m_host.Changed(CTopXViewHost::kMatches);
}

void CTopXViewRules::RefreshStandings() {
  FillStandings();
  UpdateLayout();
  m_host.Changed(CTopXViewHost::kStandings | CTopXViewHost::kLayout);
}

void CTopXViewRules::FillStandings() {
  m_standingsRows.clear();
  CTopXInterface* play = GetPlay();
  if (play == nullptr) return;
  // Results are carried on first, because both the last active stage and the standings read below
  // depend on them. Filling this list therefore also updates the play.
  play->PropagateResults();
  if (m_stage < 0 || m_stage > play->GetLastActiveStage(false)) return;
  CGroupedMatches* group = StageGroup(m_stage);
  std::vector<CStandingsRowOut> rows;
  if (group == nullptr || play->CollectStandings(m_stage, rows) <= 0) return;
  const bool withPoints = group->HasStandings();
  const bool topAB = m_topABStandings;
  const size_t columns = m_standingsColumns.size();
  for (size_t i = 0; i < rows.size(); ++i) {
    const CStandingsRowOut& r = rows[i];
    CTopXStandingsRow s;
    // Each row gets a text for each column, empty at first, so the cells written below stay within
    // bounds and the rest show blank.
    s.texts.assign(columns, std::string());
    s.member = r.member;
    s.flag = IsExcluded(r.exclusionFlags) ? 1 : 0;
    // An excluded player still takes up a position: if the second of three is excluded, the column
    // reads 1, R, 3.
    s.texts[kStandingsPlaceColumn] =
        s.flag != 0 ? std::string("R") : StringFormat("%d", static_cast<int>(i) + 1);
    if (r.member != nullptr) {
      s.texts[kStandingsNameColumn] = r.member->GetDisplayName(true);
      s.texts[kStandingsBibColumn] = StringFormat("%d", r.member->GetBibNumber());
    }
    // A group without standings shows a dash, so a total of 0 is not mistaken for a real score.
    s.texts[kStandingsPointsColumn] = withPoints ? StringFormat("%d", r.points) : std::string("-");
    s.texts[kStandingsPlayedColumn] = StringFormat("%d", r.played);
    s.texts[kStandingsWonColumn] = StringFormat("%d", r.wins);
    s.texts[kStandingsLostColumn] = StringFormat("%d", r.losses);
    if (!topAB) {
      if (columns > kStandingsTieBreakColumn) s.texts[kStandingsTieBreakColumn] = r.tieBreakText;
    } else {
      std::vector<uint32_t> bits;
      // In a Top AB the points are read as separate bits, one for each extra column. The first
      // decides between A and B, the later ones between V and P: set, clear, set gives A, P, V
      // under TAB, R1 and R2. If the split fails, these columns stay blank.
      if (CTopXInterface::SplitIntoBitMasks(static_cast<uint32_t>(r.points),
                                            group->GetGroupNumber() + 2, bits)) {
        // The second limit keeps the writing inside the row when there are more bits than columns;
        // with fewer bits the remaining columns stay empty.
        for (size_t b = 0; b < bits.size() && kTopXStandingsFixedColumns + b < columns; ++b) {
          const bool set = bits[b] != 0;
          s.texts[kTopXStandingsFixedColumns + b] = b == 0 ? (set ? "A" : "B") : (set ? "V" : "P");
        }
      }
    }
    m_standingsRows.push_back(std::move(s));
  }
}

void CTopXViewRules::UpdateLayout() {
  CTopXInterface* play = GetPlay();
  bool players = true;
  bool matches = true;
  bool standings = true;
  if (play != nullptr) {
    // The play's upper, lower and middle lists are the players, the matches and the standings
    // here, which is not their order on the screen. Without a play all three are shown.
    players = play->IsUpperListShown(m_stage);
    matches = play->IsLowerListShown(m_stage);
    standings = play->IsMiddleListShown(m_stage);
  }
  m_layoutMode = ChooseTopXLayoutMode(players, matches, standings, m_layoutMode);
}

uint32_t CTopXViewRules::MatchTextColour(int row) {
  CGroupedMatches* group = StageGroup(m_stage);
  CTopXInterface* play = GetPlay();
  if (group == nullptr || play == nullptr || row < 0) return kTopXBlack;
  const CTMatch* match = play->GetStageMatch(m_stage, row);
  if (match == nullptr) return kTopXBlack;
  const CMember* a = match->GetParticipant(0);
  const CMember* b = match->GetParticipant(1);
  if (a == nullptr || b == nullptr) return kTopXBlack;
  // A Top AB uses only grey and black, so the checks on position, club and ranking below do not
  // apply to it.
  if (TopKind() == kTopKindAB) return group->IsMatchInactive(row) ? kTopXGrey : kTopXBlack;
  if (a->IsPlaceholder() || b->IsPlaceholder()) return kTopXGrey;
  // The position counts from 1 and the row from 0: a match with position 3 shown in row 0 is blue,
  // as 3 differs from 1.
  uint32_t colour = match->GetGroupPosition() != row + 1 ? kTopXBlue : kTopXBlack;
  CGara* gara = GetCurrentGara();
  // In singles the later tests win: a shared club replaces blue with magenta, and a ranking gap
  // replaces either with red.
  if (gara != nullptr && gara->GetKind() == kKindSingles) {
    if (a->GetClubId() == b->GetClubId()) colour = kTopXMagenta;
    if (GetScoreWarnCheck() && match->GetRankingGap(GetScoreWarn()) != CTMatch::kNoRankingGap)
      colour = kTopXRed;
  }
  return colour;
}

// ---------------------------------------------------------------------------------------------
// Context menus, the document command and the commands

void CTopXViewRules::OnContextMenu(int list) {
  std::vector<std::pair<int, std::string>> items;
  if (list == kMatchesList) {
    items = m_commands->GetMatchesContextMenu();
  } else if (list == kPlayersList) {
    items = m_commands->GetPlayersContextMenu();
  }
  // The standings list has no items and ends here, as does a list where no item's condition holds.
  if (items.empty()) return;
  const int chosen = m_host.ShowContextMenu(items);
  if (chosen != 0) RunCommand(chosen);
}

void CTopXViewRules::HandleDocumentCommand() {
  if (m_doc == nullptr) return;
  CCommand* command = m_doc->GetCommand();
  // The document has one command for all its views; one not aimed at this view is left alone.
  if (command == nullptr || (command->targetFlags & kTopXCommandTarget) == 0) return;
  switch (command->kind) {
    case 0:
      Tell(kTopXTestCommandText, MessageKind::Information);
      return;
    case 1:
      if (CMember* member = command->GetMember(0)) LocatePlayer(member);
      return;
    default:
      return;
  }
}

bool CTopXViewRules::LocatePlayer(CMember* member) {
  if (member == nullptr) return false;
  CTopXInterface* play = GetPlay();
  const int stages = play != nullptr ? play->GetStageCount() : 0;
  for (int s = 0; s < stages; ++s) {
    std::vector<CMember*> players;
    play->GetStagePlayers(s, players);
    // The search compares pointers, so it finds this very member object and not another one with
    // the same name. Stages are tried from the first, and the earliest containing the member is
    // used.
    const auto at = std::find(players.begin(), players.end(), member);
    if (at == players.end()) continue;
    // The selector may not match the play's stages yet, and the index set below needs an entry
    // there.
    if (static_cast<int>(m_stageTexts.size()) != stages) FillStageSelector();
    if (s != m_stage) {
      m_stage = s;
      m_host.Changed(CTopXViewHost::kStages);
      RefreshStage();
    }
    // Set after the stage refresh, because refilling the players resets the selection to -1.
    m_selectedPlayer = static_cast<int>(at - players.begin());
    m_host.Changed(CTopXViewHost::kPlayers);
    m_host.FocusPlayers();
    return true;
  }
  // Reached as well when there is no play, since then no stage is searched.
  Tell(StringFormat(kTopXPlayerNotFoundFormat, member->GetDisplayName(true).c_str()));
  return false;
}

bool CTopXViewRules::HandlesCommand(int id) const { return m_commands->Handles(id); }

bool CTopXViewRules::IsCommandEnabled(int id) {
  return m_commands->Handles(id) && m_commands->IsEnabled(id);
}

bool CTopXViewRules::RunCommand(int id) {
  // An id that is not one of these commands gives false, so the caller can tell that nothing was
  // run.
  if (!m_commands->Handles(id)) return false;
  return m_commands->Run(id);
}

}  // namespace qorn
