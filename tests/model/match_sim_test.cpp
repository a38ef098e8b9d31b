/*
 * Exercises the random simulation of CTMatch on singles, doubles pairs, team ties and single
 * live-score steps. The fixture seeds the CPRNG singleton, switches live scoring through a
 * process-wide options source, and undoes both after the test body. A test builds matches from
 * members the fixture owns, simulates them and passes decided singles to ExpectDecidedSingle,
 * which derives the result again from the stored sets and the live text. Where chance picks the
 * winner, the tests check rules that hold for either outcome, or count over many runs. Ties go one
 * level deeper: their sub-matches are checked one by one against the line-up of the slot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log_sink.h"
#include "foundation/prng.h"
#include "model/live_score.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/member_test_util.h"
#include "model/model_state.h"
#include "model/team_formats.h"
#include "support/log_capture.h"

namespace qorn {
namespace {

using test::LeaderRef;
using test::MakeLeader;
using test::MakePlayer;
using test::MemberRef;

using test::LogCapture;

// Owns the members behind the raw pointers that the matches hold, and gives each test a known
// random state and default process-wide settings.
class MatchSim : public test::MemberTest {
 protected:
  // The fixed seed makes tests that count over many runs, such as 38 wins of 40, start from the
  // same random state each time. A test that needs two identical runs seeds again itself.
  void SetUp() override {
    test::MemberTest::SetUp();
    Seed("match simulation");
  }
  // The settings and the generator live for the whole process, so without these resets one test
  // would leak into the next. The members are released before the base class tears down what it
  // set up around them.
  void TearDown() override {
    CTMatch::ResetSimulationProcessValues();
    ResetMatchProcessValues();
    ResetLiveScoreProcessValues();
    CPRNG::DestroyInstance();
    players_.clear();
    test::MemberTest::TearDown();
  }

  // The length goes along with the data, so the seed is the characters of key without a
  // terminating null.
  static void Seed(const std::string& key) {
    CPRNG::GetInstance()->Seed(key.data(), static_cast<int>(key.size()));
  }
  // Live-score simulation on or off through the meeting's options word.
  static void SetLive(bool on) {
    // The lambda captures the flag by value because CTMatch calls it later, long after this
    // function has returned. Its result is an options word, of which a nonzero value turns the
    // simulation on.
    CTMatch::SetLiveScoreOptionsSource([on] { return on ? 1u : 0u; });
  }

  // The new member is held twice: players_ keeps one reference and the caller gets another through
  // Detach. The name uses the size of players_, which also grows in Keep, so the two players of
  // the first Single are Giocatore0 and Giocatore2.
  MemberRef Player(int points) {
    MemberRef p = MakePlayer("Giocatore" + std::to_string(players_.size()), "", points);
    CMember* raw = p.get();
    players_.push_back(std::move(p));
    return MemberRef(CMemberRef(raw).Detach());
  }
  // Takes over the reference and hands back a plain pointer, which stays valid until TearDown
  // clears players_.
  CMember* Keep(MemberRef p) {
    CMember* raw = p.get();
    players_.push_back(std::move(p));
    return raw;
  }
  // A pair or team of count players.
  CLeader* Team(int count, int basePoints) {
    // Points rise by 100 for each position: Team(3, 5000) holds players of 5000, 5100 and 5200
    // points. The order of adding is the line-up order that the tie slots refer to. The leader
    // itself ends up in players_ too.
    LeaderRef team = MakeLeader();
    for (int i = 0; i < count; ++i) team->AddComponent(Keep(Player(basePoints + 100 * i)), 0);
    CLeader* raw = team.get();
    players_.push_back(MemberRef(team.release()));
    return raw;
  }

  // A single match between two new players.
  CTMatch Single(int kind, int setsToWin, int pointsA = 5000, int pointsB = 5000) {
    // Returning the match by value is fine for its participants, as the match points to members
    // that players_ keeps alive.
    CTMatch m(1);
    m.SetGameKind(kind);
    m.SetSetsToWin(setsToWin);
    m.SetParticipant(0, Keep(Player(pointsA)));
    m.SetParticipant(1, Keep(Player(pointsB)));
    return m;
  }

  // Matches are locals of the test bodies and are gone by the time TearDown clears this, so no
  // match outlives its members.
  std::vector<MemberRef> players_;
};

// A decided single match whose result holds together: the winner has the sets to win, the loser
// fewer, every stored set is won by the game rule of its index, a live score replays to the
// stored sets, and deciding a copy again gives the same result.
void ExpectDecidedSingle(const CTMatch& m) {
  const int n = m.GetSetsToWin();
  // A failed ASSERT leaves just this helper, not the calling test. The two here also guard the
  // index below: a winner side of 0 would make w -1.
  ASSERT_EQ(m.GetStatus(), kMatchFinished);
  ASSERT_TRUE(m.GetWinnerSide() == 1 || m.GetWinnerSide() == 2);
  EXPECT_TRUE(m.IsResultValidated());
  const int w = m.GetWinnerSide() - 1;
  EXPECT_EQ(m.GetSetsWon(w), n);
  EXPECT_LT(m.GetSetsWon(1 - w), n);
  const auto& sets = m.GetSetScores();
  EXPECT_EQ(static_cast<int>(sets.size()), m.GetSetsWon(0) + m.GetSetsWon(1));
  EXPECT_LE(static_cast<int>(sets.size()), m.GetMaxSets());
  const CLiveScoreFormat format = m.GetFormat();
  // Counts the sets won again from the scores alone. The game kind is asked for each index because
  // a deciding game can be played to a lower score than the others.
  int won[2] = {0, 0};
  for (size_t i = 0; i < sets.size(); ++i) {
    const int winner = sets[i].Winner(format.GameKindAt(static_cast<int>(i)));
    ASSERT_TRUE(winner == 1 || winner == 2) << "set " << i;
    ++won[winner - 1];
  }
  EXPECT_EQ(won[0], m.GetSetsWon(0));
  EXPECT_EQ(won[1], m.GetSetsWon(1));
  // Replay gives a side index from 0, while GetWinnerSide counts from 1, hence the comparison with
  // w. The number of games must match before they are compared one by one, or the loop could read
  // past the end.
  if (m.HasEvents()) {
    CLiveScoreState state;
    EXPECT_EQ(m.Replay(state), w);
    ASSERT_EQ(state.games.size(), sets.size());
    for (size_t i = 0; i < sets.size(); ++i) EXPECT_EQ(state.games[i], sets[i]);
  }
  // Works on a copy so that the caller's match stays untouched. The status goes back to in
  // progress so that FinishResult decides the match anew; code 5 from CompareMatches means equal.
  CTMatch again(m);
  again.SetStatus(kMatchInProgress);
  again.FinishResult();
  EXPECT_EQ(CompareMatches(again, m), 5);
  EXPECT_EQ(again.GetWinnerSide(), m.GetWinnerSide());
}

// Two conditions must hold together: the setting, which is on by default, and a nonzero word from
// the options source. Each is switched off in turn while the other is on.
TEST_F(MatchSim, LiveScoreSimulationNeedsTheSettingAndTheMeetingOptions) {
  EXPECT_TRUE(CTMatch::GetSimLiveScore());
  EXPECT_FALSE(CTMatch::IsLiveScoreSimulationOn());  // no meeting options yet
  SetLive(true);
  EXPECT_TRUE(CTMatch::IsLiveScoreSimulationOn());
  CTMatch::SetSimLiveScore(false);
  EXPECT_FALSE(CTMatch::IsLiveScoreSimulationOn());
  CTMatch::SetSimLiveScore(true);
  CTMatch::SetLiveScoreOptionsSource([] { return 4u; });  // any option bit
  EXPECT_TRUE(CTMatch::IsLiveScoreSimulationOn());
  SetLive(false);
  EXPECT_FALSE(CTMatch::IsLiveScoreSimulationOn());

  // Both values are moved away from their defaults first, so the reset has something to restore.
  // Afterwards the setting is on again but the source is gone, which leaves the simulation off.
  SetLive(true);
  CTMatch::SetSimLiveScore(false);
  CTMatch::ResetSimulationProcessValues();
  EXPECT_TRUE(CTMatch::GetSimLiveScore());
  EXPECT_FALSE(CTMatch::IsLiveScoreSimulationOn());
  EXPECT_EQ(CTMatch::GetSimulationCheckCount(), 0);
}

TEST_F(MatchSim, ReproducibleForASeed) {
  for (bool live : {false, true}) {
    SetLive(live);
    CTMatch first = Single(0, 3, 5200, 4800);
    // The copy is taken before the first simulation, so both matches start from the same state.
    CTMatch second = first;
    Seed("same seed");
    ASSERT_EQ(first.Simulate(), 1);
    // The first simulation has moved the generator on; seeding again brings the second one back to
    // the same draws.
    Seed("same seed");
    ASSERT_EQ(second.Simulate(), 1);
    EXPECT_EQ(CompareMatches(first, second), 5);
    EXPECT_EQ(first.GetEventText(), second.GetEventText());
    EXPECT_EQ(first.GetEventText().empty(), !live);
  }
}

// Runs 144 matches: two modes, three kinds, four lengths and six point pairs.
TEST_F(MatchSim, EveryKindAndLengthSimulatesToADecidedResult) {
  for (bool live : {false, true}) {
    SetLive(live);
    for (int kind = 0; kind <= 2; ++kind) {
      for (int n = 1; n <= 4; ++n) {
        for (int i = 0; i < 6; ++i) {
          SCOPED_TRACE(testing::Message() << "live " << live << " kind " << kind << " n " << n);
          // The points cross over within the loop: 4400 against 5000 at i = 2, but 5100 against
          // 4500 at i = 3. Both sides thus get to be the higher ranked one.
          CTMatch m = Single(kind, n, 3000 + 700 * i, 6000 - 500 * i);
          ASSERT_EQ(m.Simulate(), 1);
          ExpectDecidedSingle(m);
          EXPECT_EQ(m.HasEvents(), live);
          EXPECT_EQ(m.GetSideOutcome(0), kOutcomePlayed);
          EXPECT_EQ(m.GetSideOutcome(1), kOutcomePlayed);
        }
      }
    }
  }
}

// Three sets to win means three sets at the least and 3 + 2 = 5 at the most.
TEST_F(MatchSim, BestOfFiveWithAndWithoutLiveScore) {
  SetLive(false);
  CTMatch plain = Single(0, 3);
  ASSERT_EQ(plain.Simulate(), 1);
  EXPECT_GE(plain.GetSetScores().size(), 3u);
  EXPECT_LE(plain.GetSetScores().size(), 5u);
  EXPECT_FALSE(plain.IsActive());
  EXPECT_TRUE(plain.GetEventText().empty());

  SetLive(true);
  CTMatch live = Single(0, 3);
  ASSERT_EQ(live.Simulate(), 1);
  // Must be an ASSERT, since the next line reads the first character of the event text.
  ASSERT_TRUE(live.IsActive());
  EXPECT_EQ(live.GetEventText()[0], '0');  // the start mark
  ExpectDecidedSingle(live);
}

TEST_F(MatchSim, RankingPointsOfTheActiveKindDecide) {
  // Points are made to count explicitly here. The bound of 38 leaves room for two upsets in 40, as
  // the weaker side keeps a chance in a random simulation.
  SetPointsAwareSimulation(true);
  int strongWins = 0;
  for (int i = 0; i < 40; ++i) {
    CTMatch m = Single(0, 3, 9000, 1000);
    ASSERT_EQ(m.Simulate(), 1);
    if (m.GetWinnerSide() == 1) ++strongWins;
  }
  EXPECT_GE(strongWins, 38);

  // Regional points count once a regional database is active.
  SetActiveRegionIndex(2);
  strongWins = 0;
  for (int i = 0; i < 40; ++i) {
    CTMatch m = Single(0, 3, 5000, 5000);
    // Both players have 5000 ordinary points, so just the regional ones can tilt the result. They
    // favour the second side this time, the opposite of the first loop.
    m.GetParticipant(1)->SetRegionalPoints(9000);
    m.GetParticipant(0)->SetRegionalPoints(1000);
    ASSERT_EQ(m.Simulate(), 1);
    if (m.GetWinnerSide() == 2) ++strongWins;
  }
  EXPECT_GE(strongWins, 38);
}

// A pair is one participant, a leader with two components, so the checks for a single match apply
// unchanged.
TEST_F(MatchSim, DoublesPairs) {
  for (bool live : {false, true}) {
    SetLive(live);
    for (int i = 0; i < 10; ++i) {
      CTMatch m(3);
      m.SetParticipant(0, Team(2, 3000));
      m.SetParticipant(1, Team(2, 2500));
      ASSERT_EQ(m.Simulate(), 1);
      ExpectDecidedSingle(m);
    }
  }
}

TEST_F(MatchSim, MissingParticipantsAndPlaceholders) {
  CTMatch none(1);
  // With nobody to award the match to, the simulation returns 0 and leaves the match playable.
  EXPECT_EQ(none.Simulate(), 0);
  EXPECT_EQ(none.GetStatus(), kMatchPlayable);

  // Only the second participant: a walkover to it, recorded as the first side's absence.
  CTMatch second(1);
  second.SetParticipant(1, Keep(Player(100)));
  EXPECT_EQ(second.Simulate(), 1);
  EXPECT_EQ(second.GetStatus(), kMatchFinished);
  EXPECT_EQ(second.GetWinnerSide(), 2);
  EXPECT_EQ(second.GetSetsWon(0), 0);
  EXPECT_EQ(second.GetSetsWon(1), 3);
  EXPECT_EQ(second.GetSideOutcome(0), kOutcomeAbsent);
  EXPECT_TRUE(second.IsResultValidated());
  // No set was played, so deciding the copy again has to reach the same 0-3 from the recorded
  // absence.
  CTMatch again(second);
  again.SetStatus(kMatchInProgress);
  again.FinishResult();
  EXPECT_EQ(CompareMatches(again, second), 5);

  // A placeholder loses against a real player.
  CTMatch placeholder = Single(0, 3);
  // Beyond the winner, no sets may be stored: the match is decided without being played.
  placeholder.GetParticipant(0)->SetPlaceholderKind(1, 2);
  EXPECT_EQ(placeholder.Simulate(), 1);
  EXPECT_EQ(placeholder.GetStatus(), kMatchFinished);
  EXPECT_EQ(placeholder.GetWinnerSide(), 2);
  EXPECT_TRUE(placeholder.GetSetScores().empty());
}

TEST_F(MatchSim, SetsAreSimulatedAfreshAndLeftoversDoNotCount) {
  // A stale live score and old sets on a match simulated directly (without a reset) do not
  // spoil the simulated result.
  SetLive(false);
  CTMatch m = Single(0, 3);
  // If these were kept, the first side would start with a 2-0 lead. The stale text "0" below holds
  // no points and could not replay to the simulated sets.
  m.SetSetScores({CSetScore(11, 2), CSetScore(11, 3)});
  m.SetActive(true);
  m.SetEventText("0");
  ASSERT_EQ(m.Simulate(), 1);
  ExpectDecidedSingle(m);
  EXPECT_FALSE(m.IsActive());

  // Sets to win outside 1..4 cannot be played: refused, not an endless loop.
  for (int n : {0, 5, -1}) {
    CTMatch bad = Single(0, 3);
    bad.SetSetsToWin(n);
    EXPECT_EQ(bad.Simulate(), 0) << n;
  }
}

// The two teams of a tie, each with three players (the line-up positions 0, 1, 2).
struct TieTeams {
  // Both pointers are borrowed; the fixture's players_ owns the teams and their players.
  CLeader* home;
  CLeader* away;
};

// Adds the building of two full teams and of a tie between them for a given format and variant.
class TeamTieSim : public MatchSim {
 protected:
  TieTeams Teams(int homePoints = 5000, int awayPoints = 5000) {
    return {Team(3, homePoints), Team(3, awayPoints)};
  }
  // The packed code given to the constructor determines the sub-matches of the tie. Tie(0, 2,
  // teams), for example, is the four-match variant.
  static CTMatch Tie(int format, int variant, const TieTeams& teams) {
    CTMatch tie(7, CGaraSquadraCode(format, variant).Pack());
    tie.SetParticipant(0, teams.home);
    tie.SetParticipant(1, teams.away);
    return tie;
  }
};

// Every format and variant of the catalogue: (format index, variant index).
std::vector<std::pair<int, int>> AllVariants() {
  // The bounds come from the catalogue itself, so the result follows it when a format or variant
  // is added.
  std::vector<std::pair<int, int>> out;
  for (int f = 0; f < CGaraSquadraSubType::GetFormatCount(); ++f) {
    const int count = static_cast<int>(CGaraSquadraSubType::GetFormat(f)->variants.size());
    for (int v = 0; v < count; ++v) out.emplace_back(f, v);
  }
  return out;
}

TEST_F(TeamTieSim, EveryVariantIsDecidedFromTheLineUps) {
  // Guards the loops below: with an empty list they would pass without checking a single tie.
  ASSERT_EQ(AllVariants().size(), 6u);
  for (bool live : {false, true}) {
    SetLive(live);
    for (const auto& [f, v] : AllVariants()) {
      const CGaraSquadraCode code(f, v);
      const CGaraSquadraSubType::CVariant& variant =
          CGaraSquadraSubType::GetFormat(f)->variants[static_cast<size_t>(v)];
      for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << code.GetName() << " live " << live << " #" << i);
        const TieTeams teams = Teams();
        CTMatch tie = Tie(f, v, teams);
        ASSERT_EQ(tie.SimulateIfPlayable(false), 1);
        ASSERT_EQ(tie.GetStatus(), kMatchFinished);
        EXPECT_TRUE(tie.IsResultValidated());
        const int w0 = tie.GetSetsWon(0);
        const int w1 = tie.GetSetsWon(1);
        const int wins = code.WinsNeeded();
        // Four sub-matches can end 2-2 although three wins are needed. Such a tie is finished all
        // the same, but its winner comes from the tie-break and cannot be read from the win
        // counts.
        const bool fourMatchTie = code.IsFourMatchVariant() && w0 == 2 && w1 == 2;
        if (!fourMatchTie) {
          // The simulation stops at the deciding win. Even in the three-match variant, where two
          // wins are enough, the winner ends with 2 and not 3.
          EXPECT_EQ(std::max(w0, w1), wins);
          EXPECT_LT(std::min(w0, w1), wins);
          EXPECT_EQ(tie.GetWinnerSide(), w0 > w1 ? 1 : 2);
        }
        // Each decided sub-match adds one synthetic set to the tie, won by the side that won the
        // sub-match.
        EXPECT_EQ(static_cast<int>(tie.GetSetScores().size()), w0 + w1);

        // The sub-matches played hold the line-up of their slot, are decided and are won as the
        // synthetic sets say.
        const CLiveScoreFormat format = tie.GetFormat();
        // Sub-matches are played in slot order without gaps, so a 3-1 tie has used exactly the
        // indices 0 to 3.
        for (int s = 0; s < w0 + w1; ++s) {
          const CTMatch* sub = tie.GetSubMatch(s);
          const auto& slot = variant.slots[static_cast<size_t>(s)];
          // A slot names line-up positions, not players; ComponentAt turns a position into the
          // member of that team.
          EXPECT_EQ(sub->GetParticipant(0), teams.home->ComponentAt(slot.home1));
          EXPECT_EQ(sub->GetParticipant(1), teams.away->ComponentAt(slot.away1));
          if (IsDoublesSlot(slot)) {
            EXPECT_EQ(sub->GetPartner(0), teams.home->ComponentAt(slot.home2));
            EXPECT_EQ(sub->GetPartner(1), teams.away->ComponentAt(slot.away2));
          } else {
            EXPECT_EQ(sub->GetPartner(0), nullptr);
            EXPECT_EQ(sub->GetPartner(1), nullptr);
          }
          if (code.IsModifiedVariant()) {
            EXPECT_EQ(sub->GetGameKind(), kLiveKindDecidingTo6);
          }
          ExpectDecidedSingle(*sub);
          EXPECT_EQ(sub->HasEvents(), live);
          // The synthetic set is judged by the game kind of its index in the tie, since the last
          // one of a modified variant goes to 6 instead of 11.
          EXPECT_EQ(tie.GetSetScores()[static_cast<size_t>(s)].Winner(format.GameKindAt(s)),
                    sub->GetWinnerSide());
        }

        // Recomputing the tie from its sub-matches gives the same match.
        CTMatch again(tie);
        int shown = 0;
        EXPECT_EQ(again.UpdateTeamTie(&shown), 1);
        EXPECT_EQ(again.GetWinnerSide(), tie.GetWinnerSide());
        EXPECT_EQ(again.GetSetsWon(0), w0);
        EXPECT_EQ(again.GetSetsWon(1), w1);
        // The two comparisons use different scales: MatchesEqual says 1 for equal, CompareMatches
        // says 5.
        EXPECT_EQ(MatchesEqual(&again, &tie), 1);
        EXPECT_EQ(CompareMatches(again, tie), 5);
      }
    }
  }
}

TEST_F(TeamTieSim, FourMatchTieAtTwoAllGoesToTheTieBreak) {
  // A 2-2 cannot be ordered from a random simulation, so the test plays 40 ties, skips the others
  // and counts those that got there.
  int tieBreaks = 0;
  for (int i = 0; i < 40; ++i) {
    const TieTeams teams = Teams();
    CTMatch tie = Tie(0, 2, teams);
    ASSERT_EQ(tie.Simulate(), 1);
    ASSERT_EQ(tie.GetStatus(), kMatchFinished);
    if (tie.GetSetsWon(0) != 2 || tie.GetSetsWon(1) != 2) continue;
    ++tieBreaks;
    CTMatch check(tie);
    // Breaking the tie again on a copy must name the same winner, which shows that the simulated
    // result rests on the tie-break rule.
    EXPECT_EQ(check.BreakFourMatchTie(), tie.GetWinnerSide());
  }
  // Without this the test would also pass if no tie had reached 2-2.
  EXPECT_GT(tieBreaks, 0);
}

TEST_F(TeamTieSim, MissingOrPlaceholderTeamsAndShortLineUps) {
  // A missing team loses by walkover.
  const TieTeams teams = Teams();
  CTMatch oneTeam(7, CGaraSquadraCode(1, 0).Pack());
  oneTeam.SetParticipant(0, teams.home);
  EXPECT_EQ(oneTeam.Simulate(), 1);
  EXPECT_EQ(oneTeam.GetStatus(), kMatchFinished);
  EXPECT_EQ(oneTeam.GetWinnerSide(), 1);
  EXPECT_EQ(oneTeam.GetSetsWon(0), 3);
  // Without either team the simulation refuses, as it does for a single match.
  EXPECT_EQ(CTMatch(7, CGaraSquadraCode(1, 0).Pack()).Simulate(), 0);

  // Two placeholder teams: the one with the higher placeholder value loses.
  CTMatch placeholders = Tie(2, 0, teams);
  // Marking the teams after the tie was built still takes effect, because the tie refers to the
  // same team objects. The values are 5 against 2, so the away side wins.
  teams.home->SetPlaceholderKind(1, 5);
  teams.away->SetPlaceholderKind(1, 2);
  EXPECT_EQ(placeholders.Simulate(), 1);
  EXPECT_EQ(placeholders.GetStatus(), kMatchFinished);
  EXPECT_EQ(placeholders.GetWinnerSide(), 2);

  // A team short of players loses the sub-matches of its missing positions by walkover.
  const TieTeams shortTeams{Team(3, 5000), Team(1, 5000)};
  CTMatch shortTie = Tie(1, 0, shortTeams);  // New Swaythling: B-Y and C-Z need the away B, C
  ASSERT_EQ(shortTie.Simulate(), 1);
  EXPECT_EQ(shortTie.GetStatus(), kMatchFinished);
  // Sub-match 1 has a result whatever chance decides elsewhere: three wins are needed, so at least
  // the first three sub-matches are used.
  EXPECT_EQ(shortTie.GetSubMatch(1)->GetWinnerSide(), 1);
  EXPECT_EQ(shortTie.GetSubMatch(1)->GetSideOutcome(1), kOutcomeAbsent);
}

TEST_F(TeamTieSim, NoSubMatchesNoTie) {
  // A match without the sub-matches of its team code is not simulated as a tie.
  const TieTeams teams = Teams();
  // Both participants are teams here, yet no team code was given; the code, not the kind of
  // participant, makes a match a tie.
  CTMatch single(7);
  single.SetParticipant(0, teams.home);
  single.SetParticipant(1, teams.away);
  EXPECT_EQ(single.SimulateTeamTie(), 0);
  EXPECT_EQ(single.GetStatus(), kMatchPlayable);
}

// ---- Live-score steps ----

TEST_F(MatchSim, LiveStepsFromAnEmptyText) {
  CTMatch m = Single(0, 2);
  m.SetActive(true);
  // The arguments are weights for the next event: points for side A and B, time-outs for A and B,
  // then cards for A and B. On an empty text the first step starts the warm-up, marked by "1", and
  // the second replaces that mark with "0" and starts play.
  ASSERT_TRUE(m.SimulateLiveStep(50, 50, 0, 0, 0, 0));
  EXPECT_EQ(m.GetEventText(), "1");
  EXPECT_EQ(m.GetTimerKind(), 2);
  EXPECT_EQ(m.GetTimerCode(), 3);
  ASSERT_TRUE(m.SimulateLiveStep(50, 50, 0, 0, 0, 0));
  EXPECT_EQ(m.GetEventText(), "0");
  EXPECT_EQ(m.GetEffectiveStatus(), kMatchInProgress);

  // The limit of 200 stops the loop if the match never ends. Just the two point weights are
  // nonzero, so each step adds one character, and the text ends up one longer than the steps
  // because of the start mark.
  int steps = 0;
  while (m.GetStatus() != kMatchFinished && steps < 200) {
    ASSERT_TRUE(m.SimulateLiveStep(50, 50, 0, 0, 0, 0));
    const char last = m.GetEventText().back();
    EXPECT_TRUE(last == '0' || last == '1');
    ++steps;
  }
  EXPECT_EQ(static_cast<int>(m.GetEventText().size()), steps + 1);
  ExpectDecidedSingle(m);
  // Nothing more to play.
  EXPECT_FALSE(m.SimulateLiveStep(50, 50, 0, 0, 0, 0));
}

TEST_F(MatchSim, LiveStepRefusals) {
  CTMatch m = Single(0, 3);
  EXPECT_FALSE(m.SimulateLiveStep(50, 50, 0, 0, 0, 0));  // live scoring not active
  m.SetActive(true);
  // Each weight must lie in 0 to 1000000. The values just outside, -1 and 1000001, are refused,
  // and the limit itself is accepted for all six at once.
  EXPECT_FALSE(m.SimulateLiveStep(-1, 50, 0, 0, 0, 0));
  EXPECT_FALSE(m.SimulateLiveStep(50, 50, 0, 0, 0, 1000001));
  EXPECT_TRUE(m.SimulateLiveStep(1000000, 1000000, 1000000, 1000000, 1000000, 1000000));
  EXPECT_TRUE(m.SimulateLiveStep(0, 0, 0, 0, 0, 0));   // the warm-up ends without a draw
  EXPECT_FALSE(m.SimulateLiveStep(0, 0, 0, 0, 0, 0));  // nothing to choose from
  m.SetStatus(kMatchNotPlayable);
  EXPECT_FALSE(m.SimulateLiveStep(50, 50, 0, 0, 0, 0));
}

TEST_F(MatchSim, LiveStepTimeoutsAndCards) {
  CTMatch m = Single(0, 3);
  m.SetActive(true);
  m.SetEventText("0");
  // With one nonzero weight the draw has a single possible event, so the steps of this test do not
  // depend on chance. Setting the text to "0" beforehand skips the warm-up.
  ASSERT_TRUE(m.SimulateLiveStep(0, 0, 1, 0, 0, 0));
  EXPECT_NE(m.GetOptionWord() & kLiveOptTimeoutA, 0);
  EXPECT_EQ(m.GetTimerKind(), 0);
  EXPECT_EQ(m.GetTimerCode(), 1);
  // Side A has had its time-out: its weight no longer counts.
  EXPECT_FALSE(m.SimulateLiveStep(0, 0, 1, 0, 0, 0));
  // Both time-outs have weight 1, but that of side A is dropped because it is used up, so side B
  // is certain to get its own.
  ASSERT_TRUE(m.SimulateLiveStep(0, 0, 1, 1, 0, 0));
  EXPECT_NE(m.GetOptionWord() & kLiveOptTimeoutB, 0);
  EXPECT_EQ(m.GetTimerCode(), 2);

  // The size of a lone weight does not matter. The first card sets level 1, the next raises it to
  // 2, and after that the weight is dropped and nothing is left to draw.
  ASSERT_TRUE(m.SimulateLiveStep(0, 0, 0, 0, 0, 7));
  EXPECT_EQ(m.GetCard(1), 1);
  ASSERT_TRUE(m.SimulateLiveStep(0, 0, 0, 0, 0, 7));
  EXPECT_EQ(m.GetCard(1), 2);
  // A red card is the last step.
  EXPECT_FALSE(m.SimulateLiveStep(0, 0, 0, 0, 0, 7));
  EXPECT_EQ(m.GetCard(1), 2);
  // Time-outs and cards are kept outside the event text, which still holds the start mark alone.
  EXPECT_EQ(m.GetEventText(), "0");
}

// ---- Entry points of the formats ----

TEST_F(MatchSim, SimulateIfPlayable) {
  CTMatch m = Single(0, 3);
  m.SetStatus(kMatchNotPlayable);
  // The result is -1 for a refused match, 0 when nothing was simulated and 1 for a new result.
  // Forcing does not override the not playable status.
  EXPECT_EQ(m.SimulateIfPlayable(true), -1);
  m.SetStatus(kMatchPlayable);
  ASSERT_EQ(m.SimulateIfPlayable(false), 1);
  ExpectDecidedSingle(m);

  // A decided match is left alone unless forced.
  const CTMatch decided(m);
  EXPECT_EQ(m.SimulateIfPlayable(false), 0);
  EXPECT_EQ(CompareMatches(m, decided), 5);
  EXPECT_EQ(m.GetSetScores().size(), decided.GetSetScores().size());
  // A forced run may repeat the old result by chance, so one difference in ten runs is enough to
  // show that new sets are drawn.
  int different = 0;
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(m.SimulateIfPlayable(true), 1);
    ExpectDecidedSingle(m);
    if (CompareMatches(m, decided) != 5) ++different;
  }
  EXPECT_GT(different, 0);

  // A placeholder of kind 3 is refused.
  CTMatch withPlaceholder = Single(0, 3);
  withPlaceholder.GetParticipant(1)->SetPlaceholderKind(3, 1);
  EXPECT_EQ(withPlaceholder.SimulateIfPlayable(true), -1);

  // A simulation that fails leaves the match as it was.
  CTMatch empty(1);
  empty.SetNote("da giocare");
  // A successful simulation throws old sets away, so this leftover set shows that the failed one
  // restored the match.
  empty.SetSetScores({CSetScore(11, 5)});
  EXPECT_EQ(empty.SimulateIfPlayable(false), 0);
  EXPECT_EQ(empty.GetNote(), "da giocare");
  EXPECT_EQ(empty.GetSetScores().size(), 1u);
}

TEST_F(MatchSim, SimulateResultWithoutLiveScoreRunsNoCheck) {
  SetLive(false);
  CTMatch m = Single(0, 3);
  EXPECT_EQ(m.SimulateResult(), 1);
  ExpectDecidedSingle(m);
  // The check reads a live score back, and without live scoring there is none to read.
  EXPECT_EQ(CTMatch::GetSimulationCheckCount(), 0);
  EXPECT_EQ(m.SimulateResult(), 0);  // decided already
  m.SetStatus(kMatchNotPlayable);
  EXPECT_EQ(m.SimulateResult(), -1);
}

TEST_F(MatchSim, SimulateResultReadsEveryLiveScoreBackThroughBothTextForms) {
  SetLive(true);
  // Must exist before the first simulation, so that a message logged by a check is caught.
  LogCapture log;
  // Follows the process-wide counter, which TearDown resets to 0. Each match adds exactly one
  // check, 3 * 4 * 12 = 144 in all.
  int checks = 0;
  for (int kind = 0; kind <= 2; ++kind) {
    for (int n = 1; n <= 4; ++n) {
      for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " n " << n << " #" << i);
        CTMatch m = Single(kind, n, 2000 + 500 * i, 5000);
        ASSERT_EQ(m.SimulateResult(), 1);
        ++checks;
        EXPECT_EQ(CTMatch::GetSimulationCheckCount(), checks);
        ExpectDecidedSingle(m);
        ASSERT_TRUE(m.HasEvents());
      }
    }
  }
  // Team ties keep their live scores in the sub-matches: no check on the tie itself.
  CTMatch tie(7, CGaraSquadraCode(0, 0).Pack());
  tie.SetParticipant(0, Team(3, 5000));
  tie.SetParticipant(1, Team(3, 5000));
  EXPECT_EQ(tie.SimulateResult(), 1);
  EXPECT_EQ(CTMatch::GetSimulationCheckCount(), checks);
  // front() would be invalid on an empty list, but gtest evaluates the streamed message just when
  // the expectation fails, and then there is at least one line.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
}  // namespace qorn
