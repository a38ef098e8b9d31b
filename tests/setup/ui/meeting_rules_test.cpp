// The meeting sheet's rules without a screen: the competition list (new, modify, delete), what
// the sheet applies after OK, the dependencies page, and the automatic entry of winners.
#include "setup/ui/meeting_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/meeting.h"
#include "foundation/dates.h"
#include "model/gare.h"
#include "setup/ui/competition_rules.h"
#include "setup/ui/dependency_rules.h"
#include "setup_test_util.h"

namespace qorn {
namespace {

using test::AddGara;

class MeetingRulesTest : public test::SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    SetAutoEntryOrder(1);
  }
  void TearDown() override {
    SetAutoEntryOrder(1);
    SetupTest::TearDown();
  }
  void ExpectPlain(const std::string& text, MessageKind kind = MessageKind::Plain) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }
  // A straight knock-out of n entrants of the meeting, drawn and played to the end.
  CGara* PlayedKnockout(CManifestazione& meeting, const char* type, const char* sigla, int n,
                        bool thirdPlace = true) {
    CGara* gara = AddGara(meeting, type, sigla);
    gara->SetFormula(kFormulaKnockOut, 0, 2);
    gara->SetThirdPlaceMatch(thirdPlace ? 1 : 0);
    gara->SetDate("14/12/2026");
    gara->SetDefaultFee(5.0);
    Fill(*gara, n);
    Draw(*gara);
    EXPECT_GT(gara->GetTournament()->Simulate(nullptr), 0);
    EXPECT_TRUE(gara->IsConcluded());
    return gara;
  }
  // Confirms the dialog as it opened.
  static CompetitionDialogRunner Confirming(std::function<void(CDettagliGaraRules&)> change = {}) {
    return [change](CDettagliGaraRules& r) {
      r.Open();
      if (change) change(r);
      return r.Confirm();
    };
  }
};

// ---- Competition list ----

TEST_F(MeetingRulesTest, NewCompetitionIsProposedWithTheNextIdAndTodaysDate) {
  CQornDoc doc(&shell_);
  CGare& gare = doc.Meeting().Gare();
  AddGara(doc.Meeting(), "SMN", "S1")->SetId(7);
  CGaraDefRules rules(&gare);
  std::string proposedName;
  std::string proposedDate;
  const int dayBefore = Today();
  ASSERT_TRUE(rules.NewGara([&](CDettagliGaraRules& r) {
    proposedName = r.Name();
    proposedDate = r.Date();
    r.SetCopyName(false);
    return Confirming()(r);
  }));
  EXPECT_EQ(proposedName, "Nuova gara #8");
  // Today's date (yesterday's, for a proposal made at midnight).
  auto dateText = [](int julianDay) {
    int month = 0;
    int day = 0;
    int year = 0;
    JulianDayToDate(julianDay, &month, &day, &year);
    return StringFormat("%2d/%02d/%4d", day, month, year);
  };
  EXPECT_TRUE(proposedDate == dateText(Today()) || proposedDate == dateText(dayBefore))
      << proposedDate;
  // A day below 10 starts with a blank, which the date check accepts.
  EXPECT_EQ(IsDateWithin(" 5/01/2027", "01/01/2000", "31/12/2399"), 1);
  ASSERT_EQ(gare.Count(), 2);
  EXPECT_EQ(gare.GetAt(1)->GetId(), 8);
  const std::vector<CGaraDefRules::Row> rows = rules.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].cells,
            (std::vector<std::string>{"2", gare.GetAt(1)->GetName(), gare.GetAt(1)->GetDateText(),
                                      "fase iscrizioni"}));

  // Cancel adds nothing; a full meeting adds nothing either.
  EXPECT_FALSE(rules.NewGara([](CDettagliGaraRules&) { return false; }));
  EXPECT_EQ(gare.Count(), 2);
  for (int i = gare.Count(); i < kMaxGare; ++i)
    AddGara(doc.Meeting(), "SMN", StringFormat("X%d", i).c_str());
  ExpectPlain(
      "Impossibile aggiungere una nuova gara.\nE' stato raggiunto il numero massimo di 255");
  EXPECT_FALSE(rules.NewGara(Confirming()));
  EXPECT_EQ(gare.Count(), kMaxGare);
}

TEST_F(MeetingRulesTest, ModifyAsksAboutTheFeesOfTwelveEntries) {
  CQornDoc doc(&shell_);
  CGara* gara = AddGara(doc.Meeting(), "SMN", "SMN");
  gara->SetDate("14/12/2026");
  gara->SetFormula(kFormulaSingleGroup, 0, 0);
  gara->SetDefaultFee(5.0);
  Fill(*gara, 12);
  CGaraDefRules rules(&doc.Meeting().Gare());
  const std::string question =
      "Aggiornare il costo di iscrizione per n.12 giocatori gia' iscritti?";
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::No);
  ASSERT_TRUE(rules.ModifyGara(0, Confirming([](CDettagliGaraRules& r) {
                                 EXPECT_FALSE(r.TypeComboEnabled());  // entries lock the type
                                 r.SetFeeText("8");
                               })));
  EXPECT_EQ(gara->GetDefaultFee(), 8.0);
  EXPECT_EQ(gara->Entries().GetEntryPtr(0)->fee, 500);
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  ASSERT_TRUE(rules.ModifyGara(0, Confirming()));
  EXPECT_EQ(gara->Entries().GetEntryPtr(11)->fee, 800);
  EXPECT_FALSE(rules.ThirdPlaceSwitched());

  ExpectPlain("Nessun elemento selezionato");
  EXPECT_FALSE(rules.ModifyGara(-1, Confirming()));
}

TEST_F(MeetingRulesTest, AFailedThirdPlaceSwitchKeepsTheChoiceTheDrawHas) {
  CQornDoc doc(&shell_);
  CGara* played = PlayedKnockout(doc.Meeting(), "SMN", "SMN", 8);
  ASSERT_FALSE(played->CanChangeThirdPlaceMatch());
  CGaraDefRules rules(&doc.Meeting().Gare());
  // The dialog would not let the box change; were it changed all the same, the switch fails:
  // the competition keeps the third place its draw has, and the failure is reported.
  ExpectPlain("Errore interno, possibile malfunzionamento del programma !");
  ASSERT_TRUE(
      rules.ModifyGara(0, Confirming([](CDettagliGaraRules& r) { r.SetThirdPlace(false); })));
  EXPECT_EQ(played->GetThirdPlaceMatch(), 1);
  EXPECT_EQ(played->GetTournament()->GetThirdPlaceMatch(), 1);
  EXPECT_TRUE(rules.ThirdPlaceSwitched());
}

TEST_F(MeetingRulesTest, ASheetAlreadyWithoutThirdPlaceIsASuccess) {
  CQornDoc doc(&shell_);
  CGara* gara = AddGara(doc.Meeting(), "SMN", "SMN");
  gara->SetDate("14/12/2026");
  gara->SetDefaultFee(5.0);
  gara->SetFormula(kFormulaKnockOut, 0, 2);
  Fill(*gara, 8);
  Draw(*gara);
  // The sheet lost its third place behind the competition's back: switching it off has nothing
  // left to do (2), which is no error.
  ASSERT_EQ(gara->GetTournament()->ChangeThirdPlaceMatch(0), 1);
  ASSERT_EQ(gara->GetThirdPlaceMatch(), 1);
  CGaraDefRules rules(&doc.Meeting().Gare());
  ASSERT_TRUE(rules.ModifyGara(0, Confirming([](CDettagliGaraRules& r) {
                                 EXPECT_TRUE(r.ThirdPlaceEnabled());
                                 EXPECT_FALSE(r.FormulaEnabled());  // drawn: the format is locked
                                 r.SetThirdPlace(false);
                               })));
  EXPECT_EQ(gara->GetThirdPlaceMatch(), 0);
  EXPECT_TRUE(rules.ThirdPlaceSwitched());
}

TEST_F(MeetingRulesTest, DeleteAsksAndRefusesWhatCannotGo) {
  CQornDoc doc(&shell_);
  CGare& gare = doc.Meeting().Gare();
  CGara* empty = AddGara(doc.Meeting(), "SMN", "S1");
  CGara* entered = AddGara(doc.Meeting(), "SM6", "S2");
  Fill(*entered, 2);
  CGara* drawn = AddGara(doc.Meeting(), "SF2", "S3");
  drawn->SetFormula(kFormulaKnockOut, 0, 0);
  Fill(*drawn, 4);
  Draw(*drawn);
  CGaraDefRules rules(&gare);

  ExpectPlain("Prima di eliminare questa gara è necessario eliminare il tabellone associato");
  EXPECT_FALSE(rules.DeleteGara(2));
  prompter_.ExpectMessage(
      "Eliminare la gara Gara S2 (tutte le iscrizioni relative andranno perdute) ?",
      MessageKind::Question, MessageButtons::YesNo, Answer::No);
  EXPECT_FALSE(rules.DeleteGara(1));
  EXPECT_FALSE(rules.Deleted());

  // A competition whose links do not match is not deleted, and the deletion is not reported
  // as done.
  empty->Prerequisites().push_back({-1, entered});
  prompter_.ExpectMessage("Eliminare la gara Gara S1 ?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::Yes);
  ExpectPlain("Errore interno, possibile malfunzionamento del programma !", MessageKind::Error);
  EXPECT_FALSE(rules.DeleteGara(0));
  EXPECT_EQ(gare.Count(), 3);
  EXPECT_FALSE(rules.Deleted());
  empty->Prerequisites().clear();

  prompter_.ExpectMessage(
      "Eliminare la gara Gara S2 (tutte le iscrizioni relative andranno perdute) ?",
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  EXPECT_TRUE(rules.DeleteGara(1));
  EXPECT_EQ(gare.Count(), 2);
  EXPECT_TRUE(rules.Deleted());
}

TEST_F(MeetingRulesTest, RowsAreColouredByStatusAndTheSheetAppliesItsHint) {
  EXPECT_EQ(CGaraDefRules::StatusColour(0), 0x000000u);
  EXPECT_EQ(CGaraDefRules::StatusColour(1), 0x00D000u);
  EXPECT_EQ(CGaraDefRules::StatusColour(2), 0x00D000u);
  EXPECT_EQ(CGaraDefRules::StatusColour(3), 0x0000FFu);
  EXPECT_EQ(CGaraDefRules::StatusColour(4), 0xFF0000u);
  EXPECT_EQ(CGaraDefRules::StatusColour(5), 0x000000u);

  CQornDoc doc(&shell_);
  AddGara(doc.Meeting(), "SM3", "A");
  AddGara(doc.Meeting(), "SM4", "B");
  PlayedKnockout(doc.Meeting(), "SMN", "C", 4);
  CGaraDefRules rules(&doc.Meeting().Gare());
  EXPECT_EQ(rules.Rows()[2].status, 4);

  CManGeneralValues general;
  general.LoadFrom(doc.Meeting());
  general.name = "Campionati provinciali";
  general.place = "Città di Castello";
  general.notes = "riga 1\r\nriga 2";
  EXPECT_EQ(ApplyMeetingSheet(doc, general, true, rules), 2);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.Meeting().GetName(), "Campionati provinciali");
  EXPECT_EQ(doc.Meeting().GetPlace(), "Città di Castello");
  EXPECT_TRUE(doc.Meeting().GetAutoDependencies());
  // The categories' links were computed: the 4th category depends on the 5th.
  EXPECT_TRUE(doc.Meeting().Gare().GetAt(1)->IsPrerequisite(doc.Meeting().Gare().GetAt(2)) ||
              doc.Meeting().Gare().GetAt(0)->IsPrerequisite(doc.Meeting().Gare().GetAt(1)));
  EXPECT_EQ(shell_.updates.back(), 2);
}

// After OK every link gets its competition's position; a link that names no competition of the
// meeting makes the sheet switch the automatic dependencies back on and build them again.
TEST_F(MeetingRulesTest, TheSheetRelinksTheDependenciesAndMendsABrokenLink) {
  CQornDoc doc(&shell_);
  CGara* fifth = AddGara(doc.Meeting(), "SMN", "A");
  CGara* fourth = AddGara(doc.Meeting(), "SM4", "B");
  CGara* doubles = AddGara(doc.Meeting(), "DMN", "D");
  CGaraDefRules rules(&doc.Meeting().Gare());
  CManGeneralValues general;
  general.LoadFrom(doc.Meeting());

  // Sound links by hand: kept as they are, with their positions, and nothing is said.
  ASSERT_EQ(doubles->AddDependency(fourth), 1);
  EXPECT_EQ(ApplyMeetingSheet(doc, general, false, rules), 2);
  EXPECT_FALSE(doc.Meeting().GetAutoDependencies());
  ASSERT_EQ(doubles->GetPrerequisites().size(), 1u);
  EXPECT_EQ(doubles->GetPrerequisites()[0].index, 1);
  ASSERT_EQ(fourth->GetDependents().size(), 1u);
  EXPECT_EQ(fourth->GetDependents()[0].index, 2);
  EXPECT_FALSE(fourth->IsPrerequisite(fifth));

  // A link to nothing, by hand and with the option on (the computation keeps reverse links).
  for (bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    doc.Meeting().SetAutoDependencies(false);
    fifth->Dependents().push_back({-1, nullptr});
    ExpectPlain(kDependenciesRebuiltText);
    EXPECT_EQ(ApplyMeetingSheet(doc, general, automatic, rules), 2);
    prompter_.Verify();
    EXPECT_TRUE(doc.Meeting().GetAutoDependencies());
    // Made again from the types: the 4th category after the 5th, the doubles on their own.
    EXPECT_TRUE(fourth->IsPrerequisite(fifth));
    EXPECT_TRUE(doubles->GetPrerequisites().empty());
    ASSERT_EQ(fifth->GetDependents().size(), 1u);
    EXPECT_EQ(fifth->GetDependents()[0].gara, fourth);
    EXPECT_EQ(fifth->GetDependents()[0].index, 1);
    EXPECT_EQ(fourth->GetPrerequisites()[0].index, 0);
  }
  EXPECT_EQ(RelinkMeetingDependencies(doc.Meeting()), 0);
}

// ---- Dependencies ----

TEST_F(MeetingRulesTest, DependenciesOfTheSameKindWithoutCircles) {
  CQornDoc doc(&shell_);
  CGare& gare = doc.Meeting().Gare();
  CGara* a = AddGara(doc.Meeting(), "SMN", "A");
  CGara* b = AddGara(doc.Meeting(), "SM4", "B");
  AddGara(doc.Meeting(), "DMN", "D");
  int closes = 0;
  CDependencesRules rules(&gare, false, [&closes]() { ++closes; });
  rules.Open();
  rules.OnSetActive();
  EXPECT_TRUE(rules.ListEnabled());
  EXPECT_TRUE(rules.ComboEnabled());
  ASSERT_EQ(rules.ComboRows().size(), 3u);
  EXPECT_EQ(rules.Shown(), a);
  // Only the other singles competition is offered.
  ASSERT_EQ(rules.ListRows().size(), 1u);
  EXPECT_EQ(rules.ListRows()[0].gara, b);

  // A depends on B; then B on A is refused and its tick cleared.
  EXPECT_TRUE(rules.SetChecked(0, true));
  EXPECT_TRUE(a->IsPrerequisite(b));
  EXPECT_EQ(closes, 1);
  rules.SelectCombo(1);
  ASSERT_EQ(rules.ListRows().size(), 1u);
  prompter_.ExpectMessage(CDependencesRules::kCircular, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(rules.SetChecked(0, true));
  EXPECT_FALSE(rules.ListRows()[0].checked);
  EXPECT_FALSE(b->IsPrerequisite(a));
  EXPECT_EQ(closes, 1);
  rules.SelectCombo(0);
  EXPECT_TRUE(rules.ListRows()[0].checked);
  EXPECT_TRUE(rules.SetChecked(0, false));
  EXPECT_FALSE(a->IsPrerequisite(b));

  // Automatic: the list is disabled and every dependency follows from the types.
  rules.SetAutomatic(true);
  EXPECT_FALSE(rules.ListEnabled());
  EXPECT_TRUE(b->IsPrerequisite(a));  // the 4th category after the 5th
  EXPECT_EQ(rules.Shown(), a);
  b->RemoveDependency(a);
  rules.OnSetActive();
  EXPECT_TRUE(b->IsPrerequisite(a));

  CGare none;
  CDependencesRules emptyRules(&none, false);
  emptyRules.Open();
  emptyRules.OnSetActive();
  EXPECT_FALSE(emptyRules.ComboEnabled());
  EXPECT_FALSE(emptyRules.ListEnabled());
  EXPECT_FALSE(emptyRules.BoxEnabled());
  EXPECT_EQ(emptyRules.ComboRow(), -1);
}

// ---- Automatic entry of winners ----

struct LimitCase {
  const char* name;
  bool knockout;
  bool thirdPlace;
  int candidates;
  std::vector<int> limits;
  int initialLimit;
};

TEST_F(MeetingRulesTest, AutomaticEntryOffersItsLimits) {
  const LimitCase cases[] = {
      {"knock-out with third place", true, true, 10, {1, 2, 3, 4, 8, 16}, 16},
      {"knock-out without third place", true, false, 10, {1, 2, 4, 8, 16}, 16},
      {"single group", false, false, 5, {1, 2, 3, 4, 5}, 5},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    CQornDoc doc(&shell_);
    CGara* source = nullptr;
    if (c.knockout) {
      source = PlayedKnockout(doc.Meeting(), "SMN", "S", c.candidates, c.thirdPlace);
    } else {
      source = AddGara(doc.Meeting(), "SMN", "S");
      source->SetFormula(kFormulaSingleGroup, 0, 0);
      Fill(*source, c.candidates);
      Draw(*source);
      ASSERT_GT(source->GetTournament()->Simulate(nullptr), 0);
    }
    CPlacementList ranking;
    ASSERT_GT(source->GetFinalRanking(ranking), 0);
    CIscAutoRules rules;
    rules.SetSource(source);
    for (const CPlacement& p : ranking) rules.AddCandidate(p.place, p.member);
    rules.PrepareKeys();
    rules.Open();
    EXPECT_EQ(rules.KnockoutPlacings(), c.knockout);
    EXPECT_EQ(rules.Limits(), c.limits);
    EXPECT_EQ(rules.Limits()[static_cast<size_t>(rules.LimitRow())], c.initialLimit);
    EXPECT_EQ(rules.OrderComboRow(), 2);
    EXPECT_EQ(rules.LimitRows().front(), "solo il vincitore");
    EXPECT_EQ(rules.LimitRows().back(), "<selezione manuale>");
    EXPECT_EQ(rules.CountLabel(), "<error>");
    EXPECT_EQ(rules.GetTarget(), nullptr);
  }
}

TEST_F(MeetingRulesTest, SharedPlacingsKeepTheirDrawOrder) {
  CQornDoc doc(&shell_);
  CGara* source = PlayedKnockout(doc.Meeting(), "SMN", "S", 8);
  CGara* target = AddGara(doc.Meeting(), "SM4", "T");
  Fill(*target, 10);
  // Three entrants sharing the 5th place, delivered in draw order: their ids and points would
  // order them otherwise.
  CMember* first = Player(20);
  CMember* second = Player(21);
  CMember* third = Player(22);
  first->SetNationalPoints(10);
  second->SetNationalPoints(30);
  third->SetNationalPoints(20);
  CIscAutoRules rules;
  rules.SetSource(source);
  rules.AddTarget(target);
  rules.AddCandidate(1, Player(0));
  rules.AddCandidate(2, Player(1));
  rules.AddCandidate(5, third);
  rules.AddCandidate(5, first);
  rules.AddCandidate(5, second);
  rules.PrepareKeys();
  ASSERT_TRUE(rules.KnockoutPlacings());
  rules.Open();
  rules.SetOrderRow(0);
  auto names = [&rules]() {
    std::vector<std::string> out;
    for (const auto& row : rules.ListRows()) out.push_back(row.name);
    return out;
  };
  const std::vector<std::string> drawOrder = {
      Player(0)->GetFullDisplayName(), Player(1)->GetFullDisplayName(), third->GetFullDisplayName(),
      first->GetFullDisplayName(), second->GetFullDisplayName()};
  EXPECT_EQ(names(), drawOrder);
  EXPECT_EQ(rules.ListRows()[2].position, "5-8");
  // By points the shared rows change places; by draw order they come back.
  rules.SetOrderRow(1);
  EXPECT_EQ(rules.ListRows()[2].name, second->GetFullDisplayName());
  rules.SetOrderRow(0);
  EXPECT_EQ(names(), drawOrder);

  // Limit 2: the label counts two on top of the target's ten entries.
  rules.SetLimitRow(1);
  EXPECT_EQ(rules.Limits()[1], 2);
  EXPECT_EQ(rules.CountLabel(), "2/12");
  EXPECT_EQ(rules.GetSelected(), (std::vector<CMember*>{Player(0), Player(1)}));
  EXPECT_TRUE(rules.ListRows()[1].entered);
  EXPECT_FALSE(rules.ListRows()[2].entered);
  // The fee: none with the box ticked, else the target's default fee.
  target->SetDefaultFee(6.0);
  EXPECT_EQ(rules.GetEntryFee(), 0.0);
  rules.SetNoEntryFee(false);
  EXPECT_EQ(rules.GetEntryFee(), 6.0);
}

TEST_F(MeetingRulesTest, AutomaticEntryCommandChecksEntersAndCounts) {
  CQornDoc doc(&shell_);
  CGare& gare = doc.Meeting().Gare();
  CGara* source = PlayedKnockout(doc.Meeting(), "SMN", "S", 8);
  ASSERT_TRUE(gare.SetCurrent(0));
  ASSERT_TRUE(CanAutoEnterWinners(doc));
  auto never = [](CIscAutoRules&) {
    ADD_FAILURE() << "the dialog was opened";
    return false;
  };

  ExpectPlain(
      "Non vi e' nessuna gara che dipende da questa, pertanto non e' possibile iscrivere "
      "i primi classificati in modo automatico. Verificare eventualmente le dipendenze "
      "attraverso il tasto \"Manifestazione\".");
  EXPECT_EQ(RunAutoEnterWinners(doc, never), 0);

  // The only dependent has begun.
  CGara* started = PlayedKnockout(doc.Meeting(), "SM4", "T1", 4);
  ASSERT_EQ(started->AddDependency(source), 1);
  ExpectPlain(
      "Sebbene vi siano una o piu' gare dipendenti da questa a cui i primi classificati "
      "potrebbero iscriversi, tali gare sono gia' iniziate e pertanto non e' possibile "
      "effettuare alcuna iscrizione, ne' manualmente ne' in modo automatico (come si sta "
      "provando a fare ora).");
  EXPECT_EQ(RunAutoEnterWinners(doc, never), 0);

  // A dependent in its entries, which already holds the winner.
  CGara* target = AddGara(doc.Meeting(), "SM3", "T2");
  ASSERT_EQ(target->AddDependency(source), 1);
  CPlacementList ranking;
  ASSERT_GT(source->GetFinalRanking(ranking), 0);
  ASSERT_EQ(target->AddEntry(ranking[0].member, 5.0), 1);

  // Cancelling the dialog leaves the document unmodified.
  doc.SetModifiedFlag(false);
  EXPECT_EQ(RunAutoEnterWinners(doc,
                                [&](CIscAutoRules& r) {
                                  EXPECT_EQ(r.TargetRows(),
                                            std::vector<std::string>{target->GetFullName()});
                                  return false;
                                }),
            0);
  EXPECT_FALSE(doc.IsModified());

  // The best four: the winner fails, the others are entered, the errors are counted.
  ExpectPlain("Iscrizione fallita per: " + ranking[0].member->GetFullDisplayName());
  ExpectPlain("Incontrati 1 errori durante il processo di iscrizione");
  EXPECT_EQ(RunAutoEnterWinners(doc,
                                [](CIscAutoRules& r) {
                                  r.Open();
                                  r.SetLimitRow(3);  // 1, 2, 3, 4
                                  return true;
                                }),
            3);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(target->CountEntries(), 4);
  EXPECT_EQ(target->Entries().GetEntryPtr(1)->fee, 0);

  // Confirming with nobody chosen still marks the document modified.
  doc.SetModifiedFlag(false);
  ExpectPlain("Non vi e' alcun giocatore che soddisfa i criteri di selezione scelti.");
  EXPECT_EQ(RunAutoEnterWinners(doc,
                                [](CIscAutoRules& r) {
                                  r.Open();
                                  r.SetLimitRow(static_cast<int>(r.Limits().size()));
                                  return true;
                                }),
            0);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(MeetingRulesTest, ATopQualifierSourceOpensInManualSelection) {
  CQornDoc doc(&shell_);
  CGara* source = AddGara(doc.Meeting(), "SFT80", "Q");
  source->SetFormula(kFormulaKnockOut, 0, 0);
  Fill(*source, 8);
  Draw(*source);
  CTournament* t = source->GetTournament();
  ASSERT_GT(t->Simulate(nullptr), 0);
  ASSERT_TRUE(source->IsConcluded());
  CGara* target = AddGara(doc.Meeting(), "SF1", "T");
  ASSERT_EQ(target->AddDependency(source), 1);
  ASSERT_TRUE(doc.Meeting().Gare().SetCurrent(0));
  bool manual = false;
  ExpectPlain("Iscrizioni effettuate con successo", MessageKind::Information);
  EXPECT_EQ(RunAutoEnterWinners(doc,
                                [&](CIscAutoRules& r) {
                                  r.Open();
                                  manual = r.ManualMode();
                                  EXPECT_EQ(r.OrderComboRow(), 1);
                                  r.SetManualCheck(0, true);
                                  EXPECT_EQ(r.CountLabel(), "1/1");
                                  return true;
                                }),
            1);
  EXPECT_TRUE(manual);
  EXPECT_EQ(target->CountEntries(), 1);
}

}  // namespace
}  // namespace qorn
