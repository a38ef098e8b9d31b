// The entry lists of a competition in the meeting document: entries of singles, doubles and
// teams, team compositions, seeds and the competition's absent/retired list, on the recording
// and in one real file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/societa.h"
#include "engines/round.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member_ref.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/pdf_haru.h"
#include "pdf/retired_logic.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
#include "support/temp_env.h"

namespace qorn::test {
namespace {

// Renders the entry section of a competition and reads the result back from the recording by
// outline title, page and table row. A test builds and usually plays a competition, changes seeds,
// outcomes or options, then calls RenderEntries, which replaces the renderer, the recording and
// the parent outline item together. Items, PageOf and RowOf then look at that latest recording, so
// pages obtained from an earlier render must not be used after the next one. The last test writes
// a real file instead and checks it page by page.
class GaraEntriesTest : public MeetingPdfTest {
 protected:
  // Renders the entry lists of gara under a competition item of a fresh renderer.
  int RenderEntries(CGara* gara) {
    MakeRend(SelectAll());
    // The parent item is made here, directly on the recording. The renderer hangs its items under
    // it, and Items() recognises them by this pointer.
    garaItem_ = recording_->CreateOutline(nullptr, gara->GetFullName());
    return rend_->RenderGaraEntries(gara, garaItem_);
  }
  // The titles of the items under the competition's item, in order.
  std::vector<std::string> Items() const {
    std::vector<std::string> titles;
    for (const auto& item : recording_->Outlines()) {
      // Compares the direct parent, so the competition's own item and anything nested deeper stay
      // out of the list.
      if (item->parent == garaItem_) titles.push_back(item->title);
    }
    return titles;
  }
  // Every text shown on the document's pages.
  std::vector<std::string> AllTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < recording_->GetPageCount(); ++i) {
      for (const CPdfRecText& t : recording_->Page(i)->Texts()) texts.push_back(t.text);
    }
    return texts;
  }
  bool Shows(const std::string& text) const {
    const std::vector<std::string> texts = AllTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  // The page of the outline item with that title (null when none).
  const CRecordingPdfPage* PageOf(const std::string& title) const {
    for (const auto& item : recording_->Outlines()) {
      // The first item with this title wins; an item without a page is passed over. The index
      // leads from the general page pointer back to the recorded page, whose texts can be read.
      if (item->title == title && item->page != nullptr) {
        return recording_->Page(recording_->IndexOf(item->page));
      }
    }
    return nullptr;
  }
  // The texts of a page from left to right on the row whose first cell is `first`.
  static std::vector<std::string> RowOf(const CRecordingPdfPage* page, const std::string& first) {
    std::vector<CPdfRecText> row;
    // The anchor only fixes the height of the row and need not be its leftmost cell: looking up a
    // player's name returns a row that starts with the number to the left of it. A text that is
    // not found gives an empty row, which the tests use to show that a row is absent.
    const CPdfRecText* anchor = page->FindText(first);
    if (anchor == nullptr) return {};
    for (const CPdfRecText& t : page->Texts()) {
      // Cells of one row share their y up to rounding, hence a small tolerance instead of
      // equality.
      if (std::abs(t.y - anchor->y) < 0.01) row.push_back(t);
    }
    std::sort(row.begin(), row.end(),
              [](const CPdfRecText& a, const CPdfRecText& b) { return a.x < b.x; });
    std::vector<std::string> texts;
    for (const CPdfRecText& t : row) {
      // Empty cells are dropped, so an index into the result counts the filled cells and matches
      // the column number only while the cells before it are filled.
      if (!t.text.empty()) texts.push_back(t.text);
    }
    return texts;
  }

  // A finished match of gara between two real entrants.
  CTMatch* FirstFinishedMatch(CGara* gara) {
    class Finder : public CDataExtractor {
     public:
      explicit Finder(CGara* gara) : gara_(gara) {}
      int FilterGara(CGara* gara) override { return gara == gara_ ? 1 : 0; }
      int VisitMatch(CTMatch* match) override {
        // The null check keeps the first hit, since the visit goes on returning 1 afterwards.
        // Asking for two real participants makes sure that the outcome a test sets on a side
        // belongs to an actual player. With no such match the result is null, which the caller
        // must check.
        if (found == nullptr && match->GetStatus() >= kMatchFinished &&
            match->CountRealParticipants() == 2) {
          found = match;
        }
        return 1;
      }
      CTMatch* found = nullptr;

     private:
      CGara* gara_;
    } finder(gara);
    EXPECT_EQ(finder.Extract(&doc_->Meeting(), 0), 1);
    return finder.found;
  }

  CPdfOutline* garaItem_ = nullptr;
};

TEST_F(GaraEntriesTest, SinglesListEntriesSeedsAndAbsentList) {
  CGara* gara = Singles("KO", 2, 0, 20, 10);
  // Set once the competition is drawn and played, so it cannot have influenced this draw; it
  // decides how many rows the seeds board has.
  gara->SetSeedCount(3);
  // One retirement in the knock-out gives the competition's absent/retired list.
  CTMatch* match = FirstFinishedMatch(gara);
  ASSERT_NE(match, nullptr);
  // The outcome is changed on a knock-out match, which is why the list below says "Ritirato
  // (tab.)"; an absence in a group reads "Assente (gir.)".
  ASSERT_TRUE(match->SetSideOutcome(0, kOutcomeRetired));
  ASSERT_EQ(RenderEntries(gara), 1);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Iscritti", "Teste di serie", "Assenti/ritirati"}));
  const CRecordingPdfPage* list = PageOf("Assenti/ritirati");
  ASSERT_NE(list, nullptr);
  EXPECT_NE(list->FindText("Gara KO (elenco giocatori)"), nullptr);
  EXPECT_NE(list->FindText("Ritirato (tab.)"), nullptr);

  const CRecordingPdfPage* entries = PageOf("Iscritti");
  ASSERT_NE(entries, nullptr);
  EXPECT_GT(entries->GetWidth(), entries->GetHeight());  // landscape
  EXPECT_NE(entries->FindText("Gara KO - Iscrizioni"), nullptr);
  EXPECT_NE(entries->FindText("Campionati di prova"), nullptr);
  EXPECT_NE(entries->FindText("Partecipanti"), nullptr);
  EXPECT_EQ(RowOf(entries, "ID"),
            (std::vector<std::string>{"ID", "Giocatore", "Punti", "NS.", "Societa'",
                                      "Regione (provincia)", "Settore/categoria"}));
  // Sorted by ranking (the options' default): the best entrant first, with his entry number.
  std::vector<CDocRend::CEntrantRow> rows;
  // Builds the rows in the same order as the printed board, so rows[0] is the best entrant and the
  // first three are the expected seeds.
  ASSERT_EQ(rend_->BuildEntrantRows(gara, rows, kSortByRanking), 20);
  const CDocRend::CEntrantRow& best = rows[0];
  const std::vector<std::string> first = RowOf(entries, best.name);
  // Number, name and points are the first three cells; the later ones may be empty and thus
  // missing from the row.
  ASSERT_GE(first.size(), 3U);
  // The first cell here is the entry number, which need not follow the ranking. On the seeds board
  // the first cell is the position instead.
  EXPECT_EQ(first[0], std::to_string(best.entryNumber));
  EXPECT_EQ(first[2], std::to_string(best.points));

  // The three seeds, best by ranking, numbered by position.
  const CRecordingPdfPage* seeds = PageOf("Teste di serie");
  ASSERT_NE(seeds, nullptr);
  EXPECT_NE(seeds->FindText("Gara KO - Teste di serie"), nullptr);
  EXPECT_EQ(RowOf(seeds, "POS").front(), "POS");
  for (int i = 0; i < 3; ++i) {
    const std::vector<std::string> row = RowOf(seeds, rows[static_cast<size_t>(i)].name);
    ASSERT_FALSE(row.empty()) << i;
    EXPECT_EQ(row[0], std::to_string(i + 1));
  }
  // The entrant ranked fourth must not appear, as the seed count is 3.
  EXPECT_EQ(seeds->FindText(rows[3].name), nullptr);
}

TEST_F(GaraEntriesTest, SeedsAreCappedByTheEntriesAndNeverPrintedForASingleGroup) {
  CGara* four = Singles("K4", 2, 0, 4, 0);
  four->SetSeedCount(8);
  ASSERT_EQ(RenderEntries(four), 1);
  const CRecordingPdfPage* seeds = PageOf("Teste di serie");
  ASSERT_NE(seeds, nullptr);
  // Eight seeds were asked for but four players are entered: the board ends at position 4 and has
  // no row 5.
  EXPECT_FALSE(RowOf(seeds, "4").empty());
  EXPECT_TRUE(RowOf(seeds, "5").empty());

  CGara* group = Singles("SG", 1, 0, 6, 20);
  ASSERT_EQ(RenderEntries(group), 1);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Iscritti"}));

  // Without entries: no board, no item, and the section succeeds.
  CGara* empty = AddGara(doc_->Meeting(), "SMN", "VU");
  ASSERT_EQ(RenderEntries(empty), 1);
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(recording_->GetPageCount(), 0);
  // A null competition gives 0, unlike a competition without entries, which succeeds with 1 and
  // draws nothing.
  EXPECT_EQ(rend_->RenderGaraEntries(nullptr, garaItem_), 0);
}

TEST_F(GaraEntriesTest, TheAbsentListFollowsOnceTheFirstStageIsComplete) {
  // Drawn but not played: the six players form one group of six whose matches are still open.
  CGara* gara = Singles("SG", 1, 0, 6, 0, false, 6);
  class GroupFinder : public CDataExtractor {
   public:
    int EnterGroup(CGroupedMatches* group) override {
      // A later group would overwrite an earlier one, which is harmless with the single group
      // drawn here. A group of another type gives null and stops the test at the assertion below.
      found = dynamic_cast<CRound*>(group);
      return 1;
    }
    CRound* found = nullptr;
  } finder;
  ASSERT_EQ(finder.Extract(&doc_->Meeting(), 0), 1);
  CRound* round = finder.found;
  ASSERT_NE(round, nullptr);
  // One mark for each player, by his index in the group. Mark 1 therefore belongs to the player
  // read with GetPlayer(1) below.
  std::vector<uint8_t> marks(static_cast<size_t>(round->GetPlayerCount()), 0);
  marks[1] = 1;
  ASSERT_GT(round->ApplyAbsences(marks.data(), round->GetPlayerCount(), 1, 0), 0);
  CMember* absentee = round->GetPlayer(1);

  // The absence is already recorded, but with the group unfinished the list is held back.
  ASSERT_EQ(RenderEntries(gara), 1);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Iscritti"}));

  // Playing the remaining matches completes the stage; the next render, on a fresh recording, then
  // includes the list.
  ASSERT_EQ(SimulateGaraToEnd(*gara), 1);
  ASSERT_EQ(RenderEntries(gara), 1);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Iscritti", "Assenti/ritirati"}));
  const CRecordingPdfPage* list = PageOf("Assenti/ritirati");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(RowOf(list, "1"),
            (std::vector<std::string>{"1", absentee->GetDisplayName(false),
                                      absentee->GetClubCodeText(), "Assente (gir.)"}));
}

TEST_F(GaraEntriesTest, TeamsListTheirEntriesAndCompositions) {
  CGara* teams = Teams("TSG", 1, 0, 4, 100);
  // The renderer receives the address of options_, so the change must be made before the section
  // is rendered.
  options_.printTeamCompositions = true;
  ASSERT_EQ(RenderEntries(teams), 1);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Iscritti", "Composizione squadre"}));
  const CRecordingPdfPage* entries = PageOf("Iscritti");
  ASSERT_NE(entries, nullptr);
  EXPECT_EQ(RowOf(entries, "ID"),
            (std::vector<std::string>{"ID", "Squadra", "Punti", "NS.", "Societa'/Tessera",
                                      "Regioni e provincie", "Settori e categorie"}));
  const CRecordingPdfPage* compositions = PageOf("Composizione squadre");
  ASSERT_NE(compositions, nullptr);
  EXPECT_NE(compositions->FindText("Gara TSG"), nullptr);
  // The cast is valid because Teams() enters nothing but leaders made by NewTeam.
  auto* first = static_cast<CLeader*>(teams->Entries().GetMember(0));
  EXPECT_NE(compositions->FindText(first->GetFullDisplayName()), nullptr);
  // Index 2 is the third component, numbered "3" in the table.
  const CMember* component = first->GetComponent(2);
  EXPECT_EQ(RowOf(compositions, component->GetFullDisplayName()),
            (std::vector<std::string>{"3", component->GetFullDisplayName(),
                                      std::to_string(component->GetPoints())}));
  // Four tables of three components, one after the other on the page.
  int headers = 0;
  // The heading "Giocatore" appears once in each table, so counting it counts the teams.
  for (const CPdfRecText& t : compositions->Texts()) headers += t.text == "Giocatore" ? 1 : 0;
  EXPECT_EQ(headers, 4);

  // Without the option no compositions.
  options_.printTeamCompositions = false;
  ASSERT_EQ(RenderEntries(teams), 1);
  EXPECT_EQ(Items(), (std::vector<std::string>{"Iscritti"}));
}

TEST_F(GaraEntriesTest, CompositionsRefuseSinglesInAPairCompetition) {
  CGara* doubles = Doubles("DKO", 2, 0, 4, 20);
  CGara* singles = Singles("KO", 2, 0, 4, 40);
  MakeRend(SelectAll());
  // A singles competition has no compositions: the call succeeds without adding a page.
  EXPECT_EQ(rend_->RenderTeamCompositions(singles, nullptr), 1);
  EXPECT_EQ(recording_->GetPageCount(), 0);
  EXPECT_EQ(rend_->RenderTeamCompositions(doubles, nullptr), 1);
  EXPECT_EQ(recording_->GetPageCount(), 1);
  // A plain player is not a team, so no table is built for him.
  EXPECT_EQ(rend_->BuildTeamTable(Player(1)), nullptr);
  // A pair without components still gets one row.
  CLeader* lone = NewTeam({}, 2);
  auto table = rend_->BuildTeamTable(lone);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetDataRows(), 1);
  EXPECT_EQ(table->GetCell(1, 1)->text, "N.D.");
  // Gives up the test's own reference to the pair, after the last use of it.
  CMemberRef::Adopt(lone).Reset();

  // One single player among the pairs makes the whole section return 0. He is entered last,
  // because the successful render above needs the competition with pairs alone.
  Enter(doubles, Player(70));
  EXPECT_EQ(rend_->RenderTeamCompositions(doubles, nullptr), 0);
  CPdfRend noClubs(&doc_->Meeting(), nullptr, &options_, std::make_unique<CRecordingPdfDocument>());
  // The single player is still entered, yet the result is -1 and not 0: the missing club registry
  // takes precedence.
  EXPECT_EQ(noClubs.RenderTeamCompositions(doubles, nullptr), -1);
}

TEST_F(GaraEntriesTest, AnInternationalRegistryHeadsTheRegionColumnNazione) {
  CGara* gara = Singles("KO", 2, 0, 4);
  const int kind = doc_->GetClubs()->GetKind();
  // The heading follows the registry's kind at the time of rendering, so the kind is changed just
  // for the render and put back before the cells are checked.
  doc_->GetClubs()->SetKind(CSocieta::kKindInternational);
  ASSERT_EQ(RenderEntries(gara), 1);
  doc_->GetClubs()->SetKind(kind);
  const std::vector<std::string> header = RowOf(PageOf("Iscritti"), "ID");
  ASSERT_EQ(header.size(), 7U);
  EXPECT_EQ(header[5], "Nazione");
}

TEST_F(GaraEntriesTest, TheEntriesReadBackFromARealFile) {
  CGara* gara = Singles("KO", 2, 0, 12, 10);
  gara->SetSeedCount(4);
  TempFolder folder;
  const std::string path = folder.File("iscritti.pdf");
  // Without a document argument the renderer creates one itself, which can be saved to disk.
  CPdfRend rend(&doc_->Meeting(), doc_->GetClubs(), &options_);
  ASSERT_NE(rend.GetDocument(), nullptr);
  CPdfOutline* item = rend.GetDocument()->CreateOutline(nullptr, gara->GetFullName());
  ASSERT_EQ(rend.RenderGaraEntries(gara, item), 1);
  std::string error;
  ASSERT_EQ(rend.GetDocument()->SaveToFile(path, &error), 1) << error;
  // One page of entries and one of seeds; nobody was made absent or retired, so no third list
  // follows.
  EXPECT_EQ(PdfPageCount(path), 2);
  EXPECT_EQ(PdfPageSize(path, 1), "842 x 596");
  // Reading page 1 alone proves that the headings stand on the entries page and not on the seeds
  // page.
  const std::string text = PdfText(path, 1, 1);
  for (const char* expected : {"Gara KO - Iscrizioni", "Partecipanti", "Giocatore",
                               "Regione (provincia)", "Settore/categoria"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_NE(PdfText(path, 2, 2).find("Teste di serie"), std::string::npos);
  EXPECT_TRUE(RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/gara_entries.png", 80));
}

}  // namespace
}  // namespace qorn::test
