// One score sheet drawn on the recording document: its cells, marks, modes and labels, and the
// sheet filled from a stored score-sheet record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/labels.h"
#include "model/match.h"
#include "model/refertino.h"
#include "pdf/pdf_recording.h"
#include "pdf/refertino.h"
#include "support/reset_state.h"

namespace qorn {
namespace {

// These marks are single bytes above 0x7F, built with the count-and-character constructor. The
// recorded strings are compared byte for byte, so a UTF-8 literal, which needs two or three bytes
// for the same signs, would match no cell.
const std::string kBullet(1, '\x95');
const std::string kTimes(1, '\xD7');

// Each test fills a sheet, draws it on a new page of the shared recording document and then
// questions the recorded page, either by exact text or by the unit cell in which a text lies.
// Nothing is rendered, so positions, sizes and matrix entries can be compared as numbers.
class RefertinoSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetAllLibraries();
    // The language must be set before a test makes its sheet, because a sheet takes its labels
    // when it is constructed.
    SetLanguage(kLanguageItalian);
    // The order of the two calls fixes the font numbers the tests check: 0 is Helvetica, 1 the
    // oblique face used for names.
    doc_.AddFont(kPdfFontHelvetica);
    doc_.AddFont(kPdfFontHelveticaOblique);
  }
  void TearDown() override { SetLanguage(kLanguageItalian); }

  // Draws the sheet in a box of 650 x 300 points (one unit is 10 points) at (100, 50).
  CRecordingPdfPage* Draw(CRefertino& sheet) {
    // A new page for each call lets one test draw several sheets and still read earlier pages.
    CPdfPage* page = doc_.AddPage();
    page->SetSize(842, 596);
    // The box gives a grid of 65 x 30 units, since 650 / 65 = 10 points. The sheet ends at x = 750
    // and y = 350, inside the page.
    sheet.SetBox(100, 50, 650, 300);
    sheet.Draw(doc_);
    return doc_.Page(doc_.GetPageCount() - 1);
  }

  // The text shown whose start lies inside the unit cell (u, v, w, h) of the sheet drawn by Draw.
  static std::vector<std::string> TextsIn(const CRecordingPdfPage* page, double u, double v,
                                          double w, double h) {
    std::vector<std::string> found;
    for (const CPdfRecText& t : page->Texts()) {
      // The horizontal position is judged by the middle of the text, the vertical one by its y. A
      // text at x = 290 with width 20 gives (290 + 10 - 100) / 10 = 20, the middle of a 40-unit
      // cell.
      const double cu = (t.x + t.width / 2 - 100) / 10;
      const double cv = (t.y - 50) / 10;
      // Slanted and upright texts are left out, so an absence mark or a bib crossing a cell does
      // not count as its content.
      if (t.b != 0) continue;
      // The limits are inclusive on both sides: a text exactly on a shared border would be found
      // in both neighbouring cells.
      if (cu >= u && cu <= u + w && cv >= v && cv <= v + h) found.push_back(t.text);
    }
    return found;
  }

  // A best-of-five match that side 1 wins 3-1, which leaves the fifth column unplayed. Tests
  // change the returned sheet to get their variants.
  static CRefertino Decided31() {
    CRefertino sheet;
    sheet.SetCompetition("Singolare Maschile");
    sheet.SetPhase("Eliminatoria, incontro: 12");
    sheet.SetMatchLine("#12, T3, 10:30");
    sheet.SetSideName(1, "Rossi Mario");
    sheet.SetSideName(2, "Bianchi Luca");
    sheet.SetWinnerName("Rossi Mario");
    sheet.SetUmpireName("Verdi Anna");
    // AddScore returns the number of sets held after the call. The checks are EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(sheet.AddScore(11, 7), 1);
    EXPECT_EQ(sheet.AddScore(9, 11), 2);
    EXPECT_EQ(sheet.AddScore(11, 5), 3);
    EXPECT_EQ(sheet.AddScore(13, 11), 4);
    return sheet;
  }

  CRecordingPdfDocument doc_;
};

TEST_F(RefertinoSheetTest, ADecidedMatchShowsItsSetsTheUnplayedColumnAndTheSetsWon) {
  CRefertino sheet = Decided31();
  const CRecordingPdfPage* page = Draw(sheet);

  // Best of five: the set columns start at u = 40, labels "1º set" ... "5º set" in Italian.
  for (int o = 0; o < 5; ++o) {
    // The space ends the hex escape after \xBA; a hex digit directly behind it would be read as
    // part of the same character.
    const std::string label = std::to_string(o + 1) + "\xBA set";
    EXPECT_EQ(TextsIn(page, 40 + 5 * o, 21, 5, 3), std::vector<std::string>{label}) << o;
  }
  const char* side1[] = {"11", "9", "11", "13"};
  const char* side2[] = {"7", "11", "5", "11"};
  for (int o = 0; o < 4; ++o) {
    // Side 1's scores stand in the row v = 15 to 20 and side 2's in the row below it, v = 10 to
    // 15, each column 5 units wide.
    EXPECT_EQ(TextsIn(page, 40 + 5 * o, 15, 5, 5), std::vector<std::string>{side1[o]}) << o;
    EXPECT_EQ(TextsIn(page, 40 + 5 * o, 10, 5, 5), std::vector<std::string>{side2[o]}) << o;
  }
  // The match ended after four sets, so the column at u = 40 + 5 * 4 = 60 gets the unplayed sign
  // on both rows instead of staying empty.
  EXPECT_EQ(TextsIn(page, 60, 15, 5, 5), std::vector<std::string>{kTimes});
  EXPECT_EQ(TextsIn(page, 60, 10, 5, 5), std::vector<std::string>{kTimes});
  EXPECT_EQ(TextsIn(page, 27.5, 2, 5, 5), std::vector<std::string>{"3"});
  EXPECT_EQ(TextsIn(page, 32.5, 2, 5, 5), std::vector<std::string>{"1"});

  // Names in the oblique font, centred in their framed cells; the headings.
  const CPdfRecText* name = page->FindText("Rossi Mario");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->font, 1);
  // The same text also appears as the winner. The expected centre, u = 20, is the middle of the
  // side's 40-unit cell, which starts at u = 0 because there is no bib column.
  EXPECT_NEAR(name->x + name->width / 2, 100 + 20 * 10, 1e-9);
  EXPECT_EQ(TextsIn(page, 0, 2.5, 25, 3), std::vector<std::string>{"Rossi Mario"});
  EXPECT_EQ(TextsIn(page, 40, 2.5, 25, 3), std::vector<std::string>{"Verdi Anna"});
  EXPECT_EQ(TextsIn(page, 0, 5.5, 25, 2.5), std::vector<std::string>{"Vincente"});
  EXPECT_EQ(TextsIn(page, 40, 5.5, 25, 2.5), std::vector<std::string>{"Arbitro"});
  EXPECT_NE(page->FindText("Singolare Maschile"), nullptr);
  EXPECT_NE(page->FindText("Eliminatoria, incontro: 12"), nullptr);
  EXPECT_NE(page->FindText("#12, T3, 10:30"), nullptr);

  // The frame: the box outline at width 2, then the rules.
  ASSERT_FALSE(page->Shapes().empty());
  // The outline has to be the first shape recorded, so it must be drawn before the rules and cell
  // frames.
  const CPdfRecShape& outline = page->Shapes().front();
  EXPECT_EQ(outline.kind, CPdfRecShape::Kind::Rect);
  EXPECT_EQ(outline.lineWidth, 2);
  EXPECT_EQ(outline.x1, 100);
  // For a rectangle x2 holds the width, 650. For a line it holds the end point, which is why the
  // rules below are recognised by 100 + 650 = 750.
  EXPECT_EQ(outline.x2, 650);
  int rules = 0;
  for (const CPdfRecShape& s : page->Shapes()) {
    if (s.kind == CPdfRecShape::Kind::Line && s.x1 == 100 && s.x2 == 750) ++rules;
  }
  EXPECT_EQ(rules, 6);  // v = 24, 21, 20, 15, 10, 9
}

TEST_F(RefertinoSheetTest, AnAbsentSideGetsBulletsTheSlantedMarkAndLosesBySetsNeeded) {
  CRefertino absent;
  absent.SetSideName(1, "Rossi Mario");
  absent.SetSideName(2, "Bianchi Luca");
  EXPECT_EQ(absent.SetSideOutcome(2, kSideAbsent), 1);
  // Sides are numbered 1 and 2 on the sheet. A side or outcome outside the range returns 0, and
  // the drawing below shows side 1 still without an outcome of its own.
  EXPECT_EQ(absent.SetSideOutcome(3, kSideAbsent), 0);
  EXPECT_EQ(absent.SetSideOutcome(1, 3), 0);
  const CRecordingPdfPage* page = Draw(absent);
  for (int o = 0; o < 5; ++o) {
    EXPECT_EQ(TextsIn(page, 40 + 5 * o, 15, 5, 5), std::vector<std::string>{kBullet}) << o;
    // |o - 2.5| < 1.75 for o = 1 to 4: the absent side's cell stays empty.
    const std::vector<std::string> expected =
        o == 0 ? std::vector<std::string>{kBullet} : std::vector<std::string>{};
    // The slanted mark has b != 0 and is therefore not returned by TextsIn, so an empty list means
    // that the bullet was left out to make room for it. For o = 4 the distance is 1.5, still under
    // 1.75.
    EXPECT_EQ(TextsIn(page, 40 + 5 * o, 10, 5, 5), expected) << o;
  }
  // No score was added: the winner gets the sets needed for best of five, 5 / 2 + 1 = 3, and the
  // absent side 0.
  EXPECT_EQ(TextsIn(page, 27.5, 2, 5, 5), std::vector<std::string>{"3"});
  EXPECT_EQ(TextsIn(page, 32.5, 2, 5, 5), std::vector<std::string>{"0"});
  const CPdfRecText* mark = page->FindText("Assente");
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark->font, 0);
  // The short value of pi is part of the expectation. A fuller one would change the tangent by
  // about 3e-8, far more than the tolerance of 1e-12.
  const double t = std::tan(2 * 3.14159 / 180);
  EXPECT_NEAR(mark->b, t, 1e-12);
  // c has the same sign as b, which slants the text along both axes; a rotation would need c = -b.
  EXPECT_NEAR(mark->c, t, 1e-12);
  // (12.5 + 7.5) * 100 / 57 is 35.08, cut to a whole size of 35.
  EXPECT_EQ(mark->size, std::trunc((2.5 * 5 + 7.5) * 10 * 10 / 57));
  EXPECT_GT(mark->y, 50 + 10 * 10 - 1);  // over side 2's set columns
  EXPECT_LT(mark->y, 50 + 15 * 10);

  // Both absent: the bullet as sets won on both sides.
  CRefertino both;
  both.SetSideOutcome(1, kSideAbsent);
  both.SetSideOutcome(2, kSideAbsent);
  page = Draw(both);
  // With nobody left to win, neither side can be given the three sets.
  EXPECT_EQ(TextsIn(page, 27.5, 2, 5, 5), std::vector<std::string>{kBullet});
  EXPECT_EQ(TextsIn(page, 32.5, 2, 5, 5), std::vector<std::string>{kBullet});
}

TEST_F(RefertinoSheetTest, ARetiredSideIsMarkedBesideItsName) {
  CRefertino sheet = Decided31();
  sheet.SetSideOutcome(2, kSideRetired);
  const CRecordingPdfPage* page = Draw(sheet);
  const CPdfRecText* mark = page->FindText("RIT.");
  ASSERT_NE(mark, nullptr);
  // About 14.04 points. The mark ends 3 points left of the set columns, at x = 497, and its y lies
  // one text size and 2 points below the top of side 2's row.
  const double f = 10.0 * 80 / 57;
  EXPECT_DOUBLE_EQ(mark->size, f);
  EXPECT_DOUBLE_EQ(mark->x + mark->width, 100 + 40 * 10 - 3);
  EXPECT_DOUBLE_EQ(mark->y, 50 + 15 * 10 - f - 2);
  EXPECT_EQ(page->FindText("Assente"), nullptr);
}

TEST_F(RefertinoSheetTest, ColumnLabelsFollowTheLanguageAndTheTeamMatch) {
  struct Case {
    int language;
    int team;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {kLanguageEnglish, 0, {"1st set", "2nd set", "3rd set", "4th set", "5th set"}},
      {kLanguageEnglish, 3, {"1st mtc.", "2nd mtc.", "3rd mtc.", "4th mtc.", "5th mtc."}},
      {kLanguageItalian, 3, {"1\xBA inc.", "2\xBA inc.", "3\xBA inc.", "4\xBA inc.", "5\xBA inc."}},
  };
  for (const Case& c : cases) {
    SetLanguage(c.language);
    CRefertino sheet;  // the labels are taken when the sheet is made
    // The language is switched back before drawing, so English labels on the page prove that the
    // sheet kept those from its construction.
    SetLanguage(kLanguageItalian);
    sheet.SetTeamFormat(c.team);
    // Without scores in the way, the page shows the same labels as for a match still to be played.
    sheet.SetMode(kRefertinoToPlay);
    const CRecordingPdfPage* page = Draw(sheet);
    for (int o = 0; o < 5; ++o) {
      EXPECT_EQ(TextsIn(page, 40 + 5 * o, 21, 5, 3), std::vector<std::string>{c.labels[o]});
    }
    const bool english = c.language == kLanguageEnglish;
    EXPECT_NE(page->FindText(english ? "Winner" : "Vincente"), nullptr);
    EXPECT_NE(page->FindText(english ? "Umpire" : "Arbitro"), nullptr);
  }
}

TEST_F(RefertinoSheetTest, ModesDecideWhatIsFilled) {
  // To play: names, headings and match line; no scores, no sets won, no winner.
  CRefertino toPlay = Decided31();
  toPlay.SetMode(kRefertinoToPlay);
  toPlay.SetConsolation(true);
  const CRecordingPdfPage* page = Draw(toPlay);
  EXPECT_NE(page->FindText("Bianchi Luca"), nullptr);
  EXPECT_NE(page->FindText("CONSOLAZIONE #12, T3, 10:30"), nullptr);
  EXPECT_NE(page->FindText("Verdi Anna"), nullptr);
  // Decided31 did set a winner, so the empty cell comes from the mode and not from missing data.
  EXPECT_EQ(TextsIn(page, 0, 2.5, 25, 3), std::vector<std::string>{});  // no winner
  EXPECT_EQ(TextsIn(page, 27.5, 2, 10, 5), std::vector<std::string>{});
  // One query over 25 x 10 units covers the ten score cells of both sides.
  EXPECT_EQ(TextsIn(page, 40, 10, 25, 10), std::vector<std::string>{});

  // A blank form: the labels and column labels only, every cell frame still drawn.
  CRefertino blank = Decided31();
  blank.SetMode(kRefertinoBlank);
  page = Draw(blank);
  std::vector<std::string> strings = page->Strings();
  // Sorting makes the check independent of drawing order; in byte order the digits come before the
  // capitals.
  std::sort(strings.begin(), strings.end());
  EXPECT_EQ(strings, (std::vector<std::string>{"1\xBA set", "2\xBA set", "3\xBA set", "4\xBA set",
                                               "5\xBA set", "Arbitro", "Vincente"}));
  int frames = 0;
  for (const CPdfRecShape& s : page->Shapes()) {
    // The width of 0.5 separates the cell frames from the outline, which is drawn at 2.
    if (s.kind == CPdfRecShape::Kind::Rect && s.lineWidth == 0.5) ++frames;
  }
  EXPECT_EQ(frames, 2 + 2 + 15);  // names, sets won, three cells per column
}

TEST_F(RefertinoSheetTest, BibColumnAndDoublesWriteTheBibsUpwards) {
  CRefertino sheet = Decided31();
  sheet.SetBibColumn(true);
  sheet.SetBib(1, "12");
  sheet.SetBib(2, "7");
  const CRecordingPdfPage* page = Draw(sheet);
  const CPdfRecText* bib = page->FindText("12");
  ASSERT_NE(bib, nullptr);
  // The matrix entries 0, 1 and -1 are a quarter turn counterclockwise, so the bib reads from
  // bottom to top.
  EXPECT_EQ(bib->a, 0);
  EXPECT_EQ(bib->b, 1);
  EXPECT_EQ(bib->c, -1);
  // The name cell starts after the bib column (u = 3).
  const CPdfRecText* name = page->FindText("Rossi Mario");
  // The cell is 40 - 3 = 37 units wide and its middle is u = 21.5, or x = 315. Dividing by 2.0
  // keeps the half unit.
  EXPECT_NEAR(name->x + name->width / 2, 100 + (3 + 37 / 2.0) * 10, 1e-9);

  // Both bibs empty for singles: the column is dropped.
  CRefertino noBibs = Decided31();
  noBibs.SetBibColumn(true);
  page = Draw(noBibs);
  name = page->FindText("Rossi Mario");
  EXPECT_NEAR(name->x + name->width / 2, 100 + 20 * 10, 1e-9);

  // Doubles: two bib columns, the names from u = 6.
  CRefertino pair = Decided31();
  pair.SetDoubles(true);
  pair.SetBibColumn(true);
  pair.SetSideName(1, "Rossi / Neri");
  pair.SetBib(1, "12");
  pair.SetSecondBib(1, "13");
  page = Draw(pair);
  EXPECT_NE(page->FindText("13"), nullptr);
  name = page->FindText("Rossi / Neri");
  EXPECT_NEAR(name->x + name->width / 2, 100 + (6 + 34 / 2.0) * 10, 1e-9);
}

TEST_F(RefertinoSheetTest, ALongNameIsLoweredToFitDownToFourPoints) {
  CRefertino sheet = Decided31();
  sheet.SetSideName(1, std::string(60, 'W'));
  sheet.SetSideName(2, std::string(600, 'W'));
  const CRecordingPdfPage* page = Draw(sheet);
  const CPdfRecText* fitted = page->FindText(std::string(60, 'W'));
  ASSERT_NE(fitted, nullptr);
  // The limit is 370 of the cell's 400 points, which leaves a margin at the sides.
  EXPECT_LT(fitted->width, 0.925 * 10 * 40);
  EXPECT_LT(fitted->size, 24);
  const CPdfRecText* smallest = page->FindText(std::string(600, 'W'));
  ASSERT_NE(smallest, nullptr);
  // The lower limit wins over fitting: to stay within 370 points, 600 letters would have to be
  // under 0.62 points wide each.
  EXPECT_EQ(smallest->size, 4);
}

TEST_F(RefertinoSheetTest, ScoresBestOfAndSidesRefuseWhatTheSheetCannotHold) {
  CRefertino sheet;
  EXPECT_EQ(sheet.GetBestOf(), 5);
  // Four is refused because an even number of sets could end in a draw; the earlier value stays in
  // place.
  EXPECT_EQ(sheet.SetBestOf(4), 0);
  EXPECT_EQ(sheet.GetBestOf(), 5);
  EXPECT_EQ(sheet.SetBestOf(3), 1);
  EXPECT_EQ(sheet.AddScore(11, 1), 1);
  EXPECT_EQ(sheet.AddScore(11, 2), 2);
  // After 11-1 and 11-2 a best of three is already decided, yet the third set is accepted. The
  // limit is the number of columns, so only the fourth is refused.
  EXPECT_EQ(sheet.AddScore(11, 3), 3);
  EXPECT_EQ(sheet.AddScore(11, 4), 0);
  EXPECT_EQ(sheet.GetScores().size(), 3u);
  // A side outside 1 and 2 is ignored on writing and reads back as an empty text.
  sheet.SetSideName(0, "x");
  EXPECT_EQ(sheet.GetSideName(0), "");
  // A lone \xB0 is not valid UTF-8; such a text, already in single bytes, has to come back
  // unchanged.
  EXPECT_EQ(ScoreSheetText("3\xB0 e 4\xB0 posto"), "3\xB0 e 4\xB0 posto");
}

TEST_F(RefertinoSheetTest, FilledFromARecordTakesItsTextsScoresAndOutcomes) {
  CTMatch match(42);
  match.SetStatus(kMatchFinished);
  match.SetSetScores({CSetScore(11, 7), CSetScore(9, 11), CSetScore(11, 5), CSetScore(13, 11)});
  match.SetNote("Singolare Maschile");
  CRefertinoRecord record(&match, kSheetPositionKnockout, 1, 0);
  // The record counts sides from 0 and the sheet from 1, so side 1 here becomes side 2 when the
  // sheet is filled.
  record.SetSideText(0, "Rossi Mario");
  record.SetSideText(1, "Bianchi Luca");
  record.SetWinnerText("Rossi Mario");
  record.SetRefereeText("Verdi Anna");
  record.SetPhaseText("Elimin., Semifinale, inc.1");
  record.SetTimeText("#42, T1");
  record.SetExtraMark(1);
  record.SetTeamTexts("Vincente inc. 3", "Vincente inc. 4");

  CRefertino sheet;
  EXPECT_EQ(FillRefertinoFromRecord(record, sheet), 1);
  EXPECT_EQ(sheet.GetCompetition(), "Singolare Maschile");  // the note while no further text
  EXPECT_EQ(sheet.GetPhase(), "Elimin., Semifinale, inc.1");
  EXPECT_EQ(sheet.GetMatchLine(), "#42, T1");
  EXPECT_EQ(sheet.GetUmpireName(), "Verdi Anna");
  EXPECT_TRUE(sheet.GetConsolation());
  EXPECT_TRUE(sheet.GetSecondLines());
  EXPECT_EQ(sheet.GetSecondLine(2), "Vincente inc. 4");
  // The mode and the scores come from the finished match, not from the texts of the record.
  EXPECT_EQ(sheet.GetMode(), kRefertinoDecided);
  EXPECT_EQ(sheet.GetBestOf(), 5);
  ASSERT_EQ(sheet.GetScores().size(), 4u);
  EXPECT_EQ(sheet.GetScores()[3], std::make_pair(13, 11));

  record.SetFurtherText("Torneo Open");
  record.Match().SetSideOutcome(1, kOutcomeAbsent);
  // A second, empty sheet makes sure that the values read below come from this filling and not
  // from the first one.
  CRefertino second;
  FillRefertinoFromRecord(record, second);
  EXPECT_EQ(second.GetCompetition(), "Torneo Open");
  EXPECT_EQ(second.GetSideOutcome(2), kSideAbsent);

  // Second lines take two rows of the name cells.
  const CRecordingPdfPage* page = Draw(sheet);
  EXPECT_NE(page->FindText("Vincente inc. 3"), nullptr);
  // The first sheet is drawn, so the later changes to the record do not show; the extra mark
  // appears as the prefix.
  EXPECT_NE(page->FindText("CONSOLAZIONE #42, T1"), nullptr);
}

}  // namespace
}  // namespace qorn
