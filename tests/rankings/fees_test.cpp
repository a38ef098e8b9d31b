// The entry-fee statement: the computation (doubles halved in cents, teams and placeholders
// apart), the CSV bytes with and without the comma, the PDF, and the rules of its dialogs: the
// three lists, the save path and its extension, the settings.
#include "rankings/fees.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/societa.h"
#include "foundation/text_helpers.h"
#include "model/iscritti.h"
#include "model/member_ref.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/pdf_recording.h"
#include "platform/profile.h"
#include "rankings/ui/medals_rules.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"

namespace qorn {
namespace {

using test::AddGara;
using test::NewTeam;

// A meeting of a singles (1,000 cents each, player 2 free), a doubles (1,501 cents a pair), a
// team competition and three placeholders of 1,000 cents in the singles.
class FeesTest : public test::MeetingPdfTest {
 protected:
  // The base SetUp has to run first, because doc_ and Player() are in use from the next line on.
  // With these fees a wrong rule shows in the totals: counting the team would add 3,000 cents,
  // counting the placeholders another 3,000, and rounding half of 1,501 up would add one cent for
  // each player of the pair.
  void SetUp() override {
    test::MeetingPdfTest::SetUp();
    singles_ = AddGara(doc_->Meeting(), "SMN", "S1");
    singles_->SetName("Singolare maschile");
    for (int i = 0; i < 4; ++i) test::Enter(singles_, Player(i), i == 2 ? 0 : 1000);
    for (int i = 0; i < 3; ++i) {
      // Adopt takes over the raw pointer from new, so there is no delete here. The three
      // placeholders are numbered 1 to 3, and each has to be accepted as an entry of its own (Add
      // returns 1).
      auto* placeholder = new CMember(1);
      placeholder->SetPlaceholderKind(1, i + 1);
      ASSERT_EQ(singles_->Entries().Add(CMemberRef::Adopt(placeholder), 1000), 1);
    }
    doubles_ = AddGara(doc_->Meeting(), "DMN", "D1");
    doubles_->SetName("Doppio maschile");
    CLeader* pair = NewTeam({Player(0), Player(1)}, 2);
    test::Enter(doubles_, pair, 1501);
    // The pair is entered first and the local reference is dropped only then; the raw pointer is
    // not used after this line. The team below follows the same order.
    CMemberRef::Adopt(pair).Reset();
    teams_ = AddGara(doc_->Meeting(), "TMG", "T1");
    CLeader* team = NewTeam({Player(4), Player(5), Player(6)}, 4);
    test::Enter(teams_, team, 3000);
    CMemberRef::Adopt(team).Reset();
  }
  // Looks up what the statement charges the player for one competition, in cents, by walking club,
  // player and competition and comparing pointers. The result is -1 when one of the three is not
  // in the statement, which keeps "not charged at all" apart from a real fee of 0, such as that of
  // player 2.
  int32_t Share(const CCostiBox& box, CMember* player, CGara* gara) const {
    const CCostiBox::CClubFees* club = box.FindClub(player->GetClubId());
    if (club == nullptr) return -1;
    for (const auto& p : club->players) {
      if (p.player != player) continue;
      for (const auto& g : p.garas) {
        if (g.gara == gara) return g.amount;
      }
    }
    return -1;
  }

  CGara* singles_ = nullptr;
  CGara* doubles_ = nullptr;
  CGara* teams_ = nullptr;
};

// Half of 1,501 is 750.5 and the odd cent is dropped for both players, so the pair brings 1,500
// cents into the totals and not 1,501.
TEST_F(FeesTest, ComputeHalvesDoublesInCentsAndKeepsTeamsAndPlaceholdersApart) {
  CCostiBox box;
  ASSERT_EQ(box.Compute(&doc_->Meeting(), doc_->GetClubs()), 1);
  EXPECT_EQ(Share(box, Player(0), doubles_), 750);
  EXPECT_EQ(Share(box, Player(1), doubles_), 750);
  EXPECT_EQ(Share(box, Player(4), teams_), -1);  // never counted
  EXPECT_EQ(box.GetPlaceholderCount(), 3);
  // The placeholders' 3,000 cents are reported only here; they are not part of the grand total
  // below.
  EXPECT_EQ(box.GetPlaceholderTotal(), 3000);
  // 3 x 1,000 singles + 2 x 750 doubles.
  EXPECT_EQ(box.GetGrandTotal(), 4500);
  // Players 0 and 2 are of "Alfa", 1 and 3 of "Beta"; "Gamma" owes nothing and is left out.
  const auto clubs = box.ClubsInOrder();
  ASSERT_EQ(clubs.size(), 2u);
  EXPECT_EQ(clubs[0]->name, "Alfa");
  // Player 0 owes 1,000 + 750 and player 2 owes 0, which makes 1,750. In "Beta" player 1 owes
  // 1,000 + 750 and player 3 owes 1,000, which makes 2,750. Together they give the grand total of
  // 4,500.
  EXPECT_EQ(clubs[0]->Total(), 1750);
  EXPECT_EQ(clubs[1]->name, "Beta");
  EXPECT_EQ(clubs[1]->Total(), 2750);

  // A player of a club missing from the registry.
  Player(3)->SetClubId(987654);
  // An unknown club fails the whole computation with -1 instead of leaving that player out, and a
  // null registry gives -1 as well.
  EXPECT_EQ(box.Compute(&doc_->Meeting(), doc_->GetClubs()), -1);
  EXPECT_EQ(box.Compute(&doc_->Meeting(), nullptr), -1);
}

// Amounts stay whole cents until they are formatted. The cents are padded to two digits, so 5
// becomes "0,05". The second argument of PlayerShareOfFee selects the rule: 1 keeps the fee, 2
// halves it with the remainder dropped, and 3 yields 0.
TEST_F(FeesTest, FormatCentsAndShares) {
  EXPECT_EQ(FormatCents(1250, false), "12.50");
  EXPECT_EQ(FormatCents(1250, true), "12,50");
  EXPECT_EQ(FormatCents(5, true), "0,05");
  EXPECT_EQ(PlayerShareOfFee(1501, 2), 750);
  EXPECT_EQ(PlayerShareOfFee(1501, 1), 1501);
  EXPECT_EQ(PlayerShareOfFee(1501, 3), 0);
}

TEST_F(FeesTest, CsvBytesOfTheThreeTableTypes) {
  doc_->Meeting().SetYearId(2026);
  doc_->Meeting().SetCommitteeId(7);
  doc_->Meeting().SetTournamentId(31);
  // The dates go in as day/month/year and are expected in the file as year-month-day, for example
  // 2026-03-14.
  singles_->SetDate("14/03/2026");
  doubles_->SetDate("15/03/2026");
  // A name with the separator and quotes is quoted.
  Player(1)->SetName("Rossi; \"Mario\"", "");
  CCostiBox box;
  ASSERT_EQ(box.Compute(&doc_->Meeting(), doc_->GetClubs()), 1);
  const int alfa = Player(0)->GetClubId();
  const int beta = Player(1)->GetClubId();
  const std::string p0 = Player(0)->GetFullDisplayName();
  // The whole field is wrapped in quotes and the quotes inside it are doubled. The other names
  // contain neither separator nor quotes and are expected bare.
  const std::string p1 = "\"" + std::string("Rossi; \"\"Mario\"\"") + "\"";
  // The expected CSV text for p1 is built by hand, so the display name must be exactly the string
  // set above, with nothing added for the empty second part.
  ASSERT_EQ(Player(1)->GetFullDisplayName(), "Rossi; \"Mario\"");
  const std::string p2 = Player(2)->GetFullDisplayName();
  const std::string p3 = Player(3)->GetFullDisplayName();
  const int id0 = Player(0)->GetUniqueId(), id1 = Player(1)->GetUniqueId();
  const int id2 = Player(2)->GetUniqueId(), id3 = Player(3)->GetUniqueId();
  // The doubled percent sign survives this first formatting as a plain %s. The lambda below fills
  // it with the club's total, so one pattern serves both the point and the comma.
  const std::string clubA = StringFormat("NULL;2026;7;31;Alfa;%%s;%d", alfa);
  const std::string clubB = StringFormat("NULL;2026;7;31;Beta;%%s;%d", beta);
  auto club = [](const std::string& pattern, const char* amount) {
    return StringFormat(pattern.c_str(), amount);
  };

  box.SetTableType(kCostTableClubs);
  box.SetUseComma(true);
  EXPECT_EQ(box.FormatCsv(), club(clubA, "17,50") + "\r\n" + club(clubB, "27,50") + "\r\n");

  box.SetTableType(kCostTableClubsPlayers);
  box.SetUseComma(false);
  // The club's columns, total included, are repeated on the line of every player. Player 2 gets a
  // line with 0.00 here, although the dialog's player list leaves him out.
  EXPECT_EQ(box.FormatCsv(), club(clubA, "17.50") + StringFormat(";%d;", id0) + p0 + ";17.50\r\n" +
                                 club(clubA, "17.50") + StringFormat(";%d;", id2) + p2 +
                                 ";0.00\r\n" + club(clubB, "27.50") + StringFormat(";%d;", id1) +
                                 p1 + ";17.50\r\n" + club(clubB, "27.50") +
                                 StringFormat(";%d;", id3) + p3 + ";10.00\r\n");

  box.SetTableType(kCostTableAll);
  box.SetUseComma(true);
  const std::string a0 = club(clubA, "17,50") + StringFormat(";%d;", id0) + p0 + ";17,50";
  const std::string a2 = club(clubA, "17,50") + StringFormat(";%d;", id2) + p2 + ";0,00";
  const std::string b1 = club(clubB, "27,50") + StringFormat(";%d;", id1) + p1 + ";17,50";
  const std::string b3 = club(clubB, "27,50") + StringFormat(";%d;", id3) + p3 + ";10,00";
  const std::string s1 = ";2026-03-14;S1;Singolare maschile;10,00;10,00\r\n";
  // The last two columns are the full fee of the entry and the player's share of it, so the
  // doubles show 15,01 next to 7,50. In the singles both columns are equal.
  const std::string d1 = ";2026-03-15;D1;Doppio maschile;15,01;7,50\r\n";
  const std::string zero = ";2026-03-14;S1;Singolare maschile;0,00;0,00\r\n";
  // There is one line per player and competition, with the club's and the player's totals repeated
  // in front: two lines for player 0, one for player 2, two for player 1 and one for player 3.
  EXPECT_EQ(box.FormatCsv(), a0 + s1 + a0 + d1 + a2 + zero + b1 + s1 + b1 + d1 + b3 + s1);

  ASSERT_EQ(box.WriteCsv(Path("costi.csv")), 1);
  EXPECT_EQ(ReadText(Path("costi.csv")), box.FormatCsv());
  // The folder "manca" does not exist; WriteCsv reports -1 for it.
  EXPECT_EQ(box.WriteCsv(Path("manca/costi.csv")), -1);
}

TEST_F(FeesTest, PdfTableRowsAndFile) {
  doc_->Meeting().SetPlace("Pavia");
  doc_->Meeting().SetDate("14-15 marzo");
  CCostiBox box;
  ASSERT_EQ(box.Compute(&doc_->Meeting(), doc_->GetClubs()), 1);
  box.SetTableType(kCostTableAll);
  // Twelve rows come from 2 clubs, 4 players and 6 player fees. In Alfa the order is the club,
  // player 0, his singles and his doubles, which puts "Doppio maschile" at index 3.
  const std::vector<CostRow> rows = box.BuildRows();
  // Alfa, its two players (player 0 with two competitions, player 2 with one), Beta likewise.
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[0].level, kCostRowClub);
  EXPECT_EQ(rows[0].count1, -1);
  EXPECT_EQ(rows[3].name, "Doppio maschile");
  EXPECT_EQ(rows[3].amount, 750);

  CRecordingPdfDocument recording;
  ASSERT_EQ(box.RenderTable(recording), 1);
  bool caption = false;
  for (int i = 0; i < recording.GetPageCount(); ++i) {
    auto* page = static_cast<CRecordingPdfPage*>(recording.GetPage(i));
    for (const auto& text : page->Texts()) {
      // The flag is gathered over all texts of all pages, so the caption may stand on whichever
      // page. Its total is the 4,500 cents of the players, without the placeholders.
      caption |= text.text == "Tabella costi" + std::string(37, ' ') + "(tot. 45.00 euro)";
    }
  }
  EXPECT_TRUE(caption);

  box.SetTableType(kCostTableClubs);
  const std::vector<CostRow> clubsOnly = box.BuildRows();
  ASSERT_EQ(clubsOnly.size(), 2u);
  EXPECT_EQ(clubsOnly[0].count1, 2);  // players
  // Two fees belong to player 0 and one to player 2: a fee of 0 still counts as an entry. The
  // counts are filled when the table stops at the clubs; with the full table above count1 was -1.
  EXPECT_EQ(clubsOnly[0].count2, 3);  // their fees

  box.SetTableType(kCostTableAll);
  const std::string path = Path("costi.pdf");
  ASSERT_EQ(box.WritePdf(path), 1);
  const std::string text = test::PdfText(path);
  EXPECT_NE(text.find("Pavia, 14-15 marzo"), std::string::npos);
  EXPECT_NE(text.find("Doppio maschile"), std::string::npos);
  EXPECT_NE(text.find("7.50"), std::string::npos);
  // Inside qorn the name test means qorn::test, so the leading :: is needed to reach the global
  // namespace that holds ArtifactsFolder.
  EXPECT_TRUE(test::RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/fees_page.png", 80));

  // Nobody owes anything: no table, no file.
  CCostiBox empty;
  // A null meeting counts as an empty one and gives 1, unlike the null registry, which gives -1.
  // WritePdf then returns 0 without creating the file.
  ASSERT_EQ(empty.Compute(nullptr, doc_->GetClubs()), 1);
  EXPECT_EQ(empty.WritePdf(Path("vuoto.pdf")), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("vuoto.pdf")));
}

// ---- The dialog's rules ----

TEST_F(FeesTest, ListsAgreeWithTheTotalsOnOddFees) {
  CCostiRules rules;
  rules.SetMeeting(&doc_->Meeting());
  rules.SetClubs(doc_->GetClubs());
  // Init comes after the meeting and the clubs have been set, as the lists below are read from
  // what it computed.
  ASSERT_EQ(rules.Init(), 1);
  const std::vector<CFeeLine> clubs = rules.ClubLines();
  ASSERT_EQ(clubs.size(), 2u);
  EXPECT_EQ(clubs[0].texts[kFeeIdColumn], StringFormat("%05d", Player(0)->GetClubId()));
  EXPECT_EQ(clubs[0].texts[kFeeAmountColumn], "17.50");
  EXPECT_EQ(rules.TotalText(), "Totale costi giocatori: 45.00; 3 segnaposto, costo: 30.00");
  // Player 2 owes nothing and is not listed.
  const std::vector<CFeeLine> players = rules.PlayerLines(Player(0)->GetClubId());
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players[0].texts[kFeeAmountColumn], "17.50");
  // The second argument is the position of the player within the club: 0 finds player 0, while 5
  // is past the end and gives an empty list instead of failing.
  const std::vector<CFeeLine> garas = rules.GaraLines(Player(0)->GetClubId(), 0);
  ASSERT_EQ(garas.size(), 2u);
  EXPECT_EQ(garas[1].texts[kFeeNameColumn], "Doppio maschile");
  EXPECT_EQ(garas[1].texts[kFeeAmountColumn], " 7.50");  // 750 cents, as the totals count it
  EXPECT_TRUE(rules.GaraLines(Player(0)->GetClubId(), 5).empty());
}

TEST_F(FeesTest, TeamCompetitionsNotice) {
  AddGara(doc_->Meeting(), "TMG", "T2");
  // The message has to be announced before the call that shows it. The count of 2 is T1 from SetUp
  // plus the T2 added here.
  prompter_.ExpectMessage(
      "Le gare a squadre non vengono conteggiate nella tabella dei costi.\n"
      "Numero di gare a squadre in questa manifestazione: 2",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(ShowTeamCompetitionsNotice(doc_->Meeting()), 2);
  doc_->Meeting().Gare().Remove(teams_);
  // T2 was added last, so it is the last one in the list. With T1 and T2 gone only the singles and
  // the doubles remain.
  CGara* last = doc_->Meeting().Gare().GetAt(doc_->Meeting().Gare().Count() - 1);
  doc_->Meeting().Gare().Remove(last);
  EXPECT_EQ(ShowTeamCompetitionsNotice(doc_->Meeting()), 0);  // nothing shown
}

struct FeesSaveCase {
  const char* name;
  const char* typed;
  int filterIndex;
  const char* written;  // empty: nothing written
  bool csv;
};

TEST_F(FeesTest, SaveKeepsTheTypedNameAndAppendsTheFilterExtension) {
  // A .pdf or .csv ending decides the format whatever its case and whatever the filter. Without
  // one of them the filter decides, 1 for PDF and 2 for CSV, and its extension is appended:
  // "Report.txt" is not cut but becomes "Report.txt.csv".
  const FeesSaveCase kCases[] = {
      {"no extension, PDF filter", "Report", 1, "Report.pdf", false},
      {"another extension, CSV filter", "Report.txt", 2, "Report.txt.csv", true},
      {"upper-case extension", "Costi.CSV", 1, "Costi.CSV", true},
      {"PDF by its extension", "Cartella/Costi.Pdf", 2, "Cartella/Costi.Pdf", false},
  };
  std::filesystem::create_directories(Path("Cartella"));
  for (const FeesSaveCase& c : kCases) {
    SCOPED_TRACE(c.name);
    CCostiRules rules;
    rules.SetMeeting(&doc_->Meeting());
    rules.SetClubs(doc_->GetClubs());
    ASSERT_EQ(rules.Init(), 1);
    prompter_.ExpectSaveFile(kFeesExportFilter, Path(c.typed)).AnswerFilterIndex(c.filterIndex);
    prompter_.ExpectMessage(kFeesExported, MessageKind::Information, MessageButtons::Ok,
                            Answer::Ok);
    EXPECT_EQ(rules.Save(), 1);
    // Checking the prompts inside the loop ties a missing one to its own case, before the next
    // case announces more.
    prompter_.Verify();
    const std::string written = ReadText(Path(c.written));
    // This check is needed for the next one: an empty text does not start with "%PDF" either, and
    // would pass as a CSV.
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.rfind("%PDF", 0) == 0, !c.csv);
    // The index picked in the dialog is stored even when the typed extension overruled it:
    // "Costi.CSV" is written as CSV, yet 1 is kept.
    EXPECT_EQ(GetProfileInt("Settings", "CostExportFileFilterIndex", 0), c.filterIndex);
  }
  // The first case wrote "Report.pdf" with its capital. This check needs a file system that tells
  // upper and lower case apart.
  EXPECT_FALSE(std::filesystem::exists(Path("report.pdf")));

  // Cancel: nothing happens.
  CCostiRules rules;
  prompter_.ExpectSaveFile(kFeesExportFilter, std::nullopt);
  EXPECT_EQ(rules.Save(), 0);
  // Nothing to print.
  prompter_.ExpectSaveFile(kFeesExportFilter, Path("vuoto.pdf"));
  prompter_.ExpectMessage(kFeesSaveFailed, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(rules.Save(), -1);
}

TEST_F(FeesTest, SettingsAreStoredOnlyByChiudi) {
  CCostiRules rules;
  rules.SetMeeting(&doc_->Meeting());
  rules.SetClubs(doc_->GetClubs());
  rules.Init();
  EXPECT_EQ(rules.GetTableType(), 0);
  EXPECT_TRUE(rules.GetCommaSetting());
  // The editor writes through the two pointers, and its return value tells whether the changes are
  // to be kept.
  rules.SetPropertiesEditor([](int* type, bool* comma) {
    *type = 2;
    *comma = false;
    return true;
  });
  rules.EditProperties();
  EXPECT_EQ(rules.GetTableType(), 2);
  // The default of -1 is no valid table type, so reading it back shows that the key has not been
  // written yet.
  EXPECT_EQ(GetProfileInt("Settings", "ExportCostsTableType", -1), -1);
  // "Annulla" in the properties changes nothing.
  rules.SetPropertiesEditor([](int* type, bool*) {
    *type = 1;
    return false;
  });
  rules.EditProperties();
  EXPECT_EQ(rules.GetTableType(), 2);
  rules.SaveSettings();
  EXPECT_EQ(GetProfileInt("Settings", "ExportCostsTableType", -1), 2);
  EXPECT_EQ(GetProfileInt("Settings", "UseComma", -1), 0);

  // The next statement starts from them; the CSV follows the table type.
  CCostiRules next;
  // A fresh object holds none of the choices made above, so the 2 and the missing comma can only
  // come from the stored settings.
  next.SetMeeting(&doc_->Meeting());
  next.SetClubs(doc_->GetClubs());
  next.Init();
  EXPECT_EQ(next.GetTableType(), 2);
  EXPECT_FALSE(next.GetCommaSetting());
}

}  // namespace
}  // namespace qorn
