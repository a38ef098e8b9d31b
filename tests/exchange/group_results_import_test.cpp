/*
 * Feeds texts of results to the importer, which gives each line holding a result in braces to the
 * next match of a drawn group. The tests look at which matches receive a score, at what remains
 * after a line is refused, and at the messages of the command built on the importer. Run writes
 * the text to a file and parses it with a new importer, so the counts and the error text read
 * afterwards belong to the latest run. The scores stay in the group until SetUp builds another
 * one, which is why tests with several cases renew the fixture by hand.
 */
#include "exchange/group_results_import.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "document/meeting.h"
#include "document/wired_doc_test_util.h"
#include "engines/grouped_matches.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/tournament.h"
#include "platform/atomic_file.h"
#include "support/not_a_file.h"

namespace qorn {
namespace {

class GroupImportTest : public test::WiredDocTest {
 protected:
  GroupImportTest() : WiredDocTest("groups.tdb", 12) {}

  void SetUp() override {
    WiredDocTest::SetUp();
    // A failed assertion in the base SetUp returns from that function alone; this check stops
    // before the document is used.
    if (HasFatalFailure()) return;
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", "S1");
    gara->SetFormula(kFormulaSingleGroup, 0, 0);
    EnterAndDraw(gara, 4);  // one group of four: six matches
    ASSERT_NE(gara->GetTournament(), nullptr);
    group_ = gara->GetTournament()->GetGroup(0);
    ASSERT_NE(group_, nullptr);
    // The number of matches is a premise of the tests: seven results are one too many, and no run
    // may apply more than six.
    ASSERT_EQ(group_->GetMatchCount(), 6);
  }

  // Returns the importer's own code: the tests take a positive value as success and a negative one
  // as failure.
  int Run(const std::string& text) {
    EXPECT_TRUE(WriteFileAtomic(Path("results.txt"), text));
    importer_ = std::make_unique<CGroupMatchImporter>(group_);
    return importer_->ParseFile(Path("results.txt").c_str());
  }

  // How many matches of the group have set scores.
  int Scored() const {
    int n = 0;
    // The negated test adds 1 for a match with a score and 0 for one without.
    for (int i = 0; i < group_->GetMatchCount(); ++i)
      n += !group_->GetMatch(i)->GetSetScores().empty();
    return n;
  }
  bool HasScore(int i) const { return !group_->GetMatch(i)->GetSetScores().empty(); }

  // Belongs to the competition's tournament, not to the fixture, so it is valid just until the
  // document is torn down.
  CGroupedMatches* group_ = nullptr;
  std::unique_ptr<CGroupMatchImporter> importer_;
};

TEST_F(GroupImportTest, ResultsGoToTheMatchesInOrderSkippingLinesWithoutBraces) {
  // Three of these lines count: text before or after the braces and leading blanks are ignored.
  // The heading, the empty line and the one whose braces are the wrong way round use up no match.
  EXPECT_GT(Run("Girone A\n"
                "1) Rossi - Bianchi {11-5, 11-7, 11-9}\n"
                "} not a result {\n"
                "\n"
                "   {11-3,9-11,11-4,11-8}   trailing\n"
                "{5-11, 7-11, 9-11}\n"),
            0);
  EXPECT_EQ(importer_->GetAppliedCount(), 3);
  // Matches 0, 1 and 2 get the results, showing that skipped lines leave no gap.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(HasScore(i), i < 3) << i;
  EXPECT_EQ(group_->GetMatch(1)->GetSetScores().size(), 4u);
}

TEST_F(GroupImportTest, AFailingLineKeepsTheResultsAcceptedBeforeItAndCountsThem) {
  struct Case {
    std::string text;
    // Expected number of results applied before the import stops. In the first case it is 1
    // although the third line is valid, because nothing after a refused line is read. In the
    // fourth, 12-10, 14-12 and 25-23 are accepted, while 9-13 is refused: past 11 a set ends at
    // two points ahead.
    int applied;
  } cases[] = {
      {"{11-5, 11-7, 11-9}\n{nonsense}\n{11-1, 11-1, 11-1}\n", 1},
      {"{11-5, 11-7, 11-9}\n{11-5, 11-7}\n", 1},  // does not decide the match
      // A set no game to 11 ends with, however far ahead one side is.
      {"{11-5, 11-7, 11-9}\n{811-9, 11-0, 11-0}\n", 1},
      {"{12-10, 14-12, 25-23}\n{11-7, 9-13, 11-5, 11-3}\n", 1},
      {std::string(7, 'x') + "\n" +
           [] {
             // Seven valid results for six matches: the first six are applied and the seventh
             // makes the import fail.
             std::string s;
             for (int i = 0; i < 7; ++i) s += "{11-1, 11-1, 11-1}\n";
             return s;
           }(),
       6},  // one result more than the group has matches
  };
  for (const Case& c : cases) {
    // Renews the document for each case; scores left by the previous one would otherwise be
    // counted by Scored.
    TearDown();
    SetUp();
    EXPECT_LT(Run(c.text), 0) << c.text;
    EXPECT_EQ(importer_->GetAppliedCount(), c.applied) << c.text;
    // Compares the importer's count with the group itself, so a result counted but not stored
    // would show.
    EXPECT_EQ(Scored(), c.applied) << c.text;
  }
}

TEST_F(GroupImportTest, CommandReportsAndTellsHowManyWereApplied) {
  const std::string filter = "Risultati girone (*.txt)|*.txt||";
  ASSERT_TRUE(WriteFileAtomic(Path("bad.txt"), "{11-5, 11-7, 11-9}\n{x}\n"));
  prompter_.ExpectOpenFile(filter, Path("bad.txt"));
  prompter_.ExpectMessage("Errore nell'import risultati del girone", MessageKind::Error,
                          MessageButtons::Ok, Answer::Ok);
  CGroupImportOutcome outcome = ImportGroupResults(group_);
  EXPECT_FALSE(outcome.ok);
  // A failed import is not undone: the good first line stays applied and is reported next to the
  // failure.
  EXPECT_EQ(outcome.applied, 1);

  ASSERT_TRUE(WriteFileAtomic(Path("good.txt"), "{11-5, 11-7, 11-9}\n"));
  prompter_.ExpectOpenFile(filter, Path("good.txt"));
  prompter_.ExpectMessage("Risultati importati correttamente", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  // Match 0 already has this very result from the first file; giving it again is accepted and
  // counted.
  outcome = ImportGroupResults(group_);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.applied, 1);

  // A file that cannot be opened applies nothing, and the message names it; a FIFO is refused
  // without waiting for a writer.
  prompter_.ExpectOpenFile(filter, Path("missing.txt"));
  prompter_.ExpectMessage("Errore nell'import risultati del girone\nImpossibile aprire il file \"" +
                              Path("missing.txt") + "\":\nil file o la cartella non esiste",
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(ImportGroupResults(group_).applied, 0);
  const std::string fifo = test::FifoOf(Path("nomi"));
  test::MakeNamesThatAreNotFiles(Path("nomi"));
  prompter_.ExpectOpenFile(filter, fifo);
  prompter_.ExpectMessage("Errore nell'import risultati del girone\nImpossibile aprire il file \"" +
                              fifo + "\":\n" + kNamedFifoText,
                          MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  // Starts at a value the command does not return here, so the 0 checked below proves that the
  // call ran to its end.
  int applied = -1;
  EXPECT_TRUE(
      test::ReturnsWithoutAWriter(fifo, [&] { applied = ImportGroupResults(group_).applied; }));
  EXPECT_EQ(applied, 0);
}

// A line longer than the reader takes whole, whether its result lies in its first piece or
// across pieces, stops the import at its own number as too long; the results before it are
// applied and the command tells the line.
TEST_F(GroupImportTest, ALineTooLongStopsTheImportAtItsOwnNumber) {
  const std::string first = "{11-5, 11-7, 11-9}\n";
  // The three lines are a complete result followed by 10 MiB of blanks, a result whose braces lie
  // 100000 blanks apart, and a result after 100000 dashes.
  for (const std::string& tooLong :
       {"{11-3, 11-4, 11-5}" + std::string(10 << 20, ' '), "{" + std::string(100000, ' ') + "11-3}",
        std::string(100000, '-') + "{11-3, 11-4, 11-5}"}) {
    TearDown();
    SetUp();
    EXPECT_LT(Run(first + tooLong + "\n{11-1, 11-1, 11-1}\n"), 0);
    // Lines are counted from 1, so the line after the good one is 2, however many pieces it was
    // read in.
    EXPECT_EQ(importer_->GetErrorText(), "linea: 2, linea troppo lunga (piu' di 65534 caratteri)");
    EXPECT_EQ(importer_->GetAppliedCount(), 1);
    EXPECT_EQ(Scored(), 1);
  }
  TearDown();
  SetUp();
  // This line has no braces and would be skipped if it were shorter; its length alone stops the
  // import.
  ASSERT_TRUE(WriteFileAtomic(Path("lunga.txt"), first + std::string(70000, 'x') + "\n"));
  prompter_.ExpectOpenFile("Risultati girone (*.txt)|*.txt||", Path("lunga.txt"));
  prompter_.ExpectMessage(
      "Errore nell'import risultati del girone\n"
      "linea: 2, linea troppo lunga (piu' di 65534 caratteri)",
      MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(ImportGroupResults(group_).applied, 1);
}

TEST_F(GroupImportTest, DamagedTextsNeverBreakTheImport) {
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(1512);
  const char alphabet[] = "{}-, 0123456789\n\txw";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) {
      // About one character in eight is an arbitrary byte, zero included; the rest come from the
      // characters results are made of, so that some lines get past the first checks. The 1
      // subtracted from the size leaves out the string's terminator.
      text += random() % 8 == 0 ? static_cast<char>(random() % 256)
                                : alphabet[random() % (sizeof(alphabet) - 1)];
    }
    // The group is not renewed between rounds, so later texts also meet matches that already have
    // a score.
    const int result = Run(text);
    EXPECT_LE(importer_->GetAppliedCount(), 6);
    // A success must have applied as many results as it accepted; after a failure the two counts
    // are not compared.
    if (result > 0) {
      EXPECT_EQ(importer_->GetAppliedCount(), importer_->GetAcceptedCount());
    }
  }
}

}  // namespace
}  // namespace qorn
