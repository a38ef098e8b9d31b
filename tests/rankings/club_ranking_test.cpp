// The club ranking over meetings drawn and played through the program's formats: placings to
// points, pairs, absences, Top X stages, the paralympic band, band filters, competitions that do
// not count, the ranks and the property lines.
#include <gtest/gtest.h>

#include <set>

#include "club_ranking_test_util.h"
#include "engines/round.h"
#include "engines/tree_table.h"
#include "formats/topx_interface.h"
#include "model/match.h"
#include "platform/profile.h"

namespace qorn::test {
namespace {

using CRecord = CClassificaSocieta::CPlacingRecord;

// Points are held in tenths (240 is shown as 24), so the sums stay whole numbers. The pairings'
// results are not fixed in advance: the test reads who finished where from the competition and
// then looks up what the ranking booked for those players.
TEST_F(ClubRankingTest, AnEightPlayerKnockOutGivesTheBandsPointsAndAClubSumsItsPlayers) {
  OwnClubs();
  // The setting has to be made in the configure callback because Make draws and plays before it
  // returns. Without a third-place match the two semi-final losers stay level, which is why both
  // are expected on the same placing below.
  CGara* ko = Make("SMN", "KO8", 2, 0, 8, 0, true, [](CGara* g) { g->SetThirdPlaceMatch(0); });
  ASSERT_TRUE(ko->IsConcluded());
  CMember* winner = PlacedAt(ko, 1).at(0);
  CMember* finalist = PlacedAt(ko, 2).at(0);
  const std::vector<CMember*> semis = PlacedIn(ko, 3, 4);
  const std::vector<CMember*> quarters = PlacedIn(ko, 5, 8);
  ASSERT_EQ(semis.size(), 2u);
  ASSERT_EQ(quarters.size(), 4u);
  // The winner and one quarter-final loser play for one club.
  quarters[0]->SetClubId(winner->GetClubId());

  ASSERT_EQ(Compute(), 1);
  // GetFinalRanking counts places from 1, but the ranking's records count from 0, and players who
  // lose in the same round share the last place of that round. Places 3 and 4 therefore both
  // become placing 3, and places 5 to 8 all become placing 7.
  EXPECT_EQ(RecordOf(ko, winner)->placing, 0);
  EXPECT_EQ(RecordOf(ko, winner)->points, 240);
  EXPECT_EQ(RecordOf(ko, finalist)->placing, 1);
  EXPECT_EQ(RecordOf(ko, finalist)->points, 160);
  for (CMember* m : semis) {
    EXPECT_EQ(RecordOf(ko, m)->placing, 3);
    EXPECT_EQ(RecordOf(ko, m)->points, 100);
  }
  for (CMember* m : quarters) {
    EXPECT_EQ(RecordOf(ko, m)->placing, 7);
    EXPECT_EQ(RecordOf(ko, m)->points, 60);
    // For a single player the record's entry is the player himself; for a pair it is the pair, as
    // the doubles test checks.
    EXPECT_EQ(RecordOf(ko, m)->entry, m);
  }
  EXPECT_EQ(ClubPoints(winner->GetClubId()), 300);

  // Seven clubs, ranked by points with consecutive ranks also where points are equal.
  const auto& rows = ranking_->GetClubRows();
  // Eight players in eight clubs become seven clubs through the shared one: 240 + 60 = 300 comes
  // first, then 160, 100, 100 and three clubs with 60. The two clubs with 100 still get ranks 3
  // and 4, not a shared 3.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].clubId, winner->GetClubId());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].rank, static_cast<int>(i) + 1);
    EXPECT_EQ(rows[i].band, 0);
    if (i > 0) {
      EXPECT_GE(rows[i - 1].points, rows[i].points);
    }
  }
  EXPECT_EQ(rows[1].points, 160);
  EXPECT_EQ(rows[2].points, 100);
  EXPECT_EQ(rows[3].points, 100);

  // The player map and the details list.
  const auto& players = ranking_->GetPlayerMap();
  ASSERT_EQ(players.size(), 8u);
  EXPECT_EQ(players.at(winner).points, 240);
  ASSERT_EQ(players.at(winner).garaPoints.size(), 1u);
  EXPECT_EQ(players.at(winner).garaPoints[0].first, ko);
  ASSERT_EQ(ranking_->GetDetails().size(), 1u);
  const auto& records = ranking_->GetDetails()[0].records;
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records[0].first, winner);
  for (size_t i = 1; i < records.size(); ++i) {
    const CRecord& a = records[i - 1].second;
    const CRecord& b = records[i].second;
    // Details are ordered by falling points, then by rising placing. Equal placings are allowed
    // side by side, since the losers of one round tie on both values.
    EXPECT_TRUE(a.points > b.points || (a.points == b.points && a.placing <= b.placing));
  }
  EXPECT_EQ(ranking_->GetWalkedCount(), 1);
  EXPECT_EQ(ranking_->GetCountedCount(), 1);
}

TEST_F(ClubRankingTest, TheThirdPlaceMatchGivesBothPlayersTheThirdPlacesPoints) {
  OwnClubs();
  CGara* ko = Make("SMN", "KO3", 2, 0, 8, 0, true, [](CGara* g) { g->SetThirdPlaceMatch(1); });
  ASSERT_TRUE(ko->IsConcluded());
  ASSERT_EQ(Compute(), 1);
  // A multiset makes the check independent of which semi-final loser won the extra match, and
  // keeps duplicates, so a shared placing would show up as {3, 3}. The match separates the
  // placings into 2 and 3, while the points remain 100 for both.
  std::multiset<int> placings;
  for (CMember* m : PlacedIn(ko, 3, 4)) {
    placings.insert(RecordOf(ko, m)->placing);
    EXPECT_EQ(RecordOf(ko, m)->points, 100);
  }
  EXPECT_EQ(placings, (std::multiset<int>{2, 3}));
}

TEST_F(ClubRankingTest, APairCreditsBothPartnersAndTheirClubs) {
  OwnClubs();
  // Four pairs make eight players, which is the size expected of the player map at the end.
  CGara* doubles = Doubles("D4", 2, 0, 4, 20);
  ASSERT_TRUE(doubles->IsConcluded());
  CMember* winners = PlacedAt(doubles, 1).at(0);
  CMember* finalists = PlacedAt(doubles, 2).at(0);
  ASSERT_EQ(winners->ComponentCount(), 2);
  ASSERT_EQ(Compute(), 1);
  for (int i = 0; i < 2; ++i) {
    CMember* partner = winners->ComponentAt(i);
    ASSERT_NE(RecordOf(doubles, partner), nullptr);
    EXPECT_EQ(RecordOf(doubles, partner)->entry, winners);
    EXPECT_EQ(RecordOf(doubles, partner)->placing, 0);
    // Each partner is credited with the pair's full 100, not half of it. OwnClubs put the partners
    // in different clubs, so each club shows that amount once.
    EXPECT_EQ(ClubPoints(partner->GetClubId()), 100);
    EXPECT_EQ(ClubPoints(finalists->ComponentAt(i)->GetClubId()), 60);
  }
  // Players only, never the pair, are keys of the player map.
  EXPECT_EQ(ranking_->GetPlayerMap().count(winners), 0u);
  EXPECT_EQ(ranking_->GetPlayerMap().size(), 8u);
}

// Marks the member's side of one of his played group matches absent (as the result dialog
// stores a walkover) and gives the other side the win.
void ClubRankingMarkAbsent(CGara* gara, CMember* member) {
  // Only the first group is searched, so the member must play there. The ASSERT and FAIL macros
  // leave this helper but not the calling test, which then goes on with its own checks.
  std::vector<CTMatch>* matches = gara->GetTournament()->GetGroupMatches(0);
  ASSERT_NE(matches, nullptr);
  for (CTMatch& match : *matches) {
    for (int side = 0; side < 2; ++side) {
      if (match.GetParticipant(side) != member) continue;
      ASSERT_TRUE(match.SetSideOutcome(side, kOutcomeAbsent));
      ASSERT_TRUE(match.SetSideAbsence(side, 1));
      match.SetWinnerSide(1 - side);
      // One marked match is enough: the test below expects it to cost the member the whole group
      // competition.
      return;
    }
  }
  FAIL() << "no match of the member";
}

TEST_F(ClubRankingTest, AnAbsenceCostsEveryCompetitionOnlyWithGlobalAbsences) {
  OwnClubs();
  CGara* group = Singles("GA", 1, 0, 4, 0);     // players 0..3
  CGara* knockout = Singles("KB", 2, 0, 8, 0);  // players 0..7
  CMember* absent = Player(0);
  ClubRankingMarkAbsent(group, absent);
  ASSERT_TRUE(group->IsConcluded());
  ASSERT_TRUE(knockout->IsConcluded());

  // With global absences, one missed match in the group also removes the player's knock-out
  // record. His club then has no points from anyone, as it has no other player. Player(1) is the
  // control: he entered both competitions too and keeps his record.
  ASSERT_EQ(Compute(0, true), 1);
  EXPECT_EQ(ranking_->GetMeetingAbsentees().count(absent), 1u);
  EXPECT_EQ(RecordOf(group, absent), nullptr);
  EXPECT_EQ(RecordOf(knockout, absent), nullptr);
  EXPECT_EQ(ClubPoints(absent->GetClubId()), 0);
  EXPECT_NE(RecordOf(knockout, Player(1)), nullptr);

  // Compute replaces the ranking object, so a record pointer obtained before this call must not be
  // used after it. Now the absence counts only where it happened.
  ASSERT_EQ(Compute(0, false), 1);
  EXPECT_EQ(RecordOf(group, absent), nullptr);
  ASSERT_NE(RecordOf(knockout, absent), nullptr);
  EXPECT_GT(RecordOf(knockout, absent)->points, 0);
}

TEST_F(ClubRankingTest, DisqualifiedEntriesAndPlayersDisqualifiedInTheStandingsEarnNothing) {
  OwnClubs();
  CGara* group = Singles("GD", 1, 0, 5, 0);     // players 0..4
  CGara* knockout = Singles("KD", 2, 0, 8, 0);  // players 0..7
  // The group's winner is disqualified in the group.
  CMember* disqualified = PlacedAt(group, 1).at(0);
  // The exclusion flags are set on the round itself, so the group has to be a CRound; the
  // assertion stops the test if the format built another kind of group.
  auto* round = dynamic_cast<CRound*>(group->GetTournament()->GetGroup(0));
  ASSERT_NE(round, nullptr);
  round->SetExclusionFlags(disqualified, kExclusionDisqualified);
  // A finalist of the knock-out gets a sanction on his entry.
  std::vector<CMember*> finalists = PlacedIn(knockout, 1, 2);
  // The group's players 0 to 4 are also in the knock-out, so the disqualified player may be one of
  // its finalists. Taking the other finalist keeps the two causes apart: a sanction on his own
  // entry would deny him the knock-out record even without global absences, and the check on
  // !global would fail.
  CMember* sanctioned = finalists.at(0) != disqualified ? finalists.at(0) : finalists.at(1);
  SetEntryFlags(knockout, sanctioned, 2);

  for (bool global : {true, false}) {
    SCOPED_TRACE(global);
    ASSERT_EQ(Compute(0, global), 1);
    EXPECT_EQ(RecordOf(knockout, sanctioned), nullptr);
    EXPECT_EQ(RecordOf(group, disqualified), nullptr);
    // The disqualification costs the other competition only with global absences.
    EXPECT_EQ(RecordOf(knockout, disqualified) != nullptr, !global);
    // Placings are read again after the exclusion, so the guard skips the disqualified player
    // wherever he now stands. The sanctioned finalist is not skipped: if he played in this group,
    // the sanction on his knock-out entry must leave his group record alone, in both modes.
    for (CMember* m : PlacedIn(group, 2, 5)) {
      if (m != disqualified) {
        EXPECT_NE(RecordOf(group, m), nullptr);
      }
    }
  }
}

// The ranking without the last Top X stage: what the draw alone books.
class ClubRankingDrawOnly : public CClassificaSocieta {
 public:
  using CClassificaSocieta::CClassificaSocieta;
  // Returns 1 without booking anything, so Extract still succeeds and the records keep the
  // placings from the draw.
  int EnterLastTopXStage(CGroupedMatches*) override { return 1; }
};

TEST_F(ClubRankingTest, TheLastTopXStageImprovesThePlacingAndInATop12AddsUp) {
  OwnClubs();
  CGara* top8 = Singles("T8", 3, kTopKind8, 24, 0);
  CGara* top12 = Singles("T12", 3, kTopKind12, 30, 30);
  ASSERT_TRUE(top8->IsConcluded());
  ASSERT_TRUE(top12->IsConcluded());

  // This ranking is not set up through Compute. It relies on the constructor's defaults (no band,
  // global absences on, score table 0), which equal Compute's default arguments, so the two
  // results differ only by the last stage.
  ClubRankingDrawOnly drawOnly(doc_->GetClubs());
  ASSERT_EQ(drawOnly.Extract(&doc_->Meeting(), 1), 1);
  ASSERT_EQ(Compute(), 1);
  CScoreTables tables;

  for (CGara* gara : {top8, top12}) {
    SCOPED_TRACE(gara->GetSigla());
    CTournament* t = gara->GetTournament();
    CGroupedMatches* stage = t->GetTopXStage(t->GetTopXStageCount() - 1);
    ASSERT_NE(stage, nullptr);
    ASSERT_GT(stage->GetPlayerCount(), 2);
    // The expected points come from a separate set of score tables, put in the context of the
    // competition under test and reset at the end of each pass before the next one is set.
    ASSERT_TRUE(tables.SetCompetition(gara, 0));
    int accumulated = 0;
    bool improved = false;
    for (int i = 0; i < stage->GetPlayerCount(); ++i) {
      CMember* player = stage->GetRankedPlayer(i);
      const CRecord* drawn = nullptr;
      // A player may be missing from the draw's records because his club has none at all or none
      // in this competition. Both are checked before at() is used, and drawn stays null when he
      // was not booked.
      if (auto club = drawOnly.GetClubMap().find(player->GetClubId());
          club != drawOnly.GetClubMap().end() && club->second.count(gara) != 0) {
        auto found = club->second.at(gara).find(player);
        if (found != club->second.at(gara).end()) drawn = &found->second;
      }
      // The draw never books the last two rounds of a Top X draw.
      if (drawn != nullptr) {
        EXPECT_GE(drawn->placing, 3) << i;
      }
      const int drawPoints = drawn != nullptr ? drawn->points : 0;
      const CRecord* record = RecordOf(gara, player);
      ASSERT_NE(record, nullptr) << i;
      if (gara == top12) {
        EXPECT_EQ(record->placing, i);
        // In the Top 12 the stage's rank always becomes the placing, and its points are added to
        // those from the draw instead of replacing them.
        EXPECT_EQ(record->points, drawPoints + tables.GetPoints(i)) << i;
        accumulated += drawPoints;
      } else {
        // In the Top 8 the better of the two placings counts, and only its points. Drawn on 7 and
        // ranked 2 in the stage gives 2; drawn on 3 and ranked 5 stays 3.
        const int best = drawn != nullptr && drawn->placing < i ? drawn->placing : i;
        EXPECT_EQ(record->placing, best) << i;
        EXPECT_EQ(record->points, tables.GetPoints(best)) << i;
        if (drawn != nullptr && i < drawn->placing) improved = true;
      }
    }
    if (gara == top12) {
      // If nobody brought points from the draw, adding and replacing would give the same totals,
      // so at least one player must have done so. The improved flag serves the same purpose for
      // the Top 8.
      EXPECT_GT(accumulated, 0);
    }
    if (gara == top8) {
      EXPECT_TRUE(improved);
    }
    tables.ResetContext();
  }
}

TEST_F(ClubRankingTest, ParalympicGroupPlayersOutsideTheDrawGetThePlacingBehindIt) {
  OwnClubs();
  CGara* para = Make("SMC01", "P1", 0, 0, 24, 0);
  CGara* common = Make("SMN", "C1", 0, 0, 24, 40);
  for (CGara* gara : {para, common}) {
    ASSERT_TRUE(gara->IsConcluded()) << gara->GetSigla();
    // Four rounds mean a draw of 2^4 = 16 places, numbered 0 to 15, so 16 is the first placing
    // behind it. Both competitions must have this size for the limits below to hold.
    ASSERT_EQ(gara->GetTournament()->GetSheet(0)->GetRoundCount(), 4) << gara->GetSigla();
  }
  EXPECT_TRUE(CClassificaSocieta::IsParalympicGroupsAndKnockout(para));
  EXPECT_FALSE(CClassificaSocieta::IsParalympicGroupsAndKnockout(common));
  ASSERT_EQ(Compute(), 1);

  const int qualifiers = para->GetTournament()->GetGroupCount() * para->GetQualifiersPerGroup();
  int behind = 0;
  for (int i = 0; i < 24; ++i) {
    const CRecord* record = RecordOf(para, Player(i));
    ASSERT_NE(record, nullptr) << i;
    if (record->placing == 16) {
      ++behind;
      EXPECT_EQ(record->points, 20);
    } else {
      EXPECT_LT(record->placing, 16);
    }
  }
  // All who did not qualify must share placing 16: if 12 of the 24 qualify, the other 12 are
  // behind.
  EXPECT_EQ(behind, 24 - qualifiers);
  // A sanctioned entry earns nothing behind the draw either.
  CMember* sanctioned = nullptr;
  for (int i = 0; i < 24 && sanctioned == nullptr; ++i) {
    // Dereferencing is possible here because the loop above asserted a record for each of the 24
    // players.
    if (RecordOf(para, Player(i))->placing == 16) sanctioned = Player(i);
  }
  ASSERT_NE(sanctioned, nullptr);
  SetEntryFlags(para, sanctioned, 1);
  // Entry flags take effect only when the meeting is walked again, so the ranking is computed
  // anew.
  ASSERT_EQ(Compute(), 1);
  EXPECT_EQ(RecordOf(para, sanctioned), nullptr);
  // In a common competition the group players earn nothing.
  int credited = 0;
  for (int i = 40; i < 64; ++i) {
    const CRecord* record = RecordOf(common, Player(i));
    if (record == nullptr) continue;
    ++credited;
    EXPECT_LT(record->placing, 16);
  }
  EXPECT_LE(credited, qualifiers);
}

TEST_F(ClubRankingTest, TheBandFilterCountsOnlyItsCompetitionsAndRanksByBand) {
  OwnClubs();
  CGara* young = Make("SMG", "Y1", 2, 0, 4, 0);  // group 1
  CGara* open = Make("SMN", "O1", 2, 0, 4, 10);  // group 6
  ASSERT_EQ(Compute(1), 1);
  EXPECT_EQ(ranking_->GetCountedCount(), 1);
  EXPECT_EQ(ranking_->GetRefusedCount(), 1);
  EXPECT_NE(RecordOf(young, PlacedAt(young, 1).at(0)), nullptr);
  EXPECT_EQ(RecordOf(open, PlacedAt(open, 1).at(0)), nullptr);
  // Without this the loop over the rows would pass on an empty ranking.
  ASSERT_FALSE(ranking_->GetClubRows().empty());
  for (const auto& row : ranking_->GetClubRows()) EXPECT_EQ(row.band, 1);

  ASSERT_EQ(Compute(6), 1);
  EXPECT_EQ(RecordOf(young, PlacedAt(young, 1).at(0)), nullptr);
  EXPECT_NE(RecordOf(open, PlacedAt(open, 1).at(0)), nullptr);

  // Band 0 switches the filter off, so both competitions count.
  ASSERT_EQ(Compute(0), 1);
  EXPECT_EQ(ranking_->GetCountedCount(), 2);
}

TEST_F(ClubRankingTest, CompetitionsThatDoNotCountAreCountedInThePropertyLines) {
  CGara* counted = Singles("OK", 2, 0, 4, 0);
  CGara* notValid = Singles("NV", 2, 0, 4, 10);
  notValid->SetClubPoints(0);
  Singles("UN", 2, 0, 8, 20, false);  // drawn, not played
  Teams("TS", 1, 0, 4, 100);
  AddGara(doc_->Meeting(), "SMN", "EMPTY");  // no entries, no draw
  ASSERT_TRUE(counted->IsConcluded());

  ASSERT_EQ(Compute(), 1);
  // The four counters add up to the five competitions walked: 1 counted + 1 not valid + 2 not
  // concluded + 1 refused.
  EXPECT_EQ(ranking_->GetWalkedCount(), 5);
  EXPECT_EQ(ranking_->GetCountedCount(), 1);
  EXPECT_EQ(ranking_->GetNotValidCount(), 1);
  EXPECT_EQ(ranking_->GetNotConcludedCount(), 2);
  EXPECT_EQ(ranking_->GetRefusedCount(), 1);
  EXPECT_EQ(ranking_->GetDetails().size(), 1u);

  CPropertyList lines;
  EXPECT_EQ(ranking_->GetInfo(&lines, 0), 1);
  // Order and wording are both compared exactly, so a changed label or a new line in GetInfo must
  // be matched here.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Num. complessivo di gare", "5"},        {"Num. di gare conteggiate", "1"},
      {"Gare non ancora terminate", "2"},       {"Gare non della fascia scelta", "1"},
      {"Gare non valide x punti sqaudra", "1"},
  };
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].label, expected[i].first);
    EXPECT_EQ(lines[i].value, expected[i].second);
  }

  // Reset zeroes the counters and empties the results.
  ranking_->Reset();
  EXPECT_EQ(ranking_->GetWalkedCount(), 0);
  EXPECT_TRUE(ranking_->GetClubMap().empty());
  EXPECT_TRUE(ranking_->GetClubRows().empty());
}

TEST_F(ClubRankingTest, AMeetingWithoutCountedCompetitionsGivesAnEmptyRanking) {
  Singles("UN", 2, 0, 8, 0, false);
  // Having nothing to count is not a failure: the walk still returns 1.
  ASSERT_EQ(Compute(), 1);
  EXPECT_TRUE(ranking_->GetClubMap().empty());
  EXPECT_TRUE(ranking_->GetClubRows().empty());
  EXPECT_TRUE(ranking_->GetPlayerMap().empty());
  EXPECT_EQ(ranking_->GetNotConcludedCount(), 1);
}

TEST(ClubRankingTextTest, PointsTextsOfTotalsAndCells) {
  struct Case {
    int tenths;
    const char* total;
    const char* cell;
  };
  // Totals drop the tenths, so 247 gives 24. Cells show exactly five tenths as a half sign, the
  // single byte 0xBD of Latin-1, and otherwise round to the nearest whole: 244 gives 24 and 247
  // gives 25.
  const Case cases[] = {
      {0, "0", "0"},     {300, "30", "30"}, {245, "24", "24\xBD"},
      {5, "0", "0\xBD"}, {247, "24", "25"}, {244, "24", "24"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CClassificaSocieta::FormatPoints(c.tenths), c.total) << c.tenths;
    EXPECT_EQ(CClassificaSocieta::FormatCellPoints(c.tenths), c.cell) << c.tenths;
  }
}

TEST_F(ClubRankingTest, TheListSortColumnComesFromTheProfileAndGoesBack) {
  {
    // The inner block ends this object's life before the profile is read, so the stored column
    // must outlive the ranking that set it.
    CClassificaSocieta ranking(doc_->GetClubs());
    EXPECT_EQ(ranking.GetListSortColumn(), 1);
    EXPECT_TRUE(ranking.GetGlobalAbsences());
    EXPECT_EQ(ranking.GetBand(), 0);
    EXPECT_EQ(ranking.GetMaxColumns(), 20);
    EXPECT_EQ(ranking.GetScoreTables().GetCurrent(), 0);
    ranking.SetListSortColumn(2);
  }
  // The default of -1 tells a missing entry apart from a stored column.
  EXPECT_EQ(GetProfileInt("Settings", "CSColumnOrder", -1), 2);
  CClassificaSocieta again(doc_->GetClubs());
  EXPECT_EQ(again.GetListSortColumn(), 2);
}

}  // namespace
}  // namespace qorn::test
