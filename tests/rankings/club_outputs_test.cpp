// The club ranking's outputs over meetings played through the program's formats: the layout of
// the per-competition tables, the report options from the profile, the report's sections and
// chunks on a recording document, the CSV and details bytes, a real PDF read back, and the
// failures (a competition without placings, a file that cannot be written).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "club_ranking_test_util.h"
#include "database/societa.h"
#include "model/regions.h"
#include "pdf/board_draw.h"
#include "pdf/pdf_recording.h"
#include "platform/profile.h"
#include "rankings/club_ranking_outputs.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"

namespace qorn::test {
namespace {

std::string ClubOutputsReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ClubOutputsLayout, TablesPerPageAndGapFollowThePlayersListed) {
  struct Case {
    int players;
    CCompetitionTableLayout expected;
  };
  const Case cases[] = {
      {1, {8, 11}},
      {4, {5, 18}},
      {10, {3, 24}},
      // Fewer than two tables a page keep the plain gap; none at all still gives one.
      {30, {1, 10}},
      {256, {1, 10}}};
  for (const Case& c : cases) {
    EXPECT_EQ(CompetitionTableLayout(c.players), c.expected) << c.players;
  }
}

class ClubOutputsTest : public ClubRankingTest {
 protected:
  // The club of players 0..3 has a name holding the CSV separator and quotes.
  void NameClubs() {
    CSocieta* clubs = doc_->GetClubs();
    ASSERT_EQ(clubs->AddClub("TT \"Il Ponte\"; Pavia", 3, kClubNationItaly, 0, &ponte_), 1);
    ASSERT_EQ(clubs->AddClub("Tennistavolo Città", 5, kClubNationItaly, 0, &citta_), 1);
    for (int i = 0; i < 4; ++i) Player(i)->SetClubId(ponte_);
    for (int i = 4; i < 12; ++i) Player(i)->SetClubId(citta_);
  }
  // Two knock-outs: four players of "Il Ponte" (with the third-place match), then eight of
  // "Città".
  void TwoKnockOuts() {
    NameClubs();
    k4_ = Singles("K4", 2, 0, 4, 0);
    k8_ = Singles("K8", 2, 0, 8, 4);
    ASSERT_TRUE(k4_->IsConcluded());
    ASSERT_TRUE(k8_->IsConcluded());
  }
  // A knock-out of two players, played: its final alone (the draw drops the third-place match
  // with a notice).
  CGara* Final(const std::string& sigla, int first) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla.c_str());
    SetUpFormula(gara, 2, 0, 4, false);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(gara->AddEntry(Player(first + i), -1.0), 1);
    EXPECT_GE(gara->CreateTournament(), 1) << gara->GetMessage();
    if (gara->GetTournament() == nullptr) return gara;
    EXPECT_GE(gara->GetTournament()->StepForward(), 0);
    EXPECT_EQ(SimulateGaraToEnd(*gara), 1);
    return gara;
  }
  std::unique_ptr<CRecordingPdfDocument> Render(int* result,
                                                std::vector<std::string>* problems = nullptr) {
    auto doc = std::make_unique<CRecordingPdfDocument>();
    *result = RenderClubRankingSections(*ranking_, *doc, problems);
    return doc;
  }
  static std::vector<std::string> OutlineTitles(const CRecordingPdfDocument& doc) {
    std::vector<std::string> titles;
    for (const auto& o : doc.Outlines()) titles.push_back(o->title);
    return titles;
  }
  static bool PageShows(CRecordingPdfDocument& doc, int page, const std::string& text) {
    auto* p = static_cast<CRecordingPdfPage*>(doc.GetPage(page));
    return p && p->FindText(text) != nullptr;
  }

  int32_t ponte_ = 0;
  int32_t citta_ = 0;
  CGara* k4_ = nullptr;
  CGara* k8_ = nullptr;
};

TEST_F(ClubOutputsTest, TheReportOptionsAreHeldToTheDialogsRangesWhenRead) {
  CClassificaSocieta::CPreferences prefs;
  prefs.Load();
  EXPECT_TRUE(prefs.includeClubs && prefs.includePlayers && prefs.includeCompetitions);
  EXPECT_EQ(prefs.playerSort, 1);
  EXPECT_EQ(prefs.clubSort, 1);
  EXPECT_EQ(prefs.playersPerCompetition, 4);

  struct Case {
    int stored;
    int players;
    int playerSort;
    int clubSort;
  };
  const Case cases[] = {{0, 1, 0, 0}, {-5, 1, 0, 0}, {257, 256, 4, 2}, {100000, 256, 4, 2}};
  for (const Case& c : cases) {
    WriteProfileInt("PDF_Settings", "CPS_PPGara2List", c.stored);
    WriteProfileInt("PDF_Settings", "CPS_MemberSortBy", c.stored);
    WriteProfileInt("PDF_Settings", "CPS_SocSortBy", c.stored);
    WriteProfileInt("PDF_Settings", "CPS_SocCheck", c.stored);
    prefs.Load();
    EXPECT_EQ(prefs.playersPerCompetition, c.players) << c.stored;
    EXPECT_EQ(prefs.playerSort, c.playerSort) << c.stored;
    EXPECT_EQ(prefs.clubSort, c.clubSort) << c.stored;
    EXPECT_EQ(prefs.includeClubs, c.stored != 0) << c.stored;
  }

  prefs.includePlayers = false;
  prefs.playersPerCompetition = 12;
  prefs.clubSort = 2;
  EXPECT_EQ(prefs.Save(), 1);
  EXPECT_EQ(GetProfileInt("PDF_Settings", "CPS_MembCheck", 9), 0);
  CClassificaSocieta::CPreferences again;
  again.Load();
  EXPECT_FALSE(again.includePlayers);
  EXPECT_EQ(again.playersPerCompetition, 12);
  EXPECT_EQ(again.clubSort, 2);
}

TEST_F(ClubOutputsTest, CsvAndDetailsHoldTheRankingByteForByte) {
  TwoKnockOuts();
  ASSERT_EQ(Compute(), 1);
  const std::string csv = ClubRankingCsvText(*ranking_);
  // Totals in tenths, competition points with a comma, ";0" where the club has no points, the
  // club name with the separator quoted.
  const std::string expected =
      "#icat; socid; nome soc.; posizione; punti tot.; K4; K8\r\n" +
      StringFormat("0;%d;Tennistavolo Città;1;840;0;84,0\r\n", citta_) +
      StringFormat("0;%d;\"TT \"\"Il Ponte\"\"; Pavia\";2;600;60,0;0\r\n", ponte_);
  EXPECT_EQ(csv, expected);

  const std::string path = Path("out/classifica.csv");
  std::filesystem::create_directories(Path("out"));
  EXPECT_EQ(ranking_->ExportCsv(path), 1);
  EXPECT_EQ(ClubOutputsReadFile(path), expected);

  // The first competition's records in full (points descending, then placing); the second one's
  // quarter-final losers tie, so only its heading and size are checked.
  const std::string dashes = std::string(52, '-') + "\r\n";
  auto line = [](int place, const char* points, CMember* m) {
    return StringFormat("   r: %2d, p: %s, %s\r\n", place, points, m->GetFullDisplayName().c_str());
  };
  const std::string head =
      "Dettagli calcolo punti societa'\r\n" + dashes + "Gara: [K4] > " + k4_->GetName() +
      " > eliminatoria diretta\r\n" + line(1, "24", PlacedAt(k4_, 1).at(0)) +
      line(2, "16", PlacedAt(k4_, 2).at(0)) + line(3, "10", PlacedAt(k4_, 3).at(0)) +
      line(4, "10", PlacedAt(k4_, 4).at(0)) + dashes + "Gara: [K8] > " + k8_->GetName() +
      " > eliminatoria diretta\r\n";
  const std::string details = ClubRankingDetailsText(*ranking_);
  EXPECT_EQ(details.substr(0, head.size()), head);
  EXPECT_EQ(std::count(details.begin(), details.end(), '\n'), 2 + 6 + 10);
  EXPECT_EQ(details.substr(details.size() - dashes.size()), dashes);
  EXPECT_EQ(ranking_->ExportDetails(Path("out/dettagli.txt")), 1);
  EXPECT_EQ(ClubOutputsReadFile(Path("out/dettagli.txt")), details);
}

TEST_F(ClubOutputsTest, FilesThatCannotBeWrittenFailWithTheReasonAndLeaveNothing) {
  TwoKnockOuts();
  ASSERT_EQ(Compute(), 1);
  const std::string missing = Path("no/such/folder/x");
  EXPECT_EQ(ranking_->ExportCsv(missing + ".csv"), -1);
  EXPECT_FALSE(ranking_->GetLastError().empty());
  EXPECT_EQ(ranking_->ExportDetails(missing + ".txt"), 0);
  EXPECT_EQ(ranking_->RenderPdf(missing + ".pdf"), 0);
  EXPECT_FALSE(ranking_->GetLastError().empty());
  EXPECT_FALSE(std::filesystem::exists(Path("no")));
}

TEST_F(ClubOutputsTest, TheSectionsComeInOrderAndTheDocumentOpensOnTheLastRanking) {
  TwoKnockOuts();
  Doubles("D4", 2, 0, 4, 12);
  ASSERT_EQ(Compute(), 1);
  int result = 0;
  auto doc = Render(&result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(OutlineTitles(*doc),
            (std::vector<std::string>{"Punti partecipazione", "Classifica per gara",
                                      "Classifica individuale", "Classifica di societa'"}));
  EXPECT_EQ(doc->FontNames(), (std::vector<std::string>{"Helvetica", "Helvetica-Oblique"}));
  // Three competition tables on one page, the player and club rankings after it; three columns
  // keep the rankings upright.
  ASSERT_EQ(doc->GetPageCount(), 3);
  EXPECT_LT(doc->GetPage(2)->GetWidth(), doc->GetPage(2)->GetHeight());
  EXPECT_TRUE(PageShows(*doc, 0, PdfString(k4_->GetFullName())));
  EXPECT_TRUE(PageShows(*doc, 0, "4 iscritti"));
  EXPECT_TRUE(PageShows(*doc, 0, "----"));
  EXPECT_TRUE(PageShows(*doc, 0, "Pavia - "));
  EXPECT_TRUE(PageShows(*doc, 2, "Classifica di societa' (tutte le fascie)"));
  EXPECT_TRUE(PageShows(*doc, 2, "Soceita'"));
  EXPECT_TRUE(PageShows(*doc, 2, "\xB4"));  // "Il Ponte" has nothing in K8
  EXPECT_TRUE(PageShows(*doc, 2, "60"));
  EXPECT_EQ(doc->OpenActionPage(), doc->GetPage(2));

  // Without the club ranking the document opens on the player ranking.
  ranking_->GetPreferences().includeClubs = false;
  doc = Render(&result);
  EXPECT_EQ(doc->GetPageCount(), 2);
  EXPECT_EQ(doc->OpenActionPage(), doc->GetPage(1));
  EXPECT_TRUE(PageShows(*doc, 1, "Classifica individuale (tutte le fascie)"));
}

TEST_F(ClubOutputsTest, TwentyFiveCompetitionsGiveChunksOfThirteenAndTwelve) {
  OwnClubs();
  for (int i = 0; i < 25; ++i) Final(StringFormat("G%02d", i + 1), 2 * i);
  ASSERT_EQ(Compute(), 1);
  ranking_->GetPreferences().includeCompetitions = false;
  int result = 0;
  auto doc = Render(&result);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(OutlineTitles(*doc),
            (std::vector<std::string>{
                "Punti partecipazione", "Classifica individuale (gare: 1-13/25)",
                "Classifica individuale (gare: 14-25/25)", "Classifica di societa' (gare: 1-13/25)",
                "Classifica di societa' (gare: 14-25/25)"}));
  auto* first = static_cast<CRecordingPdfPage*>(doc->Outlines()[3]->page);
  auto* second = static_cast<CRecordingPdfPage*>(doc->Outlines()[4]->page);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->FindText("Classifica di societa' (gare: 1-13/25) (tutte le fascie)"));
  EXPECT_TRUE(second->FindText("Classifica di societa' (gare: 14-25/25) (tutte le fascie)"));
  EXPECT_TRUE(first->FindText("G13") && !first->FindText("G14"));
  EXPECT_TRUE(second->FindText("G14") && second->FindText("G25"));
  EXPECT_GT(first->GetWidth(), first->GetHeight());
  // Only each section's first chunk moves the open action: the club ranking's first page.
  EXPECT_EQ(doc->OpenActionPage(), first);
}

TEST_F(ClubOutputsTest, TwelveCompetitionsOfFourPlayersFillBoardsOfFiveFiveAndTwo) {
  OwnClubs();
  for (int i = 0; i < 12; ++i) Singles(StringFormat("C%02d", i + 1).c_str(), 2, 0, 4, 4 * i);
  ASSERT_EQ(Compute(), 1);
  ranking_->GetPreferences().includeClubs = false;
  ranking_->GetPreferences().includePlayers = false;
  int result = 0;
  auto doc = Render(&result);
  ASSERT_EQ(result, 1);
  // Each board fills one page.
  ASSERT_EQ(doc->GetPageCount(), 3);
  const int expected[3][2] = {{1, 5}, {6, 10}, {11, 12}};
  for (int page = 0; page < 3; ++page) {
    for (int c = 1; c <= 12; ++c) {
      const bool here = c >= expected[page][0] && c <= expected[page][1];
      const std::string caption = PdfString(doc_->Meeting().Gare().GetAt(c - 1)->GetFullName());
      EXPECT_EQ(PageShows(*doc, page, caption), here) << "page " << page << " C" << c;
    }
  }
}

TEST_F(ClubOutputsTest, ACompetitionWithoutPlacingsIsLeftOutAndTheReportSaysItIsPartial) {
  TwoKnockOuts();
  CGara* empty = Final("KX", 20);
  ASSERT_EQ(Compute(), 1);
  // Every entry of KX sanctioned after the computation: it gives no placing table.
  for (int i = 20; i < 22; ++i) SetEntryFlags(empty, Player(i), 1);

  std::vector<std::string> problems;
  int result = 0;
  auto doc = Render(&result, &problems);
  EXPECT_EQ(result, kClubRankingPdfPartial);
  EXPECT_EQ(problems, (std::vector<std::string>{"Gara KX: nessuna classifica finale"}));
  // The other tables and both rankings are there all the same.
  EXPECT_TRUE(PageShows(*doc, 0, PdfString(k8_->GetFullName())));
  EXPECT_EQ(OutlineTitles(*doc).size(), 4u);

  const std::string path = Path("parziale.pdf");
  EXPECT_EQ(ranking_->RenderPdf(path), kClubRankingPdfPartial);
  EXPECT_EQ(ranking_->GetLastError(), "Gara KX: nessuna classifica finale");
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(ClubOutputsTest, TheWrittenReportReadsBackAndIsPictured) {
  TwoKnockOuts();
  Doubles("D4", 2, 0, 4, 12);
  for (int i = 0; i < 6; ++i) Singles(StringFormat("S%d", i + 1).c_str(), 2, 0, 8, 20 + 8 * i);
  ASSERT_EQ(Compute(), 1);
  const std::string path = Path("classifica societa.pdf");
  ASSERT_EQ(ranking_->RenderPdf(path), 1) << ranking_->GetLastError();
  const std::string text = PdfText(path);
  EXPECT_NE(text.find("Classifica di societa'"), std::string::npos);
  EXPECT_NE(text.find("Classifica individuale"), std::string::npos);
  EXPECT_NE(text.find("TT \"Il Ponte\"; Pavia"), std::string::npos);
  EXPECT_NE(text.find("Tennistavolo Città"), std::string::npos);
  EXPECT_NE(text.find("4 iscritti"), std::string::npos);
  const int pages = PdfPageCount(path);
  ASSERT_GE(pages, 3);
  EXPECT_TRUE(
      RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/club_ranking_competitions.png", 90));
  EXPECT_TRUE(
      RenderPdfPage(path, pages, ::test::ArtifactsFolder() + "/club_ranking_clubs.png", 90));
}

}  // namespace
}  // namespace qorn::test
