/*
 * Checks how a meeting's singles matches are gathered per player and written as the list of first
 * commitments or as one player's activity page. The tests draw competitions in the model, schedule
 * or simulate their matches, let CPlayerMatches extract its records and then compare what it
 * writes. Extraction has to come before writing, but the records point at the live matches, so a
 * time set in between still reaches the file. Expected texts are mostly assembled from the same
 * model getters, so that a difference in markup, escaping or line ends shows.
 */
#include "exchange/first_commitments.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "document/document_test_util.h"
#include "document/full_simulation.h"
#include "document/wired_doc_test_util.h"
#include "engines/grouped_matches.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/tournament.h"
#include "pdf/meeting_pdf_test_util.h"

namespace qorn {
namespace {

class CommitmentsTest : public test::WiredDocTest {
 protected:
  // The meeting's name, its place and the first player's name contain quotes, an ampersand and
  // angle brackets, the characters a page has to escape. The text list must leave the player's
  // ampersand alone.
  CommitmentsTest() : WiredDocTest("commitments.tdb", 16, "Torneo \"Estate\" & Co") {}

  void SetUp() override {
    // The base class goes first because the lines below already work on its document.
    WiredDocTest::SetUp();
    Meeting().SetPlace("Pavia <centro>");
    Meeting().SetDate("1 maggio");
    Player(0)->SetName("Rossi & Figli", "Anna");
  }

  CMember* Player(int i) { return doc_->GetDatabase()->MemberAt(i); }
  CManifestazione& Meeting() { return doc_->Meeting(); }

  // A singles competition of the players first .. first + n - 1 with a formula (1 one group,
  // 2 knock-out), drawn.
  CGara* Singles(const char* sigla, int formula, int first, int n, bool thirdPlace = false) {
    CGara* gara = test::AddGara(Meeting(), "SMN", sigla);
    gara->SetFormula(formula, 0, 0);
    // A group as large as the number of entries puts everyone together: 4 players give 6 matches,
    // 3 players give 3.
    if (formula == kFormulaSingleGroup) gara->SetGroupSize(n);
    gara->SetThirdPlaceMatch(thirdPlace ? 1 : 0);
    for (int i = 0; i < n; ++i) EXPECT_EQ(gara->AddEntry(Player(first + i), -1.0), 1);
    EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
    EXPECT_GE(gara->GetTournament()->StepForward(), 0);
    return gara;
  }
  // A drawn group of two pairs.
  void DoublesGroup(int first) {
    CGara* gara = test::AddGara(Meeting(), "DMN", "D1");
    gara->SetFormula(kFormulaSingleGroup, 0, 0);
    for (int i = 0; i < 2; ++i) {
      // Neighbouring players form a pair: with first = 4 the pairs are 4 and 5, then 6 and 7.
      CLeader* pair = test::NewTeam({Player(first + 2 * i), Player(first + 2 * i + 1)}, 2);
      EXPECT_EQ(gara->AddEntry(pair, -1.0), 1);
      // Comes after AddEntry, the last use of the pair here; the pointer must not be used once it
      // has been reset.
      CMemberRef::Adopt(pair).Reset();
    }
    EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
    EXPECT_GE(gara->GetTournament()->StepForward(), 0);
  }
  static CGroupedMatches* Group(CGara* gara) { return gara->GetTournament()->GetGroup(0); }
  // Schedules the group's matches in reverse order: the last match is the earliest.
  static void ScheduleReversed(CGroupedMatches* group) {
    const int count = group->GetMatchCount();
    for (int k = 0; k < count; ++k) {
      group->GetMatch(k)->SetDay(2461162);
      // With six matches, match 0 starts at 9:00 plus five half hours, 11:30, and match 5 at 9:00.
      // All share one day, so the time alone decides which is earliest.
      group->GetMatch(k)->SetStartSecond(9 * 3600 + (count - 1 - k) * 1800);
    }
  }
};

TEST_F(CommitmentsTest, FirstCommitmentsOfSinglesInTextAndHtml) {
  CGara* singles = Singles("S1", 1, 0, 4);
  DoublesGroup(4);
  CGroupedMatches* group = Group(singles);
  // Four players meeting each other once make 4 * 3 / 2 = 6 matches; the index 5 used below
  // depends on it.
  ASSERT_EQ(group->GetMatchCount(), 6);
  ScheduleReversed(group);
  // The reversed schedule makes the last match the earliest, so a writer that simply took the
  // first match of the group would show a different time.
  const std::string time = group->GetMatch(5)->GetTimeText(false);
  ASSERT_FALSE(time.empty());

  // With false the extraction leaves out matches already played; with true it keeps them.
  CPlayerMatches matches(false);
  ASSERT_EQ(matches.Extract(&Meeting(), 1), 1);
  // The doubles players have no records.
  EXPECT_EQ(matches.GetCollection().size(), 4u);

  // Every player shows the group's earliest time, whatever his own first match; ordered by name.
  const std::vector<int> byName = {1, 2, 3, 0};
  // The capital extension checks that the format is chosen without regard to case.
  ASSERT_EQ(matches.ExportFirstCommitments(Path("primi.CSV")), 1);
  EXPECT_EQ(matches.GetLastFormat(), CPlayerMatches::kFormatText);
  std::string csv;
  for (int i : byName) {
    // The last two fields are the phase kind and the group or round number: 1;1 is a group phase,
    // group 1. Lines end with a carriage return and a line feed.
    csv += StringFormat("%d;%s;%s;1;1\r\n", Player(i)->GetCardNumber(),
                        Player(i)->GetDisplayName(true).c_str(), time.c_str());
  }
  EXPECT_EQ(ReadText(Path("primi.CSV")), csv);
  EXPECT_NE(csv.find("Rossi & Figli Anna"), std::string::npos);

  ASSERT_EQ(matches.ExportFirstCommitments(Path("primi.html")), 1);
  EXPECT_EQ(matches.GetLastFormat(), CPlayerMatches::kFormatHtml);
  std::string html =
      "<html><body bgcolor=#ffffff>\r\n<font face=\"Arial\">\r\n"
      "<h2>Torneo &quot;Estate&quot; &amp; Co</h2>\r\n"
      "<h3>Pavia &lt;centro&gt; - 1 maggio</h3>\r\n"
      "<h4>Elenco primi incontri giocatori</h4>\r\n<table border=1>\r\n\r\n"
      "<tr bgcolor=\"#000000\">\r\n<td><font color=\"#FFFFFF\">N.Tessera</font></td>\r\n"
      "<td><font color=\"#FFFFFF\">Giocatore</font></td>\r\n"
      "<td align=\"right\"><font color=\"#FFFFFF\">Data 1&ordm; incontro</font></td>\r\n"
      "</tr>\r\n\r\n";
  for (int i : byName) {
    // Only player 0 has a name that escaping changes, so it is spelled out while the others are
    // taken from the model.
    const std::string name =
        i == 0 ? std::string("Rossi &amp; Figli Anna") : Player(i)->GetDisplayName(true);
    html += StringFormat("<tr><td>%d</td><td>%s</td><td align=\"right\">%s</td></tr>\r\n",
                         Player(i)->GetCardNumber(), name.c_str(), time.c_str());
  }
  html += "</table><br>\r\n</font></body></html>\r\n\r\n";
  EXPECT_EQ(ReadText(Path("primi.html")), html);

  // A folder that does not exist makes the write fail, which is reported as 0 and not as an
  // exception.
  EXPECT_EQ(matches.ExportFirstCommitments(Path("no-folder/primi.csv")), 0);
}

TEST_F(CommitmentsTest, PlayersWhoseMatchesAreAllPlayedHaveNoRow) {
  CGara* singles = Singles("S1", 1, 0, 3);
  ASSERT_EQ(SimulateGaraToEnd(*singles), 1);
  CPlayerMatches pending(false);
  ASSERT_EQ(pending.Extract(&Meeting(), 1), 1);
  EXPECT_TRUE(pending.GetCollection().empty());
  // Having nobody to list is no failure: the export returns 1 and the text form, which has no
  // heading, is an empty file.
  ASSERT_EQ(pending.ExportFirstCommitments(Path("primi.csv")), 1);
  EXPECT_EQ(ReadText(Path("primi.csv")), "");
  // The same played matches are extracted again with the filter off, which shows that the empty
  // result came from their state and not from missing records.
  CPlayerMatches all(true);
  ASSERT_EQ(all.Extract(&Meeting(), 1), 1);
  EXPECT_EQ(all.GetCollection().size(), 3u);
}

TEST_F(CommitmentsTest, ThirdPlaceMatchIsRoundMinusOne) {
  // Four players make two semifinals, a final and, as requested by the last argument, a match for
  // third place.
  CGara* ko = Singles("K1", 2, 0, 4, true);
  ASSERT_EQ(SimulateGaraToEnd(*ko), 1);
  CPlayerMatches matches(true);
  ASSERT_EQ(matches.Extract(&Meeting(), 1), 1);
  CMember* loser = nullptr;
  CTMatch* third = nullptr;
  for (const auto& [member, list] : matches.GetCollection()) {
    for (const CPlayerMatchRecord& r : list) {
      EXPECT_EQ(r.phaseKind, 2);
      // Both semifinal losers carry a record with -1, for the same match. The loop keeps whichever
      // comes last, and either one serves the checks below.
      if (r.groupOrRound == -1) {
        loser = member;
        third = r.match;
      }
    }
  }
  ASSERT_NE(third, nullptr);
  // Only the third-place match is scheduled: it is the loser's first commitment.
  third->SetDay(2461162);
  // Set after the extraction on purpose: the record holds a pointer to the match, so the export
  // below reads the new time.
  third->SetStartSecond(15 * 3600);
  ASSERT_EQ(matches.ExportFirstCommitments(Path("primi.csv")), 1);
  const std::string row =
      StringFormat("%d;%s;%s;2;-1\r\n", loser->GetCardNumber(), loser->GetDisplayName(true).c_str(),
                   third->GetTimeText(false).c_str());
  // Searches for this row alone, because the rows of the players without a scheduled match are not
  // the subject here.
  EXPECT_NE(ReadText(Path("primi.csv")).find(row), std::string::npos) << row;

  // This player lost a semifinal and then played for third place, so both round names have to
  // appear on the page.
  const std::string page = matches.BuildActivityPage(loser);
  EXPECT_NE(page.find("\t<tr bgcolor='#d7e7d7'><td colspan='6'>&nbsp;Eliminatoria</td></tr>\n"),
            std::string::npos);
  EXPECT_NE(page.find("\t\t<td align='right'>finale 3-4^</td>\n"), std::string::npos);
  EXPECT_NE(page.find("\t\t<td align='right'>semifinale</td>\n"), std::string::npos) << page;
}

TEST_F(CommitmentsTest, ActivityPageOfOnePlayer) {
  CGara* singles = Singles("S1", 1, 0, 3);
  singles->SetName("Singolare <assoluto>");
  // A second competition among players 3 to 5. As the page is compared whole, any trace of it on
  // player 0's page would fail the test.
  Singles("S2", 1, 3, 3);
  // The bib number appears after the name in the page's heading, as [NS.17].
  Player(0)->SetBibNumber(17);
  CGroupedMatches* group = Group(singles);

  EXPECT_EQ(WritePlayerActivity(Meeting(), *Player(0), Path("attivita.html")), 1);
  // Unlike the list of first commitments, this page ends its lines with a bare line feed and its
  // heading shows the place without the date.
  std::string expected =
      "<!DOCTYPE html>\n<html><body bgcolor=#ffffff>\n<font face=\"Arial\">\n"
      "<h2>Torneo &quot;Estate&quot; &amp; Co</h2>\n<h3>Pavia &lt;centro&gt;</h3>\n"
      "<hr><h4>Rossi &amp; Figli Anna [NS.17]</h4>\n\n"
      "<table width='100%' border='1' cellpadding='1' cellspacing='1'><tr bgcolor='#008030'>\n"
      "\t<tr bgcolor='#008030'>\n\t\t<td colspan='6' align='center'><font "
      "style='font-size:16px' color='yellow'>&nbsp;&nbsp;Singolare &lt;assoluto&gt;&nbsp;&nbsp;"
      "</font></td>\n\t</tr>"
      "\t<tr bgcolor='#d7e7d7'><td colspan='6'>&nbsp;Girone n.1</td></tr>\n";
  int rows = 0;
  for (int k = 0; k < group->GetMatchCount(); ++k) {
    const CTMatch* m = group->GetMatch(k);
    // Skips the match between the two other players, which has no place on this page.
    if (m->GetParticipant(0) != Player(0) && m->GetParticipant(1) != Player(0)) continue;
    ++rows;
    expected += StringFormat(
        "\t<tr>\n\t\t<td align='right'>#%d</td>\n\t\t<td>&nbsp;%s - %s</td>\n"
        "\t\t<td align='center'>&nbsp;%s</td>\n\t\t<td align='center'>&nbsp;%s</td>\n"
        "\t\t<td align='center'>&nbsp;%s</td>\n\t\t<td align='center'>%s</td>\n\t</tr>\n",
        m->GetNumber(), HtmlEscape(m->GetParticipant(0)->GetDisplayName(true)).c_str(),
        HtmlEscape(m->GetParticipant(1)->GetDisplayName(true)).c_str(),
        m->GetTimeAndTableText().c_str(), m->GetScoreSummary(1, nullptr).c_str(),
        m->GetScoreSummary(2, nullptr).c_str(), m->GetEffectiveStatusText().c_str());
  }
  // In a group of three each player has two matches; the count makes sure the loop above built
  // real rows.
  EXPECT_EQ(rows, 2);
  expected += "</table>\n</font></body></html>\n\n";
  EXPECT_EQ(ReadText(Path("attivita.html")), expected);

  // A player without matches gets the page without results; nobody at all is refused.
  EXPECT_EQ(WritePlayerActivity(Meeting(), *Player(12), Path("nessuno.html")), 1);
  EXPECT_NE(ReadText(Path("nessuno.html")).find("<hr><h4><i>Nessun risultato</i></h4>\n\n"),
            std::string::npos);
  CPlayerMatches unfiltered(true);
  // A null player is refused with -1, distinct from the 1 of a written page.
  EXPECT_EQ(unfiltered.ExportActivity(Path("x.html"), nullptr), -1);
}

// Every formula, played to its end: each record carries the phase it was met in.
class CommitmentsFormulaTest : public test::MeetingPdfTest {};

TEST_F(CommitmentsFormulaTest, RecordsNameTheirGroupRoundOrTopStage) {
  // Here 22 players go through groups and then a knock-out, which gives records of the first two
  // phase kinds in one competition.
  CGara* groupsKo = Singles("GK", 0, 0, 22, 30, true, 4, true);
  CGara* top4 = Singles("T4", 3, kTopKind4, 16, 60);
  // Played like the others, but its pairs must leave no records; the assertion on the competition
  // inside the loop would catch one.
  Doubles("DKO", 2, 0, 8, 120);
  CPlayerMatches matches(true);
  ASSERT_EQ(matches.Extract(&doc_->Meeting(), 1), 1);

  std::set<int> groupNumbers;
  int topRecords = 0;
  int knockoutRecords = 0;
  CMember* topPlayer = nullptr;
  for (const auto& [member, list] : matches.GetCollection()) {
    for (const CPlayerMatchRecord& r : list) {
      ASSERT_TRUE(r.gara == groupsKo || r.gara == top4) << member->GetDisplayName(true);
      EXPECT_TRUE(r.match->GetParticipant(0) == member || r.match->GetParticipant(1) == member);
      if (r.phaseKind == 1) {
        groupNumbers.insert(r.groupOrRound);
      } else if (r.phaseKind == 2) {
        ++knockoutRecords;
        EXPECT_GE(r.groupOrRound, -1);
        // In a knock-out the reference of a record is the match itself.
        EXPECT_EQ(r.reference, r.match);
      } else {
        ASSERT_EQ(r.phaseKind, 3);
        EXPECT_EQ(r.gara, top4);
        // The top stage has neither a group number nor a round, so the field stays 0.
        EXPECT_EQ(r.groupOrRound, 0);
        ++topRecords;
        topPlayer = member;
      }
    }
  }
  // Groups are numbered from 1 in each competition: "GK" has six, "T4" four.
  EXPECT_EQ(*groupNumbers.begin(), 1);
  // The set is sorted, so its ends are the lowest and highest group number over both competitions.
  // The highest is 6, from the larger one.
  EXPECT_EQ(*groupNumbers.rbegin(), 6);
  EXPECT_GT(knockoutRecords, 0);
  ASSERT_GT(topRecords, 0);
  EXPECT_NE(matches.BuildActivityPage(topPlayer).find(
                "\t<tr bgcolor='#d7e7d7'><td colspan='6'>&nbsp;Top X</td></tr>\n"),
            std::string::npos);
}

}  // namespace
}  // namespace qorn
