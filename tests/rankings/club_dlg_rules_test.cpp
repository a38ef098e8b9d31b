// The rules of the club-ranking windows over played meetings, through the scripted prompter: the
// score table an all-paralympic meeting opens on, the three warnings, declining a ranking with
// unfinished competitions, the club list's order kept in the profile, the exports' messages and
// the report options' checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "club_ranking_test_util.h"
#include "platform/profile.h"
#include "rankings/club_ranking_outputs.h"
#include "rankings/ui/class_societa_rules.h"
#include "support/scripted_prompter.h"
#include "ui/validators.h"

namespace qorn::test {
namespace {

class ClubDlgRulesTest : public ClubRankingTest {
 protected:
  std::unique_ptr<CClassSocietaRules> Open() {
    auto rules = std::make_unique<CClassSocietaRules>(doc_->GetClubs(), &doc_->Meeting(),
                                                      doc_->Meeting().GetClubRankingChoice(),
                                                      doc_->Meeting().GetClubRankingFlag());
    rules->PrepareTableChoice();
    EXPECT_TRUE(rules->Init());
    return rules;
  }
  // Four-player knock-outs, played, each of four players from first on.
  void Knockouts(const char* type, const std::vector<std::string>& siglas, int first) {
    for (const auto& sigla : siglas) {
      Make(type, sigla.c_str(), 2, 0, 4, first);
      first += 4;
    }
  }
};

TEST_F(ClubDlgRulesTest, AnAllParalympicMeetingOpensOnTheParalympicTableWithoutWarning) {
  Knockouts("SMC01", {"P1", "P2"}, 0);
  doc_->Meeting().SetClubRankingChoice(0);
  ScriptedPrompter prompter;  // no message at all
  auto rules = Open();
  EXPECT_EQ(rules->GetTableIndex(), kParalympicScoreTable);
  EXPECT_EQ(rules->GetTableSelection(), 1);
  EXPECT_EQ(rules->Ranking().GetScoreTables().GetCurrent(), 1);
  EXPECT_EQ(rules->TableNames(),
            (std::vector<std::string>{"Tornei predeterminati (2017)", "Montepremi paralimpici"}));
  EXPECT_EQ(CClassSocietaRules::BandNames().size(), 20u);
  EXPECT_FALSE(rules->ClubRows().empty());
}

TEST_F(ClubDlgRulesTest, TheMixedWarningCountsBothKindsAndComesOnce) {
  Knockouts("SMC01", {"P1", "P2", "P3"}, 0);
  Knockouts("SMN", {"S1"}, 12);
  ScriptedPrompter prompter;
  prompter.ExpectMessage(
      "In questa manifestazione vi sono 3 gare per disabili e 1 gara comuni.\n"
      "Fare attenzione col calcolo dei punti società, perchè il programma applica una sola "
      "tabella per volta.\n\n"
      "Se non vengono applicati filtri opportuni sulla fascia conteggio punti, il risultato "
      "sarà\nprobabilmente errato.\n",
      MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  auto rules = Open();
  EXPECT_EQ(rules->GetParalympicCount(), 3);
  EXPECT_EQ(rules->GetOtherCount(), 1);
  EXPECT_EQ(rules->GetTableIndex(), 0);
  rules->OnTableChanged(1);  // recomputed, not warned again
  EXPECT_EQ(rules->Ranking().GetScoreTables().GetCurrent(), 1);
}

TEST_F(ClubDlgRulesTest, TheExcludedWarningTakesSingularOrPluralForms) {
  struct Case {
    int excluded;
    const char* text;
  };
  const Case cases[] = {
      {1,
       "In questa manifestazione vi e' 1 gara che e' stata esclusa dal conteggio punti "
       "societa'.\n"},
      {2,
       "In questa manifestazione vi sono 2 gare che sono state escluse dal conteggio punti "
       "societa'.\n"}};
  Knockouts("SMN", {"S1", "S2", "S3"}, 0);
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i)
      doc_->Meeting().Gare().GetAt(i)->SetClubPoints(i < c.excluded ? 0 : 1);
    ScriptedPrompter prompter;
    prompter.ExpectMessage(c.text, MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
    auto rules = Open();
    rules->OnBandChanged(0);  // given once
    prompter.Verify();
  }
}

TEST_F(ClubDlgRulesTest, DecliningAnUnfinishedRankingClosesAndLeavesTheMeetingAsItWas) {
  Knockouts("SMN", {"S1"}, 0);
  Make("SMN", "S2", 2, 0, 4, 4, /*simulate=*/false);
  Make("SMN", "S3", 2, 0, 4, 8, /*simulate=*/false);
  ASSERT_EQ(doc_->Meeting().GetClubRankingChoice(), -1);
  const std::string question =
      "Vì sono ancora 2 gare da concludere. Il programma non assegnera' punti ai giocatori e "
      "alle societa' per gare non ancora terminate.\n\nMostrare ugualmente la classifica ?";
  {
    ScriptedPrompter prompter;
    prompter.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::No);
    bool closed = false;
    const bool modified =
        RunClassSocieta(doc_->GetClubs(), &doc_->Meeting(), [&closed](CClassSocietaRules& rules) {
          EXPECT_TRUE(rules.Init());
          closed = rules.IsCloseRequested();
          return true;
        });
    EXPECT_TRUE(closed);
    // The person changed nothing: the table the program picked by itself is not stored.
    EXPECT_FALSE(modified);
  }
  EXPECT_EQ(doc_->Meeting().GetClubRankingChoice(), -1);
  EXPECT_TRUE(doc_->Meeting().GetClubRankingFlag());
  EXPECT_EQ(GetProfileInt("PDF_Settings", "CPS_PPGara2List", -1), -1);  // options not stored

  // One unfinished competition left to count (the other excluded), answered Yes: asked once,
  // whatever is recomputed afterwards.
  doc_->Meeting().Gare().GetAt(2)->SetClubPoints(0);
  ScriptedPrompter prompter;
  prompter.ExpectMessage(
      "Vi e' ancora una gara da concludere. Il programma non assegnera' punti ai giocatori e alle "
      "societa' per gare non ancora terminate.\n\nMostrare ugualmente la classifica ?",
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  prompter.ExpectMessage(
      "In questa manifestazione vi e' 1 gara che e' stata esclusa dal conteggio punti "
      "societa'.\n",
      MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  auto rules = Open();
  rules->OnBandChanged(0);
  EXPECT_FALSE(rules->IsCloseRequested());
}

TEST_F(ClubDlgRulesTest, NoPointsSayNoDataAndTheExportsStillRun) {
  Make("SMN", "S1", 2, 0, 4, 0, /*simulate=*/false);
  ScriptedPrompter prompter;
  prompter.ExpectMessage("Non ci sono dati da visualizzare", MessageKind::Plain, MessageButtons::Ok,
                         Answer::Ok);
  auto rules = Open();
  EXPECT_TRUE(rules->ClubRows().empty());
  const std::string path = Path("vuota.csv");
  prompter.ExpectSaveFile("Classifica societa' (*.csv)|*.csv||", path).WithDefaultExtension("csv");
  rules->ExportCsv();
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ClubDlgRulesTest, TheClubListSortsByTheClickedColumnAndRemembersIt) {
  OwnClubs();
  Knockouts("SMN", {"S1"}, 0);
  ScriptedPrompter prompter;
  {
    auto rules = Open();
    ASSERT_EQ(rules->ClubRows().size(), 4u);
    rules->OnClubColumnClick(kClubListPointsColumn);  // "Punti"
    EXPECT_EQ(rules->GetSortColumn(), kClubListPointsColumn);
    const auto& rows = rules->ClubRows();
    EXPECT_EQ(rows[0].points, "24.0");
    EXPECT_EQ(rows[1].points, "16.0");
    EXPECT_EQ(rows[3].points, "10.0");
    rules->OnClubColumnClick(7);  // no such column: nothing changes
    EXPECT_EQ(rules->GetSortColumn(), kClubListPointsColumn);

    const auto players = rules->PlayerRows(rows[0].clubId);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].sigla, "S1");
    EXPECT_EQ(players[0].placing, "1");
    EXPECT_EQ(players[0].points, "24.0");
    EXPECT_TRUE(rules->PlayerRows(424242).empty());
  }
  // The next opening lists by points again.
  auto rules = Open();
  EXPECT_EQ(rules->GetSortColumn(), kClubListPointsColumn);
  EXPECT_EQ(rules->ClubRows()[0].tenths, 240);
}

TEST_F(ClubDlgRulesTest, ExportsTellSuccessPartialOrFailureAndOpenTheViewerWhenAsked) {
  Knockouts("SMN", {"S1", "S2"}, 0);
  ScriptedPrompter prompter;
  auto rules = Open();
  const std::string filter = "Classifica societa' (*.pdf)|*.pdf||";

  const std::string good = Path("classifica.pdf");
  prompter.ExpectSaveFile(filter, good).WithDefaultExtension("pdf");
  prompter.ExpectMessage("Dati esportati correttamente", MessageKind::Information,
                         MessageButtons::Ok, Answer::Ok);
  prompter.ExpectOpen(good);
  rules->SavePdf();
  prompter.Verify();

  // Cancelled: nothing.
  prompter.ExpectSaveFile(filter, std::nullopt);
  rules->SavePdf();
  prompter.ExpectSaveFile("Export dettagli (*.txt)|*.txt||", std::nullopt);
  rules->ExportDetails();
  prompter.Verify();

  // A competition without placings: the file is written but reported as partial.
  CGara* s2 = doc_->Meeting().Gare().GetAt(1);
  for (int i = 4; i < 8; ++i) SetEntryFlags(s2, Player(i), 1);
  rules->SetRunViewer(false);
  prompter.ExpectSaveFile(filter, good);
  prompter.ExpectMessage("Dati esportati solo parzialmente\n\nGara S2: nessuna classifica finale",
                         MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  rules->SavePdf();
  prompter.Verify();

  // Files that cannot be written: the reason, and no success message.
  // (A file stands where the chosen names' folder should be.)
  std::ofstream(Path("occupato")) << "x";
  const std::string bad = Path("occupato/classifica");
  rules->Ranking().RenderPdf(bad + ".pdf");
  const std::string pdfReason = rules->Ranking().GetLastError();
  prompter.ExpectSaveFile(filter, bad + ".pdf");
  prompter.ExpectMessage("Errore durante il salvataggio del file:\n" + pdfReason,
                         MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  rules->SavePdf();
  rules->Ranking().ExportCsv(bad + ".csv");
  const std::string csvReason = rules->Ranking().GetLastError();
  prompter.ExpectSaveFile("Classifica societa' (*.csv)|*.csv||", bad + ".csv");
  prompter.ExpectMessage("Errore durante il salvataggio del file:\n" + csvReason,
                         MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  rules->ExportCsv();
  prompter.Verify();
  EXPECT_FALSE(pdfReason.empty());
  EXPECT_FALSE(csvReason.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(Path("occupato")));
}

// Beyond the competitions a table can show, the person is asked before the file is chosen: "No"
// ends there, "Si" goes on. Exactly at the limit nothing is asked. Every competition is printed
// over several tables, so the save is partial only when a part is missing.
TEST_F(ClubDlgRulesTest, MoreCompetitionsThanColumnsAskBeforeTheFileIsChosen) {
  Knockouts("SMN", {"S1", "S2"}, 0);
  ScriptedPrompter prompter;
  auto rules = Open();
  // Competitions still in their entries: counted by the question, not by the report.
  for (int i = 3; i <= kClubRankingMaxColumns; ++i) {
    AddGara(doc_->Meeting(), "SMN", StringFormat("E%d", i).c_str());
  }
  ASSERT_EQ(doc_->Meeting().Gare().Count(), 20);
  rules->SetRunViewer(false);
  const std::string filter = "Classifica societa' (*.pdf)|*.pdf||";
  const std::string path = Path("classifica.pdf");

  prompter.ExpectSaveFile(filter, path);
  prompter.ExpectMessage("Dati esportati correttamente", MessageKind::Information,
                         MessageButtons::Ok, Answer::Ok);
  rules->SavePdf();
  prompter.Verify();

  AddGara(doc_->Meeting(), "SMN", "E21");
  std::filesystem::remove(path);
  const std::string question =
      "Sono attualmente definite 21 gare, ma il numero massimo di colonne visualizzabili e' "
      "20.\n\nSi desidera continuare comunque ?";
  prompter.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::No);
  rules->SavePdf();
  prompter.Verify();
  EXPECT_FALSE(std::filesystem::exists(path));

  prompter.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  prompter.ExpectSaveFile(filter, path);
  prompter.ExpectMessage("Dati esportati correttamente", MessageKind::Information,
                         MessageButtons::Ok, Answer::Ok);
  rules->SavePdf();
  prompter.Verify();
  EXPECT_TRUE(std::filesystem::exists(path));

  // A concluded competition without placings: that part is missing, and the save says so.
  CGara* s2 = doc_->Meeting().Gare().GetAt(1);
  for (int i = 4; i < 8; ++i) SetEntryFlags(s2, Player(i), 1);
  prompter.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  prompter.ExpectSaveFile(filter, path);
  prompter.ExpectMessage("Dati esportati solo parzialmente\n\nGara S2: nessuna classifica finale",
                         MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  rules->SavePdf();
  prompter.Verify();
}

TEST_F(ClubDlgRulesTest, TheAdvancedOptionRecomputesAndGoesBackToTheMeeting) {
  Knockouts("SMN", {"S1"}, 0);
  ScriptedPrompter prompter;
  const bool modified =
      RunClassSocieta(doc_->GetClubs(), &doc_->Meeting(), [](CClassSocietaRules& rules) {
        EXPECT_TRUE(rules.Init());
        EXPECT_FALSE(rules.OnAdvanced([](bool&) { return false; }));
        EXPECT_TRUE(rules.GetGlobalAbsences());
        EXPECT_TRUE(rules.OnAdvanced([](bool& flag) {
          EXPECT_TRUE(flag);
          flag = false;
          return true;
        }));
        EXPECT_FALSE(rules.Ranking().GetGlobalAbsences());
        return true;
      });
  EXPECT_TRUE(modified);
  EXPECT_FALSE(doc_->Meeting().GetClubRankingFlag());
  // Only the flag was the person's: the table the program showed first is not stored.
  EXPECT_EQ(doc_->Meeting().GetClubRankingChoice(), -1);
  // A table the person picked goes back; picked and picked back, nothing changes.
  EXPECT_TRUE(RunClassSocieta(doc_->GetClubs(), &doc_->Meeting(), [](CClassSocietaRules& rules) {
    rules.OnTableChanged(1);
    return true;
  }));
  EXPECT_EQ(doc_->Meeting().GetClubRankingChoice(), 1);
  EXPECT_FALSE(RunClassSocieta(doc_->GetClubs(), &doc_->Meeting(), [](CClassSocietaRules& rules) {
    rules.OnTableChanged(0);
    rules.OnTableChanged(1);
    return true;
  }));
  // Cancelled: the meeting keeps what it had.
  EXPECT_FALSE(RunClassSocieta(doc_->GetClubs(), &doc_->Meeting(), [](CClassSocietaRules& rules) {
    rules.OnTableChanged(0);
    return false;
  }));
  EXPECT_EQ(doc_->Meeting().GetClubRankingChoice(), 1);
  EXPECT_FALSE(RunClassSocieta(doc_->GetClubs(), nullptr, [](CClassSocietaRules&) {
    ADD_FAILURE() << "no window without a meeting";
    return true;
  }));
}

TEST_F(ClubDlgRulesTest, ThePdfOptionsCheckThePlayersAndGoBackOnlyWhenConfirmed) {
  CClassificaSocieta::CPreferences prefs;
  CPrefsClassSocietaRules options;
  options.LoadFrom(prefs);
  EXPECT_TRUE(options.IsClubSortEnabled() && options.IsPlayerSortEnabled() &&
              options.IsPlayersEditEnabled());
  options.m_includeClubs = false;
  options.m_includeCompetitions = false;
  EXPECT_FALSE(options.IsClubSortEnabled());
  EXPECT_TRUE(options.IsPlayerSortEnabled());
  EXPECT_FALSE(options.IsPlayersEditEnabled());

  ScriptedPrompter prompter;
  for (const char* typed : {"0", "257", "dodici", ""}) {
    prompter.ExpectMessage(IntRangeMessage(1, 256), MessageKind::Warning, MessageButtons::Ok,
                           Answer::Ok);
    EXPECT_FALSE(options.Confirm(typed)) << typed;
    EXPECT_EQ(options.m_players, 4);
  }
  EXPECT_TRUE(options.Confirm("12"));
  options.m_playerSort = 4;
  options.StoreTo(&prefs);
  EXPECT_FALSE(prefs.includeClubs);
  EXPECT_FALSE(prefs.includeCompetitions);
  EXPECT_EQ(prefs.playersPerCompetition, 12);
  EXPECT_EQ(prefs.playerSort, 4);

  // Through the ranking window: only a confirmed window changes the ranking's options.
  Knockouts("SMN", {"S1"}, 0);
  auto rules = Open();
  EXPECT_FALSE(rules->OnPdfOptions([](CPrefsClassSocietaRules& o) {
    o.m_players = 99;
    return false;
  }));
  EXPECT_EQ(rules->Ranking().GetPreferences().playersPerCompetition, 4);
  EXPECT_TRUE(rules->OnPdfOptions([](CPrefsClassSocietaRules& o) {
    o.m_players = 99;
    return true;
  }));
  EXPECT_EQ(rules->Ranking().GetPreferences().playersPerCompetition, 99);
  // "Chiudi" stores them in the profile.
  rules->OnClose();
  EXPECT_EQ(GetProfileInt("PDF_Settings", "CPS_PPGara2List", -1), 99);
}

}  // namespace
}  // namespace qorn::test
