// The knock-out sections of the meeting PDF: the trees of every draw sheet with their outline
// items and captions, the printed depth, the results of every round, the Top AB sections, and one
// real file read back and rendered to a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "document/full_simulation.h"
#include "engines/tree_table.h"
#include "formats/topab_play.h"
#include "formats/topx_interface.h"
#include "foundation/labels.h"
#include "model/match.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/tree_fillers.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
#include "support/scripted_prompter.h"

namespace qorn::test {
namespace {

// Works on a recording document instead of a file: a test builds its competitions, calls MakeRend
// for an empty recording, creates a parent outline item, calls one section method on rend_ and
// then reads recording_ back. Outline items belong to the recording they were created in, so each
// MakeRend needs new ones.
class KoSectionTest : public MeetingPdfTest {
 protected:
  // The outline items created under item, in creation order.
  std::vector<std::string> KoChildTitles(const CPdfOutline* item) const {
    std::vector<std::string> titles;
    // Parents are compared by pointer, so only direct children are listed. A null item selects the
    // top-level items instead.
    for (const auto& outline : recording_->Outlines()) {
      if (outline->parent == item) titles.push_back(outline->title);
    }
    return titles;
  }
  // True when some page of the recording shows text.
  bool KoShows(const std::string& text) const {
    for (int p = 0; p < recording_->GetPageCount(); ++p) {
      // A shown string has to match as a whole, not in part. The tests rely on it: "Finale" must
      // count as absent while "Finale (primario)" stands on a page of the same recording.
      if (recording_->Page(p)->FindText(text) != nullptr) return true;
    }
    return false;
  }
  // Every string shown on the pages, in page order.
  std::vector<std::string> KoStrings() const {
    std::vector<std::string> all;
    for (int p = 0; p < recording_->GetPageCount(); ++p) {
      for (const std::string& s : recording_->Page(p)->Strings()) all.push_back(s);
    }
    return all;
  }
  static std::string KoRoundNameForTest(int round) {
    // Round names are consecutive labels starting with the final: round 0 is label 91, round 1 is
    // label 92. Only the first letter is raised, as the captions print it. The label must not be
    // empty, or substr(1) throws.
    const std::string name = GetLabel(91 + round);
    return static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))) + name.substr(1);
  }
  CPdfOutline* KoGaraItem(CGara* gara) {
    // The null parent makes this a top-level item, the place where the renderer hangs the items of
    // its sections.
    return recording_->CreateOutline(nullptr, gara->GetFullName());
  }
};

TEST_F(KoSectionTest, EverySheetGetsItsTreeItemCaptionsAndFreesItsFillerState) {
  CGara* ko = Singles("KO", 2, 0, 13, 10);
  CGara* gk = Singles("GK", 0, 0, 22, 30, true, 4, true);
  // The consolation draw adds the second sheet. Without it the paired item names and the
  // "Tabellone" captions below would have nothing to show.
  ASSERT_EQ(gk->GetTournament()->GetSheetCount(), 2);
  MakeRend({});
  CPdfOutline* koItem = KoGaraItem(ko);
  CPdfOutline* gkItem = KoGaraItem(gk);
  CDocRend::CGaraExportItem koRecord(ko);
  CDocRend::CGaraExportItem gkRecord(gk);
  ASSERT_EQ(rend_->RenderKnockOutTrees(koRecord, koItem), 1);
  // Taken between the two renders, this count is the border between the competitions: pages 0 to
  // koPages - 1 belong to KO, and those from koPages on to GK.
  const int koPages = recording_->GetPageCount();
  ASSERT_EQ(rend_->RenderKnockOutTrees(gkRecord, gkItem), 1);

  EXPECT_EQ(KoChildTitles(koItem), std::vector<std::string>{"Eliminatoria"});
  EXPECT_EQ(KoChildTitles(gkItem),
            (std::vector<std::string>{"Eliminatoria (primario)", "Eliminatoria (consolazione)"}));
  // Each item points at the first page of its own tree.
  const auto& outlines = recording_->Outlines();
  // Creation order gives the indexes: the two competition items are 0 and 1, KO's tree is 2, GK's
  // main tree is 3 and its consolation tree is 4. The last page is only compared as greater,
  // because the main tree may fill more than one page.
  ASSERT_EQ(outlines.size(), 5u);
  EXPECT_EQ(recording_->IndexOf(outlines[2]->page), 0);
  EXPECT_EQ(recording_->IndexOf(outlines[3]->page), koPages);
  EXPECT_GT(recording_->IndexOf(outlines[4]->page), koPages);

  // Top caption: name, section and the meeting with the date; bottom captions only with two
  // sheets; the whole tree is not truncated.
  const std::string right = doc_->Meeting().GetName() + " - " + ko->GetDateText();
  EXPECT_TRUE(KoShows("Gara KO - Eliminatoria"));
  EXPECT_TRUE(KoShows("Gara GK - Eliminatoria"));
  EXPECT_TRUE(KoShows(right));
  EXPECT_TRUE(KoShows("Tabellone primario"));
  EXPECT_TRUE(KoShows("Tabellone di consolazione"));
  // Searches KO's pages alone. KoShows would also find the captions that GK put into the same
  // recording, so it cannot prove that a competition with one sheet lacks them.
  const auto koPageHas = [&](const std::string& text) {
    for (int p = 0; p < koPages; ++p)
      if (recording_->Page(p)->FindText(text) != nullptr) return true;
    return false;
  };
  EXPECT_FALSE(koPageHas("Tabellone primario"));
  // The champion is printed on the tree.
  CTMatch* final = ko->GetTournament()->GetSheet(0)->GetMatch(0, 0);
  // Round 0 is the final, so its winner is the champion. The assertion stops the test before the
  // next line uses a missing winner.
  ASSERT_NE(final->GetWinner(), nullptr);
  EXPECT_TRUE(koPageHas(final->GetWinner()->GetFullDisplayName()));

  // The print job's values are left clean: no current sheet, no tree alive; the entrant level
  // was set for the trees, and the seeded numbering follows the option.
  EXPECT_EQ(GetCurrentTreeSheet(), nullptr);
  EXPECT_EQ(GetUserGTreeCount(), 0);
  EXPECT_TRUE(GetTreeEntrantLevel());
  EXPECT_TRUE(GetTreeSeededNumbering());
  // The same renderer is used again without MakeRend, so this also checks that the option is read
  // at each render and not kept from construction.
  options_.useETTU = false;
  ASSERT_EQ(rend_->RenderKnockOutTrees(koRecord, koItem), 1);
  EXPECT_FALSE(GetTreeSeededNumbering());
}

TEST_F(KoSectionTest, ATreeLevelOfTwoPrintsOnlyTheFinalAndSemifinals) {
  CGara* ko = Singles("KO", 2, 0, 13, 10);
  CTreeTable* sheet = ko->GetTournament()->GetSheet(0);
  // Thirteen entrants need four rounds, since 8 < 13 <= 16. Rounds are numbered from the final, so
  // the first round is round 3 with eight matches, and three of its sixteen places stay empty.
  ASSERT_EQ(sheet->GetRoundCount(), 4);
  // A first-round loser and a semifinalist.
  const CMember* firstRoundLoser = nullptr;
  // Some first-round matches have only one entrant and so no loser. The loop passes over them and
  // stops at the first match that gives one.
  for (int i = 0; i < 8 && firstRoundLoser == nullptr; ++i) {
    CTMatch* m = sheet->GetMatch(3, i);
    if (m->GetPairingState() == 0) firstRoundLoser = m->GetLoser(false);
  }
  ASSERT_NE(firstRoundLoser, nullptr);
  // Round 1 holds the semifinals. Their losers stand in the part of the tree that a level of 2
  // keeps, whereas a first-round loser appears in round 3 alone.
  const CMember* semifinalist = sheet->GetMatch(1, 0)->GetLoser(false);
  ASSERT_NE(semifinalist, nullptr);

  MakeRend({});
  // The renderer works on the fixture's options, so a change made after MakeRend still counts. The
  // single page expected below goes with this setting.
  options_.noPageOffsetter = true;
  CDocRend::CGaraExportItem record(ko);
  // A level counts rounds back from the final: 2 keeps rounds 0 and 1, which is three matches out
  // of a sheet four rounds deep.
  record.SetTreeLevel(2);
  ASSERT_EQ(rend_->RenderKnockOutTrees(record, KoGaraItem(ko)), 1);
  EXPECT_TRUE(KoShows("Gara KO - Eliminatoria (albero troncato)"));
  EXPECT_TRUE(KoShows(semifinalist->GetFullDisplayName()));
  EXPECT_FALSE(KoShows(firstRoundLoser->GetFullDisplayName()));
  EXPECT_EQ(recording_->GetPageCount(), 1);

  // A level at least as deep as the sheet prints the whole tree, untruncated.
  MakeRend({});
  // The record is reused with a level of 11 against 4 rounds. The caption must depend on whether
  // rounds were really cut, not on a level having been set.
  record.SetTreeLevel(11);
  ASSERT_EQ(rend_->RenderKnockOutTrees(record, KoGaraItem(ko)), 1);
  EXPECT_TRUE(KoShows("Gara KO - Eliminatoria"));
  // Valid only because the recording is new: in the earlier one the truncated caption would still
  // be found.
  EXPECT_FALSE(KoShows("Gara KO - Eliminatoria (albero troncato)"));
  EXPECT_TRUE(KoShows(firstRoundLoser->GetFullDisplayName()));
}

TEST_F(KoSectionTest, TopABSectionsFollowTheDepthOptionAndTheFormula) {
  CGara* topAB = Singles("TAB", 3, kTopKindAB, 20, 0);
  CGara* top4 = Singles("T4", 3, kTopKind4, 16, 60);
  CGara* ko = Singles("KO", 2, 0, 8, 100);
  const int stages = topAB->GetTournament()->GetTopXPlay()->GetStageCount();
  // With at least two stages, the case of stages - 1 below is 1 or more and stays distinct from
  // the case of 0. The upper bound keeps the play shallow enough for the first render, which
  // leaves the depth option untouched.
  ASSERT_GE(stages, 2);
  ASSERT_LE(stages, 4);

  MakeRend({});
  CPdfOutline* item = KoGaraItem(topAB);
  ASSERT_EQ(rend_->RenderTopABTrees(topAB, item), 1);
  EXPECT_EQ(KoChildTitles(item),
            (std::vector<std::string>{"Rappresentazione ad alberi - Sezione A",
                                      "Rappresentazione ad alberi - Sezione B"}));
  EXPECT_TRUE(KoShows("Gara TAB - TopAB"));
  EXPECT_TRUE(KoShows(doc_->Meeting().GetName() + " - " + topAB->GetDateText()));
  const int pages = recording_->GetPageCount();
  EXPECT_GE(pages, 2);

  // One call that must print nothing. A result of 1 means that the competition was accepted with
  // nothing to print, and -1 that it is no Top X competition at all.
  struct Case {
    CGara* gara;
    int depth;
    int result;
  };
  const Case cases[] = {
      {topAB, stages - 1, 1},  // more stages than the option: no trees
      {topAB, 0, 1},           // 0: never
      {top4, 4, 1},            // another Top kind: nothing to print
      {ko, 4, -1},             // not a Top X competition
      {nullptr, 4, -1},
  };
  for (const Case& c : cases) {
    MakeRend({});
    // The last three cases use 4, a depth that would let topAB print, so what stops them is the
    // competition and not the option.
    options_.topABPrintableTreeMaxDepth = c.depth;
    // The title is a fixed text because one case has no competition to take a name from.
    CPdfOutline* gi = recording_->CreateOutline(nullptr, "gara");
    EXPECT_EQ(rend_->RenderTopABTrees(c.gara, gi), c.result) << c.depth;
    EXPECT_TRUE(KoChildTitles(gi).empty());
    EXPECT_EQ(recording_->GetPageCount(), 0);
  }
}

TEST_F(KoSectionTest, ATopAPlayPrintsItsOnlySection) {
  CGara* gara = AddGara(doc_->Meeting(), "SMN", "TA");
  gara->SetFormula(kFormulaTopX, kTopKindAB, 0);
  gara->SetGroupSize(4);
  // Clears the consolation bit, sets the one that drops the group phase and leaves the other flags
  // as they were. This has to come before CreateTournament, which is why the competition is built
  // by hand here.
  gara->SetOptionFlags((gara->GetOptionFlags() & ~kGaraConsolation) | kGaraNoGroupPhase);
  for (int i = 0; i < 12; ++i) ASSERT_EQ(gara->AddEntry(Player(i), -1.0), 1);
  ASSERT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
  ASSERT_GE(gara->GetTournament()->StepForward(), 0);
  // The tournament returns its play as a general Top X play, and the single-draw question needs
  // the Top AB class. The cast gives null for any other kind of play.
  const auto* play = dynamic_cast<const CTopABPlay*>(gara->GetTournament()->GetTopXPlay());
  ASSERT_NE(play, nullptr);
  // Makes sure that the flags took effect. Otherwise a missing "Sezione B" below could just as
  // well be a rendering error.
  ASSERT_TRUE(play->IsSingleDraw());

  MakeRend({});
  CPdfOutline* item = KoGaraItem(gara);
  EXPECT_EQ(rend_->RenderTopABTrees(gara, item), 1);
  EXPECT_EQ(KoChildTitles(item),
            std::vector<std::string>{"Rappresentazione ad alberi - Sezione A"});
  EXPECT_GE(recording_->GetPageCount(), 1);
}

TEST_F(KoSectionTest, CompetitionsWithoutATreeRenderNothingAndSucceed) {
  CGara* single = Singles("SG", 1, 0, 6);
  CGara* topAB = Singles("TAB", 3, kTopKindAB, 20, 0);
  CGara* undrawn = AddGara(doc_->Meeting(), "SMN", "ND");
  MakeRend({});
  // Three different reasons for having no tree here: a single group, a Top AB whose trees come
  // from RenderTopABTrees, and a competition without a draw. All must return 1, so that a caller
  // can ask for these sections without checking first.
  for (CGara* gara : {single, topAB, undrawn}) {
    CDocRend::CGaraExportItem record(gara);
    CPdfOutline* item = KoGaraItem(gara);
    EXPECT_EQ(rend_->RenderKnockOutTrees(record, item), 1) << gara->GetSigla();
    EXPECT_EQ(rend_->RenderKnockOutResults(record, item), 1) << gara->GetSigla();
    EXPECT_TRUE(KoChildTitles(item).empty()) << gara->GetSigla();
  }
  EXPECT_EQ(recording_->GetPageCount(), 0);
  EXPECT_EQ(GetCurrentTreeSheet(), nullptr);
}

TEST_F(KoSectionTest, KnockOutsStillWaitingForTheGroupsPrintTheirEmptyTrees) {
  // The false leaves the competition unplayed: its knock-out sheets exist, but no entrant has
  // reached them yet.
  CGara* inGroups = Singles("GK", 0, 0, 22, 30, false, 4, true);
  CGara* top4InGroups = Singles("T4", 3, kTopKind4, 16, 60, false);
  MakeRend({});
  CPdfOutline* gkItem = KoGaraItem(inGroups);
  CPdfOutline* t4Item = KoGaraItem(top4InGroups);
  for (auto [gara, item] : {std::pair{inGroups, gkItem}, std::pair{top4InGroups, t4Item}}) {
    CDocRend::CGaraExportItem record(gara);
    EXPECT_EQ(rend_->RenderKnockOutTrees(record, item), 1) << gara->GetSigla();
    // The results succeed without adding anything, which is why the item lists below hold tree
    // items alone.
    EXPECT_EQ(rend_->RenderKnockOutResults(record, item), 1) << gara->GetSigla();
  }
  EXPECT_EQ(KoChildTitles(gkItem),
            (std::vector<std::string>{"Eliminatoria (primario)", "Eliminatoria (consolazione)"}));
  EXPECT_EQ(KoChildTitles(t4Item), std::vector<std::string>{"Eliminatoria"});
  EXPECT_TRUE(KoShows("< X >"));
  EXPECT_EQ(GetCurrentTreeSheet(), nullptr);
}

TEST_F(KoSectionTest, ResultsListEveryRoundFromTheFinalWithItsTurnAndTheThirdPlace) {
  CGara* ko = Singles("KO", 2, 0, 13, 10, false);
  // The match for third place is settled while the knock-out is still unplayed, so that the
  // simulation plays it with the rest.
  ASSERT_GE(ko->GetTournament()->ChangeThirdPlaceMatch(1), 1);  // 2: already there
  ASSERT_EQ(SimulateGaraToEnd(*ko), 1);
  ASSERT_TRUE(ko->IsConcluded());
  CTreeTable* sheet = ko->GetTournament()->GetSheet(0);
  ASSERT_NE(sheet->GetThirdPlaceNode(), nullptr);

  MakeRend({});
  CPdfOutline* item = KoGaraItem(ko);
  CDocRend::CGaraExportItem record(ko);
  ASSERT_EQ(rend_->RenderKnockOutTrees(record, item), 1);
  const int treePages = recording_->GetPageCount();
  ASSERT_EQ(rend_->RenderKnockOutResults(record, item), 1);
  EXPECT_EQ(KoChildTitles(item), (std::vector<std::string>{"Eliminatoria", "Classifica finale"}));
  // Page indexes start at 0, so treePages is the first page after the trees. The results must open
  // a page of their own.
  EXPECT_EQ(recording_->IndexOf(recording_->Outlines().back()->page), treePages);

  // The captions in order: the final (4th turn of 4), its third-place match, then down to the
  // first round; each round name with its turn.
  const std::vector<std::string> expected = {
      "Finale",           "4º turno", "Finale 3º e 4º posto", "4º turno", "Semifinali", "3º turno",
      "Quarti di finale", "2º turno", "Ottavi di finale",     "1º turno"};
  // Keeps the captions in page order and drops names, numbers and scores. Comparing the whole list
  // also catches a round that is missing, repeated or out of place. The tree pages are searched
  // too, so they must not show any of these texts.
  std::vector<std::string> captions;
  for (const std::string& s : KoStrings()) {
    if (std::find(expected.begin(), expected.end(), s) != expected.end()) captions.push_back(s);
  }
  EXPECT_EQ(captions, expected);
  // The final's row shows its number and both finalists; the third-place match its own.
  CTMatch* final = sheet->GetMatch(0, 0);
  // The third-place match hangs on a node of its own, outside the rounds that GetMatch addresses,
  // so it has to be fetched separately.
  CTMatch* third = sheet->GetThirdPlaceNode()->GetMatch();
  for (CTMatch* m : {final, third}) {
    EXPECT_TRUE(KoShows(m->GetParticipant(0)->GetFullDisplayName()));
    EXPECT_TRUE(KoShows(m->GetParticipant(1)->GetFullDisplayName()));
    EXPECT_TRUE(KoShows(m->GetNumberText()));
  }
  EXPECT_EQ(GetCurrentTreeSheet(), nullptr);
}

TEST_F(KoSectionTest, ResultsItemsAndCaptionsCarryTheSheetAndTheFormula) {
  CGara* gk = Singles("GK", 0, 0, 22, 30, true, 4, true);
  CGara* top4 = Singles("T4", 3, kTopKind4, 16, 60);
  MakeRend({});
  CPdfOutline* gkItem = KoGaraItem(gk);
  CPdfOutline* top4Item = KoGaraItem(top4);
  ASSERT_EQ(rend_->RenderKnockOutResults(CDocRend::CGaraExportItem(gk), gkItem), 1);
  ASSERT_EQ(rend_->RenderKnockOutResults(CDocRend::CGaraExportItem(top4), top4Item), 1);
  EXPECT_EQ(KoChildTitles(gkItem), (std::vector<std::string>{"Classifica finale (primario)",
                                                             "Classifica finale (consolazione)"}));
  EXPECT_TRUE(KoShows("Finale (primario)"));
  EXPECT_TRUE(KoShows("Finale (consolazione)"));
  // A Top X prints the knock-out rounds it played, under its own title.
  EXPECT_EQ(KoChildTitles(top4Item), std::vector<std::string>{"Classifica dopo eliminatoria"});
  EXPECT_TRUE(KoShows("Classifica dopo eliminatoria"));
  const CTreeTable* sheet = top4->GetTournament()->GetSheet(0);
  // A stop round above 0 means that the knock-out ends before the final. The results then start at
  // that round: with a stop round of 1 the first name would be label 92, and "Finale" must not
  // appear.
  ASSERT_GT(sheet->GetStopRound(), 0);
  EXPECT_FALSE(KoShows("Finale"));
  EXPECT_TRUE(KoShows(KoRoundNameForTest(sheet->GetStopRound())));
}

TEST_F(KoSectionTest, EnglishResultsUseEnglishTurnsWhileOutlineItemsStayItalian) {
  CGara* ko = Singles("KO", 2, 0, 8, 100, false);
  ASSERT_GE(ko->GetTournament()->ChangeThirdPlaceMatch(1), 1);  // 2: already there
  ASSERT_EQ(SimulateGaraToEnd(*ko), 1);
  // The language is shared by the whole process. The result is kept in a variable and Italian
  // restored before the assertion, because a failing ASSERT leaves the test at once and would pass
  // English on to later tests.
  SetLanguage(kLanguageEnglish);
  MakeRend({});
  CPdfOutline* item = KoGaraItem(ko);
  const int result = rend_->RenderKnockOutResults(CDocRend::CGaraExportItem(ko), item);
  SetLanguage(kLanguageItalian);
  ASSERT_EQ(result, 1);
  EXPECT_EQ(KoChildTitles(item), std::vector<std::string>{"Classifica finale"});
  // Eight entrants make three rounds, and stages count up to the final: quarter finals 1st, semi
  // finals 2nd, final 3rd.
  for (const char* text : {"Final draw", "Final", "3rd stage", "Semi finals", "2nd stage",
                           "Quarter finals", "1st stage", "3rd/4th place final"}) {
    EXPECT_TRUE(KoShows(text)) << text;
  }
}

TEST_F(KoSectionTest, AHalfPlayedKnockOutPrintsItsTreeButNoResults) {
  CGara* ko = Singles("KO", 2, 0, 8, 100, false);
  CTreeTable* sheet = ko->GetTournament()->GetSheet(0);
  ASSERT_FALSE(ko->IsConcluded());
  MakeRend({});
  CPdfOutline* item = KoGaraItem(ko);
  CDocRend::CGaraExportItem record(ko);
  ASSERT_EQ(rend_->RenderKnockOutTrees(record, item), 1);
  // Results of an unfinished knock-out count as success with nothing printed, so the tree's item
  // stays the only one.
  ASSERT_EQ(rend_->RenderKnockOutResults(record, item), 1);
  EXPECT_EQ(KoChildTitles(item), std::vector<std::string>{"Eliminatoria"});
  // The entrants are printed, the undecided final shows the placeholder.
  EXPECT_TRUE(KoShows(sheet->GetMatch(2, 0)->GetParticipant(0)->GetFullDisplayName()));
  EXPECT_TRUE(KoShows("< X >"));
}

TEST_F(KoSectionTest, ARealFileShowsTheTreesAndResults) {
  CGara* gk = Singles("GK", 0, 0, 22, 30, true, 4, true);
  // Given no recording, the renderer creates a real PDF document. The helpers that read recording_
  // are of no use here, so the checks go through the saved file.
  rend_ = std::make_unique<CPdfRend>(&doc_->Meeting(), doc_->GetClubs(), &options_);
  ASSERT_NE(rend_->GetDocument(), nullptr);
  CPdfOutline* item = rend_->GetDocument()->CreateOutline(nullptr, gk->GetFullName());
  CDocRend::CGaraExportItem record(gk);
  ASSERT_EQ(rend_->RenderKnockOutTrees(record, item), 1);
  const int treePages = rend_->GetDocument()->GetPageCount();
  ASSERT_EQ(rend_->RenderKnockOutResults(record, item), 1);
  const std::string path = Path("ko_section.pdf");
  ASSERT_EQ(rend_->GetDocument()->SaveToFile(path), 1);
  // The renderer is released before the file is read, so everything below depends only on what was
  // saved.
  rend_.reset();

  // Page numbers in the file start at 1 and both ends are included: the trees take 1 to treePages
  // and the results start at treePages + 1.
  const std::string trees = test::PdfText(path, 1, treePages);
  for (const char* text :
       {"Gara GK - Eliminatoria", "Tabellone primario", "Tabellone di consolazione"}) {
    EXPECT_NE(trees.find(text), std::string::npos) << text;
  }
  const std::string results = test::PdfText(path, treePages + 1, test::PdfPageCount(path));
  for (const char* text :
       {"Classifica finale", "Finale (primario)", "Semifinali (consolazione)", "1º turno"}) {
    EXPECT_NE(results.find(text), std::string::npos) << text;
  }
  // The leading colons are needed: inside qorn::test a plain test:: means this namespace, while
  // ArtifactsFolder lives in the global one.
  EXPECT_TRUE(test::RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/ko_section_tree.png", 60));
  EXPECT_TRUE(test::RenderPdfPage(path, treePages + 1,
                                  ::test::ArtifactsFolder() + "/ko_section_results.png", 60));
}

TEST_F(KoSectionTest, TheWholeDocumentListsTheKnockOutItemsAfterTheGroupsInOrder) {
  CGara* gk = Singles("GK", 0, 0, 22, 30, true, 4, true);
  CGara* topAB = Singles("TAB", 3, kTopKindAB, 20, 0);
  options_.includeGlobalMemberList = false;
  options_.includeGlobalAbsentMembersList = false;
  ScriptedPrompter prompter;
  // SelectAll comes after both competitions have been added, since it can only select what the
  // meeting already holds.
  MakeRend(SelectAll());
  ASSERT_EQ(rend_->Render(), 1);
  // Looks a competition up by its outline title. When none matches, the null result makes
  // KoChildTitles return the top-level items, and the size checks below are there to stop the
  // test.
  const auto itemOf = [&](CGara* gara) -> const CPdfOutline* {
    for (const auto& outline : recording_->Outlines()) {
      if (outline->title == gara->GetFullName()) return outline.get();
    }
    return nullptr;
  };
  const std::vector<std::string> gkItems = KoChildTitles(itemOf(gk));
  // Needed before end() - 4, which would point before the start of a shorter list.
  ASSERT_GE(gkItems.size(), 4u);
  // Only the tail is compared, because the group items in front of it are not this test's concern.
  // Trees must come before results, and within each the main sheet before the consolation.
  EXPECT_EQ(std::vector<std::string>(gkItems.end() - 4, gkItems.end()),
            (std::vector<std::string>{"Eliminatoria (primario)", "Eliminatoria (consolazione)",
                                      "Classifica finale (primario)",
                                      "Classifica finale (consolazione)"}));
  EXPECT_NE(std::find(gkItems.begin(), gkItems.end(), "Gironi"), gkItems.end());
  const std::vector<std::string> abItems = KoChildTitles(itemOf(topAB));
  ASSERT_GE(abItems.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(abItems.end() - 2, abItems.end()),
            (std::vector<std::string>{"Rappresentazione ad alberi - Sezione A",
                                      "Rappresentazione ad alberi - Sezione B"}));
  // Every item points at a page.
  for (const auto& outline : recording_->Outlines()) EXPECT_NE(outline->page, nullptr);
}

}  // namespace
}  // namespace qorn::test
