// The rules of the result dialog without a screen: typed sets and their messages, absences and
// retirements, the upset question, the game kind, live scoring and what "Conferma" stores.
#include "results/ui/match_new_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "document/meeting.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "results/ui/absence_details_rules.h"
#include "support/reset_state.h"
#include "support/scripted_prompter.h"

namespace qorn {
namespace {

// Adopt takes over the object just made, so the returned reference is what holds it. The tests
// keep that reference in a variable for as long as the raw pointer from Get() is in use.
CMemberRef NewPlayer(const std::string& surname, int points) {
  CMemberRef m = CMemberRef::Adopt(new CMember(1));
  m->SetName(surname, "Anna");
  m->SetNationalPoints(points);
  return m;
}

// Match 12 is playable, with three sets to win. The rules work on a copy of it, so a test sets up
// match_ first, then calls Load, and sees results only after StoreToMatch.
class MatchNewRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset runs before and after each test, so that no global state passes from one to the
    // next.
    test::ResetAllLibraries();
    match_.SetNumber(12);
    match_.SetParticipant(0, a_.Get());
    match_.SetParticipant(1, b_.Get());
    match_.SetSetsToWin(3);
    match_.SetStatus(kMatchPlayable);
  }
  void TearDown() override {
    prompter_.Verify();
    test::ResetAllLibraries();
  }

  CMatchNewRules& Load() {
    EXPECT_EQ(rules_.LoadFromMatch(&match_), 1);
    return rules_;
  }
  // Writes through the reference that SetText returns. Rows beyond the given list keep their text,
  // so a short list typed after a long one replaces the first rows only.
  void Type(const std::vector<std::pair<std::string, std::string>>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      rules_.SetText(static_cast<int>(i), 0) = rows[i].first;
      rules_.SetText(static_cast<int>(i), 1) = rows[i].second;
    }
  }
  void ExpectOk(const std::string& text) {
    prompter_.ExpectMessage(text, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  }
  void ExpectInfo(const std::string& text) {
    prompter_.ExpectMessage(text, MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  }
  void ExpectQuestion(const std::string& text, Answer answer) {
    prompter_.ExpectMessage(text, MessageKind::Question, MessageButtons::YesNo, answer);
  }
  // Presses a point button n times.
  void Points(int side, int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(rules_.PressPoint(side));
  }
  // Plays one game to 11-0 for side, closing it ("Set Over").
  void WinGame(int side) {
    Points(side, 11);
    ASSERT_EQ(rules_.LiveButtons().p1Label, "Set Over");
    // The eleventh point leaves the game open. The first button then turns into "Set Over" whoever
    // has won, which is why side 0 is pressed here even after a game for side 1.
    ASSERT_TRUE(rules_.PressPoint(0));
  }

  ScriptedPrompter prompter_;
  // The 800 points between the two are what the upset question reports. Both are declared before
  // match_ and rules_ and are therefore destroyed after them.
  CMemberRef a_ = NewPlayer("Rossi", 5000);
  CMemberRef b_ = NewPlayer("Bianchi", 5800);
  CTMatch match_{0};
  CMatchNewRules rules_;
};

TEST_F(MatchNewRulesTest, LoadsTheFieldsAndTheTitle) {
  match_.SetSetScores({CSetScore(11, 7), CSetScore(5, 11)});
  match_.SetNote("campo 3");
  Load();
  EXPECT_EQ(rules_.GetTitle(""), "Dettagli partita #12");
  EXPECT_EQ(rules_.GetTitle("GIR2"), "Dettagli partita #12 (GIR2)");
  EXPECT_EQ(rules_.GetSideText(0), a_->GetDisplayName(true));
  EXPECT_EQ(rules_.GetSetText(0, 0), "11");
  EXPECT_EQ(rules_.GetSetText(1, 1), "11");
  EXPECT_EQ(rules_.GetSetText(2, 0), "");
  // This is the position in the choice and not a number of sets: 0 is best of 3, 1 best of 5 and 2
  // best of 7.
  EXPECT_EQ(rules_.GetBestOf(), 1);
  EXPECT_TRUE(rules_.IsValidateChecked());
  EXPECT_EQ(rules_.GetNoteText(), "campo 3");
  // There are more rows than the five sets of a best of 5, so a set too many can be typed and is
  // then refused by name.
  EXPECT_EQ(rules_.Enablers().setRows, 6);
  EXPECT_EQ(rules_.GetSetsWonText(0), "1");

  CMatchNewRules empty;
  // A null match is refused with 0, and the object can still be loaded afterwards.
  EXPECT_EQ(empty.LoadFromMatch(nullptr), 0);
  empty.SetEmptySideTexts("(vuoto)", "");
  CTMatch lone(3);
  lone.SetParticipant(0, a_.Get());
  empty.LoadFromMatch(&lone);
  EXPECT_EQ(empty.GetSideText(1), "");
  empty.SetNumberOffset(1);
  // The offset is added for display only: match 3 appears as #4. It also counts when set after
  // loading.
  EXPECT_EQ(empty.GetTitle(""), "Dettagli partita #4");
  CTMatch none(3);
  empty.LoadFromMatch(&none);
  EXPECT_EQ(empty.GetSideText(0), "(vuoto)");
  // There are only sides 0 and 1; another index gives an empty text.
  EXPECT_EQ(empty.GetSideText(2), "");
}

TEST_F(MatchNewRulesTest, TypedSetsAreCheckedRowByRow) {
  // A set ends at 11 with a margin of two, or beyond that with exactly two: 25-23 stands, while
  // 11-10 and 9-13 do not. Sets are also counted: in the first case side 0 has its third set in
  // row 4, so whatever stands in row 5 is too many, even if half typed. A row of blanks counts as
  // empty. The number too long for an int must end in the ordinary message as well.
  struct Case {
    std::vector<std::pair<std::string, std::string>> rows;
    std::string message;  // empty: accepted
  } cases[] = {
      {{{"11", "9"}, {"9", "11"}, {"11", "5"}, {"11", "7"}}, ""},
      {{{"11", "9"}, {"9", "11"}, {"11", "5"}, {"11", "7"}, {"  ", " "}}, ""},
      {{{"11", "9"}, {"9", "11"}, {"11", "5"}, {"11", "7"}, {"11", "3"}}, "Il set #5 è di troppo"},
      {{{"11", "9"}, {"9", "11"}, {"11", "5"}, {"11", "7"}, {"", "3"}}, "Il set #5 è di troppo"},
      {{{"11", "10"}}, "Il set #1 ha un punteggio non valido"},
      {{{"11", "9"}, {"11", ""}}, "Il set #2 ha un punteggio incompleto"},
      {{{"11", "9"}, {"12", "10"}, {"11", "9"}}, ""},
      {{{"14", "12"}, {"23", "25"}, {"11", "9"}, {"25", "23"}}, ""},
      // A score no game to 11 ends with, however far ahead one side is.
      {{{"811", "9"}, {"11", "0"}, {"11", "0"}}, "Il set #1 ha un punteggio non valido"},
      {{{"11", "7"}, {"9", "13"}}, "Il set #2 ha un punteggio non valido"},
      {{{"99999999999999", "3"}, {"11", "0"}, {"11", "0"}}, "Il set #1 ha un punteggio non valido"},
      {{{"11", "-5"}}, "Il set #1 ha un punteggio non valido"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // A new object for each case, since rows left by a longer case would otherwise be parsed with
    // a shorter one.
    CMatchNewRules rules;
    rules.LoadFromMatch(&match_);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      rules.SetText(static_cast<int>(i), 0) = c.rows[i].first;
      rules.SetText(static_cast<int>(i), 1) = c.rows[i].second;
    }
    std::vector<CSetScore> list;
    std::string message;
    EXPECT_EQ(rules.ParseSets(list, message), c.message.empty() ? 1 : 0);
    EXPECT_EQ(message, c.message);
  }

  // A complete four-set result is accepted and stored 3-1; a missing set is refused.
  Load();
  Type({{"11", "9"}, {"9", "11"}, {"11", "5"}});
  std::string message;
  // Each typed set is valid, but they stand at 2-1 and three wins are needed. The check therefore
  // asks for the fourth set.
  EXPECT_EQ(rules_.ValidateStatic(message), 0);
  EXPECT_EQ(message, "Il set #4 ha un punteggio incompleto");
  rules_.SetText(3, 0) = "11";
  rules_.SetText(3, 1) = "7";
  // Text written through the reference cannot update the counters by itself, so they are
  // recomputed here.
  rules_.RefreshSetsWon();
  EXPECT_EQ(rules_.GetSetsWonText(0), "3");
  EXPECT_EQ(rules_.GetSetsWonText(1), "1");
  EXPECT_TRUE(rules_.Confirm());
  CTMatch stored;
  ASSERT_EQ(rules_.StoreToMatch(&stored), 1);
  EXPECT_EQ(stored.GetStatus(), kMatchFinished);
  // The winner counts from 1, with 0 for nobody, while GetSetsWon and the other side arguments
  // count from 0. Winner 1 is thus side 0.
  EXPECT_EQ(stored.GetWinnerSide(), 1);
  EXPECT_EQ(stored.GetSetsWon(0), 3);
  EXPECT_EQ(stored.GetSetScores().size(), 4u);
  EXPECT_GT(stored.GetSyncId(), 0);
}

TEST_F(MatchNewRulesTest, RefusalsKeepTheDialogOpenAndTheCallersMatch) {
  // Kept for the comparison at the end: neither the outcome clicks nor a refused confirm may reach
  // the caller's match.
  const CTMatch before = match_;
  Load();
  Type({{"11", "10"}});
  ExpectOk("Il set #1 ha un punteggio non valido");
  EXPECT_FALSE(rules_.Confirm());
  // The person retires side 1 and enters a win for side 1.
  prompter_.ExpectMessage(kRetiredExplanation, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  rules_.OnOutcome(0, kOutcomeRetired);
  // By these sets side 0 wins 3-1, which contradicts its retirement. The second half of the test
  // mirrors this for side 1.
  Type({{"11", "1"}, {"11", "2"}, {"9", "11"}, {"11", "3"}});
  ExpectOk(kRetiredWinner1Text);
  EXPECT_FALSE(rules_.Confirm());
  // A second retirement shows no explanation again.
  rules_.OnOutcome(0, kOutcomePlayed);
  rules_.OnOutcome(1, kOutcomeRetired);
  Type({{"1", "11"}, {"2", "11"}, {"11", "9"}, {"3", "11"}});
  ExpectOk(kRetiredWinner2Text);
  EXPECT_FALSE(rules_.Confirm());
  EXPECT_EQ(MatchesEqual(&before, &match_), 1);
  EXPECT_EQ(match_.GetStatus(), kMatchPlayable);
}

TEST_F(MatchNewRulesTest, DecidingSetToSixColoursAndLimitsTheRows) {
  match_.SetGameKind(kLiveKindDecidingTo6);
  Load();
  // In a best of 5 with this kind, rows 0 to 3 are ordinary sets to 11, row 4 is the deciding one
  // to 6, and the rows from 5 on are not played.
  EXPECT_EQ(rules_.GetRowColour(0), kSetColour);
  EXPECT_EQ(rules_.GetRowColour(4), kDecidingSetColour);
  EXPECT_EQ(rules_.GetRowColour(5), kUnusedSetColour);
  EXPECT_EQ(rules_.GetRowColour(6), kUnusedSetColour);
  EXPECT_EQ(rules_.Enablers().setRows, 6);
  // Four sets give 2-2, so the fifth is reached, and 6-4 is a valid end there although it would be
  // none in the rows above.
  Type({{"11", "9"}, {"9", "11"}, {"11", "5"}, {"5", "11"}, {"6", "4"}});
  std::vector<CSetScore> list;
  std::string message;
  EXPECT_EQ(rules_.ParseSets(list, message), 1);
  // One number on one side is enough to make the sixth row a set too many.
  rules_.SetText(5, 0) = "1";
  list.clear();
  EXPECT_EQ(rules_.ParseSets(list, message), 0);
  EXPECT_EQ(message, "Il set #6 è di troppo");
  // The deciding set ends at 6 without a margin: 6-5 stands, 7-5 or 6-6 no such set ends with.
  rules_.SetText(5, 0).clear();
  // Naming std::tuple in the first element fixes the type for the bare braces that follow.
  for (const auto& [a, b, parsed] : {std::tuple{"6", "5", 1}, {"7", "5", 0}, {"6", "6", 0}}) {
    rules_.SetText(4, 0) = a;
    rules_.SetText(4, 1) = b;
    // List and message are emptied before each call, so nothing from the previous score can pass
    // for the new result.
    list.clear();
    message.clear();
    EXPECT_EQ(rules_.ParseSets(list, message), parsed) << a << "-" << b;
    EXPECT_EQ(message, parsed == 1 ? "" : "Il set #5 ha un punteggio non valido");
  }
  // Best of 3: the rows beyond the deciding third set are grey.
  rules_.OnBestOfChanged(0);
  // The game kind stays when the number of sets changes. With two sets to win the decider moves
  // from row 4 to row 2.
  EXPECT_EQ(rules_.GetRowColour(2), kDecidingSetColour);
  EXPECT_EQ(rules_.GetRowColour(3), kUnusedSetColour);
  EXPECT_EQ(rules_.Enablers().setRows, 5);
  EXPECT_EQ(rules_.GetSetText(5, 0), "");
}

TEST_F(MatchNewRulesTest, GamesDecidedByTheFlagCanBeTyped) {
  match_.SetGameKind(kLiveKindByFlag);
  Load();
  // No game here reaches 11. With this kind the side in the lead takes the game, which makes it
  // 3-1 for side 0.
  Type({{"8", "5"}, {"3", "7"}, {"9", "4"}, {"6", "2"}});
  EXPECT_TRUE(rules_.Confirm());
  CTMatch stored;
  rules_.StoreToMatch(&stored);
  EXPECT_EQ(stored.GetStatus(), kMatchFinished);
  EXPECT_EQ(stored.GetWinnerSide(), 1);
  EXPECT_EQ(stored.GetSetsWon(0), 3);
  // A level game has no winner even with the flag.
  Type({{"4", "4"}});
  // Only the first row was retyped; the others still hold the earlier valid sets, so the message
  // names set 1.
  ExpectOk("Il set #1 ha un punteggio non valido");
  EXPECT_FALSE(rules_.Confirm());
}

TEST_F(MatchNewRulesTest, OneAbsentSideLosesWithoutSets) {
  Load();
  // Typed before the absence is chosen, to show that choosing it empties the rows.
  Type({{"11", "3"}});
  prompter_.ExpectMessage(kAbsentExplanation, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  rules_.OnOutcome(0, kOutcomeAbsent);
  EXPECT_EQ(rules_.Enablers().setRows, 0);
  EXPECT_EQ(rules_.GetSetText(0, 0), "");
  // Against an absent side nobody can retire, so that radio goes off for the opponent.
  EXPECT_FALSE(rules_.Enablers().outcome[1][kOutcomeRetired]);
  EXPECT_TRUE(rules_.Enablers().absenceButton[0]);
  // Bit 1 stands for the first player missing and bit 2 for the second. A whole side starts with
  // both, 1 + 2 = 3, even when it is a single player.
  EXPECT_EQ(rules_.WorkingCopy().GetSideAbsence(0), 3);
  EXPECT_TRUE(rules_.Confirm());
  CTMatch stored;
  rules_.StoreToMatch(&stored);
  EXPECT_EQ(stored.GetStatus(), kMatchFinished);
  EXPECT_EQ(stored.GetWinnerSide(), 2);
  EXPECT_TRUE(stored.GetSetScores().empty());
  // The single player's mask is normalised to "absent" on storing.
  EXPECT_EQ(stored.GetSideAbsence(0) & 1, 1);

  // Without absences allowed both "Assente" radios are disabled.
  CMatchNewRules sub;
  sub.SetAbsenceAllowed(false);
  sub.LoadFromMatch(&match_);
  EXPECT_FALSE(sub.Enablers().outcome[0][kOutcomeAbsent]);
  EXPECT_FALSE(sub.Enablers().outcome[1][kOutcomeAbsent]);
}

TEST_F(MatchNewRulesTest, DoubleAbsenceByPhase) {
  // A knock-out match needs a winner.
  match_.SetLiveFlags(0x4);
  Load();
  prompter_.ExpectMessage(kAbsentExplanation, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  rules_.OnOutcome(0, kOutcomeAbsent);
  // One explanation is queued for two clicks, as it is shown once per rules object. The objects
  // created further down each show it again.
  rules_.OnOutcome(1, kOutcomeAbsent);
  ExpectOk(kDoubleAbsenceText);
  EXPECT_FALSE(rules_.Confirm());

  // A Top X stage accepts it only when both are disqualified.
  match_.SetLiveFlags(0);
  CMatchNewRules topx;
  topx.SetTopXStage(true);
  topx.LoadFromMatch(&match_);
  prompter_.ExpectMessage(kAbsentExplanation, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  topx.OnOutcome(0, kOutcomeAbsent);
  topx.OnOutcome(1, kOutcomeAbsent);
  ExpectOk(kTopXDoubleAbsenceText);
  EXPECT_FALSE(topx.Confirm());
  for (int side = 0; side < 2; ++side) {
    CMatchDADRules details;
    // Prepare fills the details from the working copy and Apply writes them back. In between only
    // the details object changes, so leaving out Apply would lose the choice.
    ASSERT_TRUE(topx.PrepareAbsenceDetails(side, details));
    // Mode 1 is a single player; the second name is then only a filler.
    EXPECT_EQ(details.GetMode(), 1);
    EXPECT_EQ(details.GetName(1), "<N.D.>");
    details.first = kPlayerDisqualified;
    topx.ApplyAbsenceDetails(side, details);
    // 7 is the absence of 3 plus bit 4, the disqualification of the first player.
    EXPECT_EQ(topx.WorkingCopy().GetSideAbsence(side), 7);
  }
  EXPECT_TRUE(topx.Confirm());
  CTMatch stored;
  topx.StoreToMatch(&stored);
  // With nobody to win, the match is stored as cancelled and not as finished.
  EXPECT_EQ(stored.GetStatus(), kMatchCancelled);

  // Elsewhere, without a winner required, a double absence cancels the match.
  CMatchNewRules group;
  // match_ can be loaded again because the Top X run stored its result in another object.
  group.LoadFromMatch(&match_);
  prompter_.ExpectMessage(kAbsentExplanation, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  group.OnOutcome(0, kOutcomeAbsent);
  group.OnOutcome(1, kOutcomeAbsent);
  EXPECT_TRUE(group.Confirm());
}

TEST_F(MatchNewRulesTest, AbsenceDetailsOfAPair) {
  CLeader* pair = new CLeader();
  // pairRef holds the pair from here on; the plain pointer stays in use for adding players and for
  // the match.
  CMemberRef pairRef = CMemberRef::Adopt(pair);
  CMemberRef c1 = NewPlayer("Verdi", 100);
  CMemberRef c2 = NewPlayer("Neri", 200);
  pair->AddComponent(c1.Get(), 2);
  pair->AddComponent(c2.Get(), 2);
  match_.SetParticipant(0, pair);
  match_.SetSideOutcome(0, kOutcomeAbsent);
  match_.SetSideAbsence(0, 2);  // the second player missing
  Load();
  // The mask of 2 has to come apart into one state for each player: the first present, the second
  // not.
  ASSERT_TRUE(rules_.CanDetailAbsence(0));
  CMatchDADRules details;
  ASSERT_TRUE(rules_.PrepareAbsenceDetails(0, details));
  EXPECT_EQ(details.GetMode(), 2);
  EXPECT_EQ(details.GetName(0), c1->GetDisplayName(true));
  EXPECT_EQ(details.first, kPlayerPresent);
  EXPECT_EQ(details.second, kPlayerNotPresent);

  struct Case {
    int first, second;
    std::string refusal;
    // Missing players give 1 and 2, and disqualification adds 4 and 8. Two disqualified players
    // make 1 + 2 + 4 + 8 = 15. With 0 nobody is missing, which contradicts an absence and is
    // refused.
    int mask;
  } cases[] = {
      {kPlayerPresent, kPlayerPresent, kPairAllPresentText, 0},
      {kPlayerNotPresent, kPlayerPresent, "", 1},
      {kPlayerPresent, kPlayerNotPresent, "", 2},
      {kPlayerDisqualified, kPlayerDisqualified, "", 15},
  };
  for (const Case& c : cases) {
    details.first = c.first;
    details.second = c.second;
    // The refusal comes back as a text; an empty one means the choice is accepted.
    EXPECT_EQ(details.CheckConfirm(), c.refusal);
    EXPECT_EQ(details.GetMask(), c.mask);
  }
  CMatchDADRules single;
  // Only the modes 1 (single) and 2 (pair) exist. A refused mode returns 0 and the object can
  // still be set afterwards.
  EXPECT_EQ(single.SetMode(3), 0);
  EXPECT_EQ(single.SetMode(1), 1);
  single.first = kPlayerPresent;
  EXPECT_EQ(single.CheckConfirm(), kSinglePresentText);

  // A team of three cannot be detailed.
  CMemberRef c3 = NewPlayer("Gialli", 300);
  // The third player joins the same object that match_ points to, so a fresh load below finds a
  // team of three on side 0.
  pair->AddComponent(c3.Get(), 3);
  CMatchDADRules three;
  three.SetMode(2);
  EXPECT_EQ(three.SetNames(pair), 0);
  CMatchNewRules again;
  again.LoadFromMatch(&match_);
  EXPECT_FALSE(again.CanDetailAbsence(0));
}

TEST_F(MatchNewRulesTest, ClearingValidationStoresNoResult) {
  match_.SetSetScores({CSetScore(11, 2), CSetScore(11, 3), CSetScore(11, 4)});
  match_.SetStatus(kMatchInProgress);
  // Finishing works out the result from the three sets won. The check that follows makes sure
  // there really is a result to clear.
  match_.FinishResult();
  ASSERT_EQ(match_.GetStatus(), kMatchFinished);
  Load();
  rules_.OnValidateToggled(false);
  EXPECT_EQ(rules_.Enablers().setRows, 0);
  EXPECT_FALSE(rules_.Enablers().outcome[0][0]);
  // The note can still be changed without validation and is stored, while the result is dropped.
  rules_.SetNoteText("rinviata");
  EXPECT_TRUE(rules_.Confirm());
  // Stored back into the match it was loaded from, so the old sets and the finished status have to
  // be removed there.
  rules_.StoreToMatch(&match_);
  EXPECT_EQ(match_.GetStatus(), kMatchPlayable);
  EXPECT_TRUE(match_.GetSetScores().empty());
  EXPECT_EQ(match_.GetNote(), "rinviata");

  CMatchNewRules locked;
  locked.SetValidationLocked(true);
  locked.LoadFromMatch(&match_);
  // match_ has no result any more, so the box starts cleared, and the lock keeps it from being
  // ticked.
  EXPECT_FALSE(locked.IsValidateChecked());
  EXPECT_FALSE(locked.Enablers().validate);
}

TEST_F(MatchNewRulesTest, UpsetQuestion) {
  a_->SetNationalPoints(5000);
  b_->SetNationalPoints(5800);
  // Side 0 wins with 5000 points against 5800. The gap of 800 is above the threshold of 500, so
  // the question comes.
  rules_.SetScoreWarning(true, 500);
  Load();
  Type({{"11", "9"}, {"11", "9"}, {"11", "9"}});
  const std::string question =
      "Il vincitore ha in classifica 800 punti in meno del giocatore sconfitto.\n"
      "Si desidera confermare il risultato ?\n\n"
      "Nota: per disabilitare questo controllo, utilizzare il menu' "
      "\"Modifica/Preferenze/Opzioni\".";
  ExpectQuestion(question, Answer::No);
  EXPECT_FALSE(rules_.Confirm());
  // The earlier "No" is not remembered: the next confirm asks again, and "Yes" lets the result
  // through.
  ExpectQuestion(question, Answer::Yes);
  EXPECT_TRUE(rules_.Confirm());

  // Below the threshold, or with the warning off, nothing is asked.
  CMatchNewRules off;
  // Same players and threshold as above, so the switch alone keeps the question away.
  off.SetScoreWarning(false, 500);
  off.LoadFromMatch(&match_);
  for (int i = 0; i < 3; ++i) {
    off.SetText(i, 0) = "11";
    off.SetText(i, 1) = "0";
  }
  EXPECT_TRUE(off.Confirm());
  CMatchNewRules high;
  // Here the warning is on, but the gap of 800 stays under 900.
  high.SetScoreWarning(true, 900);
  high.LoadFromMatch(&match_);
  for (int i = 0; i < 3; ++i) {
    high.SetText(i, 0) = "11";
    high.SetText(i, 1) = "0";
  }
  EXPECT_TRUE(high.Confirm());

  // A pair that beats a stronger pair is never questioned.
  CLeader* weak = new CLeader();
  CLeader* strong = new CLeader();
  CMemberRef weakRef = CMemberRef::Adopt(weak);
  CMemberRef strongRef = CMemberRef::Adopt(strong);
  CMemberRef w1 = NewPlayer("Uno", 100), w2 = NewPlayer("Due", 100);
  CMemberRef s1 = NewPlayer("Tre", 9000), s2 = NewPlayer("Quattro", 9000);
  weak->AddComponent(w1.Get(), 2);
  weak->AddComponent(w2.Get(), 2);
  strong->AddComponent(s1.Get(), 2);
  strong->AddComponent(s2.Get(), 2);
  CTMatch doubles(4);
  doubles.SetParticipant(0, weak);
  doubles.SetParticipant(1, strong);
  doubles.SetSetsToWin(3);
  CMatchNewRules pairs;
  // With a threshold of 0 and players of 100 against 9000 points, a single would be questioned.
  // The silence therefore comes from the sides being pairs.
  pairs.SetScoreWarning(true, 0);
  pairs.LoadFromMatch(&doubles);
  for (int i = 0; i < 3; ++i) {
    pairs.SetText(i, 0) = "11";
    pairs.SetText(i, 1) = "0";
  }
  EXPECT_TRUE(pairs.Confirm());
}

TEST_F(MatchNewRulesTest, UnknownCodesSurviveAnUnchangedConfirm) {
  // An outcome code the radios cannot show (from a file of another program) stays as it was.
  match_.SetSideOutcome(1, 3);
  Load();
  EXPECT_EQ(rules_.GetOutcome(1), 3);
  Type({{"11", "1"}, {"11", "2"}, {"11", "3"}});
  EXPECT_TRUE(rules_.Confirm());
  CTMatch stored;
  rules_.StoreToMatch(&stored);
  // The code passes through loading, confirming and storing unchanged, so typing a result does not
  // lose what the file held.
  EXPECT_EQ(stored.GetSideOutcome(1), 3);
  const int kind = rules_.GetGameKind();
  rules_.ApplyGameKind(-1);  // "Avanzate" confirmed without a choice
  EXPECT_EQ(rules_.GetGameKind(), kind);
  rules_.ApplyGameKind(kLiveKindDecidingTo6);
  EXPECT_EQ(rules_.GetGameKind(), kLiveKindDecidingTo6);
}

// ---- Live scoring ----

class MatchNewLiveTest : public MatchNewRulesTest {
 protected:
  // The base set-up comes first because it resets the libraries; the live-score option is set
  // after that. Best of 3 must be in the match before Load copies it. The typed 11-4 and 11-6 are
  // there to be put aside by live mode and brought back later. A failed ASSERT here keeps the test
  // body from running.
  void SetUp() override {
    MatchNewRulesTest::SetUp();
    SetLiveScoreOptions(1);
    match_.SetSetsToWin(2);
    Load();
    Type({{"11", "4"}, {"11", "6"}});
    ASSERT_TRUE(rules_.IsLiveToggleEnabled());
    rules_.ToggleLive();
    ASSERT_TRUE(rules_.IsLiveMode());
  }
};

TEST_F(MatchNewLiveTest, ButtonsFollowTheMatch) {
  EXPECT_EQ(rules_.LiveButtons().p1Label, "WarmUp");
  EXPECT_FALSE(rules_.LiveButtons().p2Shown);
  // One cell for each game that can be played: two to win gives 3, four to win gives 7.
  EXPECT_EQ(rules_.GetStripCells(), 3);
  EXPECT_NE(rules_.GetSetText(0, 0), "11");  // the fields show the live score
  ExpectOk(kNotStartedText);
  EXPECT_FALSE(rules_.PressUndo());
  ASSERT_TRUE(rules_.PressPoint(0));  // the opening event
  EXPECT_EQ(rules_.LiveButtons().p1Label, "PL1+");
  EXPECT_EQ(rules_.LiveButtons().p2Label, "PL2+");
  EXPECT_TRUE(rules_.LiveButtons().p2Shown);
  EXPECT_FALSE(rules_.LiveButtons().bkShown);
  Points(1, 3);
  EXPECT_EQ(rules_.GetSetText(0, 1), "3");
  // State 1 is the game being played, 2 a game won by side 0 and 3 one won by side 1.
  EXPECT_EQ(rules_.GetGameState(0), 1);
  rules_.RefreshSetsWon();  // the game being played counts for nobody
  EXPECT_EQ(rules_.GetSetsWonText(1), "0");
  // The eleven points come on top of the three that side 1 already has, so this game ends 11-3.
  WinGame(0);
  EXPECT_EQ(rules_.GetGameState(0), 2);
  WinGame(1);
  EXPECT_EQ(rules_.GetGameState(1), 3);
  // At one game each the last point ends the match at once. No closing press follows, so the
  // points are played without WinGame.
  Points(0, 11);
  EXPECT_EQ(rules_.LiveButtons().p1Label, "Game Over");
  EXPECT_FALSE(rules_.LiveButtons().p1Enabled);
  ExpectOk(kMatchOverText);
  EXPECT_FALSE(rules_.PressPoint(1));
  // Every event is one character of the event text, so its length is the count.
  EXPECT_EQ(rules_.GetEventCountText(), std::to_string(rules_.WorkingCopy().GetEventText().size()));
  // Best of 7 has 7 cells; switching "LS" off brings the typed sets back.
  rules_.OnBestOfChanged(2);
  EXPECT_EQ(rules_.GetStripCells(), 7);
  rules_.ToggleLive();
  EXPECT_EQ(rules_.GetSetText(0, 0), "11");
  EXPECT_EQ(rules_.GetSetText(1, 1), "6");
}

TEST_F(MatchNewLiveTest, AFinishedLiveScoreIsStored) {
  ASSERT_TRUE(rules_.PressPoint(0));
  WinGame(1);
  WinGame(0);
  Points(0, 11);
  EXPECT_TRUE(rules_.Confirm());
  CTMatch stored;
  rules_.StoreToMatch(&stored);
  EXPECT_EQ(stored.GetStatus(), kMatchFinished);
  EXPECT_EQ(stored.GetWinnerSide(), 1);
  // The games come from the recorded events: one for side 1 and two for side 0, and not from the
  // two sets typed in the set-up.
  EXPECT_EQ(stored.GetSetScores().size(), 3u);
  EXPECT_TRUE(stored.IsActive());
}

TEST_F(MatchNewLiveTest, PartialScores) {
  ASSERT_TRUE(rules_.PressPoint(0));
  WinGame(0);
  Points(1, 4);
  // Both present: the partial score is stored and the match stays in progress.
  {
    // The rules are copied by value, so each ending can be tried from the same score, 1-0 in games
    // and 0-4 in points, without touching the original.
    CMatchNewRules copy = rules_;
    EXPECT_TRUE(copy.Confirm());
    CTMatch stored;
    copy.StoreToMatch(&stored);
    EXPECT_EQ(stored.GetEffectiveStatus(), kMatchInProgress);
    // 0 means that nobody has won yet.
    EXPECT_EQ(stored.GetWinnerSide(), 0);
  }
  // An absent side refuses it.
  CMatchNewRules copy = rules_;
  ExpectInfo(kAbsentExplanation);
  copy.OnOutcome(1, kOutcomeAbsent);
  // A partial score needs two present sides to go on later, so with an absent one it is refused.
  ExpectOk(kNoPartialText);
  EXPECT_FALSE(copy.Confirm());
}

TEST_F(MatchNewLiveTest, APartialScoreWithARetirementIsCompletedForTheOtherSide) {
  ASSERT_TRUE(rules_.PressPoint(0));
  WinGame(0);
  Points(1, 4);
  prompter_.ExpectMessage(kRetiredExplanation, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  rules_.OnOutcome(0, kOutcomeRetired);

  CMatchNewRules refused = rules_;
  // Refusing the completion brings a second message and leaves the dialog open. It is tried on a
  // copy so that the original can still answer "Yes".
  ExpectQuestion(kCompleteRetiredQuestion, Answer::No);
  ExpectOk(kUserStoppedText);
  EXPECT_FALSE(refused.Confirm());

  ExpectQuestion(kCompleteRetiredQuestion, Answer::Yes);
  ExpectInfo(kLiveCompletedText);
  EXPECT_TRUE(rules_.Confirm());
  CTMatch stored;
  rules_.StoreToMatch(&stored);
  EXPECT_EQ(stored.GetStatus(), kMatchFinished);
  EXPECT_EQ(stored.GetWinnerSide(), 2);
  EXPECT_EQ(stored.GetSideOutcome(0), kOutcomeRetired);
  EXPECT_EQ(stored.GetSideOutcome(1), kOutcomePlayed);
  // Side 1 had no game and 4 points. The completion gives it the current game and the third one,
  // so it wins 2-1 although it was behind.
  EXPECT_EQ(stored.GetSetsWon(1), 2);
}

TEST_F(MatchNewLiveTest, PartialScoreWithAnAbsentOrTwoRetiredSides) {
  ASSERT_TRUE(rules_.PressPoint(0));
  Points(0, 3);
  prompter_.ExpectMessage(kRetiredExplanation, MessageKind::Information, MessageButtons::Ok,
                          Answer::Ok);
  rules_.OnOutcome(0, kOutcomeRetired);
  rules_.OnOutcome(1, kOutcomeRetired);
  // With both sides retired there is no opponent to complete the score for, so the refusal comes
  // without a question.
  ExpectOk(kNoPartialText);
  EXPECT_FALSE(rules_.Confirm());
}

TEST_F(MatchNewLiveTest, LoweringTheBestOfTrimsTheScore) {
  // With four games to win, the three games for side 0 below do not end the match and a fourth can
  // be started.
  rules_.OnBestOfChanged(2);  // best of 7
  ASSERT_TRUE(rules_.PressPoint(0));
  WinGame(0);
  WinGame(0);
  WinGame(0);
  Points(1, 2);
  const std::string events = rules_.WorkingCopy().GetEventText();
  // Choosing the same number again must neither trim the events nor show a message, which is why
  // the message is announced only after this call.
  rules_.OnBestOfChanged(2);
  EXPECT_EQ(rules_.WorkingCopy().GetEventText(), events);
  ExpectOk(kBestOfAdjustedText);
  rules_.OnBestOfChanged(0);  // best of 3: the third game can no longer be played
  EXPECT_LT(rules_.WorkingCopy().GetEventText().size(), events.size());
  // Two wins are enough now, so the score is cut back to the end of the second game, where side 0
  // had already won.
  EXPECT_EQ(rules_.LiveButtons().p1Label, "Game Over");
}

TEST_F(MatchNewLiveTest, EventsLeftWhenLiveModeIsOff) {
  ASSERT_TRUE(rules_.PressPoint(0));
  Points(0, 2);
  rules_.ToggleLive();  // the typed 11-4, 11-6 come back
  ExpectQuestion(
      std::string("Si è scelto di passare alla modalità statica, ma c'e' un live score "
                  "impostato. Se si prosegue confermando questo incontro, i dati relativi al "
                  "live score verrano eliminati. In alternativa e' possibile premere il tasto "
                  "LS, eliminare il punteggio attuale e confermare il live score.\n\nConfermare "
                  "il punteggio attuale ed eliminanre il live score?"),
      Answer::No);
  // With "No" nothing is dropped, so the same question comes again at the next confirm.
  EXPECT_FALSE(rules_.Confirm());
  ExpectQuestion(kDropLiveScoreQuestion, Answer::Yes);
  EXPECT_TRUE(rules_.Confirm());
  CTMatch stored;
  rules_.StoreToMatch(&stored);
  // "Yes" gives up the recorded events, and the typed sets, 2-0 for side 0, become the result.
  EXPECT_TRUE(stored.GetEventText().empty());
  EXPECT_EQ(stored.GetWinnerSide(), 1);
}

TEST_F(MatchNewLiveTest, TimedGamesUseTheFlag) {
  // The kind is set before the opening event, so the whole score is played under it.
  rules_.ApplyGameKind(kLiveKindByFlag);
  ASSERT_TRUE(rules_.PressPoint(0));
  EXPECT_EQ(rules_.LiveButtons().p1Label, "P1");
  EXPECT_TRUE(rules_.LiveButtons().bkShown);
  // At 0-0 there is no leader to give the game to, so the break button is shown but disabled, and
  // a press is refused with a message.
  EXPECT_FALSE(rules_.LiveButtons().bkEnabled);
  ExpectOk(kInvalidOperationText);
  EXPECT_FALSE(rules_.PressBreak());
  Points(0, 3);
  EXPECT_TRUE(rules_.LiveButtons().bkEnabled);
  EXPECT_TRUE(rules_.PressBreak());
  // The break closed the game at 3-0. The next one starts level, so the button is disabled again.
  EXPECT_FALSE(rules_.LiveButtons().bkEnabled);
}

}  // namespace
}  // namespace qorn
