// The ELO statistics, the players' behaviour and the players' days: the formulas, the rating of
// finished matches only, the report bytes, the walks over a meeting drawn and played through the
// program's formats, and the document's commands that write them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "document/qorn_doc.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/round.h"
#include "engines/tree_table.h"
#include "formats/topx_interface.h"
#include "foundation/dates.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "pdf/meeting_pdf_test_util.h"
#include "rankings/elo_ranker.h"
#include "rankings/player_behaviour.h"
#include "rankings/report_commands.h"

namespace qorn::test {
namespace {

class EloReportsTest : public MeetingPdfTest {
 protected:
  // A finished match of the meeting's first competition between two database players.
  CTMatch FinishedMatch(int a, int b, int winnerSide, int status = 4, int number = 1) {
    CTMatch match;
    match.SetParticipant(0, Player(a));
    match.SetParticipant(1, Player(b));
    match.SetStatus(status);
    match.SetWinnerSide(winnerSide);
    match.SetNumber(number);
    return match;
  }
  // The first group of a drawn competition.
  static CGroupedMatches* FirstGroup(CGara* gara) { return gara->GetTournament()->GetGroup(0); }
};

TEST_F(EloReportsTest, FormulasGiveTheChangesOfEqualAndDistantPlayers) {
  struct Case {
    double a, b;
    bool aWon;
    double changeA, changeB;
  } cases[] = {
      {1000, 1000, true, 100.0, -100.0},
      {1000, 1000, false, -100.0, 100.0},
      {80000, 4000, true, 0.0, 0.0},       // 76,000 ahead: the expected result gives nothing
      {4000, 80000, true, 200.0, -200.0},  // the upset at that distance
  };
  for (const Case& c : cases) {
    double changeA = 0, changeB = 0;
    EloRatingChanges(c.a, c.b, c.aWon, 200.0, 200.0, 750.0, &changeA, &changeB);
    EXPECT_DOUBLE_EQ(changeA, c.changeA) << c.a << " " << c.b;
    EXPECT_DOUBLE_EQ(changeB, c.changeB) << c.a << " " << c.b;
  }
  EXPECT_DOUBLE_EQ(EloExpectedScore(0, 750), 0.5);
  EXPECT_NEAR(EloExpectedScore(750, 750), 1.0 / (1.0 + std::exp(-1.0)), 1e-12);
}

TEST_F(EloReportsTest, OnlyFinishedMatchesWithAWinnerAreRatedAndTheReportRanksByTotal) {
  CGara* gara = AddGara(doc_->Meeting(), "SMN", "S1");
  gara->SetName("Singolare");
  Player(0)->SetPoints(1000);
  Player(1)->SetPoints(1000);
  CTMatch won = FinishedMatch(0, 1, 1, 4, 7);
  CTMatch completed = FinishedMatch(1, 0, 2, 5, 8);
  CTMatch cancelled = FinishedMatch(0, 1, 2, 3, 9);
  CTMatch undecided = FinishedMatch(0, 1, 0, 4, 10);
  CEloRanker ranker;
  for (CTMatch* m : {&won, &completed, &cancelled, &undecided}) ranker.RateMatch(m, gara);
  ranker.BuildRanking();
  ASSERT_EQ(ranker.Ranking().size(), 2u);
  EXPECT_EQ(ranker.Ranking()[0].player, Player(0));
  EXPECT_DOUBLE_EQ(ranker.Ranking()[0].total, 200.0);
  EXPECT_DOUBLE_EQ(ranker.Ranking()[1].total, -200.0);

  std::string p0 = CEloRanker::FormatPlayer(Player(0));
  std::string p1 = CEloRanker::FormatPlayer(Player(1));
  EXPECT_EQ(p0, "1000, " + std::to_string(Player(0)->GetCardNumber()) + ", " +
                    Player(0)->GetFullDisplayName());
  std::string expected =
      " 1, 200.00, " + p0 + "\r\n 2, -200.00, " + p1 + "\r\n\r\n\r\n; details\r\n 1, 200.00, " +
      p0 + "\r\n\t200.00, S1, Singolare\r\n\t\t100.00,   7, " + p1 + "\r\n\t\t100.00,   8, " + p1 +
      "\r\n 2, -200.00, " + p1 + "\r\n\t-200.00, S1, Singolare\r\n\t\t-100.00,   7, " + p0 +
      "\r\n\t\t-100.00,   8, " + p0 + "\r\n";
  EXPECT_EQ(ranker.ReportText(), expected);
}

TEST_F(EloReportsTest, WalkoversAndRetirementsWithAWinnerAreRatedAndByesNever) {
  // Side outcomes: 0 played, 1 retired, 2 absent (with a disqualification in its mask).
  CGara* gara = AddGara(doc_->Meeting(), "SMN", "S1");
  Player(0)->SetPoints(1000);
  Player(1)->SetPoints(1000);
  // The second side: a player, a placeholder (a Top AB's or Top A's bye, settled as a walkover
  // with a winner) or nobody (a knock-out's bye).
  enum Second { kPlayer, kPlaceholder, kEmpty };
  CMemberRef placeholder = CIscritti::NewPlaceholderMember();
  placeholder->SetName("<BYE-P-T1-M81>");
  struct Case {
    const char* what;
    int outcome0, outcome1, absence0, absence1, winnerSide, status;
    Second second;
    bool rated;
  } cases[] = {
      {"played out", 0, 0, 0, 0, 1, 4, kPlayer, true},
      {"played out, the second side won, completed", 0, 0, 0, 0, 2, 5, kPlayer, true},
      {"the first side absent: a walkover", 2, 0, 1, 0, 2, 4, kPlayer, true},
      {"the second side absent", 0, 2, 0, 1, 1, 4, kPlayer, true},
      {"the second side disqualified", 0, 2, 0, 5, 1, 5, kPlayer, true},
      {"the first side retired", 1, 0, 0, 0, 2, 4, kPlayer, true},
      {"the second side retired", 0, 1, 0, 0, 1, 4, kPlayer, true},
      {"a walkover cancelled", 0, 2, 0, 1, 1, 3, kPlayer, false},
      {"both absent, no winner", 2, 2, 1, 1, 0, 4, kPlayer, false},
      {"a retirement without a winner", 1, 0, 0, 0, 0, 4, kPlayer, false},
      {"a placeholder beaten by walkover", 0, 2, 0, 1, 1, 4, kPlaceholder, false},
      {"a placeholder beaten by walkover, completed", 0, 2, 0, 1, 1, 5, kPlaceholder, false},
      {"an empty side: the first side goes through", 0, 0, 0, 0, 1, 4, kEmpty, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTMatch match = FinishedMatch(0, 1, c.winnerSide, c.status);
    if (c.second != kPlayer)
      match.SetParticipant(1, c.second == kPlaceholder ? placeholder.Get() : nullptr);
    ASSERT_TRUE(match.SetSideOutcome(0, c.outcome0));
    ASSERT_TRUE(match.SetSideOutcome(1, c.outcome1));
    ASSERT_TRUE(match.SetSideAbsence(0, c.absence0));
    ASSERT_TRUE(match.SetSideAbsence(1, c.absence1));
    CEloRanker ranker;
    ranker.RateMatch(&match, gara);
    ranker.BuildRanking();
    if (!c.rated) {
      EXPECT_TRUE(ranker.Ranking().empty());
      EXPECT_EQ(ranker.RecordsOf(Player(0)), nullptr);
      continue;
    }
    ASSERT_EQ(ranker.Ranking().size(), 2u);
    EXPECT_DOUBLE_EQ(ranker.Ranking()[0].total, 100.0);
    EXPECT_EQ(ranker.Ranking()[0].player, Player(c.winnerSide - 1));
    EXPECT_DOUBLE_EQ(ranker.Ranking()[1].total, -100.0);
  }
}

TEST_F(EloReportsTest, TheFilterRatesOnlyTheChosenCompetitionOfAPlayedMeeting) {
  CGara* first = Singles("KO", 2, 0, 8, 0);
  Singles("SG", 1, 0, 4, 20);
  CEloRanker all;
  ASSERT_GT(all.Extract(&doc_->Meeting(), 1), 0);
  all.BuildRanking();
  EXPECT_EQ(all.Ranking().size(), 12u);

  CEloRanker one;
  one.SetFilter(first);
  ASSERT_GT(one.Extract(&doc_->Meeting(), 1), 0);
  one.BuildRanking();
  ASSERT_EQ(one.Ranking().size(), 8u);
  double sum = 0;
  for (const auto& row : one.Ranking()) {
    sum += row.total;
    ASSERT_NE(one.RecordsOf(row.player), nullptr);
    EXPECT_EQ(one.RecordsOf(row.player)->size(), 1u);
    EXPECT_EQ(one.RecordsOf(row.player)->front().first, first);
  }
  EXPECT_NEAR(sum, 0.0, 1e-9);  // what one side wins the other loses
  for (size_t i = 1; i < one.Ranking().size(); ++i) {
    EXPECT_GE(one.Ranking()[i - 1].total, one.Ranking()[i].total);
  }
}

// Every format played to its end through the program's own formats: the Top AB and Top A settle
// their byes as walkovers of a placeholder, the knock-out and its consolation leave a bye's side
// empty. Only the players are ranked, each rated only against players, and what one side wins the
// other loses.
TEST_F(EloReportsTest, EveryFormatPlayedToItsEndRanksOnlyItsPlayers) {
  struct Case {
    const char* sigla;
    int formula, topKind, n, first, groupSize;
    bool consolation, withoutGroups;
  } cases[] = {
      {"AB20", 3, kTopKindAB, 20, 0, 4, false, false},   // Top AB, groups of 4
      {"AB31", 3, kTopKindAB, 31, 20, 3, false, false},  // Top AB, groups of 3
      {"TA13", 3, kTopKindAB, 13, 51, 4, false, true},   // Top A
      {"T12", 3, 12, 20, 64, 4, false, false},           // Top 12
      {"KC19", 0, 0, 19, 84, 4, true, false},            // groups, knock-out and consolation
      {"KO11", 2, 0, 11, 103, 4, false, false},          // knock-out with byes
      {"SG9", 1, 0, 9, 114, 4, false, false},            // one group
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sigla);
    CGara* gara = AddGara(doc_->Meeting(), "SMN", c.sigla);
    SetUpFormula(gara, c.formula, c.topKind, c.groupSize, c.consolation);
    if (c.withoutGroups) gara->SetOption(kGaraNoGroupPhase, true);
    for (int i = 0; i < c.n; ++i) ASSERT_EQ(gara->AddEntry(Player(c.first + i), -1.0), 1);
    DrawAndPlay(gara, true);
    ASSERT_NE(gara->GetTournament(), nullptr);

    CEloRanker ranker;
    ranker.SetFilter(gara);
    ASSERT_GT(ranker.Extract(&doc_->Meeting(), 1), 0);
    ranker.BuildRanking();
    EXPECT_FALSE(ranker.Ranking().empty());
    EXPECT_LE(ranker.Ranking().size(), static_cast<size_t>(c.n));
    double sum = 0;
    int placeholders = 0, againstPlaceholders = 0;
    for (const auto& row : ranker.Ranking()) {
      sum += row.total;
      if (row.player->IsPlaceholder()) ++placeholders;
      const CEloRanker::CGaraRecords* records = ranker.RecordsOf(row.player);
      ASSERT_NE(records, nullptr);
      for (const auto& [g, matches] : *records) {
        for (const CEloRanker::CMatchRecord& r : matches) {
          const CMember* opponent = r.match->GetParticipant(1 - r.side);
          if (opponent == nullptr || opponent->IsPlaceholder()) ++againstPlaceholders;
        }
      }
    }
    EXPECT_EQ(placeholders, 0) << "of " << ranker.Ranking().size() << " rows";
    EXPECT_EQ(againstPlaceholders, 0);
    EXPECT_NEAR(sum, 0.0, 1e-6);
    EXPECT_EQ(ranker.ReportText().find("<BYE-"), std::string::npos);
  }
}

TEST_F(EloReportsTest, BehaviourStatusesOfAbsencesRetirementsAndDisqualifications) {
  // A single group of 4, not played: its six matches are set by hand.
  CGara* gara = Singles("SG", 1, 0, 4, 0, false);
  CGroupedMatches* group = FirstGroup(gara);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetMatchCount(), 6);
  // Player(0) absent in one match and playing the others: TABS/0 (no play event exists).
  // Player(1) absent in one match and retired in another: PABS/0.
  bool p0Absent = false, p1Absent = false, p1Retired = false;
  for (CTMatch& m : group->GetMatchVector()) {
    m.SetStatus(4);
    m.SetWinnerSide(1);
    for (int side = 0; side < 2; ++side) {
      CMember* p = m.GetParticipant(side);
      if (p == Player(0) && !p0Absent) {
        m.SetSideOutcome(side, 2);
        m.SetSideAbsence(side, 1);
        p0Absent = true;
      } else if (p == Player(1) && !p1Absent && m.GetParticipant(1 - side) != Player(0)) {
        m.SetSideOutcome(side, 2);
        m.SetSideAbsence(side, 1);
        p1Absent = true;
      } else if (p == Player(1) && p1Absent && !p1Retired &&
                 m.GetParticipant(1 - side) != Player(0)) {
        m.SetSideOutcome(side, 1);
        p1Retired = true;
      }
    }
  }
  ASSERT_TRUE(p0Absent && p1Absent && p1Retired);
  // Player(2) disqualified from the competition with code 3, whatever the matches say.
  CIscrizione entry;
  ASSERT_TRUE(gara->Entries().GetEntryOf(Player(2), &entry));
  entry.flags = 3;
  ASSERT_TRUE(gara->Entries().SetEntryOf(Player(2), entry));

  CPlayerBehaviour behaviour;
  ASSERT_GT(behaviour.Extract(&doc_->Meeting(), 1), 0);
  EXPECT_EQ(behaviour.GetStatus(Player(0), gara).Text(), "TABS/0");
  EXPECT_EQ(behaviour.GetStatus(Player(1), gara).Text(), "PABS/0");
  EXPECT_EQ(behaviour.GetStatus(Player(2)).Text(), "DISQ/3");
  EXPECT_EQ(behaviour.GetStatus(Player(3)).code, BehaviourStatus::kNone);
  std::string report = behaviour.ReportText();
  EXPECT_NE(report.find("DISQ/3; " + Player(2)->GetFullDisplayName() + "; SG; "),
            std::string::npos);
  EXPECT_EQ(report.find(Player(3)->GetFullDisplayName()), std::string::npos);  // only played
  EXPECT_EQ(report.rfind("\r\n", 0), 0u);
}

TEST_F(EloReportsTest, DaysFollowTheLastDatedMatchAndReachBothPlayersOfAPair) {
  CGara* singles = Singles("SG", 1, 0, 4, 0, false);
  CGroupedMatches* group = FirstGroup(singles);
  const int day1 = DateToJulianDay(3, 14, 2026);
  int index = 0;
  for (CTMatch& m : group->GetMatchVector()) {
    m.SetStatus(4);
    m.SetWinnerSide(1);
    m.SetDay(index == 1 ? day1 : -1);  // the first match comes before any dated one
    ++index;
  }
  // A single group of three pairs: only its first match is played, on its own day.
  CGara* doubles = Doubles("DSG", 1, 0, 3, 10, false);
  const int day2 = day1 + 1;
  CTMatch& first = FirstGroup(doubles)->GetMatchVector()[0];
  first.SetStatus(4);
  first.SetWinnerSide(1);
  first.SetDay(day2);
  std::vector<CMember*> pairPlayers;
  for (int side = 0; side < 2; ++side) {
    for (int c = 0; c < 2; ++c) pairPlayers.push_back(first.GetParticipant(side)->ComponentAt(c));
  }
  CDayAthlete days;
  ASSERT_GT(days.Extract(&doc_->Meeting(), 1), 0);
  // Every match after the dated one counts on its day; the first counts for nobody.
  int counted = 0;
  for (CMember* p : {Player(0), Player(1), Player(2), Player(3)}) {
    auto it = days.Days().find(p);
    if (it != days.Days().end()) {
      EXPECT_EQ(it->second, std::set<int>{day1});
      ++counted;
    }
  }
  EXPECT_EQ(counted, 4);  // in a group of 4 every player plays after the second match
  for (CMember* p : pairPlayers) {
    auto it = days.Days().find(p);
    ASSERT_NE(it, days.Days().end());
    EXPECT_EQ(it->second, std::set<int>{day2});
  }
  EXPECT_NE(days.ReportText().find(" 2026-03-14;\r\n"), std::string::npos);
}

TEST_F(EloReportsTest, CommandsWriteTheReportsWhereThePersonChooses) {
  Singles("KO", 2, 0, 4, 0);
  std::string eloPath = Path("elo.txt");
  prompter_.ExpectSaveFile("Export punti ELO (*.txt)|*.txt||", eloPath);
  EXPECT_EQ(ExportEloStatistics(*doc_, false), 1);
  EXPECT_NE(ReadText(eloPath).find("; details\r\n"), std::string::npos);

  prompter_.ExpectSaveFile("Export punti ELO (*.txt)|*.txt||", std::nullopt);
  EXPECT_EQ(ExportEloStatistics(*doc_, true), 0);

  prompter_.ExpectSaveFile("Export punti ELO (*.txt)|*.txt||", Path("missing/elo.txt"));
  prompter_.ExpectMessage("Errore nel dump", MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(ExportEloStatistics(*doc_, false), -1);

  std::string status = CQornDoc::GetDataPath(2, "puntisoc.txt");
  prompter_.ExpectMessage("File salvato in: " + status, MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(DumpPlayerStatus(*doc_), 1);
  EXPECT_EQ(ReadText(status).substr(0, 4), "\r\n\r\n");

  prompter_.ExpectSaveFile("Day Athlete (*.txt)|*.txt||", Path("days.txt"));
  EXPECT_EQ(DumpDayAthletes(*doc_), 1);
  EXPECT_TRUE(std::filesystem::exists(Path("days.txt")));
}

}  // namespace
}  // namespace qorn::test
