// The meeting-wide clubs and players tables and the players list as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "database/societa.h"
#include "foundation/text_helpers.h"
#include "model/member_ref.h"
#include "model/regions.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/pdf_tab_iscritti.h"
#include "platform/atomic_file.h"

namespace qorn::test {
namespace {

// Builds CPdfTabIscritti over a small meeting and compares what it draws or writes with exact
// strings. Each test first enters database players in undrawn competitions, then calls Extract,
// and only then Render or ExportText; the results are read from the recorded pages and outline
// items, or from the file's bytes. Tests share document_ and root_. NewDocument replaces the first
// but leaves root_ as SetUp created it, on the earlier document, so renders into a later document
// pass a null parent.
class TabIscrittiTest : public MeetingPdfTest {
 protected:
  void SetUp() override {
    MeetingPdfTest::SetUp();
    NewDocument();
    root_ = document_->CreateOutline(nullptr, "root");
  }
  // Starts an empty recording with both Helvetica faces added, so that page 0 and the recorded
  // strings belong to the next render alone.
  void NewDocument() {
    document_ = std::make_unique<CRecordingPdfDocument>();
    document_->AddFont(kPdfFontHelvetica);
    document_->AddFont(kPdfFontHelveticaOblique);
  }

  // A competition not drawn, with the database's players of those indexes.
  CGara* Entered(const std::string& sigla, const std::vector<int>& players) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla.c_str());
    // Each entry must be accepted with 1, otherwise the counts the tests expect would not hold. An
    // empty list gives a competition without entries.
    for (int i : players) EXPECT_EQ(gara->AddEntry(Player(i), -1.0), 1);
    return gara;
  }
  CGara* PairOf(const std::string& sigla, int a, int b) {
    CGara* gara = AddGara(doc_->Meeting(), "DMN", sigla.c_str());
    CLeader* pair = NewTeam({Player(a), Player(b)}, 2);
    EXPECT_EQ(gara->AddEntry(pair, -1.0), 1);
    // The local hold on the pair is given up only after AddEntry has taken it, and the pointer is
    // not used afterwards.
    CMemberRef::Adopt(pair).Reset();
    return gara;
  }

  // The player names of the rows drawn, page after page.
  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (int p = 0; p < document_->GetPageCount(); ++p) {
      for (const std::string& s : document_->Page(p)->Strings()) {
        // The prefix test picks the players' names, and the second condition drops the column
        // header, which is the bare word. Names come in drawing order, so a player listed in two
        // tables would appear twice.
        if (s.rfind("Giocatore", 0) == 0 && s != "Giocatore") names.push_back(s);
      }
    }
    return names;
  }
  std::vector<std::string> OutlineTitles() const {
    std::vector<std::string> titles;
    for (const auto& item : document_->Outlines()) titles.push_back(item->title);
    return titles;
  }
  // The index of the page that shows text, -1 when none.
  int PageOf(const std::string& text) {
    for (int p = 0; p < document_->GetPageCount(); ++p) {
      if (document_->Page(p)->FindText(text) != nullptr) return p;
    }
    return -1;
  }

  std::unique_ptr<CRecordingPdfDocument> document_;
  CPdfOutline* root_ = nullptr;
};

TEST_F(TabIscrittiTest, SeventeenCompetitionsGiveTwoPlayersTablesAndOneOutlineItem) {
  // Player 0 goes into all seventeen competitions and players 1 to 17 into one each: eighteen
  // players and 34 entries.
  for (int g = 1; g <= 17; ++g) Entered(StringFormat("G%02d", g), {g, 0});
  CPdfTabIscritti tab(0, doc_->GetClubs());
  ASSERT_GT(tab.Extract(&doc_->Meeting(), 1), 0);
  ASSERT_EQ(tab.Render(document_.get(), root_), 1);

  EXPECT_EQ(OutlineTitles(),
            (std::vector<std::string>{"root", "Elenco societa'", "Tabella globale iscrizioni"}));
  const int first = PageOf("Partecipanti (tabella 1/2)");
  const int second = PageOf("Partecipanti (tabella 2/2)");
  ASSERT_GE(first, 1);
  ASSERT_GT(second, first);
  // Outline item 2 comes after the root and the clubs item. It points to the first of the two
  // tables; the second table gets no item of its own.
  EXPECT_EQ(document_->Outlines()[2]->page, document_->GetPage(first));
  EXPECT_EQ(document_->Page(first)->GetWidth(), kPdfDefaultPageHeight);  // landscape
  for (int g = 1; g <= 17; ++g) {
    const int page = PageOf(StringFormat("G%02d", g));
    // A table holds sixteen competition columns, so G01 to G16 stay on the first page and G17
    // alone moves to the second.
    EXPECT_EQ(page, g <= 16 ? first : second) << g;
    // Competition headers read upwards.
    const CPdfRecText* header = document_->Page(page)->FindText(StringFormat("G%02d", g));
    EXPECT_EQ(header->b, 1) << g;
  }
  // Player 0 entered every competition; player 17 only the last.
  const auto firstStrings = document_->Page(first)->Strings();
  // Sixteen marks in player 0's row, and one for each of players 1 to 16.
  EXPECT_EQ(std::count(firstStrings.begin(), firstStrings.end(), "X"), 16 + 16);
  const auto secondStrings = document_->Page(second)->Strings();
  // G17 was entered by players 17 and 0 only. The other sixteen of the eighteen players still have
  // a row here, each with the not-entered mark counted below.
  EXPECT_EQ(std::count(secondStrings.begin(), secondStrings.end(), "X"), 2);
  EXPECT_EQ(
      std::count(secondStrings.begin(), secondStrings.end(), CPdfTabIscritti::kNotEnteredMark), 16);
}

TEST_F(TabIscrittiTest, ClubsTableListsTheClubsPresentEvenWithoutPlayers) {
  // A meeting whose competitions have no entries: the clubs table only (its empty row), and 0.
  Entered("S0", {});
  {
    CPdfTabIscritti none(0, doc_->GetClubs());
    ASSERT_GT(none.Extract(&doc_->Meeting(), 1), 0);
    EXPECT_EQ(none.Render(document_.get(), root_), 0);
    EXPECT_EQ(document_->GetPageCount(), 1);
    EXPECT_EQ(OutlineTitles(), (std::vector<std::string>{"root", "Elenco societa'"}));
    CPdfTabIscritti withoutClubs(0, nullptr);
    // Without a clubs table neither call needs an Extract before it to fail, and the two report it
    // with different codes: -1 for drawing, -2 for the text file.
    EXPECT_EQ(withoutClubs.Render(document_.get(), root_), -1);
    EXPECT_EQ(withoutClubs.ExportText(Path("x.csv"), ','), -2);
  }

  Entered("S1", {0, 1});
  // The first part left a page in the old recording; a new one makes page 0 the clubs table of
  // this render.
  NewDocument();
  CPdfTabIscritti tab(0, doc_->GetClubs());
  ASSERT_GT(tab.Extract(&doc_->Meeting(), 1), 0);
  ASSERT_EQ(tab.Render(document_.get(), nullptr), 1);
  const auto strings = document_->Page(0)->Strings();
  const std::vector<std::string> head = {"Cod.soc.", "Societa'", "Regione (prov.)"};
  // The search wants the three headers one right after the other, so it also checks the column
  // order, not just their presence.
  EXPECT_TRUE(std::search(strings.begin(), strings.end(), head.begin(), head.end()) !=
              strings.end());
  for (int i : {0, 1}) {
    const int32_t id = Player(i)->GetClubId();
    // Club codes are printed with leading zeros to six digits, for example 42 as 000042.
    EXPECT_NE(document_->Page(0)->FindText(StringFormat("%06d", id)), nullptr) << id;
  }
  EXPECT_NE(document_->Page(0)->FindText("Alfa"), nullptr);
  EXPECT_NE(document_->Page(0)->FindText("Beta"), nullptr);
  EXPECT_NE(document_->Page(0)->FindText("1-3/3"), nullptr);
}

TEST_F(TabIscrittiTest, PlayersAreOrderedByTheGlobalSortMode) {
  // Entered in reverse order; even players belong to "Alfa", odd ones to "Beta". Players of one
  // club keep the order of the walk.
  Entered("S1", {5, 4, 3, 2, 1, 0});
  struct Case {
    int mode;
    std::vector<int> order;
  };
  // The walk meets the players as 5, 4, 3, 2, 1, 0. Mode 2 puts Alfa's 4, 2, 0 before Beta's 5, 3,
  // 1, each club in walk order; mode 0 gives ascending order and mode 5 the order of the walk.
  for (const Case& c : std::vector<Case>{
           {0, {0, 1, 2, 3, 4, 5}}, {2, {4, 2, 0, 5, 3, 1}}, {5, {5, 4, 3, 2, 1, 0}}}) {
    SCOPED_TRACE(c.mode);
    // RowNames reads every page of the document, so each mode needs its own recording.
    NewDocument();
    CPdfTabIscritti tab(c.mode, doc_->GetClubs());
    ASSERT_GT(tab.Extract(&doc_->Meeting(), 1), 0);
    ASSERT_EQ(tab.Render(document_.get(), nullptr), 1);
    std::vector<std::string> expected;
    for (int i : c.order) expected.push_back(Player(i)->GetFullDisplayName());
    EXPECT_EQ(RowNames(), expected);
  }
}

TEST_F(TabIscrittiTest, TextExportWritesEveryPlayerWithTheCompetitionsEntered) {
  Entered("S1", {0, 1});
  // Player 1 is in both competitions, player 0 only in the singles and player 2 only in the pair.
  // The export lists the pair's players one by one, not the pair.
  PairOf("D1", 2, 1);
  // A club name with the separator and quotes is quoted; every other byte stays.
  CSocieta* clubs = doc_->GetClubs();
  const int32_t alfa = Player(0)->GetClubId();
  CSocieta::CSocRecord record;
  ASSERT_TRUE(clubs->GetClub(alfa, &record));
  // The record just read supplies region, nation and province again, so that only the name
  // changes.
  ASSERT_EQ(clubs->UpdateClub("Alfa, \"Sezione\" Nord", record.regionId, record.nationCode, alfa,
                              record.provinceCode),
            1);

  CPdfTabIscritti tab(0, clubs);
  ASSERT_GT(tab.Extract(&doc_->Meeting(), 0), 0);
  const std::string path = Path("attivita.csv");
  ASSERT_EQ(tab.ExportText(path, ','), 1);

  // The club argument brings its own leading blank, because a quoted field has that blank inside
  // the quotes. The marks bring a comma for each competition: ",X," is S1 entered and D1 not,
  // ",,X" the reverse.
  auto line = [&](int i, const std::string& club, const std::string& marks) {
    CMember* p = Player(i);
    CSocieta::CSocRecord r;
    clubs->GetClub(p->GetClubId(), &r);
    return StringFormat("%d, %s, %s, %d,%s, %s%s\r\n", p->GetCardNumber(),
                        p->GetFullDisplayName().c_str(), p->GetBibText().c_str(), p->GetClubId(),
                        club.c_str(), RegionName(r.regionId).c_str(), marks.c_str());
  };
  const std::string expected = "N.Tessera, Giocatore, NS, Cod.soc., Societa', Regione, S1, D1\r\n" +
                               line(0, "\" Alfa, \"\"Sezione\"\" Nord\"", ",X,") +
                               line(1, " Beta", ",X,X") +
                               line(2, "\" Alfa, \"\"Sezione\"\" Nord\"", ",,X");
  std::string written;
  ASSERT_TRUE(ReadWholeFile(path, &written, 1 << 20));
  EXPECT_EQ(written, expected);
  // An empty region name would let the region column match without showing anything, so it must
  // have text.
  EXPECT_NE(RegionName(record.regionId), "");
  // Players 0 and 1 must be of different clubs, so that the file holds both a quoted and a plain
  // club name.
  EXPECT_EQ(Player(1)->GetClubId() != alfa, true);

  // A file that cannot be written: -1, nothing left behind.
  std::ofstream(Path("plain.txt")) << "x";
  // The path uses a regular file as if it were a folder, which makes creating the file fail.
  EXPECT_EQ(tab.ExportText(Path("plain.txt") + "/attivita.csv", ','), -1);
}

}  // namespace
}  // namespace qorn::test
