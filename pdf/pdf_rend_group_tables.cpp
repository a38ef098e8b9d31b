// The tables of one group in the meeting PDF: its entrants, the results of its matches (also used
// for any list of matches with separator rows), its standings, and the final standings of a
// Top AB play.
#include <memory>
#include <string>
#include <vector>

#include "database/societa.h"
#include "engines/grouped_matches.h"
#include "engines/standings.h"
#include "formats/topab_column.h"
#include "formats/topab_play.h"
#include "formats/topx_interface.h"
#include "foundation/labels.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/board_draw.h"
#include "pdf/board_pages.h"
#include "pdf/pdf_rend.h"

namespace qorn {

namespace {

using CTable = CAbstractBoard::CMultiRowTable;

// Builds the tables of a group as CMultiRowTable objects and hands them to a board that the caller
// draws later. The Build methods return a table or null, and the Add methods move that table into
// the caller's CMultiTable and turn the outcome into a number, whose meaning differs from one Add
// method to the next. Match results pass through a CMatchRowList, so that BuildResultsTable can
// lay out a group or any other mix of matches and separators. The formula, the kind of group and
// whether it is a round robin decide the captions and some of the columns.
constexpr CAbstractBoard::CRgb kSeparatorGrey{0.5, 0.5, 0.5};

// The competition's formula: the phase object's when there is one.
int GroupTablesFormula(const CGara* gara) {
  if (gara == nullptr) return -1;
  if (CTournament* t = gara->GetTournament(); t != nullptr) return t->GetFormatCode();
  return gara->GetFormulaCode();
}

// A knock out counts as a single group too. The captions chosen on this answer carry no "#n",
// since there is no second group to tell apart.
bool GroupTablesSingleGroup(const CGara* gara) {
  const int formula = GroupTablesFormula(gara);
  return formula == kFormulaSingleGroup || formula == kFormulaKnockOut;
}

void GroupTablesText(CTable& table, int column, int row, const std::string& text) {
  CAbstractBoard::CCell cell;
  cell.text = text;
  table.SetCell(column, row, cell);
}

// The two lists are applied independently and may differ in length, but neither may be longer than
// the table has columns, as nothing is checked here.
void GroupTablesLayout(CTable& table, const std::vector<int>& aligns,
                       const std::vector<double>& widths) {
  for (size_t i = 0; i < aligns.size(); ++i) table.SetColumnAlign(static_cast<int>(i), aligns[i]);
  for (size_t i = 0; i < widths.size(); ++i) table.SetColumnWidth(static_cast<int>(i), widths[i]);
}

// Row 0 is the header row, so the data rows of these tables start at 1.
void GroupTablesHeaders(CTable& table, const std::vector<std::string>& headers) {
  for (size_t i = 0; i < headers.size(); ++i) {
    GroupTablesText(table, static_cast<int>(i), 0, headers[i]);
  }
}

// An empty place in a group still gets a text, label 32, so its row is not left without a name.
std::string GroupTablesMemberName(const CMember* member) {
  return member != nullptr ? PdfString(member->GetFullDisplayName()) : std::string(GetLabel(32));
}

struct CResultTexts {
  std::string score;
  std::string sets;
  // Stays false for a match without real participants and for one whose status is still 2 or
  // lower; BuildResultsTable counts the true ones for its caller.
  bool decided = false;
};

CResultTexts GroupTablesResultTexts(const CTMatch& match, bool compactNotation) {
  CResultTexts texts;
  const int real = match.CountRealParticipants();
  // Tested before the status, so a match with nobody real on either side shows "=" and "-" however
  // far its status has gone.
  if (real == 0) {
    texts.score = "=";
    texts.sets = "-";
    return texts;
  }
  // The same limit as in BuildResultsTable, where a status above 2 counts as over. Both must
  // change together, or the score column could appear for matches that print just blanks here.
  if (match.GetStatus() <= 2) {
    texts.score = "__ - __";
    texts.sets = "_______________________";
    return texts;
  }
  texts.decided = true;
  texts.score = match.GetResultText(1);
  // With one real participant there is a result but no sets to list, hence the dash.
  if (real == 1) {
    texts.sets = "-";
  } else if (match.IsTeamTie() || match.GetSubMatchCount() > 0) {
    texts.sets = match.GetTeamLiveScoreText(compactNotation);
  } else {
    texts.sets = match.GetCompactResultText(compactNotation);
  }
  return texts;
}

}  // namespace

// The rows keep pointers into the caller's vector, so it must outlive the list and must not grow
// or be reassigned while the list is in use.
CPdfRend::CMatchRowList::CMatchRowList(std::vector<CTMatch>& matches) {
  m_rows.reserve(matches.size());
  for (CTMatch& match : matches) AddMatch(&match);
}

// Null pointers are accepted and keep their row; BuildResultsTable draws such a row like a
// separator.
CPdfRend::CMatchRowList::CMatchRowList(const std::vector<CTMatch*>& matches) {
  m_rows.reserve(matches.size());
  for (CTMatch* match : matches) AddMatch(match);
}

void CPdfRend::CMatchRowList::AddMatch(CTMatch* match) {
  CRow row;
  row.match = match;
  m_rows.push_back(std::move(row));
}

// A separator takes a full table row of its own, so it counts in the table size but not in the
// number of matches.
void CPdfRend::CMatchRowList::AddSeparator(const std::string& text) {
  CRow row;
  row.text = text;
  row.separator = 1;
  m_rows.push_back(std::move(row));
}

// Works in two passes: the first looks at the matches to decide which optional columns are needed,
// the second fills the cells. The columns are number, two names and score, then the sets and the
// logistics when wanted. Returns null for an empty list.
std::unique_ptr<CTable> CPdfRend::BuildResultsTable(const CMatchRowList& rows, bool forceScore,
                                                    int spaceBefore, int spaceAfter, int* decided,
                                                    bool landscape) const {
  // Cleared first, so that the caller reads 0 and not an old value when no table is made.
  if (decided != nullptr) *decided = 0;
  bool anyLogistics = false;
  bool anyTeam = false;
  int matches = 0;
  int over = 0;
  for (const CMatchRowList::CRow& row : rows.Rows()) {
    if (row.separator != 0 || row.match == nullptr) continue;
    ++matches;
    if (row.match->GetLogisticsFlags() != 0) anyLogistics = true;
    if (row.match->GetStatus() > 2) ++over;
    if (row.match->IsTeamTie() || row.match->GetSubMatchCount() > 0) anyTeam = true;
  }
  // One finished match is enough to add the sets column for the whole table; forceScore adds it
  // before any match has finished.
  const bool score = over > 0 || forceScore;
  // Logistics are of use while something is still to be played. With 6 matches and 5 over the
  // column is kept, with all 6 over it goes.
  const bool logistics = anyLogistics && !(matches > 0 && over == matches);
  const int m = rows.GetCount();
  // Separators count here, so a list made of separators alone still gives a table.
  if (m == 0) return nullptr;
  // Neither gives 4 columns, one of them 5, both 6. Widths, alignments, headers and cells below
  // all have to agree with this number.
  const int optional = (score ? 1 : 0) + (logistics ? 1 : 0);
  auto table = CTable::Create(4 + optional, m, false);
  if (!table) return nullptr;
  table->m_showRowRange = false;
  table->SetMargins(spaceBefore, spaceAfter);

  std::vector<double> widths;
  if (optional == 0) {
    widths = {3.0, 14.5, 14.5, 3.5};
  } else if (optional == 1) {
    // The one extra column takes 10.5 whether it holds the sets or the logistics.
    widths = {3.0, 10.5, 10.5, 3.5, 10.5};
  } else if (landscape) {
    widths = {3.0, 5.75, 5.75, 3.5, 9.0, 5.25};
  } else {
    widths = {3.0, 6.75, 6.75, 3.5, 8.0, 6.25};
  }
  const std::vector<int> aligns = {kBoardAlignCentre, kBoardAlignLeft, kBoardAlignLeft,
                                   kBoardAlignCentre, kBoardAlignLeft, kBoardAlignLeft};
  // The alignment list is written for six columns and cut to the real number, because
  // GroupTablesLayout would otherwise address columns that are not there.
  GroupTablesLayout(*table, std::vector<int>(aligns.begin(), aligns.begin() + 4 + optional),
                    widths);

  // Without the sets column the fourth header is blank but the column remains, and it still
  // receives "__ - __" or "=" from the result texts.
  std::vector<std::string> headers = {GetLabel(6), GetLabel(10), GetLabel(11),
                                      score ? GetLabel(12) : ""};
  if (score) headers.push_back(anyTeam ? GetLabel(7) : "Set");
  if (logistics) headers.push_back(GetLabel(13));
  GroupTablesHeaders(*table, headers);

  const bool compactNotation = m_options != nullptr && m_options->roundsCompactNotation;
  const int columns = 4 + optional;
  int decidedCount = 0;
  int k = 0;
  for (const CMatchRowList::CRow& row : rows.Rows()) {
    // Advances for separators as well as matches, and before use, so the first row lands in table
    // row 1 under the header.
    ++k;
    if (row.separator != 0 || row.match == nullptr) {
      // The rule is set in every column so that it runs across the whole row, while the text goes
      // into the first name column alone.
      for (int c = 0; c < columns; ++c) {
        CAbstractBoard::CCell cell;
        cell.textColour = kSeparatorGrey;
        cell.rule = true;
        if (c == 1) cell.text = row.text;
        table->SetCell(c, k, cell);
      }
      continue;
    }
    const CTMatch& match = *row.match;
    GroupTablesText(*table, 0, k, StringFormat("%d", static_cast<int>(match.GetNumber())));
    for (int side = 0; side < 2; ++side) {
      std::string name;
      match.GetParticipantName(side, name);
      GroupTablesText(*table, 1 + side, k, PdfString(name));
    }
    const CResultTexts texts = GroupTablesResultTexts(match, compactNotation);
    if (texts.decided) ++decidedCount;
    GroupTablesText(*table, 3, k, texts.score);
    if (score) {
      CAbstractBoard::CCell cell;
      cell.text = texts.sets;
      cell.overflow = 1;
      table->SetCell(4, k, cell);
    }
    if (logistics) {
      // The logistics column is addressed from the end because it is column 4 without the sets and
      // column 5 with them.
      GroupTablesText(*table, columns - 1, k, PdfString(match.GetLogisticsText(false, true)));
    }
  }
  if (decided != nullptr) *decided = decidedCount;
  return table;
}

std::unique_ptr<CTable> CPdfRend::BuildGroupResultsTable(CGara* gara, CGroupedMatches* group,
                                                         int index, bool landscape, int spaceBefore,
                                                         int spaceAfter, bool compact,
                                                         int* decided) const {
  if (decided != nullptr) *decided = 0;
  if (gara == nullptr || group == nullptr) return nullptr;
  const int kind = group->GetKind();
  std::string caption;
  // The order of the tests matters: a single group is also likely to pass the later ones, and
  // would then get a number. The index counts from 0, so the first group is printed as "#1".
  if (GroupTablesSingleGroup(gara)) {
    caption = GetLabel(17);
  } else if (IsRoundRobinGroup(*group)) {
    caption = StringFormat("%s #%d", GetLabel(kind == 3 ? 106 : 14), index + 1);
  } else if (kind == 2) {
    caption = GetLabel(15);
  } else if (kind == 3) {
    caption = StringFormat("%s #%d", GetLabel(106), index + 1);
  } else {
    caption = GetLabel(16);
  }

  CMatchRowList rows;
  // Null when there is no tournament or its play is of another class; the plain list of matches is
  // used then.
  auto* play = gara->GetTournament() != nullptr
                   ? dynamic_cast<CTopABPlay*>(gara->GetTournament()->GetTopXPlay())
                   : nullptr;
  if (GroupTablesFormula(gara) == kFormulaTopX && kind == 3 && play != nullptr &&
      gara->GetTournament()->GetTopKind() == kTopKindAB) {
    const int column = group->GetGroupNumber();
    std::string previous;
    for (int i = 0; i < group->GetMatchCount(); ++i) {
      std::string range;
      // A separator is added when the range text changes: "1-2", "1-2", "3-4" gives one before the
      // first match and one before the third. A match whose range cannot be read adds none and
      // leaves the previous range in force.
      if (play->GetPositionRangeText(column, i, range) >= 0 && range != previous) {
        rows.AddSeparator(range);
        previous = range;
      }
      rows.AddMatch(group->GetMatch(i));
    }
  } else {
    rows = CMatchRowList(group->GetMatchVector());
  }

  // The landscape flag is passed twice, the first time as forceScore: a landscape board has the
  // sets column from the start, an upright one once a match is over.
  auto table = BuildResultsTable(rows, landscape, spaceBefore, spaceAfter, decided, landscape);
  if (!table) return nullptr;
  std::string referee;
  if (group->HasGroupReferee() && group->GetGroupReferee(&referee) >= 0) {
    referee = std::string(GetLabel(18)) + ": " + PdfString(referee);
  } else {
    // Drops whatever the failed call may have put in the text, so the caption on that side stays
    // empty.
    referee.clear();
  }
  table->SetCaptions(caption, referee);
  if (compact) table->m_cellSpacing = 4;
  return table;
}

// Returns -1 when no table was added, 1 when all the matches of the group are decided and 0 when
// some are not. The table is on the board in the last two cases.
int CPdfRend::AddGroupResults(CGara* gara, CGroupedMatches* group, int index, CMultiTable* board,
                              int spaceBefore, int spaceAfter, bool compact) {
  LogMessage(kLogDetail, "rendering risultati gironi");
  if (board == nullptr || group == nullptr) return -1;
  int decided = 0;
  auto table = BuildGroupResultsTable(gara, group, index, board->IsLandscape(), spaceBefore,
                                      spaceAfter, compact, &decided);
  if (!table) return -1;
  board->AddTable(std::move(table));
  return decided == group->GetMatchCount() ? 1 : 0;
}

std::unique_ptr<CTable> CPdfRend::BuildGroupEntrantsTable(CGara* gara, CGroupedMatches* group,
                                                          int index, int spaceBefore,
                                                          int spaceAfter, bool compact) const {
  if (gara == nullptr || group == nullptr) return nullptr;
  const int players = group->GetPlayerCount();
  auto table = CTable::Create(6, players, false);
  if (!table) return nullptr;
  std::string caption;
  if (GroupTablesSingleGroup(gara)) {
    caption = GetLabel(24);
  } else if (IsRoundRobinGroup(*group)) {
    caption = StringFormat("%s #%d", GetLabel(23), index + 1);
  } else {
    caption = GetLabel(group->GetKind() == 2 ? 25 : 26);
  }
  table->SetCaptions(caption, "");
  table->m_showRowRange = false;
  table->SetMargins(spaceBefore, spaceAfter);
  if (compact) table->m_cellSpacing = 4;

  // The last two widths share 18 in either case, 10 and 8 for pairs or 12 and 6 otherwise, so the
  // table keeps its overall width.
  const bool doubles = gara->GetKind() == kKindDoubles;
  GroupTablesLayout(*table,
                    {kBoardAlignCentre, kBoardAlignLeft, kBoardAlignRight, kBoardAlignCentre,
                     kBoardAlignLeft, kBoardAlignLeft},
                    {2.0, 12.0, 3.5, 3.5, doubles ? 10.0 : 12.0, doubles ? 8.0 : 6.0});
  // The last header is printed in language 0 only; its cells are filled whatever the language.
  GroupTablesHeaders(*table, {"Pos.", GetLabel(9), "PTS", GetLabel(22), GetLabel(doubles ? 29 : 27),
                              GetLanguage() == 0 ? GetLabel(30) : ""});

  for (int i = 0; i < players; ++i) {
    const int row = i + 1;
    CMember* member = group->GetPlayer(i);
    // The null test has to come first. An excluded player keeps the place in the list and is
    // marked after the number, as in "3 R".
    const bool excluded = member != nullptr && group->IsPlayerExcluded(member);
    GroupTablesText(*table, 0, row, StringFormat(excluded ? "%d R" : "%d", row));
    GroupTablesText(*table, 1, row, GroupTablesMemberName(member));
    // A free place or a placeholder shows just its position and name, and the other cells of the
    // row are left unset.
    if (member == nullptr || member->IsPlaceholder()) continue;
    GroupTablesText(*table, 2, row, StringFormat("%d", static_cast<int>(member->GetPoints())));
    GroupTablesText(*table, 3, row, PdfString(member->GetBibText()));
    GroupTablesText(*table, 4, row, PdfString(member->GetIdOrNoteText(false)));
    GroupTablesText(*table, 5, row, PdfString(member->GetClubLocationText(m_clubs, false)));
  }
  return table;
}

int CPdfRend::AddGroupEntrants(CGara* gara, CGroupedMatches* group, int index, CMultiTable* board,
                               int spaceBefore, int spaceAfter, bool compact) {
  // Groups of kind 3 have no entrants table. This counts as success and is answered before the
  // board is tested.
  if (group != nullptr && group->GetKind() == 3) return 1;
  LogMessage(kLogDetail, "rendering ingresso gironi");
  if (board == nullptr || group == nullptr) return -1;
  auto table = BuildGroupEntrantsTable(gara, group, index, spaceBefore, spaceAfter, compact);
  if (!table) return -1;
  board->AddTable(std::move(table));
  // The result is the play state of the group and not a plain success value; -1 is returned above
  // when no table could be added.
  return group->GetPlayState();
}

std::unique_ptr<CTable> CPdfRend::BuildGroupStandingsTable(CGara* gara, CGroupedMatches* group,
                                                           int index, int spaceBefore,
                                                           int spaceAfter, bool compact) const {
  if (gara == nullptr || group == nullptr) return nullptr;
  std::vector<CStandingsRowOut> rows;
  // Without standings there is no table, and AddGroupStandings then reports 0.
  if (CTopXInterface::CollectStandingsRows(group, rows) != 1) return nullptr;
  auto table = CTable::Create(8, static_cast<int>(rows.size()), false);
  if (!table) return nullptr;
  const bool roundRobin = IsRoundRobinGroup(*group);
  std::string caption;
  if (GroupTablesSingleGroup(gara)) {
    caption = "Classifica girone unico";
  } else if (!roundRobin) {
    // A group that is not a round robin is captioned by its kind alone. Of the round robins, kind
    // 3 has a fixed caption and the others are numbered from 1.
    caption = GetLabelIn(group->GetKind() == 2 ? 34 : 35, 0);
  } else if (group->GetKind() == 3) {
    caption = GetLabelIn(34, 0);
  } else {
    caption = StringFormat("%s #%d", GetLabel(33), index + 1);
  }
  table->SetCaptions(caption, "");
  table->m_showRowRange = false;
  table->SetMargins(spaceBefore, spaceAfter);
  if (compact) table->m_cellSpacing = 4;

  GroupTablesLayout(*table,
                    {kBoardAlignCentre, kBoardAlignLeft, kBoardAlignRight, kBoardAlignCentre,
                     kBoardAlignCentre, kBoardAlignCentre, kBoardAlignCentre, kBoardAlignLeft},
                    {2.0, 12.0, 3.0, 3.0, 1.0, 1.0, 1.0, 12.0});
  GroupTablesHeaders(
      *table, {"Pos.", GetLabel(group->GetTeamFormat() != 0 ? 8 : 9), GetLabel(22), GetLabel(20),
               GetLabel(38), GetLabel(39), GetLabel(40), "Seq. tie-break"});

  for (size_t i = 0; i < rows.size(); ++i) {
    const CStandingsRowOut& r = rows[i];
    const int row = static_cast<int>(i) + 1;
    // Bit 0 of the flags replaces the position with "R" without renumbering the rest: an excluded
    // third row of four gives 1, 2, R, 4.
    GroupTablesText(*table, 0, row, (r.exclusionFlags & 1) != 0 ? "R" : StringFormat("%d", row));
    GroupTablesText(*table, 1, row, GroupTablesMemberName(r.member));
    GroupTablesText(*table, 2, row,
                    StringFormat("%d", r.member != nullptr ? r.member->GetBibNumber() : 0));
    // Points are shown for a round robin only; other groups get a dash, while played, won and lost
    // are filled for all.
    GroupTablesText(*table, 3, row,
                    roundRobin ? StringFormat("%d", static_cast<int>(r.points)) : "-");
    GroupTablesText(*table, 4, row, StringFormat("%d", static_cast<int>(r.played)));
    GroupTablesText(*table, 5, row, StringFormat("%d", static_cast<int>(r.wins)));
    GroupTablesText(*table, 6, row, StringFormat("%d", static_cast<int>(r.losses)));
    GroupTablesText(*table, 7, row, PdfString(r.tieBreakText));
  }
  return table;
}

int CPdfRend::AddGroupStandings(CGara* gara, CGroupedMatches* group, int index, CMultiTable* board,
                                int spaceBefore, int spaceAfter, bool compact) {
  // Unlike the two Add methods above, this one reports a missing board or table as 0, and 1 means
  // simply that the table was added.
  if (board == nullptr) return 0;
  auto table = BuildGroupStandingsTable(gara, group, index, spaceBefore, spaceAfter, compact);
  if (!table) return 0;
  LogMessage(kLogDetail, "rendering classifica gironi");
  board->AddTable(std::move(table));
  return 1;
}

// On failure returns null and puts the reason in code: -1 for no competition or another formula,
// -3 for no Top X play, -2 for a Top X that is not AB, 0 for a column without usable standings.
// Success sets 1.
std::unique_ptr<CTable> CPdfRend::BuildTopABStandingsTable(CGara* gara, CGroupedMatches* column,
                                                           int columnNumber, int spaceBefore,
                                                           int spaceAfter, int* code) const {
  auto fail = [code](int value) {
    if (code != nullptr) *code = value;
    return std::unique_ptr<CTable>();
  };
  if (gara == nullptr || GroupTablesFormula(gara) != kFormulaTopX) return fail(-1);
  CTournament* t = gara->GetTournament();
  CTopXInterface* topX = t != nullptr ? t->GetTopXPlay() : nullptr;
  if (topX == nullptr) return fail(-3);
  auto* play = dynamic_cast<CTopABPlay*>(topX);
  // The tournament needs no null test here, since a play was obtained from it just above.
  if (play == nullptr || t->GetTopKind() != kTopKindAB) return fail(-2);
  if (column == nullptr || column->GetKind() != 3 || !IsRoundRobinGroup(*column)) {
    return fail(0);
  }
  std::vector<CStandingsRowOut> rows;
  // The caller counts columns from 1 and CollectStandings from 0. The width of the table depends
  // instead on the group number read from the column itself.
  if (play->CollectStandings(columnNumber - 1, rows) != 1) return fail(0);
  const int number = column->GetGroupNumber();
  // Group number 1 gives 3 steps and 9 columns: six fixed ones, then TAB, R1 and R2. The 8 +
  // number passed to Create is the same as 6 + steps, so the two must be changed together.
  const int steps = number + 2;
  auto table = CTable::Create(8 + number, static_cast<int>(rows.size()), false);
  if (!table) return fail(0);
  table->SetCaptions(GetLabelIn(34, 0), "");
  table->m_showRowRange = false;
  table->SetMargins(spaceBefore, spaceAfter);

  // Six fixed widths, then 1.5 for each step; the alignments are filled up with centred ones to
  // the same length.
  std::vector<double> widths = {2.0, 12.0, 3.0, 1.0, 1.0, 1.0};
  std::vector<int> aligns = {kBoardAlignCentre, kBoardAlignLeft, kBoardAlignRight};
  while (static_cast<int>(widths.size()) < 6 + steps) widths.push_back(1.5);
  while (static_cast<int>(aligns.size()) < 6 + steps) aligns.push_back(kBoardAlignCentre);
  GroupTablesLayout(*table, aligns, widths);
  std::vector<std::string> headers = {"Pos.",       GetLabel(9),  GetLabel(22), GetLabel(38),
                                      GetLabel(39), GetLabel(40), "TAB"};
  // Starts at 1 because TAB already stands for the first step, which brings the headers to 6 +
  // steps.
  for (int s = 1; s < steps; ++s) headers.push_back(StringFormat("R%d", s));
  GroupTablesHeaders(*table, headers);

  for (size_t i = 0; i < rows.size(); ++i) {
    const CStandingsRowOut& r = rows[i];
    const int row = static_cast<int>(i) + 1;
    GroupTablesText(*table, 0, row, StringFormat("%d", row));
    GroupTablesText(*table, 1, row, GroupTablesMemberName(r.member));
    GroupTablesText(*table, 2, row,
                    StringFormat("%d", r.member != nullptr ? r.member->GetBibNumber() : 0));
    GroupTablesText(*table, 3, row, StringFormat("%d", static_cast<int>(r.played)));
    GroupTablesText(*table, 4, row, StringFormat("%d", static_cast<int>(r.wins)));
    GroupTablesText(*table, 5, row, StringFormat("%d", static_cast<int>(r.losses)));
    std::vector<uint32_t> bits;
    // The points hold the path of the player as bits, one for each step. If they cannot be split,
    // the row stays with its name and counts and the step cells are left unset.
    if (!CTopXInterface::SplitIntoBitMasks(static_cast<uint32_t>(r.points), steps, bits)) continue;
    for (size_t b = 0; b < bits.size(); ++b) {
      const bool set = bits[b] != 0;
      // The first step tells the side, A or B, and the later ones V or P. Set, clear, set reads A,
      // P, V under TAB, R1 and R2.
      GroupTablesText(*table, 6 + static_cast<int>(b), row,
                      b == 0 ? (set ? "A" : "B") : (set ? "V" : "P"));
    }
  }
  if (code != nullptr) *code = 1;
  return table;
}

int CPdfRend::AddTopABStandings(CGara* gara, CGroupedMatches* column, int columnNumber,
                                CMultiTable* board, int spaceBefore, int spaceAfter) {
  int code = 0;
  auto table = BuildTopABStandingsTable(gara, column, columnNumber, spaceBefore, spaceAfter, &code);
  // The builder's code is returned before the board is tested, so the reason for a missing table
  // is kept even when there is no board.
  if (!table) return code;
  if (board == nullptr) return 0;
  board->AddTable(std::move(table));
  return 1;
}

}  // namespace qorn
