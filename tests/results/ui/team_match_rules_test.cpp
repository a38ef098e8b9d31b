// The rules of the team-match dialog and its line-up dialog, driven without a screen: line-ups
// and sub-match results under both assignment logics, walkovers, the four-match tie-break, the
// duplicate-opponents question, "Convalida incontro", live scoring and what is stored.
#include "results/ui/team_match_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/prng.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "support/reset_state.h"
#include "support/scripted_prompter.h"

namespace qorn {
namespace {

int32_t Code(int format, int variant) { return CGaraSquadraCode(format, variant).Pack(); }

// Decides a sub-match as the result dialog does: three sets to the winner (1 or 2).
void Win(CTMatch& sub, int winner, int loserPoints = 5) {
  std::vector<CSetScore> sets;
  for (int s = 0; s < sub.GetSetsToWin(); ++s) {
    sets.push_back(winner == 1 ? CSetScore(11, loserPoints) : CSetScore(loserPoints, 11));
  }
  sub.SetSetScores(sets);
  sub.SetSideOutcome(0, kOutcomePlayed);
  sub.SetSideOutcome(1, kOutcomePlayed);
  sub.SetStatus(kMatchInProgress);
  sub.FinishResult();
}

class TeamMatchRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetAllLibraries();
    CPRNG::GetInstance()->Seed(nullptr, 30);
    for (int t = 0; t < 2; ++t) {
      team_[t] = new CLeader();
      team_[t]->SetName(t == 0 ? "Città di Pavia" : "Brescia", "");
      for (int p = 0; p < 3; ++p) {
        auto* player = new CMember(1);
        player->SetName(std::string(t == 0 ? "Rossi" : "Bianchi") + std::to_string(p), "");
        team_[t]->AddComponent(player, 0);
        CMemberRef::Adopt(player).Reset();
      }
    }
    rules_.SetLineUpChooser([this](CPLTeamAssignRules& lineUp) {
      presets_.push_back(lineUp.Choices());
      if (lineUps_.empty()) return false;
      lineUp.Choices() = lineUps_.front();
      lineUps_.erase(lineUps_.begin());
      return lineUp.Confirm();
    });
    rules_.SetSubMatchEditor([this](CTMatch& sub, int offset, bool absenceAllowed) {
      EXPECT_EQ(offset, 1);
      EXPECT_FALSE(absenceAllowed);
      edited_.push_back(sub);
      if (winners_.empty()) return false;
      const int winner = winners_.front();
      winners_.erase(winners_.begin());
      if (winner < 0) {  // edits the copy, then "Annulla"
        Win(sub, 1);
        return false;
      }
      Win(sub, winner);
      return true;
    });
  }
  void TearDown() override {
    for (CLeader* team : team_) CMemberRef::Adopt(team).Reset();
    test::ResetAllLibraries();
  }

  // A tie of the two teams in the format, loaded and opened.
  CTMatch MakeTie(int32_t code, int number = 7) {
    CTMatch tie(number, code);
    tie.SetParticipant(0, team_[0]);
    tie.SetParticipant(1, team_[1]);
    return tie;
  }
  void Open(const CTMatch& tie) {
    EXPECT_EQ(rules_.LoadFromMatch(&tie), 1);
    rules_.Open();
  }
  // Row r gets the line-up (index in the team of the letters A, B, C, index in the other) and
  // the result (1 the team of the letters A, B, C wins, 2 the other).
  void Play(int r, int abcIndex, int xyzIndex, int winner, bool doubles = false) {
    lineUps_.push_back(
        {abcIndex, doubles ? abcIndex + 1 : -1, xyzIndex, doubles ? xyzIndex + 1 : -1});
    ASSERT_EQ(rules_.SelectLineUp(r), 1);
    winners_.push_back(winner);
    ASSERT_EQ(rules_.EditSubMatch(r), 1);
  }
  CMember* Player(int team, int i) const { return team_[team]->GetComponent(i); }

  ScriptedPrompter prompter_;
  CLeader* team_[2] = {};
  CMatchNewSQRules rules_;
  std::vector<CPLTeamAssignRules::CChoices> lineUps_;
  std::vector<CPLTeamAssignRules::CChoices> presets_;
  std::vector<int> winners_;  // per edit: 1, 2, or -1 to cancel after editing
  std::vector<CTMatch> edited_;
};

TEST_F(TeamMatchRulesTest, OpeningShowsTheTieAsStored) {
  EXPECT_EQ(rules_.LoadFromMatch(nullptr), 0);
  CTMatch tie = MakeTie(Code(0, 0));
  Open(tie);
  EXPECT_EQ(rules_.GetTitle(), "Incontro a squadre #7: Courbillon");
  EXPECT_EQ(rules_.GetLeftName(), "Città di Pavia");
  EXPECT_EQ(rules_.GetRightName(), "Brescia");
  const char* labels[] = {"Incontro #1: A-X (singolo)", "Incontro #2: B-Y (singolo)",
                          "Incontro #3: A/B-X/Y (doppio)", "Incontro #4: A-Y (singolo)",
                          "Incontro #5: B-X (singolo)"};
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(rules_.Row(r).label, labels[r]);
    // The first three are playable; nobody is in them yet.
    EXPECT_EQ(rules_.Row(r).selectEnabled, r < 3);
    EXPECT_FALSE(rules_.Row(r).resultEnabled);
    EXPECT_EQ(rules_.Row(r).lineUp, "");
  }
  EXPECT_TRUE(rules_.IsPresent(0) && rules_.IsPresent(1) && rules_.GetValidate());
  EXPECT_FALSE(rules_.IsLiveScoreChecked());
  EXPECT_FALSE(rules_.AreWinnerRadiosVisible());
  // An undecided tie without live scoring cannot be confirmed.
  EXPECT_FALSE(rules_.IsConfirmEnabled());
  EXPECT_EQ(rules_.GetFinalResult(), "0-0");

  // Other formats and variants in the title and labels.
  CTMatch olympic = MakeTie(Code(2, 1), 12);
  Open(olympic);
  EXPECT_EQ(rules_.GetTitle(), "Incontro a squadre #12: Olimpica (Formula modificata)");
  EXPECT_EQ(rules_.Row(0).label, "Incontro #1: B/C-Y/Z (doppio)");
  CTMatch three = MakeTie(Code(0, 1));
  Open(three);
  EXPECT_EQ(rules_.Row(3).label, "Incontro #4: N.D.");
  EXPECT_EQ(TeamFormatDisplayName(Code(0, 9)), "Courbillon (variante sconosciuta)");
  EXPECT_EQ(TeamFormatDisplayName(Code(7, 0)), "??");
}

TEST_F(TeamMatchRulesTest, TeamOnePlaysTheLettersABC) {
  const CTMatch stored = MakeTie(Code(0, 0));
  Open(stored);
  Play(0, 0, 0, 1);
  Play(1, 1, 1, 2);
  Play(2, 0, 0, 1, true);
  // The presets: the slot's letters (A-X; B-Y; A/B-X/Y).
  ASSERT_EQ(presets_.size(), 3u);
  EXPECT_EQ(presets_[0], (CPLTeamAssignRules::CChoices{0, -1, 0, -1}));
  EXPECT_EQ(presets_[1], (CPLTeamAssignRules::CChoices{1, -1, 1, -1}));
  EXPECT_EQ(presets_[2], (CPLTeamAssignRules::CChoices{0, 1, 0, 1}));
  // The result dialog sees team 1's player first.
  EXPECT_EQ(edited_[0].GetParticipant(0), Player(0, 0));
  EXPECT_EQ(edited_[0].GetParticipant(1), Player(1, 0));
  EXPECT_EQ(rules_.Row(0).lineUp, "[Rossi0] vs [Bianchi0]");
  EXPECT_EQ(rules_.Row(2).lineUp, "[Rossi0/Rossi1] vs [Bianchi0/Bianchi1]");
  EXPECT_EQ(rules_.Row(0).score, "3-0");
  EXPECT_EQ(rules_.Row(1).score, "0-3");
  EXPECT_EQ(rules_.Row(0).detail, " 11-5, 11-5, 11-5");
  EXPECT_TRUE(rules_.Row(3).selectEnabled);  // 2-1: the fourth is needed
  EXPECT_FALSE(rules_.IsConfirmEnabled());
  // A line-up chosen again is preset from the players in it.
  lineUps_.clear();
  EXPECT_EQ(rules_.SelectLineUp(1), 2);
  EXPECT_EQ(presets_.back(), (CPLTeamAssignRules::CChoices{1, -1, 1, -1}));

  Play(3, 0, 1, 1);
  EXPECT_EQ(rules_.GetFinalResult(), "3-1");
  EXPECT_FALSE(rules_.Row(4).selectEnabled);
  EXPECT_TRUE(rules_.IsConfirmEnabled());
  // The caller's match is untouched until it is stored.
  EXPECT_EQ(stored.GetSubMatch(0)->GetParticipant(0), nullptr);
  EXPECT_EQ(stored.GetStatus(), kMatchPlayable);

  ASSERT_TRUE(rules_.Confirm());
  CTMatch target = stored;
  ASSERT_EQ(rules_.StoreToMatch(&target), 1);
  EXPECT_EQ(target.GetStatus(), kMatchFinished);
  EXPECT_EQ(target.GetWinnerSide(), 1);
  EXPECT_EQ(target.GetSetsWon(0), 3);
  EXPECT_EQ(target.GetSetsWon(1), 1);
  EXPECT_EQ(target.GetLiveFlags() & kTieFlagTeam2PlaysABC, 0u);
  EXPECT_GT(target.GetSyncId(), 0);
  EXPECT_EQ(target.GetSubMatch(2)->GetPartner(1), Player(1, 1));
  EXPECT_EQ(target.GetSubMatch(3)->GetParticipant(1), Player(1, 1));
  EXPECT_EQ(rules_.StoreToMatch(nullptr), 0);
}

TEST_F(TeamMatchRulesTest, TeamTwoPlaysTheLettersABC) {
  CTMatch tie = MakeTie(Code(0, 0));
  Open(tie);
  rules_.SetAssignmentLogic(1);
  EXPECT_EQ(rules_.GetLeftName(), "Brescia");
  EXPECT_EQ(rules_.GetRightName(), "Città di Pavia");
  // Row 1 (A-X): team 2's first player against team 1's second; team 2 wins it.
  Play(0, 0, 1, 1);
  ASSERT_EQ(edited_.size(), 1u);
  EXPECT_EQ(edited_[0].GetParticipant(0), Player(1, 0));
  EXPECT_EQ(edited_[0].GetParticipant(1), Player(0, 1));
  EXPECT_EQ(rules_.Row(0).lineUp, "[Bianchi0] vs [Rossi1]");
  EXPECT_EQ(rules_.Row(0).score, "3-0");
  // Stored with each player on the side of his team, the win on team 2's side.
  const CTMatch& work = rules_.GetWorkingCopy();
  EXPECT_EQ(work.GetSubMatch(0)->GetParticipant(0), Player(0, 1));
  EXPECT_EQ(work.GetSubMatch(0)->GetParticipant(1), Player(1, 0));
  EXPECT_EQ(work.GetSubMatch(0)->GetWinnerSide(), 2);
  Play(1, 1, 0, 1);
  Play(2, 0, 1, 1, true);
  EXPECT_EQ(rules_.GetFinalResult(), "3-0");  // seen from the left, team 2
  ASSERT_TRUE(rules_.Confirm());
  CTMatch target = tie;
  ASSERT_EQ(rules_.StoreToMatch(&target), 1);
  EXPECT_EQ(target.GetWinnerSide(), 2);
  EXPECT_EQ(target.GetSetsWon(1), 3);
  EXPECT_EQ(target.GetSubMatch(2)->GetPartner(0), Player(0, 2));
  EXPECT_EQ(target.GetLiveFlags() & kTieFlagTeam2PlaysABC, kTieFlagTeam2PlaysABC);

  // Opened again: logic 1 from the stored flag.
  Open(target);
  EXPECT_EQ(rules_.GetAssignmentLogic(), 1);
  EXPECT_EQ(rules_.GetLeftName(), "Brescia");
}

TEST_F(TeamMatchRulesTest, CancelledDialogsChangeNothing) {
  CTMatch tie = MakeTie(Code(0, 0));
  Open(tie);
  EXPECT_EQ(rules_.SelectLineUp(0), 2);  // line-up dialog cancelled
  EXPECT_EQ(rules_.GetWorkingCopy().GetSubMatch(0)->GetParticipant(0), nullptr);
  lineUps_.push_back({2, -1, 1, -1});
  ASSERT_EQ(rules_.SelectLineUp(0), 1);
  winners_.push_back(-1);  // result typed, then "Annulla"
  EXPECT_EQ(rules_.EditSubMatch(0), 2);
  const CTMatch* sub = rules_.GetWorkingCopy().GetSubMatch(0);
  EXPECT_EQ(sub->GetStatus(), kMatchPlayable);
  EXPECT_TRUE(sub->GetSetScores().empty());
  EXPECT_EQ(sub->GetParticipant(0), Player(0, 2));
  rules_.SetAssignmentLogic(1);
  winners_.push_back(-1);
  EXPECT_EQ(rules_.EditSubMatch(0), 2);
  EXPECT_EQ(rules_.GetWorkingCopy().GetSubMatch(0)->GetParticipant(0), Player(0, 2));
}

TEST_F(TeamMatchRulesTest, AnAbsentTeamLosesByWalkoverAndItsSubMatchesAreEmptied) {
  CTMatch tie = MakeTie(Code(1, 0));
  Open(tie);
  Play(0, 0, 0, 2);
  rules_.SetPresent(1, false);
  for (int r = 0; r < 5; ++r) {
    EXPECT_FALSE(rules_.Row(r).selectEnabled || rules_.Row(r).resultEnabled);
    EXPECT_EQ(rules_.Row(r).lineUp, "");
    EXPECT_EQ(rules_.Row(r).score, "");
  }
  EXPECT_TRUE(rules_.IsConfirmEnabled());
  EXPECT_EQ(rules_.GetFinalResult(), "3-0");
  // Present again: the line-up and result entered are still there until the tie is stored.
  rules_.SetPresent(1, true);
  EXPECT_EQ(rules_.Row(0).lineUp, "[Rossi0] vs [Bianchi0]");
  rules_.SetPresent(1, false);
  ASSERT_TRUE(rules_.Confirm());
  CTMatch target = tie;
  ASSERT_EQ(rules_.StoreToMatch(&target), 1);
  EXPECT_EQ(target.GetStatus(), kMatchFinished);
  EXPECT_EQ(target.GetWinnerSide(), 1);
  EXPECT_EQ(target.GetSideOutcome(1), kOutcomeAbsent);
  for (int r = 0; r < target.GetSubMatchCount(); ++r) {
    EXPECT_EQ(target.GetSubMatch(r)->GetParticipant(0), nullptr);
    EXPECT_TRUE(target.GetSubMatch(r)->GetSetScores().empty());
  }
}

TEST_F(TeamMatchRulesTest, BothTeamsAbsent) {
  // A tie that may end without a winner is cancelled.
  CTMatch tie = MakeTie(Code(0, 0));
  Open(tie);
  rules_.SetPresent(0, false);
  rules_.SetPresent(1, false);
  EXPECT_TRUE(rules_.IsConfirmEnabled());
  ASSERT_TRUE(rules_.Confirm());
  CTMatch target = tie;
  ASSERT_EQ(rules_.StoreToMatch(&target), 1);
  EXPECT_EQ(target.GetStatus(), kMatchCancelled);
  EXPECT_EQ(target.GetWinnerSide(), 0);

  // A knock-out tie needs a winner: "Conferma" stays disabled, and a store refuses with the
  // message, leaving the target and the working copy as they were.
  CTMatch knockout = MakeTie(Code(0, 0));
  knockout.SetLiveFlags(kTieFlagWinnerRequired);
  Open(knockout);
  Play(0, 0, 0, 1);
  rules_.SetPresent(0, false);
  rules_.SetPresent(1, false);
  EXPECT_FALSE(rules_.IsConfirmEnabled());
  EXPECT_FALSE(rules_.Confirm());
  const CTMatch before = knockout;
  prompter_.ExpectMessage("Errore interno, impossibile memorizzare lo score", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(rules_.StoreToMatch(&knockout), 0);
  EXPECT_EQ(MatchesEqual(&knockout, &before), 1);
  EXPECT_EQ(knockout.GetStatus(), kMatchPlayable);
  EXPECT_EQ(rules_.GetWorkingCopy().GetSubMatch(0)->GetWinnerSide(), 1);
  rules_.SetPresent(0, true);
  rules_.SetPresent(1, true);
  EXPECT_EQ(rules_.Row(0).lineUp, "[Rossi0] vs [Bianchi0]");
}

TEST_F(TeamMatchRulesTest, TheSameOpponentsTwiceAreQuestioned) {
  CTMatch tie = MakeTie(Code(0, 0));
  Open(tie);
  Play(0, 0, 0, 1);
  Play(1, 1, 1, 2);
  Play(2, 0, 0, 1, true);
  Play(3, 0, 0, 1);  // A-X again in the slot of A-Y
  ASSERT_TRUE(rules_.IsConfirmEnabled());
  const std::string question =
      "ATTENZIONE: E' stata assegnata la stessa coppia di opponenti agli incontri: #1 e #4\n"
      "Si desidera comunque procedere ignorando l'irregolarita' ?";
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::No);
  EXPECT_FALSE(rules_.Confirm());
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  EXPECT_TRUE(rules_.Confirm());
}

TEST_F(TeamMatchRulesTest, FourMatchTieLevelOnSetsAndPointsIsDecidedByTheChosenTeam) {
  for (int logic = 0; logic < 2; ++logic) {
    SCOPED_TRACE(logic);
    CTMatch tie = MakeTie(Code(0, 2));
    Open(tie);
    rules_.SetAssignmentLogic(logic);
    EXPECT_TRUE(rules_.IsFourMatch());
    // 2-2 with three sets each way at 11-5: level on sets and points.
    Play(0, 0, 0, 1);
    Play(1, 1, 1, 2);
    Play(2, 0, 1, 1);
    EXPECT_FALSE(rules_.AreWinnerRadiosVisible());
    Play(3, 1, 0, 2);
    ASSERT_TRUE(rules_.AreWinnerRadiosVisible());
    EXPECT_TRUE(rules_.IsConfirmEnabled());
    // The radio under each name picks that team, whichever side it stands on.
    const int rightTeamSide = logic == 0 ? 2 : 1;
    rules_.ChooseWinner(1);
    EXPECT_EQ(rules_.GetCheckedWinnerRadio(), 1);
    EXPECT_EQ(rules_.GetWorkingCopy().GetWinnerSide(), rightTeamSide);
    EXPECT_EQ(rules_.GetFinalResult(), "2-2*");
    rules_.ChooseWinner(0);
    EXPECT_EQ(rules_.GetCheckedWinnerRadio(), 0);
    EXPECT_EQ(rules_.GetWorkingCopy().GetWinnerSide(), 3 - rightTeamSide);
    EXPECT_EQ(rules_.GetFinalResult(), "2*-2");
    ASSERT_TRUE(rules_.Confirm());
    CTMatch target = tie;
    ASSERT_EQ(rules_.StoreToMatch(&target), 1);
    EXPECT_EQ(target.GetWinnerSide(), 3 - rightTeamSide);
    EXPECT_EQ(target.GetStatus(), kMatchFinished);
    lineUps_.clear();
    presets_.clear();
    edited_.clear();
  }

  // 2-2 but team 1 won more points: no choice, the points decide.
  CTMatch tie = MakeTie(Code(0, 2));
  Open(tie);
  Play(0, 0, 0, 1);
  lineUps_.push_back({1, -1, 1, -1});
  ASSERT_EQ(rules_.SelectLineUp(1), 1);
  rules_.SetSubMatchEditor([](CTMatch& sub, int, bool) {
    Win(sub, 2, 9);
    return true;
  });
  ASSERT_EQ(rules_.EditSubMatch(1), 1);
  rules_.SetSubMatchEditor([](CTMatch& sub, int, bool) {
    Win(sub, sub.GetNumber() == 2 ? 1 : 2);
    return true;
  });
  for (int r = 2; r < 4; ++r) {
    lineUps_.push_back({r - 2, -1, 3 - r, -1});
    ASSERT_EQ(rules_.SelectLineUp(r), 1);
    ASSERT_EQ(rules_.EditSubMatch(r), 1);
  }
  EXPECT_FALSE(rules_.AreWinnerRadiosVisible());
  EXPECT_EQ(rules_.GetWorkingCopy().GetWinnerSide(), 1);
  EXPECT_EQ(rules_.GetFinalResult(), "2*-2");
}

TEST_F(TeamMatchRulesTest, LiveScoringOfASubMatchLocksTheLiveScoreBox) {
  CTMatch tie = MakeTie(Code(0, 0));
  Open(tie);
  // LS ticked by hand: an undecided tie may be confirmed (the tie goes on live).
  lineUps_.push_back({0, -1, 0, -1});
  ASSERT_EQ(rules_.SelectLineUp(0), 1);
  rules_.SetLiveScoreChecked(true);
  EXPECT_TRUE(rules_.IsConfirmEnabled());
  rules_.SetLiveScoreChecked(false);
  EXPECT_FALSE(rules_.IsConfirmEnabled());
  rules_.SetSubMatchEditor([](CTMatch& sub, int, bool) {
    sub.SetActive(true);
    sub.AddEvent('0');
    return true;
  });
  ASSERT_EQ(rules_.EditSubMatch(0), 1);
  EXPECT_TRUE(rules_.IsLiveScoreChecked());
  EXPECT_FALSE(rules_.IsLiveScoreEnabled());
  rules_.SetLiveScoreChecked(false);  // the box is disabled: stays checked
  EXPECT_TRUE(rules_.IsLiveScoreChecked());
  EXPECT_TRUE(rules_.IsConfirmEnabled());
  EXPECT_EQ(rules_.Row(0).detail.rfind("LS: ", 0), 0u) << rules_.Row(0).detail;
  ASSERT_TRUE(rules_.Confirm());
  CTMatch target = tie;
  ASSERT_EQ(rules_.StoreToMatch(&target), 1);
  EXPECT_EQ(target.GetStatus(), kMatchPlayable);
  EXPECT_TRUE(target.GetSubMatch(0)->HasEvents());
  EXPECT_EQ(target.GetEffectiveStatus(), kMatchInProgress);
}

TEST_F(TeamMatchRulesTest, WithoutValidationTheTieGoesBackToPlayable) {
  CTMatch tie = MakeTie(Code(0, 0));
  Open(tie);
  Play(0, 0, 0, 1);
  rules_.SetValidate(false);
  EXPECT_TRUE(rules_.IsConfirmEnabled());
  EXPECT_EQ(rules_.GetFinalResult(), "");
  for (int r = 0; r < 5; ++r) EXPECT_FALSE(rules_.Row(r).selectEnabled);
  ASSERT_TRUE(rules_.Confirm());
  CTMatch target = tie;
  ASSERT_EQ(rules_.StoreToMatch(&target), 1);
  EXPECT_EQ(target.GetStatus(), kMatchPlayable);
  EXPECT_EQ(target.GetParticipant(0), team_[0]);
  EXPECT_EQ(target.GetSubMatch(0)->GetParticipant(0), nullptr);
  EXPECT_EQ(target.GetSubMatch(0)->GetStatus(), kMatchPlayable);
}

TEST_F(TeamMatchRulesTest, InternalErrorsAreToldAndChangeNothing) {
  CTMatch three = MakeTie(Code(0, 1));
  Open(three);
  prompter_.ExpectMessage("Dati inconsistenti. Errore interno #1", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(rules_.SelectLineUp(3), 0);
  prompter_.ExpectMessage("Errore interno #1", MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(rules_.EditSubMatch(4), 0);
  // A tie without its teams.
  CTMatch empty(3, Code(0, 0));
  EXPECT_EQ(rules_.LoadFromMatch(&empty), 1);
  rules_.Open();
  prompter_.ExpectMessage("Squadre non disponibili. Errore interno #4", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(rules_.SelectLineUp(0), 0);
  EXPECT_TRUE(presets_.empty());
}

TEST_F(TeamMatchRulesTest, ADamagedFourMatchTieIsRefusedNotCrashed) {
  // Two sub-matches each way, one of them carrying a set without a winner (as a damaged or
  // hand-edited file can hold): the tie-break cannot judge it.
  CTMatch tie = MakeTie(Code(0, 2));
  for (int r = 0; r < 4; ++r) {
    CTMatch* sub = tie.GetSubMatch(r);
    sub->SetParticipant(0, Player(0, r % 2));
    sub->SetParticipant(1, Player(1, r / 2));
    Win(*sub, r % 2 == 0 ? 1 : 2);
    tie.UpdateTeamTie(nullptr);
  }
  tie.GetSubMatch(0)->SetScores().push_back(CSetScore(5, 5));
  Open(tie);
  EXPECT_FALSE(rules_.IsConfirmEnabled());
  EXPECT_FALSE(rules_.Confirm());
  const CTMatch before = tie;
  prompter_.ExpectMessage("Errore interno, impossibile memorizzare lo score", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(rules_.StoreToMatch(&tie), 0);
  EXPECT_EQ(MatchesEqual(&tie, &before), 1);
}

TEST(TeamAssignRules, ConfirmChecksTheChoicesInOrder) {
  test::ResetAllLibraries();
  CLeader* teams[2] = {new CLeader(), new CLeader()};
  for (CLeader* team : teams) {
    for (int p = 0; p < 3; ++p) {
      auto* player = new CMember(1);
      player->SetName("Giocatore" + std::to_string(p), "");
      team->AddComponent(player, 0);
      CMemberRef::Adopt(player).Reset();
    }
  }
  struct Case {
    bool doubles;
    CPLTeamAssignRules::CChoices choices;
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {false, {-1, -1, 0, -1}, "Selezionare un giocatore per la squadra #1"},
      {false, {0, -1, -1, -1}, "Selezionare un giocatore per la squadra #2"},
      {false, {3, -1, 0, -1}, "Selezionare un giocatore per la squadra #1"},  // no such player
      {false, {2, -1, 1, -1}, nullptr},
      {true, {1, 1, 0, 1}, "I membri della prima squadra sono uguali"},
      {true, {0, 1, 2, 2}, "I membri della seconda squadra sono uguali"},
      {true, {0, -1, 0, 1}, "Selezionare un giocatore per la squadra #1"},
      {true, {0, 1, 0, -1}, "Selezionare un giocatore per la squadra #2"},
      {true, {-1, 1, 0, 1}, "Selezionare un giocatore per la squadra #1"},
      {true, {2, 0, 1, 2}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message != nullptr ? c.message : "accepted");
    ScriptedPrompter prompter;
    if (c.message != nullptr) {
      prompter.ExpectMessage(c.message, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    }
    CPLTeamAssignRules rules;
    rules.SetTeams(teams[0], teams[1], c.doubles);
    rules.Choices() = c.choices;
    EXPECT_EQ(rules.Confirm(), c.message == nullptr);
  }
  // Opening: singles drop the second players; a preset past the team's players is none.
  CPLTeamAssignRules rules;
  rules.SetTeams(teams[0], teams[1], false);
  rules.Choices() = {5, 1, 2, 1};
  rules.Open();
  EXPECT_EQ(rules.Choices(), (CPLTeamAssignRules::CChoices{-1, -1, 2, -1}));
  EXPECT_EQ(CPLTeamAssignRules::PlayerNames(teams[0]),
            (std::vector<std::string>{"Giocatore0", "Giocatore1", "Giocatore2"}));
  for (CLeader* team : teams) CMemberRef::Adopt(team).Reset();
}

}  // namespace
}  // namespace qorn
