// The meeting document: its outline, cover, competition summaries, the dispatch of each
// competition's details by formula, the failure messages and saving.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

#include "foundation/labels.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/info_obj.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/pdf_haru.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
#include "support/scripted_prompter.h"

namespace qorn::test {
namespace {

// A renderer that counts the detail renderers it is asked for and fails those of one formula.
class MeetingDocProbeRend : public CPdfRend {
 public:
  using CPdfRend::CPdfRend;

  int RenderSingleGroupGara(const CGaraExportItem& record, CPdfOutline* item) override {
    // The call is noted before the forced failure, so the list shows what was attempted and not
    // what succeeded. Without a forced failure the real renderer does the work, and its result is
    // passed on.
    calls.push_back("1:" + record.GetGara()->GetSigla());
    return failFormula == 1 ? 0 : CPdfRend::RenderSingleGroupGara(record, item);
  }
  int RenderKnockOutGara(const CGaraExportItem& record, CPdfOutline* item) override {
    calls.push_back("2:" + record.GetGara()->GetSigla());
    // Thrown after the call has been noted, so a test can see that the render got as far as this
    // competition.
    if (throwInKnockOut) throw std::runtime_error("errore di prova");
    return failFormula == 2 ? 0 : CPdfRend::RenderKnockOutGara(record, item);
  }
  int RenderCombinedGara(const CGaraExportItem& record, CPdfOutline* item) override {
    calls.push_back("0/3:" + record.GetGara()->GetSigla());
    // This renderer serves formulas 0 and 3, but only a failFormula of 0 makes it fail. A value of
    // 3 would have no effect.
    return failFormula == 0 ? 0 : CPdfRend::RenderCombinedGara(record, item);
  }

  // The starting value of -1 equals no formula, so nothing fails unless a test asks for it.
  int failFormula = -1;
  bool throwInKnockOut = false;
  std::vector<std::string> calls;
};

// Extends the PDF fixture with a log capture and the counting renderer. Both the language and the
// log sink are shared by the process, so the fixture puts them back after each test.
class MeetingDocTest : public MeetingPdfTest {
 protected:
  // Runs even when an ASSERT has ended the test early, so no test has to undo these settings
  // itself. The sink is popped only if CaptureLog pushed one, and the base class is torn down
  // last.
  void TearDown() override {
    if (capturing_) LogPopSink();
    SetLanguage(kLanguageItalian);
    MeetingPdfTest::TearDown();
  }

  // The process log's lines of level 10 and below from now on.
  void CaptureLog() {
    LogSinkConfig config;
    config.mode = kLogSinkCallback;
    config.maxLevel = 10;
    // The callback captures nothing and reaches the list through this pointer. log_ is a member,
    // so it lives until TearDown has removed the sink.
    config.userData = &log_;
    config.callback = [](void* data, const char* text) {
      static_cast<std::vector<std::string>*>(data)->push_back(text);
      return 1;
    };
    ASSERT_EQ(LogPushSink(), 1);
    // Set right after the push and before the new sink is installed. If LogSetSink fails, TearDown
    // still pops what was pushed.
    capturing_ = true;
    ASSERT_EQ(LogSetSink(&config), 1);
  }
  // The captured lines that the document itself writes (the sections write their own).
  std::vector<std::string> DocumentLog() const {
    static const std::set<std::string> kOwn = {"rendering delle gare in pdf",
                                               "creazione cover manifestazione",
                                               "creazione lista iscritti",
                                               "creazione lista assenti/ritirati",
                                               "creazione dettagli gara",
                                               "ultimo blocco comandi rendering",
                                               "SetXYZ",
                                               "outline_man",
                                               "doc->Catalog()"};
    std::vector<std::string> lines;
    for (const std::string& line : log_) {
      // rfind with position 0 tests for a prefix. The three prefixes belong to lines that end in
      // changing text, such as the competition's name or the returned value; the lines in kOwn
      // must match entirely.
      if (kOwn.count(line) || line.rfind("creazione riepilogo gara: ", 0) == 0 ||
          line.rfind("rendering terminato", 0) == 0 || line.rfind("eccezione", 0) == 0) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  // A single group, a knock-out, groups with knock-out, and a competition not drawn.
  void MakeSmallMeeting() {
    // The order matters, because tests address SelectAll() by index: SG is 0, KO 1, GK 2 and ND 3.
    Singles("SG", 1, 0, 5);
    Singles("KO", 2, 0, 8, 10);
    Singles("GK", 0, 0, 12, 30);
    // ND gets three entrants but no tournament, so it can be summarised while its details cannot
    // be rendered.
    CGara* undrawn = AddGara(doc_->Meeting(), "SMN", "ND");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(undrawn->AddEntry(Player(50 + i), -1.0), 1);
  }

  MeetingDocProbeRend& MakeProbe(const std::vector<CDocRend::CGaraExportItem>& selection) {
    auto recording = std::make_unique<CRecordingPdfDocument>();
    // The raw pointer is taken before ownership moves to the renderer. It stays valid as long as
    // rend_ holds this renderer; the next call of MakeProbe replaces both.
    recording_ = recording.get();
    auto probe = std::make_unique<MeetingDocProbeRend>(&doc_->Meeting(), doc_->GetClubs(),
                                                       &options_, std::move(recording));
    // Moving the unique_ptr does not move the object, so the reference remains good. It gives
    // access to the probe's own members, which rend_ does not offer.
    MeetingDocProbeRend& result = *probe;
    rend_ = std::move(probe);
    rend_->SetSelection(selection);
    rend_->SetTitle(doc_->Meeting().GetFullTitle());
    return result;
  }

  // Titles of the outline items whose parent is parent, in creation order.
  std::vector<std::string> Children(const CRecordingPdfOutline* parent) const {
    std::vector<std::string> titles;
    for (const auto& item : recording_->Outlines()) {
      if (item->parent == parent) titles.push_back(item->title);
    }
    return titles;
  }
  std::vector<std::string> log_;
  bool capturing_ = false;

  // The render creates the root before any other item, so it is at index 0. If there are no items
  // at all, at() throws instead of reading past the end.
  const CRecordingPdfOutline* Root() const { return recording_->Outlines().at(0).get(); }
  std::vector<std::string> CoverStrings() { return recording_->Page(0)->Strings(); }
};

constexpr const char* kMeetingDocAbsentItem = "Tabella globale assenti/ritirati";

TEST_F(MeetingDocTest, OutlineFollowsTheSelectionAndTheDocumentOpensOnTheCover) {
  MakeSmallMeeting();
  auto selection = SelectAll();
  // With its flags cleared, the record stays in the selection but must leave no trace: no summary
  // or details in the log, no outline item and no detail call.
  selection[2].SetFlags(0);  // GK: neither in the outline nor in the document
  ScriptedPrompter prompter;
  MeetingDocProbeRend& rend = MakeProbe(selection);
  // Started after the set-up, so that the list holds only what Render writes. The expected lines
  // also fix the order of the work: each summary comes directly before its details, and ND has a
  // summary alone.
  CaptureLog();
  ASSERT_EQ(rend.Render(), 1);
  EXPECT_EQ(DocumentLog(),
            (std::vector<std::string>{
                "rendering delle gare in pdf", "creazione cover manifestazione",
                "creazione lista iscritti", "creazione lista assenti/ritirati",
                "creazione riepilogo gara: Gara SG", "creazione dettagli gara",
                "creazione riepilogo gara: Gara KO", "creazione dettagli gara",
                "creazione riepilogo gara: Gara ND", "ultimo blocco comandi rendering", "SetXYZ",
                "outline_man", "doc->Catalog()", "rendering terminato, valore di ritorno: 1"}));

  const CRecordingPdfOutline* root = Root();
  EXPECT_EQ(root->parent, nullptr);
  EXPECT_EQ(root->title, "Campionati di prova");
  EXPECT_TRUE(root->opened);
  // The item for absent players may or may not be there. It is taken out when it stands third,
  // right after the players table; anywhere else it stays in the list and fails the comparison.
  std::vector<std::string> children = Children(root);
  // The meeting-wide absent list has its own item right after the players tables.
  if (children.size() > 2 && children[2] == kMeetingDocAbsentItem)
    children.erase(children.begin() + 2);
  EXPECT_EQ(children, (std::vector<std::string>{"Elenco societa'", "Tabella globale iscrizioni",
                                                "SG: Gara SG", "KO: Gara KO", "ND: Gara ND"}));
  for (const auto& item : recording_->Outlines()) {
    if (item->parent == root) {
      EXPECT_TRUE(item->opened) << item->title;
      EXPECT_NE(item->page, nullptr) << item->title;
    }
  }
  // The competition not drawn gets its summary but no details; GK is left out.
  EXPECT_EQ(rend.calls, (std::vector<std::string>{"1:SG", "2:KO"}));

  // Every board made itself the open action; the render points it back at the cover.
  EXPECT_TRUE(recording_->UsesOutlines());
  EXPECT_EQ(recording_->OpenActionPage(), recording_->GetPage(0));
  // PDF heights are measured from the bottom of the page, so a top equal to the page height is the
  // upper edge of the cover.
  EXPECT_EQ(recording_->OpenActionTop(), kPdfDefaultPageHeight);
  EXPECT_EQ(root->page, recording_->GetPage(0));
  EXPECT_EQ(root->top, kPdfDefaultPageHeight);
  EXPECT_EQ(root->zoom, 1);
}

TEST_F(MeetingDocTest, EmptyTitleAndNoGlobalListsGiveTheBracketedLabelAndOnlyTheCompetitions) {
  Singles("SG", 1, 0, 4);
  options_.includeGlobalMemberList = false;
  options_.includeGlobalAbsentMembersList = false;
  ScriptedPrompter prompter;
  MakeRend(SelectAll());
  // Set after MakeRend so that the empty title is the one in force when Render creates the root.
  rend_->SetTitle("");
  ASSERT_EQ(rend_->Render(), 1);
  EXPECT_EQ(Root()->title, "[Nome manifestazione]");
  // With both global lists switched off the clubs item disappears as well, so the competition is
  // the root's only child.
  EXPECT_EQ(Children(Root()), std::vector<std::string>{"SG: Gara SG"});
}

TEST_F(MeetingDocTest, CoverShowsTheMeetingAndAtMostTenLinesOfNotes) {
  // Builds n numbered lines, each closed by a line break: 2 gives "riga 1", "riga 2" and a final
  // break, which must not count as a further line of notes.
  auto noteLines = [](int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += StringFormat("riga %d\n", i);
    return text;
  };
  // The first text on the cover is an empty string, and the comparison below keeps it in place.
  const std::vector<std::string> head = {"", "Campionati di prova", "Comitato provinciale",
                                         "Pavia, 12/05/2026", "Codice manifestazione: ABC123"};
  struct Case {
    std::string notes;
    std::vector<std::string> notesShown;  // after the three spacing lines
  };
  const std::vector<Case> cases = {
      {"", {}},
      {" \t\r\n  ", {}},
      // "Note libere:", an empty line and eight lines: ten, all shown.
      {noteLines(8),
       {"Note libere:", "riga 1", "riga 2", "riga 3", "riga 4", "riga 5", "riga 6", "riga 7",
        "riga 8"}},
      // Eleven lines: ten and "...".
      {noteLines(9),
       {"Note libere:", "riga 1", "riga 2", "riga 3", "riga 4", "riga 5", "riga 6", "riga 7",
        "riga 8", "..."}},
  };
  Singles("SG", 1, 0, 4);
  doc_->Meeting().SetCode("ABC123");
  doc_->Meeting().SetDate("12/05/2026");
  // Stays in force for all the cases; TearDown brings Italian back.
  SetLanguage(kLanguageEnglish);  // the cover's labels stay Italian
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notes);
    doc_->Meeting().SetNotes(c.notes);
    // Each case gets a new recording, so the cover is again page 0 and no notes of the previous
    // case remain.
    MakeRend({});
    ASSERT_TRUE(rend_->RenderCover(recording_->CreateOutline(nullptr, "x")));
    ASSERT_EQ(recording_->GetPageCount(), 1);
    std::vector<std::string> expected = head;
    if (!c.notesShown.empty()) {
      // Three spacing lines, then the notes (the empty line after the heading shows nothing).
      expected.insert(expected.end(), {" ", " ", " "});
      expected.insert(expected.end(), c.notesShown.begin(), c.notesShown.end());
    }
    std::vector<std::string> shown = CoverStrings();
    // Empty strings are dropped from the second one on, which removes the empty line after "Note
    // libere:" but keeps the leading one that head expects. The spacing lines hold a blank, so
    // they are not empty and stay.
    shown.erase(std::remove(shown.begin() + 1, shown.end(), std::string()), shown.end());
    EXPECT_EQ(shown, expected);
    if (!c.notesShown.empty()) {
      const CPdfRecText* note = recording_->Page(0)->FindText("riga 1");
      ASSERT_NE(note, nullptr);
      EXPECT_EQ(note->x, 90);
      EXPECT_EQ(note->fill, (CPdfRecRgb{0.5, 0.5, 0.5}));  // the notes are grey
      // The organiser's black text shows that the grey is limited to the notes and does not spread
      // over the rest of the cover.
      const CPdfRecText* organiser = recording_->Page(0)->FindText("Comitato provinciale");
      ASSERT_NE(organiser, nullptr);
      EXPECT_EQ(organiser->fill, (CPdfRecRgb{0, 0, 0}));
    }
  }
}

TEST_F(MeetingDocTest, SummaryListsTheCompetitionsProperties) {
  CGara* gara = Singles("GK", 0, 0, 12, 30);
  options_.includeGlobalMemberList = false;
  options_.includeGlobalAbsentMembersList = false;
  ScriptedPrompter prompter;
  MakeRend(SelectAll());
  ASSERT_EQ(rend_->Render(), 1);
  // Item 0 is the root. With the global lists switched off above, the competition follows it
  // directly as item 1.
  const CRecordingPdfOutline* item = recording_->Outlines().at(1).get();
  ASSERT_EQ(item->title, "GK: Gara GK");
  ASSERT_NE(item->page, nullptr);

  CPropertyList properties;
  // The expected texts come from the competition's own property list, so the test follows changes
  // to the properties and checks only that the page shows them all, in order, each label before
  // its value.
  gara->GetInfo(&properties, 0);
  std::vector<std::string> expected = {"Campionati di prova", "GK: Gara GK"};
  for (const CPropertyLine& line : properties) {
    for (const std::string& text : {line.label, line.value}) {
      if (!text.empty()) expected.push_back(text);
    }
  }
  std::vector<std::string> shown = recording_->Page(recording_->IndexOf(item->page))->Strings();
  // Empty strings are left out here just as they were when expected was built, so a property
  // without a value does not upset the comparison.
  shown.erase(std::remove(shown.begin(), shown.end(), std::string()), shown.end());
  EXPECT_EQ(shown, expected);
  // Guards the comparison itself: with an empty property list the page would match on its two
  // headings alone.
  EXPECT_GT(properties.size(), 5u);
}

TEST_F(MeetingDocTest, FailedDetailsOfAnyFormulaFailTheRenderAfterEveryCompetition) {
  MakeSmallMeeting();
  // Covers each of the three detail renderers once. Every pass has its own prompter, renderer and
  // recording, so one failure cannot influence the next.
  for (int formula : {1, 2, 0}) {
    SCOPED_TRACE(formula);
    ScriptedPrompter prompter;
    // Prepared before Render, which shows the message while it runs. The text is the same
    // whichever formula fails.
    prompter.ExpectMessage("Problemi durante il salvataggio del file (codice: -20)",
                           MessageKind::Error, MessageButtons::Ok, Answer::Ok);
    MeetingDocProbeRend& rend = MakeProbe(SelectAll());
    rend.failFormula = formula;
    EXPECT_EQ(rend.Render(), 0);
    // All three are called whichever one fails: a 0 from one competition is remembered for the
    // final result but does not stop the loop.
    EXPECT_EQ(rend.calls, (std::vector<std::string>{"1:SG", "2:KO", "0/3:GK"}));
    std::vector<std::string> children = Children(Root());
    // ND is last in the selection, so its item shows that the outline was completed after the
    // failure.
    EXPECT_EQ(children.back(), "ND: Gara ND");
    EXPECT_EQ(recording_->OpenActionPage(), recording_->GetPage(0));
  }
}

TEST_F(MeetingDocTest, AnExceptionStopsTheRenderAndIsShown) {
  MakeSmallMeeting();
  ScriptedPrompter prompter;
  prompter.ExpectMessage("errore di prova", MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  MeetingDocProbeRend& rend = MakeProbe(SelectAll());
  rend.throwInKnockOut = true;
  CaptureLog();
  EXPECT_EQ(rend.Render(), 0);
  // Unlike a returned 0, an exception ends the work at once: GK, which follows KO, is not reached.
  EXPECT_EQ(rend.calls, (std::vector<std::string>{"1:SG", "2:KO"}));
  // The exception's line is the last one, so the closing "rendering terminato" line must not
  // follow it.
  EXPECT_EQ(DocumentLog().back(), "eccezione: errore di prova");
}

TEST_F(MeetingDocTest, DetailRenderersRefuseAnotherFormula) {
  MakeSmallMeeting();
  const auto selection = SelectAll();  // SG single group, KO knock-out, GK combined, ND undrawn
  MakeRend(selection);
  CPdfOutline* item = recording_->CreateOutline(nullptr, "x");
  // Each renderer gets a competition that is drawn but belongs to another one: KO goes to the
  // group renderer, GK to the knock-out renderer and SG to the combined one. The refusal is a
  // plain 0.
  EXPECT_EQ(rend_->RenderSingleGroupGara(selection[1], item), 0);
  EXPECT_EQ(rend_->RenderKnockOutGara(selection[2], item), 0);
  EXPECT_EQ(rend_->RenderCombinedGara(selection[0], item), 0);
  for (const auto& record : selection) {
    SCOPED_TRACE(record.GetGara()->GetSigla());
    // Only ND has no tournament, so the loop comes down to that one record. All three renderers
    // must turn it down instead of using the missing tournament.
    if (record.GetGara()->GetTournament() != nullptr) continue;
    EXPECT_EQ(rend_->RenderSingleGroupGara(record, item), 0);
    EXPECT_EQ(rend_->RenderKnockOutGara(record, item), 0);
    EXPECT_EQ(rend_->RenderCombinedGara(record, item), 0);
  }
}

TEST_F(MeetingDocTest, SaveReportsAFileThatCannotBeWrittenAndTheLibrarysFailure) {
  Singles("SG", 1, 0, 4);
  const std::string notAFolder = Path("plain.txt");
  // An ordinary file is created where the path below needs a folder, so "plain.txt/meeting.pdf"
  // cannot be opened for writing. The temporary stream closes the file at the end of the
  // statement.
  std::ofstream(notAFolder) << "x";
  {
    ScriptedPrompter prompter;
    CPdfRend rend(&doc_->Meeting(), doc_->GetClubs(), &options_);
    rend.SetSelection(SelectAll());
    ASSERT_EQ(rend.Render(), 1);
    // Announced only after Render has succeeded, which ties the message to Save.
    prompter.ExpectMessage(CPdfRend::kFileInUseText, MessageKind::Error, MessageButtons::Ok,
                           Answer::Ok);
    EXPECT_EQ(rend.Save(notAFolder + "/meeting.pdf"), 0);
  }
  {
    ScriptedPrompter prompter;
    MakeRend(SelectAll());
    ASSERT_EQ(rend_->Render(), 1);
    // Makes the recording report a failed save, which the disk cannot easily be made to produce.
    // The user must then see the library's own text instead of the file-in-use message.
    recording_->SetSaveResult(0);
    prompter.ExpectMessage("salvataggio non riuscito (prova)", MessageKind::Error,
                           MessageButtons::Ok, Answer::Ok);
    EXPECT_EQ(rend_->Save(Path("meeting.pdf")), 0);
    recording_->SetSaveResult(1);
    // The same renderer saves successfully without a new Render, so a failed save must leave the
    // document usable. No second message is prepared for this call.
    EXPECT_EQ(rend_->Save(Path("meeting.pdf")), 1);
  }
}

TEST_F(MeetingDocTest, WithoutAMeetingNothingIsRenderedOrSaved) {
  ScriptedPrompter prompter;
  // Expected twice because Render and Save each check for the missing meeting and report it on
  // their own.
  prompter.ExpectMessage(CPdfRend::kInitErrorText, MessageKind::Error, MessageButtons::Ok,
                         Answer::Ok);
  prompter.ExpectMessage(CPdfRend::kInitErrorText, MessageKind::Error, MessageButtons::Ok,
                         Answer::Ok);
  auto recording = std::make_unique<CRecordingPdfDocument>();
  // Kept because the renderer takes ownership of the recording. It is valid until rend goes out of
  // scope, after the last check.
  CRecordingPdfDocument* doc = recording.get();
  CPdfRend rend(nullptr, doc_->GetClubs(), &options_, std::move(recording));
  EXPECT_EQ(rend.Render(), 0);
  EXPECT_EQ(rend.Save(Path("meeting.pdf")), 0);
  // A usable document was passed in, so the zero counts come from the missing meeting: no page was
  // added and no save was tried.
  EXPECT_EQ(doc->GetPageCount(), 0);
  EXPECT_EQ(doc->SaveCount(), 0);
}

TEST_F(MeetingDocTest, RealFileHoldsCoverListsAndSummaries) {
  Singles("SG", 1, 0, 6);
  Singles("KO", 2, 0, 13, 10);
  Doubles("DKO", 2, 0, 8, 40);
  Singles("T4", 3, kTopKind4, 16, 60);
  // Groups with knock-out and consolation, a Top AB, and competitions drawn but not played, or
  // not drawn at all: every one exports.
  Singles("GK", 0, 0, 14, 80, true, 4, true);
  Singles("TAB", 3, kTopKindAB, 12, 100);
  Singles("HP", 0, 0, 12, 120, false);
  Teams("TSG", 1, 0, 4, 130, false);
  CGara* undrawn = AddGara(doc_->Meeting(), "SMN", "ND");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(undrawn->AddEntry(Player(150 + i), -1.0), 1);
  doc_->Meeting().SetCode("PV-2026-07");
  doc_->Meeting().SetDate("12/05/2026");
  // One long paragraph without line breaks, so the cover has to break it into lines itself.
  // "Università" is looked for in the file below, which shows that the accented letter can be read
  // back.
  doc_->Meeting().SetNotes(
      "Palestra comunale di via Università, ingresso dal cortile. Le gare del doppio iniziano "
      "alle 14:30; le squadre si presentano al tavolo della giuria mezz'ora prima. Premiazioni "
      "alle 19 nella sala grande, con rinfresco offerto dal comitato.");
  ScriptedPrompter prompter;
  CPdfRend rend(&doc_->Meeting(), doc_->GetClubs(), &options_);
  rend.SetSelection(SelectAll());
  rend.SetTitle(doc_->Meeting().GetFullTitle());
  // Only the first four competitions are looked for by title below. For the other five, the
  // played, unplayed and undrawn ones, this result of 1 is the check.
  ASSERT_EQ(rend.Render(), 1);
  const std::string path = Path("meeting.pdf");
  ASSERT_EQ(rend.Save(path), 1);

  // Text is read from the finished file, so these checks also cover what a recording cannot:
  // fonts, encoding and the written page structure.
  const std::string text = PdfText(path);
  for (const char* expected : {"Campionati di prova", "Comitato provinciale", "Pavia, 12/05/2026",
                               "Codice manifestazione: PV-2026-07", "Note libere:", "Università",
                               "Elenco societa' iscritte alla manifestazione", "Partecipanti",
                               "SG: Gara SG", "KO: Gara KO", "DKO: Gara DKO", "T4: Gara T4"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  EXPECT_GE(PdfPageCount(path), 7);
  // Pages are counted from 1 here, so page 1 is the cover that the recording tests call page 0.
  EXPECT_TRUE(RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/meeting_doc_cover.png", 80));
  EXPECT_TRUE(RenderPdfPage(path, 3, ::test::ArtifactsFolder() + "/meeting_doc_players.png", 80));
}

}  // namespace
}  // namespace qorn::test
