// The renderer base of the meeting document: the printable entrant rows of real competitions and
// their six sort orders, the selection records and the PDF options of the profile.
#include "pdf/doc_rend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "document/qorn_doc_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/model_state.h"
#include "model/tournament_factory.h"
#include "pdf/pdf_state.h"
#include "platform/profile.h"

namespace qorn::test {
namespace {

using Options = CDocRend::CPdfGlobalAttributes;
using Row = CDocRend::CEntrantRow;

// The base has no output of its own: a renderer that renders and saves nothing.
class DocRendNullRend : public CDocRend {
 public:
  using CDocRend::CDocRend;
  int Render() override { return 1; }
  int Save(const std::string&) override { return 0; }
};

// Fixture over a filled document with a renderer on its first layer: the renderer is given
// pointers to the document's meeting and clubs and to options_, so all three must outlive it.
// Tests may change options_ after SetUp, and the renderer sees the new values on its next call.
class DocRendTest : public QornDocTest {
 protected:
  // The PDF state and the tournament factory are reset before WireProgram, so each test wires the
  // program afresh. The renderer comes last because it needs the filled document.
  void SetUp() override {
    QornDocTest::SetUp();
    ResetPdfState();
    CTournamentFactory::DestroyInstance();
    WireProgram();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    FillDocument(*doc_);
    rend_ = std::make_unique<DocRendNullRend>(&doc_->Meeting(), doc_->GetClubs(), &options_);
  }
  // Undoes SetUp in reverse: the renderer goes before the document whose meeting and clubs it
  // points to, and the base fixture goes last.
  void TearDown() override {
    rend_.reset();
    doc_.reset();
    CTournamentFactory::DestroyInstance();
    ResetPdfState();
    QornDocTest::TearDown();
  }

  // Finds a competition by a linear search for its sigla; the first match wins. A miss records a
  // failure but does not stop the test, and callers use the pointer unchecked, so the sigla must
  // be one that the filled document holds.
  CGara* Gara(const char* sigla) {
    CGare& gare = doc_->Meeting().Gare();
    for (int i = 0; i < gare.Count(); ++i) {
      if (gare.GetAt(i)->GetSigla() == sigla) return gare.GetAt(i);
    }
    ADD_FAILURE() << sigla;
    return nullptr;
  }
  // The entry numbers of the rows, in row order.
  static std::vector<int> EntryOrder(const std::vector<Row>& rows) {
    std::vector<int> order;
    for (const Row& r : rows) order.push_back(r.entryNumber);
    return order;
  }

  std::unique_ptr<CQornDoc> doc_;
  Options options_;
  std::unique_ptr<DocRendNullRend> rend_;
};

TEST_F(DocRendTest, SinglesRowsCarryTheEntrantsData) {
  CGara* singles = Gara("S1");
  // GetMember counts from 0 and entry numbers from 1, so index 2 is entry 3, which is also rows[2]
  // when sorted by entry.
  CMember* third = singles->Entries().GetMember(2);
  third->SetRegionalPoints(777);
  // The key has its top bit set, so it comes through intact only if the row keeps it as an
  // unsigned 32-bit value.
  third->SetTieBreakKey(0xFEDCBA98u);
  third->SetBibNumber(42);
  std::vector<Row> rows;
  ASSERT_EQ(rend_->BuildEntrantRows(singles, rows, kSortByEntry), 6);
  EXPECT_EQ(EntryOrder(rows), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  const Row& row = rows[2];
  EXPECT_EQ(row.member, third);
  EXPECT_EQ(row.name, third->GetFullDisplayName());
  EXPECT_NE(row.name.find("Giocatore02"), std::string::npos);
  EXPECT_EQ(row.points, third->GetNationalPoints());
  EXPECT_EQ(row.bibNumber, 42);
  EXPECT_EQ(row.bibText, third->GetBibText());
  EXPECT_EQ(row.randomKey, 0xFEDCBA98u);
  EXPECT_EQ(row.club, "Alfa");
  EXPECT_EQ(row.region, third->GetClubLocationText(doc_->GetClubs(), false));
  EXPECT_FALSE(row.region.empty());
  EXPECT_EQ(row.region.find("<n.d.>"), std::string::npos);
  EXPECT_EQ(row.categorySector, third->GetCategorySectorText(singles->GetDayNumber(), false));
  EXPECT_EQ(rows[3].club, "Beta");

  // A regional ranking prints the regional points.
  SetActiveRegionIndex(3);
  // The same vector is used again: the rows must be rebuilt, not appended, or rows[2] would still
  // show the national points.
  ASSERT_EQ(rend_->BuildEntrantRows(singles, rows, kSortByEntry), 6);
  EXPECT_EQ(rows[2].points, 777);
  // The region index is set through a free function and not on the renderer, so it is put back
  // here instead of being left for later tests.
  SetActiveRegionIndex(0);
}

TEST_F(DocRendTest, DoublesRowsAreThePairs) {
  CGara* doubles = Gara("D1");
  std::vector<Row> rows;
  ASSERT_EQ(rend_->BuildEntrantRows(doubles, rows, kSortByName), 2);
  // A doubles row stands for a pair through its leader, so the members are not listed one by one:
  // the row count is the number of pairs. The checks below rely on this, hence the ASSERT.
  ASSERT_TRUE(rows[0].member->IsLeader());
  // The printed name of a pair is its players' names.
  EXPECT_EQ(rows[0].name, "Giocatore00 Nome / Giocatore01 Nome");
  EXPECT_EQ(rows[1].name, "Giocatore02 Nome / Giocatore03 Nome");
  EXPECT_EQ(rows[0].name, rows[0].member->GetFullDisplayName());
  // For a pair the club column takes the member's id or note text, where a singles row has the
  // club's name.
  EXPECT_EQ(rows[0].club, rows[0].member->GetIdOrNoteText(false));
  EXPECT_EQ(rows[0].region, rows[0].member->GetClubLocationText(doc_->GetClubs(), false));
  EXPECT_EQ(rows[0].points, rows[0].member->GetNationalPoints());
  EXPECT_EQ(rows[0].bibText, rows[0].member->GetBibText());
}

TEST_F(DocRendTest, NoEntriesNoRows) {
  CGara* empty = AddGara(doc_->Meeting(), "SMN", "E1");
  // Starts with three stale rows to show that the vector is emptied even when there is nothing to
  // put in it.
  std::vector<Row> rows(3);
  EXPECT_EQ(rend_->BuildEntrantRows(empty, rows, -1), 0);
  EXPECT_TRUE(rows.empty());
}

// Each mode's keys in order: a row that differs only in a later key decides by that key.
TEST(DocRendEntrantRowTest, SortModesCompareByTheirKeysInOrder) {
  // Builds a row without a member, so the modes tested here must compare by the row's own fields
  // alone. There are cases for modes 0, 1, 3, 4 and 5, and none for 2.
  auto row = [](int entry, const char* name, int points, uint32_t key, int bib, const char* club,
                const char* region) {
    Row r;
    r.entryNumber = entry;
    r.name = name;
    r.points = points;
    r.randomKey = key;
    r.bibNumber = bib;
    r.club = club;
    r.region = region;
    return r;
  };
  // The other rows are mostly chosen so that later keys would give the opposite answer. In mode 1,
  // "Verdi" has more points, a lower random key and a lower entry number than this row, so base
  // comes first only if the name is compared before them.
  const Row base = row(5, "Rossi", 1000, 50, 10, "Beta", "Lombardia");
  struct Case {
    int mode;
    Row other;     // compared with base
    int expected;  // -1 base first, 1 other first, 0 equal
    const char* what;
  };
  // The unsigned case would flip with signed keys: 0xFFFFFFFF would read as -1 and sort before 50.
  // Mode 3 has no key after the bib number, so entries 5 and 1 with bib 10 compare equal. Mode 4
  // skips the random key: 50 against 0 still counts as equal when club, points and entry number
  // match.
  const Case cases[] = {
      {0, row(6, "Aaa", 9999, 0, 0, "A", "A"), -1, "entry number only"},
      {0, row(5, "Aaa", 9999, 0, 0, "A", "A"), 0, "same entry number"},
      {7, row(4, "Zzz", 0, 99, 99, "Z", "Z"), 1, "outside 1..5: entry number"},
      {-3, row(6, "Aaa", 9999, 0, 0, "A", "A"), -1, "negative: entry number"},
      {1, row(1, "Verdi", 9999, 0, 0, "A", "A"), -1, "name first"},
      {1, row(1, "Rossi", 1001, 0, 0, "A", "A"), 1, "then points descending"},
      {1, row(1, "Rossi", 1000, 49, 0, "A", "A"), 1, "then random key"},
      {1, row(1, "Rossi", 1000, 0xFFFFFFFFu, 0, "A", "A"), -1, "random key unsigned"},
      {1, row(4, "Rossi", 1000, 50, 0, "A", "A"), 1, "then entry number"},
      {1, row(5, "Rossi", 1000, 50, 0, "A", "A"), 0, "equal on every key"},
      {3, row(1, "Aaa", 9999, 0, 11, "A", "A"), -1, "bib ascending"},
      {3, row(1, "Aaa", 9999, 0, 9, "A", "A"), 1, "lower bib first"},
      {3, row(1, "Aaa", 9999, 0, 10, "A", "A"), 0, "equal bibs compare equal"},
      {4, row(1, "Aaa", 9999, 0, 0, "Gamma", "A"), -1, "club first"},
      {4, row(1, "Aaa", 999, 0, 0, "Beta", "A"), -1, "then points descending"},
      {4, row(4, "Aaa", 1000, 0, 0, "Beta", "A"), 1, "then entry number, not name"},
      {4, row(5, "Aaa", 1000, 0, 0, "Beta", "A"), 0, "equal on club, points, entry"},
      {5, row(1, "Aaa", 9999, 0, 0, "Alfa", "Abruzzo"), 1, "region first"},
      {5, row(1, "Aaa", 9999, 0, 0, "Alfa", "Lombardia"), 1, "then club"},
      {5, row(1, "Aaa", 999, 0, 0, "Beta", "Lombardia"), -1, "then points"},
      {5, row(1, "Aaa", 1000, 51, 0, "Beta", "Lombardia"), -1, "then random key"},
      {5, row(4, "Aaa", 1000, 50, 0, "Beta", "Lombardia"), 1, "then entry number"},
      {5, row(5, "Aaa", 1000, 50, 0, "Beta", "Lombardia"), 0, "equal on every key"},
  };
  for (const Case& c : cases) {
    // Less only answers yes or no, so it is asked both ways: true and false means base first,
    // false and true means the other first, and false twice means equal. True twice would fail the
    // checks, as a sort needs a strict order.
    const bool baseFirst = Row::Less(base, c.other, c.mode, 1);
    const bool otherFirst = Row::Less(c.other, base, c.mode, 1);
    EXPECT_EQ(baseFirst, c.expected < 0) << "mode " << c.mode << ": " << c.what;
    EXPECT_EQ(otherFirst, c.expected > 0) << "mode " << c.mode << ": " << c.what;
  }
}

// Ranking order on real entries: points descending, ties by the tie-break keys scrambled with the
// competition's id; -1 takes the options' mode.
TEST_F(DocRendTest, RankingOrderAndTheOptionsMode) {
  CGara* singles = Gara("S1");
  // By points alone the order is entries 2 and 4 (1900 each), then 6 (1800), 3 (1700), 1 (1500)
  // and 5 (1200).
  const int points[6] = {1500, 1900, 1700, 1900, 1200, 1800};
  for (int i = 0; i < 6; ++i) {
    singles->Entries().GetMember(i)->SetNationalPoints(points[i]);
    // The keys are all different: entry 2 gets 7920 and entry 4 gets 23758, so the tie between
    // them has something to be decided by.
    singles->Entries().GetMember(i)->SetTieBreakKey(7919u * static_cast<uint32_t>(i) + 1u);
  }
  // Entries 2 and 4 tie on points (and birth date): the keys scrambled with the competition's id
  // decide. An id whose order differs from seed 0's shows that the seed reaches the comparator.
  const CMember* second = singles->Entries().GetMember(1);
  const CMember* fourth = singles->Entries().GetMember(3);
  // A positive result means that the first argument ranks ahead.
  const bool twoFirstUnseeded = CompareByRanking(second, fourth, 0) > 0;
  // Tries ids from 1 upwards until the sign differs from the one for seed 0; reaching 1000 means
  // none was found, and the ASSERT below stops the test.
  int id = 1;
  while (id < 1000 && (CompareByRanking(second, fourth, id) > 0) == twoFirstUnseeded) ++id;
  ASSERT_LT(id, 1000);
  singles->SetId(id);
  // The loop ended on an id that reverses the unseeded order, so the expected order is its
  // negation.
  const bool twoFirst = !twoFirstUnseeded;
  std::vector<Row> rows;
  ASSERT_EQ(rend_->BuildEntrantRows(singles, rows, kSortByRanking), 6);
  std::vector<int> order = EntryOrder(rows);
  const std::vector<int> expected =
      twoFirst ? std::vector<int>{2, 4, 6, 3, 1, 5} : std::vector<int>{4, 2, 6, 3, 1, 5};
  EXPECT_EQ(order, expected);

  // The renderer was built before this change, so mode -1 must read the options at the time of the
  // call.
  options_.sortSubscribersBy = kSortByRanking;
  ASSERT_EQ(rend_->BuildEntrantRows(singles, rows, -1), 6);
  EXPECT_EQ(EntryOrder(rows), expected);
  options_.sortSubscribersBy = kSortByEntry;
  ASSERT_EQ(rend_->BuildEntrantRows(singles, rows, -1), 6);
  EXPECT_EQ(EntryOrder(rows), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // The club order groups "Alfa" (entries 1, 3, 5) before "Beta", best points first.
  ASSERT_EQ(rend_->BuildEntrantRows(singles, rows, kSortByClub), 6);
  // Alfa gives 3 (1700), 1 (1500), 5 (1200). In Beta, entries 2 and 4 tie at 1900 and go by entry
  // number, whatever the scrambled keys say, followed by 6 (1800).
  EXPECT_EQ(EntryOrder(rows), (std::vector<int>{3, 1, 5, 2, 4, 6}));
}

TEST_F(DocRendTest, OptionsDefaultsWithoutProfileValues) {
  Options fresh;
  // A new object and a loaded one differ: the constructor leaves treeLowerCaption and
  // noPageOffsetter false, while Load with no stored values turns both on.
  EXPECT_EQ(fresh.sortSubscribersBy, 2);
  EXPECT_FALSE(fresh.treeLowerCaption);
  EXPECT_FALSE(fresh.noPageOffsetter);
  fresh.Load();
  EXPECT_EQ(fresh.sortSubscribersBy, 2);
  EXPECT_EQ(fresh.globalSortSubscribersBy, 0);
  EXPECT_EQ(fresh.topABPrintableTreeMaxDepth, 4);
  EXPECT_TRUE(fresh.treeLowerCaption);
  EXPECT_TRUE(fresh.noPageOffsetter);
  EXPECT_FALSE(fresh.viewerAutoRun);
  EXPECT_TRUE(fresh.includeGlobalMemberList);
  EXPECT_TRUE(fresh.includeGlobalAbsentMembersList);
  EXPECT_FALSE(fresh.roundsCompactNotation);
  EXPECT_TRUE(fresh.useETTU);
  EXPECT_TRUE(fresh.showTopPlayers);
  EXPECT_TRUE(fresh.printTeamCompositions);
}

TEST_F(DocRendTest, OptionsStoreAndLoadRoundTrip) {
  Options written;
  // Loads first so that every field starts from its profile default; each one is then set to
  // something else, so a value that was not stored or not read back shows up as the default.
  written.Load();
  written.sortSubscribersBy = 5;
  written.globalSortSubscribersBy = 2;
  written.topABPrintableTreeMaxDepth = 7;
  written.treeLowerCaption = false;
  written.noPageOffsetter = false;
  written.viewerAutoRun = true;
  written.includeGlobalMemberList = false;
  written.includeGlobalAbsentMembersList = false;
  written.roundsCompactNotation = true;
  written.useETTU = false;
  written.showTopPlayers = false;
  written.printTeamCompositions = false;
  ASSERT_TRUE(written.Store());
  // The fallback -9 is never stored here, so a missing key cannot pass for a written value.
  EXPECT_EQ(GetProfileInt(Options::kSection, "SortSubscribersBy", -9), 5);
  EXPECT_EQ(GetProfileInt(Options::kSection, "GlobalSortSubscribersBy", -9), 2);
  EXPECT_EQ(GetProfileInt(Options::kSection, "ViewerAutoRun", -9), 1);
  EXPECT_EQ(GetProfileInt(Options::kSection, "UseETTU", -9), 0);
  // This option is not written to the profile, so the false set above is lost and the next Load
  // gives true.
  EXPECT_FALSE(UserProfile().HasValue(Options::kSection, "PrintTeamCompositions"));

  Options read;
  read.Load();
  EXPECT_EQ(read.sortSubscribersBy, 5);
  EXPECT_EQ(read.globalSortSubscribersBy, 2);
  EXPECT_EQ(read.topABPrintableTreeMaxDepth, 7);
  EXPECT_FALSE(read.treeLowerCaption);
  EXPECT_FALSE(read.noPageOffsetter);
  EXPECT_TRUE(read.viewerAutoRun);
  EXPECT_FALSE(read.includeGlobalMemberList);
  EXPECT_FALSE(read.includeGlobalAbsentMembersList);
  EXPECT_TRUE(read.roundsCompactNotation);
  EXPECT_FALSE(read.useETTU);
  EXPECT_FALSE(read.showTopPlayers);
  EXPECT_TRUE(read.printTeamCompositions);  // set by every load

  // Changing only the global order keeps the competitions' order.
  read.globalSortSubscribersBy = 1;
  ASSERT_TRUE(read.Store());
  // Store writes the whole set, so the 5 survives because Load had read it into the same object.
  EXPECT_EQ(GetProfileInt(Options::kSection, "SortSubscribersBy", -9), 5);
  EXPECT_EQ(GetProfileInt(Options::kSection, "GlobalSortSubscribersBy", -9), 1);
}

TEST_F(DocRendTest, SortModeOutOfRangeIsKeptAndSortsByEntry) {
  // Written straight to the profile, past the options class, to show that neither Load nor Store
  // corrects the value.
  ASSERT_TRUE(WriteProfileInt(Options::kSection, "SortSubscribersBy", 7));
  options_.Load();
  EXPECT_EQ(options_.sortSubscribersBy, 7);
  CGara* singles = Gara("S1");
  // Ranked by points these entries would come out as 4, 2, 6, 3, 1, 5, so the plain entry order
  // below shows that mode 7 does not fall back to the ranking.
  const int points[6] = {1500, 1900, 1700, 1950, 1200, 1800};
  for (int i = 0; i < 6; ++i) singles->Entries().GetMember(i)->SetNationalPoints(points[i]);
  std::vector<Row> rows;
  ASSERT_EQ(rend_->BuildEntrantRows(singles, rows, -1), 6);
  EXPECT_EQ(EntryOrder(rows), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  ASSERT_TRUE(options_.Store());
  EXPECT_EQ(GetProfileInt(Options::kSection, "SortSubscribersBy", -9), 7);
}

TEST(DocRendExportItemTest, StateFollowsTheFlags) {
  CDocRend::CGaraExportItem item;
  EXPECT_EQ(item.GetState(), 1);
  EXPECT_EQ(item.GetFlags(), 0x1F);
  EXPECT_EQ(item.GetTreeLevel(), 0);
  EXPECT_EQ(item.GetGara(), nullptr);
  // State 0 means no flag at all, 1 means all five low bits are set, and 2 is anything between.
  // Bits above the five do not spoil a full set (0x3F gives 1), but they do count as a selection:
  // 0x20 alone gives 2.
  const struct {
    int flags;
    int state;
  } cases[] = {{0x1F, 1}, {0x05, 2}, {0, 0}, {0x10, 2}, {0x3F, 1}, {0x20, 2}};
  for (const auto& c : cases) {
    item.SetFlags(c.flags);
    EXPECT_EQ(item.GetState(), c.state) << c.flags;
    EXPECT_EQ(item.IsSelected(), c.state != 0) << c.flags;
    // The flags come back as they were set, with bits outside 0x1F kept.
    EXPECT_EQ(item.GetFlags(), c.flags);
  }
}

TEST_F(DocRendTest, SelectionIsACopyOfOneItemPerCompetition) {
  std::vector<CDocRend::CGaraExportItem> items;
  CGare& gare = doc_->Meeting().Gare();
  for (int i = 0; i < gare.Count(); ++i) items.emplace_back(gare.GetAt(i));
  items[1].SetFlags(kExportEntries | kExportKnockout);
  items[1].SetTreeLevel(2);
  rend_->SetSelection(items);
  // Clearing the caller's item after SetSelection must not reach the renderer: its copy still has
  // state 2 and tree level 2.
  items[1].SetFlags(0);
  ASSERT_EQ(rend_->GetSelection().size(), 3u);
  EXPECT_EQ(rend_->GetSelection()[1].GetGara(), Gara("D1"));
  EXPECT_EQ(rend_->GetSelection()[1].GetState(), 2);
  EXPECT_EQ(rend_->GetSelection()[1].GetTreeLevel(), 2);
  // Item 0 was never changed, so it keeps the full default selection.
  EXPECT_EQ(rend_->GetSelection()[0].GetState(), 1);
}

}  // namespace
}  // namespace qorn::test
