// The competition dialog's rules without a screen: opening, the type and formula rules, every
// refusal and question of OK, and the values read from and written to a competition.
#include "setup/ui/competition_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/gara_types.h"
#include "platform/profile.h"
#include "setup_test_util.h"

namespace qorn {
namespace {

using R = CDettagliGaraRules;

// Messages go through the prompter_ inherited from the fixture. A test queues the expected text,
// kind, buttons and answer before the call that raises the message, so an expectation placed after
// Confirm() would come too late.
class CompetitionRulesTest : public test::SetupTest {
 protected:
  // A new competition of a type, opened, with a valid date and the given formula.
  static void OpenNew(R& rules, const char* typeSigla, int formula) {
    // Set before Open(): without this flag Open() drops the preset type and moves to the first
    // usable one, and every test asking for a given sigla would run on the wrong type.
    rules.SetKeepPreset(true);
    rules.SetTypeIndex(rules.FindTypeIndex(test::TypeIdOf(typeSigla)));
    rules.SetDate("14/12/2026");
    rules.Open();
    // The formula is a row of the dialog, not a kFormula code: 0 is groups plus knock-out, 2 is
    // the direct knock-out and 3 is Top. It is picked after Open(), as a user would do it.
    rules.SelectFormula(formula);
  }
  void ExpectPlain(const std::string& text) {
    prompter_.ExpectMessage(text, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  }
};

TEST_F(CompetitionRulesTest, NewCompetitionOpensOnTheFirstUsableTypeWithItsName) {
  R rules;
  // The scan has no end check, so it relies on the type list holding at least one type that is not
  // deprecated.
  int firstUsable = 0;
  while (IsDeprecatedGaraType(rules.TypeIds()[static_cast<size_t>(firstUsable)])) ++firstUsable;
  // Row 3 and the name below are presets given without the keep-preset flag, so Open() is expected
  // to overwrite both.
  rules.SetTypeIndex(3);
  rules.SetName("Nome scelto");
  rules.Open();
  EXPECT_EQ(rules.Caption(), "Nuova gara");
  EXPECT_EQ(rules.TypeIndex(), firstUsable);
  const GaraTypeRecord* type = FindGaraType(rules.SelectedTypeId());
  ASSERT_NE(type, nullptr);
  EXPECT_FALSE(IsDeprecatedGaraType(type->id));
  // "GaraCopyName" at its default 1: the type's name and sigla replace the preset ones.
  EXPECT_EQ(rules.Name(), type->name);
  EXPECT_EQ(rules.Sigla(), type->sigla);
  // This expects row 0 to be a deprecated type. The suffix appears when creating; the test of an
  // existing competition checks that the same row has none in modify mode.
  EXPECT_EQ(rules.TypeRows()[0],
            std::string(FindGaraType(rules.TypeIds()[0])->name) + " (deprecato)");
  // Changing the type while the box is checked replaces the name again.
  const int smn = rules.FindTypeIndex(test::TypeIdOf("SMN"));
  // SelectType() stands for the user's choice and carries the copying of name and sigla with it,
  // whereas SetTypeIndex() is used here to preset a row before opening.
  rules.SelectType(smn);
  EXPECT_EQ(rules.Name(), "Singolo Maschile 5^");
  EXPECT_EQ(rules.Sigla(), "SMN");

  // With the box cleared in the profile the preset name stays; the keep-preset flag keeps the
  // preset type.
  WriteProfileInt("Settings", "GaraCopyName", 0);
  // A fresh object, created after the profile write, so that both its construction and its opening
  // see the cleared setting.
  R kept;
  kept.SetKeepPreset(true);
  kept.SetTypeIndex(smn);
  kept.SetName("Nome scelto");
  kept.Open();
  EXPECT_EQ(kept.TypeIndex(), smn);
  EXPECT_EQ(kept.Name(), "Nome scelto");
  EXPECT_FALSE(kept.CopyName());
}

TEST_F(CompetitionRulesTest, AnExistingCompetitionOpensWithItsOwnSiglaAndName) {
  // "Copia nome" checked (the profile's default): opening replaces neither the sigla nor the
  // name; OK without a change stores them as they were.
  CGara gara(test::TypeIdOf("SMN"));
  // Sigla and name both differ from the type's own "SMN" and "Singolo Maschile 5^", so any
  // unwanted copy at opening shows up in the checks.
  gara.SetSigla("S1");
  gara.SetName("Open di Pavia");
  gara.SetDate("14/12/2026");
  gara.SetFormula(kFormulaKnockOut, 0, 4);
  R rules;
  rules.SetModifyMode(true);
  // The type's own sigla is marked as taken. If opening replaced "S1" with "SMN", OK would run
  // into the duplicate check instead of passing.
  rules.AddTakenSigla("SMN");
  ASSERT_TRUE(rules.LoadFromGara(gara));
  rules.Open();
  EXPECT_EQ(rules.Caption(), "Modifica gara");
  EXPECT_TRUE(rules.CopyName());
  EXPECT_EQ(rules.Sigla(), "S1");
  EXPECT_EQ(rules.Name(), "Open di Pavia");
  EXPECT_EQ(rules.TypeRows()[0].find("(deprecato)"), std::string::npos);
  // No message is queued here: an unchanged existing competition is expected to pass OK without a
  // refusal or a question.
  ASSERT_TRUE(rules.Confirm());
  // The values go back into the same object. The later changes to the rules are not stored, so the
  // locked case below still loads "S1" and "Open di Pavia".
  rules.StoreToGara(gara);
  EXPECT_EQ(gara.GetSigla(), "S1");
  EXPECT_EQ(gara.GetName(), "Open di Pavia");

  // A click on "Copia nome" brings the type's name and leaves the sigla; a change of the type
  // brings the type's sigla.
  rules.OnCopyNameClicked();
  EXPECT_EQ(rules.Name(), "Singolo Maschile 5^");
  EXPECT_EQ(rules.Sigla(), "S1");
  rules.SelectType(rules.FindTypeIndex(test::TypeIdOf("SM6")));
  EXPECT_EQ(rules.Sigla(), "SM6");
  EXPECT_EQ(rules.Name(), "Singolo Maschile 6^");

  // A locked type keeps the competition's name and sigla and clears the copy-name box.
  R locked;
  locked.SetModifyMode(true);
  // The lock is set before loading and opening. The box ends up cleared although the profile still
  // holds 1, so the lock outweighs the remembered choice.
  locked.SetTypeChangeable(false);
  ASSERT_TRUE(locked.LoadFromGara(gara));
  locked.Open();
  EXPECT_EQ(locked.Name(), "Open di Pavia");
  EXPECT_EQ(locked.Sigla(), "S1");
  EXPECT_FALSE(locked.CopyName());
  EXPECT_FALSE(locked.TypeComboEnabled());
}

TEST_F(CompetitionRulesTest, FormulaRuleSetsTheSeedsEditAndTheTopChoice) {
  R rules;
  OpenNew(rules, "SMN", 0);
  EXPECT_EQ(rules.SeedsLabel(), "Qualific. 2' turno");
  EXPECT_TRUE(rules.SeedsEnabled());
  EXPECT_FALSE(rules.TopEnabled());
  // Outside Top the list shrinks to a single "-" row, which is why the choice made under Top has
  // to be remembered apart from the visible list.
  EXPECT_EQ(rules.TopRows(), std::vector<std::string>{"-"});
  EXPECT_TRUE(rules.ThirdPlaceEnabled());
  EXPECT_TRUE(rules.GroupSizeEnabled());

  rules.SelectFormula(1);
  // The same edit serves two meanings: direct qualifiers to the second round with formula 0, seeds
  // with the others. Here the label changes and the edit is disabled as well.
  EXPECT_EQ(rules.SeedsLabel(), "Teste di serie");
  EXPECT_FALSE(rules.SeedsEnabled());
  EXPECT_FALSE(rules.ThirdPlaceEnabled());
  EXPECT_FALSE(rules.GroupSizeEnabled());

  // Top: the saved row (the first, "4") comes back with the four choices.
  rules.SelectFormula(3);
  EXPECT_EQ(rules.TopRows(), (std::vector<std::string>{"4", "8", "12", "AB"}));
  EXPECT_TRUE(rules.TopEnabled());
  // The kind is not the row number: row 0 gives 4, and row 3, "AB", gives 171, which is AB read as
  // a hexadecimal number.
  EXPECT_EQ(rules.GetSelectedTopKind(), 4);
  // Top 12 shows 8 in the disabled seeds edit; Top AB enables it.
  rules.SelectTopRow(2);
  EXPECT_FALSE(rules.SeedsEnabled());
  EXPECT_EQ(rules.SeedsText(), "8");
  rules.SelectTopRow(3);
  EXPECT_TRUE(rules.SeedsEnabled());
  // Away from Top and back: the Top row chosen before is restored.
  rules.SelectFormula(2);
  EXPECT_EQ(rules.TopRows(), std::vector<std::string>{"-"});
  EXPECT_FALSE(rules.TopEnabled());
  rules.SelectFormula(3);
  // Row 3 was the last one picked before leaving Top, so 171 must return rather than the 4 of the
  // first visit.
  EXPECT_EQ(rules.GetSelectedTopKind(), 171);
}

// One refusal of OK: how to reach it and its text.
struct RefusalCase {
  // Used as the trace label, so a failure inside the loop tells which case it belongs to.
  const char* name;
  const char* typeSigla;
  int formula;
  // Applied after the competition is opened and its formula chosen. It may be null when the
  // starting state is already refused, as in "team points".
  std::function<void(R&)> setUp;
  // The start of the text also decides the expected message kind: see the loop below.
  const char* text;
};

TEST_F(CompetitionRulesTest, OkRefusesWithTheProgramsMessages) {
  // Limits are tried just past their edge: 2049 seeds against 2048, a fee of 10000.5 against
  // 10000, a six-character sigla against 5. The knock-out cases have no seeds either, yet expect
  // just the refusal, so these checks must come before the question about missing seeds.
  const RefusalCase cases[] = {
      {"name", "SMN", 2, [](R& r) { r.SetName("Open; Pavia"); },
       "Il nome gara contiene caratteri proibiti"},
      {"sigla", "SMN", 2, [](R& r) { r.SetSigla("S<1"); },
       "La sigla della gara contiene caratteri proibiti"},
      {"sigla too long", "SMN", 2, [](R& r) { r.SetSigla("SIGLA1"); },
       "Inserire al massimo 5 caratteri"},
      {"fee", "SMN", 2, [](R& r) { r.SetFeeText("10000.5"); },
       "Inserire un valore compreso fra 0 e 10000"},
      {"seeds", "SMN", 2, [](R& r) { r.SetSeedsText("2049"); },
       "Inserire un valore compreso fra 0 e 2048"},
      {"date", "SMN", 2, [](R& r) { r.SetDate("31/12/1999"); }, "Data incontri non valida"},
      {"Top A and consolation", "SMN", 0,
       [](R& r) {
         // LocalOptions() is copied into a local, one field is changed and the whole set is handed
         // back, so the other options keep their values. Changing the copy alone would have no
         // effect on the rules.
         CGaraLocalOptions o = r.LocalOptions();
         o.topANoGroups = 1;
         r.SetLocalOptions(o);
         r.SetConsolation(true);
       },
       "La selezione del TopAB senza gironi non è compatibile con il tabellone extra richiesto"},
      {"consolation without groups", "SMN", 2, [](R& r) { r.SetConsolation(true); },
       "Il tabellone di consolazione puo' essere utilizzato solo con la formula: "
       "gironi+eliminatoria"},
      {"consolation without losers", "SMN", 0,
       [](R& r) {
         r.SetConsolation(true);
         // Row 0 means groups of 3. With 3 qualifiers per group, 3 - 3 = 0 players are left for
         // the consolation bracket.
         r.SetGroupSizeIndex(0);
         CGaraLocalOptions o = r.LocalOptions();
         o.qualifiersPerGroup = 3;
         r.SetLocalOptions(o);
       },
       "E' necessario avere almeno un qualificando per giorne nel tabellone di consolazione."},
      {"three qualifiers outside groups", "SMN", 3,
       [](R& r) {
         CGaraLocalOptions o = r.LocalOptions();
         o.qualifiersPerGroup = 3;
         r.SetLocalOptions(o);
       },
       "La modalita' con 3 o piu' qualificati per girone puo' essere utilizzata solo con la "
       "formula: gironi+eliminatoria"},
      {"every player qualifies", "SMN", 0,
       [](R& r) {
         CGaraLocalOptions o = r.LocalOptions();
         // Four qualifiers would take in a whole group of 4. Consolation stays off, so this
         // reaches the general check and not the one on consolation losers.
         o.qualifiersPerGroup = 4;
         r.SetLocalOptions(o);
       },
       "Non si possono qualificare tutti i giocatori nei gironi"},
      {"odd direct qualifiers", "SMN", 0, [](R& r) { r.SetSeedsText("3"); },
       "Il numero di giocatori da qualificare direttamente al 2' turno deve essere pari."},
      {"flexible groups of 3", "SMN", 0,
       [](R& r) {
         // Groups of 3 again, the size that the flexible option does not accept.
         r.SetGroupSizeIndex(0);
         CGaraLocalOptions o = r.LocalOptions();
         o.flexibleGroups = 1;
         r.SetLocalOptions(o);
       },
       "L'opzione gironi flessibili non è consentita con gironi di soli 3 giocatori. Se si "
       "desidera un mix di gironi, un po' da 3 un po' da 4, selezionare 4 giocatori per girone e "
       "poi in fase di creazione del torneo spuntare la proporzione desiderata."},
      {"team points", "TMC15", 1, nullptr,
       "Le gare a squadre non sono valide per assegnare punti alle societa'"},
      {"team TTX", "TMC15", 1,
       [](R& r) {
         // Club points are on by default and are refused first for a team competition, as the case
         // above shows. They must be cleared to reach the TTX check.
         r.SetClubPoints(false);
         CGaraLocalOptions o = r.LocalOptions();
         o.timedSets = 1;
         r.SetLocalOptions(o);
       },
       "Le gare a squadre non sono compatibili con gli incontri TTX"},
      {"Top 4 groups", "SMN", 3, [](R& r) { r.SelectTopRow(0); },
       "Per il Top 4 occorre impostare tassativamente il numero di giocatori per girone a 5 o 6."},
      {"Top AB groups", "SMN", 3,
       [](R& r) {
         r.SelectTopRow(3);
         // Top AB accepts groups of 3 or 4; row 3 lies outside that range.
         r.SetGroupSizeIndex(3);
       },
       "Per il TopAB occorre impostare il numero di giocatori per girone a 3 o a 4."},
      {"Top A pre-qualified", "SMN", 3,
       [](R& r) {
         r.SelectTopRow(3);
         // Two pre-qualified players clash with a Top A without groups. The store and load test
         // uses the same option with "0" and passes.
         r.SetSeedsText("2");
         CGaraLocalOptions o = r.LocalOptions();
         o.topANoGroups = 1;
         r.SetLocalOptions(o);
       },
       "Non ci possono essere pre-qualificati nel TopA"},
      {"sigla taken", "SMN", 1, [](R& r) { r.AddTakenSigla("SMN"); },
       "Esiste gia' una gara definita con questa sigla (e probabilmente con le stesse "
       "caratteristiche).\nSe si desidera inserire comunque questa gara è in ogni caso "
       "necessario cambiare almeno la sigla.\n\nE' bene comunque accertarsi dell'opportunita' di "
       "cio' che si sta cercando di fare."},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // New rules for each case, so that options, presets and taken siglas do not leak into the next
    // one.
    R rules;
    OpenNew(rules, c.typeSigla, c.formula);
    if (c.setUp) c.setUp(rules);
    // Texts starting with "Inserire" come from the range and length checks and are expected as
    // warnings; the other refusals in the table are plain messages.
    prompter_.ExpectMessage(
        c.text,
        std::string(c.text).rfind("Inserire", 0) == 0 ? MessageKind::Warning : MessageKind::Plain,
        MessageButtons::Ok, Answer::Ok);
    EXPECT_FALSE(rules.Confirm());
    // Verified inside the loop, while the trace label is still in scope, so a message that did not
    // appear is charged to its own case.
    prompter_.Verify();
  }
}

TEST_F(CompetitionRulesTest, ADeprecatedTypeCannotBeCreated) {
  R rules;
  // Keep-preset leaves the deprecated type selected at opening, so the refusal has to come from OK
  // itself. The junior type test accepts the same type in modify mode.
  OpenNew(rules, "SMJ", 1);
  prompter_.ExpectMessage("Questo tipo di gara non può più essere creato.", MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(rules.Confirm());
}

TEST_F(CompetitionRulesTest, KnockOutWithoutSeedsAsksAndTheAnswerDecides) {
  const std::string question =
      "Si e' sicuri che non vi siano teste di serie in questa gara a eliminatoria diretta ?";
  R rules;
  OpenNew(rules, "SMN", 2);
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::No);
  // "No" refuses OK and leaves the dialog usable. The second call asks again, so the answer is not
  // remembered between attempts.
  EXPECT_FALSE(rules.Confirm());
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  EXPECT_TRUE(rules.Confirm());
  // The copy-name choice is remembered on OK.
  EXPECT_EQ(GetProfileInt("Settings", "GaraCopyName", -1), 1);
}

TEST_F(CompetitionRulesTest, TeamCompetitionAsksAboutTheMatchLength) {
  const std::string question = StringFormat(
      "E' stata impostata una gara a squadre ma il tempo stimato di ogni incontro non e' stato "
      "modificato ed e' rimasto quindi quello di default riferito agli incontri singoli (%d "
      "minuti).\n\nOgni incontro di una gara a squadre prevede almeno 3 sottopartite, pertanto "
      "tale tempo dovrebbe essere convenientemente moltiplicato per 3 o per 4 al fine di tenere "
      "conto della verosimile occupazione del tavolo.\nIl tasto \"Avanzate\" del pannello "
      "sottostante permette di alterare questo tempo.\n\nSi desidera dunque annullare la "
      "conferma per avere la possibilita' di alterare tale parametro ?",
      NewGaraMatchMinutes());
  // The expected text takes its minutes from NewGaraMatchMinutes(), so it follows the default
  // instead of fixing a number.
  R rules;
  OpenNew(rules, "TMC15", 1);
  EXPECT_TRUE(rules.ShowsTeamPage());
  rules.SetClubPoints(false);
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  // The answers work the other way round here: the question offers to cancel the confirmation, so
  // "Yes" makes OK fail and "No" lets it through.
  EXPECT_FALSE(rules.Confirm());
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::No);
  EXPECT_TRUE(rules.Confirm());
  // A changed match length is not questioned.
  CGaraLocalOptions o = rules.LocalOptions();
  o.matchMinutes = 90;
  rules.SetLocalOptions(o);
  EXPECT_TRUE(rules.Confirm());
}

TEST_F(CompetitionRulesTest, JuniorTypeAsksForFourDirectQualifiersAndTheHierarchicalDraw) {
  CGara gara(test::TypeIdOf("SMJ"));
  gara.SetSigla("SMJ");
  gara.SetDate("14/12/2026");
  // The competition starts with no direct qualifiers, so the expected 4 is not met. It is loaded
  // in modify mode because this deprecated type cannot be created.
  gara.SetFormula(kFormulaCombined, 0, 0);
  const std::string question =
      "Per questo tipo di gara/formula ci si aspetta che 4 giocatori si qualifichino "
      "direttamente al secondo turno e che sia attiva la spunta: \"Sorteggio gerarchico\" nel "
      "menu': \"Avanzate/Altro\".\n\nSi desidera procedere aggiornando queste impostazioni?";
  R rules;
  rules.SetModifyMode(true);
  ASSERT_TRUE(rules.LoadFromGara(gara));
  rules.Open();
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::Cancel);
  // "Cancel" stops OK without applying anything: the next call raises the same question because
  // the settings are still as they were.
  EXPECT_FALSE(rules.Confirm());
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::Yes);
  ASSERT_TRUE(rules.Confirm());
  // "Yes" both corrects the settings and carries on with OK in one call. The checks after the
  // store show that the correction reaches the competition and not just the dialog's edit.
  EXPECT_EQ(rules.SeedsText(), "4");
  rules.StoreToGara(gara);
  EXPECT_EQ(gara.GetPreQualifiedCount(), 4);
  EXPECT_TRUE(gara.HasOption(0x40));

  // Elsewhere the hierarchical draw is not expected: yes switches it off.
  R other;
  OpenNew(other, "SMN", 0);
  CGaraLocalOptions o = other.LocalOptions();
  o.hierarchicalDraw = 1;
  other.SetLocalOptions(o);
  prompter_.ExpectMessage(
      "Per questo tipo di gara/formula non ci si aspetta che sia attiva la spunta: \"Sorteggio "
      "gerarchico\" nel menu': \"Avanzate/Altro\".\n\nSi desidera disattivare questa "
      "impostaziona?",
      MessageKind::Question, MessageButtons::YesNoCancel, Answer::Yes);
  ASSERT_TRUE(other.Confirm());
  EXPECT_EQ(other.HierarchicalDraw(), 0);
}

TEST_F(CompetitionRulesTest, StoreAndLoadKeepEveryValue) {
  R rules;
  OpenNew(rules, "SMN", 3);
  rules.SelectTopRow(3);
  // Top AB enables this edit, and with Top A without groups any pre-qualified player is refused,
  // so it must be zero for OK to pass.
  rules.SetSeedsText("0");
  rules.SetName("Top AB di Natale");
  rules.SetFeeText("7.5");
  rules.SetNotes("Prima riga\r\nSeconda riga");
  // Row 1 is one of the two group sizes that Top AB accepts.
  rules.SetGroupSizeIndex(1);
  CGaraLocalOptions o = rules.LocalOptions();
  o.matchMinutes = 25;
  o.setsIndex = 2;
  o.distributionMode = 3;
  // Stored the other way round: 0 here means the seeds count, so the option bit checked below is
  // expected to be set.
  o.ignoreSeedsTopB = 0;
  o.topANoGroups = 1;
  o.validForMedals = 0;
  rules.SetLocalOptions(o);
  ASSERT_TRUE(rules.Confirm());

  // A blank competition, so each value checked below must have come from StoreToGara() and not
  // from an earlier setup.
  CGara gara;
  rules.StoreToGara(gara);
  EXPECT_EQ(gara.GetTypeId(), test::TypeIdOf("SMN"));
  EXPECT_EQ(gara.GetFormulaCode(), kFormulaTopX);
  EXPECT_EQ(gara.GetTopKind(), 171);
  EXPECT_EQ(gara.GetThirdPlaceMatch(), 0);  // never for a Top X
  EXPECT_EQ(gara.GetDefaultFee(), 7.5);
  EXPECT_EQ(gara.GetDateText(), "14/12/2026");
  EXPECT_TRUE(gara.HasOption(kGaraNoGroupPhase));
  EXPECT_TRUE(gara.HasOption(0x20));  // seeds considered in the Top B
  EXPECT_FALSE(gara.IsValidForMedals());
  int sets = 0;
  int minutes = 0;
  gara.GetScheduleDefaults(&sets, &minutes);
  EXPECT_EQ(sets, 2);
  EXPECT_EQ(minutes, 25);

  // The values are read straight after loading, without Open(), so the checks see what
  // LoadFromGara() restored and not what opening might adjust.
  R back;
  back.SetModifyMode(true);
  ASSERT_TRUE(back.LoadFromGara(gara));
  // The stored formula code is turned back into the dialog's row 3.
  EXPECT_EQ(back.Formula(), 3);
  EXPECT_EQ(back.TopKind(), 171);
  EXPECT_EQ(back.Name(), "Top AB di Natale");
  EXPECT_EQ(back.Notes(), "Prima riga\r\nSeconda riga");
  EXPECT_EQ(back.FeeText(), "7.5");
  const CGaraLocalOptions b = back.LocalOptions();
  EXPECT_EQ(b.matchMinutes, 25);
  EXPECT_EQ(b.distributionMode, 3);
  EXPECT_EQ(b.ignoreSeedsTopB, 0);
  EXPECT_EQ(b.topANoGroups, 1);
  EXPECT_EQ(b.validForMedals, 0);
}

TEST_F(CompetitionRulesTest, CancelAsksItsQuestionWhenThereIsOne) {
  R plain;
  // Without a question set, Cancel() agrees at once and no message is expected.
  EXPECT_TRUE(plain.Cancel());
  R asking;
  asking.SetCancelQuestion("Annullare l'importazione?");
  prompter_.ExpectMessage("Annullare l'importazione?", MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  // "No" means the user does not want to abandon, so Cancel() returns false and the caller must
  // keep the dialog open.
  EXPECT_FALSE(asking.Cancel());
}

}  // namespace
}  // namespace qorn
