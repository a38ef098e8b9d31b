// Text forms of a match: every documented form, byte for byte, in one table.
#include "model/match_texts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "match_text_test_util.h"
#include "model/match.h"

namespace qorn::test {
namespace {

// Compares the texts of a match with exact literals: number, schedule, results, short scores, live
// scores, team ties and side names. The fixture helpers build matches in known states; the table
// pairs a builder lambda with the expected string, and one loop runs the pairs in order. The whole
// table runs inside a single SetUp, so process-wide values, such as the logistics header counter,
// carry over from case to case, and a case that depends on one sets it first. Two further tests
// cover missing names and the reset of the process-wide values.
constexpr int kTenThirty = 10 * 3600 + 30 * 60;

// Each helper returns a new match by value, so a lambda can change its copy without touching
// another case. The participants are the fixture's own members, which live as long as the test.
class MatchTextsTest : public MatchTextTest {
 protected:
  // Match 12 on table 3, 12/06/2024 at 10:30, referee 1 (shown as A2).
  CTMatch Scheduled() {
    CTMatch m = Single(12);
    m.SetTable(3);
    // Day takes day, month, year and swaps the first two for DateToJulianDay, so the stored value
    // is a day number and not a packed date.
    m.SetDay(Day(12, 6, 2024));
    m.SetStartSecond(kTenThirty);
    // Referee numbers start at 0 while the text starts at A1, so 1 reads as A2.
    m.SetReferee(1);
    return m;
  }
  // A live-scored single match: Rossi leads 2-1 in the first game.
  CTMatch LiveInProgress() {
    CTMatch m = Single();
    m.SetActive(true);
    // These four characters replay to 2-1, which is three points, so the text cannot be read as
    // one point per character. No game is finished yet, hence the 0-0 before the live score.
    m.SetEventText("0001");
    return m;
  }
  // A tie at 2-2 of the four-match variant, decided with the given winner side.
  CTMatch FourMatchAtTwoAll(int winner) {
    CTMatch m = Tie(TeamCode(0, 2));
    // The totals are set by hand and the sub-matches stay untouched, so no tie computation runs.
    // That is why form 0 has <N.D.> between its braces.
    m.SetSetsWon(0, 2);
    m.SetSetsWon(1, 2);
    m.SetStatus(kMatchFinished);
    // At 2-2 the winner side alone decides the marks: 1 gives 2*-2, 2 gives 2-2*, and 0 gives
    // 2?-2?.
    m.SetWinnerSide(winner);
    return m;
  }
};

// The text is made when the loop calls make, not when the table is built, so a case's changes to
// process-wide state happen in table order. The comparison is exact, trailing spaces included.
struct TextCase {
  const char* name;
  std::function<std::string()> make;
  std::string expected;
};

TEST_F(MatchTextsTest, EveryTextForm) {
  // Form 0 pads a name to 20 columns: 11 letters and spaces of name plus 9 blanks here, 12 plus 8
  // for the other player.
  const std::string rossi = "Rossi Mario         ";
  const std::string bianchi = "Bianchi Luca        ";
  const std::vector<TextCase> cases = {
      {"number", [&] { return Single(12).GetNumberText(); }, "#12"},
      {"no logistics", [&] { return Single(12).GetLogisticsText(false, true); }, ""},
      {"number without logistics",
       [&] { return Single(12).GetNumberAndLogisticsText(false, true); }, "#12"},
      {"no day, no time text", [&] { return Single(12).GetTimeText(true); }, ""},
      {"no day, no time and table", [&] { return Single(12).GetTimeAndTableText(); }, ""},
      {"logistics short", [&] { return Scheduled().GetLogisticsText(false, true); },
       "T3, 12/06 10:30, A2 "},
      {"logistics long", [&] { return Scheduled().GetLogisticsText(true, true); },
       "T3, 12/06/2024 10:30:00, A2 "},
      {"logistics without referee", [&] { return Scheduled().GetLogisticsText(false, false); },
       "T3, 12/06 10:30"},
      {"number and logistics", [&] { return Scheduled().GetNumberAndLogisticsText(false, true); },
       "#12, T3, 12/06 10:30, A2 "},
      {"time and table", [&] { return Scheduled().GetTimeAndTableText(); }, "12/06 10:30 / T3"},
      {"table without a day",
       [&] {
         CTMatch m = Scheduled();
         // Day -1 means no day. The start second is still 37800 but is not shown; "a seguire..."
         // takes its place. Its comma has no space after it and stays even when the referee is
         // left out, as the next case shows.
         m.SetDay(-1);
         return m.GetLogisticsText(false, true);
       },
       "T3, a seguire...,A2 "},
      {"table without a day or referee",
       [&] {
         CTMatch m = Scheduled();
         m.SetDay(-1);
         return m.GetNumberAndLogisticsText(false, false);
       },
       "#12, T3, a seguire...,"},
      {"the group's own referee is never shown",
       [&] {
         CTMatch m = Scheduled();
         // Table 0 drops the T part. The flag then hides the referee although number 1 is still
         // set and the call asks for it, so the date and time are all that remain.
         m.SetTable(0);
         m.SetRefereeFlag(true);
         return m.GetLogisticsText(false, true);
       },
       "12/06 10:30"},
      {"referee 0 alone",
       [&] {
         CTMatch m = Single();
         // Zero is a real referee, shown as A1; the value for none is -1, as in the next case.
         m.SetReferee(0);
         return m.GetLogisticsText(true, true);
       },
       "A1 "},
      {"referee -1",
       [&] {
         CTMatch m = Scheduled();
         m.SetReferee(-1);
         return m.GetLogisticsText(false, true);
       },
       "T3, 12/06 10:30"},
      {"last second short",
       [&] {
         CTMatch m = Scheduled();
         // 86399 is 23 * 3600 + 59 * 60 + 59, the last second of a day. The short form cuts the
         // seconds off and does not round up to the next minute.
         m.SetStartSecond(86399);
         return m.GetTimeText(false);
       },
       "12/06 23:59"},
      {"last second long",
       [&] {
         CTMatch m = Scheduled();
         m.SetStartSecond(86399);
         return m.GetTimeText(true);
       },
       "12/06/2024 23:59:59"},
      {"a day without a time shows midnight",
       [&] {
         CTMatch m = Scheduled();
         // Unlike a missing day, a missing time does not empty the text: -1 prints as 00:00:00.
         m.SetStartSecond(-1);
         return m.GetTimeText(true);
       },
       "12/06/2024 00:00:00"},
      {"logistics line with header",
       [&] {
         // A non-zero counter puts the header before the next line. The old content must
         // disappear, since the call replaces the string despite its name. The row holds raw
         // values: referee 1 rather than A2, and 37800 for 10:30.
         CTMatch::SetLogisticsHeaderCounter(1);
         std::string text = "old";
         Scheduled().AppendLogisticsLine(text);
         return text;
       },
       "# match_no; tavolo; arbitro_flag; arbitroNo; day; daysec\n12; 3; 0; 1; " +
           std::to_string(Day(12, 6, 2024)) + "; 37800; 1800\n"},
      {"logistics line after the header",
       [&] {
         CTMatch::SetLogisticsHeaderCounter(1);
         std::string text;
         // The first call uses up the header and the second overwrites its output, so a single row
         // without header is left.
         Scheduled().AppendLogisticsLine(text);
         Scheduled().AppendLogisticsLine(text);
         return text;
       },
       "12; 3; 0; 1; " + std::to_string(Day(12, 6, 2024)) + "; 37800; 1800\n"},
      {"result form 0",
       [&] {
         return Decided(Sets({{11, 9}, {8, 11}, {11, 6}, {11, 4}})).GetResultText(0);
       },
       rossi + " - " + bianchi + " : 3-1 { 11-9, 8-11, 11-6, 11-4 }"},
      {"result form 0 of a missing participant",
       [&] {
         CTMatch m(5, 0);
         m.SetParticipant(1, b_.get());
         return m.GetResultText(0);
       },
       "<X>                  - " + bianchi + " : 0-0 { }"},
      {"result form 0 of a tie", [&] { return FourMatchAtTwoAll(1).GetResultText(0); },
       "Squadra A            - Squadra B            : 2*-2 { <N.D.> }"},
      {"result form 1",
       [&] {
         return Decided(Sets({{11, 9}, {8, 11}, {11, 6}, {11, 4}})).GetResultText(1);
       },
       "3-1"},
      {"result form 1 in status 0",
       [&] {
         CTMatch m = Single();
         // Brings the match to status 0, where form 1 is empty and not 0-0.
         m.Reset(true);
         return m.GetResultText(1);
       },
       ""},
      {"result form 2",
       [&] {
         return Decided(Sets({{11, 9}, {8, 11}, {11, 6}, {11, 4}})).GetResultText(2);
       },
       " 11-9, 8-11, 11-6, 11-4"},
      {"result form 2 of a tie", [&] { return FourMatchAtTwoAll(2).GetResultText(2); }, "{ 2-2 }"},
      {"both sides absent", [&] { return Decided({}, 2, 2).GetResultText(2); },
       "[incontro annullato]"},
      {"side 0 absent", [&] { return Decided({}, 2, 0).GetResultText(2); }, "[gioc.1 assente]"},
      {"side 0 disqualified",
       [&] {
         CTMatch m = Decided({}, 2, 0);
         // The outcome stays 2, the value that gives "assente" in the case before; the absence
         // value set after the decision is what turns the text into a disqualification.
         m.SetSideAbsence(0, 5);
         return m.GetResultText(2);
       },
       "[gioc.1 squalif.]"},
      {"side 1 absent and disqualified",
       [&] {
         CTMatch m = Decided({}, 0, 2);
         m.SetSideAbsence(1, 5);
         return m.GetResultText(2);
       },
       "[gioc.2 squalif.]"},
      {"side 1 absent", [&] { return Decided({}, 0, 2).GetResultText(2); }, "[gioc.2 assente]"},
      {"side 0 retired",
       [&] {
         // Outcome 1 marks a retirement. The games after the first go to the opponent at 11-0
         // until he has the three he needs, and form 2 then names the retirement instead of
         // listing the sets.
         return Decided(Sets({{11, 5}, {0, 11}, {0, 11}, {0, 11}}), 1, 0).GetResultText(2);
       },
       "[gioc.1 ritirato]"},
      {"side 1 retired",
       [&] {
         return Decided(Sets({{11, 5}, {11, 0}, {11, 0}}), 0, 1).GetResultText(2);
       },
       "[gioc.2 ritirato]"},
      {"unknown form",
       [&] {
         return Decided(Sets({{11, 5}})).GetResultText(3);
       },
       ""},
      {"four-match tie won by the first on the tie-break",
       [&] { return FourMatchAtTwoAll(1).GetSetsWonText(); }, "2*-2"},
      {"four-match tie won by the second on the tie-break",
       [&] { return FourMatchAtTwoAll(2).GetSetsWonText(); }, "2-2*"},
      {"four-match tie without a winner", [&] { return FourMatchAtTwoAll(0).GetSetsWonText(); },
       "2?-2?"},
      {"live score in progress, form 0",
       [&] {
         int replay = 0;
         std::string text = LiveInProgress().GetScoreSummary(0, &replay);
         return text + "|" + std::to_string(replay);
       },
       rossi + " - " + bianchi + " : 0-0 (P) { 2-1 }|2"},
      {"live score in progress, form 1",
       [&] { return LiveInProgress().GetScoreSummary(1, nullptr); }, "0-0 (P)"},
      {"live score in progress, form 2",
       [&] { return LiveInProgress().GetScoreSummary(2, nullptr); }, " 2-1"},
      {"invalid live score",
       [&] {
         CTMatch m = LiveInProgress();
         m.SetEventText("00x");
         int replay = 0;
         std::string text = m.GetScoreSummary(0, &replay);
         // Just the sign of the replay result is checked, so the test does not depend on a
         // particular negative code.
         return text + "|" + std::to_string(replay < 0);
       },
       "<ls invalido>|1"},
      {"summary without live score",
       [&] {
         // Starts at 7 to prove that the call writes 0 when there is no live score.
         int replay = 7;
         std::string text = Decided(Sets({{11, 9}, {11, 8}, {11, 6}})).GetScoreSummary(1, &replay);
         return text + "|" + std::to_string(replay);
       },
       "3-0|0"},
      {"short score from side 0",
       [&] {
         CTMatch m = Single();
         // The short score gives the loser's points of each set, with a minus where the chosen
         // side lost it: 11-7 is 7, 9-11 is -9, 11-0 is 0. From side 1 the signs flip, and the
         // last set becomes -0, so the sign must survive a zero.
         m.SetSetScores(Sets({{11, 7}, {9, 11}, {11, 0}}));
         m.SetStatus(kMatchFinished);
         return m.GetShortScoreText(false, 1);
       },
       "7,-9,0"},
      {"short score from side 1",
       [&] {
         CTMatch m = Single();
         m.SetSetScores(Sets({{11, 7}, {9, 11}, {11, 0}}));
         m.SetStatus(kMatchFinished);
         return m.GetShortScoreText(true, 1);
       },
       "-7,9,-0"},
      {"short score with a multiplier",
       [&] {
         CTMatch m = Single();
         // The multiplier applies to the printed points: 7 * 2 gives 14, while the lost set at 0
         // remains -0.
         m.SetSetScores(Sets({{11, 7}, {0, 11}}));
         m.SetStatus(kMatchFinished);
         return m.GetShortScoreText(false, 2);
       },
       "14,-0"},
      {"short score of an undecided match", [&] { return Single().GetShortScoreText(false, 1); },
       ""},
      {"winner's score after a retirement",
       [&] {
         return Decided(Sets({{11, 5}, {11, 0}, {11, 0}}), 0, 1).GetWinnerScoreText();
       },
       "5,0,0 (R)"},
      {"loser's score after a retirement",
       [&] {
         return Decided(Sets({{11, 5}, {11, 0}, {11, 0}}), 0, 1).GetLoserScoreText();
       },
       "-5,-0,-0 (R)"},
      {"winner's score of the second side",
       [&] {
         // Side 1 wins 3-1, so the signs are seen from its side: 5-11 gives 5 and 11-9 gives -9.
         return Decided(Sets({{5, 11}, {11, 9}, {3, 11}, {8, 11}})).GetWinnerScoreText();
       },
       "5,-9,3,8"},
      {"winner's score before the decision", [&] { return Single().GetWinnerScoreText(); }, ""},
      {"short score of an absence", [&] { return Decided({}, 0, 2).GetShortScoreText(false, 1); },
       "(A)"},
      {"short score of a disqualification",
       [&] {
         CTMatch m = Decided({}, 2, 0);
         m.SetSideAbsence(0, 4);
         return m.GetShortScoreText(true, 1);
       },
       "(S)"},
      {"short score of a tie",
       [&] {
         CTMatch m = Tie(TeamCode(0, 0));
         // These sets would make 3-1 for side 0, while the totals below say 1-3. The expected text
         // follows the totals, which shows that a tie's own sets are not used here.
         m.SetSetScores(Sets({{11, 0}, {0, 11}, {11, 0}, {11, 0}}));
         m.SetSetsWon(0, 1);
         m.SetSetsWon(1, 3);
         m.SetStatus(kMatchFinished);
         return m.GetShortScoreText(false, 1);
       },
       "{ 3 - 1 }"},
      {"compact result, short form",
       [&] {
         return Decided(Sets({{11, 7}, {11, 9}, {11, 3}})).GetCompactResultText(true);
       },
       "7,9,3"},
      {"compact result, long form",
       [&] {
         return Decided(Sets({{11, 7}, {11, 9}, {11, 3}})).GetCompactResultText(false);
       },
       " 11-7, 11-9, 11-3"},
      {"compact result of an absence", [&] { return Decided({}, 0, 2).GetCompactResultText(true); },
       "[gioc.2 assente]"},
      {"live-score status in progress",
       [&] { return LiveInProgress().GetLiveScoreStatusText(true); }, "LS: 2-1"},
      {"live-score status of an invalid live score",
       [&] {
         CTMatch m = LiveInProgress();
         m.SetEventText("0x");
         return m.GetLiveScoreStatusText(true);
       },
       "LS: n.d."},
      {"live-score status without live score",
       [&] {
         return Decided(Sets({{11, 7}, {11, 9}, {11, 3}})).GetLiveScoreStatusText(true);
       },
       "7,9,3"},
      {"team live score",
       [&] {
         CTMatch m = Tie(TeamCode(0, 0));
         // Games won per sub-match, written straight into the sub-matches. The text lists these
         // pairs and not the tie's own 2-1; with no sub-match result it shrinks to empty braces.
         const int won[3][2] = {{3, 0}, {1, 3}, {3, 2}};
         for (int i = 0; i < 3; ++i) {
           m.GetSubMatch(i)->SetSetsWon(0, won[i][0]);
           m.GetSubMatch(i)->SetSetsWon(1, won[i][1]);
         }
         m.SetSetsWon(0, 2);
         m.SetSetsWon(1, 1);
         return m.GetLiveScoreStatusText(true);
       },
       "{ 3-0, 1-3, 3-2 }"},
      {"team live score before any sub-match",
       [&] { return Tie(TeamCode(0, 0)).GetTeamLiveScoreText(true); }, "{  }"},
      {"team 1 absent",
       [&] {
         CTMatch m = Tie(TeamCode(0, 0));
         m.SetSideOutcome(0, 2);
         return m.GetTeamLiveScoreText(true);
       },
       "[ sq. 1 assente ]"},
      {"team 2 absent",
       [&] {
         CTMatch m = Tie(TeamCode(0, 0));
         m.SetSideOutcome(1, 2);
         return m.GetTeamLiveScoreText(false);
       },
       "[ sq. 2 assente ]"},
      {"both teams absent",
       [&] {
         CTMatch m = Tie(TeamCode(0, 0));
         // Outcome 2 on both sides gives one common text, not the two single-team texts together.
         m.SetSideOutcome(0, 2);
         m.SetSideOutcome(1, 2);
         return m.GetTeamLiveScoreText(false);
       },
       "[ sq. assenti ]"},
      {"side name with partner",
       [&] {
         CTMatch m = Single();
         m.SetPartner(0, b_.get());
         std::string name;
         m.GetSideName(0, name);
         return name;
       },
       "Rossi Mario/Bianchi Luca"},
      {"set list",
       [&] {
         // The starting "x" must stay: this function appends, unlike AppendLogisticsLine, which
         // replaces.
         std::string text = "x";
         AppendSetList(Sets({{11, 9}, {8, 11}}), text);
         return text;
       },
       "x 11-9, 8-11"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all failing cases, each by
  // its name.
  for (const TextCase& c : cases) EXPECT_EQ(c.make(), c.expected) << c.name;
}

// A failed lookup must return false and also clear the output string, so that a caller cannot show
// the name left from an earlier call. The string is therefore filled before each failing call.
TEST_F(MatchTextsTest, NamesOfMissingParticipantsAndBadSides) {
  CTMatch m(3, 0);
  m.SetParticipant(0, a_.get());
  std::string name = "stale";
  EXPECT_TRUE(m.GetParticipantName(0, name));
  EXPECT_EQ(name, "Rossi Mario");
  EXPECT_FALSE(m.GetParticipantName(1, name));
  EXPECT_EQ(name, "");
  name = "stale";
  // Sides are 0 and 1, so 2 is out of range and is treated like a missing participant.
  EXPECT_FALSE(m.GetSideName(2, name));
  EXPECT_EQ(name, "");
  // The note is set after the member joined the match and still appears, in brackets, so the name
  // is read from the member at the time of the call.
  a_->SetNote("MI");
  EXPECT_TRUE(m.GetSideName(0, name));
  EXPECT_EQ(name, "Rossi Mario (MI)");
}

TEST_F(MatchTextsTest, HeaderCounterIsProcessWideAndResettable) {
  std::string text;
  Scheduled().AppendLogisticsLine(text);
  // rfind with position 0 can match at the start alone, so this is a prefix test.
  EXPECT_EQ(text.rfind("12; ", 0), 0u) << "no header while the counter is 0";
  // One line takes the counter from 3 straight to 0, so it works as a switch and does not count
  // lines down. Each call uses a new match, which shows that the counter does not belong to one
  // object.
  CTMatch::SetLogisticsHeaderCounter(3);
  Scheduled().AppendLogisticsLine(text);
  EXPECT_EQ(text.rfind("# match_no", 0), 0u);
  EXPECT_EQ(CTMatch::GetLogisticsHeaderCounter(), 0);
  // Both values are moved away from their defaults, 0 and true, so that the checks after the reset
  // cannot pass by chance.
  CTMatch::SetLogisticsHeaderCounter(2);
  CTMatch::SetSyncParticipantsCheck(false);
  CTMatch::ResetTextProcessValues();
  EXPECT_EQ(CTMatch::GetLogisticsHeaderCounter(), 0);
  EXPECT_TRUE(CTMatch::GetSyncParticipantsCheck());
}

}  // namespace
}  // namespace qorn::test
