// A competition's draw creation and removal, its entry checks, and its entries, fees,
// substitutions, final rankings and quick score sheets, on the recording formats of the tests.
// The draw with the program's own formats is tested above the formats (tests/app).
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/dates.h"
#include "model/gara.h"
#include "model/gara_test_util.h"
#include "model/member_ref.h"
#include "model/refertino.h"
#include "model/sectors.h"
#include "model/team_formats.h"
#include "model/tournament.h"

namespace qorn::test {
namespace {

// Owns one reference to every player, pair and placeholder listed in held_, so tests can work with
// raw pointers and compare them after an entry or a draw has been dropped.
class GaraDrawTest : public GaraTest {
 protected:
  // Adopt takes over the reference that was released into held_ and Reset gives it back. This
  // comes before the base's own clean-up, and an object listed twice would be given back twice.
  void TearDown() override {
    for (CMember* m : held_) CMemberRef::Adopt(m).Reset();
    GaraTest::TearDown();
  }
  // A player kept alive by the test.
  CMember* Player(const std::string& surname, int sex = 1, int points = 0, int clubId = 1) {
    // The reference leaves the smart pointer through release without being dropped, and held_
    // answers for it from then on. A player that is also entered in a competition therefore has a
    // count of 2, which several tests check.
    MemberRef m = MakePlayer(surname, "", points, sex);
    m->SetClubId(clubId);
    held_.push_back(m.get());
    return m.release();
  }
  // The pair is kept in the same way as a player; n goes unchanged to AddComponent for both
  // components.
  CLeader* Pair(CMember* a, CMember* b, int n = 2) {
    LeaderRef pair = MakeLeader();
    pair->AddComponent(a, n);
    pair->AddComponent(b, n);
    held_.push_back(pair.get());
    return pair.release();
  }
  // A competition of the type with that sigla and n players entered.
  static void Fill(CGara& gara, GaraDrawTest& test, int n) {
    // Points fall from 1000 by one per player, so P000 is the strongest and the sorted order is
    // known. The fee of -1.0 asks for the competition's default fee. A failed ASSERT leaves only
    // this function, not the calling test.
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(gara.AddEntry(test.Player(StringFormat("P%03d", i), 1, 1000 - i), -1.0), 1);
    }
  }
  // Raw pointers with one owned reference apiece, given back in TearDown.
  std::vector<CMember*> held_;
};

// ---------------------------------------------------------------------------------------------
// Draw creation

TEST_F(GaraDrawTest, DrawConfiguresThePhaseObjectInOrderAndRefusesASecondDraw) {
  // Sets the formula, group size and pre-qualified count first, then compares the calls that the
  // recording format received with the full list, so a call that is missing, added or moved fails
  // the test.
  CGara gara(TypeId("SMN"));
  gara.SetId(7);
  gara.SetFormula(kFormulaCombined, 0, 2);
  gara.SetGroupSize(3);
  gara.SetTtxMatches(false);
  Fill(gara, *this, 14);
  ASSERT_EQ(gara.CreateTournament(), 1) << gara.GetMessage();
  // The 2 pre-qualified come from SetFormula and the group size 3 from SetGroupSize. The sheets
  // are created first and the third place match is set last.
  const std::vector<std::string> expected = {"CreateSheets 1 1",
                                             "SetPreQualifiedCount 2",
                                             "SetQualifiersPerGroup 2",
                                             "SetTopKind 0",
                                             "SetGroupOptions 0 0",
                                             "SetGroupSize 3",
                                             "SetDistributionMode 0 defaults 1 30",
                                             "SetTeamFormat 0",
                                             "SetThirdPlaceMatch 1 defaults 1 30"};
  EXPECT_EQ(FormatCalls(), expected);
  CTournament* t = gara.GetTournament();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(gara.GetDrawFlags(), kGaraDrawCreated);
  EXPECT_TRUE(t->AreMembersBorrowed());
  EXPECT_EQ(t->GetEntrantCount(), 14);
  // Sorted best first: the entrant with the most points leads.
  EXPECT_EQ(t->GetEntrantMember(0)->GetSurname(), "P000");
  // A competition that has a draw refuses another one: the answer is 0, the message is set and the
  // phase object is still the same one.
  EXPECT_EQ(gara.CreateTournament(), 0);
  EXPECT_STREQ(gara.GetMessage(), "fase della gara errata");
  EXPECT_EQ(gara.GetTournament(), t);
}

// Every case starts from the same 12 entries and spoils the settings in one way. Whatever the
// point of refusal, the competition must end without a phase object, without draw flags and with
// its third place setting unchanged.
TEST_F(GaraDrawTest, RefusalsLeaveTheCompetitionWithoutDraw) {
  struct Case {
    const char* name;
    std::function<void(CGara&)> setup;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"odd pre-qualified", [](CGara& g) { g.SetFormula(kFormulaCombined, 0, 3); },
       "il numero di giocatori da qualificare direttamente al 2' turno deve essere pari."},
      {"top kind", [](CGara& g) { g.SetFormula(kFormulaTopX, 5, 0); },
       "sono supportati soltanto i Top X a 4, 8 e 12 giocatori prequalificati ed il Top AB"},
      {"consolation without groups",
       [](CGara& g) {
         // The options are a bit mask and both are set in one call. Consolation needs a group
         // phase, which the second option takes away.
         g.SetFormula(kFormulaTopX, 171, 0);
         g.SetOption(kGaraConsolation | kGaraNoGroupPhase, true);
       },
       "Impossibile generare il torneo. Il tabellone di consolazione puo' essere usato solo con la "
       "formula gironi+eliminatoria"},
      {"flexible groups",
       [](CGara& g) {
         g.SetFormula(kFormulaCombined, 0, 0);
         g.SetFlexibleGroupCount(6);
       },
       "Il numero di gironi (flessibili) selezionato (6) eccede il massimo consentito per questa "
       "gara (5)"},
      {"too few, single group", [](CGara& g) { g.SetFormula(kFormulaSingleGroup, 0, 0); },
       "numero minimo di iscritti per garantire la disputabilita' di questa gara (girone unico): "
       "14"},
      {"too few, groups",
       [](CGara& g) {
         g.SetFormula(kFormulaCombined, 0, 2);
         g.SetGroupSize(5);
       },
       "numero minimo di iscritti per garantire la disputabilita' di questa gara "
       "(gironi+eliminatoria): 15\n\nFanno eccezione situazioni in cui e' comunque possibile "
       "ripartire i giocatori in almeno due gironi e in cui si possa assegnare ad ogni girone "
       "almeno 4 giocatori (nota: sono stati scelti per questa gara giorni nominali da 5 giocatori "
       "e si e' scelto di far qualificare automaticamente i primi 2 al turno successivo)."},
      {"too few, Top AB",
       [](CGara& g) {
         // Top kind 171 is the one that the messages call Top AB. With groups of 6 and 4 direct
         // qualifiers it asks for 16 entries, so 12 are too few.
         g.SetFormula(kFormulaTopX, 171, 4);
         g.SetGroupSize(6);
       },
       "numero minimo di iscritti per garantire la disputabilita' di questa gara (Top AB): 16\n\n"
       "Per il TopAB deve essere possibile qualificare almeno 4 giocatori per ogni meta' albero "
       "della parte alta (TopA e TopB), tenendo conto dei qualificati diretti al secondo turno "
       "(4)"},
      {"top kind refused by the format",
       [](CGara& g) {
         g.SetFormula(kFormulaTopX, 8, 0);
         // Groups of 2 let 12 entries pass the minimum, so the refusal comes from the format and
         // not from the entry count.
         g.SetGroupSize(2);
         // The phase object is made inside CreateTournament, so what it shall answer has to be
         // laid down beforehand.
         NextFormatAnswers().setTopKind = -1;
       },
       "problema con la tipologia di TopX"},
      {"team format refused by the format",
       [](CGara& g) {
         g.SetFormula(kFormulaKnockOut, 0, 0);
         g.SetGroupSize(2);
         NextFormatAnswers().setTeamFormat = false;
       },
       "gara a squadre non supportata per questo tipo di forumla"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The answers are shared between cases; without the reset the -1 of the Top kind case would
    // also decide the case after it.
    NextFormatAnswers() = FakeFormatAnswers();
    CGara gara(TypeId("SMN"));
    Fill(gara, *this, 12);
    c.setup(gara);
    // Read after the case's own settings, so that the comparison below shows only what the refused
    // draw did.
    const int32_t thirdPlace = gara.GetThirdPlaceMatch();
    EXPECT_EQ(gara.CreateTournament(), 0);
    EXPECT_STREQ(gara.GetMessage(), c.message);
    EXPECT_EQ(gara.GetTournament(), nullptr);
    EXPECT_EQ(gara.GetDrawFlags(), 0);
    EXPECT_EQ(gara.GetThirdPlaceMatch(), thirdPlace);
  }
}

TEST_F(GaraDrawTest, TooManyEntriesNamesThePreQualifiedAndTheGroupSize) {
  CGara gara(TypeId("SMN"));
  gara.SetFormula(kFormulaCombined, 0, 2);
  gara.SetGroupSize(3);
  // One entry more than the 102 that the message gives as the maximum for groups of 3 with 2
  // direct qualifiers.
  Fill(gara, *this, 103);
  EXPECT_EQ(gara.CreateTournament(), 0);
  EXPECT_STREQ(gara.GetMessage(),
               "numero massimo di iscritti per questa gara (gironi+eliminatoria, qualificati "
               "diretti al 2' turno: 2): 102\nNota: sono stati richiesti per questa gara gironi da "
               "3 giocatori.");
}

TEST_F(GaraDrawTest, ACombinedFormatMayAllowFewerEntriesThanItsMinimum) {
  CTournamentFactory::CFormatEntry entry = FakeFormatEntry(0);
  std::vector<std::string> asked;
  // The format is asked whether it will take fewer entries than its minimum, and gets the entry
  // count and the parameters. The lambda writes into a local vector, so the vector must still
  // exist whenever the entry is used.
  entry.belowMinimum = [&asked](int n, const CTournamentFactory::CFormatParams& p) {
    asked.push_back(StringFormat("%d %d %d", n, p.groupSize, p.preQualifiedCount));
    return n >= 12;
  };
  CTournamentFactory::ProvideFormat(0, entry);
  // Drops the present factory, so that the next use builds one with the entry just provided.
  CTournamentFactory::DestroyInstance();
  CGara gara(TypeId("SMN"));
  gara.SetFormula(kFormulaCombined, 0, 0);
  Fill(gara, *this, 12);
  EXPECT_EQ(gara.CreateTournament(), 1) << gara.GetMessage();
  // Asked exactly once, with 12 entries, the group size of 4 that applies when none is set, and no
  // pre-qualified players.
  EXPECT_EQ(asked, std::vector<std::string>{"12 4 0"});
  // A single group has no exception.
  CGara single(TypeId("SMN"));
  single.SetFormula(kFormulaSingleGroup, 0, 0);
  Fill(single, *this, 12);
  EXPECT_EQ(single.CreateTournament(), 0);
}

// A group size of 6 is brought down to 5 for the Top kind 4 before the entry count is judged. The
// format must be asked with the 5, and the competition keeps the 5 after the draw.
TEST_F(GaraDrawTest, TopFourIsMeasuredWithTheAdjustedGroupSize) {
  CTournamentFactory::CFormatEntry entry = FakeFormatEntry(3);
  int askedGroupSize = 0;
  // Accepts whatever count it is asked about, so the 10 entries pass and only the group size
  // handed over matters.
  entry.belowMinimum = [&askedGroupSize](int, const CTournamentFactory::CFormatParams& p) {
    askedGroupSize = p.groupSize;
    return true;
  };
  CTournamentFactory::ProvideFormat(3, entry);
  CTournamentFactory::DestroyInstance();
  CGara gara(TypeId("SMN"));
  gara.SetFormula(kFormulaTopX, 4, 0);
  gara.SetGroupSize(6);
  Fill(gara, *this, 10);
  EXPECT_EQ(gara.CreateTournament(), 1) << gara.GetMessage();
  EXPECT_EQ(askedGroupSize, 5);
  EXPECT_EQ(gara.GetGroupSize(), 5);
}

TEST_F(GaraDrawTest, OnlyTheCombinedFormatsGetAConsolationSheet) {
  for (int formula : {0, 2}) {
    // The first recorded call is the one examined, so the calls of the previous formula must be
    // gone.
    FormatCalls().clear();
    CGara gara(TypeId("SMN"));
    gara.SetFormula(formula, 0, 0);
    gara.SetGroupSize(2);
    gara.SetOption(kGaraConsolation, true);
    Fill(gara, *this, 13);
    ASSERT_EQ(gara.CreateTournament(), 1) << gara.GetMessage();
    // The first number is 2 when a consolation sheet is made and 1 when the option has no effect.
    // Formula 0 is the combined one; formula 2, the knockout, ignores the option.
    EXPECT_EQ(FormatCalls().front(),
              formula == kFormulaCombined ? "CreateSheets 2 1" : "CreateSheets 1 1");
  }
}

// Runs the same draw twice: once the format accepts the placement file and once it answers -3.
TEST_F(GaraDrawTest, APlacementFileIsReadOrItsFailureLeavesNoDraw) {
  for (int answer : {1, -3}) {
    NextFormatAnswers().placement = answer;
    FormatCalls().clear();
    CGara gara(TypeId("SMN"));
    gara.SetFormula(kFormulaCombined, 0, 0);
    gara.SetGroupSize(3);
    Fill(gara, *this, 13);
    EXPECT_TRUE(gara.CanUsePlacementFile());
    // The format's answer is handed back as it is, so a caller gets the negative value and not
    // just a 0.
    EXPECT_EQ(gara.CreateTournament("/tmp/gironi.txt"), answer);
    // The last call tells how far the draw went. On success the configuration runs on to the third
    // place match; on failure nothing is asked of the format after the file.
    EXPECT_EQ(FormatCalls().back(), answer > 0 ? "SetThirdPlaceMatch 1 defaults 1 30"
                                               : "LoadManualPlacement 13 /tmp/gironi.txt");
    if (answer > 0) {
      EXPECT_FALSE(gara.CanUsePlacementFile());
      EXPECT_EQ(gara.GetDrawFlags(), kGaraDrawCreated);
    } else {
      EXPECT_STREQ(gara.GetMessage(), "linea: 3, gruppo non valido");
      EXPECT_EQ(gara.GetTournament(), nullptr);
      EXPECT_EQ(gara.GetDrawFlags(), 0);
      // The entries keep their members.
      EXPECT_EQ(gara.Entries().GetMember(0)->GetRefCount(), 2);
    }
  }
}

TEST_F(GaraDrawTest, ASortFailureDropsTheNewPhaseObject) {
  CTournamentFactory::CFormatEntry entry = FakeFormatEntry(2);
  // Lowers the minimum to 2, so that the two entries below get past the count and reach the sort.
  entry.minimum = [](const CTournamentFactory::CFormatParams&) { return 2; };
  CTournamentFactory::ProvideFormat(2, entry);
  CTournamentFactory::DestroyInstance();
  CGara gara(TypeId("DMN"));
  gara.SetFormula(kFormulaKnockOut, 0, 0);
  ASSERT_EQ(gara.AddEntry(Pair(Player("A"), Player("B")), 5.0), 1);
  // A lone player next to a pair makes the sort throw. The exception reaches the caller, yet the
  // half-made phase object must be gone and the reference counts unchanged.
  ASSERT_EQ(gara.AddEntry(Player("C"), 5.0), 1);
  EXPECT_THROW(gara.CreateTournament(), std::runtime_error);
  EXPECT_EQ(gara.GetTournament(), nullptr);
  EXPECT_EQ(gara.GetDrawFlags(), 0);
  EXPECT_EQ(gara.Entries().GetMember(1)->GetRefCount(), 2);
}

TEST_F(GaraDrawTest, TeamCompetitionsNeedCompleteTeams) {
  CGara gara(TypeId("TMG"));
  // Starts with a value that is no valid minimum, so the check below proves that it was written.
  int minimum = -9;
  // Without a team format the first format's main variant applies.
  const int byDefault = gara.GetMinTeamPlayers();
  ASSERT_TRUE(gara.SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
  const int needed = gara.GetMinTeamPlayers();
  EXPECT_EQ(byDefault, needed);
  // A team of one player is incomplete only if more than one is needed; the next steps build on
  // that.
  ASSERT_GT(needed, 1);
  LeaderRef team = MakeLeader();
  team->AddComponent(Player("T1"), 2);
  ASSERT_EQ(gara.AddEntry(team.get(), 5.0), 1);
  // The answers seen in this test are 0 for an incomplete team, 1 when the teams are complete, -3
  // when an entry is no team at all, and 2 when the competition is not for teams.
  EXPECT_EQ(gara.CheckTeamsComplete(&minimum), 0);
  EXPECT_EQ(minimum, needed);
  gara.SetFormula(kFormulaKnockOut, 0, 0);
  EXPECT_EQ(gara.CreateTournament(), 0);
  EXPECT_EQ(std::string(gara.GetMessage()),
            StringFormat("Impossibile generare il torneo. Per questa gara tutte le squadre devono "
                         "avere almeno %d giocatori.\nVerificare sulla colonna a sinistra; "
                         "eventuali problemi sono segnalati con colori differenti.",
                         needed));
  // The team is still incomplete here, yet the message is about TTX: that refusal comes before the
  // count of the players.
  gara.SetTtxMatches(true);
  EXPECT_EQ(gara.CreateTournament(), 0);
  EXPECT_STREQ(gara.GetMessage(), "Gara a squadre non compatibile con incontri TTX");
  gara.SetTtxMatches(false);
  // The entry shares the team object, so players added here complete the entered team without
  // entering it again. T1 is already in, and the loop adds T2 up to the number needed.
  for (int i = 1; i < needed; ++i) team->AddComponent(Player(StringFormat("T%d", i + 1)), 2);
  EXPECT_EQ(gara.CheckTeamsComplete(&minimum), 1);
  // A lone player in a team competition is an inner error rather than an incomplete team, hence
  // the different message on the draw.
  ASSERT_EQ(gara.AddEntry(Player("Solo"), 5.0), 1);
  EXPECT_EQ(gara.CheckTeamsComplete(&minimum), -3);
  EXPECT_EQ(gara.CreateTournament(), 0);
  EXPECT_STREQ(gara.GetMessage(), "Errore interno nella generazione del torneo (#872/3)");
  CGara singles(TypeId("SMN"));
  EXPECT_EQ(singles.CheckTeamsComplete(&minimum), 2);
}

// A pair that holds one player (it lost one, or waits for one) keeps a doubles competition from
// its draw: the formats spread pairs by both players' clubs and cannot play on with it. A pair of
// three is drawn as any pair.
TEST_F(GaraDrawTest, DoublesCompetitionsNeedPairsOfTwo) {
  const std::string refusal =
      "Impossibile generare il torneo. Per questa gara tutte le coppie devono avere almeno 2 "
      "giocatori.\nVerificare sulla colonna a sinistra; eventuali problemi sono segnalati con "
      "colori differenti.";
  CGara gara(TypeId("DMN"));
  gara.SetFormula(kFormulaSingleGroup, 0, 0);
  // Thirteen full pairs and the waiting one make fourteen entries. The draw at the end succeeds
  // with the same fourteen, so only the half pair can be the reason for the first refusal.
  for (int i = 0; i < 13; ++i) {
    ASSERT_EQ(
        gara.AddEntry(Pair(Player(StringFormat("A%d", i)), Player(StringFormat("B%d", i))), 5.0),
        1);
  }
  LeaderRef waiting = MakeLeader();
  waiting->AddComponent(Player("Solo"), 2);
  ASSERT_EQ(gara.AddEntry(waiting.get(), 5.0), 1);
  EXPECT_EQ(gara.CreateTournament(), 0);
  EXPECT_EQ(std::string(gara.GetMessage()), refusal);
  EXPECT_EQ(gara.GetTournament(), nullptr);

  // The pair grows in place, because the entry refers to the same object. It ends with three
  // players, so the draw also shows that more than two are accepted.
  waiting->AddComponent(Player("Secondo"), 2);
  waiting->AddComponent(Player("Terzo"), 2);
  EXPECT_EQ(gara.CreateTournament(), 1) << gara.GetMessage();
}

TEST_F(GaraDrawTest, DeleteAndCopyADraw) {
  CGara gara(TypeId("SMN"));
  gara.SetFormula(kFormulaCombined, 0, 4);
  gara.SetGroupSize(2);
  // Set here so that the deletion further down has something to clear, as with the archived score
  // sheet.
  gara.SetOption(kGaraPhaseBit7, true);
  Fill(gara, *this, 12);
  ASSERT_EQ(gara.CreateTournament(), 1) << gara.GetMessage();
  CRefertinoRecord record;
  record.Match().SetNumber(5);
  ASSERT_EQ(gara.AddToMatchArchive(record), 1);

  // Copied into a competition of a merged copy: same identifier, the other's entrants.
  CGara other(TypeId("SMN"));
  Fill(other, *this, 3);
  // The copy takes over the draw's identifier but fills the new phase object from the entries of
  // the other competition, 3 and not 12, and links it to that competition.
  ASSERT_EQ(gara.CopyDrawInto(other), 1);
  ASSERT_NE(other.GetTournament(), nullptr);
  EXPECT_EQ(other.GetTournament()->GetId(), gara.GetTournament()->GetId());
  EXPECT_EQ(other.GetTournament()->GetEntrantCount(), 3);
  EXPECT_EQ(other.GetTournament()->GetCompetition(), &other);
  // A draw is never replaced by a copy.
  EXPECT_EQ(gara.CopyDrawInto(other), 0);
  EXPECT_STREQ(other.GetMessage(), "fase della gara errata");
  // A refused Top kind leaves the other without a phase object.
  CGara refused(TypeId("SMN"));
  // Applies to the phase object that the copy is about to make; the source keeps its own draw.
  NextFormatAnswers().setTopKind = -1;
  EXPECT_EQ(gara.CopyDrawInto(refused), 0);
  EXPECT_STREQ(refused.GetMessage(), "problema con la tipologia di TopX");
  EXPECT_EQ(refused.GetTournament(), nullptr);

  // A deletion replaces the 9 with the format's count. It also takes away the phase object, the
  // draw flags, the phase bit and the archived score sheets.
  gara.SetSeedCount(9);
  EXPECT_EQ(gara.DeleteTournament(), 1);
  EXPECT_EQ(gara.GetTournament(), nullptr);
  EXPECT_EQ(gara.GetDrawFlags(), 0);
  EXPECT_FALSE(gara.HasOption(kGaraPhaseBit7));
  EXPECT_TRUE(gara.MatchArchive().IsEmpty());
  // The fake answers the base's pre-qualified count (0).
  EXPECT_EQ(gara.GetSeedCount(), 0);
  // The source no longer has a draw, so there is nothing to copy and the answer is 0.
  EXPECT_EQ(gara.CopyDrawInto(other), 0);
  // The refused Top kind is still laid down from the copy above and would stop the new draw as
  // well.
  NextFormatAnswers() = FakeFormatAnswers();
  EXPECT_EQ(gara.CreateTournament(), 1);
}

TEST_F(GaraDrawTest, FlexibleGroupsAndSeedPlaces) {
  CGara gara(TypeId("SMN"));
  gara.SetFormula(kFormulaCombined, 0, 2);
  Fill(gara, *this, 10);
  EXPECT_EQ(gara.GetFlexibleEntrantCount(), -1);
  gara.SetOption(kGaraFlexibleGroups, true);
  // The 10 entries less the 2 direct qualifiers leave 8 players for the groups. While the option
  // is off the answer is -1.
  EXPECT_EQ(gara.GetFlexibleEntrantCount(), 8);
  gara.SetGroupSize(3);
  // Groups of 3 rule the flexible count out even with the option set, while groups of 4 allow it.
  // The Top kind 171 allows it too, until its group phase is taken away.
  EXPECT_FALSE(gara.UsesFlexibleGroups());
  gara.SetGroupSize(4);
  gara.SetFormula(kFormulaTopX, 171, 2);
  EXPECT_TRUE(gara.UsesFlexibleGroups());
  gara.SetOption(kGaraNoGroupPhase, true);
  EXPECT_FALSE(gara.UsesFlexibleGroups());
  gara.SetFormula(kFormulaSingleGroup, 0, 0);
  // The single group has 2 seed places although its pre-qualified count is 0; the knockout and the
  // combined formula answer with the count they were given, 6 and 0.
  EXPECT_EQ(gara.GetSeedPlaces(), 2);
  gara.SetFormula(kFormulaKnockOut, 0, 6);
  EXPECT_EQ(gara.GetSeedPlaces(), 6);
  gara.SetFormula(kFormulaCombined, 0, 0);
  EXPECT_EQ(gara.GetSeedPlaces(), 0);
  EXPECT_TRUE(gara.CanChangeThirdPlaceMatch());
  EXPECT_EQ(gara.ChangeThirdPlaceMatch(0), 1);
  gara.SetFormula(kFormulaSingleGroup, 0, 0);
  // A single group has no third place match to change, so the request is refused with -2.
  EXPECT_EQ(gara.ChangeThirdPlaceMatch(0), -2);
  EXPECT_FALSE(gara.ApplyPlacementMode());
}

// ---------------------------------------------------------------------------------------------
// Entry checks

class GaraChecksTest : public GaraDrawTest {
 protected:
  // Sector rule set 1 is chosen for all the entry checks; the test of the old rules selects set 0
  // for itself.
  void SetUp() override {
    GaraDrawTest::SetUp();
    SelectSectorRules(1);
  }
  // A player of the given sex and category born on the date.
  CMember* Person(const std::string& name, int sex, int category, const char* birth) {
    // Made through Player, so the person is in club 1 with no points and is released in TearDown.
    CMember* m = Player(name, sex);
    m->SetNationalCategory(category);
    m->SetBirthDate(ParseDate(birth));
    return m;
  }
  // Puts the severity in front of the text, so that one comparison covers the severities, the
  // texts and the order of the warnings.
  static std::vector<std::string> Texts(const CEntryWarningList& list) {
    std::vector<std::string> out;
    for (const CEntryWarning& w : list) out.push_back(StringFormat("%d ", w.severity) + w.text);
    return out;
  }
};

// The table gives, for one person and one competition type, the warnings in order and the result,
// which is the highest severity among them and not their sum: two warnings of severity 2 still
// give 2. No warnings give 0.
TEST_F(GaraChecksTest, OneRowPerRule) {
  struct Case {
    const char* sigla;
    int sex;
    int category;
    const char* birth;
    bool foreign;
    int estimate;
    int expected;
    std::vector<std::string> texts;
  };
  // The competition is on 15/09/2024 (season 2024): born 2002 is a senior (6), born 2012 under 13
  // (120), born 2010 under 15 (130); born 2018 has no sector (too young).
  const std::vector<Case> cases = {
      {"SMN", 1, 6, "01/01/2002", false, 0, 0, {}},  // fifth category in a "5^" competition
      {"SMN", 1, 5, "01/01/2002", false, 0, 1, {"1 Il giocatore \"X\" è di categoria inferiore"}},
      {"SMN", 1, 4, "01/01/2002", false, 0, 2, {"2 Il giocatore \"X\" è di categoria superiore"}},
      {"SM6", 1, 7, "01/01/2002", false, 0, 0, {}},
      {"SM4", 1, 0, "01/01/2002", false, 0, 2, {"2 Il giocatore \"X\" è di categoria superiore"}},
      {"SMN", 2, 6, "01/01/2002", false, 0, 2, {"2 \"X\" è di sesso femminile"}},
      {"SMU13", 1, 0, "01/01/2010", false, 0, 2, {"2 Settore \"X\" non conforme"}},
      {"SMU15", 1, 0, "01/01/2012", false, 0, 2, {"2 \"X\" è di settore inferiore"}},
      {"SMU13", 1, 0, "01/01/2012", false, 0, 0, {}},
      {"SMU13", 1, 5, "01/01/2018", false, 0, 3, {"3 Settore \"X\" sconosciuto"}},
      {"SM3",
       1,
       3,
       "01/01/2012",
       true,
       120,
       2,
       {"2 Giocatore straniero: pos. fuori intervallo consentito (stima: 120)"}},
      {"SM3",
       1,
       3,
       "01/01/2012",
       true,
       kNoRankPosition,
       2,
       {"2 Giocatore straniero: informazioni insufficienti per stabilire liceità iscrizione"}},
      {"SM3", 1, 3, "01/01/2012", true, 200, 0, {}},
      {"SM3", 1, 3, "01/01/2002", true, 200, 2, {"2 Giocatore straniero: settore non conforme"}},
      {"SMN",
       2,
       6,
       "01/01/2012",
       true,
       200,
       2,
       {"2 \"X\" è di sesso femminile",
        "2 Giocatore straniero: la categoria di gara non è conforme"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(StringFormat("case %zu", i));
    CGara gara(TypeId(c.sigla));
    // The date has to be set before the check, because the sector follows from the birth date and
    // the season of the competition.
    ASSERT_EQ(gara.SetDate("15/09/2024"), 1);
    CMember* m = Person("X", c.sex, c.category, c.birth);
    m->SetForeignFlag(c.foreign ? 1 : 0);
    // The estimate column counts only for foreigners. Other players get kNoRankPosition, so the 0
    // in their rows is not used.
    m->SetEstimatedRankPosition(c.foreign ? c.estimate : kNoRankPosition);
    CEntryWarningList list;
    EXPECT_EQ(gara.CheckEntry(m, list), c.expected);
    EXPECT_EQ(Texts(list), c.texts);
  }
}

TEST_F(GaraChecksTest, OldRuleSetForeignSectorsAndEarlyExits) {
  // Replaces the rule set chosen in SetUp; it must happen before the first check.
  SelectSectorRules(0);
  CGara gara(TypeId("SM3"));
  ASSERT_EQ(gara.SetDate("15/09/2024"), 1);
  CMember* young = Person("Y", 1, 3, "01/01/2012");
  young->SetForeignFlag(1);
  young->SetEstimatedRankPosition(200);
  CEntryWarningList list;
  EXPECT_EQ(gara.CheckEntry(young, list), 0);

  // Already entered, and option bit 9.
  ASSERT_EQ(gara.AddEntry(young, 1.0), 1);
  // The list is reused, so it is emptied between checks to keep earlier warnings out of the
  // comparison.
  list.clear();
  EXPECT_EQ(gara.CheckEntry(young, list), 3);
  EXPECT_EQ(Texts(list), std::vector<std::string>{"3 Membro già iscritto a questa gara"});
  CMember* woman = Person("W", 2, 1, "01/01/1990");
  // A woman of category 1 in a men's third category competition would break several rules. With
  // this option the check lets her through with an empty list.
  gara.SetOption(kGaraNoEntryRules, true);
  list.clear();
  EXPECT_EQ(gara.CheckEntry(woman, list), 0);
  EXPECT_TRUE(list.empty());
  // A type the catalogue does not know.
  CGara unknown(99999);
  list.clear();
  // The type gives the check its sex, category and sector, so an unknown type is refused with the
  // highest severity used here.
  EXPECT_EQ(unknown.CheckEntry(woman, list), 3);
  EXPECT_EQ(Texts(list),
            std::vector<std::string>{"3 Errore intenro: gara con caratteristiche ignote"});
}

TEST_F(GaraChecksTest, PairsAndTeams) {
  CGara mixed(TypeId("DXN"));
  ASSERT_EQ(mixed.SetDate("15/09/2024"), 1);
  CMember* a = Person("A", 1, 6, "01/01/2000");
  CMember* b = Person("B", 1, 6, "01/01/2000");
  CMember* c = Person("C", 2, 6, "01/01/2000");
  CEntryWarningList list;
  // The mixed competition looks at the pair as a whole: two men give one warning, with neither of
  // them named.
  EXPECT_EQ(mixed.CheckEntryRules(Pair(a, b), list), 2);
  EXPECT_EQ(Texts(list),
            std::vector<std::string>{"2 I due giocatori devono essere di sesso opposto"});

  CGara men(TypeId("DMN"));
  list.clear();
  // With both players of the wrong sex there is a single warning for the pair. With only one
  // wrong, as in the next check, the warning gives that player's place and name.
  EXPECT_EQ(men.CheckEntryRules(Pair(c, Person("D", 2, 5, "01/01/2000")), list), 2);
  // Highest severity first: the composition warning, then the category note.
  EXPECT_EQ(Texts(list),
            (std::vector<std::string>{"2 Entrambi i giocatori sono del sesso sbagliato",
                                      "1 Il giocatore \"D\" è di categoria inferiore"}));
  list.clear();
  EXPECT_EQ(men.CheckEntryRules(Pair(a, c), list), 2);
  EXPECT_EQ(Texts(list),
            std::vector<std::string>{"2 Il giocatore #2, \"C\" non e' del sesso giusto"});

  // A player already in an entered pair cannot join another; a new pair must be empty.
  CLeader* entered = Pair(a, b);
  ASSERT_EQ(men.AddEntry(entered, 1.0), 1);
  LeaderRef fresh = MakeLeader();
  list.clear();
  // The pair being filled is new and empty; the obstacle is the pair already entered with the same
  // player, and the text names that one.
  EXPECT_EQ(men.CheckTeamComponent(fresh.get(), a, list), 3);
  EXPECT_EQ(Texts(list),
            std::vector<std::string>{"3 Membro già iscritto in questo doppio/squadra: " +
                                     entered->GetDisplayName(true)});
  list.clear();
  EXPECT_EQ(men.CheckNewPair(entered, c, a, list), 3);
  EXPECT_EQ(Texts(list), std::vector<std::string>{"3 La squadra non è vuota"});
  list.clear();
  CMember* e = Person("E", 1, 6, "01/01/2000");
  CMember* f = Person("F", 1, 6, "01/01/2000");
  // The two players now belong to different clubs, 2 for F and 1 for E. CheckNewPair passes that
  // with 0, while CheckAddToTeam below notes it with severity 1.
  f->SetClubId(2);
  EXPECT_EQ(men.CheckNewPair(fresh.get(), e, f, list), 0);
  list.clear();
  // The same player given twice is refused with severity 3, although the player alone may be
  // entered.
  EXPECT_EQ(men.CheckNewPair(fresh.get(), e, e, list), 3);
  list.clear();
  LeaderRef half = MakeLeader();
  half->AddComponent(e, 2);
  EXPECT_EQ(men.CheckAddToTeam(half.get(), f, list), 1);
  EXPECT_EQ(Texts(list), std::vector<std::string>{"1 \"F\" è di un altra società"});
  CGara singles(TypeId("SMN"));
  list.clear();
  // A singles competition takes no pairs, so players who pass in the doubles are refused here.
  EXPECT_EQ(singles.CheckNewPair(fresh.get(), e, f, list), 3);
  EXPECT_EQ(Texts(list), std::vector<std::string>{"3 Tipo di iscrizione non supportato"});
}

// ---------------------------------------------------------------------------------------------
// Entries, substitutions, rankings and score sheets

TEST_F(GaraDrawTest, EntriesAndFeesInRoundedCents) {
  CGara gara(TypeId("SMN"));
  ASSERT_TRUE(gara.SetDefaultFee(7.50));
  CMember* a = Player("A");
  CMember* b = Player("B");
  // The negative fee stands for the default, so this entry gets 7.50, held as 750 cents.
  ASSERT_EQ(gara.AddEntry(a, -1.0), 1);
  // In binary floating point 0.29 times 100 comes out slightly below 29. Cutting it off would
  // store 28 cents; it has to be rounded.
  ASSERT_EQ(gara.AddEntry(b, 0.29), 1);
  EXPECT_EQ(gara.Entries().GetEntryPtr(0)->fee, 750);
  EXPECT_EQ(gara.Entries().GetEntryPtr(1)->fee, 29);
  // A refusal keeps the caller's reference as it was.
  EXPECT_EQ(gara.AddEntry(a, 1.0), 0);
  EXPECT_EQ(a->GetRefCount(), 2);
  // With true, the fee of 29 cents given to B by hand stays. With false it is replaced by the
  // default of 750, and a repeat has nothing left to change and answers 0.
  EXPECT_EQ(gara.UpdateEntryFees(true), 1);
  EXPECT_EQ(gara.Entries().GetEntryPtr(1)->fee, 29);
  EXPECT_EQ(gara.UpdateEntryFees(false), 1);
  EXPECT_EQ(gara.Entries().GetEntryPtr(1)->fee, 750);
  EXPECT_EQ(gara.UpdateEntryFees(false), 0);
  EXPECT_EQ(gara.GetRatingPlayerCount(), 1);
}

TEST_F(GaraDrawTest, RatingPlayersAndTeamPoints) {
  CGara doubles(TypeId("DMN"));
  EXPECT_EQ(doubles.GetRatingPlayerCount(), 2);
  CGara teams(TypeId("TMG"));
  ASSERT_TRUE(teams.SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
  const int n = teams.GetRatingPlayerCount();
  EXPECT_EQ(n, FindTeamVariant(teams.GetTeamFormat())->playersPerSide);
  LeaderRef team = MakeLeader();
  // One player more than a side needs, with points 100, 200 and so on, so that the weakest must be
  // left out of the sum.
  for (int i = 0; i < n + 1; ++i) team->AddComponent(Player("T", 1, 100 * (i + 1)), 0);
  ASSERT_EQ(teams.AddEntry(team.get(), 1.0), 1);
  ASSERT_NE(team->GetPoints(), 0);
  // The points were already worked out at this stage. Setting them to 0 makes sure that the value
  // below comes from RecalcTeamPoints.
  team->SetPoints(0);
  teams.RecalcTeamPoints();
  int best = 0;
  // Adds the best n players. For n = 3 the points are 100 to 400, and the sum is 400 + 300 + 200 =
  // 900.
  for (int i = 0; i < n; ++i) best += 100 * (n + 1 - i);
  EXPECT_EQ(team->GetPoints(), best);
}

// Follows one substitution through its stages: a trial run, a refusal by the entries, the real
// change and a repeat. After the change the newcomer must stand both in the entries and among the
// entrants of the phase object.
TEST_F(GaraDrawTest, SubstitutionIsCheckedThenAppliedAcrossFormatEntriesAndEntrants) {
  CGara gara(TypeId("SMN"));
  gara.SetFormula(kFormulaKnockOut, 0, 0);
  gara.SetGroupSize(2);
  Fill(gara, *this, 11);
  // Detach hands the reference over to the test, and held_ gives it back like that of a player.
  CMember* placeholder = CIscritti::NewPlaceholderMember().Detach();
  held_.push_back(placeholder);
  ASSERT_EQ(gara.AddEntry(placeholder, 0.0), 1);
  NextFormatAnswers().substitutedMatches = 2;
  ASSERT_EQ(gara.CreateTournament(), 1) << gara.GetMessage();
  CMember* newcomer = Player("Nuovo");

  CSubstitutionRequest request;
  request.memberToEnter = newcomer;
  request.memberToReplace = placeholder;
  // A trial run reports how many matches would change but leaves the entries as they are, so the
  // placeholder is still found afterwards.
  request.checkOnly = 1;
  CSubstitutionResult result;
  EXPECT_TRUE(gara.CanSubstitutePlayers());
  EXPECT_EQ(gara.SubstitutePlayer(request, &result), 1);
  EXPECT_EQ(result.matchesThatWouldChange, 2);
  // IndexOf counts from one: 12 is the last of the twelve entries, the same one that
  // GetEntryPtr(11) returns below.
  EXPECT_EQ(gara.Entries().IndexOf(placeholder), 12);

  // The entries refuse an entry of another kind: nothing is asked of the format.
  FormatCalls().clear();
  request.checkOnly = 0;
  // The entry is a placeholder, so the request for an ordinary one fails with -2. The empty call
  // list shows that this is decided before the format is touched.
  request.expectedKind = kEntryOrdinary;
  EXPECT_EQ(gara.SubstitutePlayer(request, &result), -2);
  EXPECT_TRUE(FormatCalls().empty());

  request.expectedKind = kEntryPlaceholder;
  // Cleared so that the number of changed matches can come only from the next call.
  result = CSubstitutionResult();
  EXPECT_EQ(gara.SubstitutePlayer(request, &result), 1);
  EXPECT_EQ(result.matchesChanged, 2);
  EXPECT_EQ(gara.Entries().IndexOf(newcomer), 12);
  // The newcomer takes the placeholder's position, and the kind of the entry records that a
  // placeholder stood there.
  EXPECT_EQ(gara.Entries().GetEntryPtr(11)->kind, kEntryReplacedPlaceholder);
  bool inFormat = false;
  for (const CEntrant& e : gara.GetTournament()->GetEntrants()) inFormat |= e.member == newcomer;
  EXPECT_TRUE(inFormat);
  // Entered already: not applicable.
  EXPECT_EQ(gara.SubstitutePlayer(request, &result), 0);

  // Formats that do not substitute.
  NextFormatAnswers().substitutedMatches = -1;
  CGara other(TypeId("SMN"));
  other.SetFormula(kFormulaSingleGroup, 0, 0);
  other.SetGroupSize(2);
  Fill(other, *this, 12);
  ASSERT_EQ(other.CreateTournament(), 1);
  request.memberToReplace = other.Entries().GetMember(0);
  request.expectedKind = kEntryOrdinary;
  EXPECT_FALSE(other.CanSubstitutePlayers());
  EXPECT_EQ(other.SubstitutePlayer(request, &result), -1);
}

// Thirteen players are placed by the format and one entry carries flags, so the ranking has twelve
// rows. The later steps take another player out and draw again.
TEST_F(GaraDrawTest, FinalRankingKeepsOnlyEntriesWithoutFlags) {
  CGara gara(TypeId("SMN"));
  gara.SetFormula(kFormulaKnockOut, 0, 0);
  gara.SetGroupSize(2);
  Fill(gara, *this, 13);
  NextFormatAnswers().finalResult = 1;
  ASSERT_EQ(gara.CreateTournament(), 1);
  CMember* sanctioned = gara.Entries().GetMember(4);
  // GetEntryOf fills a local copy, so the changed flags count only after SetEntryOf has written
  // the entry back.
  CIscrizione entry;
  ASSERT_TRUE(gara.Entries().GetEntryOf(sanctioned, &entry));
  entry.flags = 3;
  ASSERT_TRUE(gara.Entries().SetEntryOf(sanctioned, entry));
  CPlacementList ranking;
  EXPECT_EQ(gara.GetFinalRanking(ranking), 1);
  EXPECT_EQ(ranking.size(), 12u);
  for (const CPlacement& p : ranking) EXPECT_NE(p.member, sanctioned);

  // Removing another entrant keeps the sanction: the sanctioned entrant stays out.
  CMember* leaving = gara.Entries().GetMember(0);
  ASSERT_EQ(gara.Entries().RemoveMembers({leaving}), 1);
  EXPECT_EQ(gara.GetFinalRanking(ranking), -1);  // the format still places the one who left
  // The old draw still contains the removed player. A new one is made from the twelve remaining
  // entries, and without the flagged one eleven are ranked.
  gara.DeleteTournament();
  ASSERT_EQ(gara.CreateTournament(), 1);
  EXPECT_EQ(gara.GetFinalRanking(ranking), 1);
  EXPECT_EQ(ranking.size(), 11u);
  for (const CPlacement& p : ranking) EXPECT_NE(p.member, sanctioned);

  // The starting values differ from the expected -1 and 0, so the checks show that both were
  // written. Without a draw the call still answers 1 and reports no position.
  int position = 0;
  int phase = 9;
  CGara undrawn(TypeId("SMN"));
  EXPECT_EQ(undrawn.FindEntrantPosition(sanctioned, &position, &phase), 1);
  EXPECT_EQ(position, -1);
  EXPECT_EQ(phase, 0);
  // Without a draw the answer is 0, and the rows left from the earlier ranking must be cleared.
  EXPECT_EQ(undrawn.GetFinalRanking(ranking), 0);
  EXPECT_TRUE(ranking.empty());
}

TEST_F(GaraDrawTest, QuickScoreSheetList) {
  CGara gara(TypeId("SMN"));
  // An empty archive already proposes number 2. Later the proposal is one more than the highest
  // number present, 41 + 1 = 42, although 41 was not the last one added.
  EXPECT_EQ(gara.NextMatchRecordNumber(), 2);
  // Builds a sheet from its match number and its position, given as kind, group and place in the
  // group.
  const auto record = [](int number, int kind, int group, int position) {
    CRefertinoRecord r;
    r.Match().SetNumber(number);
    r.SetPosition(kind, group, position);
    return r;
  };
  ASSERT_EQ(gara.AddToMatchArchive(record(7, 0, 1, 0)), 1);
  ASSERT_EQ(gara.AddToMatchArchive(record(41, 1, 2, 0)), 1);
  ASSERT_EQ(gara.AddToMatchArchive(record(9, 0, 2, 3)), 1);
  ASSERT_EQ(gara.AddToMatchArchive(record(12, 4, 0, 0)), 1);
  // The number alone decides: 41 is taken, so the sheet is refused even though its position is a
  // different one.
  EXPECT_EQ(gara.AddToMatchArchive(record(41, 0, 0, 0)), 0);
  EXPECT_EQ(gara.MatchArchive().Count(), 4);
  EXPECT_EQ(gara.NextMatchRecordNumber(), 42);
  // Removes the sheets from kind 0, group 2 onwards. That takes 9 in group 2 as well as 41 and 12
  // of higher kinds, and leaves 7, which is in group 1.
  EXPECT_EQ(gara.TrimMatchArchiveFrom(0, 2), 3);
  ASSERT_EQ(gara.MatchArchive().Count(), 1);
  EXPECT_EQ(gara.MatchArchive().At(0).GetMatchNumber(), 7);
  ASSERT_EQ(gara.AddToMatchArchive(record(41, 1, 2, 0)), 1);
  // Of the two sheets only 41 has kind 1; 7 has kind 0 and stays.
  EXPECT_EQ(gara.TrimMatchArchiveFromPhase1(), 1);
  EXPECT_EQ(gara.MatchArchive().Count(), 1);
  // Without a phase object: nothing collected, nothing new.
  std::vector<CRefertinoRecord> records(3);
  gara.CollectMatchRecords(records, CDMNoFilter());
  EXPECT_TRUE(records.empty());
  EXPECT_EQ(gara.AddNewKnockoutMatchRecords(), 0);
  gara.ClearMatchArchive();
  EXPECT_TRUE(gara.MatchArchive().IsEmpty());
}

}  // namespace
}  // namespace qorn::test
