// The Top X view's rules over real Top X competitions of the program's formats: the stage selector
// and the three lists of Top 8, Top 12 and Top AB stages (a stage above the current one, the
// first step of a Top 12, the Top AB layouts and columns), the row colours, the layout, the
// document command that finds a player and the compact-details setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/document_settings.h"
#include "engines/grouped_matches.h"
#include "foundation/text_helpers.h"
#include "model/match.h"
#include "model/member.h"
#include "platform/profile.h"
#include "support/scripted_prompter.h"
#include "topx_view_test_util.h"

namespace qorn {
namespace {

using test::PlayToTopStage;
using test::TopXViewTest;

// Side (0 or 1) wins 3-0.
void Decide(CTMatch& m, int side) {
  // The setters are called one by one, so sets, set counts, winner and status must be kept in
  // agreement here. Side is 0 or 1, but the winner is stored as 1 or 2: Decide(m, 1) gives three
  // sets of 4-11, a count of 0-3 and winner side 2.
  std::vector<CSetScore> sets;
  for (int i = 0; i < 3; ++i) sets.push_back(side == 0 ? CSetScore(11, 4) : CSetScore(4, 11));
  m.SetSetScores(sets);
  m.SetSetsWon(side, 3);
  m.SetSetsWon(1 - side, 0);
  m.SetWinnerSide(side + 1);
  m.SetStatus(kMatchFinished);
}

// Pure functions, so this test needs no document: first the mode chosen from which lists have
// content, then the rectangles for each mode.
TEST(TopXViewLayout, ModesAndListPlaces) {
  struct ModeCase {
    bool players, matches, standings;
    int current, mode;
  };
  // The last two cases have no layout of their own (players and standings without matches, and
  // nothing at all); they expect the current mode back, 2 and 0.
  const ModeCase modes[] = {{true, true, true, 3, 1},   {false, true, true, 1, 0},
                            {false, true, false, 1, 2}, {false, false, true, 1, 3},
                            {true, false, true, 2, 2},  {false, false, false, 0, 0}};
  for (const ModeCase& c : modes) {
    EXPECT_EQ(ChooseTopXLayoutMode(c.players, c.matches, c.standings, c.current), c.mode)
        << c.players << c.matches << c.standings;
  }
  // 1004 x 704 with the lists from (0, 30): 1000 wide, sharing 670.
  using R = CTopXListRect;
  // A third of 670 is 223 with 1 left over, and the last list takes it: 223 + 223 + 224 = 670. The
  // tops follow from the heights: 30, 253, 476, ending at 700.
  auto all = LayoutTopXView(1, 1004, 704, 0, 30);
  EXPECT_EQ(all[0], (R{0, 30, 1000, 223, true}));
  EXPECT_EQ(all[1], (R{0, 253, 1000, 223, true}));
  EXPECT_EQ(all[2], (R{0, 476, 1000, 224, true}));
  // Mode 0 gives the matches the larger share. The two heights must still add up to 670 (382 +
  // 288), and the standings start where the matches end, at 30 + 382 = 412.
  auto two = LayoutTopXView(0, 1004, 704, 0, 30);
  EXPECT_FALSE(two[0].visible);
  EXPECT_EQ(two[1], (R{0, 30, 1000, 382, true}));
  EXPECT_EQ(two[2], (R{0, 412, 1000, 288, true}));
  auto matches = LayoutTopXView(2, 1004, 704, 0, 30);
  EXPECT_EQ(matches[1], (R{0, 30, 1000, 670, true}));
  EXPECT_FALSE(matches[0].visible || matches[2].visible);
  auto standings = LayoutTopXView(3, 1004, 704, 0, 30);
  EXPECT_EQ(standings[2], (R{0, 30, 1000, 670, true}));
  EXPECT_FALSE(standings[0].visible || standings[1].visible);
  // A window smaller than the margins gives empty lists, never negative sizes.
  for (const R& r : LayoutTopXView(1, 2, 10, 0, 30)) EXPECT_TRUE(r.width == 0 && r.height == 0);
}

// Covers both ways into the empty state: rules that start on a competition without a Top X, and
// rules that held a full Top 8 before the current competition changed.
TEST_F(TopXViewTest, ACompetitionOutsideTopXShowsNothingAndEnablesNoCommand) {
  Draw("G16", 0, 16);
  CTopXViewRules& rules = Rules();
  EXPECT_EQ(rules.GetTopXTournament(), nullptr);
  EXPECT_TRUE(rules.StageTexts().empty());
  EXPECT_EQ(rules.GetSelectedStage(), -1);
  EXPECT_TRUE(rules.PlayerRows().empty() && rules.MatchRows().empty() &&
              rules.StandingsRows().empty());
  // The getters must give usable defaults when no Top X is there: an empty label, the layout of
  // all lists, and black even for row 0, which does not exist.
  EXPECT_EQ(rules.GetStageLabel(), "");
  EXPECT_EQ(rules.GetLayoutMode(), kTopXLayoutAll);
  EXPECT_EQ(rules.MatchTextColour(0), kTopXBlack);
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdTopXSetResult));

  // A Top 8 chosen, then the groups competition again: the rebuild empties every list.
  CGara* top8 = Draw("T8", 3, 24, 8);
  PlayToTopStage(top8);
  rules.OnUpdate(kTopXHintRebuild);
  // Eight players meeting once each make 8 * 7 / 2 = 28 matches. This has to stop the test on
  // failure, since the emptiness checked below proves something only if the lists were filled
  // first.
  ASSERT_EQ(rules.MatchRows().size(), 28u);
  CGare& gare = doc_->Meeting().Gare();
  // Changing the current competition does not reach the rules by itself; the rebuild hint makes
  // them look it up again.
  gare.SetCurrent(0);
  rules.OnUpdate(kTopXHintRebuild);
  EXPECT_TRUE(rules.StageTexts().empty());
  EXPECT_TRUE(rules.PlayerRows().empty() && rules.MatchRows().empty() &&
              rules.StandingsRows().empty());
}

// Follows one round robin from no results to two played matches, changing the model directly and
// then asking the rules for a different kind of refresh each time: single row, standings, label
// and whole stage.
TEST_F(TopXViewTest, TheTop8RoundRobinWithItsRowsLabelAndStandings) {
  CGara* gara = Draw("T8", 3, 24, 8);
  CTopXTournament* f = PlayToTopStage(gara);
  ASSERT_NE(f, nullptr);
  CTopXInterface* play = f->GetPlay();
  CTopXViewRules& rules = Rules();
  EXPECT_EQ(rules.StageTexts(), (std::vector<std::string>{"Top 8 - Girone finale"}));
  EXPECT_EQ(rules.GetSelectedStage(), 0);
  EXPECT_EQ(rules.GetLayoutMode(), kTopXLayoutAll);
  EXPECT_FALSE(rules.HasTopABStandings());
  ASSERT_EQ(rules.StandingsColumns().size(), 8u);
  EXPECT_EQ(rules.StandingsColumns()[7].title, "Seq. tie-break");

  // Players: number, name, club and location; the members in the play's order.
  std::vector<CMember*> members;
  play->GetStagePlayers(0, members);
  ASSERT_EQ(rules.PlayerRows().size(), 8u);
  // Row i must be the play's player i, because the view turns a selected row back into a player by
  // its index. The number shown is the index plus one.
  for (size_t i = 0; i < members.size(); ++i) {
    const CTopXPlayerRow& row = rules.PlayerRows()[i];
    EXPECT_EQ(row.member, members[i]);
    EXPECT_EQ(row.texts[kTopXPlayerIdColumn], StringFormat("%d", static_cast<int>(i) + 1));
    EXPECT_EQ(row.texts[kTopXPlayerNameColumn], members[i]->GetDisplayName(true));
    EXPECT_EQ(row.texts[kTopXPlayerClubColumn], doc_->GetClubName(members[i]->GetClubId()));
    EXPECT_NE(row.texts[kTopXPlayerClubColumn], "");
  }

  // Matches: "number/row", the players, no result yet, the mark, the status icon.
  ASSERT_EQ(rules.MatchRows().size(), 28u);
  for (int r = 0; r < 28; ++r) {
    const CTopXMatchRow& row = rules.MatchRows()[static_cast<size_t>(r)];
    const CTMatch* m = play->GetStageMatch(0, r);
    // Compares pointers, not texts: the row has to refer to the model's own match at that index,
    // or commands on the row would act on another match.
    ASSERT_EQ(row.match, m);
    EXPECT_EQ(row.texts[kMatchNumberColumn], StringFormat("%d/%d", m->GetNumber(), r + 1));
    EXPECT_EQ(row.texts[kMatchFirstSideColumn], m->GetParticipant(0)->GetDisplayName(true));
    EXPECT_EQ(row.texts[kMatchPlayableColumn], "D");
    EXPECT_EQ(row.texts[kMatchCaptionColumn], "");
    EXPECT_EQ(row.icon, kTopXIconPlayable);
  }
  // The stage is active, so the result column carries the match's own summary even before play,
  // not the "n.d." of a stage still to come.
  EXPECT_EQ(rules.MatchRows()[0].texts[kMatchResultColumn],
            play->GetStageMatch(0, 0)->GetScoreSummary(1, nullptr));

  // A result: the row and the standings follow.
  ASSERT_GE(play->GetStageMatch(0, 0)->SimulateResult(), 1);
  // SimulateResult changes only the model, so the row and the standings are each refreshed by
  // their own call.
  rules.RefreshMatchRow(0);
  rules.RefreshStandings();
  EXPECT_EQ(rules.MatchRows()[0].icon, kTopXIconFinished);
  EXPECT_NE(rules.MatchRows()[0].texts[kMatchResultColumn], "");
  ASSERT_EQ(rules.StandingsRows().size(), 8u);
  int played = 0;
  for (size_t i = 0; i < 8; ++i) {
    const CTopXStandingsRow& row = rules.StandingsRows()[i];
    ASSERT_EQ(row.texts.size(), 8u);
    EXPECT_EQ(row.texts[kStandingsPlaceColumn], StringFormat("%d", static_cast<int>(i) + 1));
    EXPECT_EQ(row.texts[kStandingsBibColumn], StringFormat("%d", row.member->GetBibNumber()));
    EXPECT_NE(row.texts[kStandingsPointsColumn], "-");  // a round robin shows its points
    // stoi throws on a text that is not a number, so a dash in this column would fail the test as
    // well.
    played += std::stoi(row.texts[kStandingsPlayedColumn]);
  }
  // One match has been played and it counts once for each of its two players, so the column adds
  // up to 2. Its winner must lead with one win.
  EXPECT_EQ(played, 2);
  EXPECT_EQ(rules.StandingsRows()[0].texts[kStandingsWonColumn], "1");

  // The label: the group referee of the stage.
  EXPECT_EQ(rules.GetStageLabel(), "");
  ASSERT_GT(play->GetStageMatches(0)->SetGroupReferee("Rossi Mario"), 0);
  rules.RefreshStageLabel();
  EXPECT_EQ(rules.GetStageLabel(), "Arbitro: Rossi Mario");

  // Hint 0x800 refreshes the chosen stage from the model.
  ASSERT_GE(play->GetStageMatch(0, 1)->SimulateResult(), 1);
  // Row 1 gets no refresh of its own; the hint alone has to bring its new result into the list.
  rules.OnUpdate(kTopXHintStage);
  EXPECT_EQ(rules.MatchRows()[1].icon, kTopXIconFinished);
}

// Compares a stage that cannot be played yet with active ones, in a Top 8 whose groups are
// unplayed and in a Top 12 standing at its first step.
TEST_F(TopXViewTest, StagesAboveTheCurrentOneShowNoResultsAndTheTop12StartsOnItsFirstGroup) {
  // A Top 8 still in its groups: the provisional stage is not active.
  Draw("P8", 3, 24, 8);
  CTopXViewRules& rules = Rules();
  ASSERT_EQ(rules.StageTexts().size(), 1u);
  // The stage is already built with its 28 matches while the groups are unplayed; only results and
  // standings are held back.
  ASSERT_EQ(rules.MatchRows().size(), 28u);
  for (const CTopXMatchRow& row : rules.MatchRows()) {
    EXPECT_EQ(row.texts[kMatchResultColumn], "n.d.");
    EXPECT_EQ(row.icon, kTopXIconNotPlayable);
  }
  EXPECT_TRUE(rules.StandingsRows().empty());

  // A Top 12 in its groups step: both groups are active, the first is shown.
  CGara* gara = Draw("T12", 3, 24, 12, 8);
  CTopXTournament* f = PlayToTopStage(gara);
  ASSERT_NE(f, nullptr);
  // One bit for each stage: 3 is binary 11, so stages 0 and 1, the two groups, are active
  // together, while the semifinals (bit 2) and finals (bit 3) are not.
  EXPECT_EQ(f->GetPlay()->GetActiveStageMask(), 3u);
  // The rules were built over the Top 8 drawn above. Draw only makes the new competition current,
  // so they need this rebuild to show the Top 12.
  rules.OnUpdate(kTopXHintRebuild);
  EXPECT_EQ(rules.StageTexts(), (std::vector<std::string>{"Top 12 - Girone 1", "Top 12 - Girone 2",
                                                          "Top 12 - Semifinali incrociate",
                                                          "Top 12 - Finali incrociate"}));
  EXPECT_EQ(rules.GetSelectedStage(), 0);
  // Twelve players in two groups make 6 in each, and 6 * 5 / 2 = 15 matches.
  EXPECT_EQ(rules.PlayerRows().size(), 6u);
  EXPECT_EQ(rules.MatchRows().size(), 15u);
  EXPECT_EQ(rules.MatchRows()[0].texts[kMatchResultColumn],
            rules.MatchRows()[0].match->GetScoreSummary(1, nullptr));

  // The semifinals: "n.d.", icon 229, placeholders without club, grey rows, no standings.
  rules.OnStageSelected(2);
  // Without rows the loop below would pass having checked nothing.
  ASSERT_FALSE(rules.MatchRows().empty());
  for (size_t r = 0; r < rules.MatchRows().size(); ++r) {
    EXPECT_EQ(rules.MatchRows()[r].texts[kMatchResultColumn], "n.d.");
    EXPECT_EQ(rules.MatchRows()[r].icon, kTopXIconNotPlayable);
    EXPECT_EQ(rules.MatchTextColour(static_cast<int>(r)), kTopXGrey);
  }
  EXPECT_TRUE(rules.StandingsRows().empty());
  ASSERT_FALSE(rules.PlayerRows().empty());
  EXPECT_TRUE(rules.PlayerRows()[0].member->IsPlaceholder());
  EXPECT_EQ(rules.PlayerRows()[0].texts[kTopXPlayerClubColumn], "");
  EXPECT_EQ(rules.PlayerRows()[0].texts[kTopXPlayerRegionColumn], "");
}

// The layout of a Top AB depends on the round: an earlier round shows matches alone, and the last
// one adds the final places once it has results.
TEST_F(TopXViewTest, TopABLayoutsAndItsPlaceColumns) {
  CGara* gara = Draw("AB", 3, 16, kTopKindAB);
  CTopXTournament* f = PlayToTopStage(gara);
  ASSERT_NE(f, nullptr);
  CTopXInterface* play = f->GetPlay();
  const int stages = play->GetStageCount();
  ASSERT_GE(stages, 2);
  CTopXViewRules& rules = Rules();
  ASSERT_TRUE(rules.HasTopABStandings());
  const auto& columns = rules.StandingsColumns();
  // Seven fixed columns, then "TAB" for the draw, then one for each round. With three rounds that
  // makes 11 columns, with R1 at index 8 and R3 at index 10.
  ASSERT_EQ(columns.size(), static_cast<size_t>(7 + stages + 1));
  EXPECT_EQ(columns[6].title, "P");
  EXPECT_EQ(columns[7].title, "TAB");
  EXPECT_EQ(columns[8].title, "R1");
  EXPECT_EQ(columns.back().title, StringFormat("R%d", stages));
  EXPECT_EQ(columns.back().width, 38);
  // The first round: matches only, no players.
  EXPECT_EQ(rules.GetSelectedStage(), 0);
  EXPECT_EQ(rules.StageTexts()[0], "Top AB - Round 1");
  EXPECT_EQ(rules.GetLayoutMode(), kTopXLayoutMatches);
  EXPECT_TRUE(rules.PlayerRows().empty());
  EXPECT_FALSE(rules.MatchRows().empty());
  // rfind with position 0 can match only at the very start, so this tests the prefix and leaves
  // the count that follows it open.
  EXPECT_EQ(rules.GetStageLabel().rfind("Incontri disputabili: ", 0), 0u) << rules.GetStageLabel();

  // Played to the end: the last round shows its matches over the final places.
  CSimulationMessageList messages;
  // PlayToTopStage only entered the Top stage; this call plays its rounds through to the final
  // places.
  ASSERT_EQ(f->Simulate(&messages), 1);
  rules.OnUpdate(kTopXHintRebuild);
  ASSERT_EQ(rules.GetSelectedStage(), stages - 1);
  EXPECT_EQ(rules.GetLayoutMode(), kTopXLayoutMatchesStandings);
  ASSERT_EQ(rules.StandingsRows().size(), 16u);
  for (const CTopXStandingsRow& row : rules.StandingsRows()) {
    ASSERT_EQ(row.texts.size(), columns.size());
    EXPECT_TRUE(row.texts[kTopXStandingsFixedColumns] == "A" ||
                row.texts[kTopXStandingsFixedColumns] == "B");
    // The round columns begin one past "TAB". Each holds V for a win or P for a loss, so with
    // three rounds V, P, V counts as 2 wins and must agree with the won column.
    const int wins = static_cast<int>(
        std::count(row.texts.begin() + kTopXStandingsFixedColumns + 1, row.texts.end(), "V"));
    EXPECT_EQ(StringFormat("%d", wins), row.texts[kStandingsWonColumn]);
    // Wins and losses together must equal the number of rounds: a player goes on to other matches
    // after a defeat, and no round column is left blank.
    EXPECT_EQ(
        std::count(row.texts.begin() + kTopXStandingsFixedColumns + 1, row.texts.end(), "P") + wins,
        stages);
  }
  // The winner of draw A has won every round; the last of draw B none.
  const CTopXStandingsRow& first = rules.StandingsRows().front();
  // With 16 players the points run from 15 for first place down to 0 for last. Draw A comes before
  // draw B, so front and back are the best of A and the last of B.
  EXPECT_EQ(first.texts[kStandingsPlaceColumn], "1");
  EXPECT_EQ(first.texts[kStandingsPointsColumn], "15");
  EXPECT_EQ(first.texts[kTopXStandingsFixedColumns], "A");
  EXPECT_EQ(first.texts[kTopXStandingsFixedColumns + 1], "V");
  const CTopXStandingsRow& last = rules.StandingsRows().back();
  EXPECT_EQ(last.texts[kStandingsPointsColumn], "0");
  EXPECT_EQ(last.texts[kTopXStandingsFixedColumns], "B");
  EXPECT_EQ(last.texts.back(), "P");
  EXPECT_EQ(rules.MatchRows()[0].texts[kMatchCaptionColumn].rfind("Pos. ", 0), 0u);

  // An earlier round, and the last one with its results cleared: matches only.
  rules.OnStageSelected(0);
  EXPECT_EQ(rules.GetLayoutMode(), kTopXLayoutMatches);
  // The final places rest on the last round's results. Once these are cleared, choosing that round
  // again must drop the standings and give the matches the whole layout.
  ASSERT_GE(play->ClearStageResults(stages - 1), 0);
  rules.OnStageSelected(stages - 1);
  EXPECT_EQ(rules.GetLayoutMode(), kTopXLayoutMatches);
  EXPECT_TRUE(rules.StandingsRows().empty());
}

// The colour and the "D" mark must tell the same story: a match still waiting for a player is grey
// and unmarked, one that can be played is black and marked.
TEST_F(TopXViewTest, TopAMatchesWaitingForAPlayerAreGrey) {
  CGara* gara = Draw("TA", 3, 12, kTopKindAB, 0, true);
  auto* f = dynamic_cast<CTopXTournament*>(gara->GetTournament());
  ASSERT_NE(f, nullptr);
  // Without groups the draw leads straight to the Top stage, so there is nothing to simulate first
  // and PlayToTopStage is not used.
  ASSERT_EQ(f->GetCurrentPhase(), 3);
  CTopXViewRules& rules = Rules();
  EXPECT_EQ(rules.StageTexts()[0], "Top A - Round 1");
  CGroupedMatches* first = f->GetPlay()->GetStageMatches(0);
  int grey = 0;
  int black = 0;
  for (size_t r = 0; r < rules.MatchRows().size(); ++r) {
    const bool waiting = first->IsMatchInactive(static_cast<int>(r));
    const uint32_t colour = rules.MatchTextColour(static_cast<int>(r));
    EXPECT_EQ(colour, waiting ? kTopXGrey : kTopXBlack) << r;
    EXPECT_EQ(rules.MatchRows()[r].texts[kMatchPlayableColumn], waiting ? "" : "D") << r;
    (waiting ? grey : black) += 1;
  }
  // The loop would also pass if the matches were all of one sort; these two checks make sure that
  // both were met.
  EXPECT_GT(grey, 0);
  EXPECT_GT(black, 0);
}

// Checks the colours and their precedence step by step: same club, moved from the built place,
// then an upset over both.
TEST_F(TopXViewTest, MatchColoursOfMovedSameClubAndUpsetMatches) {
  CGara* gara = Draw("T8", 3, 24, 8);
  CTopXTournament* f = PlayToTopStage(gara);
  ASSERT_NE(f, nullptr);
  CTopXInterface* play = f->GetPlay();
  CTopXViewRules& rules = Rules();
  auto sameClub = [&](int r) {
    const CTMatch* m = play->GetStageMatch(0, r);
    return m->GetParticipant(0)->GetClubId() == m->GetParticipant(1)->GetClubId();
  };
  int same = -1;
  int other = -1;
  // The conditional picks which variable receives r, so each ends on the last row of its sort. A
  // value left at -1 means that sort does not occur, which the assertions below catch.
  for (int r = 0; r < 28; ++r) (sameClub(r) ? same : other) = r;
  ASSERT_GE(same, 0);
  ASSERT_GE(other, 0);
  EXPECT_EQ(rules.MatchTextColour(same), kTopXMagenta);
  EXPECT_EQ(rules.MatchTextColour(other), kTopXBlack);

  // The order changed: a match of players of different clubs off its built place is blue.
  CGroupedMatches* stage = play->GetStageMatches(0);
  std::vector<CTMatch*> order;
  // Reverses the 28 matches. If they stood in built order, row r now holds the match built at
  // place 28 - r: row 0 holds place 28 and row 27 place 1. No row keeps its place, since 28 - r =
  // r + 1 has no whole solution.
  for (int r = 27; r >= 0; --r) order.push_back(stage->GetMatch(r));
  ASSERT_GT(stage->ApplyMatchOrder(order), 0);
  rules.RefreshStage();
  int moved = -1;
  for (int r = 0; r < 28 && moved < 0; ++r) {
    // Places count from 1 and rows from 0, hence r + 1. Same-club matches are passed over because
    // their colour would hide the blue.
    if (!sameClub(r) && play->GetStageMatch(0, r)->GetGroupPosition() != r + 1) moved = r;
  }
  ASSERT_GE(moved, 0);
  EXPECT_EQ(rules.MatchTextColour(moved), kTopXBlue);

  // An upset (the weaker player wins) with the warning on is red, above every other colour.
  SetScoreWarnCheck(true);
  SetScoreWarn(1);
  for (int r : {moved, same}) {
    CTMatch* m = play->GetStageMatch(0, r);
    // The side with fewer national points is the weaker one, so 500 against 700 gives side 0.
    // Equal points give side 1.
    const int weaker =
        m->GetParticipant(0)->GetNationalPoints() < m->GetParticipant(1)->GetNationalPoints() ? 0
                                                                                              : 1;
    Decide(*m, weaker);
    ASSERT_NE(m->GetRankingGap(1), -1000000000) << r;
    // No refresh comes between the new result and this call, so the colour has to be worked out
    // from the match and the settings at the moment it is asked for.
    EXPECT_EQ(rules.MatchTextColour(r), kTopXRed) << r;
  }
  SetScoreWarnCheck(false);
  // With the warning off the same finished match goes back to blue: the upset colour depends on
  // the setting, not on the result alone.
  EXPECT_EQ(rules.MatchTextColour(moved), kTopXBlue);
}

// Commands reach the view through the document: one is left there and a hint announces it. The
// test covers a command for another view, a player found, a test command and a player in no stage.
TEST_F(TopXViewTest, TheDocumentCommandFindsAPlayerInHisStage) {
  CGara* gara = Draw("T12", 3, 24, 12, 8);
  CTopXTournament* f = PlayToTopStage(gara);
  ASSERT_NE(f, nullptr);
  CTopXViewRules& rules = Rules();
  std::vector<CMember*> second;
  f->GetPlay()->GetStagePlayers(1, second);
  ASSERT_EQ(second.size(), 6u);
  // The hint carries no data, so the rules must fetch the command from the document themselves.
  // The target says which view it is meant for, and the kind what to do.
  auto post = [&](int target, int kind, CMember* member) {
    CCommand* command = doc_->NewCommand();
    ASSERT_NE(command, nullptr);
    command->targetFlags = target;
    command->kind = kind;
    command->AddMember(member);
    rules.OnUpdate(kTopXHintPendingCommand);
  };
  // Meant for another view: nothing.
  post(4, 1, second[2]);
  EXPECT_EQ(rules.GetSelectedStage(), 0);
  EXPECT_EQ(host_.focusPlayers, 0);
  // Found in "Girone 2": the stage is chosen and the player's row selected.
  post(kTopXCommandTarget, 1, second[2]);
  EXPECT_EQ(rules.GetSelectedStage(), 1);
  // The search has to cross stages: the player is third in the second group, so stage 1 and row 2
  // are chosen and the focus is asked for once.
  EXPECT_EQ(rules.GetSelectedPlayerRow(), 2);
  EXPECT_EQ(rules.PlayerRows()[2].member, second[2]);
  EXPECT_EQ(host_.focusPlayers, 1);

  ScriptedPrompter prompter;
  // Each expected message is scripted before the post that raises it, and Verify at the end checks
  // that they were shown.
  prompter.ExpectMessage("TopX: Ricevuto comando di test", MessageKind::Information,
                         MessageButtons::Ok, Answer::Ok);
  post(kTopXCommandTarget, 0, second[0]);
  // Index 39 is the last of the database's 40 members. Only 24 were entered, and this one is in no
  // stage.
  CMember* absent = doc_->GetDatabase()->MemberAt(39);
  prompter.ExpectMessage(
      "Il giocatore \"" + absent->GetDisplayName(true) + "\" non è presente in alcun girone !",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  post(kTopXCommandTarget, 1, absent);
  // A failed search must leave the stage chosen before it in place.
  EXPECT_EQ(rules.GetSelectedStage(), 1);
  prompter.Verify();
}

TEST_F(TopXViewTest, UpdatesCountOnlyAfterTheFirstDisplayAndTheCompactSettingIsKept) {
  CGara* gara = Draw("T4", 3, 16, 4);
  PlayToTopStage(gara);
  // Stored before the rules exist, because they must already report the setting before their first
  // display.
  WriteProfileInt("Settings", kTopXCompactKey, 1);
  {
    // A local object is used instead of Rules(), which would run the first display at once. The
    // block also decides when the object is destroyed, and that is what writes the setting back.
    CTopXViewRules rules(doc_.get(), host_);
    rules.OnUpdate(kTopXHintRebuild);
    EXPECT_TRUE(rules.StageTexts().empty());
    EXPECT_TRUE(rules.IsCompactDetails());
    rules.OnInitialUpdate();
    // Hints are bits and can arrive together: the rebuild and the stage refresh are handled in one
    // call.
    rules.OnUpdate(kTopXHintRebuild | kTopXHintStage);
    EXPECT_EQ(rules.StageTexts(), (std::vector<std::string>{"Top 4 - Girone finale"}));
    // Four players make 4 * 3 / 2 = 6 matches.
    EXPECT_EQ(rules.MatchRows().size(), 6u);
    // Overwrites the stored 1 while the rules still hold it, so the 1 read after the block can
    // come only from their destruction. The default of 0 used there makes a missing key fail too.
    WriteProfileInt("Settings", kTopXCompactKey, 0);
  }
  // Written back when the view goes.
  EXPECT_EQ(GetProfileInt("Settings", kTopXCompactKey, 0), 1);
}

}  // namespace
}  // namespace qorn
