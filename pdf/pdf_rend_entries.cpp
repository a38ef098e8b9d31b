// The entry lists of a competition in the meeting document: the entries table (singles, or pairs
// and teams), the compositions of the pairs and teams, the seeds and the competition's absent and
// retired list.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/societa.h"
#include "document/meeting.h"
#include "foundation/labels.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/board.h"
#include "pdf/board_draw.h"
#include "pdf/board_pages.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_rend.h"
#include "pdf/retired_logic.h"

namespace qorn {

namespace {

using CTable = CAbstractBoard::CMultiRowTable;

// Draws a competition's entries table and then, where the options and the state of play call for
// them, the team compositions, the seeds and the absent list. RenderGaraEntries runs these steps
// in that order and gives up at the first one that returns 0 or less. The renderers here turn
// their data into lines of text, let MakeEntriesTable lay them out, move the table into a
// CMultiTable and draw that into the shared m_document under a new outline item. In them 1 means
// drawn or nothing to draw, so an empty list does not stop the steps after it.
constexpr int kEntriesColumns = 9;
constexpr int kGaraKindSingles = 1;
constexpr int kGaraKindTeams = 3;
// Walk the competitions with their prerequisites first.
constexpr int kEntriesWalkByDependencies = 1;

// Pins the language to index 0, while the team compositions use GetLabel and so can come out in
// another language than the other tables.
std::string Italian(int id) { return GetLabelIn(id, 0); }

// One table column: width share, alignment and header text.
struct CEntriesColumn {
  // Not a percentage: the nine shares add up to 52.2 in the singles table and to 50.2 in the team
  // table.
  double share;
  int align;
  std::string header;
};

void SetEntriesCell(CTable* table, int column, int row, const std::string& text) {
  CAbstractBoard::CCell cell;
  cell.text = text;
  table->SetCell(column, row, cell);
}

// A table of one row per text line with the columns given; null when it cannot be made.
std::unique_ptr<CTable> MakeEntriesTable(const std::vector<CEntriesColumn>& columns,
                                         const std::vector<std::vector<std::string>>& rows) {
  // The row count given to Create leaves out the header: three lines give Create(n, 3), with the
  // header in row 0 and the lines in rows 1 to 3.
  auto table =
      CTable::Create(static_cast<int>(columns.size()), static_cast<int>(rows.size()), false);
  if (!table) return nullptr;
  table->m_showRowRange = false;
  for (size_t c = 0; c < columns.size(); ++c) {
    const int column = static_cast<int>(c);
    table->SetColumnWidth(column, columns[c].share);
    table->SetColumnAlign(column, columns[c].align);
    SetEntriesCell(table.get(), column, 0, columns[c].header);
  }
  for (size_t r = 0; r < rows.size(); ++r) {
    // A line shorter than the column list leaves its last cells unset, and texts beyond the last
    // column are dropped instead of reaching a column that does not exist.
    for (size_t c = 0; c < rows[r].size() && c < columns.size(); ++c) {
      SetEntriesCell(table.get(), static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
    }
  }
  return table;
}

// The nine columns of the entries and seeds tables with their headers (Italian whatever the
// program's language).
std::vector<CEntriesColumn> EntriesColumns(const double (&shares)[kEntriesColumns],
                                           const std::string (&headers)[kEntriesColumns]) {
  // Shared by the singles, team and seeds tables, so the meaning of a position must stay the same
  // in all three: 2 and 3 are the points and the bib, 4 and 6 are empty spacers 0.6 wide. The
  // array reference parameters make the compiler reject a list that has not exactly nine items.
  static constexpr int kAligns[kEntriesColumns] = {
      kBoardAlignCentre, kBoardAlignLeft, kBoardAlignRight, kBoardAlignRight, kBoardAlignLeft,
      kBoardAlignLeft,   kBoardAlignLeft, kBoardAlignLeft,  kBoardAlignLeft};
  std::vector<CEntriesColumn> columns;
  for (int c = 0; c < kEntriesColumns; ++c) columns.push_back({shares[c], kAligns[c], headers[c]});
  return columns;
}

// The row of one entrant: number (entry number or position), name, points, bib, club, region,
// category and sector.
std::vector<std::string> EntrantLine(const std::string& number, const CDocRend::CEntrantRow& row,
                                     const std::string& bib, const std::string& club) {
  // The order must match the header arrays, including the empty texts for spacer columns 4 and 6.
  // The club goes through PdfString here but the bib does not, so a caller with a free bib text
  // has to convert it first, as the team branch of RenderEntrantsBoard does.
  return {number, PdfString(row.name),   StringFormat("%d", row.points), bib, "", PdfString(club),
          "",     PdfString(row.region), PdfString(row.categorySector)};
}

}  // namespace

int CPdfRend::RenderGaraEntries(CGara* gara, CPdfOutline* garaItem) {
  if (gara == nullptr || gara->GetType() == nullptr) return 0;
  // Every kind other than singles takes the team layout, pairs included; the compositions below
  // are narrower and need kind 3.
  int result = gara->GetKind() == kGaraKindSingles ? RenderSinglesEntries(gara, garaItem)
                                                   : RenderTeamEntries(gara, garaItem);
  // Failure codes are flattened to 0 here and after the next two steps, so the -1 of
  // RenderTeamCompositions is not seen by the caller.
  if (result <= 0) return 0;
  if (m_options != nullptr && m_options->printTeamCompositions &&
      gara->GetKind() == kGaraKindTeams) {
    result = RenderTeamCompositions(gara, garaItem);
    if (result <= 0) return 0;
  }
  // Without options both optional lists are skipped. A single group competition has no seeds table
  // even when the option is on.
  if (m_options != nullptr && m_options->showTopPlayers &&
      gara->GetFormulaCode() != kFormulaSingleGroup) {
    result = RenderSeeds(gara, garaItem);
    if (result <= 0) return 0;
  }
  if (gara->IsFirstStageComplete()) {
    CRetiredLogicPdf absent(gara);
    absent.SetOutlineTitle(Italian(78));
    // The list has to be extracted before it can be drawn, and a result of 0 or less ends the
    // whole run with 0 although the earlier boards are already in the document.
    if (absent.Extract(m_meeting, kEntriesWalkByDependencies) <= 0) return 0;
    result = absent.RenderPdf(m_document.get(), garaItem);
  }
  return result;
}

int CPdfRend::RenderEntrantsBoard(CGara* gara, CPdfOutline* item, bool singles) {
  std::vector<CEntrantRow> rows;
  // No rows, or a failure to build them, counts as success, so that RenderGaraEntries goes on.
  // This is tested before the document, hence an empty competition returns 1 even when there is no
  // document.
  if (BuildEntrantRows(gara, rows, -1) <= 0) return 1;
  if (!m_document) return 0;

  static constexpr double kSinglesShares[kEntriesColumns] = {2.5,  9.0, 2.5,  2.0, 0.6,
                                                             15.0, 0.6, 10.0, 10.0};
  static constexpr double kTeamShares[kEntriesColumns] = {2.5,  12.0, 2.5, 4.0, 0.6,
                                                          10.0, 0.6,  9.0, 9.0};
  // Changes just the header of the region column in the singles table, label 111 instead of 43. A
  // missing club list counts as not international.
  const bool international =
      m_clubs != nullptr && m_clubs->GetKind() == CSocieta::kKindInternational;
  const std::string singlesHeaders[kEntriesColumns] = {
      "ID",       Italian(9),  Italian(20), Italian(22),
      "",         Italian(27), "",          Italian(international ? 111 : 43),
      Italian(45)};
  const std::string teamHeaders[kEntriesColumns] = {
      "ID", Italian(8), Italian(20), Italian(22), "", Italian(29), "", Italian(31), Italian(46)};

  std::vector<std::vector<std::string>> lines;
  for (const CEntrantRow& row : rows) {
    const std::string number = StringFormat("%d", row.entryNumber);
    if (singles) {
      // Singles print the bib as a number and a shortened club name, abbreviated first so that the
      // capitals are applied to the short form. Teams print their bib text and the club as it
      // stands.
      lines.push_back(EntrantLine(number, row, StringFormat("%d", row.bibNumber),
                                  CapitalizeWords(AbbreviateClubName(row.club))));
    } else {
      lines.push_back(EntrantLine(number, row, PdfString(row.bibText), row.club));
    }
  }
  auto table = MakeEntriesTable(singles ? EntriesColumns(kSinglesShares, singlesHeaders)
                                        : EntriesColumns(kTeamShares, teamHeaders),
                                lines);
  if (!table) return 0;
  table->SetCaptions(Italian(49), PdfString(gara->GetDateText()));

  CMultiTable board;
  board.SetLandscape(true);
  board.SetTitles(PdfString(gara->GetName() + " - " + Italian(48)),
                  PdfString(m_meeting != nullptr ? m_meeting->GetName() : std::string()));
  // The board takes ownership and leaves the local pointer null, so the captions have to be set
  // before this line.
  board.AddTable(std::move(table));
  // Created once the table exists, so that a failure up to here leaves no outline item without a
  // page.
  CPdfOutline* outline = m_document->CreateOutline(item, Italian(50));
  return board.Render(m_document.get(), outline) == 1 ? 1 : 0;
}

// The null test belongs here and in RenderTeamEntries, because RenderEntrantsBoard uses the
// competition without testing it.
int CPdfRend::RenderSinglesEntries(CGara* gara, CPdfOutline* item) {
  if (gara == nullptr) return 0;
  return RenderEntrantsBoard(gara, item, true);
}

int CPdfRend::RenderTeamEntries(CGara* gara, CPdfOutline* item) {
  if (gara == nullptr) return 0;
  return RenderEntrantsBoard(gara, item, false);
}

int CPdfRend::RenderTeamCompositions(CGara* gara, CPdfOutline* item) {
  if (gara == nullptr || gara->GetKind() == kGaraKindSingles) return 1;
  if (m_clubs == nullptr) return -1;
  if (!m_document) return 0;
  CMultiTable board;
  board.SetTitles(PdfString(gara->GetName()), GetLabel(56));
  board.SetContinuous(true, -1);
  const CIscritti& entries = gara->Entries();
  for (int i = 0; i < entries.Count(); ++i) {
    CIscrizione entry;
    // One unreadable entry, or below one whose member is not a leader, abandons the whole board.
    // Drawing starts after the loop, so no partial list reaches the document.
    if (!entries.GetEntry(i, &entry)) return 0;
    CMember* member = entry.member;
    if (member == nullptr || !member->IsLeader()) return 0;
    auto table = BuildTeamTable(member);
    if (!table) return 0;
    table->SetCaptions(PdfString(member->GetFullDisplayName()),
                       PdfString(m_clubs->GetClubName(member->GetClubId())));
    // The first table starts without space above it; the later ones have 10 before, and all have
    // 10 after.
    table->SetMargins(i == 0 ? 0 : 10, 10);
    board.AddTable(std::move(table));
  }
  // A competition without entries has nothing to draw.
  if (board.GetTableCount() == 0) return 1;
  CPdfOutline* outline = m_document->CreateOutline(item, GetLabel(56));
  return board.Render(m_document.get(), outline) == 1 ? 1 : 0;
}

// Captions and margins are left to the caller, which knows the club list and the table's place on
// the board.
std::unique_ptr<CAbstractBoard::CMultiRowTable> CPdfRend::BuildTeamTable(CMember* member) {
  if (member == nullptr || !member->IsLeader()) return nullptr;
  const std::vector<CEntriesColumn> columns = {{2.0, kBoardAlignRight, "ID"},
                                               {12.0, kBoardAlignLeft, GetLabel(9)},
                                               {4.5, kBoardAlignRight, GetLabel(20)}};
  std::vector<std::vector<std::string>> lines;
  for (int i = 0; i < member->ComponentCount(); ++i) {
    const CMember* component = member->ComponentAt(i);
    // A missing component is skipped but its number is not reused: with the second of three
    // absent, the IDs printed are 1 and 3.
    if (component == nullptr) continue;
    lines.push_back({StringFormat("%d", i + 1), PdfString(component->GetFullDisplayName()),
                     StringFormat("%d", static_cast<int>(component->GetPoints()))});
  }
  // Keeps at least one row in the table, with label 21 in the name column.
  if (lines.empty()) lines.push_back({"", GetLabel(21), ""});
  return MakeEntriesTable(columns, lines);
}

int CPdfRend::RenderSeeds(CGara* gara, CPdfOutline* item) {
  // A missing phase, tournament or number of seed places means there is no seeds table to draw,
  // which is success and not failure.
  if (gara == nullptr || gara->GetCurrentPhase() == 0 || gara->GetTournament() == nullptr) {
    return 1;
  }
  const int seeds = gara->GetSeedPlaces();
  if (seeds <= 0) return 1;
  std::vector<CEntrantRow> rows;
  if (BuildEntrantRows(gara, rows, kSortByRanking) <= 0) return 1;
  if (!m_document) return 0;
  // With 8 seed places and 5 entrants, 5 rows are drawn. The cast cannot wrap because seeds is
  // positive by now.
  const size_t count = std::min(rows.size(), static_cast<size_t>(seeds));

  static constexpr double kShares[kEntriesColumns] = {2.5,  12.0, 2.5,  2.0, 0.6,
                                                      12.0, 0.6,  10.0, 10.0};
  const std::string headers[kEntriesColumns] = {
      "POS", Italian(9), Italian(20), Italian(22), "", Italian(27), "", Italian(43), Italian(45)};
  std::vector<std::vector<std::string>> lines;
  for (size_t i = 0; i < count; ++i) {
    const CEntrantRow& row = rows[i];
    // The position is the index plus one, which is right just because the rows were requested in
    // ranking order. The entry number is not shown here.
    lines.push_back(EntrantLine(StringFormat("%d", static_cast<int>(i) + 1), row,
                                StringFormat("%d", row.bibNumber), row.club));
  }
  auto table = MakeEntriesTable(EntriesColumns(kShares, headers), lines);
  if (!table) return 0;
  std::string second = gara->GetDateText();
  // In a Top X with direct qualifiers this sentence takes the place of the date: 8 of them and a
  // top kind of 24 give "i primi 8 ... Top 24". With none the date stays.
  if (gara->GetFormulaCode() == kFormulaTopX) {
    const int direct = gara->GetTournament()->GetPreQualifiedCount();
    if (direct > 0) {
      second =
          StringFormat("i primi %d sono automaticamente qualificati alla parte alta del Top %d",
                       direct, static_cast<int>(gara->GetTopKind()));
    }
  }
  table->SetCaptions(Italian(49), PdfString(second));

  CMultiTable board;
  board.SetLandscape(true);
  board.SetTitles(PdfString(gara->GetName() + " - " + Italian(47)),
                  PdfString(m_meeting != nullptr ? m_meeting->GetName() : std::string()));
  board.AddTable(std::move(table));
  CPdfOutline* outline = m_document->CreateOutline(item, Italian(47));
  return board.Render(m_document.get(), outline) == 1 ? 1 : 0;
}

}  // namespace qorn
