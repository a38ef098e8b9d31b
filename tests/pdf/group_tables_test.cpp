// The tables of one group in the meeting PDF: the results table and its optional columns, the
// captions and rows of the entrants, results and standings tables by kind of group, and the
// final standings of a Top AB with their failure codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engines/grouped_matches.h"
#include "engines/round.h"
#include "formats/topab_play.h"
#include "formats/topx_interface.h"
#include "foundation/labels.h"
#include "model/match.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "pdf/board_pages.h"
#include "pdf/group_section_test_util.h"

namespace qorn::test {
namespace {

using CTable = CAbstractBoard::CMultiRowTable;

// Builds small competitions through the fixture, calls the renderer's table builders directly and
// compares cells, headers, width shares and codes with the model's own texts, so that the expected
// values follow the draw and the results. Row 0 of a built table is its header row, hence data row
// r describes item r - 1 of the list it came from. Headers() and Widths() leave out the table's
// last column, so the expected lists are one shorter than the table. The Build calls return a
// table to inspect, while the Add calls put it on a board and return a code.
class GroupTablesTest : public GroupSectionFixture {};

TEST_F(GroupTablesTest, ResultsTableShowsScoreAndLogisticsColumnsAsTheMatchesAsk) {
  CGara* open = Singles("GA", 0, 0, 8, 0, false);
  CGara* played = Singles("GB", 0, 0, 8, 20, true);
  CPdfRend& rend = MakeRend({});
  std::vector<CTMatch>& openMatches = Group(open, 0)->GetMatchVector();
  std::vector<CTMatch>& playedMatches = Group(played, 0)->GetMatchVector();
  // Six matches is what four players meeting once each give (4 * 3 / 2). The cases below index
  // matches[0] and matches[1], so the size is settled first.
  ASSERT_EQ(openMatches.size(), 6u);
  ASSERT_EQ(playedMatches.size(), 6u);

  // One call of the builder and what it must give. playedGroup picks the match list, logistics
  // puts a table number on one match, force and landscape are passed on as they are, and decided
  // is the count the builder must report.
  struct Case {
    const char* name;
    bool playedGroup;
    bool logistics;
    bool force;
    bool landscape;
    std::vector<std::string> headers;
    std::vector<double> widths;
    int decided;
  };
  // The cases differ by a flag or two, so that a change of layout can be traced to its cause.
  // Without force an undecided group keeps the score column but leaves its header blank, and has
  // no "Set" column. Landscape matters here when "Set" and "Logistica" are both present: names go
  // from 6.75 to 5.75, sets from 8.0 to 9.0 and logistics from 6.25 to 5.25.
  const std::vector<Case> cases = {
      {"open, portrait",
       false,
       false,
       false,
       false,
       {"Incontro", "Giocatore #1", "Giocatore #2", ""},
       {3.0, 14.5, 14.5, 3.5},
       0},
      {"open, forced",
       false,
       false,
       true,
       true,
       {"Incontro", "Giocatore #1", "Giocatore #2", "Score", "Set"},
       {3.0, 10.5, 10.5, 3.5, 10.5},
       0},
      {"open with tables",
       false,
       true,
       false,
       false,
       {"Incontro", "Giocatore #1", "Giocatore #2", "", "Logistica"},
       {3.0, 10.5, 10.5, 3.5, 10.5},
       0},
      {"open with tables, forced, landscape",
       false,
       true,
       true,
       true,
       {"Incontro", "Giocatore #1", "Giocatore #2", "Score", "Set", "Logistica"},
       {3.0, 5.75, 5.75, 3.5, 9.0, 5.25},
       0},
      {"open with tables, forced, portrait",
       false,
       true,
       true,
       false,
       {"Incontro", "Giocatore #1", "Giocatore #2", "Score", "Set", "Logistica"},
       {3.0, 6.75, 6.75, 3.5, 8.0, 6.25},
       0},
      // Every match over: the tables assigned are not shown.
      {"played with tables",
       true,
       true,
       false,
       false,
       {"Incontro", "Giocatore #1", "Giocatore #2", "Score", "Set"},
       {3.0, 10.5, 10.5, 3.5, 10.5},
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A reference, because the table number must be set on the group's own matches and not on a
    // copy.
    std::vector<CTMatch>& matches = c.playedGroup ? playedMatches : openMatches;
    // The cases share two match vectors, so a table number set by an earlier case has to be
    // cleared or it would bring the "Logistica" column into the next one.
    for (CTMatch& m : matches) m.ResetLogistics();
    if (c.logistics) matches[1].SetTable(3);
    // Starts at -1, a value no case expects, so that an expected 0 shows the builder really wrote
    // the count. The margins 7 and 9 differ so that swapping them would be noticed.
    int decided = -1;
    auto table = rend.BuildResultsTable(CPdfRend::CMatchRowList(matches), c.force, 7, 9, &decided,
                                        c.landscape);
    ASSERT_TRUE(table);
    EXPECT_EQ(Headers(*table), c.headers);
    EXPECT_EQ(Widths(*table), c.widths);
    EXPECT_EQ(decided, c.decided);
    EXPECT_FALSE(table->m_showRowRange);
    int before = 0, after = 0;
    table->GetMargins(&before, &after);
    EXPECT_EQ(before, 7);
    EXPECT_EQ(after, 9);
    const CTMatch& first = matches[0];
    EXPECT_EQ(Cell(*table, 0, 1), std::to_string(first.GetNumber()));
    std::string name;
    // Participants count from 0, so participant 1 is the "Giocatore #2" of column 2.
    first.GetParticipantName(1, name);
    EXPECT_EQ(Cell(*table, 2, 1), name);
    if (c.playedGroup) {
      EXPECT_EQ(Cell(*table, 3, 1), first.GetResultText(1));
      EXPECT_EQ(Cell(*table, 4, 1), first.GetResultText(2));
      EXPECT_EQ(table->GetCell(4, 1)->overflow, 1);
    } else {
      // An undecided match gets blanks to be filled in by hand, even when the score column has no
      // header. The longer blank for the sets exists only when the column is forced.
      EXPECT_EQ(Cell(*table, 3, 1), "__ - __");
      if (c.force) {
        EXPECT_EQ(Cell(*table, 4, 1), "_______________________");
      }
    }
    if (c.logistics && !c.playedGroup) {
      // The table number was given to matches[1], which is data row 2. "Logistica" is the last of
      // the expected headers: column 4 when there are five of them, column 5 when there are six.
      EXPECT_EQ(Cell(*table, static_cast<int>(c.headers.size()) - 1, 2),
                matches[1].GetLogisticsText(false, true));
    }
  }
  // The last case leaves a table number on playedMatches[1], and the forced portrait case leaves
  // one on openMatches[1]. Both go before the next build.
  for (CTMatch& m : openMatches) m.ResetLogistics();
  for (CTMatch& m : playedMatches) m.ResetLogistics();

  // The compact notation of the options gives the short score of each set.
  options_.roundsCompactNotation = true;
  // The option was changed after the renderer was made, so this also relies on the renderer
  // reading the options at build time. The null pointer shows that the decided count may be left
  // out.
  auto compact =
      rend.BuildResultsTable(CPdfRend::CMatchRowList(playedMatches), false, 0, 0, nullptr, false);
  ASSERT_TRUE(compact);
  EXPECT_EQ(Cell(*compact, 4, 1), playedMatches[0].GetCompactResultText(true));
}

TEST_F(GroupTablesTest, ResultsRowsOfSeparatorsAndMatchesWithoutBothPlayers) {
  CPdfRend& rend = MakeRend({});
  // An empty row list gives no table at all, even with the score columns forced.
  EXPECT_FALSE(rend.BuildResultsTable(CPdfRend::CMatchRowList(), true, 0, 0, nullptr, true));

  // Finished, but with participant 0 alone; the second match below has no participants. The rows
  // hold the addresses of both matches, so these must outlive the build.
  CTMatch alone(41);
  alone.SetParticipant(0, Player(3));
  alone.SetStatus(kMatchFinished);
  CTMatch nobody(42);
  nobody.SetStatus(kMatchFinished);
  CPdfRend::CMatchRowList rows;
  rows.AddSeparator("Pos. 1 - 4");
  rows.AddMatch(&alone);
  rows.AddMatch(&nobody);
  int decided = -1;
  auto table = rend.BuildResultsTable(rows, false, 0, 0, &decided, false);
  ASSERT_TRUE(table);
  // The separator takes a data row like a match does: row 1 is the separator, row 2 match 41 and
  // row 3 match 42.
  EXPECT_EQ(table->GetDataRows(), 3);
  EXPECT_EQ(decided, 1);  // the match with one real player counts, the empty one does not
  // The separator is marked as a rule and greyed across the five columns, but its text sits in
  // column 1 alone. The Top AB test relies on this to tell separators from matches.
  for (int c = 0; c < 5; ++c) {
    const CAbstractBoard::CCell* cell = table->GetCell(c, 1);
    EXPECT_TRUE(cell->rule) << c;
    EXPECT_EQ(cell->textColour, (CAbstractBoard::CRgb{0.5, 0.5, 0.5})) << c;
    EXPECT_EQ(cell->text, c == 1 ? "Pos. 1 - 4" : "") << c;
  }
  EXPECT_EQ(Cell(*table, 0, 2), "41");
  EXPECT_EQ(Cell(*table, 1, 2), Player(3)->GetFullDisplayName());
  EXPECT_EQ(Cell(*table, 2, 2), "");
  EXPECT_EQ(Cell(*table, 4, 2), "-");
  EXPECT_EQ(Cell(*table, 3, 3), "=");
  EXPECT_EQ(Cell(*table, 4, 3), "-");
}

TEST_F(GroupTablesTest, CaptionsAndCodesOfTheTablesOfAGroup) {
  CGara* groups = Singles("GC", 0, 0, 12, 0, true);
  CGara* open = Singles("GO", 0, 0, 12, 40, false);
  CGara* single = Singles("SG", 1, 0, 5, 80, true);
  CPdfRend& rend = MakeRend({});
  Group(groups, 1)->SetGroupReferee("Bianchi Carlo");

  // The index passed is 1 and counts from 0, while the captions count from 1, hence "#2".
  auto entrants = rend.BuildGroupEntrantsTable(groups, Group(groups, 1), 1, 30, 20, true);
  ASSERT_TRUE(entrants);
  EXPECT_EQ(entrants->m_title, "Composizione del girone #2");
  EXPECT_EQ(entrants->m_cellSpacing, 4);
  EXPECT_EQ(Headers(*entrants), (std::vector<std::string>{"Pos.", "Giocatore", "PTS", "NS.",
                                                          "Societa'", "Regione/Prov."}));
  EXPECT_EQ(Widths(*entrants), (std::vector<double>{2.0, 12.0, 3.5, 3.5, 12.0, 6.0}));
  // GetPlayer follows the order of the entrants table; the standings further down are compared
  // with GetRankedPlayer, which follows the ranking.
  CMember* first = Group(groups, 1)->GetPlayer(0);
  EXPECT_EQ(Cell(*entrants, 0, 1), "1");
  EXPECT_EQ(Cell(*entrants, 1, 1), first->GetFullDisplayName());
  EXPECT_EQ(Cell(*entrants, 2, 1), std::to_string(first->GetPoints()));
  EXPECT_EQ(Cell(*entrants, 3, 1), first->GetBibText());
  EXPECT_EQ(Cell(*entrants, 4, 1), first->GetIdOrNoteText(false));
  EXPECT_EQ(Cell(*entrants, 5, 1), first->GetClubLocationText(doc_->GetClubs(), false));

  auto results =
      rend.BuildGroupResultsTable(groups, Group(groups, 1), 1, false, 20, 20, false, nullptr);
  ASSERT_TRUE(results);
  EXPECT_EQ(results->m_title, "Risultati girone #2");
  EXPECT_EQ(results->GetSecondCaption(), "Arbitro: Bianchi Carlo");
  EXPECT_EQ(results->m_cellSpacing, 5);

  auto standings = rend.BuildGroupStandingsTable(groups, Group(groups, 1), 1, 20, 20, false);
  ASSERT_TRUE(standings);
  EXPECT_EQ(standings->m_title, "Classifica girone #2");
  EXPECT_EQ(Headers(*standings), (std::vector<std::string>{"Pos.", "Giocatore", "NS.", "Punti", "G",
                                                           "V", "P", "Seq. tie-break"}));
  CMember* winner = Group(groups, 1)->GetRankedPlayer(0);
  EXPECT_EQ(Cell(*standings, 0, 1), "1");
  EXPECT_EQ(Cell(*standings, 1, 1), winner->GetFullDisplayName());
  EXPECT_EQ(Cell(*standings, 2, 1), std::to_string(winner->GetBibNumber()));
  EXPECT_EQ(Cell(*standings, 4, 1), "3");  // played

  // A player excluded from the next round: "R" beside the position, last in the standings.
  auto* third = dynamic_cast<CRound*>(Group(groups, 2));
  // The exclusion flags are set through CRound, so the group has to be one. This group is used for
  // the exclusion alone, which leaves the other groups' tables and codes untouched.
  ASSERT_NE(third, nullptr);
  CMember* excluded = third->GetPlayer(1);
  third->SetExclusionFlags(excluded, 1);
  auto marked = rend.BuildGroupEntrantsTable(groups, third, 2, 0, 0, false);
  EXPECT_EQ(Cell(*marked, 0, 1), "1");
  // The excluded player is GetPlayer(1), so the mark falls on row 2, and the position number stays
  // beside it.
  EXPECT_EQ(Cell(*marked, 0, 2), "2 R");
  auto ranked = rend.BuildGroupStandingsTable(groups, third, 2, 0, 0, false);
  const int lastRow = ranked->GetDataRows();
  EXPECT_EQ(Cell(*ranked, 0, lastRow), "R");
  EXPECT_EQ(Cell(*ranked, 1, lastRow), excluded->GetFullDisplayName());
  // The row above the excluded player still carries its own number, so the numbering has no gap:
  // with four rows, row 3 shows "3" and row 4 shows "R".
  EXPECT_EQ(Cell(*ranked, 0, lastRow - 1), std::to_string(lastRow - 1));

  // The builders' codes on a board: complete / play state / standings added.
  CMultiTable board;
  EXPECT_EQ(rend.AddGroupEntrants(groups, Group(groups, 0), 0, &board, 0, 0, false), 2);
  EXPECT_EQ(rend.AddGroupResults(groups, Group(groups, 0), 0, &board, 0, 0, false), 1);
  EXPECT_EQ(rend.AddGroupStandings(groups, Group(groups, 0), 0, &board, 0, 0, false), 1);
  EXPECT_EQ(rend.AddGroupEntrants(open, Group(open, 0), 0, &board, 0, 0, false), 0);
  EXPECT_EQ(rend.AddGroupResults(open, Group(open, 0), 0, &board, 0, 0, false), 0);
  // Five calls, five tables: a code of 0 for the open group's entrants and results still means
  // that a table was added. The calls with a null group below answer -1, except the standings,
  // which answer 0.
  EXPECT_EQ(board.GetTableCount(), 5);
  EXPECT_EQ(rend.AddGroupResults(groups, nullptr, 0, &board, 0, 0, false), -1);
  EXPECT_EQ(rend.AddGroupEntrants(groups, nullptr, 0, &board, 0, 0, false), -1);
  EXPECT_EQ(rend.AddGroupStandings(groups, nullptr, 0, &board, 0, 0, false), 0);

  // A single group has captions of its own, whatever its index.
  CGroupedMatches* only = single->GetTournament()->GetGroup(0);
  // The index passed below is 0, yet the captions carry no "#1": the wording depends on the
  // competition and not on the index.
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(rend.BuildGroupEntrantsTable(single, only, 0, 0, 0, false)->m_title,
            "Composizione del girone");
  EXPECT_EQ(rend.BuildGroupResultsTable(single, only, 0, false, 0, 0, false, nullptr)->m_title,
            "Risultati girone unico");
  EXPECT_EQ(rend.BuildGroupStandingsTable(single, only, 0, 0, 0, false)->m_title,
            "Classifica girone unico");
}

TEST_F(GroupTablesTest, EntrantsOfDoublesAndWithTheEnglishInterface) {
  CGara* doubles = Doubles("DG", 0, 0, 12, 0, false);
  CGara* singles = Singles("SG", 0, 0, 12, 40, false);
  CPdfRend& rend = MakeRend({});
  auto pairs = rend.BuildGroupEntrantsTable(doubles, Group(doubles, 0), 0, 0, 0, false);
  ASSERT_TRUE(pairs);
  EXPECT_EQ(Headers(*pairs)[4], "Societa'/Tessera");
  // Doubles move 2.0 of width from the last column to the club column, 10.0 and 8.0 against 12.0
  // and 6.0 for singles, so the total stays the same.
  EXPECT_EQ(Widths(*pairs), (std::vector<double>{2.0, 12.0, 3.5, 3.5, 10.0, 8.0}));
  CMember* pair = Group(doubles, 0)->GetPlayer(0);
  EXPECT_EQ(Cell(*pairs, 4, 1), pair->GetIdOrNoteText(false));
  auto players = rend.BuildGroupEntrantsTable(singles, Group(singles, 0), 0, 0, 0, false);
  EXPECT_EQ(Widths(*players), (std::vector<double>{2.0, 12.0, 3.5, 3.5, 12.0, 6.0}));

  SetLanguage(1);
  auto english = rend.BuildGroupEntrantsTable(singles, Group(singles, 0), 0, 0, 0, false);
  // Restored before the checks, because a failed ASSERT leaves the function and would skip it. The
  // built table keeps the English texts it was given.
  SetLanguage(0);
  ASSERT_TRUE(english);
  EXPECT_EQ(english->m_title, "Group #1");
  // In English the last header is blank, but the column itself stays and its cells are still
  // filled.
  EXPECT_EQ(Headers(*english)[5], "");
  CMember* first = Group(singles, 0)->GetPlayer(0);
  EXPECT_EQ(Cell(*english, 5, 1), first->GetClubLocationText(doc_->GetClubs(), false));
  EXPECT_NE(Cell(*english, 5, 1), "");
}

TEST_F(GroupTablesTest, TeamGroupsShowTiesAndTeams) {
  // Team ties of the first team-match format.
  CGara* teams = AddGara(doc_->Meeting(), "TMG", "TG");
  SetUpFormula(teams, 0, 0, 4, false);
  ASSERT_TRUE(teams->SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
  for (int t = 0; t < 8; ++t) {
    // Steps of three keep the teams' players apart: team 0 takes 100 to 102, team 1 takes 103 to
    // 105, and team 7 ends at 123.
    CLeader* team = NewTeam({Player(100 + 3 * t), Player(101 + 3 * t), Player(102 + 3 * t)}, 4);
    team->SetName(StringFormat("Squadra %d", t + 1), "");
    ASSERT_EQ(teams->AddEntry(team, -1.0), 1);
    // Gives up the reference held here. It comes after AddEntry because the competition still
    // needs the team.
    CMemberRef::Adopt(team).Reset();
  }
  // Runs once the eight teams are entered and before the draw.
  doc_->Meeting().Gare().RecalcTeamPoints();
  DrawAndPlay(teams, true);
  CPdfRend& rend = MakeRend({});
  CGroupedMatches* group = Group(teams, 0);
  auto results = rend.BuildGroupResultsTable(teams, group, 0, false, 0, 0, false, nullptr);
  ASSERT_TRUE(results);
  EXPECT_EQ(Headers(*results)[4], "Incontri");
  EXPECT_EQ(Cell(*results, 4, 1), group->GetMatch(0)->GetTeamLiveScoreText(false));
  // A search that may match only at position 0, in other words a test that the text starts with "{
  // ".
  EXPECT_EQ(Cell(*results, 4, 1).rfind("{ ", 0), 0u);
  auto standings = rend.BuildGroupStandingsTable(teams, group, 0, 0, 0, false);
  ASSERT_TRUE(standings);
  EXPECT_EQ(Headers(*standings)[1], "Squadra");
  EXPECT_EQ(Cell(*standings, 1, 1), group->GetRankedPlayer(0)->GetFullDisplayName());
}

TEST_F(GroupTablesTest, TopABResultsAndFinalStandings) {
  CGara* topAB = Singles("TAB", 3, kTopKindAB, 20, 0, true);
  CGara* top8 = Singles("T8", 3, kTopKind8, 24, 30, true);
  CGara* groups = Singles("GK", 0, 0, 12, 60, true);
  CGara* undrawn = AddGara(doc_->Meeting(), "SMN", "TX");
  // The formula is set but nothing is drawn or played, which the last failure code below needs.
  SetUpFormula(undrawn, 3, kTopKindAB, 4, false);
  CPdfRend& rend = MakeRend({});
  auto* play = dynamic_cast<CTopABPlay*>(topAB->GetTournament()->GetTopXPlay());
  ASSERT_NE(play, nullptr);
  const int columns = play->GetColumnCount();
  // With two columns or more the first is not the last, which the code for an unfinished standings
  // table depends on.
  ASSERT_GE(columns, 2);
  CGroupedMatches* first = play->GetColumn(0);
  CGroupedMatches* last = play->GetColumn(columns - 1);

  // Results of a column: one separator before each run of slots sharing a position range.
  auto results = rend.BuildGroupResultsTable(topAB, first, 0, false, 0, 0, false, nullptr);
  ASSERT_TRUE(results);
  EXPECT_EQ(results->m_title, "Risultati turno #1");
  std::vector<std::string> expected;
  std::string previous;
  for (int i = 0; i < first->GetMatchCount(); ++i) {
    std::string range;
    ASSERT_GE(play->GetPositionRangeText(0, i, range), 0);
    // A range is listed when it differs from the one before. Ranges X, X, Y over matches 1, 2, 3
    // give X, 1, 2, Y, 3.
    if (range != previous) expected.push_back(range);
    expected.push_back(std::to_string(first->GetMatch(i)->GetNumber()));
    previous = range;
  }
  std::vector<std::string> rows;
  for (int r = 1; r <= results->GetDataRows(); ++r) {
    // Reduces a row to one text to compare: a separator's range is in column 1, a match's number
    // in column 0.
    rows.push_back(results->GetCell(0, r)->rule ? Cell(*results, 1, r) : Cell(*results, 0, r));
  }
  EXPECT_EQ(rows, expected);
  // A separator before each match would make exactly twice the match count, so a smaller size
  // proves that at least two neighbouring matches share a range and that the grouping was really
  // exercised.
  EXPECT_LT(static_cast<int>(expected.size()), 2 * first->GetMatchCount());

  // Final standings after the last column: TAB and one step per column.
  int code = 0;
  auto table = rend.BuildTopABStandingsTable(topAB, last, columns, 10, 10, &code);
  ASSERT_TRUE(table) << code;
  EXPECT_EQ(code, 1);
  EXPECT_EQ(table->m_title, "Classifica finale");
  std::vector<std::string> headers = {"Pos.", "Giocatore", "NS.", "G", "V", "P", "TAB"};
  for (int s = 1; s <= columns; ++s) headers.push_back(StringFormat("R%d", s));
  EXPECT_EQ(Headers(*table), headers);
  EXPECT_EQ(table->GetDataRows(), 20);
  EXPECT_EQ(Cell(*table, 6, 1), "A");
  // Step s stands in column 6 + s, right after TAB in column 6. The player in first place won at
  // each step, so games and wins both equal the number of columns.
  for (int s = 1; s <= columns; ++s) EXPECT_EQ(Cell(*table, 6 + s, 1), "V") << s;
  EXPECT_EQ(Cell(*table, 3, 1), std::to_string(columns));
  EXPECT_EQ(Cell(*table, 4, 1), std::to_string(columns));
  EXPECT_EQ(Cell(*table, 6, 20), "B");
  // Every row: one step per column, as many won as the row's wins.
  for (int r = 1; r <= 20; ++r) {
    int won = 0;
    for (int s = 1; s <= columns; ++s) {
      const std::string step = Cell(*table, 6 + s, r);
      EXPECT_TRUE(step == "V" || step == "P") << r << " " << s << " " << step;
      won += step == "V" ? 1 : 0;
    }
    // Ties the step columns to the V column: with steps V, P, V the row must show 2 wins.
    EXPECT_EQ(std::to_string(won), Cell(*table, 4, r)) << r;
  }
  EXPECT_EQ(Widths(*table).back(), 1.5);

  // The failure codes.
  CMultiTable board;
  EXPECT_EQ(rend.AddTopABStandings(topAB, last, columns, &board, 10, 10), 1);
  // The first column is not the end of the play, so there are no final standings yet and nothing
  // is added.
  EXPECT_EQ(rend.AddTopABStandings(topAB, first, 1, &board, 10, 10), 0);
  // The negative codes tell the competitions apart: -1 for one played in groups, -2 for a Top X of
  // another kind, -3 for a Top AB not yet drawn. The last is asked with a valid column of the
  // played Top AB, so the code comes from the competition and not from the column.
  EXPECT_EQ(rend.AddTopABStandings(groups, Group(groups, 0), 1, &board, 10, 10), -1);
  EXPECT_EQ(rend.AddTopABStandings(top8, top8->GetTournament()->GetTopXPlay()->GetStageMatches(0),
                                   1, &board, 10, 10),
            -2);
  EXPECT_EQ(rend.AddTopABStandings(undrawn, last, columns, &board, 10, 10), -3);
  // Of the five calls, the one that returned 1 put a table on the board.
  EXPECT_EQ(board.GetTableCount(), 1);
  // A Top AB column has no entrants table.
  EXPECT_EQ(rend.AddGroupEntrants(topAB, first, 0, &board, 10, 10, false), 1);
  // Here a code of 1 comes with no new table, so the code alone does not tell whether the board
  // has grown.
  EXPECT_EQ(board.GetTableCount(), 1);
}

}  // namespace
}  // namespace qorn::test
