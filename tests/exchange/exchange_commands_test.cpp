// The entry and bib-number file commands of the document, driven through the scripted prompter
// on a meeting of played competitions: each file is what the writer behind the command gives.
#include "exchange/exchange_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/first_commitments.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/pdf_tab_iscritti.h"
#include "pdf/retired_logic.h"

namespace qorn::test {
namespace {

// Drives the export, import and renumbering commands on a prepared meeting and compares each
// result with the text or numbers that the model and the writers give when called directly. The
// fixture plays two singles competitions, retires one side of a match in each, then clears the
// recorded updates and the modified flag, so that a test sees the effects of its own command.
// Prompter expectations are queued before the command that uses them, the file question first and
// the message after it. Files are read in binary, so line ends count in the comparisons, and a
// file that cannot be opened reads as an empty string.
std::string XCommandsRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The options the person sets in the renumbering dialog (nothing: Cancel).
class XCommandsNSDialog : public CNSLogicDialog {
 public:
  // While this is empty, Run returns false and leaves the caller's rules as they were.
  std::optional<CNSLogicRules> answer;
  int runs = 0;
  bool Run(CNSLogicRules& rules) override {
    ++runs;
    // These three checks pin the options the command proposes to the person. They come before the
    // answer is looked at, so a cancelled run verifies them too.
    EXPECT_EQ(rules.startNumber, 1U);
    EXPECT_EQ(rules.criterion, CNSLogicRules::kCriterionAdjacentClubs);
    EXPECT_FALSE(rules.keepExisting);
    if (!answer) return false;
    rules = *answer;
    return true;
  }
};

// Finds the first played match of a competition between two real players.
class XCommandsMatchFinder : public CDataExtractor {
 public:
  explicit XCommandsMatchFinder(CGara* gara) : m_gara(gara) {}
  // Limits the extraction to one competition; without it the first match of the meeting would be
  // found whichever competition was asked for.
  int FilterGara(CGara* gara) override { return gara == m_gara ? 1 : 0; }
  int VisitMatch(CTMatch* match) override {
    // The null test keeps the first match that qualifies, since the visit goes on after it. Two
    // real participants are required because a retirement needs an actual opponent on each side.
    if (found == nullptr && match->GetStatus() >= kMatchFinished &&
        match->CountRealParticipants() == 2) {
      found = match;
    }
    return 1;
  }
  // Stays null when no match qualifies, which Retire checks before using it.
  CTMatch* found = nullptr;

 private:
  CGara* m_gara;
};

class XCommandsTest : public MeetingPdfTest {
 protected:
  void SetUp() override {
    MeetingPdfTest::SetUp();
    // Eight players from index 0 here and eight from index 20 below, so the two competitions share
    // nobody and their bib numbers can be told apart.
    first_ = Singles("K1", 2, 0, 8, 0);
    second_ = Singles("K2", 2, 0, 8, 20);
    Retire(first_);
    Retire(second_);
    // Done after the draws and retirements, so nothing the preparation recorded can be taken for
    // an effect of the command under test.
    shell_.updates.clear();
    doc_->SetModifiedFlag(false);
  }
  // Marks side 0 of the competition's first finished match as retired, which gives the absent list
  // one row per competition.
  void Retire(CGara* gara) {
    XCommandsMatchFinder finder(gara);
    ASSERT_EQ(finder.Extract(&doc_->Meeting(), 0), 1);
    ASSERT_NE(finder.found, nullptr);
    ASSERT_TRUE(finder.found->SetSideOutcome(0, kOutcomeRetired));
  }
  std::vector<int> Bibs() {
    std::vector<int> bibs;
    // Indices 0 to 27 take in both competitions (0 to 7 and 20 to 27) and the players between
    // them, so comparing two snapshots also notices a change to someone who entered neither.
    for (int i = 0; i < 28; ++i) bibs.push_back(Player(i)->GetBibNumber());
    return bibs;
  }

  CGara* first_ = nullptr;
  CGara* second_ = nullptr;
};

TEST_F(XCommandsTest, AbsentListIsOneFileNumberedAcrossCompetitions) {
  std::string expected;
  int total = 0;
  for (CGara* gara : {first_, second_}) {
    CRetiredLogicPdf list(gara);
    ASSERT_EQ(list.Extract(&doc_->Meeting(), 1), 1);
    // ExportText appends its rows and returns how many it wrote; the running total passed in is
    // where its numbering continues. The first competition gives row 1, so the second starts after
    // 1 and writes "2, K2, ".
    total += list.ExportText(&expected, total);
  }
  ASSERT_EQ(total, 2);
  // Proves that the number carries on: a writer that restarted for each competition would give "1,
  // K2, ".
  ASSERT_NE(expected.find("2, K2, "), std::string::npos) << expected;

  prompter_.ExpectSaveFile(kBibListFilter, Path("absent.csv")).WithDefaultExtension("csv");
  prompter_.ExpectMessage("Dati esportati correttamente (2 records)", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  OnExportAbsentList(*doc_);
  EXPECT_EQ(XCommandsRead(Path("absent.csv")), expected);

  // Cancel writes nothing; a folder that does not exist is told and leaves no file.
  prompter_.ExpectSaveFile(kBibListFilter, std::nullopt);
  OnExportAbsentList(*doc_);
  prompter_.ExpectSaveFile(kBibListFilter, Path("none/absent.csv"));
  prompter_.ExpectMessage("Impossibile salvare il file", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  OnExportAbsentList(*doc_);
  EXPECT_FALSE(std::filesystem::exists(Path("none/absent.csv")));
  // Covers the three exports above, the written, the cancelled and the failed one: none of them
  // may mark the document as changed.
  EXPECT_FALSE(doc_->IsModified());
}

TEST_F(XCommandsTest, PlayerActivityWritesThePlayersListWithCommas) {
  // The list is extracted and built here without the command, to serve as the expected content.
  CPdfTabIscritti players(0, doc_->GetClubs());
  ASSERT_EQ(players.Extract(&doc_->Meeting(), 0), 1);
  prompter_.ExpectSaveFile(kActivityFilter, Path("activity.csv"));
  prompter_.ExpectMessage("Dati esportati correttamente", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  OnExportPlayerActivity(*doc_);
  EXPECT_EQ(XCommandsRead(Path("activity.csv")), players.BuildText(','));

  prompter_.ExpectSaveFile(kActivityFilter, Path("none/activity.csv"));
  prompter_.ExpectMessage("Problemi a salvare il file", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  // The failure text differs from the one of the absent list, so the two commands cannot share one
  // expectation.
  OnExportPlayerActivity(*doc_);
}

TEST_F(XCommandsTest, RenumberingTakesTheDialogsOptionsAndMarksTheDocument) {
  const std::vector<int> before = Bibs();
  XCommandsNSDialog dialog;
  // The dialog has no answer yet, so this is the cancelled run: same numbers, no modified flag, no
  // update sent to the views.
  EXPECT_FALSE(OnReassignBibNumbers(*doc_, dialog));
  EXPECT_EQ(Bibs(), before);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_TRUE(shell_.updates.empty());

  CNSLogicRules rules;
  rules.startNumber = 500;
  rules.criterion = CNSLogicRules::kCriterionByCompetition;
  dialog.answer = rules;
  EXPECT_TRUE(OnReassignBibNumbers(*doc_, dialog));
  EXPECT_TRUE(doc_->IsModified());
  // Comparing the whole vector requires exactly one update, so a hint sent twice would fail as
  // well.
  EXPECT_EQ(shell_.updates, (std::vector<int>{kEntriesChangedHint}));
  // By competition: the first competition's players take the first numbers.
  for (int i = 0; i < 8; ++i) EXPECT_LT(Player(i)->GetBibNumber(), 508) << i;
  // Numbering starts at 500 and the first competition has eight players, who take 500 to 507; the
  // second therefore begins at 508. Just the bounds are tested, which leaves the order inside a
  // competition open.
  for (int i = 20; i < 28; ++i) EXPECT_GE(Player(i)->GetBibNumber(), 508) << i;
  // The cancelled run counts too: one refused and one accepted.
  EXPECT_EQ(dialog.runs, 2);
}

TEST_F(XCommandsTest, BibListExportedThenImportedBringsTheNumbersBack) {
  XCommandsNSDialog dialog;
  // Default rules are an acceptance of the proposed options, unlike an empty answer, which means
  // Cancel.
  dialog.answer = CNSLogicRules{};
  ASSERT_TRUE(OnReassignBibNumbers(*doc_, dialog));
  const std::vector<int> numbered = Bibs();

  prompter_.ExpectSaveFile(kBibListFilter, Path("bibs.csv"));
  // No message is queued, because a successful export of this list is silent, unlike the absent
  // list.
  OnExportBibList(*doc_);
  CNumberReassign list;
  ASSERT_EQ(list.ExportList(&doc_->Meeting(), Path("direct.csv")), 1);
  EXPECT_EQ(XCommandsRead(Path("bibs.csv")), XCommandsRead(Path("direct.csv")));

  CNSLogicRules later;
  later.startNumber = 900;
  dialog.answer = later;
  ASSERT_TRUE(OnReassignBibNumbers(*doc_, dialog));
  // Without this guard the import could do nothing and the final comparison would still hold.
  ASSERT_NE(Bibs(), numbered);
  // The renumbering has just set the flag and recorded a hint; both are reset so that the checks
  // below speak of the import alone.
  doc_->SetModifiedFlag(false);
  shell_.updates.clear();

  prompter_.ExpectOpenFile(kBibImportFilter, Path("bibs.csv"));
  EXPECT_TRUE(OnImportBibNumbers(*doc_));
  EXPECT_EQ(Bibs(), numbered);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(shell_.updates, (std::vector<int>{kEntriesChangedHint}));
}

TEST_F(XCommandsTest, FirstCommitmentsWritesThePageAndOpensItWhenAsked) {
  // The last argument leaves the competition drawn but unplayed, so there are matches still to
  // come for the page to list.
  Singles("P1", 2, 0, 8, 40, false);
  CPlayerMatches matches(false);
  ASSERT_EQ(matches.Extract(&doc_->Meeting(), 1), 1);
  ASSERT_EQ(matches.ExportFirstCommitments(Path("direct.html")), 1);

  prompter_.ExpectSaveFile(kFirstCommitmentsFilter, Path("first.html"))
      .WithDefaultExtension("html");
  prompter_.ExpectMessage(kBrowserQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectOpen(Path("first.html"));
  OnExportFirstCommitments(*doc_);
  EXPECT_EQ(XCommandsRead(Path("first.html")), XCommandsRead(Path("direct.html")));
  // Two missing files would compare equal as empty strings; finding a tag shows that a page was
  // really written.
  EXPECT_NE(XCommandsRead(Path("first.html")).find("<"), std::string::npos);

  // The text form by its extension; No opens nothing; a failed write is told, not offered.
  prompter_.ExpectSaveFile(kFirstCommitmentsFilter, Path("first.csv"));
  prompter_.ExpectMessage(kBrowserQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  OnExportFirstCommitments(*doc_);
  EXPECT_EQ(XCommandsRead(Path("first.csv")).find("<html"), std::string::npos);
  prompter_.ExpectSaveFile(kFirstCommitmentsFilter, Path("none/first.html"));
  prompter_.ExpectMessage("Problemi a salvare il file", MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  // No browser question is queued after the failure message, since there is no page to show.
  OnExportFirstCommitments(*doc_);
}

TEST_F(XCommandsTest, PlacingsFilesOfTheConcludedCompetitions) {
  // The semicolon is also the field separator of these files, so the name tests how the writer
  // keeps its columns intact.
  doc_->Meeting().SetName("Open; 2024");
  CGara* doubles = Doubles("D1", 2, 0, 4, 60);
  Singles("U1", 2, 0, 8, 80, false);  // drawn, not played: not written
  ASSERT_TRUE(doubles->IsConcluded());
  auto placings = [](CGara* gara) {
    CPlacementList ranking;
    EXPECT_GT(gara->GetFinalRanking(ranking), 0);
    return ranking;
  };
  const CPlacementList k1 = placings(first_);
  // The expected totals come from the rankings themselves, not from the number of entries.
  const size_t singles = k1.size() + placings(second_).size();
  const size_t pairs = placings(doubles).size();
  // A ranking holds one row per pair, so four pairs count as four and not as eight players.
  ASSERT_EQ(pairs, 4U);

  const auto expect = [&](const char* filter, const char* name, const std::string& summary) {
    prompter_.ExpectSaveFile(filter, Path(name)).WithDefaultExtension("csv");
    prompter_.ExpectMessage(summary, MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  };
  // Four competitions exist: K1, K2 and D1 are concluded, U1 is not, hence 3 of 4. The person
  // count adds the singles placings to the four pairs.
  expect(kFinalRankingFilter, "final.csv",
         StringFormat("Dati exportati con successo: 3 gare (su 4), %d giocatori",
                      static_cast<int>(singles + pairs)));
  OnExportFinalRanking(*doc_);
  std::string text = XCommandsRead(Path("final.csv"));
  const CMember* winner = k1[0].member;
  // A reverse search limited to position 0 finds the text only at the very start, so this asks
  // whether the winner of the first competition is the first row.
  EXPECT_EQ(text.rfind(StringFormat("%d;%d;%d;%d\n", first_->GetTypeId(), winner->GetUniqueId(),
                                    k1[0].place, winner->GetClubId()),
                       0),
            0U)
      << text;
  // A pair's club text is its players' club codes.
  EXPECT_NE(text.find(";" + Player(60)->GetClubCodeText() + "-"), std::string::npos) << text;

  expect(kSinglesPlacingsFilter, "singles.csv",
         StringFormat("Dati exportati con successo: 2 gare (su 4), %d giocatori",
                      static_cast<int>(singles)));
  OnExportSinglesPlacings(*doc_);
  text = XCommandsRead(Path("singles.csv"));
  // The semicolon in the meeting's name comes out as an asterisk, so the name stays one field.
  EXPECT_EQ(text.rfind(StringFormat("%s;Open* 2024;%s;%d;%s;%d\n", first_->GetDateText().c_str(),
                                    first_->GetName().c_str(), winner->GetClubId(),
                                    winner->GetFullDisplayName().c_str(), k1[0].place),
                       0),
            0U)
      << text;

  expect(kDoublesPlacingsFilter, "doubles.csv",
         "Dati exportati con successo: 1 gare (su 4), 4 giocatori");
  OnExportDoublesPlacings(*doc_);
  text = XCommandsRead(Path("doubles.csv"));
  // One line for each pair and no heading line.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  EXPECT_NE(text.find(";Open* 2024;" + doubles->GetName() + ";"), std::string::npos) << text;
}

TEST_F(XCommandsTest, EntriesOfTheSelectedCompetitionOnly) {
  // The index counts from 0, so 1 selects K2, the second competition added.
  ASSERT_TRUE(doc_->Meeting().Gare().SetCurrent(1));
  prompter_.ExpectSaveFile("Lista Iscritti (*.csv)|*.csv||", Path("one.csv"));
  prompter_.ExpectMessage("Dati esportati con successo", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  OnExportSelectedEntries(*doc_);
  const std::string text = XCommandsRead(Path("one.csv"));
  EXPECT_NE(text.find("#Gara: Gara K2, K2,"), std::string::npos) << text;
  // Absence of the first competition shows that the command follows the selection and does not
  // write the whole meeting.
  EXPECT_EQ(text.find("#Gara: Gara K1"), std::string::npos) << text;
}

}  // namespace
}  // namespace qorn::test
