// The knock-out and Top AB fillers on competitions drawn and played through the program's own
// wiring: entrants with their clubs and seed numbers, winners and scores, match tags, the
// third-place box, printing only the last rounds, the Top AB sections; and real files read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bracket_test_util.h"
#include "database/database.h"
#include "database/societa.h"
#include "foundation/labels.h"
#include "foundation/text_helpers.h"
#include "model/member_ref.h"
#include "pdf/pdf_haru.h"
#include "pdf/pdf_recording.h"
#include "pdf/tree_fillers.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"

namespace qorn {
namespace {

namespace fs = std::filesystem;

// Runs real draws through the program's own structures and compares the filled boxes with the
// matches they came from. A test draws or builds a competition, takes its sheet, fills a tree from
// it and then reads the boxes, the recorded pages or a saved file. The knock-out filler takes the
// sheet, the entrant level and the seeded numbering from settings outside the tree object, so a
// tree made later in the same test picks up whatever was set last. Results reach the boxes when
// the tree or table is filled, so play comes first and filling second.
class BracketFillersTest : public test::BracketPdfTest {
 protected:
  // A tree of the sheet as the meeting PDF makes it.
  std::unique_ptr<CUserGTree> MakeTree(CTreeTable* sheet, int depth, bool entrants = true) {
    // The tree is never handed the sheet: SetPrintDepth reads it from this shared setting, as it
    // does the entrant level. Both settings and the clubs must be in place before that call, and
    // the sheet must outlive its use as the current one.
    SetCurrentTreeSheet(sheet);
    SetTreeEntrantLevel(entrants);
    auto tree = std::make_unique<CUserGTree>();
    tree->SetClubs(doc_->GetClubs());
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this helper
    // returns the tree.
    EXPECT_EQ(tree->SetPrintDepth(depth), 1);
    return tree;
  }
};

TEST_F(BracketFillersTest, EntrantsCarryNamesClubsAndSeedNumbers) {
  CGara* gara = DrawKnockout("K16", 16);
  CTreeTable* sheet = Sheet(gara);
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(sheet->GetRoundCount(), 4);
  // Depth 0 asks for the whole tree. Level 0 is the final, so four rounds fill levels 0 to 3 and
  // the entrants become level 4, with 2^4 = 16 boxes.
  auto tree = MakeTree(sheet, 0);
  EXPECT_EQ(tree->GetLevelCount(), 5);
  EXPECT_FALSE(tree->IsTruncated());
  const auto& entrants = tree->GetLevel(4);
  ASSERT_EQ(entrants.size(), 16u);
  std::set<std::string> names;
  for (size_t e = 0; e < entrants.size(); ++e) {
    // Two neighbouring entrants share a first-round match: entrant 5 is side 1 of match 2. Round 3
    // is the first round here, as rounds count back from the final at 0.
    const CTMatch* match = sheet->GetNode(3, static_cast<int>(e / 2))->GetMatch();
    const CMember* player = match->GetParticipant(static_cast<int>(e % 2));
    ASSERT_NE(player, nullptr) << e;
    EXPECT_EQ(entrants[e]->GetUpperLeftText(), player->GetFullDisplayName()) << e;
    EXPECT_EQ(entrants[e]->GetLowerLeftText(), StringFormat("SOCID: %d", player->GetClubId()));
    // Seeded numbering follows the bracket positions: 1, 16, 9, 8, ...
    EXPECT_EQ(entrants[e]->GetTagText(), StringFormat("%d", entrants[e]->GetPosition())) << e;
    names.insert(entrants[e]->GetUpperLeftText());
  }
  // Sixteen different names show that no player was placed in two boxes.
  EXPECT_EQ(names.size(), 16u);
  // The loop compares two values of the same box; this pins the order itself, with number 16 next
  // to number 1.
  EXPECT_EQ(entrants[1]->GetTagText(), "16");
  // The first round's boxes: match numbers, nothing decided yet.
  const CTMatch* first = sheet->GetNode(3, 0)->GetMatch();
  EXPECT_EQ(tree->GetLevel(3)[0]->GetTagText(), first->GetNumberText());
  EXPECT_EQ(tree->GetLevel(3)[0]->GetUpperLeftText(), "< X >");
  EXPECT_EQ(tree->GetLevel(3)[0]->GetLowerLeftText(), "");

  // Numbered in order without seeded numbering; "???" without a clubs registry; the club's
  // abbreviated name with short club names.
  SetTreeSeededNumbering(false);
  // Gets no sheet of its own: it fills from the one MakeTree left as current, now with seeded
  // numbering off.
  CUserGTree plain;
  plain.SetShortClubNames(true);
  ASSERT_EQ(plain.SetPrintDepth(0), 1);
  for (size_t e = 0; e < 16; ++e) {
    EXPECT_EQ(plain.GetLevel(4)[e]->GetTagText(), StringFormat("%d", static_cast<int>(e) + 1));
    EXPECT_EQ(plain.GetLevel(4)[e]->GetLowerLeftText(), "???");
  }
  plain.SetClubs(doc_->GetClubs());
  // Filled a second time so that the club texts are made again, now with the registry set.
  ASSERT_EQ(plain.SetPrintDepth(0), 1);
  const std::set<std::string> clubs = {"Alfa", "Beta", "Gamma"};
  for (const CTreeBoxNode* box : plain.GetLevel(4)) {
    EXPECT_EQ(clubs.count(box->GetLowerLeftText()), 1u) << box->GetLowerLeftText();
  }
  // Counts the living trees: the one from MakeTree and this plain one.
  EXPECT_EQ(GetUserGTreeCount(), 2);
}

TEST_F(BracketFillersTest, ClubTextsOfPairsForeignersAndItalians) {
  // Clubs 77, 78 and 79 keep the cases apart: an Italian shows the club code, a foreigner the
  // nationality instead of club 78, and a pair the code text the team builds itself.
  CMember* italian = test::NewPlayer("Rossi", 9001, 77, 3);
  CMember* foreigner = test::NewPlayer("Dupont", 9002, 78, 3);
  ASSERT_TRUE(foreigner->SetNationalityText("FR"));
  CMember* first = test::NewPlayer("Bianchi", 9003, 77, 3);
  CMember* second = test::NewPlayer("Verdi", 9004, 79, 3);
  CLeader* pair = test::NewTeam({first, second}, 2);
  CMember* other = test::NewPlayer("Neri", 9005, 77, 3);
  int32_t counter = 1;
  {
    // The inner scope ends the sheet's life before the members it refers to are released at the
    // end of the test.
    CTreeTable sheet(&counter, 0);
    ASSERT_EQ(sheet.Create(4, false, -1, true, nullptr), 1);
    for (CMember* m : {italian, foreigner, static_cast<CMember*>(pair), other}) {
      ASSERT_EQ(sheet.AddEntrant(m, 0), 1);
    }
    // The entrants go in first, then the matches are set up from them, and only then is the tree
    // filled.
    sheet.InitMatches();
    auto tree = MakeTree(&sheet, 0);
    // Keyed by the displayed name, so the checks don't depend on which position a member was
    // given. A name that is absent yields an empty text and fails its comparison.
    std::map<std::string, std::string> clubs;
    for (const CTreeBoxNode* box : tree->GetLevel(2)) {
      clubs[box->GetUpperLeftText()] = box->GetLowerLeftText();
    }
    EXPECT_EQ(clubs[italian->GetFullDisplayName()], "SOCID: 77");
    EXPECT_EQ(clubs[foreigner->GetFullDisplayName()], "FR");
    EXPECT_EQ(clubs[pair->GetFullDisplayName()], "SOCID: " + pair->GetClubCodeText());
    EXPECT_EQ(GetUserGTreeCount(), 1);
    tree.reset();
    EXPECT_EQ(GetUserGTreeCount(), 0);
    // The print job's values go back to their start.
    ResetPdfState();
    EXPECT_EQ(GetCurrentTreeSheet(), nullptr);
    EXPECT_FALSE(GetTreeEntrantLevel());
    EXPECT_TRUE(GetTreeSeededNumbering());
    sheet.DestroyTree();
  }
  // The members were created as raw pointers. Adopt takes over the reference held here and Reset
  // gives it up.
  for (CMember* m : {italian, foreigner, static_cast<CMember*>(pair), first, second, other}) {
    CMemberRef::Adopt(m).Reset();
  }
}

TEST_F(BracketFillersTest, DecidedMatchesShowWinnerAndScore) {
  CGara* gara = DrawKnockout("K8", 8);
  CTournament* t = gara->GetTournament();
  CTreeTable* sheet = Sheet(gara);
  // Round 2 is the quarter-finals of a draw of 8 and round 1 the semifinals. The order matters,
  // since the semifinals need the winners of round 2. The tree is filled only afterwards, so that
  // it sees the results.
  PlayRound(t, 2);
  PlayRound(t, 1);
  auto tree = MakeTree(sheet, 0);
  ASSERT_EQ(tree->GetLevelCount(), 4);
  for (int round = 2; round >= 1; --round) {
    for (int i = 0; i < sheet->GetRoundSize(round); ++i) {
      CTMatch* match = sheet->GetNode(round, i)->GetMatch();
      // Stops the test here if a match is undecided, before the winner is dereferenced below.
      ASSERT_GE(match->GetStatus(), kMatchFinished);
      const CTreeBoxNode* box = tree->GetLevel(round)[static_cast<size_t>(i)];
      EXPECT_EQ(box->GetUpperLeftText(), match->GetWinner()->GetFullDisplayName());
      EXPECT_EQ(box->GetLowerLeftText(), match->GetWinnerScoreText());
      // Without this, two empty texts would pass the comparison above.
      EXPECT_FALSE(box->GetLowerLeftText().empty());
      EXPECT_EQ(box->GetTagText(), match->GetNumberText());
    }
  }
  // The final is still to play; the third-place box names its match and gets the semifinal
  // losers, its lower child the caption.
  EXPECT_EQ(tree->GetRoot()->GetUpperLeftText(), "< X >");
  const CTreeBoxNode* third = tree->GetThirdPlace();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetTagText(), sheet->GetThirdPlaceNode()->GetMatch()->GetNumberText());
  EXPECT_EQ(third->GetUpper()->GetUpperLeftText(),
            sheet->GetNode(1, 0)->GetMatch()->GetLoser(false)->GetFullDisplayName());
  EXPECT_EQ(third->GetLower()->GetUpperLeftText(),
            sheet->GetNode(1, 1)->GetMatch()->GetLoser(false)->GetFullDisplayName());
  EXPECT_EQ(third->GetLower()->GetMatchTagText(), "3º e 4º posto");
  // One byte per character: 13 characters give 13 bytes, and the ordinal sign is the single byte
  // 0xBA. In UTF-8 it would take two bytes, making the length 15 and the second byte 0xC2.
  EXPECT_EQ(third->GetLower()->GetMatchTagText().size(), 13u);
  EXPECT_EQ(static_cast<unsigned char>(third->GetLower()->GetMatchTagText()[1]), 0xBA);
  EXPECT_EQ(third->GetUpper()->GetMatchTagText(), "");
  SetLanguage(1);
  EXPECT_EQ(ThirdPlaceCaption(), "3rd/4th position");
  // The language is shared too, so it is put back before anything else reads a caption.
  SetLanguage(0);

  // Logistics join the tag when asked; without, the number alone.
  CTMatch* final = sheet->GetNode(0, 0)->GetMatch();
  final->SetTable(3);
  CUserGTree withLogistics;
  ASSERT_EQ(withLogistics.SetPrintDepth(0), 1);
  EXPECT_EQ(withLogistics.GetRoot()->GetTagText(), final->GetNumberAndLogisticsText(false, false));
  // Makes sure the table number really changed the tag; otherwise the check above could pass with
  // nothing added.
  EXPECT_NE(withLogistics.GetRoot()->GetTagText(), final->GetNumberText());
  CUserGTree bare;
  // Logistics are on unless switched off, and the switch must come before the fill that writes the
  // tags.
  bare.SetTagWithLogistics(false);
  ASSERT_EQ(bare.SetPrintDepth(0), 1);
  EXPECT_EQ(bare.GetRoot()->GetTagText(), final->GetNumberText());
}

TEST_F(BracketFillersTest, PrintsOnlyTheLastRoundsWhenAsked) {
  CGara* gara = DrawKnockout("K16", 16);
  CTreeTable* sheet = Sheet(gara);
  // Depth counts rounds and the entrant level comes on top: depth 2 gives the final and the
  // semifinals, plus the quarter-final boxes standing in as the semifinals' entrants. That is why
  // those boxes carry no match number.
  auto tree = MakeTree(sheet, 2);
  EXPECT_TRUE(tree->IsTruncated());
  ASSERT_EQ(tree->GetLevelCount(), 3);  // final, semifinals, quarter-finals
  for (const CTreeBoxNode* box : tree->GetLevel(2)) EXPECT_EQ(box->GetTagText(), "");
  for (const CTreeBoxNode* box : tree->GetLevel(1)) EXPECT_FALSE(box->GetTagText().empty());
  ASSERT_EQ(tree->SetPrintDepth(4), 1);  // every round: not truncated
  EXPECT_FALSE(tree->IsTruncated());
  EXPECT_EQ(tree->GetLevelCount(), 5);
  // Without the entrant level the first round is the deepest level.
  SetTreeEntrantLevel(false);
  ASSERT_EQ(tree->SetPrintDepth(0), 1);
  EXPECT_EQ(tree->GetLevelCount(), 4);
  EXPECT_EQ(tree->GetLevel(3)[0]->GetTagText(), "");
  // The same depth 2 that gave three levels above now gives two, as no entrant level is added.
  ASSERT_EQ(tree->SetPrintDepth(2), 1);
  EXPECT_EQ(tree->GetLevelCount(), 2);
  EXPECT_TRUE(tree->IsTruncated());
  // No sheet: nothing is built and nothing can be drawn.
  SetCurrentTreeSheet(nullptr);
  // The tree still held its levels from the previous fill; a refused fill drops them, so old boxes
  // cannot be printed by mistake.
  EXPECT_EQ(tree->SetPrintDepth(0), 0);
  EXPECT_EQ(tree->GetRoot(), nullptr);
  CRecordingPdfDocument doc;
  EXPECT_EQ(tree->RenderPdf(&doc, nullptr), 0);
  EXPECT_EQ(doc.GetPageCount(), 0);
}

TEST_F(BracketFillersTest, FirstRoundByesShowThePlaceholderLabel) {
  CGara* gara = DrawKnockout("K12", 12);
  CTreeTable* sheet = Sheet(gara);
  ASSERT_EQ(sheet->GetRoundCount(), 4);
  auto tree = MakeTree(sheet, 0);
  int byes = 0;
  const auto& entrants = tree->GetLevel(4);
  for (size_t e = 0; e < entrants.size(); ++e) {
    const CGTree* node = sheet->GetNode(3, static_cast<int>(e / 2));
    // Only the empty sides are of interest; a side with a player is skipped.
    if (node->GetMatch()->GetParticipant(static_cast<int>(e % 2)) != nullptr) continue;
    ++byes;
    EXPECT_EQ(entrants[e]->GetUpperLeftText(),
              node->GetSideLabel(static_cast<int>(e % 2), sheet->GetSeedCount(),
                                 sheet->GetRequestedSize()));
    EXPECT_EQ(entrants[e]->GetUpperLeftText(), "< X >");
    EXPECT_EQ(entrants[e]->GetLowerLeftText(), "");
  }
  // Twelve entrants in a bracket of 16 leave 16 - 12 = 4 empty sides. The count also proves that
  // the checks in the loop ran.
  EXPECT_EQ(byes, 4);
}

TEST_F(BracketFillersTest, RendersTheSheetFromItsStopRound) {
  CGara* gara = DrawKnockout("K32", 32);
  CTreeTable* sheet = Sheet(gara);
  auto tree = MakeTree(sheet, 0);
  tree->TopCaptions().push_back(test::CaptionRow("Gara K32 - Eliminatoria", "", "Torneo", 12));
  CRecordingPdfDocument doc;
  CPdfOutline* item = doc.CreateOutline(nullptr, "Eliminatoria");
  ASSERT_EQ(tree->RenderPdf(&doc, item), 1);
  // The sheet is needed for filling, not for reading: the boxes keep their texts, as the lookup
  // below relies on.
  SetCurrentTreeSheet(nullptr);
  // 6 levels: two portrait pages side by side.
  ASSERT_EQ(doc.GetPageCount(), 2);
  EXPECT_EQ(doc.Page(0)->GetHeight(), 842);
  const std::string first = tree->GetLevel(5)[0]->GetUpperLeftText();
  EXPECT_NE(doc.Page(0)->FindText(first), nullptr) << first;
  // The caption is looked for on the second page, since it has to be repeated there and not only
  // on the first.
  EXPECT_NE(doc.Page(1)->FindText("Gara K32 - Eliminatoria"), nullptr);
  EXPECT_EQ(static_cast<CRecordingPdfOutline*>(item)->page, doc.GetPage(0));
}

TEST_F(BracketFillersTest, TopABSectionsGetPlayersTagsScoresAndPlaces) {
  CTopXTournament* f = DrawTopAB("AB", 16);
  ASSERT_NE(f, nullptr);
  auto* play = dynamic_cast<CTopABPlay*>(f->GetPlay());
  ASSERT_NE(play, nullptr);
  const int rounds = play->GetColumnCount();
  ASSERT_EQ(rounds, 3);             // 8 players a section
  const int c = 1 << (rounds - 1);  // matches of a section per round
  for (int section = 0; section < 2; ++section) {
    CUserABPlay table;
    ASSERT_EQ(table.Fill(*play, section), kABFillDone) << section;
    // One column more than the rounds: column 0 holds the players, and column r the boxes that
    // follow round r.
    EXPECT_EQ(table.GetColumnCount(), rounds + 1);
    // Round 1: the players of the section's matches, two slots a match.
    const CTopABMatchesColumn* column = play->GetColumn(0);
    for (int j = 0; j < c; ++j) {
      // Both sections share one match column, section B after section A. With c = 4, match 2 of
      // section B is at index 4 + 2 = 6.
      const CTMatch* match = column->GetMatch(section * c + j);
      for (int side = 0; side < 2; ++side) {
        const CMember* p = match->GetParticipant(side);
        if (p == nullptr) continue;
        EXPECT_EQ(table.GetSlot(0, 2 * j + side)->box->GetUpperLeftText(), p->GetFullDisplayName());
      }
      // A first-round match marks two boxes of column 1, c slots apart: match 1 of the section
      // tags slot 1 with M and slot 5 with P, both with the same number.
      EXPECT_EQ(table.GetSlot(1, j)->box->GetTagText(), StringFormat("M%d", match->GetNumber()));
      EXPECT_EQ(table.GetSlot(1, c + j)->box->GetTagText(),
                StringFormat("P%d", match->GetNumber()));
    }
    // Nothing decided in the last round: no places written.
    for (int i = 0; i < 2 * c; ++i) {
      // While undecided, both sections show #1 to #8, taken from the slot alone. The shift for
      // section B appears only with the results.
      EXPECT_EQ(table.GetSlot(rounds, i)->box->GetUpperRightText(), StringFormat("#%d", i + 1));
    }
  }

  // Played out: every place of both sections, section B from 2c + 1 on.
  CSimulationMessageList messages;
  ASSERT_EQ(f->Simulate(&messages), 1);
  for (int section = 0; section < 2; ++section) {
    // A new table is filled because the earlier ones were made before the results existed.
    CUserABPlay table;
    table.SetMirrored(section == 1);
    ASSERT_EQ(table.Fill(*play, section), kABFillDone);
    CTopABMatchesColumn* last = play->GetColumn(rounds - 1);
    for (int j = 0; j < c; ++j) {
      CTMatch* match = last->GetMatch(section * c + j);
      ASSERT_GE(match->GetStatus(), kMatchFinished);
      const CTreeBoxNode* winner = table.GetSlot(rounds, 2 * j)->box;
      const CTreeBoxNode* loser = table.GetSlot(rounds, 2 * j + 1)->box;
      // With c = 4, the first match of section B gives 2 * 4 + 1 = 9 to its winner and 10 to its
      // loser, and its last match gives 15 and 16. The winner sits in the even slot, the loser in
      // the odd one after it.
      EXPECT_EQ(winner->GetUpperRightText(), StringFormat("#%d", 2 * (section * c + j) + 1));
      EXPECT_EQ(loser->GetUpperRightText(), StringFormat("#%d", 2 * (section * c + j) + 2));
      EXPECT_EQ(winner->GetUpperLeftText(), match->GetWinner()->GetFullDisplayName());
      EXPECT_EQ(loser->GetUpperLeftText(), match->GetLoser(false)->GetFullDisplayName());
      EXPECT_EQ(winner->GetLowerLeftText(), match->GetWinnerScoreText());
      EXPECT_EQ(loser->GetLowerLeftText(), match->GetLoserScoreText());
    }
    CRecordingPdfDocument doc;
    CPdfVirtualSheet sheet;
    sheet.SetTarget(&doc, nullptr);
    sheet.SetTableSet(&table);
    ASSERT_EQ(sheet.Render(), 1);
    EXPECT_NE(doc.Page(0)->FindText(table.GetSlot(0, 0)->box->GetUpperLeftText()), nullptr);
  }
  // Section B, mirrored, on a real page.
  CUserABPlay sectionB;
  sectionB.SetMirrored(true);
  sectionB.TopCaptions().push_back(test::CaptionRow("Gara AB - TopAB", "", "Torneo di prova", 12));
  ASSERT_EQ(sectionB.Fill(*play, 1), kABFillDone);
  const std::string path = Path("topab.pdf");
  {
    CHaruPdfDocument doc;
    CPdfVirtualSheet sheet;
    sheet.SetTarget(&doc, doc.CreateOutline(nullptr, "Rappresentazione ad alberi - Sezione B"));
    sheet.SetTableSet(&sectionB);
    ASSERT_EQ(sheet.Render(), 1);
    ASSERT_EQ(doc.SaveToFile(path), 1);
  }
  // #9 is the first place of section B. It can't come from the unshifted numbers #1 to #8, so
  // finding it shows that the results were written.
  EXPECT_NE(test::PdfText(path, 1, 1).find("#9"), std::string::npos);
  EXPECT_TRUE(
      test::RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/bracket_topab_section_b.png", 60));
}

TEST_F(BracketFillersTest, TopAHasOneSection) {
  CTopXTournament* f = DrawTopAB("TA", 12, true);
  ASSERT_NE(f, nullptr);
  auto* play = dynamic_cast<CTopABPlay*>(f->GetPlay());
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(play->IsSingleDraw());
  CUserABPlay table;
  EXPECT_EQ(table.Fill(*play, 0), kABFillDone);
  CUserABPlay missing;
  // A single draw has no matches for section 1, which is a different refusal from the one below,
  // where a play without rounds is turned down first.
  EXPECT_EQ(missing.Fill(*play, 1), kABFillMatches);
  CTopABPlay empty;
  EXPECT_EQ(missing.Fill(empty, 0), kABFillTooFewRounds);
}

// A real file: the whole tree of 8 with accented names, read back and pictured; and one page of
// a tree of 128.
TEST_F(BracketFillersTest, WritesARealFileThatReadsBack) {
  CDataBase* database = doc_->GetDatabase();
  // Renamed before the draws and the fills, so that the accented names are the ones written into
  // the boxes.
  database->MemberAt(0)->SetName("Niccolò", "Àlvaro");
  database->MemberAt(1)->SetName("Perù", "José");
  CGara* small = DrawKnockout("K8", 8);
  // The draw has 64 entrants, whatever its name says: six rounds plus the entrant level make the 7
  // levels counted below.
  CGara* large = DrawKnockout("K128", 64);
  PlayRound(small->GetTournament(), 2);
  const std::string dir = ::test::ArtifactsFolder();
  const std::string path = Path("tabellone.pdf");
  {
    CHaruPdfDocument doc;
    for (CGara* gara : {small, large}) {
      // Each pass makes its own sheet current and frees its tree at the end, before the document
      // is saved, so rendering must leave nothing in the document that depends on the tree.
      auto tree = MakeTree(Sheet(gara), 0);
      tree->TopCaptions().push_back(
          test::CaptionRow(gara->GetName() + " - Eliminatoria", "", "Torneo di prova - città", 12));
      tree->SetTopCaptionOffset(3);
      CPdfOutline* item = doc.CreateOutline(nullptr, gara->GetName());
      ASSERT_EQ(tree->RenderPdf(&doc, item), 1);
      SetCurrentTreeSheet(nullptr);
    }
    std::string error;
    ASSERT_EQ(doc.SaveToFile(path, &error), 1) << error;
  }
  // The small tree: one landscape page; the large one (7 levels): 2 x 2 portrait pages.
  ASSERT_EQ(test::PdfPageCount(path), 5);
  EXPECT_EQ(test::PdfPageSize(path, 1), "842 x 596");
  EXPECT_EQ(test::PdfPageSize(path, 2), "596 x 842");
  const std::string text = test::PdfText(path, 1, 1);
  EXPECT_NE(text.find("Niccolò Àlvaro"), std::string::npos) << text;
  EXPECT_NE(text.find("Perù José"), std::string::npos) << text;
  EXPECT_NE(text.find("Torneo di prova - città"), std::string::npos) << text;
  EXPECT_TRUE(test::RenderPdfPage(path, 1, dir + "/bracket_small_tree.png", 60));
  EXPECT_TRUE(test::RenderPdfPage(path, 2, dir + "/bracket_large_tree_page.png", 60));
}

}  // namespace
}  // namespace qorn
