// The medal table: the medal store's rules as a table of placings, the walk over competitions
// drawn and played through the program's formats, the text file's bytes and the PDF.
#include "rankings/medal_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "database/societa.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/round.h"
#include "engines/standings.h"
#include "foundation/text_helpers.h"
#include "model/iscritti.h"
#include "model/member_ref.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/pdf_recording.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"

namespace qorn {
namespace {

using test::AddGara;
using test::NewTeam;
using test::PdfText;
using test::RenderPdfPage;

class MedalTableTest : public test::MeetingPdfTest {
 protected:
  // The ranker was handed the registry and the meeting of doc_, so it is destroyed before the base
  // class takes its own things down.
  void TearDown() override {
    ranker_.reset();
    test::MeetingPdfTest::TearDown();
  }
  // Runs a new ranking over the meeting as it stands now and keeps it in ranker_. Changes to
  // entries or flags must therefore be made before the call. A second call destroys the former
  // ranker, and with it the references returned earlier. EXPECT is used because the ASSERT macros
  // return without a value and do not compile in a function that returns one.
  CMedalRanker& Rank() {
    ranker_ = std::make_unique<CMedalRanker>();
    ranker_->SetClubs(doc_->GetClubs());
    EXPECT_EQ(ranker_->Run(&doc_->Meeting()), 1);
    return *ranker_;
  }
  // The kind of the person's medal in the competition, -1 for none.
  int MedalOf(const CGara* gara, const CMember* player) const {
    MedalRecord r;
    return ranker_->Medalist().GetMedal(gara, player, &r) ? r.kind : -1;
  }
  // Counts the medal holders among the first 160 members of the database. Medals of a pair are
  // held by its players, so a winning pair would count as two here. A player with a higher index
  // would be missed.
  int MedalsIn(const CGara* gara) const {
    int n = 0;
    for (int i = 0; i < 160; ++i) n += MedalOf(gara, doc_->GetDatabase()->MemberAt(i)) >= 0;
    return n;
  }
  std::string ClubName(const CMember* m) const {
    return doc_->GetClubs()->GetClubName(m->GetClubId());
  }

  std::unique_ptr<CMedalRanker> ranker_;
};

// ---- The medal store ----

struct MedalCase {
  const char* name;
  std::vector<std::pair<int, bool>> placings;  // (place, settled) of entrants 0, 1, ...
  // Says that the final, or the third place below, is still to be decided. The test passes it on
  // through SetPending before the placings are added.
  bool finalPending;
  bool thirdPending;
  std::vector<int> kinds;  // expected kind per entrant, -1 none
  // What AddCompetition returns: 1 normally, and 0 when all placings share one place and no medal
  // is given.
  int result;
};

TEST_F(MedalTableTest, MedalsFollowTheDistinctPlaces) {
  // Medals go by the rank of a place among the distinct places, not by its number. In the
  // knock-out without third place the distinct places are 0, 1, 3 and 7, so both entrants on 3
  // take bronze and those on 7 nothing. Without the winner they are 1, 3 and 7, and these become
  // gold, silver and bronze. Unsettled places still use up their medal: with an open final, place
  // 3 stays bronze while nobody has gold or silver.
  const MedalCase kCases[] = {
      {"single group of four",
       {{0, true}, {1, true}, {2, true}, {3, true}},
       false,
       false,
       {0, 1, 2, -1},
       1},
      {"knock-out without third place",
       {{0, true}, {1, true}, {3, true}, {3, true}, {7, true}, {7, true}},
       false,
       false,
       {0, 1, 2, 2, -1, -1},
       1},
      {"knock-out with third place",
       {{0, true}, {1, true}, {2, true}, {3, true}, {7, true}},
       false,
       false,
       {0, 1, 2, -1, -1},
       1},
      {"undecided third place",
       {{0, true}, {1, true}, {2, false}, {3, false}, {7, true}},
       false,
       true,
       {0, 1, -1, -1, -1},
       1},
      {"undecided final",
       {{0, false}, {1, false}, {3, true}, {3, true}},
       true,
       false,
       {-1, -1, 2, 2},
       1},
      // The winner was disqualified: nobody is renumbered.
      {"disqualified winner",
       {{1, true}, {3, true}, {3, true}, {7, true}, {7, true}, {7, true}, {7, true}},
       false,
       false,
       {0, 1, 1, 2, 2, 2, 2},
       1},
      {"one distinct place", {{0, true}, {0, true}}, false, false, {-1, -1}, 0},
  };
  CGara* gara = AddGara(doc_->Meeting(), "SMN", "M1");
  for (const MedalCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The store is new for each case while the competition is shared, so the medals of one case
    // cannot block those of the next.
    CMedalist medalist;
    std::vector<MedalPlacing> records;
    for (size_t i = 0; i < c.placings.size(); ++i) {
      records.push_back(
          MedalPlacing{c.placings[i].first, Player(static_cast<int>(i)), c.placings[i].second});
    }
    // The second argument selects the match that is pending: true for the final, false for the
    // third place.
    if (c.finalPending) medalist.SetPending(gara, true, true);
    if (c.thirdPending) medalist.SetPending(gara, false, true);
    EXPECT_EQ(medalist.AddCompetition(gara, records), c.result);
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      MedalRecord r;
      const bool has = medalist.GetMedal(gara, Player(static_cast<int>(i)), &r);
      EXPECT_EQ(has ? r.kind : -1, c.kinds[i]) << "entrant " << i;
    }
  }
}

TEST_F(MedalTableTest, SharedMedalsClubRowsAndTheirOrder) {
  CMedalist medalist;
  CGara* singles = AddGara(doc_->Meeting(), "SMN", "S1");
  CGara* other = AddGara(doc_->Meeting(), "SMN", "S2");
  CGara* doubles = AddGara(doc_->Meeting(), "DMN", "D1");
  // Players 0 and 2 are of one club, 1 and 3 of another.
  EXPECT_EQ(medalist.AddMedal(kMedalGold, singles, Player(0), 1), 1);
  EXPECT_EQ(medalist.AddMedal(kMedalGold, other, Player(2), 1), 1);
  // A person keeps his first medal of a competition.
  EXPECT_EQ(medalist.AddMedal(kMedalSilver, other, Player(2), 1), 1);
  CLeader* pair = NewTeam({Player(1), Player(3)}, 2);
  // A pair is split into one record per player, hence the result 2. Each record carries n = 2 and
  // is worth 1/n, so the two halves add up to one whole gold when both players are of the same
  // club.
  EXPECT_EQ(medalist.AddMedal(kMedalGold, doubles, pair, 1), 2);
  CMemberRef::Adopt(pair).Reset();
  // The rows exist only after this call, which sums the records by the club of each player.
  ASSERT_EQ(medalist.BuildClubTable(doc_->GetClubs()), 1);

  const std::vector<MedalRow>& rows = medalist.GetRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].club, Player(0)->GetClubId());
  EXPECT_DOUBLE_EQ(rows[0].gold, 2.0);
  EXPECT_DOUBLE_EQ(rows[0].silver, 0.0);
  EXPECT_EQ(rows[1].club, Player(1)->GetClubId());
  EXPECT_DOUBLE_EQ(rows[1].gold, 1.0);  // 0.5 + 0.5

  const std::vector<MedalDetail> details = medalist.GetClubDetails(Player(1)->GetClubId());
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(details[0].n, 2);
  EXPECT_EQ(MedalValueText(details[0].n), "1/2");
  EXPECT_EQ(MedalShortName(details[0].kind), "Oro");

  // Equal sums: the higher club code first.
  CMedalist tie;
  // One bronze each leaves the two clubs level in every kind, so only the club code is left to
  // order them.
  tie.AddMedal(kMedalBronze, singles, Player(0), 1);
  tie.AddMedal(kMedalBronze, singles, Player(1), 1);
  tie.BuildClubTable(doc_->GetClubs());
  ASSERT_EQ(tie.GetRows().size(), 2u);
  EXPECT_GT(tie.GetRows()[0].club, tie.GetRows()[1].club);
}

TEST_F(MedalTableTest, TallyRefusesAnUnknownKind) {
  MedalTally tally;
  EXPECT_TRUE(tally.AddAll({{nullptr, kMedalGold, 2}, {nullptr, kMedalBronze, 1}}));
  // The silver before the unknown kind 3 is added and the gold after it is not: the walk stops at
  // the bad record and keeps what it has summed so far. That is why gold stays at 0.5, from the
  // single n = 2 record of the first call.
  EXPECT_FALSE(tally.AddAll({{nullptr, kMedalSilver, 1}, {nullptr, 3, 1}, {nullptr, 0, 1}}));
  EXPECT_DOUBLE_EQ(tally.gold, 0.5);
  EXPECT_DOUBLE_EQ(tally.silver, 1.0);
  EXPECT_DOUBLE_EQ(tally.bronze, 1.0);

  // A record of no known kind makes the store inconsistent: the table is refused.
  CMedalist medalist;
  // The result of AddMedal is not looked at here; the unknown kind has to surface when the table
  // is built.
  medalist.AddMedal(3, AddGara(doc_->Meeting(), "SMN", "X1"), Player(0), 1);
  EXPECT_THROW(medalist.BuildClubTable(doc_->GetClubs()), std::logic_error);
}

// ---- The walk ----

TEST_F(MedalTableTest, SingleGroupGivesTheFirstThreeStandings) {
  CGara* gara = Singles("G1", 1, 0, 4);
  CTournament* t = gara->GetTournament();
  std::vector<CGroupStandingsRow> rows;
  // The medals are compared with the standings the tournament itself computes, so the test does
  // not depend on who happened to win the played matches.
  ASSERT_EQ(t->GetGroupStandings(1, 0, rows), 1);
  ASSERT_EQ(rows.size(), 4u);
  Rank();
  EXPECT_EQ(MedalOf(gara, rows[0].member), kMedalGold);
  EXPECT_EQ(MedalOf(gara, rows[1].member), kMedalSilver);
  EXPECT_EQ(MedalOf(gara, rows[2].member), kMedalBronze);
  EXPECT_EQ(MedalOf(gara, rows[3].member), -1);
}

TEST_F(MedalTableTest, PlayerDisqualifiedInASingleGroupGetsNoMedal) {
  // Three players: the standings put a disqualified player last, which is still a bronze place.
  CGara* gara = Singles("G1", 1, 0, 3, 0, true, 3);
  CTournament* t = gara->GetTournament();
  std::vector<CGroupStandingsRow> before;
  // The standings are read before the flag is set, because setting it moves the player to the last
  // place. before[0] is thus the player who had won the group.
  ASSERT_EQ(t->GetGroupStandings(1, 0, before), 1);
  auto* round = dynamic_cast<CRound*>(t->GetGroup(0));
  ASSERT_NE(round, nullptr);
  // Disqualified only (no exclusion bit): the group dialogs can set it so.
  CMember* disqualified = before[0].member;
  // The flag has to be set before Rank(), which reads the group as it is at that moment.
  round->SetExclusionFlags(disqualified, kExclusionDisqualified);
  Rank();
  EXPECT_EQ(MedalOf(gara, disqualified), -1);
  // The three players fill three medal places, but the disqualified one's is not handed on, so two
  // medals are left.
  EXPECT_EQ(MedalsIn(gara), 2);
}

struct MedalKnockoutCase {
  const char* name;
  int thirdPlace;
  // Gold, silver and two bronzes make 4 when both losing semifinalists share the third place. With
  // a match for it only its winner has bronze, which makes 3.
  int expectedMedals;
};

TEST_F(MedalTableTest, KnockoutGivesBronzeByItsThirdPlaceMatch) {
  const MedalKnockoutCase kCases[] = {{"without third place", 0, 4}, {"with third place", 1, 3}};
  for (const MedalKnockoutCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Clearing the meeting leaves the K1 of the current case as the only competition the ranker
    // walks.
    doc_->Meeting().Gare().Clear();
    CGara* gara = AddGara(doc_->Meeting(), "SMN", "K1");
    SetUpFormula(gara, 2, 0, 0, false);
    gara->SetThirdPlaceMatch(c.thirdPlace);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(gara->AddEntry(Player(i), -1.0), 1);
    DrawAndPlay(gara, true);
    ASSERT_TRUE(gara->IsConcluded());
    CTournament* t = gara->GetTournament();
    // The first argument counts rounds back from the end: 0 is the final, 1 the semifinals and 2
    // the quarterfinals.
    const std::vector<CGTree*>* finals = t->GetRoundRecord(0, 0);
    const std::vector<CGTree*>* semis = t->GetRoundRecord(1, 0);
    // The pointers are tested first, so a missing round fails the test here instead of being
    // dereferenced.
    ASSERT_TRUE(finals && semis && !finals->empty() && semis->size() == 2u);
    Rank();
    EXPECT_EQ(MedalOf(gara, (*finals)[0]->GetWinner()), kMedalGold);
    EXPECT_EQ(MedalOf(gara, (*finals)[0]->GetLoser()), kMedalSilver);
    EXPECT_EQ(MedalsIn(gara), c.expectedMedals);
    int bronzes = 0;
    for (CGTree* semi : *semis) bronzes += MedalOf(gara, semi->GetLoser()) == kMedalBronze;
    EXPECT_EQ(bronzes, c.thirdPlace == 0 ? 2 : 1);
  }
}

TEST_F(MedalTableTest, DisqualifiedKnockoutWinnerShiftsTheMedals) {
  CGara* gara = AddGara(doc_->Meeting(), "SMN", "K1");
  SetUpFormula(gara, 2, 0, 0, false);
  gara->SetThirdPlaceMatch(0);
  for (int i = 0; i < 8; ++i) ASSERT_EQ(gara->AddEntry(Player(i), -1.0), 1);
  DrawAndPlay(gara, true);
  CTournament* t = gara->GetTournament();
  CGTree* final = (*t->GetRoundRecord(0, 0))[0];
  CIscrizione entry;
  // GetEntryOf fills a copy, so the changed flags count only once SetEntryOf has written the entry
  // back. This happens after the matches were played: the tree still names the player as winner of
  // the final, and only the ranking leaves him out.
  ASSERT_TRUE(gara->Entries().GetEntryOf(final->GetWinner(), &entry));
  entry.flags = 2;  // "Problemi disciplinari"
  ASSERT_TRUE(gara->Entries().SetEntryOf(final->GetWinner(), entry));
  Rank();
  EXPECT_EQ(MedalOf(gara, final->GetWinner()), -1);
  EXPECT_EQ(MedalOf(gara, final->GetLoser()), kMedalGold);
  for (CGTree* semi : *t->GetRoundRecord(1, 0)) {
    EXPECT_EQ(MedalOf(gara, semi->GetLoser()), kMedalSilver);
  }
  for (CGTree* quarter : *t->GetRoundRecord(2, 0)) {
    EXPECT_EQ(MedalOf(gara, quarter->GetLoser()), kMedalBronze);
  }
  // With the winner gone the remaining places move up as whole groups: 1 gold for the losing
  // finalist, 2 silvers for the semifinals and 4 bronzes for the quarterfinals.
  EXPECT_EQ(MedalsIn(gara), 7);
}

TEST_F(MedalTableTest, ConsolationTopXDoublesAndTheCounters) {
  CGara* consolation = Singles("GC", 0, 0, 16, 0, true, 4, true);
  CGara* top4 = Singles("T4", 3, 4, 16, 20);
  CGara* doubles = Doubles("D1", 2, 0, 8, 40);
  CGara* open = Singles("AP", 2, 0, 8, 60, false);
  CGara* notValid = Singles("NV", 2, 0, 8, 70);
  notValid->SetValidForMedals(false);
  // Without a second sheet the check that the consolation gives no medals would prove nothing.
  ASSERT_GE(consolation->GetTournament()->GetSheetCount(), 2);
  ASSERT_TRUE(top4->IsConcluded());

  CMedalRanker& ranker = Rank();
  // The five competitions split into 3 counted, 1 not concluded ("AP") and 1 switched off for
  // medals ("NV").
  EXPECT_EQ(ranker.GetTotalCount(), 5);
  EXPECT_EQ(ranker.GetCountedCount(), 3);
  EXPECT_EQ(ranker.GetNotConcludedCount(), 1);
  EXPECT_EQ(ranker.GetNotValidCount(), 1);
  EXPECT_EQ(MedalsIn(open), 0);
  EXPECT_EQ(MedalsIn(notValid), 0);
  // The consolation sheet gives nothing: gold, silver and the third place's winner.
  EXPECT_EQ(MedalsIn(consolation), 3);

  // The Top 4's last stage decides its medals.
  CTournament* t = top4->GetTournament();
  // With no stage at all the index would be -1; the ASSERT below stops the test before a null
  // stage is used.
  CGroupedMatches* last = t->GetTopXStage(t->GetTopXStageCount() - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(MedalOf(top4, last->GetRankedPlayer(0)), kMedalGold);
  EXPECT_EQ(MedalOf(top4, last->GetRankedPlayer(1)), kMedalSilver);

  // Each player of the winning pair holds half a gold.
  CGTree* final = (*doubles->GetTournament()->GetRoundRecord(0, 0))[0];
  // The cast holds because the entrants of a doubles are pairs. The medals are looked up through
  // the two components, since the store keeps them under the players and not under the pair.
  auto* pair = static_cast<CLeader*>(final->GetWinner());
  for (int i = 0; i < 2; ++i) {
    MedalRecord r;
    ASSERT_TRUE(ranker.Medalist().GetMedal(doubles, pair->GetComponent(i), &r));
    EXPECT_EQ(r.kind, kMedalGold);
    EXPECT_EQ(r.n, 2);
  }

  CPropertyList info;
  ranker.GetInfo(&info, 0);
  // The size is asserted before index 4 is read. That last property repeats the count of
  // competitions not valid for medals.
  ASSERT_EQ(info.size(), 5u);
  EXPECT_EQ(info[4].label, "Gare non valide x punti sqaudra");
  EXPECT_EQ(info[4].value, "1");
}

// ---- Outputs ----

TEST_F(MedalTableTest, TextFileBytes) {
  CMedalist medalist;
  CGara* singles = AddGara(doc_->Meeting(), "SMN", "S1");
  CGara* doubles = AddGara(doc_->Meeting(), "DMN", "D1");
  medalist.AddMedal(kMedalGold, singles, Player(0), 1);
  medalist.AddMedal(kMedalBronze, singles, Player(1), 1);
  CLeader* pair = NewTeam({Player(2), Player(3)}, 2);
  medalist.AddMedal(kMedalSilver, doubles, pair, 1);
  CMemberRef::Adopt(pair).Reset();
  // The registry arrives with BuildClubTable, so writing before it gives -1. This differs from the
  // 0 for a path that cannot be written, tested at the end.
  EXPECT_EQ(medalist.WriteText(Path("nessuno.txt")), -1);  // no registry yet
  medalist.BuildClubTable(doc_->GetClubs());

  const int alfa = Player(0)->GetClubId();
  const int beta = Player(1)->GetClubId();
  const std::string p0 = Player(0)->GetFullDisplayName();
  const std::string p1 = Player(1)->GetFullDisplayName();
  const std::string p2 = Player(2)->GetFullDisplayName();
  const std::string p3 = Player(3)->GetFullDisplayName();
  std::string expected = ";-------[gold]-[silver]-[bronze]-[TOT]----------------\r\n";
  // The columns are club code, gold, silver, bronze, total and name. Both clubs total 1.50, so the
  // total does not decide their order: Alfa comes first through its gold.
  const std::string lineA = StringFormat("%05d;   1.00;   0.50;   0.00;   1.50;    Alfa\r\n", alfa);
  const std::string lineB = StringFormat("%05d;   0.00;   0.50;   1.00;   1.50;    Beta\r\n", beta);
  const std::string totals =
      "; ----------------------------------------------------\r\n"
      "TOTAL;   1.00;   1.00;   1.00; GARE: 2\r\n";
  // The club lines and totals come first, then the separator, then each club's line with its
  // medals by kind, and at the end the totals again. A kind the club does not hold has no section:
  // Alfa has no bronze and Beta no gold.
  expected += lineA + lineB + totals;
  expected += "\r\n===================================================================\r\n";
  expected += lineA;
  expected += "   ---[Gold]----------------------------------------\r\n";
  expected += "        S1 :   1.00 :   " + p0 + "\r\n       TOT :   1.00\r\n\r\n";
  expected += "   ---[Silver]----------------------------------------\r\n";
  expected += "        D1 :   0.50 :   " + p2 + "\r\n       TOT :   0.50\r\n\r\n";
  expected += lineB;
  expected += "   ---[Silver]----------------------------------------\r\n";
  expected += "        D1 :   0.50 :   " + p3 + "\r\n       TOT :   0.50\r\n\r\n";
  expected += "   ---[Bronze]----------------------------------------\r\n";
  expected += "        S1 :   1.00 :   " + p1 + "\r\n       TOT :   1.00\r\n\r\n";
  expected += totals;
  // Among equal clubs the higher code would go first. As Alfa has the lower one, its first place
  // above cannot come from that rule.
  ASSERT_LT(alfa, beta);

  ASSERT_EQ(medalist.WriteText(Path("medaglie.txt")), 1);
  EXPECT_EQ(ReadText(Path("medaglie.txt")), expected);
  // The missing folder is not created on the way; the write just returns 0.
  EXPECT_EQ(medalist.WriteText(Path("manca/medaglie.txt")), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("manca")));
}

TEST_F(MedalTableTest, PdfBoardsOutlineAndFile) {
  Singles("S1", 2, 0, 8);
  Doubles("D1", 2, 0, 4, 20);
  CMedalRanker& ranker = Rank();

  CRecordingPdfDocument recording;
  ASSERT_EQ(ranker.RenderPdf(recording), 1);
  // Asserting the size protects the three index reads that follow.
  ASSERT_EQ(recording.Outlines().size(), 3u);
  EXPECT_EQ(recording.Outlines()[0]->title, "Medagliere");
  EXPECT_EQ(recording.Outlines()[1]->title, "Societa'");
  EXPECT_EQ(recording.Outlines()[2]->title, "Medaglie per societa'");

  const std::string path = Path("medagliere.pdf");
  ASSERT_EQ(ranker.WritePdf(path), 1);
  const std::string text = PdfText(path);
  EXPECT_NE(text.find("Medagliere"), std::string::npos);
  // The outline titles spell the word with an apostrophe, while the text on the page has the
  // accented letter, so the two are compared with different strings.
  EXPECT_NE(text.find("Medaglie per società"), std::string::npos);
  EXPECT_NE(text.find("Alfa"), std::string::npos);
  EXPECT_NE(text.find("Ag."), std::string::npos);
  // The half medals come from the doubles, where each player of a pair holds 1/2.
  EXPECT_NE(text.find("0.5"), std::string::npos);
  EXPECT_TRUE(RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/medal_table_page.png", 80));

  // Nothing to print: no file.
  CMedalRanker empty;
  // This ranker has never run, so it has no rows. The result is 0 and no empty file is left
  // behind.
  EXPECT_EQ(empty.WritePdf(Path("vuoto.pdf")), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("vuoto.pdf")));
}

}  // namespace
}  // namespace qorn
