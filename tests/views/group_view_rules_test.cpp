// The group view's rules without a screen, on competitions drawn with the program's own formats:
// the four lists, their icons and colours, the layout, the selections, the result entry with the
// group-completed notice, the result and phase commands, the pending view command and the player
// ranking list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "document/document_settings.h"
#include "engines/grouped_matches.h"
#include "engines/round.h"
#include "formats/mixed_tournament.h"
#include "foundation/text_helpers.h"
#include "group_view_test_util.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "platform/profile.h"
#include "ui/icon_pictures.h"
#include "views/group_player_commands.h"
#include "views/players_ranking_rules.h"

namespace qorn {
namespace {

using test::GroupViewTest;

// A decided result typed into the dialog: the first side wins 3-0, or the second.
std::function<void(CTMatch&)> Wins(int side) {
  // The returned callable goes to NextDialog to play the user's typing, or is run straight on a
  // match, as the upset test does. It holds its own copy of side because it outlives this call.
  return [side](CTMatch& m) {
    // A fatal assertion in a lambda returns from the lambda alone. A refused score text therefore
    // marks the test as failed, but the test body that ran the callable goes on.
    ASSERT_TRUE(m.ApplySetScoresText(side == 0 ? "11-0, 11-0, 11-0" : "0-11, 0-11, 0-11", true));
  };
}

// ---- Lists ----

TEST_F(GroupViewTest, ListsOfADrawnCompetitionOfGroupsOfSix) {
  // Groups of 6 from 36 players give 36 / 6 = 6 groups, and in each of them everybody meets
  // everybody once: 6 * 5 / 2 = 15 matches. The figures expected below, and the "15" in the later
  // tests, come from this.
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  CTournament* t = gara->GetTournament();
  ASSERT_EQ(t->GetGroupCount(), 6);
  CGroupViewRules& rules = Rules();
  // The size is asserted fatally because the next line indexes the vector; on an empty list the
  // test must stop here.
  ASSERT_EQ(rules.GroupRows().size(), 6u);
  const CGroupRow& first = rules.GroupRows()[0];
  EXPECT_EQ(first.texts[kGroupNumberColumn], "1");
  EXPECT_EQ(first.texts[kGroupPlayersColumn], "6");
  EXPECT_EQ(first.texts[kGroupMatchesColumn], "15");
  EXPECT_EQ(first.texts[kGroupDecidedColumn], "0");
  EXPECT_EQ(first.icon, kIconMatchWaiting);
  // No group has been selected by the test so far, so index 0 is the selection the rules make on
  // their own. The players, matches and standings lists depend on it.
  EXPECT_EQ(rules.GetSelectedGroupIndex(), 0);
  // The selected group's lists: players in group order, 15 matches, standings.
  ASSERT_EQ(rules.PlayerRows().size(), 6u);
  ASSERT_EQ(rules.MatchRows().size(), 15u);
  ASSERT_EQ(rules.StandingsRows().size(), 6u);
  CGroupedMatches* group = t->GetGroup(0);
  // Row i is compared with player i of the group, which checks the order of the rows as well as
  // their texts. The number shown is one-based: index 0 shows "1".
  for (int i = 0; i < 6; ++i) {
    const CGroupPlayerRow& p = rules.PlayerRows()[static_cast<size_t>(i)];
    EXPECT_EQ(p.texts[kGroupPlayerIdColumn], StringFormat("%d", i + 1));
    EXPECT_EQ(p.member, group->GetPlayer(i));
    EXPECT_EQ(p.texts[kGroupPlayerNameColumn], p.member->GetDisplayName(true));
    EXPECT_EQ(p.texts[kGroupPlayerPointsColumn], StringFormat("%d", p.member->GetNationalPoints()));
    // Which player stands in which row is decided by the draw, so the club can't be foretold for a
    // given row and one of the three names is accepted.
    EXPECT_TRUE(p.texts[kGroupPlayerClubColumn] == "Alfa" ||
                p.texts[kGroupPlayerClubColumn] == "Beta" ||
                p.texts[kGroupPlayerClubColumn] == "Gamma")
        << p.texts[kGroupPlayerClubColumn];
  }
  EXPECT_EQ(rules.GetRegionLabel(), doc_->GetRegionFieldLabel());
  const CGroupMatchRow& m = rules.MatchRows()[0];
  EXPECT_EQ(m.texts[kMatchNumberColumn], StringFormat("%d", m.match->GetNumber()));
  EXPECT_EQ(m.icon, kIconMatchWaiting);
  EXPECT_EQ(rules.StandingsRows()[0].texts[kStandingsPointsColumn], "0");

  // Another group: its own lists.
  rules.OnGroupSelected(3);
  // Members and matches are compared by pointer: the rows must refer to the tournament's own
  // objects, and a copy with equal contents would not pass.
  EXPECT_EQ(rules.PlayerRows()[0].member, t->GetGroup(3)->GetPlayer(0));
  EXPECT_EQ(rules.MatchRows()[0].match, t->GetGroup(3)->GetMatch(0));
}

TEST_F(GroupViewTest, RowTextsIconsAndColours) {
  // -1 gives an empty cell while 0 is printed, so the two must not be merged; a positive value
  // gets a plus sign.
  EXPECT_EQ(PenaltyText(-1), "");
  EXPECT_EQ(PenaltyText(0), "0");
  EXPECT_EQ(PenaltyText(42), "+42");
  // Both edges of the orange range are probed: 0 is still black, 1 and 100 are orange, 101 is red.
  // A comparison off by one would show here.
  EXPECT_EQ(PenaltyColour(0), kGroupBlack);
  EXPECT_EQ(PenaltyColour(1), kGroupOrange);
  EXPECT_EQ(PenaltyColour(100), kGroupOrange);
  EXPECT_EQ(PenaltyColour(101), kGroupRed);
  EXPECT_EQ(GroupStateIcon(2), kIconMatchPlayed);
  EXPECT_EQ(GroupStateIcon(1), kIconMatchPlaying);
  EXPECT_EQ(GroupStateIcon(-1), kIconMatchWaiting);
  // The index is the match status. 0 and 1 share the waiting icon, 4 and 5 the played one, while 2
  // and 3 have an icon of their own.
  const int icons[6] = {kIconMatchWaiting, kIconMatchWaiting, kIconMatchLive,
                        kIconMatchPlaying, kIconMatchPlayed,  kIconMatchPlayed};
  for (int s = 0; s < 6; ++s) EXPECT_EQ(MatchStatusIcon(s), icons[s]) << s;
  // Red over purple over blue.
  EXPECT_EQ(MatchRowColour(true, true, true), kGroupRed);
  // Each call drops the strongest flag left in the one before, so the next colour in rank comes
  // out; with no flag left the row is black.
  EXPECT_EQ(MatchRowColour(false, true, true), kGroupPurple);
  EXPECT_EQ(MatchRowColour(false, false, true), kGroupBlue);
  EXPECT_EQ(MatchRowColour(false, false, false), kGroupBlack);
}

TEST_F(GroupViewTest, MovedSameClubAndUpsetMatchesAreColoured) {
  // The rows of one group are taken through three sources of colour in turn: the clubs, then a
  // changed order, then a surprising result. The steps build on each other, so their order
  // matters.
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  CGroupedMatches* group = gara->GetTournament()->GetGroup(0);
  // Same-club pairings of the singles competition in purple (clubs alternate in the database).
  for (const CGroupMatchRow& r : rules.MatchRows()) {
    // The expected colour is worked out from the club ids. No match has been moved or played yet,
    // so purple and black are the two colours that can be expected here.
    const bool same =
        r.match->GetParticipant(0)->GetClubId() == r.match->GetParticipant(1)->GetClubId();
    EXPECT_EQ(r.textColour, same ? kGroupPurple : kGroupBlack) << r.texts[kMatchNumberColumn];
  }
  // The first two matches exchanged: the moved rows in blue unless purple.
  std::vector<CTMatch*> order;
  for (int i = 0; i < group->GetMatchCount(); ++i) order.push_back(group->GetMatch(i));
  // The swap touches a local list of pointers. The group itself keeps its order until
  // ApplyMatchOrder receives the list.
  std::swap(order[0], order[1]);
  // A result above zero is required before going on; if the group had not taken the new order, the
  // checks for blue below would have nothing to show.
  ASSERT_GT(group->ApplyMatchOrder(order), 0);
  // The group was changed directly and not through a command, so the rows still hold the old order
  // and colours until they are rebuilt.
  rules.RebuildGroupLists();
  for (int i = 0; i < 2; ++i) {
    const CGroupMatchRow& r = rules.MatchRows()[static_cast<size_t>(i)];
    // A moved match between players of one club stays purple, since purple outranks blue. Such a
    // row is skipped and not counted as an error.
    if (r.textColour != kGroupPurple) {
      EXPECT_EQ(r.textColour, kGroupBlue);
    }
  }
  // The third match kept its place. This catches a colouring that would turn the whole list blue
  // as soon as something has moved.
  EXPECT_NE(rules.MatchRows()[2].textColour, kGroupBlue);
  // An upset beyond ScoreWarn in red: the weaker player (more points first) wins.
  SetScoreWarnCheck(true);
  // The limit is kept as low as 1 because the points of the pair picked below depend on the draw.
  SetScoreWarn(1);
  CTMatch* upset = nullptr;
  int row = 0;
  for (size_t i = 0; i < rules.MatchRows().size(); ++i) {
    CTMatch* m = rules.MatchRows()[i].match;
    // Two players with equal points have no weaker side, so such pairs are passed over. Both the
    // match and its row are remembered: the match to play it, the row to find its colour after the
    // rebuild.
    if (m->GetParticipant(0)->GetPoints() != m->GetParticipant(1)->GetPoints()) {
      upset = m;
      row = static_cast<int>(i);
      break;
    }
  }
  ASSERT_NE(upset, nullptr);
  // The side with fewer points is the weaker one. With 300 against 500 points weaker is 0, and
  // Wins(0) gives the first side a 3-0 win.
  const int weaker =
      upset->GetParticipant(0)->GetPoints() < upset->GetParticipant(1)->GetPoints() ? 0 : 1;
  // The result is written straight into the match, without the dialog or a command, hence the
  // rebuild that follows.
  Wins(weaker)(*upset);
  rules.RebuildGroupLists();
  EXPECT_EQ(rules.MatchRows()[static_cast<size_t>(row)].textColour, kGroupRed);
  // Nothing but the setting changes here; the result stays. The red must go all the same, which
  // shows that it depends on the check being switched on and not on the score alone.
  SetScoreWarnCheck(false);
  rules.RebuildGroupLists();
  EXPECT_NE(rules.MatchRows()[static_cast<size_t>(row)].textColour, kGroupRed);
}

TEST_F(GroupViewTest, ExcludedPlayersAreMarkedInBothLists) {
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  // The group comes back as a CGroupedMatches, while the exclusion flags are set through CRound.
  // The cast has to succeed before round is used.
  auto* round = dynamic_cast<CRound*>(gara->GetTournament()->GetGroup(0));
  ASSERT_NE(round, nullptr);
  round->SetExclusionFlags(round->GetPlayer(1), kExclusionRetired);
  // This player gets both flags, and the expected mark is "S": the disqualification wins over the
  // retirement.
  round->SetExclusionFlags(round->GetPlayer(2), kExclusionRetired | kExclusionDisqualified);
  rules.RebuildGroupLists();
  // The mark follows the one-based number, so the player at index 1 reads "2 (R)".
  EXPECT_EQ(rules.PlayerRows()[1].texts[kGroupPlayerIdColumn], "2 (R)");
  EXPECT_EQ(rules.PlayerRows()[2].texts[kGroupPlayerIdColumn], "3 (S)");
  EXPECT_EQ(rules.PlayerRows()[1].flag, 1);
  EXPECT_EQ(rules.PlayerRows()[0].flag, 0);
  // The standings need not follow the players' order, so the two rows are looked up by member. If
  // one of them were absent, the checks inside the loop would simply not run; the sum of the flags
  // closes that gap, as it must come to exactly 2.
  int marked = 0;
  for (const CGroupStandingsListRow& s : rules.StandingsRows()) {
    if (s.member == round->GetPlayer(1)) {
      EXPECT_EQ(s.texts[kStandingsPlaceColumn], "R");
    }
    if (s.member == round->GetPlayer(2)) {
      EXPECT_EQ(s.texts[kStandingsPlaceColumn], "S");
    }
    marked += s.flag;
  }
  EXPECT_EQ(marked, 2);
}

// The proposed name of a group's quick score sheets is one plain file name, whatever the code.
TEST(GroupScoreSheetName, IsOnePlainNameComponent) {
  // The first number is padded to two digits and the second to three: 2 and 17 become R02 and
  // M017.
  EXPECT_EQ(GroupScoreSheetFileName("SMN", 2, 17), "SMN-R02-M017.pdf");
  // The separator becomes an underscore and no leading dots remain, so "../x" can't lead to the
  // parent folder.
  EXPECT_EQ(GroupScoreSheetFileName("../x", 0, 1), "_x-R00-M001.pdf");
  EXPECT_EQ(GroupScoreSheetFileName("a/b\\c:d", 1, 5), "a_b_c_d-R01-M005.pdf");
  // A code made of nothing but dots still leaves one underscore, so the name never starts with an
  // empty code.
  EXPECT_EQ(GroupScoreSheetFileName("..", 0, 0), "_-R00-M000.pdf");
  // The string holds three characters: x, a line break and y. The line break is replaced like a
  // separator. 123 already fills its three digits and gets no zero.
  EXPECT_EQ(GroupScoreSheetFileName(std::string("x\ny", 3), 10, 123), "x_y-R10-M123.pdf");
}

TEST_F(GroupViewTest, LayoutSplitsTheHeight) {
  // Several groups: T, S, H - 2S - T, S.
  auto r = LayoutGroupView(804, 600, 0, 0, false);
  // With a height of 600, T is 200 and S is 100, so the matches list gets 600 - 2 * 100 - 200 =
  // 200. Each list starts where the one above ends, and the last one ends at 500 + 100 = 600. The
  // width is 4 less than the 804 given.
  EXPECT_EQ(r[0], (CGroupListRect{0, 0, 800, 200}));
  EXPECT_EQ(r[1], (CGroupListRect{0, 200, 800, 100}));
  EXPECT_EQ(r[2], (CGroupListRect{0, 300, 800, 200}));
  EXPECT_EQ(r[3], (CGroupListRect{0, 500, 800, 100}));
  // One group: the groups list hidden, T, H - 2T, T.
  r = LayoutGroupView(804, 601, 0, 0, true);
  EXPECT_EQ(r[0].height, 0);
  EXPECT_EQ(r[1], (CGroupListRect{0, 0, 800, 200}));
  // 601 is not divisible by three: T is 200 and the matches list takes the rest, 601 - 2 * 200 =
  // 201. The standings then start at 401 and end exactly at 601, so no pixel row is lost.
  EXPECT_EQ(r[2], (CGroupListRect{0, 200, 800, 201}));
  EXPECT_EQ(r[3], (CGroupListRect{0, 401, 800, 200}));
}

// A hidden groups list can't be clicked. The rules have to select the single group themselves, or
// the players, matches and standings would have no group to show.
TEST_F(GroupViewTest, ASingleGroupIsSelectedThoughItsListIsHidden) {
  DrawGroups("G1", 1, 6, 6);
  CGroupViewRules& rules = Rules();
  EXPECT_TRUE(rules.IsSingleGroup());
  EXPECT_EQ(rules.GetSelectedGroupIndex(), 0);
  EXPECT_EQ(rules.PlayerRows().size(), 6u);
}

TEST_F(GroupViewTest, SelectionsMirrorAndHighlightThePlayersMatches) {
  DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  rules.OnPlayerSelected(2);
  CMember* member = rules.PlayerRows()[2].member;
  // A row of -1 means no selection, and cast to size_t it would become a huge index. The assertion
  // therefore has to come before the row is used.
  ASSERT_GE(rules.GetSelectedStandingsRow(), 0);
  EXPECT_EQ(rules.StandingsRows()[static_cast<size_t>(rules.GetSelectedStandingsRow())].member,
            member);
  int marked = 0;
  for (size_t i = 0; i < rules.MatchRows().size(); ++i) {
    const CTMatch* m = rules.MatchRows()[i].match;
    // The highlight is 1 or 2 for the side on which the selected player stands and 0 when he
    // doesn't play in the match. The same number is the column whose cell gets the highlight
    // background.
    const int expected = m->GetParticipant(0) == member   ? 1
                         : m->GetParticipant(1) == member ? 2
                                                          : 0;
    EXPECT_EQ(rules.GetMatchHighlight(static_cast<int>(i)), expected);
    if (expected == 1) {
      EXPECT_EQ(rules.MatchCellBackground(static_cast<int>(i), 1), kGroupHighlight);
    }
    if (expected == 2) {
      EXPECT_EQ(rules.MatchCellBackground(static_cast<int>(i), 2), kGroupHighlight);
    }
    // Column 3 stays white even in the player's own matches: the cell with his name is
    // highlighted, not the whole row.
    EXPECT_EQ(rules.MatchCellBackground(static_cast<int>(i), 3), kGroupWhite);
    marked += expected != 0 ? 1 : 0;
  }
  // In a group of six a player meets the five others, so 5 of the 15 matches are marked.
  EXPECT_EQ(marked, 5);
  // From the standings back to the players list.
  rules.OnStandingsSelected(0);
  EXPECT_EQ(rules.PlayerRows()[static_cast<size_t>(rules.GetSelectedPlayerRow())].member,
            rules.StandingsRows()[0].member);
  // No selection: the other list and the highlight clear.
  rules.OnStandingsSelected(-1);
  // -1 serves both ways: passed in, it clears the selection, and returned, it reports that there
  // is none.
  EXPECT_EQ(rules.GetSelectedPlayerRow(), -1);
  for (size_t i = 0; i < rules.MatchRows().size(); ++i) {
    EXPECT_EQ(rules.GetMatchHighlight(static_cast<int>(i)), 0);
  }
}

// "Imposta come assente" keeps the player it was given on selected in the players list and in
// the standings, whichever his row in a group of 3, 4 or 5: the last or the first; a pair too.
TEST_F(GroupViewTest, ThePlayerDeclaredAbsentStaysSelectedInBothLists) {
  // Three groups are drawn for each size, with 9, 12 and 15 players.
  for (int size : {3, 4, 5}) {
    CGara* gara = DrawGroups(StringFormat("A%d", size).c_str(), 0, size, size * 3);
    // The rules of the previous round are dropped so that Rules() makes new ones for the
    // competition just drawn; the check on the tournament below confirms it. A reference taken
    // before the reset must not be used after it.
    rules_.reset();
    CGroupViewRules& rules = Rules();
    ASSERT_EQ(rules.GetTournament(), gara->GetTournament());
    // Both rows belong to the same group, so the second pass starts with one player already
    // absent. In a group of three the rows are 2, then 0.
    for (int row : {size - 1, 0}) {
      SCOPED_TRACE(StringFormat("groups of %d, row %d", size, row));
      rules.OnPlayerSelected(row);
      // The member is remembered and not just his row, because his place in the standings may
      // change with the command.
      CMember* member = rules.PlayerRows()[static_cast<size_t>(row)].member;
      // The question and its answer are queued before the command that asks it, since the command
      // runs to its end inside RunCommand. Verify then settles whether it was asked.
      prompter_.ExpectMessage(
          StringFormat(
              "Impostare come assente il giocatore \"%s\" nelle partite non ancora disputate ?",
              member->GetDisplayName(true).c_str()),
          MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
      EXPECT_TRUE(rules.RunCommand(kCmdGroupDeclareAbsent));
      prompter_.Verify();
      EXPECT_EQ(rules.GetSelectedPlayerRow(), row);
      const int standings = rules.GetSelectedStandingsRow();
      ASSERT_GE(standings, 0);
      EXPECT_EQ(rules.StandingsRows()[static_cast<size_t>(standings)].member, member);
    }
  }
  // A pair, both members absent (no details asked): the last pair stays selected.
  ASSERT_NO_FATAL_FAILURE(DrawPairs("DA"));
  // The same renewal as in the loop: the pairs are another competition, and the rules at hand
  // belong to the last group of five.
  rules_.reset();
  CGroupViewRules& rules = Rules();
  rules.OnPlayerSelected(3);
  CMember* pair = rules.PlayerRows()[3].member;
  // No declines the details for the single members and doesn't call the command off: the pair is
  // declared absent as a whole.
  prompter_.ExpectMessage(
      StringFormat("Si desidera specificare le assenze dei singoli membri del doppio \"%s\", per "
                   "le partite non ancora disputate ?",
                   pair->GetDisplayName(true).c_str()),
      MessageKind::Question, MessageButtons::YesNoCancel, Answer::No);
  EXPECT_TRUE(rules.RunCommand(kCmdGroupDeclareAbsent));
  prompter_.Verify();
  EXPECT_EQ(rules.GetSelectedPlayerRow(), 3);
  ASSERT_GE(rules.GetSelectedStandingsRow(), 0);
  EXPECT_EQ(rules.StandingsRows()[static_cast<size_t>(rules.GetSelectedStandingsRow())].member,
            pair);
}

// ---- Result entry ----

TEST_F(GroupViewTest, ResultEntryStoresTheResultAndRecomputesTheStandings) {
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupSetResult));  // no match selected
  // The helper selects a match that can still be played and returns its row; a negative row would
  // mean there was none.
  const int row = SelectOpenMatch();
  ASSERT_GE(row, 0);
  CTMatch* match = rules.MatchRows()[static_cast<size_t>(row)].match;
  // Wins(0) is used below, so the first side is the winner to expect. He is noted now, before the
  // standings are sorted anew.
  CMember* winner = match->GetParticipant(0);
  EXPECT_TRUE(rules.IsCommandEnabled(kCmdGroupSetResult));

  // Cancelled: nothing changes, nothing is marked modified.
  NextDialog(2, Wins(0));
  // The 2 queued above ends the dialog as cancelled, the 1 further down as confirmed. The counter
  // and the document's flag are both checked, because the rules have to leave the two alone.
  rules.RunCommand(kCmdGroupSetResult);
  EXPECT_EQ(match->GetStatus(), 1);
  EXPECT_EQ(host_.modified, 0);
  EXPECT_FALSE(doc_->IsModified());

  // Confirmed: stored, the standings and the group's row at once, modified, no hint sent.
  SelectOpenMatch();
  NextDialog(1, Wins(0));
  rules.RunCommand(kCmdGroupSetResult);
  // Statuses 4 and 5 both carry the played icon, so either is accepted as a decided match.
  EXPECT_GE(match->GetStatus(), 4);
  EXPECT_EQ(match->GetWinner(), winner);
  EXPECT_EQ(host_.modified, 1);
  EXPECT_TRUE(doc_->IsModified());
  // The rules refresh their own lists directly, as the row checks below show, so a stored result
  // needs no hint to the views.
  EXPECT_TRUE(host_.hints.empty());
  EXPECT_EQ(rules.GroupRows()[0].texts[kGroupDecidedColumn], "1");
  EXPECT_EQ(rules.GroupRows()[0].icon, kIconMatchPlaying);
  const CGroupStandingsListRow& top = rules.StandingsRows()[0];
  // His is the one win in the group so far, which puts him at the head of the standings with one
  // match played and one won.
  EXPECT_EQ(top.member, winner);
  EXPECT_EQ(top.texts[kStandingsPlayedColumn], "1");  // played
  EXPECT_EQ(top.texts[kStandingsWonColumn], "1");     // won
  EXPECT_EQ(rules.MatchRows()[static_cast<size_t>(row)].icon, kIconMatchPlayed);

  // Without a dialog for the match: the internal error.
  SelectOpenMatch();
  // No dialog has been queued with NextDialog this time, so the host has none to offer and the
  // command must report it instead of failing silently.
  prompter_.ExpectMessage(kGroupNoResultDialogText, MessageKind::Error, MessageButtons::Ok,
                          Answer::Ok);
  rules.RunCommand(kCmdGroupSetResult);
  prompter_.Verify();

  // Once the next phase exists no result can be entered.
  gara->SetNextPhaseCreated(true);
  // The flag was set straight on the competition without any refresh, and a match has been
  // selected just before. The commands are thus off because of the next phase and not for want of
  // a selection.
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupSetResult));
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupSimulateMatch));
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupClearGroup));
  EXPECT_EQ(rules.GetOpenGroupCount(), 0);
}

TEST_F(GroupViewTest, AMatchWithAPlaceholderTakesNoResult) {
  DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  const int row = SelectOpenMatch();
  CTMatch* match = rules.MatchRows()[static_cast<size_t>(row)].match;
  CMember* player = match->GetParticipant(0);
  // The placeholder is set after the match was selected, so the refusal has to come from a check
  // made when the command runs.
  ASSERT_TRUE(player->SetPlaceholderKind(3, 1));
  NextDialog(1, Wins(0));
  prompter_.ExpectMessage(kGroupPlaceholderResultText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  // A confirmed 3-0 is waiting in the queue. Even so, the message appears and the status stays at
  // 1, so the result has not reached the match.
  rules.RunCommand(kCmdGroupSetResult);
  prompter_.Verify();
  EXPECT_EQ(match->GetStatus(), 1);
}

// Group of three whose cyclic results leave all three level: the last result completes the group
// and its standings need the automatic draw, which is told once.
TEST_F(GroupViewTest, TheDrawnTieNoticeComesOnceWhenTheGroupIsCompleted) {
  // Three players make 3 * 2 / 2 = 3 matches, two for each player.
  DrawGroups("G3", 1, 3, 3);
  CGroupViewRules& rules = Rules();
  ASSERT_EQ(rules.MatchRows().size(), 3u);
  // Each match won by the player who plays first in it, 3-0: a circle of wins.
  for (int i = 0; i < 3; ++i) {
    rules.OnMatchSelected(i);
    NextDialog(1, Wins(0));
    rules.RunCommand(kCmdGroupSetResult);
    // The first two results leave the group open; the third completes it and posts the notice. The
    // host merely counts the posts, so the test calls OnGroupCompleted itself further down, as the
    // delivered message would.
    EXPECT_EQ(host_.postedCompletions, i == 2 ? 1 : 0);
  }
  auto* round = dynamic_cast<CRound*>(doc_->GetSelectedGara()->GetTournament()->GetGroup(0));
  ASSERT_NE(round, nullptr);
  // This guards the premise of the test. In a circle of wins each player has one win and one
  // defeat, 3 sets won and 3 lost, 33 points made and 33 conceded, so no comparison separates
  // them.
  ASSERT_TRUE(round->HasDrawnTie());  // the built order gives a circle of wins
  prompter_.ExpectMessage(kGroupDrawnTieText, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  rules.OnGroupCompleted();
  prompter_.Verify();
  EXPECT_EQ(rules.GroupRows()[0].icon, kIconMatchPlayed);
  // A result in the complete group: no new notice.
  rules.OnMatchSelected(0);
  // The first match is turned round, but the group was complete before and stays complete. The
  // post belongs to the step from open to complete, so the counter remains at 1.
  NextDialog(1, Wins(1));
  rules.RunCommand(kCmdGroupSetResult);
  EXPECT_EQ(host_.postedCompletions, 1);
}

// ---- Simulation and clearing ----

TEST_F(GroupViewTest, SimulationOfAMatchAGroupAndTheCompetition) {
  DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  const int row = SelectOpenMatch();
  CTMatch* match = rules.MatchRows()[static_cast<size_t>(row)].match;
  // The same text is expected twice, first answered with No and then with Yes, so it is built once
  // from the names of the two sides.
  const std::string text = StringFormat(kGroupSimulateMatchFormat,
                                        match->GetParticipant(0)->GetDisplayName(true).c_str(),
                                        match->GetParticipant(1)->GetDisplayName(true).c_str());
  prompter_.ExpectMessage(text, MessageKind::Question, MessageButtons::YesNo, Answer::No);
  rules.RunCommand(kCmdGroupSimulateMatch);
  EXPECT_EQ(match->GetStatus(), 1);
  prompter_.ExpectMessage(text, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  rules.RunCommand(kCmdGroupSimulateMatch);
  EXPECT_GE(match->GetStatus(), 3);
  // One change is counted after two runs of the command, so the refused one has not marked
  // anything as modified.
  EXPECT_EQ(host_.modified, 1);

  // The group: Cancel does nothing; Yes keeps the result already there.
  const std::string groupText = StringFormat(kGroupSimulateGroupFormat, 1);
  prompter_.ExpectMessage(groupText, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::Cancel);
  rules.RunCommand(kCmdGroupSimulateGroup);
  EXPECT_EQ(rules.GroupRows()[0].texts[kGroupDecidedColumn], "1");
  // The match is copied by value because the simulation works on the object behind the pointer.
  // Comparing the pointer with itself afterwards would prove nothing.
  const CTMatch kept = *match;
  prompter_.ExpectMessage(groupText, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::Yes);
  rules.RunCommand(kCmdGroupSimulateGroup);
  // One result was there and 14 were added, which makes 15; the sets of the first one are compared
  // next to show that it was not played again.
  EXPECT_EQ(rules.GroupRows()[0].texts[kGroupDecidedColumn], "15");
  EXPECT_EQ(match->GetSetsWon(0), kept.GetSetsWon(0));
  EXPECT_EQ(match->GetSetsWon(1), kept.GetSetsWon(1));

  // Every group.
  prompter_.ExpectMessage(kGroupSimulateAllText, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::No);
  // No is not a refusal here, since the question also offers Cancel: the simulation runs, and the
  // loop finds 15 decided matches in each group.
  rules.RunCommand(kCmdGroupSimulateAll);
  for (const CGroupRow& g : rules.GroupRows()) {
    EXPECT_EQ(g.texts[kGroupDecidedColumn], "15");
    EXPECT_EQ(g.icon, kIconMatchPlayed);
  }
  // Going on and listing the qualifiers become possible once the groups are complete, while
  // reopening the entries is ruled out by the results present.
  EXPECT_TRUE(rules.IsCommandEnabled(kCmdGroupNextPhase));
  EXPECT_TRUE(rules.IsCommandEnabled(kCmdGroupShowQualifiers));
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupReopenEntries));
}

TEST_F(GroupViewTest, PairsAreNamedByTheirOwnNameInTheMatchesAndTheQuestions) {
  ASSERT_NO_FATAL_FAILURE(DrawPairs("DM"));
  CGroupViewRules& rules = Rules();
  // On an empty list the loop below would pass without having checked a single name.
  ASSERT_FALSE(rules.MatchRows().empty());
  for (const CGroupMatchRow& row : rules.MatchRows()) {
    // A search limited to position 0 is a test for the prefix: it returns 0 when the text starts
    // with it and npos otherwise.
    EXPECT_EQ(row.texts[kMatchFirstSideColumn].rfind("Coppia ", 0), 0u)
        << row.texts[kMatchFirstSideColumn];
    EXPECT_EQ(row.texts[kMatchSecondSideColumn].rfind("Coppia ", 0), 0u)
        << row.texts[kMatchSecondSideColumn];
  }
  const int row = SelectOpenMatch();
  const CTMatch* match = rules.MatchRows()[static_cast<size_t>(row)].match;
  prompter_.ExpectMessage(StringFormat(kGroupSimulateMatchFormat,
                                       match->GetParticipant(0)->GetDisplayName(true).c_str(),
                                       match->GetParticipant(1)->GetDisplayName(true).c_str()),
                          MessageKind::Question, MessageButtons::YesNo, Answer::No);
  rules.RunCommand(kCmdGroupSimulateMatch);
  prompter_.Verify();
}

TEST_F(GroupViewTest, ClearingResultsAndTablesAndTimes) {
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  CTournament* t = gara->GetTournament();
  // Results and a table for every match of the first two groups.
  for (int g = 0; g < 2; ++g) {
    // The matches are taken by reference from the tournament's own vector; a copy would leave the
    // group without results.
    for (CTMatch& m : *t->GetGroupMatches(g)) {
      m.SimulateIfPlayable(true);
      // The table serves as a marker: 3 means that a clearing left it in place, 0 that it was
      // removed.
      m.SetTable(3);
    }
  }
  // The matches were filled behind the rules' back, so the lists have to be built again before
  // their counts can be read.
  rules.RebuildGroupsList();
  // Results exist by now but no match is selected, and clearing one match needs both.
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupClearMatch));
  rules.OnMatchSelected(0);
  CTMatch* match = rules.MatchRows()[0].match;
  ASSERT_TRUE(rules.IsCommandEnabled(kCmdGroupClearMatch));
  // One match: its table and time go too.
  prompter_.ExpectMessage(
      StringFormat(kGroupClearMatchFormat, match->GetParticipant(0)->GetDisplayName(true).c_str(),
                   match->GetParticipant(1)->GetDisplayName(true).c_str()),
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  rules.RunCommand(kCmdGroupClearMatch);
  EXPECT_EQ(match->GetStatus(), 1);
  EXPECT_EQ(match->GetTable(), 0);
  // One of the 15 results is gone, and the row of the group shows it without a rebuild asked for
  // by the test.
  EXPECT_EQ(rules.GroupRows()[0].texts[kGroupDecidedColumn], "14");
  // The group, keeping tables and times.
  prompter_.ExpectMessage(StringFormat(kGroupClearGroupFormat, 1), MessageKind::Question,
                          MessageButtons::YesNoCancel, Answer::No);
  // No clears the results and spares tables and times, while Cancel would be the way out.
  rules.RunCommand(kCmdGroupClearGroup);
  EXPECT_EQ(rules.GroupRows()[0].texts[kGroupDecidedColumn], "0");
  // The second match is examined because the first one already lost its table when it was cleared
  // alone.
  EXPECT_EQ((*t->GetGroupMatches(0))[1].GetTable(), 3);
  // The command looks at the selected group, which has no result left, although the second group
  // still has its own.
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupClearGroup));
  // Every group, tables and times too.
  prompter_.ExpectMessage(kGroupClearAllText, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::Yes);
  rules.RunCommand(kCmdGroupClearAll);
  EXPECT_EQ(rules.GroupRows()[1].texts[kGroupDecidedColumn], "0");
  EXPECT_EQ((*t->GetGroupMatches(1))[0].GetTable(), 0);
  // This table survived the clearing of its group. Yes removes it now, even though that group had
  // no result left to clear.
  EXPECT_EQ((*t->GetGroupMatches(0))[1].GetTable(), 0);
  // Three confirmed commands, three changes: the match, the group and the whole competition,
  // however many matches each of them touched.
  EXPECT_EQ(host_.modified, 3);
  // Nothing started: the entries can be reopened, the clearing is not offered.
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupClearAll));
  EXPECT_TRUE(rules.IsCommandEnabled(kCmdGroupReopenEntries));
}

// A competition whose second group's matches cannot be reached: the first group stays cleared,
// and that is shown, kept and told.
class MissingGroupFormat : public CMixedTournament {
 public:
  // Index 1 yields no matches, while any other index goes to the base class. The number of groups
  // is untouched, so a loop over the groups does run into the gap.
  std::vector<CTMatch>* GetGroupMatches(int group) override {
    return group == 1 ? nullptr : CMixedTournament::GetGroupMatches(group);
  }
};

TEST_F(GroupViewTest, ClearingEveryGroupStopsAtAMissingGroupButKeepsAndShowsWhatWasCleared) {
  // The factory makes the format above for this competition.
  CTournamentFactory::CFormatEntry entry = MakeMixedFormatEntry();
  // Just the function that makes the tournament is replaced; the rest of the entry stays as the
  // mixed format defines it.
  entry.create = [] { return std::make_unique<MissingGroupFormat>(); };
  CTournamentFactory::ProvideFormat(0, entry);
  // The factory instance is dropped after the entry is replaced, so that the draw below works with
  // a new one that knows the changed entry.
  CTournamentFactory::DestroyInstance();
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  CTournamentFactory::ProvideFormat(0, MakeMixedFormatEntry());
  // The usual entry has been provided again by now, but the tournament already made keeps its
  // type, which the cast below confirms.
  CTournament* t = gara->GetTournament();
  ASSERT_NE(dynamic_cast<MissingGroupFormat*>(t), nullptr);
  ASSERT_EQ(t->GetGroupCount(), 6);
  for (CTMatch& m : *t->GetGroupMatches(0)) m.SimulateIfPlayable(true);
  CGroupViewRules& rules = Rules();
  EXPECT_EQ(rules.GroupRows()[0].texts[kGroupDecidedColumn], "15");
  prompter_.ExpectMessage(kGroupClearAllText, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::No);
  // The question comes first and the error second, in the order in which they are queued. The
  // message counts groups from one, so index 1 is told as 2.
  prompter_.ExpectMessage(StringFormat(kGroupClearAllFailedFormat, 2), MessageKind::Error,
                          MessageButtons::Ok, Answer::Ok);
  rules.RunCommand(kCmdGroupClearAll);
  prompter_.Verify();
  // The first group was cleared before the loop met the gap. It is not put back, so its row must
  // show 0 and the document must count as modified in spite of the error.
  EXPECT_EQ(rules.GroupRows()[0].texts[kGroupDecidedColumn], "0");
  EXPECT_EQ(host_.modified, 1);
  EXPECT_TRUE(doc_->IsModified());
}

TEST_F(GroupViewTest, ReopeningTheEntriesDropsTheGroups) {
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  prompter_.ExpectMessage(kGroupReopenEntriesText, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  rules.RunCommand(kCmdGroupReopenEntries);
  // The tournament is asked for again at each step and not kept in a pointer, because after Yes it
  // no longer exists.
  EXPECT_NE(gara->GetTournament(), nullptr);
  prompter_.ExpectMessage(kGroupReopenEntriesText, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  rules.RunCommand(kCmdGroupReopenEntries);
  EXPECT_EQ(gara->GetTournament(), nullptr);
  EXPECT_EQ(gara->GetCurrentPhase(), 0);
  // Whole vectors are compared, here and for the posts. That checks the order and also that
  // nothing more was sent, not even by the command answered with No.
  EXPECT_EQ(host_.hints, (std::vector<int>{kGroupHintGroupsList, kGroupHintPhaseTabs}));
  EXPECT_EQ(shell_.posts, (std::vector<std::pair<int, int>>{{1, 4}, {3, 5}, {3, 7}}));
  EXPECT_TRUE(rules.GroupRows().empty());
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupSimulateAll));
}

// ---- Next phase ----

TEST_F(GroupViewTest, TheNextPhaseGoesToTheKnockoutTab) {
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupNextPhase));
  // Simulating through the method asks no question, unlike the command. The groups list is built
  // again afterwards before the enabler is read.
  for (int g = 0; g < 6; ++g) ASSERT_TRUE(rules.SimulateGroup(g, true));
  rules.RebuildGroupsList();
  ASSERT_TRUE(rules.IsCommandEnabled(kCmdGroupNextPhase));
  // No, then a cancelled constraint question: nothing happens.
  prompter_.ExpectMessage(kGroupNextPhaseQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  rules.RunCommand(kCmdGroupNextPhase);
  MachineProfile().WriteInt("Settings", "TreeAnnealerMask", 2);
  // An empty optional stands for a constraint question that was cancelled; the 0u set further down
  // is a valid answer without constraints, so the two must be kept apart.
  host_.constraints.reset();
  prompter_.ExpectMessage(kGroupNextPhaseQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  rules.RunCommand(kCmdGroupNextPhase);
  // The gauge counter shows how far the command went: a cancelled constraint question stops it
  // before the drawing begins.
  EXPECT_EQ(host_.gauges, 0);
  EXPECT_FALSE(gara->IsNextPhaseCreated());
  // Yes: the knock-out is drawn, its tab enabled and shown, hint 0xC0.
  host_.constraints = 0u;
  prompter_.ExpectMessage(kGroupNextPhaseQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  rules.RunCommand(kCmdGroupNextPhase);
  prompter_.Verify();
  EXPECT_EQ(host_.gauges, 1);
  EXPECT_TRUE(gara->IsNextPhaseCreated());
  EXPECT_EQ(gara->GetCurrentPhase(), 2);
  // The post that enables the tab comes before the one that shows it. The comparison also proves
  // that the two earlier, abandoned attempts posted nothing.
  EXPECT_EQ(shell_.posts, (std::vector<std::pair<int, int>>{{2, 6}, {1, 6}}));
  EXPECT_EQ(host_.hints, (std::vector<int>{kGroupHintKnockoutCreated}));
  EXPECT_TRUE(doc_->IsModified());
  // The groups are closed now.
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupNextPhase));
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupSimulateAll));
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupClearAll));
}

// The Top X formats: the knock-out tab whenever the format has a knock-out (Top 8), the Top X
// tab for a Top AB.
TEST_F(GroupViewTest, TheNextPhaseOfTheTopXFormatsGoesToTheirTab) {
  // Each row carries what tells the formats apart: the kind passed to DrawGroups, the view
  // expected in both posts and the hint expected at the end.
  const struct {
    const char* sigla;
    int topKind;
    int view;
    int hint;
  } cases[] = {{"T8", 8, kViewKnockout, kGroupHintKnockoutCreated},
               {"TAB", 171, kViewTopX, kGroupHintTopXCreated}};
  MachineProfile().WriteInt("Settings", "TreeAnnealerMask", 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sigla);
    // 32 players in groups of four make eight groups.
    CGara* gara = DrawGroups(c.sigla, 3, 4, 32, c.topKind);
    ASSERT_NE(gara->GetTournament(), nullptr);
    CGroupViewRules& rules = Rules();
    // The rules are not reset between the cases, so in the second one they may still hold the
    // groups of the first. The hint makes them read the competition just drawn.
    rules.OnUpdate(kGroupHintGroupsList);
    for (int g = 0; g < rules.GetOpenGroupCount(); ++g) ASSERT_TRUE(rules.SimulateGroup(g, true));
    rules.RebuildGroupsList();
    ASSERT_TRUE(rules.IsCommandEnabled(kCmdGroupNextPhase));
    // Posts and hints pile up in the test doubles. They are emptied here so that the comparisons
    // below see what this one command sends.
    shell_.posts.clear();
    host_.hints.clear();
    prompter_.ExpectMessage(kGroupNextPhaseQuestion, MessageKind::Question, MessageButtons::YesNo,
                            Answer::Yes);
    rules.RunCommand(kCmdGroupNextPhase);
    prompter_.Verify();
    // If the phase was not made, the tournament's own error text is printed with the failure.
    EXPECT_TRUE(gara->IsNextPhaseCreated()) << gara->GetTournament()->GetErrorText();
    EXPECT_EQ(shell_.posts, (std::vector<std::pair<int, int>>{{2, c.view}, {1, c.view}}));
    EXPECT_EQ(host_.hints, (std::vector<int>{c.hint}));
  }
}

TEST_F(GroupViewTest, QualifierAndPrequalifiedLists) {
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupShowPrequalified));
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupShowQualifiers));
  for (int g = 0; g < 6; ++g) ASSERT_TRUE(rules.SimulateGroup(g, true));
  ASSERT_TRUE(rules.IsCommandEnabled(kCmdGroupShowQualifiers));
  rules.RunCommand(kCmdGroupShowQualifiers);
  // The host collects the list it is asked to show, so its contents can be read here without a
  // dialog.
  ASSERT_EQ(host_.rankings.size(), 1u);
  const CPlayersRankingRules& q = host_.rankings[0];
  EXPECT_EQ(q.title, kGroupQualifiersTitle);
  EXPECT_FALSE(q.pointsMode);
  // Six groups give 6 for one place each and 12 for two. The second band is counted from the top,
  // so it includes the first.
  EXPECT_EQ(q.firstBand, 6);
  EXPECT_EQ(q.secondBand, 12);
  // The ranks go on after the pre-qualified players: with 8 of them the first row would be number
  // 9.
  EXPECT_EQ(q.GetRankOffset(), gara->GetTournament()->GetPreQualifiedCount());
  EXPECT_EQ(q.rows.size(), gara->GetTournament()->GetGroupQualifiers(0)->size());
  ASSERT_FALSE(q.rows.empty());
  // Group numbers in these rows start at 1; 0 is kept for a player without a group.
  EXPECT_GE(q.rows[0].group, 1);
  // No pre-qualified player: the message.
  prompter_.ExpectMessage(kGroupNoPrequalifiedText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  // The method is called directly because its command was found disabled above. It must still
  // answer with a message and open no empty list, so the host's count stays at 1.
  rules.ShowPrequalified();
  prompter_.Verify();
  EXPECT_EQ(host_.rankings.size(), 1u);
}

// ---- CSV export, compact display, debug check ----

TEST_F(GroupViewTest, CsvExportWritesTheGroups) {
  DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  ASSERT_TRUE(rules.IsCommandEnabled(kCmdGroupExportCsv));
  // An empty answer is a cancelled file dialog: the command ends there, with neither a file nor a
  // message.
  prompter_.ExpectSaveFile(kGroupCsvFilter, std::nullopt);
  rules.RunCommand(kCmdGroupExportCsv);
  const std::string path = Path("gironi.csv");
  prompter_.ExpectSaveFile(kGroupCsvFilter, path).WithDefaultExtension("csv");
  rules.RunCommand(kCmdGroupExportCsv);
  std::ifstream in(path);
  std::string line;
  // The read fails as well when the file could not be opened, so this one assertion covers both
  // the writing and the first line.
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line.rfind("# round: 1, giocatori: 6", 0), 0u) << line;
  // The folder does not exist, and opening a file for writing does not create it, so the export is
  // bound to fail and has to say so.
  prompter_.ExpectSaveFile(kGroupCsvFilter, Path("missing/folder/gironi.csv"));
  prompter_.ExpectMessage(kGroupCsvFailedText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  rules.RunCommand(kCmdGroupExportCsv);
  prompter_.Verify();
  // A single group has no groups to export.
  DrawGroups("G1", 1, 6, 6);
  // The same rules object is asked after another draw, so the answer has to follow the competition
  // now selected.
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupExportCsv));
}

TEST_F(GroupViewTest, ResultsImportFillsAnUnplayedGroupAndKeepsWhatWasAppliedBeforeAFailure) {
  DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  ASSERT_TRUE(rules.IsCommandEnabled(kCmdGroupImportResults));
  const std::string path = Path("girone.txt");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the import opens it. Two lines hold valid results and the third can't be read.
  std::ofstream(path) << "{11-5, 11-7, 11-9}\n{5-11, 7-11, 9-11}\n{nonsense}\n";
  prompter_.ExpectOpenFile("Risultati girone (*.txt)|*.txt||", path);
  prompter_.ExpectMessage("Errore nell'import risultati del girone", MessageKind::Error,
                          MessageButtons::Ok, Answer::Ok);
  // The flag is lowered after the draw so that, when it is found raised below, the import must
  // have raised it.
  doc_->SetModifiedFlag(false);
  rules.RunCommand(kCmdGroupImportResults);
  prompter_.Verify();
  // The two results before the failing line stay, are shown and mark the document modified;
  // a group with results takes no further import.
  EXPECT_TRUE(doc_->IsModified());
  int played = 0;
  for (const CTMatch& m : rules.GetSelectedGroup()->GetMatchVector()) {
    // Set scores are what tells a filled match from an untouched one: 2 of the 15 matches must
    // have them.
    if (!m.GetSetScores().empty()) ++played;
  }
  EXPECT_EQ(played, 2);
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupImportResults));
}

TEST_F(GroupViewTest, CompactDisplayIsToggledAndKeptInTheProfile) {
  DrawGroups("G6", 0, 6, 36);
  EXPECT_FALSE(Rules().IsCommandChecked(kCmdGroupCompactResults));
  EXPECT_TRUE(Rules().IsCommandEnabled(kCmdGroupCompactResults));
  Rules().RunCommand(kCmdGroupCompactResults);
  EXPECT_TRUE(Rules().IsCommandChecked(kCmdGroupCompactResults));
  rules_.reset();
  // The profile is read while no rules object exists, so the value must have been stored by then.
  // The object made next has to find it there.
  EXPECT_EQ(GetProfileInt("Settings", "CompactResultsInRounds", 0), 1);
  EXPECT_TRUE(Rules().IsCompactResults());
}

TEST_F(GroupViewTest, TheStandingsCheckFindsNothingOnSoundStandings) {
  DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  prompter_.ExpectMessage(kGroupCheckQuestion, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::Cancel);
  // Cancel must leave the group as it was, without a single result.
  rules.CheckStandingsDeterminism(20);
  EXPECT_EQ(rules.GroupRows()[0].texts[kGroupDecidedColumn], "0");
  prompter_.ExpectMessage(kGroupCheckQuestion, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::Yes);
  prompter_.ExpectMessage(kGroupCheckNothingText, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  rules.CheckStandingsDeterminism(20);
  prompter_.Verify();
  // The check fills the group with results, and they stay after it ends: 15 decided matches and a
  // modified document.
  EXPECT_EQ(rules.GroupRows()[0].texts[kGroupDecidedColumn], "15");
  EXPECT_TRUE(doc_->IsModified());
}

// ---- Enablers without a draw, and the commands of the group's players ----

TEST_F(GroupViewTest, WithoutADrawEveryCommandButTheCompactDisplayIsOff) {
  CGara* gara = test::AddGara(doc_->Meeting(), "SMN", "ND");
  // The rules work on the current competition, so the new one, which has no draw, is made current
  // by its index.
  doc_->Meeting().Gare().SetCurrent(doc_->Meeting().Gare().IndexOf(gara));
  CGroupViewRules& rules = Rules();
  EXPECT_TRUE(rules.GroupRows().empty());
  for (int id : {kCmdGroupSetResult, kCmdGroupSimulateMatch, kCmdGroupSimulateGroup,
                 kCmdGroupSimulateAll, kCmdGroupClearMatch, kCmdGroupClearGroup, kCmdGroupClearAll,
                 kCmdGroupReopenEntries, kCmdGroupImportResults, kCmdGroupExportCsv,
                 kCmdGroupExportHtml, kCmdGroupShowPrequalified, kCmdGroupShowQualifiers,
                 kCmdGroupNextPhase, kCmdGroupQuickScoreSheets, kCmdGroupStandingsCheck}) {
    EXPECT_FALSE(rules.IsCommandEnabled(id)) << id;
    // Two questions are kept apart: whether a command belongs to these rules, which holds without
    // a draw, and whether it may run now.
    EXPECT_TRUE(CGroupViewRules::HandlesCommand(id)) << id;
  }
  EXPECT_TRUE(rules.IsCommandEnabled(kCmdGroupCompactResults));
  EXPECT_FALSE(CGroupViewRules::HandlesCommand(kCmdGroupExchange));
  // On a drawn competition the groups' HTML page may be written; the quick score sheets of a
  // group without results stay disabled.
  DrawGroups("G6", 0, 6, 36);
  // The rules were made when there were no groups; this hint lets them take up the drawn ones
  // before a match is selected.
  rules.OnUpdate(kGroupHintGroupsList);
  rules.OnMatchSelected(0);
  EXPECT_TRUE(rules.IsCommandEnabled(kCmdGroupExportHtml));
  EXPECT_FALSE(rules.IsCommandEnabled(kCmdGroupQuickScoreSheets));
}

// ---- Pending command ----

TEST_F(GroupViewTest, APendingCommandShowsTheMembersGroupAndSelectsIt) {
  CGara* gara = DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  CGroupedMatches* group = gara->GetTournament()->GetGroup(3);
  CMember* member = group->GetPlayer(4);
  // Another view's command is ignored.
  CCommand* other = doc_->NewCommand();
  // The flags name the views a command is meant for. 8 is not this view, so the update must leave
  // the selection on group 0.
  other->targetFlags = 8;
  other->kind = 1;
  other->AddMember(member);
  rules.OnUpdate(kGroupHintPendingCommand);
  EXPECT_EQ(rules.GetSelectedGroupIndex(), 0);
  // Code 1: the member's group, then (code 2) its row of the players list.
  CCommand* command = doc_->NewCommand();
  command->targetFlags = 4;
  command->kind = 1;
  command->AddMember(member);
  // One update carries out both steps: kind 1 selects group 3, the command then goes on as kind 2,
  // and the hint sent again selects row 4 of the players list.
  rules.OnUpdate(kGroupHintPendingCommand);
  EXPECT_EQ(rules.GetSelectedGroupIndex(), 3);
  EXPECT_EQ(rules.GetSelectedPlayerRow(), 4);
  EXPECT_EQ(host_.hints, (std::vector<int>{kGroupHintPendingCommand}));
  ASSERT_NE(doc_->GetCommand(), nullptr);
  EXPECT_EQ(doc_->GetCommand()->kind, 2);
  // Code 0 tells of the test first; a member in no group is told.
  CMember* stranger = doc_->GetDatabase()->MemberAt(39);
  // The 36 players drawn leave the member at index 39 of the database out of the groups.
  command = doc_->NewCommand();
  command->targetFlags = 4;
  command->kind = 0;
  command->AddMember(stranger);
  prompter_.ExpectMessage(kGroupTestCommandText, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  prompter_.ExpectMessage(
      StringFormat(kGroupPlayerNotInGroupsFormat, stranger->GetDisplayName(true).c_str()),
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  // The notice of the test is queued first because it must appear before the member is looked up
  // and found missing.
  rules.OnUpdate(kGroupHintPendingCommand);
  prompter_.Verify();
}

// ---- Context menus ----

TEST_F(GroupViewTest, TheMatchesMenuIsShownOnlyWithAnEnabledItem) {
  DrawGroups("G6", 0, 6, 36);
  CGroupViewRules& rules = Rules();
  const auto items = rules.PlayerCommands().GetContextMenu(CGroupViewRules::kMatchesList);
  rules.OnContextMenu(CGroupViewRules::kMatchesList);
  // Nothing selected: no command of the menu is enabled, so no menu.
  bool anyEnabled = false;
  // An id of 0 is not a command, so such an entry can't make the menu worth showing.
  for (const auto& [id, text] : items)
    anyEnabled = anyEnabled || (id != 0 && rules.IsCommandEnabled(id));
  // The expectation is worked out from the enablers, so this check follows the rule itself and not
  // a fixed list of items.
  EXPECT_EQ(host_.menus.size(), anyEnabled ? 1u : 0u);
  // The players menu is shown even when empty.
  rules.OnContextMenu(CGroupViewRules::kPlayersList);
  // One more menu than before in either case, since the players menu doesn't depend on enabled
  // items.
  EXPECT_EQ(host_.menus.size(), anyEnabled ? 2u : 1u);
}

// ---- Player ranking list ----

TEST_F(GroupViewTest, PlayerRankingListRows) {
  CMember* a = doc_->GetDatabase()->MemberAt(0);
  CMember* b = doc_->GetDatabase()->MemberAt(1);
  CPlayersRankingRules ranking;
  EXPECT_EQ(ranking.title, "Classifica");
  // A row holds the member, his group and his place in it. A place of 0 marks a retired player; a
  // group of 0 and a place of -1 are shown as a dash.
  ranking.rows = {{a, 1, 1}, {b, 2, 0}, {a, 3, 2}, {b, 0, -1}};
  ranking.firstBand = 1;
  ranking.secondBand = 3;
  // The setter returns the offset it replaces, here the initial 0. With 8 the first row gets rank
  // 8 + 0 + 1 = 9.
  EXPECT_EQ(ranking.SetRankOffset(8), 0);
  EXPECT_EQ(ranking.Columns().size(), 4u);
  CRankingLine line = ranking.Line(0);
  EXPECT_EQ(line.texts, (std::vector<std::string>{"9", a->GetDisplayName(true), "1", "1"}));
  EXPECT_EQ(line.icon, kIconMatchPlayed);
  EXPECT_EQ(line.colour, 0u);
  // Row 1 lies within the second band, which reaches up to row 2, and would have its icon; the
  // retirement takes precedence and greys the row.
  line = ranking.Line(1);  // retired, wherever it stands
  EXPECT_EQ(line.texts[kRankingGroupPlaceColumn], "Rit.");
  EXPECT_EQ(line.icon, kIconMatchNotPlayable);
  EXPECT_EQ(line.colour, kRankingGrey);
  // Row 2 is past the first band of 1 but within the 3 rows of the second, so it gets the playing
  // icon. Row 3 is beyond both and turns grey.
  EXPECT_EQ(ranking.Line(2).icon, kIconMatchPlaying);
  line = ranking.Line(3);
  EXPECT_EQ(line.texts[kRankingGroupColumn], "-");
  EXPECT_EQ(line.texts[kRankingGroupPlaceColumn], "-");
  EXPECT_EQ(line.icon, kIconMatchWaiting);
  EXPECT_EQ(line.colour, kRankingGrey);
  // Points form: the first n rows black, the rest grey.
  ranking.pointsMode = true;
  ranking.rows = {{a, 0, -1}, {b, 0, -1}, {a, 0, -1}};
  // With both bands at 2 the second one is empty: rows 0 and 1 belong to the first, and row 2
  // falls straight to grey.
  ranking.firstBand = ranking.secondBand = 2;
  ranking.SetRankOffset(0);
  // One column fewer than before: a single points column takes the place of the group and the
  // place in it.
  EXPECT_EQ(ranking.Columns().size(), 3u);
  EXPECT_EQ(ranking.Line(0).texts[kRankingPointsColumn], StringFormat("%d", a->GetPoints()));
  EXPECT_EQ(ranking.Line(1).icon, kIconMatchPlayed);
  EXPECT_EQ(ranking.Line(2).icon, kIconMatchWaiting);
  EXPECT_EQ(ranking.Line(2).colour, kRankingGrey);
}

}  // namespace
}  // namespace qorn
