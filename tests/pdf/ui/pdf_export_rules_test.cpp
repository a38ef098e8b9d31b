// The PDF export's rules through the scripted prompter: the list's check boxes and colours, the
// print properties' three-state boxes and truncation level, the global options, and "Salva PDF"
// (file name, renderer, messages, viewer) over a renderer that records what it was asked.
#include "pdf/ui/pdf_export_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/wired_doc_test_util.h"
#include "model/gara.h"
#include "model/gare.h"
#include "platform/profile.h"
#include "support/scripted_prompter.h"

namespace qorn {
namespace {

using Item = CDocRend::CGaraExportItem;
using Options = CDocRend::CPdfGlobalAttributes;

// What the renderer of one save was given and did.
struct PdfExportRendLog {
  // Counts the calls of the factory. As long as it is 0, a save has stopped before any renderer
  // was built.
  int made = 0;
  std::string title;
  // Copied when Render runs, so it shows the records as the renderer had them at that moment,
  // unselected ones included.
  std::vector<Item> selection;
  int rendered = 0;
  // Gets a path for each call of Save, failed ones too; an empty list means that Save was not
  // reached.
  std::vector<std::string> saved;
  // The two results are what the fake answers. 1 is success; a test sets 0 to make that step fail.
  int renderResult = 1;
  int saveResult = 1;
};

// Stands in for the real renderer and writes no file. The rules receive it as a unique pointer, so
// a test has no hold on it; it therefore writes what happened into a log that belongs to the
// fixture and is still there after the save.
class PdfExportFakeRend : public CDocRend {
 public:
  PdfExportFakeRend(CManifestazione* meeting, CSocieta* clubs, Options* options,
                    PdfExportRendLog& log)
      : CDocRend(meeting, clubs, options), m_log(log) {}
  int Render() override {
    ++m_log.rendered;
    m_log.selection = GetSelection();
    return m_log.renderResult;
  }
  int Save(const std::string& path) override {
    m_log.saved.push_back(path);
    return m_log.saveResult;
  }

 private:
  // A reference, so the log must outlive every renderer made over it.
  PdfExportRendLog& m_log;
};

// Gives each test a meeting with three competitions, SMA, SFA and DMA, which become rows 0, 1 and
// 2 in that order.
class PdfExportRulesTest : public test::WiredDocTest {
 protected:
  PdfExportRulesTest() : WiredDocTest("pdf_export.tdb", 16, "Campionati regionali") {}

  void SetUp() override {
    WiredDocTest::SetUp();
    for (const char* sigla : {"SMA", "SFA", "DMA"}) test::AddGara(doc_->Meeting(), "SMN", sigla);
  }

  std::unique_ptr<CPdfExportRules> MakeRules() {
    auto rules = std::make_unique<CPdfExportRules>(doc_->Meeting(), doc_->GetClubs());
    // The factory is replaced before the rules are used, so saves end in the fake. The lambda
    // keeps the fixture's address, hence the rules must not outlive the test.
    rules->SetRendererFactory([this](CManifestazione* meeting, CSocieta* clubs, Options* options,
                                     const std::string& title) {
      ++log_.made;
      log_.title = title;
      return std::make_unique<PdfExportFakeRend>(meeting, clubs, options, log_);
    });
    return rules;
  }

  // A record with only its content flags and truncation level set, for the tests that need no
  // meeting rows.
  static Item MakeItem(int flags, int level) {
    Item item;
    item.SetFlags(flags);
    item.SetTreeLevel(level);
    return item;
  }

  PdfExportRendLog log_;
};

// Black is a row with every content, grey one with none, blue one with only some.
constexpr CPdfExportRules::CRgb kBlack{0, 0, 0};
constexpr CPdfExportRules::CRgb kGrey{0xC0, 0xC0, 0xC0};
constexpr CPdfExportRules::CRgb kBlue{0x00, 0x80, 0xFF};

TEST_F(PdfExportRulesTest, RowsFollowTheirCheckBoxes) {
  auto rules = MakeRules();
  ASSERT_EQ(rules->RowCount(), 3);
  EXPECT_EQ(rules->RowText(1, CPdfExportRules::kSiglaColumn), "SFA");
  EXPECT_EQ(rules->RowText(1, CPdfExportRules::kNameColumn), "Gara SFA");
  EXPECT_EQ(rules->RowText(1, CPdfExportRules::kStatusColumn), "fase iscrizioni");
  // Every competition starts fully selected and with level 0, no truncation.
  for (int row = 0; row < 3; ++row) {
    EXPECT_TRUE(rules->IsChecked(row));
    EXPECT_EQ(rules->Items()[row].GetFlags(), kExportAll);
    EXPECT_EQ(rules->Items()[row].GetTreeLevel(), 0);
    EXPECT_EQ(rules->RowColour(row), kBlack);
  }

  // Off: nothing printed, grey; on again: every content back, the level kept.
  rules->Items()[1].SetTreeLevel(4);
  EXPECT_TRUE(rules->SetChecked(1, false));
  EXPECT_EQ(rules->Items()[1].GetFlags(), 0);
  EXPECT_EQ(rules->Items()[1].GetState(), 0);
  EXPECT_EQ(rules->RowColour(1), kGrey);
  // SetChecked tells whether the row changed: clearing a row that is already clear returns false.
  EXPECT_FALSE(rules->SetChecked(1, false));
  EXPECT_TRUE(rules->SetChecked(1, true));
  EXPECT_EQ(rules->Items()[1].GetFlags(), kExportAll);
  EXPECT_EQ(rules->Items()[1].GetTreeLevel(), 4);

  // A row with some contents is blue and stays as it is under "Selez. tutto".
  rules->Items()[2].SetFlags(kExportEntries | kExportKnockout);
  EXPECT_EQ(rules->RowColour(2), kBlue);
  rules->CheckAll(true);
  EXPECT_EQ(rules->Items()[2].GetFlags(), kExportEntries | kExportKnockout);
  // Clearing everything does reach the partly selected row, which selecting everything had left
  // alone.
  rules->CheckAll(false);
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(rules->IsChecked(row));
}

TEST_F(PdfExportRulesTest, PropertiesLoadTheRecordsCommonState) {
  struct Case {
    std::vector<Item> items;
    int entries, topX, truncation, level;
    bool levelOn;
    std::string levelText;
  };
  // The expected content states are 0 for no record, 1 for all and 2 for some. In the second case
  // only one of the two records has the entries and the Top X, so both give 2, while the equal
  // levels of 3 give a checked box with 3. In the third, levels 2 and 5 differ, so the box is
  // mixed and the level falls back to 0.
  const Case cases[] = {
      {{MakeItem(kExportAll, 0), MakeItem(kExportAll, 0)}, 1, 1, kTriUnchecked, 0, false, "0"},
      {{MakeItem(kExportAll, 3), MakeItem(kExportGroups, 3)}, 2, 2, kTriChecked, 3, true, "3"},
      {{MakeItem(0, 2), MakeItem(kExportTopX, 5)}, 0, 2, kTriMixed, 0, false, "0"},
      // A stored level below 2 checks the box but leaves the field off at "0".
      {{MakeItem(kExportEntries, 1)}, 1, 0, kTriChecked, 1, false, "0"},
  };
  for (const Case& c : cases) {
    CPrintPropsRules props;
    props.LoadFromItems(c.items);
    EXPECT_EQ(props.GetContentState(0), c.entries);
    EXPECT_EQ(props.GetContentState(4), c.topX);
    EXPECT_EQ(props.GetTruncationState(), c.truncation);
    EXPECT_EQ(props.GetLevel(), c.level);
    EXPECT_EQ(props.IsLevelEnabled(), c.levelOn);
    EXPECT_EQ(props.GetLevelText(), c.levelText);
  }
}

TEST_F(PdfExportRulesTest, PropertiesClicksAndConfirmation) {
  CPrintPropsRules props;
  // Each of these two contents is in one record only, so both boxes start in the mixed state.
  props.LoadFromItems({MakeItem(kExportEntries, 0), MakeItem(kExportTopX, 0)});
  // Mixed becomes clear on the first four boxes; the Top X box keeps its third state.
  props.ContentClicked(0, kTriMixed);
  EXPECT_EQ(props.GetContentState(0), kTriUnchecked);
  props.ContentClicked(4, kTriMixed);
  EXPECT_EQ(props.GetContentState(4), kTriMixed);
  props.TruncationClicked(kTriMixed);
  EXPECT_EQ(props.GetTruncationState(), kTriUnchecked);
  EXPECT_FALSE(props.IsLevelEnabled());
  props.TruncationClicked(kTriChecked);
  EXPECT_TRUE(props.IsLevelEnabled());

  struct Case {
    const char* text;
    const char* message;  // nullptr: accepted
  };
  // Two checks are made. The text must be a number from 0 to 99, so "100" and "tre" get the same
  // message; then the level must lie between 2 and 11, so "12" passes the first check and fails
  // the second. Blanks around the number are ignored and 11 itself is accepted.
  const Case cases[] = {
      {"1", "Il livello minimo di troncamento e' 2 (finale e seminfinali)"},
      {"12", "Il livello massimo di troncamento e' 11"},
      {"100", "Inserire un valore compreso fra 0 e 99"},
      {"tre", "Inserire un valore compreso fra 0 e 99"},
      {" 11 ", nullptr},
  };
  for (const Case& c : cases) {
    props.SetLevelText(c.text);
    if (c.message != nullptr) {
      prompter_.ExpectMessage(c.message, MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
    }
    EXPECT_EQ(props.Confirm(), c.message == nullptr) << c.text;
    // Checked after each case, so a missing message is reported at the text that should have
    // caused it.
    prompter_.Verify();
  }
  EXPECT_EQ(props.GetLevel(), 11);

  std::vector<Item> items = {MakeItem(kExportEntries | kExportTopX, 0), MakeItem(kExportTopX, 7)};
  // By now the entries box is clear and the Top X box mixed; this click sets the groups. Storing
  // writes clear and checked boxes to every record and skips mixed ones: the first record loses
  // the entries and gains the groups, the second only gains the groups.
  props.ContentClicked(1, kTriChecked);
  props.StoreToItems(items);
  // Entries cleared, groups set, Top X left as each record had it.
  EXPECT_EQ(items[0].GetFlags(), kExportGroups | kExportTopX);
  EXPECT_EQ(items[1].GetFlags(), kExportGroups | kExportTopX);
  EXPECT_EQ(items[0].GetTreeLevel(), 11);
  EXPECT_EQ(items[1].GetTreeLevel(), 11);
  // 2 is the state of a record that has some of the contents but not all.
  EXPECT_EQ(items[0].GetState(), 2);

  // A cleared box confirms whatever the field shows and writes level 0.
  props.TruncationClicked(kTriUnchecked);
  // The same text was refused above while the box was checked.
  props.SetLevelText("1");
  EXPECT_TRUE(props.Confirm());
  EXPECT_EQ(props.GetLevel(), 0);
}

TEST_F(PdfExportRulesTest, ModifyWorksOnTheHighlightedRows) {
  auto rules = MakeRules();
  rules->Items()[0].SetTreeLevel(3);
  rules->Items()[2].SetTreeLevel(5);

  prompter_.ExpectMessage("Nessuna gara selezionata", MessageKind::Warning, MessageButtons::Ok,
                          Answer::Ok);
  // With no rows the warning comes first and the editor must not be called at all; the failure
  // inside it would show that it was.
  EXPECT_FALSE(rules->Modify({}, [](CPrintPropsRules&) {
    ADD_FAILURE() << "no editor without rows";
    return true;
  }));
  prompter_.Verify();

  // Different levels: the box is mixed and the field off; confirming leaves both levels.
  EXPECT_FALSE(rules->Modify({0, 2}, [](CPrintPropsRules& props) {
    EXPECT_EQ(props.GetTruncationState(), kTriMixed);
    EXPECT_FALSE(props.IsLevelEnabled());
    return false;
  }));
  EXPECT_TRUE(rules->Modify({0, 2}, [](CPrintPropsRules& props) {
    // Every content box is cleared, while the truncation box stays mixed.
    for (int i = 0; i < kPrintPropsContentCount; ++i) props.ContentClicked(i, kTriUnchecked);
    return props.Confirm();
  }));
  for (int row : {0, 2}) {
    EXPECT_FALSE(rules->IsChecked(row));
    EXPECT_EQ(rules->RowColour(row), kGrey);
  }
  EXPECT_EQ(rules->Items()[0].GetTreeLevel(), 3);
  EXPECT_EQ(rules->Items()[2].GetTreeLevel(), 5);
  // Row 1 was not among the rows given, so it keeps its contents.
  EXPECT_TRUE(rules->IsChecked(1));

  // An unchecked row is not printed.
  prompter_.ExpectSaveFile(CPdfExportRules::kFilter, Path("gare.pdf")).WithDefaultExtension("pdf");
  prompter_.ExpectMessage("Dati esportati con successo", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(rules->OnSavePdf(), 1);
  // The renderer receives the records of all three rows, not just the checked ones, and must look
  // at IsSelected itself.
  ASSERT_EQ(log_.selection.size(), 3u);
  EXPECT_FALSE(log_.selection[0].IsSelected());
  EXPECT_TRUE(log_.selection[1].IsSelected());
}

TEST_F(PdfExportRulesTest, GlobalOptionsRoundTripAndDepthCheck) {
  auto rules = MakeRules();
  // A reference to the rules' own options, so the checks after the editor see what confirming
  // wrote back.
  Options& options = rules->Options();
  options.sortSubscribersBy = 7;  // a stored value no item shows
  options.globalSortSubscribersBy = 2;
  options.treeLowerCaption = true;
  options.useETTU = false;
  options.topABPrintableTreeMaxDepth = 4;

  prompter_.ExpectMessage("Inserire un valore compreso fra 0 e 10", MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  // The editor works on a copy in window form. The first Confirm, with depth 11, shows the one
  // message expected above and returns false; the second, with 10, the highest value allowed,
  // succeeds and its values reach the options.
  EXPECT_TRUE(rules->EditGlobalSettings([](CGlobPrintingRules& global) {
    // The sort list has six items, so the stored 7 matches none and gives no choice, -1.
    EXPECT_EQ(global.sortIndex, -1);
    EXPECT_EQ(global.globalSortIndex, 2);
    EXPECT_TRUE(global.checks[CGlobPrintingRules::kTreeLowerCaption]);
    EXPECT_FALSE(global.checks[CGlobPrintingRules::kEttu]);
    EXPECT_EQ(global.depthText, "4");
    global.depthText = "11";
    EXPECT_FALSE(global.Confirm());
    global.depthText = "10";
    global.globalSortIndex = 1;
    global.checks[CGlobPrintingRules::kCompactNotation] = true;
    return global.Confirm();
  }));
  // Confirming with no choice made leaves the stored value as it was, instead of writing -1 over
  // it.
  EXPECT_EQ(options.sortSubscribersBy, 7);
  EXPECT_EQ(options.globalSortSubscribersBy, 1);
  EXPECT_EQ(options.topABPrintableTreeMaxDepth, 10);
  EXPECT_TRUE(options.roundsCompactNotation);
  EXPECT_TRUE(options.treeLowerCaption);

  // The box of the tree leaves names what it does.
  EXPECT_EQ(std::string(CGlobPrintingRules::CheckText(CGlobPrintingRules::kTreeLowerCaption)),
            "Esporta il nome abbreviato della societa' nelle foglie dell'albero "
            "dell'eliminatoria diretta.");
  EXPECT_EQ(CGlobPrintingRules::SortItems().size(), 6u);
  EXPECT_EQ(CGlobPrintingRules::SortItems()[2], "punti in classifica (decrescente)");
}

TEST_F(PdfExportRulesTest, FileNamesTakeOnlyPdf) {
  struct Case {
    const char* chosen;
    const char* saved;  // empty: refused
  };
  // Capitals in the extension are accepted and kept. A name without extension gets one, and a
  // final dot is not doubled: "gare." becomes "gare.pdf". The dot in the folder "a.b" does not
  // count as an extension. Only the last extension decides, so "gare.pdf.bak" is refused.
  const Case cases[] = {
      {"/tmp/a/gare.pdf", "/tmp/a/gare.pdf"},
      {"/tmp/a/GARE.PDF", "/tmp/a/GARE.PDF"},
      {"/tmp/a/gare.Pdf", "/tmp/a/gare.Pdf"},
      {"/tmp/a/gare", "/tmp/a/gare.pdf"},
      {"/tmp/a/gare.", "/tmp/a/gare.pdf"},
      {"/tmp/a.b/gare", "/tmp/a.b/gare.pdf"},
      {"/tmp/a/gare.txt", ""},
      {"/tmp/a/gare.pdfx", ""},
      {"/tmp/a/gare.pdf.bak", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PdfExportFileName(c.chosen), c.saved) << c.chosen;
}

TEST_F(PdfExportRulesTest, SaveFlowMessagesAndViewer) {
  auto rules = MakeRules();

  // Nothing checked: no dialog.
  rules->CheckAll(false);
  prompter_.ExpectMessage("Nessuna gara selezionata per l'export", MessageKind::Warning,
                          MessageButtons::Ok, Answer::Ok);
  // 0 means that the save stopped without an error in rendering: nothing was checked, the dialog
  // was cancelled, the name was refused or, further down, the file was not saved.
  EXPECT_EQ(rules->OnSavePdf(), 0);
  prompter_.Verify();
  rules->CheckAll(true);

  // Cancelled dialog: nothing made.
  prompter_.ExpectSaveFile(CPdfExportRules::kFilter, std::nullopt).WithDefaultExtension("pdf");
  EXPECT_EQ(rules->OnSavePdf(), 0);
  prompter_.Verify();
  // The renderer is made only once a name has been chosen and accepted, so this stays 0 here and
  // after the refused name below.
  EXPECT_EQ(log_.made, 0);

  // Another extension: a message, no renderer.
  prompter_.ExpectSaveFile(CPdfExportRules::kFilter, Path("gare.txt"));
  prompter_.ExpectMessage("Il nome del file deve terminare con .pdf\nNessun file è stato salvato.",
                          MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(rules->OnSavePdf(), 0);
  prompter_.Verify();
  EXPECT_EQ(log_.made, 0);

  // Capitals are a PDF name; the renderer gets the meeting's title and the records.
  prompter_.ExpectSaveFile(CPdfExportRules::kFilter, Path("GARE.PDF"));
  prompter_.ExpectMessage("Dati esportati con successo", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(rules->OnSavePdf(), 1);
  prompter_.Verify();
  EXPECT_EQ(log_.title, doc_->Meeting().GetFullTitle());
  EXPECT_EQ(log_.selection.size(), 3u);
  ASSERT_EQ(log_.saved.size(), 1u);
  EXPECT_EQ(log_.saved[0], Path("GARE.PDF"));
  // Every busy indication that the save started has also been ended.
  EXPECT_EQ(prompter_.BusyDepth(), 0);

  // A name without extension gets ".pdf"; the viewer opens the saved file when its box is set.
  rules->SetViewerCheck(true);
  prompter_.ExpectSaveFile(CPdfExportRules::kFilter, Path("gare"));
  prompter_.ExpectMessage("Dati esportati con successo", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  prompter_.ExpectOpen(Path("gare.pdf"));
  EXPECT_EQ(rules->OnSavePdf(), 1);
  prompter_.Verify();

  // A failed render: the message, no file, no viewer.
  log_.renderResult = 0;
  // Earlier saves left their paths here; without clearing them the empty list checked below would
  // prove nothing.
  log_.saved.clear();
  prompter_.ExpectMessage("Errore durante il rendering del pdf", MessageKind::Error,
                          MessageButtons::Ok, Answer::Ok);
  // SavePdf takes the path directly, so no file dialog is expected. A failed render gives -1,
  // which tells it from a failed save, 0.
  EXPECT_EQ(rules->SavePdf(Path("x.pdf"), true), -1);
  prompter_.Verify();
  EXPECT_TRUE(log_.saved.empty());

  // A failed save (the renderer has told why): no success, no viewer.
  log_.renderResult = 1;
  log_.saveResult = 0;
  // No message is scripted although messages are on: the rules add none of their own after a
  // failed save. The viewer box is still set, yet nothing is opened.
  EXPECT_EQ(rules->SavePdf(Path("x.pdf"), true), 0);
  prompter_.Verify();

  // Without messages a saved file says nothing and opens nothing.
  log_.saveResult = 1;
  // The second argument turns the messages off, and the viewer with them, even though its box is
  // still set.
  EXPECT_EQ(rules->SavePdf(Path("x.pdf"), false), 1);
  prompter_.Verify();
}

TEST_F(PdfExportRulesTest, OptionsAreReadOnOpeningAndWrittenOnClosing) {
  // Both values must be in the profile before MakeRules, because the rules read their options when
  // they are built.
  ASSERT_TRUE(WriteProfileInt(Options::kSection, Options::kViewerAutoRun, 1));
  ASSERT_TRUE(WriteProfileInt(Options::kSection, Options::kTopABPrintableTreeMaxDepth, 6));
  auto rules = MakeRules();
  EXPECT_TRUE(rules->GetViewerCheck());
  EXPECT_EQ(rules->Options().topABPrintableTreeMaxDepth, 6);
  rules->SetViewerCheck(false);
  rules->Options().globalSortSubscribersBy = 1;
  // Changes stay in memory until this call writes them to the profile.
  rules->StoreOptions();
  // The default of -9 differs from every value expected here, so a key that was not written cannot
  // pass for a stored one.
  EXPECT_EQ(GetProfileInt(Options::kSection, Options::kViewerAutoRun, -9), 0);
  EXPECT_EQ(GetProfileInt(Options::kSection, Options::kGlobalSortSubscribersBy, -9), 1);
  // An option read at the start and left alone keeps its value when the options are stored.
  EXPECT_EQ(GetProfileInt(Options::kSection, Options::kTopABPrintableTreeMaxDepth, -9), 6);
}

}  // namespace
}  // namespace qorn
