// The rules of the score-sheet windows on a drawn knock-out of the program's wiring: counts and
// pages, new, add, modify and delete with their messages, the selection helpers, the printing
// properties in the profile, "Salve PDF" and the blank sheet.
#include "pdf/ui/refertini_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/refertino.h"
#include "model/team_formats.h"
#include "pdf/refertino.h"
#include "pdf/refertino_options.h"
#include "platform/profile.h"
#include "sheet_test_util.h"
#include "support/pdf_reader.h"

namespace qorn {
namespace {

// Expected from both OnModify and OnDelete when no row is selected.
constexpr const char* kNoSelection = "Nessun refertino selezionato";
// SavePdf answers with this whenever no row is ticked, be the list empty or full of sheets whose
// flags were cleared by an earlier save.
constexpr const char* kNothingToPrint = "Nessun refertino da stampare";
// A description and its pattern separated by a bar, with a double bar closing the list, as MFC
// file filters are written.
constexpr const char* kPdfFilter = "Refertini (*.pdf)|*.pdf||";

// Drives CRefertiniRules without windows: lambdas stand in for the picker, the editor and the
// properties dialog, and prompter_ for message boxes and file dialogs. The rules and the tests
// work on the same archive, the one held by gara_, so a change made through either is seen by the
// other.
class RefertiniRulesTest : public test::SheetDocTest {
 protected:
  void SetUp() override {
    SheetDocTest::SetUp();
    gara_ = MakeCompetition();
  }

  // Queues an expected message box with an Ok button, so it has to come before the call that shows
  // it.
  void Say(const std::string& text, MessageKind kind) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }

  // A picker that confirms the given rows (all of them when rows is empty and all is set).
  static CRefertiniRules::MatchPicker Pick(bool skip, std::vector<int> rows, bool all = false) {
    // Captured by value, because the lambda runs after Pick has returned and its parameters are
    // gone.
    return [skip, rows, all](CRefertiniAddRules& picker) {
      picker.SetSkipExisting(skip);
      // A copy, since the captured vector is const inside a lambda that is not mutable and the
      // loop below appends to it.
      std::vector<int> chosen = rows;
      if (all) {
        for (int i = 0; i < static_cast<int>(picker.Candidates().size()); ++i) chosen.push_back(i);
      }
      // The indexes refer to Candidates(), not to rows of the list. Confirm's answer becomes
      // OnAdd's: an empty choice or an index out of range gives false.
      return picker.Confirm(chosen);
    };
  }

  // Fills the list with count hand-made records numbered 1.., the first ticked ones ticked.
  void FillArchive(int count, int ticked) {
    // Clearing first lets a test call this repeatedly: the numbers start from 1 again and the rows
    // do not pile up.
    gara_->ClearMatchArchive();
    for (int i = 0; i < count; ++i) {
      CRefertinoRecord record;
      record.Match().SetNumber(i + 1);
      record.SetSideText(0, "Rossi Mario");
      record.SetSideText(1, "Bianchi Luca");
      record.SetListFlag(i < ticked);
      // An ASSERT can only stand in a function returning void, and it leaves just this helper: the
      // calling test would run on with a shorter list.
      ASSERT_EQ(gara_->AddToMatchArchive(record), 1);
    }
  }

  // Set again in SetUp for each test, as googletest builds a new fixture every time. The fixture
  // does not delete it.
  CGara* gara_ = nullptr;
};

TEST_F(RefertiniRulesTest, CountsAndPagesFollowTheTicksAndTheOptions) {
  struct Case {
    // The number of ticked sheets, the two profile settings, and the page count expected from
    // them.
    int ticked, perPage, oddPages, pages;
  };
  // With odd pages only, the skipped even pages between printed ones count too, so n printed pages
  // need 2n - 1: 9 sheets at 6 fill 2 pages and count 3, 12 at 2 fill 6 and count 11. No ticks
  // must give 0, not -1. Taken literally, 4 per page would give 3 pages for 9 sheets instead of 2.
  const Case cases[] = {{9, 6, 0, 2}, {9, 6, 1, 3}, {0, 6, 0, 0},
                        {0, 6, 1, 0}, {9, 4, 0, 2},  // a stored 4 reads as 6
                        {7, 3, 0, 3}, {1, 1, 1, 1}, {12, 2, 1, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ticked << " at " << c.perPage << " odd " << c.oddPages);
    // The settings go into the profile before the rules object is built, which then works with
    // them.
    WriteProfileInt("Settings", "RefertsPerPage", c.perPage);
    WriteProfileInt("Settings", "PrintOnlyOddPages", c.oddPages);
    FillArchive(12, c.ticked);
    CRefertiniRules rules(*gara_);
    EXPECT_EQ(rules.TickedCount(), c.ticked);
    EXPECT_EQ(rules.PagesNeeded(), c.pages);
    EXPECT_EQ(rules.GetStatusText(), "Numero refertini: " + std::to_string(c.ticked) +
                                         ", pagine richieste: " + std::to_string(c.pages));
  }
  // A row's check box changes the print flag and the counts.
  WriteProfileInt("Settings", "RefertsPerPage", 6);
  // The last case above left this at 1, which would turn the 2 pages expected below into 3.
  WriteProfileInt("Settings", "PrintOnlyOddPages", 0);
  FillArchive(7, 6);
  CRefertiniRules rules(*gara_);
  EXPECT_EQ(rules.PagesNeeded(), 1);
  // The seventh tick passes the limit of 6 per page, so the count goes from 1 page to 2.
  rules.SetTicked(6, true);
  EXPECT_TRUE(gara_->MatchArchive().At(6).GetListFlag());
  EXPECT_EQ(rules.GetStatusText(), "Numero refertini: 7, pagine richieste: 2");
  // Ticking a ticked row must not count it twice: the total stays 7, and clearing row 0 brings it
  // to 6.
  rules.SetTicked(6, true);
  rules.SetTicked(0, false);
  EXPECT_EQ(rules.TickedCount(), 6);
}

TEST_F(RefertiniRulesTest, AddingMatchesWithAndWithoutTheSkipBox) {
  CRefertiniRules rules(*gara_);
  ASSERT_EQ(rules.RowCount(), 0);
  // A separate picker, used only to learn how many matches can be chosen and so which index is the
  // first invalid one.
  CRefertiniAddRules probe(*gara_);
  const int matches = static_cast<int>(probe.Candidates().size());
  // A knock-out of eight gives 4 + 2 + 1 = 7 matches.
  ASSERT_GE(matches, 7) << "first round, semifinals, final";

  // Nothing selected: the picker says so and stays open; a row outside the list is refused.
  Say("Nessun refertino da aggiungere, selezionare uno o piu' refertini utilizzando "
      "eventualmente anche i tasti SHIFT e CTRL per facilitare le selezioni multiple.",
      MessageKind::Warning);
  EXPECT_FALSE(rules.OnAdd(Pick(true, {})));
  Say("Errore interno #1287", MessageKind::Error);
  // Index matches is one past the end. The valid index 0 beside it is not added either: the choice
  // is refused as a whole.
  EXPECT_FALSE(rules.OnAdd(Pick(true, {0, matches})));
  EXPECT_EQ(rules.RowCount(), 0);

  // Two matches, then all: the list holds one sheet per match, in match-number order.
  EXPECT_TRUE(rules.OnAdd(Pick(true, {2, 0})));
  EXPECT_EQ(rules.RowCount(), 2);
  // The two matches already listed are chosen again but skipped, so the total is matches and not
  // matches + 2.
  EXPECT_TRUE(rules.OnAdd(Pick(true, {}, true)));
  ASSERT_EQ(rules.RowCount(), matches);
  for (int row = 1; row < rules.RowCount(); ++row) {
    // Strictly less, so this rules out two sheets for one match as well as a wrong order.
    EXPECT_LT(rules.Row(row - 1).GetMatchNumber(), rules.Row(row).GetMatchNumber());
  }
  // A first-round match was played: its row shows the names, the position and the result.
  const CRefertinoRecord& first = rules.Row(0);
  EXPECT_EQ(rules.RowText(0, kSheetNumberColumn), std::to_string(first.GetMatchNumber()));
  EXPECT_EQ(rules.RowText(0, kSheetPositionColumn), first.GetPositionText());
  EXPECT_FALSE(rules.RowText(0, kSheetFirstSideColumn).empty());
  EXPECT_FALSE(rules.RowText(0, kSheetScoreColumn).empty());
  EXPECT_EQ(rules.RowText(0, kSheetScoreColumn), first.GetMatch().GetResultText(1));
  // The final is not played: no result.
  EXPECT_EQ(rules.RowText(matches - 1, kSheetScoreColumn), "");
  EXPECT_EQ(rules.TickedCount(), matches);

  // Adding them again with the skip box leaves the edited sheet alone; without it the fresh
  // record replaces it.
  gara_->MatchArchive().At(0).SetRefereeText("Verdi");
  gara_->MatchArchive().At(0).SetListFlag(false);
  // The skip box leaves nothing to add, and OnAdd reports that as false.
  EXPECT_FALSE(rules.OnAdd(Pick(true, {}, true)));
  EXPECT_EQ(rules.Row(0).GetRefereeText(), "Verdi");
  EXPECT_FALSE(rules.IsTicked(0));
  EXPECT_TRUE(rules.OnAdd(Pick(false, {}, true)));
  // The fresh records take the place of the old ones with the same match, so the list does not
  // grow.
  EXPECT_EQ(rules.RowCount(), matches);
  EXPECT_EQ(rules.Row(0).GetRefereeText(), "");
  EXPECT_TRUE(rules.IsTicked(0));
}

// OnNew calls the editor again while the confirmed number is already in the list, handing back the
// typed texts. An invalid number is caught earlier, by Confirm itself, and the editor stays open
// without a new call.
TEST_F(RefertiniRulesTest, NewSheetWithATakenNumberReopensTheEditor) {
  CRefertiniRules rules(*gara_);
  ASSERT_TRUE(rules.OnAdd(Pick(true, {}, true)));
  const int rows = rules.RowCount();
  // Read before OnNew, since this is the number the editor must propose when it first opens.
  const int next = gara_->NextMatchRecordNumber();
  const int taken = rules.Row(0).GetMatchNumber();

  int opened = 0;
  Say("Esiste già un refertino con il numero di incontro: " + std::to_string(taken) +
          "\nPrego impostare un altro numero di incontro",
      MessageKind::Warning);
  Say("Numero di incontro non valido: inserire un numero intero maggiore di zero",
      MessageKind::Warning);
  EXPECT_TRUE(rules.OnNew([&](CModRefertinoRules& sheet) {
    ++opened;
    EXPECT_TRUE(sheet.IsNumberEditable());
    if (opened == 1) {
      EXPECT_EQ(sheet.GetNumberText(), std::to_string(next));
      sheet.SetText(CModRefertinoRules::kPlayer1, "Rossi Mario");
      sheet.SetText(CModRefertinoRules::kPlayer2, "Bianchi Luca");
      sheet.SetText(CModRefertinoRules::kPhase, "Finale di consolazione");
      sheet.SetNumberText(std::to_string(taken));
    } else {
      // The editor opens again on what was typed.
      EXPECT_EQ(sheet.GetText(CModRefertinoRules::kPlayer1), "Rossi Mario");
      sheet.SetNumberText("12a");
      // "12a" is not a whole number, so Confirm shows the second message and returns false. The
      // lambda carries on in the same call, which is why opened ends at 2 and not 3.
      if (sheet.Confirm()) return true;
      sheet.SetNumberText("500");
    }
    return sheet.Confirm();
  }));
  EXPECT_EQ(opened, 2);
  ASSERT_EQ(rules.RowCount(), rows + 1);
  const CRefertinoRecord& added = rules.Row(rules.RowCount() - 1);
  EXPECT_EQ(added.GetMatchNumber(), 500);
  EXPECT_EQ(added.GetSideText(0), "Rossi Mario");
  EXPECT_EQ(added.GetPhaseText(), "Finale di consolazione");
  EXPECT_EQ(added.GetBlankMark(), kSheetUndecided);
  EXPECT_EQ(added.GetPositionText(), "Vuoto") << "no place in the phase, not decided";
  // The new sheet is left as the only selected row.
  EXPECT_EQ(rules.Selection(), std::vector<int>{rules.RowCount() - 1});

  // Cancelled: nothing is added.
  EXPECT_FALSE(rules.OnNew([](CModRefertinoRules&) { return false; }));
  EXPECT_EQ(rules.RowCount(), rows + 1);
}

TEST_F(RefertiniRulesTest, ModifyAndDeleteWorkOnTheSelection) {
  CRefertiniRules rules(*gara_);
  ASSERT_TRUE(rules.OnAdd(Pick(true, {}, true)));
  const int rows = rules.RowCount();
  // Shared by the refused calls and the successful one. The number typed here must have no effect,
  // which the comparison with number checks further down.
  auto edit = [](CModRefertinoRules& sheet) {
    EXPECT_FALSE(sheet.IsNumberEditable());
    sheet.SetText(CModRefertinoRules::kUmpire, "Arbitro Neri");
    sheet.SetNumberText("999");  // not editable here: ignored
    return sheet.Confirm();
  };

  Say(kNoSelection, MessageKind::Warning);
  EXPECT_FALSE(rules.OnModify(edit));
  rules.SetSelection({0, 1});
  Say("E' possibile modificare solo un refertino per volta", MessageKind::Warning);
  EXPECT_FALSE(rules.OnModify(edit));

  rules.SetSelection({1});
  const int number = rules.Row(1).GetMatchNumber();
  EXPECT_TRUE(rules.OnModify(edit));
  EXPECT_EQ(rules.Row(1).GetRefereeText(), "Arbitro Neri");
  EXPECT_EQ(rules.Row(1).GetMatchNumber(), number);
  // Cancelled: the record stays.
  EXPECT_FALSE(rules.OnModify([](CModRefertinoRules& sheet) {
    sheet.SetText(CModRefertinoRules::kUmpire, "X");
    return false;
  }));
  EXPECT_EQ(rules.Row(1).GetRefereeText(), "Arbitro Neri");

  rules.SetSelection({});
  Say(kNoSelection, MessageKind::Warning);
  EXPECT_FALSE(rules.OnDelete());
  rules.SetSelection({0, 2});
  // The number is noted before deleting: once rows 0 and 2 are gone, the old row 1 is row 0 and
  // only its number identifies it.
  const int kept = rules.Row(1).GetMatchNumber();
  prompter_.ExpectMessage("Eliminare i refertini selezionati ?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::No);
  EXPECT_FALSE(rules.OnDelete());
  EXPECT_EQ(rules.RowCount(), rows);
  prompter_.ExpectMessage("Eliminare i refertini selezionati ?", MessageKind::Question,
                          MessageButtons::YesNo, Answer::Yes);
  EXPECT_TRUE(rules.OnDelete());
  EXPECT_EQ(rules.RowCount(), rows - 2);
  EXPECT_EQ(rules.Row(0).GetMatchNumber(), kept);
  // The selection is emptied, as the old indexes would now point at other sheets.
  EXPECT_TRUE(rules.Selection().empty());
}

TEST_F(RefertiniRulesTest, SelectionHelpers) {
  FillArchive(5, 2);
  CRefertiniRules rules(*gara_);
  rules.SetSelection({3, 1, 1, 7});
  // Kept in ascending order, with the repeated 1 taken once and 7 dropped because the list has
  // only rows 0 to 4.
  EXPECT_EQ(rules.Selection(), (std::vector<int>{1, 3}));
  rules.InvertSelection();
  EXPECT_EQ(rules.Selection(), (std::vector<int>{0, 2, 4}));
  rules.ToggleSelected();  // 0 off, 2 and 4 on
  // Rows 0 and 1 started ticked. Flipping 0, 2 and 4 leaves 1, 2 and 4 ticked.
  EXPECT_EQ(rules.TickedCount(), 3);
  rules.SelectTicked();
  EXPECT_EQ(rules.Selection(), (std::vector<int>{1, 2, 4}));
  rules.TickSelected(false);
  EXPECT_EQ(rules.TickedCount(), 0);
  rules.SetSelection({0, 4});
  rules.TickSelected(true);
  EXPECT_TRUE(rules.IsTicked(0) && rules.IsTicked(4) && !rules.IsTicked(1));
  EXPECT_EQ(rules.TickedCount(), 2);
}

TEST_F(RefertiniRulesTest, PropertiesAreKeptInTheProfile) {
  FillArchive(9, 9);
  CRefertiniRules rules(*gara_);
  EXPECT_EQ(rules.Options(), CRefertiniOptions()) << "the defaults";
  EXPECT_EQ(rules.PagesNeeded(), 2);
  // The callback edits a copy of the options, and returning false discards it, so perPage stays 6.
  EXPECT_FALSE(rules.OnProperties([](CRefertiniOptions& options) {
    options.perPage = 1;
    return false;
  }));
  EXPECT_EQ(rules.Options().perPage, 6);
  EXPECT_TRUE(rules.OnProperties([](CRefertiniOptions& options) {
    options.perPage = 3;
    options.printOnlyOddPages = true;
    options.omitUmpireName = true;
    return true;
  }));
  // Nine sheets at 3 per page fill 3 pages, and printing on odd pages only makes that 2 * 3 - 1 =
  // 5.
  EXPECT_EQ(rules.PagesNeeded(), 5);
  rules.SetRunViewer(true);
  // Written on "Chiudi" only.
  EXPECT_EQ(GetProfileInt("Settings", "RefertsPerPage", -1), -1);
  rules.StoreOptions();
  EXPECT_EQ(GetProfileInt("Settings", "RefertsPerPage", -1), 3);
  EXPECT_EQ(GetProfileInt("Settings", "RefertiniRunAcrobat", -1), 1);
  // A second object on the same competition can know the new options only from the profile.
  CRefertiniRules reopened(*gara_);
  EXPECT_EQ(reopened.Options(), rules.Options());
  EXPECT_TRUE(reopened.GetRunViewer());
}

TEST_F(RefertiniRulesTest, SavingWritesTheTickedSheetsAndClearsTheirFlags) {
  CRefertiniRules rules(*gara_);
  Say(kNothingToPrint, MessageKind::Plain);
  EXPECT_FALSE(rules.SavePdf());
  ASSERT_TRUE(rules.OnAdd(Pick(true, {}, true)));
  const int rows = rules.RowCount();
  // Only the first sheet (a played match) stays ticked.
  for (int row = 1; row < rows; ++row) rules.SetTicked(row, false);
  const std::string side1 = rules.Row(0).GetSideText(0);
  const std::string side2 = rules.Row(1).GetSideText(0);
  // Searching for an empty string succeeds in any text, so without this the check of the saved PDF
  // could prove nothing.
  ASSERT_FALSE(side1.empty());

  // Cancelled: nothing written, flags kept.
  prompter_.ExpectSaveFile(kPdfFilter, std::nullopt).WithDefaultExtension("pdf");
  EXPECT_FALSE(rules.SavePdf());
  EXPECT_EQ(rules.TickedCount(), 1);

  // A file that cannot be written: the message, list and flags unchanged.
  const std::string bad = Path("missing/folder/refertini.pdf");
  std::string reason;
  CRefertinoPage probe;
  probe.AddRefertino(CRefertino());
  // The same write is made to fail here first, to obtain the reason that SavePdf's message must
  // carry. The test then needs no fixed wording for the error.
  ASSERT_EQ(probe.WriteFile(bad, &reason), 0);
  prompter_.ExpectSaveFile(kPdfFilter, bad);
  Say(RefertiniFailedMessage(reason), MessageKind::Error);
  // The expected message was built by the same function the rules use, so its fixed part is
  // checked separately against a literal.
  EXPECT_NE(RefertiniFailedMessage(reason).find("Problemi a salvare il file coi refertini"),
            std::string::npos);
  EXPECT_FALSE(rules.SavePdf());
  EXPECT_EQ(rules.TickedCount(), 1);
  EXPECT_EQ(rules.RowCount(), rows);
  EXPECT_FALSE(std::filesystem::exists(bad));

  // Written, opened in the viewer, flags cleared.
  rules.SetRunViewer(true);
  const std::string path = Path("refertini.pdf");
  prompter_.ExpectSaveFile(kPdfFilter, path);
  Say("File refertini creato correttamente", MessageKind::Information);
  prompter_.ExpectOpen(path);
  EXPECT_TRUE(rules.SavePdf());
  EXPECT_EQ(rules.TickedCount(), 0);
  EXPECT_EQ(rules.RowCount(), rows);
  EXPECT_EQ(test::PdfPageCount(path), 1);
  const std::string text = test::PdfText(path);
  EXPECT_NE(text.find(side1), std::string::npos) << text;
  EXPECT_EQ(text.find(side2), std::string::npos) << "not ticked";
  // The successful save cleared the last tick, so a second one has nothing to print and asks for
  // no file name.
  Say(kNothingToPrint, MessageKind::Plain);
  EXPECT_FALSE(rules.SavePdf());

  // "DisablePrinted" off keeps the flags.
  rules.SetRunViewer(false);
  ASSERT_TRUE(rules.OnProperties([](CRefertiniOptions& options) {
    options.disablePrinted = false;
    return true;
  }));
  // The earlier save left no ticks, so this row alone is printed. The same path is written over
  // and now holds side2.
  rules.SetTicked(1, true);
  prompter_.ExpectSaveFile(kPdfFilter, path);
  Say("File refertini creato correttamente", MessageKind::Information);
  EXPECT_TRUE(rules.SavePdf());
  EXPECT_EQ(rules.TickedCount(), 1);
  EXPECT_NE(test::PdfText(path).find(side2), std::string::npos);
}

TEST_F(RefertiniRulesTest, TheBlankSheetPrintsAnEmptyForm) {
  CRefertiniRules rules(*gara_);
  ASSERT_TRUE(rules.OnAdd(Pick(true, {0})));
  // A copy of the text, because the record itself loses its names when the sheet is made blank.
  const std::string name = rules.Row(0).GetSideText(0);
  rules.SetSelection({0});
  ASSERT_TRUE(rules.OnModify([](CModRefertinoRules& sheet) {
    EXPECT_FALSE(sheet.IsBlank());
    EXPECT_TRUE(sheet.AreFieldsEnabled());
    // Marking the sheet blank locks its fields and the result entry. The texts are gone from the
    // record once Confirm has succeeded and OnModify has stored it.
    sheet.SetBlank(true);
    EXPECT_FALSE(sheet.AreFieldsEnabled());
    EXPECT_FALSE(sheet.IsResultEntryEnabled());
    return sheet.Confirm();
  }));
  const CRefertinoRecord& blank = rules.Row(0);
  EXPECT_EQ(blank.GetBlankMark(), kSheetBlank);
  EXPECT_EQ(blank.GetSideText(0), "");
  EXPECT_EQ(blank.GetWinnerText(), "");
  EXPECT_EQ(blank.GetMatch().GetStatus(), kMatchPlayable) << "the match copy is reset";
  // The blank state survives in the record's mark, so an editor opened on it later starts as
  // blank.
  CModRefertinoRules reopened(blank, false);
  EXPECT_TRUE(reopened.IsBlank());

  const std::string path = Path("vuoto.pdf");
  prompter_.ExpectSaveFile(kPdfFilter, path);
  Say("File refertini creato correttamente", MessageKind::Information);
  ASSERT_TRUE(rules.SavePdf());
  const std::string text = test::PdfText(path);
  EXPECT_EQ(text.find(name), std::string::npos) << text;
  // The printed label shows that the form itself was drawn, so the missing name is not just the
  // result of an empty page.
  EXPECT_NE(text.find("Vincente"), std::string::npos) << text;
}

TEST_F(RefertiniRulesTest, TheEditorSetsTheResultOfItsCopy) {
  CRefertiniAddRules picker(*gara_);
  // The final: not played yet.
  const CRefertinoRecord* final = nullptr;
  // Relies on the order of the status values: those below kMatchCancelled are matches still
  // without an outcome. The pointer refers into picker's candidates, so picker has to outlive it.
  for (const CRefertinoRecord& r : picker.Candidates()) {
    if (r.GetMatch().GetStatus() < kMatchCancelled) final = &r;
  }
  ASSERT_NE(final, nullptr);
  CModRefertinoRules sheet(*final, false);
  sheet.SetText(CModRefertinoRules::kPlayer1, "Rossi Mario");
  sheet.SetText(CModRefertinoRules::kPlayer2, "Bianchi Luca");
  // Kept for comparison: a cancelled entry must leave this text as it is and a confirmed one must
  // change it.
  const std::string before = sheet.GetScoreText();
  EXPECT_TRUE(sheet.IsResultEntryEnabled());
  // Cancelled: nothing changes.
  EXPECT_FALSE(
      sheet.SetResult([](CTMatch&, const std::string&, const std::string&) { return false; }));
  EXPECT_EQ(sheet.GetScoreText(), before);
  // The callback receives the names as typed in the editor, not those of the candidate, and
  // changes the match held by the sheet.
  EXPECT_TRUE(sheet.SetResult([](CTMatch& match, const std::string& s1, const std::string& s2) {
    EXPECT_EQ(s1, "Rossi Mario");
    EXPECT_EQ(s2, "Bianchi Luca");
    // Three sets at index 0 and one at index 1 give the "3-1" looked for in the score text.
    match.SetSetsWon(0, 3);
    match.SetSetsWon(1, 1);
    match.SetWinnerSide(1);
    match.SetStatus(kMatchFinished);
    return true;
  }));
  EXPECT_NE(sheet.GetScoreText(), before);
  EXPECT_NE(sheet.GetScoreText().find("3-1"), std::string::npos) << sheet.GetScoreText();
  sheet.SetText(CModRefertinoRules::kWinner, "Rossi Mario");
  ASSERT_TRUE(sheet.Confirm());
  EXPECT_EQ(sheet.Record().GetBlankMark(), kSheetNormal) << "decided now";
  EXPECT_EQ(sheet.Record().GetWinnerText(), "Rossi Mario");
  // Entering a result and a winner leaves the sheet tied to the same match number.
  EXPECT_EQ(sheet.Record().GetMatchNumber(), final->GetMatchNumber());

  // A team tie keeps its result: "Imposta" is off.
  CRefertinoRecord tie;
  // The packed team code is what makes this match a team tie. The assertion after it makes sure of
  // that, so that the last check really tests a tie.
  tie.Match() = CTMatch(5, CGaraSquadraCode(0, 0).Pack());
  ASSERT_TRUE(tie.GetMatch().IsTeamTie());
  EXPECT_FALSE(CModRefertinoRules(tie, true).IsResultEntryEnabled());
}

}  // namespace
}  // namespace qorn
