// Time bands: their order and overlaps, the match length, the band record made from a date and
// two clock times, the single-band editor's checks and the band list's commands with their
// messages.
#include "logistics/time_bands.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "foundation/dates.h"
#include "logistics/time_band_editor.h"
#include "support/scripted_prompter.h"

namespace qorn {
namespace {

// A band of 14/03/2027 plus dayOffset, "h:m" to "h:m".
CFasciaTurno::CFascia Band(int dayOffset, int sh, int sm, int eh, int em) {
  CFasciaTurno::CFascia band;
  EXPECT_TRUE(band.SetBand(14, 3, 2027, sh, sm, 0, eh, em, 0));
  // The day is a running day number, so an offset can be added without any calendar work: offset 2
  // on 14/03/2027 reads back as 16/03/2027.
  band.day += dayOffset;
  return band;
}

// Joins the bands in list order, each closed by a semicolon, so one string comparison checks their
// number, their order and their times together.
std::string Describe(const CFasciaTurno& bands) {
  std::string text;
  for (int i = 0; i < bands.GetBandCount(); ++i) {
    const CFasciaTurno::CFascia& b = *bands.GetBand(i);
    text += BandDateText(b) + " " + BandStartText(b) + "-" + BandEndText(b) + ";";
  }
  return text;
}

TEST(TimeBandsTest, AddingKeepsTheListSortedAndRefusesOverlaps) {
  CFasciaTurno bands;
  EXPECT_EQ(bands.GetMatchLength(), 30);
  EXPECT_EQ(bands.AddBand(Band(0, 14, 0, 18, 0)), 1);
  // The result of an addition is the new number of bands, not the row taken: this earlier band
  // goes to the front and still gives 2. A refusal gives -1 and leaves the count as it was.
  EXPECT_EQ(bands.AddBand(Band(0, 9, 0, 13, 0)), 2);
  EXPECT_EQ(Describe(bands), "14/03/2027 09:00:00-13:00:00;14/03/2027 14:00:00-18:00:00;");
  // Touching is allowed, one minute of overlap is not; another day never overlaps.
  EXPECT_EQ(bands.AddBand(Band(0, 13, 0, 14, 0)), 3);
  EXPECT_EQ(bands.AddBand(Band(0, 17, 59, 19, 0)), -1);
  EXPECT_EQ(bands.AddBand(Band(1, 9, 0, 18, 0)), 4);
  // An empty band is a band: held, and it overlaps nothing.
  EXPECT_EQ(bands.AddBand(Band(0, 10, 0, 10, 0)), -1) << "10:00 lies inside 09:00-13:00";
  // A band from 18:00 to 18:00 only touches the end of 14:00-18:00, so it is held, while
  // 10:00-10:00 above falls strictly inside another band and is refused.
  EXPECT_EQ(bands.AddBand(Band(0, 18, 0, 18, 0)), 5);
  EXPECT_EQ(bands.GetBandCount(), 5);
  EXPECT_EQ(bands.GetBand(-1), nullptr);
  // Five bands take rows 0 to 4, so row 5 is the first one past the end and gives null, as a
  // negative row does.
  EXPECT_EQ(bands.GetBand(5), nullptr);
}

TEST(TimeBandsTest, OverlapRule) {
  // The cases fit one rule: same day, and each band starts before the other ends. For 9-9 against
  // 9-12 the second start, 9, is not before the first end, 9, so there is no overlap; for 10-10
  // against 9-12 both conditions hold (10 < 12 and 9 < 10).
  struct Case {
    int s1, e1, s2, e2, day2;
    bool overlap;
  } cases[] = {
      {9, 12, 12, 15, 0, false}, {9, 12, 11, 15, 0, true}, {9, 12, 9, 12, 1, false},
      {9, 12, 10, 11, 0, true},  {9, 9, 9, 12, 0, false},  {10, 10, 9, 12, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s1 << "-" << c.e1 << " / " << c.s2 << "-" << c.e2);
    EXPECT_EQ(BandsOverlap(Band(0, c.s1, 0, c.e1, 0), Band(c.day2, c.s2, 0, c.e2, 0)), c.overlap);
    // The same pair with its arguments swapped: the answer must not depend on which band comes
    // first.
    EXPECT_EQ(BandsOverlap(Band(c.day2, c.s2, 0, c.e2, 0), Band(0, c.s1, 0, c.e1, 0)), c.overlap);
  }
}

TEST(TimeBandsTest, ReplacingKeepsPlacesUntilTheNextAddition) {
  CFasciaTurno bands;
  ASSERT_EQ(bands.AddBand(Band(0, 9, 0, 12, 0)), 1);
  ASSERT_EQ(bands.AddBand(Band(0, 14, 0, 18, 0)), 2);
  // A replacement gives 1 when done, -1 when the row does not exist and -2 when the band is
  // refused. Callers that hold a row number can go on using it, because the list is not reordered
  // here.
  EXPECT_EQ(bands.ReplaceBand(0, Band(2, 9, 0, 12, 0)), 1);
  EXPECT_EQ(BandDateText(*bands.GetBand(0)), "16/03/2027") << "not sorted by a replacement";
  // With two bands, row 2 is one past the end. The band offered is well formed and overlaps
  // nothing, so -1 can only come from the row.
  EXPECT_EQ(bands.ReplaceBand(2, Band(3, 9, 0, 12, 0)), -1);
  EXPECT_EQ(bands.ReplaceBand(-1, Band(3, 9, 0, 12, 0)), -1);
  // Overlapping the other band is refused; overlapping its own old self is not.
  EXPECT_EQ(bands.ReplaceBand(0, Band(0, 15, 0, 16, 0)), -2);
  EXPECT_EQ(bands.ReplaceBand(0, Band(2, 8, 0, 11, 0)), 1);
  // The addition sorts the whole list, not just the new band: the band left on row 0 with day
  // 16/03 now moves behind 14/03 and 15/03.
  ASSERT_EQ(bands.AddBand(Band(1, 9, 0, 10, 0)), 3);
  EXPECT_EQ(Describe(bands),
            "14/03/2027 14:00:00-18:00:00;15/03/2027 09:00:00-10:00:00;"
            "16/03/2027 08:00:00-11:00:00;");
  EXPECT_FALSE(bands.RemoveBand(3));
  EXPECT_TRUE(bands.RemoveBand(0));
  EXPECT_EQ(Describe(bands), "15/03/2027 09:00:00-10:00:00;16/03/2027 08:00:00-11:00:00;");
}

TEST(TimeBandsTest, MalformedRecordsAreRefused) {
  CFasciaTurno bands;
  // Filled in directly, so the date and time checks of SetBand are bypassed and the list has to
  // refuse the reversed times itself. DateToJulianDay takes the month before the day.
  CFasciaTurno::CFascia backwards{DateToJulianDay(3, 14, 2027), 4000, 3000};
  EXPECT_EQ(bands.AddBand(backwards), -1);
  ASSERT_EQ(bands.AddBand(Band(0, 9, 0, 12, 0)), 1);
  EXPECT_EQ(bands.ReplaceBand(0, backwards), -2);
  // Times are seconds from midnight, so 09:00 is 9 * 3600 = 32400; the refused replacement left
  // the held band as it was.
  EXPECT_EQ(bands.GetBand(0)->start, 9 * 3600);
}

TEST(TimeBandsTest, MatchLength) {
  CFasciaTurno bands;
  // Lengths run from 1 to 360 minutes, both ends included. A refused value leaves the previous
  // length in force, here the initial 30.
  for (int minutes : {0, -5, 361}) {
    EXPECT_FALSE(bands.SetMatchLength(minutes)) << minutes;
    EXPECT_EQ(bands.GetMatchLength(), 30);
  }
  EXPECT_TRUE(bands.SetMatchLength(1));
  EXPECT_EQ(bands.GetMatchLength(), 1);
  EXPECT_TRUE(bands.SetMatchLength(360));
  EXPECT_EQ(bands.GetMatchLength(), 360);
}

TEST(TimeBandsTest, SetBandChecksDateAndTimes) {
  // Years run from 2000 to 3000, and the end may equal the start but not precede it:
  // 10:00:00-10:00:00 is accepted, 19:00:01-19:00:00 is not.
  struct Case {
    int d, mo, y, sh, sm, ss, eh, em, es;
    bool ok;
  } cases[] = {
      {14, 3, 2027, 9, 0, 0, 19, 0, 0, true},   {31, 12, 3000, 0, 0, 0, 23, 59, 59, true},
      {1, 1, 2000, 10, 0, 0, 10, 0, 0, true},   {0, 3, 2027, 9, 0, 0, 19, 0, 0, false},
      {32, 3, 2027, 9, 0, 0, 19, 0, 0, false},  {14, 13, 2027, 9, 0, 0, 19, 0, 0, false},
      {14, 3, 1999, 9, 0, 0, 19, 0, 0, false},  {14, 3, 3001, 9, 0, 0, 19, 0, 0, false},
      {14, 3, 2027, 24, 0, 0, 19, 0, 0, false}, {14, 3, 2027, 9, 60, 0, 19, 0, 0, false},
      {14, 3, 2027, 9, 0, 0, 19, 0, 60, false}, {14, 3, 2027, 19, 0, 1, 19, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.d << "/" << c.mo << "/" << c.y << " " << c.sh << ":" << c.sm << ":" << c.ss
                 << "-" << c.eh << ":" << c.em << ":" << c.es);
    // Three distinct starting values, so a refused call that had already written one of the fields
    // would show up below.
    CFasciaTurno::CFascia band{7, 8, 9};
    EXPECT_EQ(band.SetBand(c.d, c.mo, c.y, c.sh, c.sm, c.ss, c.eh, c.em, c.es), c.ok);
    if (!c.ok) {
      EXPECT_EQ(band.day, 7);
      EXPECT_EQ(band.start, 8);
      EXPECT_EQ(band.end, 9);
      continue;
    }
    int parts[9] = {};
    band.GetParts(&parts[0], &parts[1], &parts[2], &parts[3], &parts[4], &parts[5], &parts[6],
                  &parts[7], &parts[8]);
    const int expected[9] = {c.d, c.mo, c.y, c.sh, c.sm, c.ss, c.eh, c.em, c.es};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(parts[i], expected[i]) << "part " << i;
  }
  EXPECT_EQ(CompareClockTimes(9, 0, 0, 9, 0, 0), 0);
  // A later minute outweighs any seconds: 9:00:01 comes before 9:01:00.
  EXPECT_EQ(CompareClockTimes(9, 0, 1, 9, 1, 0), -1);
  EXPECT_EQ(CompareClockTimes(10, 0, 0, 9, 59, 59), 1);
}

// ---------------------------------------------------------------------------------------------
// The editor and the band list

TEST(TimeBandEditorTest, OkChecksDateThenStartThenEnd) {
  // In the first case all three texts are bad but only the date's message is expected, so checking
  // stops at the first failure. The later cases also show that a date without separators, or with
  // a one-digit month, gets past the date check.
  struct Case {
    const char *date, *start, *end, *message;
  } cases[] = {
      {"31/02/2027", "x", "y", CFasciaOrariaRules::kBadDateText},
      {"14032027", "25:00", "y", CFasciaOrariaRules::kBadStartText},
      {"14/3/2027", "9:00", "19:60", CFasciaOrariaRules::kBadEndText},
      {"14/03/2027", "", "19:00", CFasciaOrariaRules::kBadStartText},
      // Start after end passes the editor: the band record refuses it afterwards.
      {"14/03/2027", "19:00", "09:00:30", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + std::string(" ") + c.start + " " + c.end);
    ScriptedPrompter prompter;
    if (c.message != nullptr)
      prompter.ExpectMessage(c.message, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    CFasciaOrariaRules rules;
    EXPECT_EQ(rules.Accept(c.date, c.start, c.end), c.message == nullptr);
    // Holds after a refusal too; the band list relies on it to reopen the editor with what was
    // typed.
    EXPECT_EQ(rules.GetDateText(), c.date) << "the person's texts are kept";
    prompter.Verify();
  }
}

// An editor that "types" the next texts of its script and presses OK (nothing left: Cancel).
class TypingEditor {
 public:
  struct Typed {
    std::string date, start, end;
  };
  std::deque<Typed> script;
  std::vector<Typed> shown;  // what the editor showed each time it opened

  // The returned function keeps a pointer to this object, so the editor must outlive every call
  // made through it. Each opening is recorded before the script is looked at, so a cancelled one
  // is recorded too.
  CFasciaListRules::EditorRunner Runner() {
    return [this](CFasciaOrariaRules& rules) {
      shown.push_back({rules.GetDateText(), rules.GetStartText(), rules.GetEndText()});
      // Ending with Cancel also stops the list's loop of reopening the editor once the script has
      // run out.
      if (script.empty()) return false;
      Typed t = script.front();
      script.pop_front();
      // The editor itself stays open until its own checks pass.
      return rules.Accept(t.date, t.start, t.end);
    };
  }
};

TEST(TimeBandEditorTest, AddProposesTheDayAfterTheLatestBand) {
  ScriptedPrompter prompter;
  CFasciaTurno bands;
  // The date given here is what the editor proposes while the list holds no band.
  CFasciaListRules list(&bands, "14/03/2027");
  TypingEditor editor;
  editor.script = {{"14/03/2027", "09:00", "13:00"}};
  EXPECT_TRUE(list.Add(editor.Runner()));
  ASSERT_EQ(editor.shown.size(), 1u);
  EXPECT_EQ(editor.shown[0].date, "14/03/2027");
  EXPECT_EQ(editor.shown[0].start, "09:00");
  EXPECT_EQ(editor.shown[0].end, "19:00");

  editor.shown.clear();
  editor.script = {{"20/03/2027", "09:00", "13:00"}};
  EXPECT_TRUE(list.Add(editor.Runner()));
  // The proposal is the day after 14/03, the only band held at this opening; the 20/03 typed in
  // the editor comes afterwards.
  EXPECT_EQ(editor.shown[0].date, "15/03/2027");
  // The latest band is moved to the first row: the proposal still follows the latest day.
  ASSERT_EQ(bands.ReplaceBand(1, Band(9, 9, 0, 10, 0)), 1);
  // Row 0 now holds 24/03 and row 1 holds 23/03. A proposal taken from the last row would be
  // 24/03; the expected 25/03 follows the latest day.
  ASSERT_EQ(bands.ReplaceBand(0, Band(10, 9, 0, 10, 0)), 1);
  editor.shown.clear();
  // The script is empty, so this opening is cancelled and serves only to record the proposed date.
  EXPECT_FALSE(list.Add(editor.Runner()));
  EXPECT_EQ(editor.shown[0].date, "25/03/2027");
  const auto rows = list.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][CFasciaListRules::kDateColumn], "24/03/2027");
  EXPECT_EQ(rows[0][CFasciaListRules::kStartColumn], "09:00:00");
  EXPECT_EQ(rows[0][CFasciaListRules::kEndColumn], "10:00:00");
}

TEST(TimeBandEditorTest, RefusedBandsReopenTheEditorWithTheTypedTexts) {
  ScriptedPrompter prompter;
  CFasciaTurno bands;
  ASSERT_EQ(bands.AddBand(Band(0, 9, 0, 13, 0)), 1);
  CFasciaListRules list(&bands, "01/01/2027");
  TypingEditor editor;
  // A single Add uses up all three entries: each refusal shows its message and opens the editor
  // again, until a band is accepted or the editor is cancelled.
  editor.script = {
      {"15/03/2027", "19:00", "09:00"},  // start after end
      {"14/03/2027", "12:00", "15:00"},  // overlaps 09:00-13:00
      {"14/03/2027", "13:00", "15:00"},
  };
  prompter.ExpectMessage(CFasciaListRules::kRefusedText, MessageKind::Plain, MessageButtons::Ok,
                         Answer::Ok);
  prompter.ExpectMessage("Fascia oraria non accettata, sovrapposizione con fascia già esistente",
                         MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(list.Add(editor.Runner()));
  ASSERT_EQ(editor.shown.size(), 3u);
  // Each opening shows the texts of the attempt before it: the second shows the reversed times,
  // the third the overlapping ones.
  EXPECT_EQ(editor.shown[1].start, "19:00");
  EXPECT_EQ(editor.shown[2].start, "12:00");
  EXPECT_EQ(Describe(bands), "14/03/2027 09:00:00-13:00:00;14/03/2027 13:00:00-15:00:00;");

  // A cancelled editor changes nothing.
  EXPECT_FALSE(list.Add(editor.Runner()));
  EXPECT_EQ(bands.GetBandCount(), 2);
  prompter.Verify();
}

TEST(TimeBandEditorTest, ModifyAndRemoveNeedASelectedBand) {
  ScriptedPrompter prompter;
  CFasciaTurno bands;
  ASSERT_EQ(bands.AddBand(Band(0, 9, 0, 12, 0)), 1);
  ASSERT_EQ(bands.AddBand(Band(0, 14, 0, 18, 0)), 2);
  CFasciaListRules list(&bands, "");
  TypingEditor editor;
  prompter.ExpectMessage("Nessuna fascia selezionata", MessageKind::Plain, MessageButtons::Ok,
                         Answer::Ok);
  EXPECT_FALSE(list.Modify(-1, editor.Runner()));
  // The row is checked before the editor is opened, so nothing was shown.
  EXPECT_TRUE(editor.shown.empty());

  // Changing the first band to overlap the second is refused; then it moves to the next day and
  // keeps its row.
  editor.script = {{"14/03/2027", "11:00", "15:00"}, {"15/03/2027", "08:00", "09:00"}};
  prompter.ExpectMessage(CFasciaListRules::kOverlapText, MessageKind::Plain, MessageButtons::Ok,
                         Answer::Ok);
  EXPECT_TRUE(list.Modify(0, editor.Runner()));
  EXPECT_EQ(editor.shown[0].date, "14/03/2027");
  // The texts come from the held band and carry seconds, unlike the 09:00 proposed for a new band.
  EXPECT_EQ(editor.shown[0].start, "09:00:00");
  EXPECT_EQ(editor.shown[0].end, "12:00:00");
  EXPECT_EQ(Describe(bands), "15/03/2027 08:00:00-09:00:00;14/03/2027 14:00:00-18:00:00;");

  prompter.ExpectMessage("Nessuna fascia selezionata", MessageKind::Plain, MessageButtons::Ok,
                         Answer::Ok);
  // Row 2 does not exist among two bands, so it gets the same message as no selection, and no
  // confirmation is asked.
  EXPECT_FALSE(list.Remove(2));
  prompter.ExpectMessage("Si e' sicuri di voler rimuovere la fascia oraria selezionata",
                         MessageKind::Question, MessageButtons::YesNo, Answer::No);
  // Answering No counts as nothing done: the result is false and both bands stay.
  EXPECT_FALSE(list.Remove(0));
  EXPECT_EQ(bands.GetBandCount(), 2);
  prompter.ExpectMessage(CFasciaListRules::kRemoveQuestion, MessageKind::Question,
                         MessageButtons::YesNo, Answer::Yes);
  EXPECT_TRUE(list.Remove(0));
  EXPECT_EQ(Describe(bands), "14/03/2027 14:00:00-18:00:00;");
  prompter.Verify();
}

}  // namespace
}  // namespace qorn
