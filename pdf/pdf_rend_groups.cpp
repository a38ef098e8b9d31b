// The group sections of the meeting PDF: the group phase (one board per group, or one for a single
// group), the ranking after the groups with the players admitted straight to the knock-out, and
// the stages of a Top X upper part. Every board is built, drawn and freed before the next one is
// made, so a large meeting never holds more than one board.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/societa.h"
#include "document/meeting.h"
#include "engines/grouped_matches.h"
#include "formats/mixed_tournament.h"
#include "formats/topx_interface.h"
#include "foundation/labels.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/board_draw.h"
#include "pdf/board_pages.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_rend.h"

namespace qorn {

namespace {

using CTable = CAbstractBoard::CMultiRowTable;

std::string GroupSectionMeetingName(const CManifestazione* meeting) {
  return meeting != nullptr ? PdfString(meeting->GetName()) : std::string();
}

// Builds a cell that holds only text, so every other cell property stays at its default. Row 0 is
// the header row in the tables below, and data rows start at 1.
void GroupSectionText(CTable& table, int column, int row, const std::string& text) {
  CAbstractBoard::CCell cell;
  cell.text = text;
  table.SetCell(column, row, cell);
}

// The size the group tables' margins follow: the format's group-size setting.
int GroupSectionGroupSize(CGara* gara, CTournament* t) {
  // A mixed tournament carries its own group size, which wins over the one on the gara. Any other
  // format, or a null tournament, fails the cast and falls through to the gara's value.
  if (auto* mixed = dynamic_cast<CMixedTournament*>(t); mixed != nullptr) {
    return mixed->GetGroupSize();
  }
  return gara->GetGroupSize();
}

// "Top 8" -> "8": the upper part's item reads "Parte alta - Top 8".
std::string TopXSectionTopName(const CTopXInterface& play) {
  std::string name = play.GetPlayName();
  // Searching backwards from position 0 can match only at the start, so a name without the prefix
  // is returned whole.
  if (name.rfind("Top ", 0) == 0) name.erase(0, 4);
  return name;
}

}  // namespace

// Smaller groups get wider margins, except that six shares the value of four. Sizes 5, 7 and above
// fall to the default of 10.
int CPdfRend::GroupTableMargin(int groupSize) {
  switch (groupSize) {
    case 3:
      return 30;
    case 4:
    case 6:
      return 20;
    default:
      return 10;
  }
}

// The caller owns the returned board, which still has no tables. Null comes back only for a null
// gara.
std::unique_ptr<CMultiTable> CPdfRend::NewGroupBoard(CGara* gara,
                                                     const std::string& meetingName) const {
  if (gara == nullptr) return nullptr;
  auto board = std::make_unique<CMultiTable>();
  board->SetLandscape(true);
  board->SetContinuous(true, 0);
  board->SetTitles(PdfString(gara->GetName()) + " - " + GetLabel(4), meetingName);
  return board;
}

// Returns 1 when the section is drawn or there is nothing to draw yet, 0 when the groups are
// announced but their count is zero, and -1 on failure or for a format without a group phase.
int CPdfRend::RenderGroupPhase(CGara* gara, CPdfOutline* garaItem) {
  if (gara == nullptr || m_document == nullptr) return -1;
  CTournament* t = gara->GetTournament();
  if (t == nullptr) return 1;
  const int formula = t->GetFormatCode();
  if (formula != kFormulaCombined && formula != kFormulaSingleGroup && formula != kFormulaTopX)
    return -1;
  // The single-group format answers "no groups" to HasGroups: its one group is there once built.
  const bool hasGroups =
      formula == kFormulaSingleGroup ? t->GetGroupCount() > 0 : t->HasGroups() != 0;
  if (!hasGroups) return 1;
  LogMessage(kLogDetail, "rendering gironi");
  const int count = t->GetGroupCount();
  if (count <= 0) return 0;
  // The outline item takes label 3 for several groups and label 2 for one. It is created once here
  // and handed on, so the boards share a single entry.
  CPdfOutline* item = m_document->CreateOutline(garaItem, GetLabelIn(count > 1 ? 3 : 2, 0));
  // From here on only the single-group format remains, with everything on one board.
  if (formula != kFormulaSingleGroup) return RenderCombinedGroups(gara, item);

  CGroupedMatches* group = t->GetGroup(0);
  if (group == nullptr) return -1;
  auto board = std::make_unique<CMultiTable>();
  board->SetTitles(PdfString(gara->GetName()) + " - " + GetLabel(5),
                   GroupSectionMeetingName(m_meeting));
  // With 8 entrants the board is switched to continuous layout; with 9 it keeps its default.
  if (t->GetEntrantCount() < 9) board->SetContinuous(true, 0);
  if (AddGroupEntrants(gara, group, 0, board.get(), 10, 10, false) < 0) return -1;
  // A negative result is a failure, and 1 means the results are complete. Any other value still
  // draws the board, but without standings.
  const int complete = AddGroupResults(gara, group, 0, board.get(), 10, 10, false);
  if (complete < 0) return -1;
  if (complete == 1) AddGroupStandings(gara, group, 0, board.get(), 10, 10, false);
  return board->Render(m_document.get(), item) == 1 ? 1 : -1;
}

// Splits each group over one or two boards by its number of players. Up to 5 share one board for
// entrants, results and standings. With 6, the standings move to a second board. From 7 up, the
// standings join the entrants on the first board and the results take the second.
int CPdfRend::RenderCombinedGroups(CGara* gara, CPdfOutline* item) {
  if (gara == nullptr || m_document == nullptr) return -1;
  CTournament* t = gara->GetTournament();
  if (t == nullptr) return -1;
  // The margin comes from the configured size, not from the players in each group, so a group left
  // one short still lines up with the others. A size of 4 gives 20, and the entrants table then
  // gets 30 as its first margin.
  const int margin = GroupTableMargin(GroupSectionGroupSize(gara, t));
  const std::string meetingName = GroupSectionMeetingName(m_meeting);
  const int count = t->GetGroupCount();
  CPdfOutline* outline = item;
  // Draws the board and frees it; only the very first board takes the outline item.
  auto draw = [&](std::unique_ptr<CMultiTable>& board) {
    const int drawn = board->Render(m_document.get(), outline);
    // Clearing the captured pointer makes later boards draw without an outline item, across groups
    // as well as within one. Resetting the board leaves the caller's variable empty, ready for the
    // next board.
    outline = nullptr;
    board.reset();
    return drawn == 1;
  };
  for (int i = 0; i < count; ++i) {
    CGroupedMatches* group = t->GetGroup(i);
    if (group == nullptr) return -1;
    const int players = group->GetPlayerCount();
    auto board = NewGroupBoard(gara, meetingName);
    if (!board) return i == 0 ? 1 : -1;
    const int state = AddGroupEntrants(gara, group, i, board.get(), margin + 10, margin, false);
    if (state < 0) return -1;
    if (players <= 5) {
      const int complete = AddGroupResults(gara, group, i, board.get(), margin, margin, false);
      if (complete < 0) return -1;
      if (complete == 1) AddGroupStandings(gara, group, i, board.get(), margin, margin, false);
      if (!draw(board)) return -1;
    } else if (players == 6) {
      const int complete = AddGroupResults(gara, group, i, board.get(), margin, margin, false);
      if (complete < 0) return -1;
      if (!draw(board)) return -1;
      if (complete == 1) {
        board = NewGroupBoard(gara, meetingName);
        if (!board) return -1;
        // The second board is drawn only if standings were really added. Any other result drops it
        // undrawn and the loop goes on to the next group.
        if (AddGroupStandings(gara, group, i, board.get(), margin, margin, false) == 1 &&
            !draw(board)) {
          return -1;
        }
      }
    } else {
      // The results are not built yet at this point, so the decision to add standings rests on the
      // state 2 returned by the entrants step instead of the completeness returned by the results
      // step.
      if (state == 2) AddGroupStandings(gara, group, i, board.get(), margin, margin, false);
      if (!draw(board)) return -1;
      board = NewGroupBoard(gara, meetingName);
      if (!board) return -1;
      if (AddGroupResults(gara, group, i, board.get(), margin, margin, false) < 0) return -1;
      if (!draw(board)) return -1;
    }
  }
  return 1;
}

// Returns null when there are no direct qualifiers as well as when the table can't be created, so
// the caller has to accept a missing table. Otherwise ownership passes to the caller.
std::unique_ptr<CTable> CPdfRend::BuildDirectQualifiersTable(CGara* gara) const {
  if (gara == nullptr || gara->GetTournament() == nullptr) return nullptr;
  CTournament* t = gara->GetTournament();
  if (t->GetPreQualifiedCount() <= 0) return nullptr;
  std::vector<CMember*> members;
  t->GetPreQualified(members);
  // One row per qualifier the phase names (never an empty or a dropped row).
  const int count = std::min(t->GetPreQualifiedCount(), static_cast<int>(members.size()));
  auto table = CTable::Create(4, count, false);
  if (!table) return nullptr;
  table->SetCaptions(GetLabel(65), PdfString(gara->GetDateText()));
  table->m_showRowRange = false;
  const int aligns[] = {kBoardAlignCentre, kBoardAlignLeft, kBoardAlignCentre, kBoardAlignLeft};
  const double widths[] = {1.5, 12.0, 4.0, 12.0};
  const std::string headers[] = {"Pos", GetLabel(9), GetLabel(20), GetLabel(27)};
  for (int c = 0; c < 4; ++c) {
    table->SetColumnAlign(c, aligns[c]);
    table->SetColumnWidth(c, widths[c]);
    GroupSectionText(*table, c, 0, headers[c]);
  }
  for (int i = 1; i <= count; ++i) {
    const CMember* member = members[static_cast<size_t>(i - 1)];
    GroupSectionText(*table, 0, i, StringFormat("%d", i));
    // A null member keeps its numbered row with the other cells unset, so the row count that
    // offsets the partial ranking still matches the printed positions.
    if (member == nullptr) continue;
    GroupSectionText(*table, 1, i, PdfString(member->GetFullDisplayName()));
    // The cast drops any fraction of the points, as %d needs an int.
    GroupSectionText(*table, 2, i, StringFormat("%d", static_cast<int>(member->GetPoints())));
    std::string club;
    if (m_clubs != nullptr) club = m_clubs->GetClubName(member->GetClubId());
    GroupSectionText(*table, 3, i, PdfString(club));
  }
  return table;
}

// Unlike the group phase, this reports failure as 0. It returns 1 when drawn and also when there
// are no groups or no ranking yet.
int CPdfRend::RenderPartialRanking(const CGaraExportItem& record, CPdfOutline* item) {
  CGara* gara = record.GetGara();
  if (gara == nullptr || m_document == nullptr) return 0;
  CTournament* t = gara->GetTournament();
  if (t == nullptr || t->HasGroups() == 0) return 1;
  std::vector<CQualifierRow>* ranking = t->GetGroupQualifiers(0);
  if (ranking == nullptr || ranking->empty()) return 1;
  // Works on a copy, so the table does not depend on the tournament's own vector staying unchanged
  // during the calls that follow.
  const std::vector<CQualifierRow> rows = *ranking;

  auto board = std::make_unique<CMultiTable>();
  board->SetTitles(GroupSectionMeetingName(m_meeting), "");
  board->SetContinuous(true, 30);
  const int formula = t->GetFormatCode();
  int direct = 0;
  if (formula != kFormulaTopX && t->GetPreQualifiedCount() > 0) {
    auto qualifiers = BuildDirectQualifiersTable(gara);
    if (qualifiers) {
      // The row count has to be read before the move, which leaves the pointer empty. It shifts
      // the positions below: after 4 direct qualifiers the first ranked player is printed as 5.
      direct = qualifiers->GetDataRows();
      board->AddTable(std::move(qualifiers));
    }
  }

  auto table = CTable::Create(6, static_cast<int>(rows.size()), false);
  if (!table) return 0;
  table->SetCaptions(PdfString(gara->GetName()), GetLabel(51));
  table->m_showRowRange = false;
  const int aligns[] = {kBoardAlignCentre, kBoardAlignLeft,   kBoardAlignCentre,
                        kBoardAlignLeft,   kBoardAlignCentre, kBoardAlignCentre};
  const double widths[] = {1.5, 12.0, 1.5, 4.0, 1.5, 1.5};
  const std::string headers[] = {"Pos",        GetLabel(9),  "Status",
                                 GetLabel(52), GetLabel(53), GetLabel(37)};
  for (int c = 0; c < 6; ++c) {
    table->SetColumnAlign(c, aligns[c]);
    table->SetColumnWidth(c, widths[c]);
    GroupSectionText(*table, c, 0, headers[c]);
  }
  const int groups = t->GetGroupCount();
  for (size_t k = 0; k < rows.size(); ++k) {
    const CQualifierRow& r = rows[k];
    const int i = static_cast<int>(k) + 1;
    std::string status;
    // Position 0 is tested first, so it overrides whatever the row number would give. The rest
    // depends on the ranking's order: with 4 groups, rows 1 to 4 get label 54, rows 5 to 8 "Q/S"
    // and later rows "NQ". The row number is used here without the direct qualifiers added.
    if (r.position == 0) {
      status = "Rit.";
    } else if (i <= groups) {
      status = GetLabelIn(54, 0);
    } else if (i <= 2 * groups) {
      status = "Q/S";
    } else {
      status = "NQ";
    }
    GroupSectionText(*table, 0, i, StringFormat("%d", i + direct));
    GroupSectionText(*table, 1, i,
                     r.member != nullptr ? PdfString(r.member->GetFullDisplayName()) : "");
    GroupSectionText(*table, 2, i, status);
    GroupSectionText(*table, 3, i, r.member != nullptr ? r.member->GetClubCodeText() : "");
    GroupSectionText(*table, 4, i, StringFormat("%d", static_cast<int>(r.group)));
    GroupSectionText(*table, 5, i, StringFormat("%d", static_cast<int>(r.position)));
  }
  board->AddTable(std::move(table));
  // Created only after the early returns above, so a table that fails leaves no outline entry
  // behind.
  CPdfOutline* outline = m_document->CreateOutline(item, GetLabelIn(55, 0));
  return board->Render(m_document.get(), outline) == 1 ? 1 : 0;
}

// Draws one board per stage. An AB play shows only results on its stage boards and gets its
// standings after the loop; the other kinds show entrants, results and, once played, standings on
// the same board.
int CPdfRend::RenderTopX(CGara* gara, CPdfOutline* item) {
  if (gara == nullptr || m_document == nullptr) return -1;
  CTournament* t = gara->GetTournament();
  if (t == nullptr || t->GetFormatCode() != kFormulaTopX) return -1;
  CTopXInterface* play = t->GetTopXPlay();
  if (play == nullptr) return -1;
  const int stages = play->GetStageCount();
  if (stages <= 0) return 0;
  CPdfOutline* upper = m_document->CreateOutline(
      item, StringFormat("%s - Top %s", GetLabelIn(57, 0), TopXSectionTopName(*play).c_str()));
  const int kind = t->GetTopKind();
  const bool topAB = kind == kTopKindAB;
  const std::string meetingName = GroupSectionMeetingName(m_meeting);
  const std::string name = PdfString(gara->GetName());

  for (int i = 0; i < stages; ++i) {
    CGroupedMatches* stage = play->GetStageMatches(i);
    if (stage == nullptr) return -1;
    auto board = std::make_unique<CMultiTable>();
    board->SetTitles(topAB ? name : name + " - " + PdfString(play->GetStageName(i)), meetingName);
    board->SetContinuous(true, 0);
    if (topAB) {
      if (AddGroupResults(gara, stage, i, board.get(), 10, 10, false) < 0) return -1;
    } else {
      const bool played = stage->GetPlayState() == 2;
      // The compact form needs all three conditions: the Top 8 kind, a stage in play state 2 and
      // exactly 8 players. The same flag goes to each table of the board, so they agree in form.
      const bool compact = kind == kTopKind8 && played && stage->GetPlayerCount() == 8;
      if (AddGroupEntrants(gara, stage, i, board.get(), 10, 10, compact) < 0) return -1;
      if (AddGroupResults(gara, stage, i, board.get(), 10, 10, compact) < 0) return -1;
      if (played) AddGroupStandings(gara, stage, i, board.get(), 10, 10, compact);
    }
    // Only the first stage carries the outline item; later boards follow it without entries of
    // their own.
    if (board->Render(m_document.get(), i == 0 ? upper : nullptr) != 1) return -1;
  }

  if (topAB) {
    CPdfOutline* finalItem = m_document->CreateOutline(item, GetLabelIn(34, 0));
    CGroupedMatches* last = play->GetStageMatches(stages - 1);
    if (last == nullptr) return 0;
    if (last->GetPlayState() == 2 && last->GetKind() == 3 && last->HasStandings()) {
      auto board = std::make_unique<CMultiTable>();
      board->SetTitles(name + " - Classifica finale", meetingName);
      board->SetContinuous(true, 0);
      const int number = last->GetGroupNumber();
      // A group number above 3 turns the page. With number 4, the board is landscape and the
      // standings call receives 5.
      if (number > 3) board->SetLandscape(true);
      if (AddTopABStandings(gara, last, number + 1, board.get(), 10, 10) < 0) return -1;
      // A board that received no table is skipped and does not count as a failure.
      if (board->GetTableCount() > 0 && board->Render(m_document.get(), finalItem) != 1) {
        return -1;
      }
    }
  }
  return 1;
}

}  // namespace qorn
