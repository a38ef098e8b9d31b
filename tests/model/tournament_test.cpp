// The competition format base: construction, entrants and their references, seeding, the
// entrant order, result updates, and the answers of the base to every format operation.
#include "model/tournament.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/prng.h"
#include "foundation/sha.h"
#include "model/fake_tournament.h"
#include "model/match.h"
#include "model/match_test_util.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/member_ref.h"

namespace qorn::test {
namespace {

using TournamentTest = MatchTest;

// Works out the identifier the next format will get: 256 bytes from the freshly seeded generator,
// hashed with SHA-1 into 20 bytes.
CTournament::Identifier ExpectedIdAfterSeed(int seedLength) {
  CPRNG::GetInstance()->Seed(nullptr, seedLength);
  unsigned char bytes[256];
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(CPRNG::GetInstance()->NextByte());
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, bytes, sizeof bytes);
  CTournament::Identifier id{};
  Sha1Final(id.data(), &ctx);
  // Seeding again with the same arguments rewinds the generator, so the constructor draws the same
  // 256 bytes that were hashed here.
  CPRNG::GetInstance()->Seed(nullptr, seedLength);
  return id;
}

TEST_F(TournamentTest, ConstructionDefaultsAndIdentifierFromTheRandomGenerator) {
  const CTournament::Identifier expected = ExpectedIdAfterSeed(40);
  // This must be the first use of the generator after the helper. The second format draws the
  // bytes that follow and so gets another identifier.
  FakeTournament a;
  FakeTournament b;
  EXPECT_EQ(a.GetId(), expected);
  EXPECT_NE(a.GetId(), b.GetId());
  EXPECT_EQ(a.GetNextMatchNumber(), 1);
  EXPECT_EQ(a.GetSeedCount(), 0);
  EXPECT_EQ(a.GetEntrantCount(), 0);
  EXPECT_EQ(a.GetOptionFlags(), 0u);
  EXPECT_EQ(a.GetCompetition(), nullptr);
  EXPECT_STREQ(a.GetErrorText(), "");
  EXPECT_FALSE(a.AreMembersBorrowed());
  EXPECT_EQ(a.GetPlacementProvider(), nullptr);
  EXPECT_EQ(a.GetDefaultMatchMinutes(), 30);
  EXPECT_EQ(a.GetDefaultSetsIndex(), 1);
  EXPECT_EQ(a.GetAuxValue(), 0);
  EXPECT_EQ(a.GetQuickDraw(), 0);
  EXPECT_EQ(a.GetProgressCallback(), nullptr);

  // The competition copies an old identifier into a replacement.
  b.SetId(a.GetId());
  EXPECT_EQ(a.GetId(), b.GetId());
}

TEST_F(TournamentTest, SeedCountIsClampedToTheEntrants) {
  FakeTournament t;
  CMember* p = Player("A");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(t.AddEntrant(p), 1);
  struct Case {
    int n, result, stored;
  };
  // The result tells whether the number was taken as given. With three entrants, 5 is stored as 3
  // and -1 as 0, both answering 0, while the bounds 0 and 3 themselves answer 1.
  for (const Case& c :
       {Case{5, 0, 3}, Case{-1, 0, 0}, Case{3, 1, 3}, Case{0, 1, 0}, Case{2, 1, 2}}) {
    EXPECT_EQ(t.SetSeedCount(c.n), c.result) << c.n;
    EXPECT_EQ(t.GetSeedCount(), c.stored) << c.n;
  }
}

TEST_F(TournamentTest, EntrantLimitAndReferences) {
  CMember* p = Player("A");
  {
    FakeTournament t;
    EXPECT_EQ(t.AddEntrant(nullptr), 0);
    // The same member is added each time, so the limit counts entries and not different members.
    for (int i = 0; i < kMaxEntrants; ++i) ASSERT_EQ(t.AddEntrant(p), 1) << i;
    EXPECT_EQ(t.AddEntrant(p), 0);  // the 100003rd
    EXPECT_EQ(t.GetEntrantCount(), 100002);
    EXPECT_EQ(t.GetEntrants()[0].value, 0);
    // One reference per entrant held.
    EXPECT_EQ(p->GetRefCount(), 1 + kMaxEntrants);
  }
  // The destructor of the format has returned all 100002 references and left the one of the
  // fixture.
  EXPECT_EQ(p->GetRefCount(), 1);
}

TEST_F(TournamentTest, TheBorrowedFlagNeverDeletesMembers) {
  // Whatever the flag says, the format only drops its own references: the pool's player, a
  // pair held by the entries and a placeholder all survive it.
  for (bool borrowed : {false, true}) {
    CMember* player = Player("P");
    LeaderRef pair = MakeLeader();
    // This reference and the pair's above are held by the test, so each count must fall back to 1
    // once the format is gone.
    MemberRef placeholder = MakePlayer("Q");
    placeholder->SetPlaceholderKind(0, 1);
    {
      FakeTournament t;
      t.SetMembersBorrowed(borrowed);
      t.AddEntrant(player);
      t.AddEntrant(pair.get());
      t.AddEntrant(placeholder.get());
    }
    EXPECT_EQ(player->GetRefCount(), 1);
    EXPECT_EQ(pair->GetRefCount(), 1);
    EXPECT_EQ(placeholder->GetRefCount(), 1);
  }
  // A member whose last holder is the format goes with it (the fixture checks no person is
  // left over).
  FakeTournament t;
  CMember* own = new CMember(1);
  t.AddEntrant(own);
  // Gives up the reference that came with new, leaving the format as the only holder. It has to
  // follow AddEntrant, or the member would be destroyed before the format took its own.
  CMemberRef::Adopt(own).Reset();
  EXPECT_EQ(t.GetEntrantMember(0), own);
}

TEST_F(TournamentTest, SortEntrantsBestFirstWithDrawOrder) {
  FakeTournament t;
  CMember* low = Player("Low", 100);
  CMember* high = Player("High", 900);
  CMember* mid = Player("Mid", 500);
  CMember* tieA = Player("TieA", 300);
  CMember* tieB = Player("TieB", 300);
  // Equal points with different keys, so the order of these two is left to the tie-break and the
  // draw seed.
  tieA->SetTieBreakKey(0x11111111u);
  tieB->SetTieBreakKey(0x22222222u);
  for (CMember* m : {low, high, tieA, mid, tieB}) t.AddEntrant(m);
  const int seed = 7;
  t.SortEntrants(seed);
  // A positive result puts the first argument ahead. Asking the comparison with the same seed
  // keeps the test independent of how the tie falls.
  const bool aFirst = CompareByRanking(tieA, tieB, seed) > 0;
  const std::vector<CMember*> expected = {high, mid, aFirst ? tieA : tieB, aFirst ? tieB : tieA,
                                          low};
  ASSERT_EQ(t.GetEntrantCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t.GetEntrantMember(i), expected[static_cast<size_t>(i)]) << i;
    // The sort also numbers the entrants by their new place, counting from 1.
    EXPECT_EQ(t.GetEntrantMember(i)->GetDrawOrder(), i + 1);
  }
}

TEST_F(TournamentTest, SortEntrantsRecomputesTeamPointsAndRefusesSinglesInTeamEvents) {
  CMember* a = Player("A", 100);
  CMember* b = Player("B", 800);
  CMember* c = Player("C", 500);
  CMember* d = Player("D", 50);
  LeaderRef pair1 = MakeLeader();
  LeaderRef pair2 = MakeLeader();
  pair1->AddComponent(a, 0);
  pair1->AddComponent(d, 0);
  pair2->AddComponent(b, 0);
  pair2->AddComponent(c, 0);
  // With these points pair1 would come first; it must not, because the sort works out the team
  // points again before it compares.
  pair1->SetNationalPoints(5000);  // stale points, recomputed by the sort

  FakeTournament t;
  t.AddEntrant(pair1.get());
  t.AddEntrant(pair2.get());
  t.SortEntrants(3, 1);  // the best single player makes a pair's points
  // The better of 100 and 50 for the first pair, and of 800 and 500 for the second.
  EXPECT_EQ(pair1->GetNationalPoints(), 100);
  EXPECT_EQ(pair2->GetNationalPoints(), 800);
  EXPECT_EQ(t.GetEntrantMember(0), pair2.get());
  EXPECT_EQ(pair2->GetDrawOrder(), 1);

  // A single player among the entrants of a doubles event: nothing changes.
  t.AddEntrant(a);
  // A marker value: had the refused sort recomputed any points before it found the single player,
  // this 4000 would be gone.
  pair1->SetNationalPoints(4000);
  try {
    t.SortEntrants(3, 2);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Illegal internal state");
  }
  EXPECT_EQ(pair1->GetNationalPoints(), 4000);
  // The order from the first sort still stands, with the single player last where he was added;
  // the refusal comes before anything is moved.
  EXPECT_EQ(t.GetEntrantMember(0), pair2.get());
  EXPECT_EQ(t.GetEntrantMember(2), a);
}

TEST_F(TournamentTest, ReplaceEntrantMovesTheReference) {
  FakeTournament t;
  CMember* old = Player("Old");
  CMember* other = Player("Other");
  CMember* fresh = Player("New");
  t.AddEntrant(old);
  t.AddEntrant(other);
  // The same member twice, so that the replacement must go through the whole list and not stop at
  // the first match.
  t.AddEntrant(old);
  CSubstitutionRequest request;
  request.memberToEnter = fresh;
  request.memberToReplace = old;
  request.checkOnly = 1;
  // With checkOnly set the call gives the number of entries it would replace, here 2, and leaves
  // them alone.
  EXPECT_EQ(t.ReplaceEntrant(request), 2);
  EXPECT_EQ(t.GetEntrantMember(0), old);
  request.checkOnly = 0;
  EXPECT_EQ(t.ReplaceEntrant(request), 2);
  EXPECT_EQ(t.GetEntrantMember(0), fresh);
  EXPECT_EQ(t.GetEntrantMember(1), other);
  EXPECT_EQ(t.GetEntrantMember(2), fresh);
  EXPECT_EQ(old->GetRefCount(), 1);
  // One reference of the fixture and one for each of the two entries taken over; the old member is
  // back to the fixture's alone.
  EXPECT_EQ(fresh->GetRefCount(), 3);
  // Nothing left to replace; no member to enter changes nothing.
  EXPECT_EQ(t.ReplaceEntrant(request), 0);
  request.memberToReplace = other;
  request.memberToEnter = nullptr;
  EXPECT_EQ(t.ReplaceEntrant(request), 0);
  EXPECT_EQ(t.GetEntrantMember(1), other);
}

TEST_F(TournamentTest, MatchDefaultsArePublishedToNewMatches) {
  FakeTournament t;
  EXPECT_EQ(t.SetMatchDefaults(2, 45), 1);
  // Made between setting and publishing: SetMatchDefaults changes the format only, so this match
  // still needs three sets.
  CTMatch before;
  EXPECT_EQ(before.GetSetsToWin(), 3);
  t.ApplyMatchDefaults();
  CTMatch after;
  // The default sets index 1 goes with three sets to win, and the index 2 set above gives four.
  EXPECT_EQ(after.GetSetsToWin(), 4);
  EXPECT_EQ(after.GetDefaultMinutes(), 45);
  // The default is kept in minutes, the duration in seconds: 45 minutes make 2700.
  EXPECT_EQ(after.GetDuration(), 45 * 60);
}

class LiveUpdateTest : public TournamentTest {
 protected:
  // Builds a match that an update can reach: both sides filled and the playable flag set. A team
  // code other than 0 makes a tie, whose sub-matches need the flag as well because an update to
  // one of them checks it there.
  CTMatch Playable(int32_t teamCode = 0) {
    CTMatch m(1, teamCode);
    m.SetParticipant(0, Player("A"));
    m.SetParticipant(1, Player("B"));
    m.FloatingVals().SetPlayable(true);
    for (int i = 0; i < m.GetSubMatchCount(); ++i)
      m.GetSubMatch(i)->FloatingVals().SetPlayable(true);
    return m;
  }
  FakeTournament t_;
};

TEST_F(LiveUpdateTest, RefusalCodes) {
  // An update without a match has a code of its own, -1001.
  EXPECT_EQ(t_.ApplyLiveScoreUpdate(CResultUpdate{}), -1001);

  CTMatch m = Playable();
  m.FloatingVals().SetHasPlaceholder(true);
  EXPECT_EQ(t_.ApplyLiveScoreUpdate(CResultUpdate{&m, "a0000", -1, 1}), -1);
  // The placeholder flag is cleared before the match is made unplayable, so the 0 below can only
  // come from the playable flag.
  m.FloatingVals().SetHasPlaceholder(false);
  m.FloatingVals().SetPlayable(false);
  EXPECT_EQ(t_.ApplyLiveScoreUpdate(CResultUpdate{&m, "a0000", -1, 1}), 0);

  CTMatch tie = Playable(FourMatchCode());
  const int subs = tie.GetSubMatchCount();
  ASSERT_GT(subs, 0);
  // The two values just outside the valid range 0 to subs - 1. For a tie, -1 is an error, although
  // it is the index used for a match without sub-matches.
  for (int index : {-1, subs}) {
    EXPECT_EQ(t_.ApplyLiveScoreUpdate(CResultUpdate{&tie, "a0000", index, 1}), -2001) << index;
  }
  // The tie itself stays playable and without a placeholder here, so these answers come from the
  // flags of the sub-match addressed.
  tie.GetSubMatch(1)->FloatingVals().SetHasPlaceholder(true);
  EXPECT_EQ(t_.ApplyLiveScoreUpdate(CResultUpdate{&tie, "a0000", 1, 1}), -1);
  tie.GetSubMatch(2)->FloatingVals().SetPlayable(false);
  EXPECT_EQ(t_.ApplyLiveScoreUpdate(CResultUpdate{&tie, "a0000", 2, 1}), 0);
  // A refused update leaves no synchronisation id on the sub-match.
  EXPECT_FALSE(tie.GetSubMatch(1)->HasSyncId());
  EXPECT_FALSE(tie.GetSubMatch(2)->HasSyncId());
}

TEST_F(LiveUpdateTest, ATakenTextFinishesTheMatchAndStampsIt) {
  CTMatch m = Playable();
  // Goes in through SetMatchResult, while the other updates call ApplyLiveScoreUpdate.
  const int result = t_.SetMatchResult(CResultUpdate{&m, "a0000", -1, 1});
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(m.IsActive());
  EXPECT_EQ(m.GetStatus(), kMatchPlayable);  // nothing decided yet: back to playable
  EXPECT_TRUE(m.HasSyncId());

  // A text that is not taken changes nothing; the answer is the match's refusal ("another kind").
  CTMatch untouched = Playable();
  // The match is playable and has no placeholder, so this -1 is the refusal of the text and not
  // the placeholder code, which has the same number.
  EXPECT_EQ(t_.ApplyLiveScoreUpdate(CResultUpdate{&untouched, "zzzzzz", -1, 1}), -1);
  EXPECT_FALSE(untouched.HasSyncId());
  EXPECT_FALSE(untouched.IsActive());

  // A team tie: the sub-match takes the text, and the answer is the recomputed tie.
  CTMatch tie = Playable(FourMatchCode());
  const int tieResult = t_.ApplyLiveScoreUpdate(CResultUpdate{&tie, "a0000", 0, 1});
  EXPECT_TRUE(tie.GetSubMatch(0)->IsActive());
  EXPECT_TRUE(tie.GetSubMatch(0)->HasSyncId());
  // The stamp goes to the sub-match that took the text; the tie gets none.
  EXPECT_FALSE(tie.HasSyncId());
  int shown = 0;
  // Recomputing a tie that has not changed gives the same answer again, so the call can serve as
  // the expected value.
  EXPECT_EQ(tieResult, tie.UpdateTeamTie(&shown));
}

TEST_F(TournamentTest, PlacementsAndSimulationMessages) {
  CMember* a = Player("A");
  CMember* b = Player("B");
  CPlacementList list;
  // A null member answers 0 and adds no entry, so a 0 alone does not show that a placement was
  // stored.
  EXPECT_EQ(MergeMinPlacement(list, 3, nullptr), 0);
  EXPECT_TRUE(list.empty());
  // The result is the position of the member in the list. A repeated member keeps its position and
  // the lower place: a goes from 5 to 3, while b stays at 2 when 9 is offered.
  EXPECT_EQ(MergeMinPlacement(list, 5, a), 0);
  EXPECT_EQ(MergeMinPlacement(list, 2, b), 1);
  EXPECT_EQ(MergeMinPlacement(list, 3, a), 0);
  EXPECT_EQ(MergeMinPlacement(list, 9, b), 1);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].place, 3);
  EXPECT_EQ(list[1].place, 2);
  EXPECT_EQ(GetPlacementMember(list, 1), b);
  // Positions outside the list, at either end, give null.
  EXPECT_EQ(GetPlacementMember(list, 2), nullptr);
  EXPECT_EQ(GetPlacementMember(list, -1), nullptr);

  CSimulationMessageList messages;
  AddSimulationMessage(&messages, -1, 1, "x");
  // A null list is accepted and ignored, so a caller that wants no messages needs no check.
  AddSimulationMessage(nullptr, -1, 1, "ignored");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].flag, 1);
}

TEST_F(TournamentTest, OptionsErrorTextProviderAndCallback) {
  FakeTournament t;
  // Neither 0 nor 1, so that a call that fails to write the byte is noticed.
  uint8_t byte = 7;
  t.SetOptionFlag(1);
  EXPECT_TRUE(t.GetOptionFlag());
  EXPECT_EQ(t.GetOptionFlagOut(&byte), 1);
  EXPECT_EQ(byte, 1);
  // 0x100 has a low byte of 0, so setting it clears the flag that was set to 1 above.
  t.SetOptionFlag(0x100);  // only the low byte counts
  EXPECT_EQ(t.GetOptionFlagOut(&byte), 0);
  EXPECT_EQ(byte, 0);
  EXPECT_EQ(t.GetOptionFlagOut(nullptr), 0);

  t.SetErrorText("%s", std::string(5000, 'x').c_str());
  // The text is cut to 4095 characters, one less than 4096, and stays a terminated string.
  EXPECT_EQ(std::strlen(t.GetErrorText()), 4095u);
  EXPECT_EQ(t.StepBack(), -2);
  EXPECT_STREQ(t.GetErrorText(), "impossibile tornare indietro");
  t.ClearErrorText();
  EXPECT_STREQ(t.GetErrorText(), "");

  // Counts its destructions through a pointer to a variable outside the format, so the count can
  // still be read when the provider is gone.
  struct Provider : CPlacementProvider {
    explicit Provider(int* deleted) : deleted_(deleted) {}
    ~Provider() override { ++*deleted_; }
    int* deleted_;
  };
  int deleted = 0;
  {
    FakeTournament owner;
    owner.SetPlacementProvider(std::make_unique<Provider>(&deleted));
    // The format owns its provider: setting a second one destroys the first, and the end of the
    // scope destroys the second.
    owner.SetPlacementProvider(std::make_unique<Provider>(&deleted));
    EXPECT_EQ(deleted, 1);
  }
  EXPECT_EQ(deleted, 2);

  int context = 0;
  // The lambda captures nothing, which is what lets it convert to a plain function pointer.
  const DrawProgressCallback callback = [](void*, int, int) { return 3; };
  t.SetProgressCallback(callback, &context);
  EXPECT_EQ(t.GetProgressCallback(), callback);
  EXPECT_EQ(t.GetProgressContext(), &context);

  // The odd start value shows that the output is written even when the answer is false: phase 0 is
  // stored as 0 and reported as no current phase.
  int32_t phase = -5;
  EXPECT_FALSE(t.FillCurrentPhase(&phase));
  EXPECT_EQ(phase, 0);
  t.phase = 2;
  EXPECT_TRUE(t.FillCurrentPhase(&phase));
  EXPECT_EQ(phase, 2);
}

// Every operation with a body in the base, reached through a format that keeps it.
TEST_F(TournamentTest, BaseAnswersOfTheFormatOperations) {
  FakeTournament f;
  // Calls through the base reference, so that the declarations of the base are used and not any of
  // the same name in the fake.
  CTournament& t = f;
  CSimulationMessageList messages;
  EXPECT_EQ(t.Simulate(&messages), 0);
  // The base reports through the list as well as by its result: exactly one message, with code -1.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].code, -1);
  EXPECT_EQ(messages[0].text, "base class CTournament not supported");

  CSubstitutionResult substitution;
  std::vector<CMember*> members;
  int a = 0, b = 0;
  CTMatch match;
  EXPECT_FALSE(t.CanSubstitutePlayers());
  EXPECT_EQ(t.SubstitutePlayer(CSubstitutionRequest{}, &substitution), -1);
  EXPECT_EQ(t.HasGroups(), 0);
  EXPECT_EQ(t.ExportGroups("/nonexistent/x.txt"), 0);
  EXPECT_EQ(t.SetGroupSize(4), 0);
  EXPECT_FALSE(t.IsTopAB());
  EXPECT_FALSE(t.IsPhaseEditable(1));
  EXPECT_EQ(t.ExportKnockoutLogistics("/nonexistent/x.txt"), -1);
  EXPECT_EQ(t.ClearKnockoutResults(true), -1);
  EXPECT_EQ(t.SetThirdPlaceMatch(1), 0);
  EXPECT_EQ(t.GetThirdPlaceMatch(), -1);
  EXPECT_EQ(t.GetGroupQualifiers(1), nullptr);
  EXPECT_EQ(t.GetGroupMatches(0), nullptr);
  EXPECT_EQ(t.GetGroupMembers(0, members), -1);
  EXPECT_EQ(t.GetGroup(0), nullptr);
  EXPECT_EQ(t.GetStageState(), -1);
  EXPECT_EQ(t.GetGroupSummary(0, nullptr), -1);
  EXPECT_EQ(t.GetGroupStatus(0), -1);
  EXPECT_EQ(t.GetGroupsStatus(), -1);
  EXPECT_EQ(t.CanCreateNextPhaseDraw(), -1);
  // Returns nothing; the call only has to be possible on a format that does not override it.
  t.OnNextPhaseDrawFailed();
  EXPECT_EQ(t.GetTreeDepth(), -1);
  EXPECT_EQ(t.GetRoundName(0), nullptr);
  EXPECT_EQ(t.GetRoundRecord(0, 0), nullptr);
  // Shifting a 64-bit one matters, since shifting a 32-bit int by 40 places would be undefined.
  EXPECT_EQ(t.SetDrawParameter(int64_t{1} << 40), 0);
  EXPECT_EQ(t.GetCurrentSheet(), -1);
  EXPECT_FALSE(t.SetCurrentSheet(0));
  EXPECT_EQ(t.GetLargestGroupSize(&a, &b), -1);
  EXPECT_EQ(t.GetSheet(-1), nullptr);
  EXPECT_EQ(t.PeekSheet(0), nullptr);
  EXPECT_EQ(t.GetSheetCount(), 0);
  // Asking for no sheets succeeds, as the base has none; a request for one or more is refused.
  EXPECT_TRUE(t.CreateSheets(0, 0));
  EXPECT_FALSE(t.CreateSheets(1, 0));
  EXPECT_FALSE(t.CreateSheets(2, 1));
  EXPECT_FALSE(t.SetPlacementMode(1));
  EXPECT_EQ(t.GetNodeEditMode(nullptr), -1);
  EXPECT_EQ(t.StoreNodeMatch(nullptr, match), -1);
  EXPECT_EQ(t.GetTopKind(), 0);
  EXPECT_EQ(t.ZeroQuery(), 0);
  EXPECT_FALSE(t.CanCreateTopXStage());
  EXPECT_EQ(t.SetTopKind(8), 0);
  // Answers 1 although the base has no groups, unlike SetGroupSize above, which answers 0.
  EXPECT_EQ(t.SetGroupOptions(CGroupOptions{1, 3}), 1);
  // Differs from the codes 0 to 3 of the provided formats and from the -1 that Init gives to
  // format parameters.
  EXPECT_EQ(t.GetFormatCode(), -2);
  EXPECT_EQ(t.GetKnockoutPhaseNumber(), 0);
  EXPECT_EQ(t.AnticipateSameClubMatches(), -1);
  // Team format 0 is the only one of the two tried that the base accepts.
  EXPECT_TRUE(t.SetTeamFormat(0));
  EXPECT_FALSE(t.SetTeamFormat(FourMatchCode()));
  EXPECT_FALSE(t.GetPreQualified(members));
  EXPECT_EQ(t.GetGroupPlaceCount(), 0);
  // The setter reports success but keeps nothing, so the count read next is still 0.
  EXPECT_EQ(t.SetPreQualifiedCount(4), 1);
  EXPECT_EQ(t.GetPreQualifiedCount(), 0);
  EXPECT_EQ(t.IsFirstDrawMade(), -1);
  t.ResetStageResult(1);
  EXPECT_EQ(t.SetDistributionMode(2), 0);
  // Two is also the default number of qualifiers in the format parameters; the base agrees to that
  // and refuses three.
  EXPECT_TRUE(t.SetQualifiersPerGroup(2));
  EXPECT_FALSE(t.SetQualifiersPerGroup(3));
  EXPECT_EQ(t.SimulateToEnd(), 0);
  // Unlike most setters here, this one really stores its value in the base.
  t.SetAuxValue(12);
  EXPECT_EQ(t.GetAuxValue(), 12);
  EXPECT_EQ(t.CreateStreamPhase(nullptr), -1);
  EXPECT_FALSE(t.CanAddThirdPlaceMatch());
  EXPECT_FALSE(t.CanRemoveThirdPlaceMatch());
  EXPECT_EQ(t.ChangeThirdPlaceMatch(1), -1);
  EXPECT_EQ(t.GetSeedCount(), 0);
  EXPECT_EQ(t.ExportDrawCsv("/nonexistent/x.csv"), 0);
  EXPECT_EQ(t.RecomputePhase(), 0);
  // The vector was passed to GetGroupMembers and GetPreQualified, and neither may add to it when
  // it answers that it has nothing.
  EXPECT_TRUE(members.empty());
}

}  // namespace
}  // namespace qorn::test
