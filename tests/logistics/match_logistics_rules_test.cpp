// The rules of "Incontro #%d" and "Prospetto orari" over the matches of a drawn competition:
// what a match opens with, every refusal, what is stored, and the plan's copies that leave the
// real matches alone until the caller takes them.
#include "logistics/ui/match_logistics_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/dates.h"
#include "logistics_match_test_util.h"

namespace qorn {
namespace {

// The tests pass texts through the same sequence as the dialog: LoadFromMatch reads the match,
// Accept checks the texts and keeps the values, StoreToMatch writes them. Until the last step the
// match does not change.
class MatchLogisticsRulesTest : public test::LogisticsMeetingTest {
 protected:
  // Must come before the call that shows the message.
  void Say(const std::string& text, MessageKind kind = MessageKind::Plain) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }
  // Writes the values directly, without the checks of the dialog. Day and start at -1 mean that
  // the match follows the previous one; the duration is in seconds, while the dialog works in
  // minutes.
  static void SetLogistics(CTMatch* m, int table, int day, int start, int seconds) {
    m->SetTable(table);
    m->SetDay(day);
    m->SetStartSecond(start);
    m->SetDuration(seconds);
  }
  static std::string Name(const CTMatch* m, int side) {
    std::string name;
    m->GetParticipantName(side, name);
    return name;
  }
  // 15 March 2026, month first; the texts of the tests write it as "15/03/2026".
  const int day_ = DateToJulianDay(3, 15, 2026);
};

TEST_F(MatchLogisticsRulesTest, AMatchWithoutTableOpensWithThePlaceOfThePreviousMatch) {
  CGroupedMatches* group = Group(0);
  CTMatch* first = group->GetMatch(0);
  CTMatch* second = group->GetMatch(1);
  // The borrowing below makes sense only if the first match really comes before the second in the
  // group.
  ASSERT_EQ(group->PreviousMatch(second), first);
  SetLogistics(first, 4, day_, 10 * 3600 + 30 * 60, 1800);
  second->ResetLogistics();
  // 25 minutes against the 30 of the previous match, so the test can tell whose duration is shown.
  second->SetDuration(25 * 60);

  CLogisticaIncontroRules rules;
  // The second match has table 0, so table, day and hour are proposed from the previous match.
  ASSERT_EQ(rules.LoadFromMatch(second, group->PreviousMatch(second)), 1);
  EXPECT_EQ(rules.GetCaption(), StringFormat("Incontro #%d", second->GetNumber()));
  EXPECT_EQ(rules.GetParticipant(0), Name(second, 0));
  EXPECT_EQ(rules.GetParticipant(1), Name(second, 1));
  EXPECT_FALSE(rules.GetParticipant(0).empty());
  EXPECT_EQ(rules.InitialTableText(), "4");
  EXPECT_EQ(rules.InitialDateText(), "15/03/2026");
  EXPECT_EQ(rules.InitialTimeText(), "10:30:00");
  EXPECT_EQ(rules.InitialDurationText(), "25");  // the match's own duration
  EXPECT_TRUE(rules.GetValidate());

  // A match with a table of its own keeps it; without a previous match nothing is borrowed.
  second->SetTable(2);
  ASSERT_EQ(rules.LoadFromMatch(second, first), 1);
  EXPECT_EQ(rules.InitialTableText(), "2");
  EXPECT_EQ(rules.InitialDateText(), "seq");
  EXPECT_EQ(rules.InitialTimeText(), "");
  second->SetTable(0);
  ASSERT_EQ(rules.LoadFromMatch(second, nullptr), 1);
  EXPECT_EQ(rules.InitialTableText(), "0");

  // A null match is answered with 0 by both calls, whereas a null previous match is a normal case.
  EXPECT_EQ(rules.LoadFromMatch(nullptr, first), 0);
  EXPECT_EQ(rules.StoreToMatch(nullptr), 0);
}

TEST_F(MatchLogisticsRulesTest, AcceptedValuesAreStoredAndReadBack) {
  CTMatch* match = Group(1)->GetMatch(2);
  CLogisticaIncontroRules rules;
  ASSERT_EQ(rules.LoadFromMatch(match, nullptr), 1);
  // 1024 is the highest table accepted. The hour may be given without seconds and is shown again
  // as "09:15:00".
  ASSERT_TRUE(rules.Accept(true, "1024", "16/03/2026", "09:15", "45"));
  ASSERT_EQ(rules.StoreToMatch(match), 1);
  EXPECT_EQ(match->GetTable(), 1024);
  EXPECT_EQ(match->GetDay(), day_ + 1);
  EXPECT_EQ(match->GetStartSecond(), 9 * 3600 + 15 * 60);
  EXPECT_EQ(match->GetDuration(), 45 * 60);
  // The flags are 3 when table and day are both set, 1 with a table alone and 0 after a reset.
  EXPECT_EQ(match->GetLogisticsFlags(), 3);

  // A second object, so that the texts can only come from what was stored in the match.
  CLogisticaIncontroRules again;
  ASSERT_EQ(again.LoadFromMatch(match, nullptr), 1);
  EXPECT_EQ(again.InitialTableText(), "1024");
  EXPECT_EQ(again.InitialDateText(), "16/03/2026");
  EXPECT_EQ(again.InitialTimeText(), "09:15:00");
  EXPECT_EQ(again.InitialDurationText(), "45");
}

TEST_F(MatchLogisticsRulesTest, SequenceKeepsOnlyTableAndDuration) {
  CTMatch* match = Group(0)->GetMatch(3);
  SetLogistics(match, 3, -1, -1, 1200);
  CLogisticaIncontroRules rules;
  ASSERT_EQ(rules.LoadFromMatch(match, nullptr), 1);
  EXPECT_EQ(rules.InitialDateText(), "seq");
  // The time is not read for a match that follows the previous one.
  ASSERT_TRUE(rules.Accept(true, "3", "seq", "nonsense", "20"));
  ASSERT_EQ(rules.StoreToMatch(match), 1);
  EXPECT_EQ(match->GetTable(), 3);
  EXPECT_EQ(match->GetDay(), -1);
  EXPECT_EQ(match->GetStartSecond(), -1);
  EXPECT_EQ(match->GetDuration(), 1200);
  EXPECT_EQ(match->GetLogisticsFlags(), 1);

  // A match with a day that is set to "seq" loses day and start.
  SetLogistics(match, 3, day_, 3600, 1200);
  ASSERT_EQ(rules.LoadFromMatch(match, nullptr), 1);
  ASSERT_TRUE(rules.Accept(true, "3", "seq", "01:00:00", "20"));
  ASSERT_EQ(rules.StoreToMatch(match), 1);
  EXPECT_EQ(match->GetDay(), -1);
  EXPECT_EQ(match->GetStartSecond(), -1);
}

TEST_F(MatchLogisticsRulesTest, UncheckedValidationClearsTheMatchsLogistics) {
  CTMatch* match = Group(2)->GetMatch(0);
  // Five seconds is no whole number of minutes, so the default duration expected below cannot be
  // confused with the old one.
  SetLogistics(match, 6, day_, 7200, 5);
  CLogisticaIncontroRules rules;
  ASSERT_EQ(rules.LoadFromMatch(match, nullptr), 1);
  // Nothing is read with the check off, not even texts that would be refused.
  ASSERT_TRUE(rules.Accept(false, "9999", "31/12/1999", "25:00", "5000"));
  EXPECT_FALSE(rules.GetValidate());
  ASSERT_EQ(rules.StoreToMatch(match), 1);
  EXPECT_EQ(match->GetTable(), 0);
  EXPECT_EQ(match->GetDay(), -1);
  EXPECT_EQ(match->GetStartSecond(), -1);
  // The duration does not go to zero like the table: it returns to the default of the match,
  // converted from minutes to seconds.
  EXPECT_EQ(match->GetDuration(), match->GetDefaultMinutes() * 60);
  EXPECT_GT(match->GetDuration(), 0);
}

TEST_F(MatchLogisticsRulesTest, EveryRefusalKeepsTheDialogOpenAndTakesNothing) {
  const std::string table =
      "Digitare un numero compreso fra 1 e 1024 come numero del tavolo, oppure 0 per rimuoverlo.";
  // Four texts, the message they must give and its kind. Only the duration is refused with a
  // warning, so the other rows leave the kind out.
  struct Case {
    const char* table;
    const char* date;
    const char* time;
    const char* duration;
    std::string message;
    MessageKind kind = MessageKind::Plain;
  };
  // Each row has one wrong text and three valid ones, so the message shows which check refused it.
  // The two dates at the ends fall one day outside the accepted years 2000 to 2399, and 1441 is
  // one minute more than a day.
  const std::vector<Case> cases = {
      {"1025", "15/03/2026", "10:00", "30", table},
      {"-1", "15/03/2026", "10:00", "30", table},
      {"tre", "15/03/2026", "10:00", "30", table},
      {"", "15/03/2026", "10:00", "30", table},
      {"5", "31/12/1999", "10:00", "30", "La data inserita non e' valida"},
      {"5", "01/01/2400", "10:00", "30", "La data inserita non e' valida"},
      {"5", "30/02/2026", "10:00", "30", "La data inserita non e' valida"},
      {"5", "", "10:00", "30", "La data inserita non e' valida"},
      {"5", "15/03/2026", "25:00", "30", "L'ora inserita non e' corretta"},
      {"5", "15/03/2026", "10:60", "30", "L'ora inserita non e' corretta"},
      {"5", "15/03/2026", "", "30", "L'ora inserita non e' corretta"},
      {"5", "15/03/2026", "10:00", "1441", "Inserire un valore compreso fra 0 e 1440",
       MessageKind::Warning},
      {"5", "15/03/2026", "10:00", "-1", "Inserire un valore compreso fra 0 e 1440",
       MessageKind::Warning},
      {"5", "15/03/2026", "10:00", "mezz'ora", "Inserire un valore compreso fra 0 e 1440",
       MessageKind::Warning},
  };
  CTMatch* match = Group(3)->GetMatch(1);
  // Table 2, one o'clock and 10 minutes differ from the valid texts of the rows. If table 5 were
  // taken before the date is refused, the checks after Accept would show it.
  SetLogistics(match, 2, day_, 3600, 600);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.table) + " " + c.date + " " + c.time + " " + c.duration);
    CLogisticaIncontroRules rules;
    ASSERT_EQ(rules.LoadFromMatch(match, nullptr), 1);
    Say(c.message, c.kind);
    EXPECT_FALSE(rules.Accept(true, c.table, c.date, c.time, c.duration));
    // Checked at every row, so a missing message is reported with the texts that should have
    // caused it.
    prompter_.Verify();
    EXPECT_EQ(rules.GetTable(), 2);
    EXPECT_EQ(rules.GetDay(), day_);
    EXPECT_EQ(rules.GetStart(), 3600);
    EXPECT_EQ(rules.GetDurationMinutes(), 10);
  }
  // The bounds themselves are accepted.
  CLogisticaIncontroRules rules;
  ASSERT_EQ(rules.LoadFromMatch(match, nullptr), 1);
  // Table 0 is valid because it removes the table. A duration of 0 and one of 1440 minutes, a
  // whole day, are both allowed.
  EXPECT_TRUE(rules.Accept(true, "0", "01/01/2000", "00:00", "0"));
  EXPECT_TRUE(rules.Accept(true, "1024", "31/12/2399", "23:59:59", "1440"));
}

// ---- The schedule preview ----

class SchedulePreviewRulesTest : public MatchLogisticsRulesTest {
 protected:
  // A plan over the six matches of group 0: working copies with tables and times; the real
  // matches keep none.
  void SetUp() override {
    // The base class has to run first: it makes the meeting from which Group(0) is taken.
    MatchLogisticsRulesTest::SetUp();
    CGroupedMatches* group = Group(0);
    for (int i = 0; i < group->GetMatchCount(); ++i) {
      group->GetMatch(i)->ResetLogistics();
      // A copy by value: the plan's times are set on it and the match in the group stays reset.
      CTMatch copy = *group->GetMatch(i);
      // Tables alternate between 1 and 2, with three matches a day at half-hour steps. Match 5
      // gets table 2, the second day and 9:00 + 2 * 1800 s = 10:00. Match 4 is left without a
      // place to stand for an undated row.
      if (i != 4) SetLogistics(&copy, 1 + i % 2, day_ + i / 3, 9 * 3600 + (i % 3) * 1800, 1800);
      // The key is the index in the group, which later leads from a copy back to its match. The
      // result is the number of matches planned so far.
      ASSERT_EQ(rules_.AddPlanned(i, copy), i + 1);
    }
  }
  CPreviwOrariRules rules_;
};

TEST_F(SchedulePreviewRulesTest, RowsAndFirstAndLastStart) {
  ASSERT_EQ(rules_.GetCount(), 6);
  const CTMatch* m0 = Group(0)->GetMatch(0);
  EXPECT_EQ(rules_.RowTexts(0),
            (std::vector<std::string>{"1", "1", "15/03", "09:00", Name(m0, 0), Name(m0, 1)}));
  EXPECT_EQ(rules_.RowTexts(5)[CPreviwOrariRules::kTableColumn], "2");
  EXPECT_EQ(rules_.RowTexts(5)[CPreviwOrariRules::kDateColumn], "16/03");
  EXPECT_EQ(rules_.RowTexts(5)[CPreviwOrariRules::kTimeColumn], "10:00");
  // The match without a day shows "N.D." and does not count for the first and last start.
  const std::vector<std::string> undated = rules_.RowTexts(4);
  EXPECT_EQ(undated[1], "N.D.");
  EXPECT_EQ(undated[2], "N.D.");
  EXPECT_EQ(undated[3], "N.D.");
  // The first and last start compare day and hour together: row 0 is the earliest, row 5 the
  // latest.
  EXPECT_EQ(rules_.FirstStartText(), "15/03 - 09:00");
  EXPECT_EQ(rules_.LastStartText(), "16/03 - 10:00");
  // Six rows end at index 5. One past the end gives no texts and no planned match instead of an
  // error.
  EXPECT_TRUE(rules_.RowTexts(6).empty());
  EXPECT_EQ(rules_.GetPlanned(0)->key, 0);
  EXPECT_EQ(rules_.GetPlanned(6), nullptr);

  CPreviwOrariRules empty;
  // Without any dated match both parts are empty and only the separator remains.
  EXPECT_EQ(empty.FirstStartText(), " - ");
  EXPECT_EQ(empty.LastStartText(), " - ");
  const std::vector<CLogisticsColumn> columns = CPreviwOrariRules::Columns();
  ASSERT_EQ(columns.size(), 6u);
  EXPECT_EQ(columns[1].title, "Tav.");
  EXPECT_EQ(columns[1].align, CLogisticsColumn::Align::Right);
}

TEST_F(SchedulePreviewRulesTest, ModifyChangesOnlyThePlannedCopy) {
  int opened = 0;
  // Stands in for the single-match dialog: it counts how often it is opened and answers with the
  // result of Accept, so refused texts would count as a cancelled dialog.
  CPreviwOrariRules::MatchEditor editor = [&](CLogisticaIncontroRules& single) {
    ++opened;
    EXPECT_EQ(single.InitialDateText(), "seq");  // the copy in row 4 has no day
    return single.Accept(true, "7", "14/03/2026", "18:45", "40");
  };
  // A row of -1 means that nothing is selected and has its own message; any other row outside the
  // plan, like 6 here, is an internal error. Neither opens the dialog.
  Say("Nessun incontro selezionato");
  EXPECT_FALSE(rules_.Modify(-1, editor));
  Say("Errore interno");
  EXPECT_FALSE(rules_.Modify(6, editor));
  EXPECT_EQ(opened, 0);

  EXPECT_TRUE(rules_.Modify(4, editor));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(rules_.RowTexts(4)[CPreviwOrariRules::kTableColumn], "7");
  EXPECT_EQ(rules_.RowTexts(4)[CPreviwOrariRules::kDateColumn], "14/03");
  EXPECT_EQ(rules_.RowTexts(4)[CPreviwOrariRules::kTimeColumn], "18:45");
  // The row had no day before and now comes before 15/03, so the first start is worked out again
  // from the changed plan.
  EXPECT_EQ(rules_.FirstStartText(), "14/03 - 18:45");
  EXPECT_EQ(rules_.GetPlanned(4)->match.GetDuration(), 40 * 60);
  // A cancelled single-match dialog changes nothing.
  EXPECT_FALSE(rules_.Modify(4, [](CLogisticaIncontroRules&) { return false; }));
  EXPECT_EQ(rules_.RowTexts(4)[CPreviwOrariRules::kTableColumn], "7");

  // Refused: the real matches are as they were.
  for (int i = 0; i < Group(0)->GetMatchCount(); ++i) {
    // Flags of 0 are what SetUp left: no table and no day, even after a change accepted in the
    // preview.
    EXPECT_EQ(Group(0)->GetMatch(i)->GetLogisticsFlags(), 0) << i;
  }
}

TEST_F(SchedulePreviewRulesTest, AcceptedPlanReachesTheRealMatchesThroughTheCaller) {
  // The undated row gets a table and stays in sequence, so that one match with only a table also
  // goes through the copy.
  ASSERT_TRUE(rules_.Modify(4, [](CLogisticaIncontroRules& single) {
    return single.Accept(true, "3", "seq", "", "30");
  }));
  // What the table assignment does after "Accetta": each copy's logistics to its match.
  for (const CPlannedMatch& planned : rules_.GetPlan()) {
    // The destination comes first. The key finds the match in the group, so the result does not
    // depend on the order of the plan.
    CopyLogistics(Group(0)->GetMatch(planned.key), &planned.match);
  }
  EXPECT_EQ(Group(0)->GetMatch(0)->GetTable(), 1);
  EXPECT_EQ(Group(0)->GetMatch(0)->GetStartSecond(), 9 * 3600);
  EXPECT_EQ(Group(0)->GetMatch(5)->GetDay(), day_ + 1);
  EXPECT_EQ(Group(0)->GetMatch(4)->GetTable(), 3);
  // Table without a day, so 1 and not 3: the copy brings over the absence of a day as well.
  EXPECT_EQ(Group(0)->GetMatch(4)->GetLogisticsFlags(), 1);
}

}  // namespace
}  // namespace qorn
