// The Top 8 and Top 4 plays and the shared part of every play: placeholders, set quorums per
// stage, the active mask, the static tables; provisional group, Start, Reopen, CheckSwap and
// both record forms.
#include "formats/top8_play.h"

#include <gtest/gtest.h>

#include "engines/standings.h"
#include "topx_test_util.h"

namespace qorn {
namespace {

using test::Decide;
using test::EntriesOf;
using test::MakePlayers;

// A Top 8 in its provisional state: the first admitted players hold real seats and placeholders
// fill the rest. The mode is set before Init, and counter and players outlive the play that was
// given their addresses.
struct Top8Fixture {
  int32_t counter = 1;
  std::vector<test::PlayerRef> players = MakePlayers(8);
  CTop8Play play;
  Top8Fixture(int mode = 0, int admitted = 4) {
    play.SetTopMode(mode);
    CTopXInitContext ctx;
    ctx.counter = &counter;
    EXPECT_EQ(play.Init(ctx), 1);
    EXPECT_EQ(play.FillProvisional(EntriesOf(players), admitted), 1);
  }
  CRound* Group() { return play.GetFinalGroup(); }
};

TEST(TopXInterface, StaticTables) {
  // Each row holds three arguments and the expected count. Combinations without an entry give -1,
  // which is distinct from 0, a valid count.
  const int cases[][4] = {{4, 1, 0, 0},  {8, 1, 0, 0},   {8, 0, 0, 4},   {8, 2, 0, -1},
                          {12, 0, 0, 8}, {171, 0, 6, 6}, {171, 1, 0, 0}, {5, 1, 0, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(CTopXInterface::GetTopXQualifierCount(c[0], c[1], c[2]), c[3]) << c[0] << c[1];
  }
  // The leftover 99 must vanish, since a successful call replaces the list.
  std::vector<uint32_t> list = {99};
  ASSERT_TRUE(CTopXInterface::SplitIntoBitMasks(5, 3, list));
  // One entry for each of the three bits, highest first: 5 is binary 101, so the masks are 4, 0
  // and 1.
  EXPECT_EQ(list, (std::vector<uint32_t>{4, 0, 1}));
  EXPECT_FALSE(CTopXInterface::SplitIntoBitMasks(5, 0, list));
  EXPECT_FALSE(CTopXInterface::SplitIntoBitMasks(5, 31, list));
  // The refused widths 0 and 31 leave the earlier three entries in place.
  EXPECT_EQ(list.size(), 3u);
}

TEST(TopXInterface, PlaceholdersAreReusedByNameUntilReleased) {
  CTop8Play play;
  CMember* a = play.GetPlaceholder(0, 3, "<QE-1>");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsPlaceholder());
  EXPECT_EQ(a->GetPlaceholderKind(), 0);
  EXPECT_EQ(a->GetPlaceholderValue(), 3);
  EXPECT_FALSE(a->IsLeader());
  // The same kind, value and name return the same object, so repeated fills do not pile up
  // placeholders.
  EXPECT_EQ(play.GetPlaceholder(0, 3, "<QE-1>"), a);
  // The same name under another kind is a separate placeholder, so releasing kind 0 leaves this
  // one alive.
  play.GetPlaceholder(1, 0, "<QE-1>");
  EXPECT_EQ(play.ReleasePlaceholders(0), 1);
  EXPECT_EQ(play.CountPlaceholders(1), 1);
  EXPECT_NE(play.GetPlaceholder(0, 3, "<QE-1>"), nullptr);
  EXPECT_EQ(play.ReleaseAllPlaceholders(), 2);
  CTop8Play pairs;
  pairs.SetMemberKind(2);
  EXPECT_TRUE(pairs.GetPlaceholder(0, 0, "<QE-1>")->IsLeader());
  EXPECT_EQ(pairs.GetPlaceholder(-1, 0, "x"), nullptr);
}

TEST(TopXInterface, SetQuorumOverStagesAndActiveMask) {
  Top8Fixture f;
  CTop8Play& play = f.play;
  EXPECT_EQ(play.GetActiveStageMask(), 0u);
  EXPECT_FALSE(play.CanSetResult(0, kAnyStageMatch));  // provisional
  EXPECT_FALSE(play.IsLevelChangeable(0));
  EXPECT_EQ(play.SetLevelSetsToWin(0, 3, false), 0);
  ASSERT_EQ(play.Start(EntriesOf(f.players), 8), 1);
  EXPECT_FALSE(play.IsStageActive(-1));
  // Indices outside the stage range answer false instead of testing a bit that is not there.
  EXPECT_FALSE(play.IsStageActive(31));
  EXPECT_TRUE(play.IsStageActive(0));
  EXPECT_EQ(play.GetLevelCount(), 1);
  std::string name;
  EXPECT_TRUE(play.GetLevelName(0, name));
  EXPECT_EQ(name, "Girone finale");
  EXPECT_FALSE(play.GetLevelName(1, name));
  EXPECT_EQ(play.SetLevelSetsToWin(0, 5, false), 0);
  EXPECT_EQ(play.SetLevelSetsToWin(0, 1, false), 0);
  // The change is applied to the whole stage. Of the values tried before the first result, 1 and 5
  // are refused and 4 is taken.
  EXPECT_EQ(play.SetLevelSetsToWin(0, 4, false), 1);
  int value = 0;
  // When all matches agree, the return value is their number and the quorum comes back through
  // value.
  EXPECT_EQ(play.GetLevelSetsToWin(0, value), 28);
  EXPECT_EQ(value, 4);
  // A single match with another quorum leaves the stage without a common value, which is reported
  // as -3. A level that does not exist gives -1.
  f.Group()->GetMatch(3)->SetSetsToWin(3);
  EXPECT_EQ(play.GetLevelSetsToWin(0, value), -3);
  EXPECT_EQ(play.GetLevelSetsToWin(1, value), -1);
  Decide(f.Group()->GetMatch(0), 0);
  EXPECT_EQ(play.SetLevelSetsToWin(0, 2, false), 0);  // a finished match
  int decided = 0, total = 0;
  // One finished match of 28 is about 3.57 percent, so progress is counted in matches.
  EXPECT_NEAR(play.GetPlayProgress(&decided, &total), 100.0 / 28, 1e-9);
  EXPECT_EQ(decided, 1);
  EXPECT_EQ(total, 28);
}

TEST(Top8Play, ProvisionalGroupThenStartKeepsNumbersAndLogistics) {
  Top8Fixture f;
  CRound* g = f.Group();
  // Each of eight players meets the seven others once: 8 * 7 / 2 = 28.
  ASSERT_EQ(g->GetMatchCount(), 28);
  for (const CTMatch& m : g->GetMatchVector()) EXPECT_EQ(m.GetStatus(), kMatchNotPlayable);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g->GetPlayer(i), f.players[static_cast<size_t>(i)].get());
  for (int i = 4; i < 8; ++i) {
    EXPECT_EQ(g->GetPlayer(i)->GetSurname(), "<QE-" + std::to_string(i - 3) + ">");
    // The placeholder's value is its seat, 4 to 7, while its name counts from one: seat 4 is QE-1.
    EXPECT_EQ(g->GetPlayer(i)->GetPlaceholderValue(), i);
  }
  for (int i = 0; i < 28; ++i) {
    g->GetMatch(i)->SetTable(i + 1);
    g->GetMatch(i)->SetDay(3);
  }
  // Read before Start, and the group is fetched again afterwards, so that the old and new numbers
  // can be compared without relying on the earlier pointer.
  const int32_t firstNumber = g->GetMatch(0)->GetNumber();
  EXPECT_EQ(f.play.CanSwapInStage(0), false);
  EXPECT_EQ(f.play.CheckSwap(0, 0, 0, 1), -1);
  // A group needs more than one player and has no more than eight seats, so 1 and 9 are refused
  // and the play stays provisional.
  EXPECT_EQ(f.play.Start(EntriesOf(f.players), 1), 0);
  EXPECT_EQ(f.play.Start(EntriesOf(f.players), 9), 0);
  ASSERT_EQ(f.play.Start(EntriesOf(f.players), 8), 1);
  // A running play cannot be started again.
  EXPECT_EQ(f.play.Start(EntriesOf(f.players), 8), 0);
  CRound* started = f.Group();
  // Real players have taken the seats, so no placeholder of this kind may remain.
  EXPECT_EQ(f.play.CountPlaceholders(0), 0);
  for (int i = 0; i < 28; ++i) {
    EXPECT_EQ(started->GetMatch(i)->GetNumber(), firstNumber + i);
    EXPECT_EQ(started->GetMatch(i)->GetTable(), i + 1);
    EXPECT_EQ(started->GetMatch(i)->GetDay(), 3);
  }
  EXPECT_EQ(f.play.ApplyPlayableFlags(), 28);
  EXPECT_TRUE(started->GetMatch(0)->FloatingVals().IsPlayable());
  EXPECT_EQ(started->GetMatch(0)->FloatingVals().GetPhaseKind(), 3);
  EXPECT_EQ(f.play.GetLastActiveStage(false), 0);
  EXPECT_EQ(f.play.GetStepName(1), "Stadio sconosciuto");
  EXPECT_EQ(f.play.GetStageResultCode(0), 15);
  EXPECT_EQ(f.play.GetStageResultCode(1), -1);
}

TEST(Top8Play, SevenPlayersMakeASmallerGroupAndAFailedStartChangesNothing) {
  Top8Fixture f;
  for (int i = 0; i < 28; ++i) f.Group()->GetMatch(i)->SetTable(i + 1);
  ASSERT_EQ(f.play.Start(EntriesOf(f.players, 0, 7), 7), 2);
  // Seven players need 7 * 6 / 2 = 21 matches. Tables carry over by index, so the last match,
  // index 20, keeps table 21, and the seven provisional matches beyond it fall away.
  EXPECT_EQ(f.Group()->GetMatchCount(), 21);
  EXPECT_EQ(f.Group()->GetMatch(20)->GetTable(), 21);
  // A missing member: the group refuses it, the provisional group stays.
  Top8Fixture g;
  // A refused start must give back the numbers it may have drawn, so the counter is compared
  // afterwards.
  const int32_t before = g.counter;
  std::vector<CEntrant> holed = EntriesOf(g.players);
  holed[5].member = nullptr;
  EXPECT_EQ(g.play.Start(holed, 8), 0);
  EXPECT_FALSE(g.play.IsStarted());
  EXPECT_EQ(g.Group()->GetPlayer(4)->GetSurname(), "<QE-1>");
  EXPECT_EQ(g.counter, before);
  std::vector<CEntrant> twice = EntriesOf(g.players);
  // The same player in two seats is refused just like an empty entry.
  twice[5] = twice[2];
  EXPECT_EQ(g.play.Start(twice, 8), 0);
  EXPECT_FALSE(g.play.IsStarted());
}

TEST(Top8Play, ReopenCodesAndReopenability) {
  Top8Fixture f;
  EXPECT_EQ(f.play.Reopen(EntriesOf(f.players), 4), 0);  // not started
  ASSERT_EQ(f.play.Start(EntriesOf(f.players), 8), 1);
  f.Group()->GetMatch(2)->SetTable(7);
  // The admitted count must be the one that fits this mode, 4 here. A wrong count has its own
  // code, -1, apart from the 0 for a failed fill or a play not started.
  EXPECT_EQ(f.play.Reopen(EntriesOf(f.players), 3), -1);
  EXPECT_TRUE(f.play.CanReopenEliminatoria());
  // A provisional fill that fails (too few entries for the admitted count) keeps the play started.
  EXPECT_EQ(f.play.Reopen(EntriesOf(f.players, 0, 2), 4), 0);
  EXPECT_TRUE(f.play.IsStarted());
  // Seat 4 still holds the real player, so the failed fill put no placeholder into the running
  // group.
  EXPECT_EQ(f.Group()->GetPlayer(4), f.players[4].get());
  ASSERT_EQ(f.play.Reopen(EntriesOf(f.players), 4), 1);
  EXPECT_FALSE(f.play.IsStarted());
  EXPECT_EQ(f.Group()->GetMatch(2)->GetTable(), 7);
  EXPECT_EQ(f.Group()->GetPlayer(4)->GetSurname(), "<QE-1>");
  ASSERT_EQ(f.play.Start(EntriesOf(f.players), 8), 1);
  // A match that is merely in progress already prevents reopening; it need not have a result.
  f.Group()->GetMatch(0)->SetStatus(kMatchInProgress);
  EXPECT_FALSE(f.play.CanReopenEliminatoria());
}

TEST(Top8Play, CheckSwapCodes) {
  Top8Fixture f;
  ASSERT_EQ(f.play.Start(EntriesOf(f.players), 8), 1);
  EXPECT_EQ(f.play.CheckSwap(0, 9, 0, 9), -5);  // the same position, even out of range
  EXPECT_EQ(f.play.CheckSwap(0, 1, 1, 2), -2);
  EXPECT_EQ(f.play.CheckSwap(1, 1, 0, 2), -2);
  EXPECT_EQ(f.play.CheckSwap(0, 8, 0, 2), -2);
  // With a second stage of -1 only the first position is examined, and the second seat is ignored.
  EXPECT_EQ(f.play.CheckSwap(0, 1, -1, 0), 1);
  EXPECT_EQ(f.play.CheckSwap(0, 1, 0, 8), -2);
  EXPECT_EQ(f.play.CheckSwap(0, 1, 0, 2), 1);
  EXPECT_EQ(f.play.SwapPlayers(0, 1, 0, 2), 1);
  EXPECT_EQ(f.Group()->GetPlayer(1), f.players[2].get());
  Decide(f.Group()->GetMatch(0), 0);
  // Both seats are in the same locked group, and the code for the first position is the one
  // returned.
  EXPECT_EQ(f.play.CheckSwap(0, 1, 0, 2), -3);
  EXPECT_FALSE(f.play.CanSwapInStage(0));
}

TEST(Top8Play, PlayedToTheEndWithStandingsAndInfo) {
  Top8Fixture f;
  ASSERT_EQ(f.play.Start(EntriesOf(f.players), 8), 1);
  // Every match goes to the better side, so the standings must list the players in their original
  // order.
  for (CTMatch& m : f.Group()->GetMatchVector()) Decide(&m, test::BetterSide(m));
  EXPECT_TRUE(f.play.IsFinished());
  std::vector<CStandingsRowOut> rows;
  ASSERT_EQ(f.play.CollectStandings(0, rows), 1);
  ASSERT_EQ(rows.size(), 8u);
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(rows[static_cast<size_t>(i)].member, f.players[static_cast<size_t>(i)].get());
  // The flag starts at 9, a value the test does not expect back, so the 0 below shows that the
  // call wrote it.
  int state = 0, flag = 9;
  CPropertyList info;
  CTMatch* deciding = nullptr;
  EXPECT_EQ(f.play.GetPlayerInfo(f.players[3].get(), &state, &flag, &info, &deciding), 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(state, 3);
  ASSERT_EQ(info.size(), 4u);
  EXPECT_EQ(info[1].value, "Top 8 alta");
  EXPECT_EQ(info[2].value, "unico");
  auto outsider = MakePlayers(1, 50);
  EXPECT_EQ(f.play.GetPlayerInfo(outsider[0].get(), &state, &flag, &info, &deciding), 0);
  // All 28 results are removed at once, and the play no longer counts as finished.
  EXPECT_EQ(f.play.ClearStageResults(0), 28);
  EXPECT_FALSE(f.play.IsFinished());
}

TEST(Top8Play, BothRecordForms) {
  Top8Fixture f;
  for (int i = 0; i < 28; ++i) f.Group()->GetMatch(i)->SetTable(40 + i);
  CMyMemFile provisional;
  ASSERT_EQ(f.play.Write(provisional), 1);
  {
    Top8Fixture g;
    provisional.Rewind();
    ASSERT_EQ(g.play.Read(provisional, test::PoolOf(f.players), test::kNewestVersion), 1);
    // Table 40 + i was stored for match i, so the last one, index 27, returns 67.
    EXPECT_EQ(g.Group()->GetMatch(27)->GetTable(), 67);
    // A stored count that is not the provisional group's fails and changes nothing.
    CMyMemFile wrong;
    wrong.WriteInt32(27);
    wrong.Rewind();
    EXPECT_EQ(g.play.Read(wrong, test::PoolOf(f.players), test::kNewestVersion), 0);
    // A cut record likewise.
    std::vector<unsigned char> cut(provisional.Bytes().begin(), provisional.Bytes().end() - 3);
    CMyMemFile in(cut);
    EXPECT_EQ(g.play.Read(in, test::PoolOf(f.players), test::kNewestVersion), 0);
    EXPECT_EQ(g.Group()->GetMatch(26)->GetTable(), 66);
  }
  ASSERT_EQ(f.play.Start(EntriesOf(f.players), 8), 1);
  Decide(f.Group()->GetMatch(0), 1);
  CMyMemFile started;
  ASSERT_EQ(f.play.Write(started), 1);
  Top8Fixture g;
  // The started form is read only after the flag is set; without it Read would expect the
  // provisional form.
  g.play.SetStarted(1);
  started.Rewind();
  ASSERT_EQ(g.play.Read(started, test::PoolOf(f.players), test::kNewestVersion), 1);
  EXPECT_EQ(g.Group()->GetPlayer(7), f.players[7].get());
  EXPECT_EQ(g.Group()->GetMatch(0)->GetStatus(), kMatchFinished);
  // A stored group larger than the play's is refused.
  int32_t counter = 1;
  auto twelve = MakePlayers(12);
  // A valid record of a twelve-player round. It is well formed in itself, so the refusal concerns
  // its size against the play's eight seats.
  CRound big(12, &counter, 0);
  for (const auto& p : twelve) big.AddPlayer(p.get());
  big.BuildMatches("");
  CMyMemFile bigFile;
  ASSERT_EQ(big.Write(bigFile), 1);
  bigFile.Rewind();
  EXPECT_EQ(g.play.Read(bigFile, test::PoolOf(twelve), test::kNewestVersion), 0);
  EXPECT_EQ(g.Group()->GetSize(), 8);
}

TEST(TopXInterface, AbsenceInAStage) {
  Top8Fixture f;
  ASSERT_EQ(f.play.Start(EntriesOf(f.players), 8), 1);
  EXPECT_TRUE(f.play.CanDeclareAbsent(0, 2));
  EXPECT_FALSE(f.play.CanDeclareAbsent(0, 8));
  EXPECT_FALSE(f.play.CanDeclareAbsent(1, 2));
  // The absent player has a match against each of the seven others, and all seven are affected.
  EXPECT_EQ(f.play.DeclareAbsent(0, 2, 1), 7);
  std::vector<std::pair<int32_t, int32_t>> absences;
  EXPECT_EQ(f.play.CollectAbsence(f.players[2].get(), 3, absences), 2);
}

TEST(Top4Play, SizesAndLabels) {
  int32_t counter = 1;
  auto players = MakePlayers(4);
  CTop4Play play;
  CTopXInitContext ctx;
  ctx.counter = &counter;
  ASSERT_EQ(play.Init(ctx), 1);
  ASSERT_EQ(play.FillProvisional(EntriesOf(players), 0), 1);
  // Four players give 4 * 3 / 2 = 6 matches.
  EXPECT_EQ(play.GetFinalGroup()->GetMatchCount(), 6);
  EXPECT_EQ(play.GetPlayName(), "Top 4");
  EXPECT_EQ(play.GetStageResultCode(0), 19);
  EXPECT_EQ(play.GetQualifierCount(), 4);
  play.SetTopMode(3);
  EXPECT_EQ(play.GetQualifierCount(), -1);
  play.SetTopMode(1);
  // More admitted players than the four seats cannot be placed.
  EXPECT_EQ(play.FillProvisional(EntriesOf(players), 5), 0);
  ASSERT_EQ(play.Start(EntriesOf(players), 4), 1);
  // In mode 1 a Top 4 admits nobody ahead of the start, as the static table has it, so 4 is
  // refused here and 0 accepted.
  EXPECT_EQ(play.Reopen(EntriesOf(players), 4), -1);
  EXPECT_EQ(play.Reopen(EntriesOf(players), 0), 1);
  CTopXMatchPosition position;
  ASSERT_EQ(play.Start(EntriesOf(players), 3), 2);
  ASSERT_TRUE(play.DescribeMatchPosition(play.GetStageMatch(0, 2), &position));
  EXPECT_EQ(position.title, "Top 4: Girone finale");
  // Three players have only three matches, so index 2 is the last one. The reported top size stays
  // 4 although one seat is unused.
  EXPECT_EQ(position.index, 2);
  EXPECT_EQ(position.topSize, 4);
}

}  // namespace
}  // namespace qorn
