/*
 * Checks that renumbering a meeting's players, listing their bib numbers and importing them from a
 * file give the expected numbers, files, messages and return codes. The numbers live in the
 * database's players, which the competitions share, so a number set through one competition is
 * seen in the others. Beside them stands a next-number counter outside the meeting, which
 * renumbering and import move on and which automatic numbering reads. Tests set up competitions
 * and numbers first, then run a command or the reader behind it, and compare the numbers
 * afterwards. Where a command asks or tells something, a scripted prompter must be given the
 * expected dialogs, in order, before the command runs.
 */
#include "exchange/bib_numbers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "document/document_test_util.h"
#include "document/wired_doc_test_util.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "platform/regular_file.h"
#include "support/not_a_file.h"
#include "support/scripted_prompter.h"

namespace qorn {
namespace {

class BibNumbersTest : public test::WiredDocTest {
 protected:
  BibNumbersTest() : WiredDocTest("bibs.tdb", 12) {}

  // The index is the player's place in the database, which is neither the bib number nor the
  // unique id that the files carry.
  CMember* Player(int i) { return doc_->GetDatabase()->MemberAt(i); }
  CManifestazione& Meeting() { return doc_->Meeting(); }

  CGara* Singles(const char* sigla, const std::vector<int>& players) {
    CGara* gara = test::AddGara(Meeting(), "SMN", sigla);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    for (int i : players) EXPECT_EQ(gara->AddEntry(Player(i), -1.0), 1);
    return gara;
  }
  CGara* Doubles(const char* sigla, int a, int b) {
    CGara* gara = test::AddGara(Meeting(), "DMN", sigla);
    CLeader* pair = test::NewTeam({Player(a), Player(b)}, 2);
    EXPECT_EQ(gara->AddEntry(pair, -1.0), 1);
    // Adopt takes over the reference held since NewTeam and Reset drops it, so the entry is what
    // keeps the pair alive. This must come after AddEntry, which gives the pair its other holder.
    CMemberRef::Adopt(pair).Reset();
    return gara;
  }
  // Numbers the first players of the database in index order, whether entered or not; Bibs reads
  // them back in the same order, independent of the order of entry.
  void SetBibs(const std::vector<int>& bibs) {
    for (size_t i = 0; i < bibs.size(); ++i) Player(static_cast<int>(i))->SetBibNumber(bibs[i]);
  }
  std::vector<int> Bibs(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(Player(i)->GetBibNumber());
    return out;
  }
  void WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps CR LF and bare LF as the test wrote them, and the temporary stream closes
    // at the end of the statement, so the file is complete before it is read.
    std::ofstream(path, std::ios::binary) << text;
  }
  // A line of a number file for player i.
  std::string Line(int number, int i) {
    // Eight fields, from the number to the unique id that says whose number it is. The club id is
    // padded to six digits, so 12 becomes 000012.
    return StringFormat("%d;S1;%d;%s;%06d;club;0;%d\r\n", number, Player(i)->GetCardNumber(),
                        Player(i)->GetSurname().c_str(), Player(i)->GetClubId(),
                        Player(i)->GetUniqueId());
  }
};

TEST_F(BibNumbersTest, RenumberingByCompetitionGivesEachPlayerOneNumberInWalkOrder) {
  Singles("S1", {0, 1, 2});
  Singles("S2", {3, 0});
  Doubles("D1", 4, 5);
  // Six equal numbers show that the old ones are dropped when the rules do not keep them. S1 then
  // gives 101 to 103, S2 gives 104 to player 3 and passes over player 0, who already has 101, and
  // the pair's components get 105 and 106.
  SetBibs({7, 7, 7, 7, 7, 7});
  ASSERT_EQ(RunBibRenumbering(Meeting(), CNSLogicRules{101, 0, false}), 1);
  EXPECT_EQ(Bibs(6), (std::vector<int>{101, 102, 103, 104, 105, 106}));
  EXPECT_EQ(NextBibNumber(), 107);
  // The pair keeps its own field (its component count); the highest counts its components.
  EXPECT_EQ(HighestBibNumber(Meeting()), 106);
  EXPECT_EQ(Meeting().ComputeNextBibNumber(), 107);
}

TEST_F(BibNumbersTest, AdjacentClubsNumberTheClubsPlayersTogether) {
  // Players 0 and 2 play for one club, 1 and 3 for another.
  Singles("S1", {3, 2, 1, 0});
  ASSERT_EQ(RunBibRenumbering(Meeting(), CNSLogicRules{1, 1, false}), 1);
  // Which of the two clubs has the lower id depends on the test database, so both outcomes are
  // covered. If it is the club of players 0 and 2, they get 1 and 2, and players 1 and 3 get 3 and
  // 4.
  const bool evenFirst = Player(0)->GetClubId() < Player(1)->GetClubId();
  EXPECT_EQ(Bibs(4), evenFirst ? (std::vector<int>{1, 3, 2, 4}) : (std::vector<int>{3, 1, 4, 2}));
}

TEST_F(BibNumbersTest, KeepingNumbersSkipsThoseInUseAndNextFreePassesTheHighest) {
  Singles("S1", {0, 1, 2, 3, 4});
  // Here -1 stands for no number. Counting from 101, player 1 gets 102 because 101 is taken, and
  // player 3 gets 104 because 103 is taken.
  SetBibs({101, -1, 103, -1, 500});
  ASSERT_EQ(RunBibRenumbering(Meeting(), CNSLogicRules{101, 0, true}), 1);
  EXPECT_EQ(Bibs(5), (std::vector<int>{101, 102, 103, 104, 500}));
  // The counter stopped at 105, but 500 is in use: a later automatic number must not take it.
  EXPECT_EQ(NextBibNumber(), 501);
  Player(6)->SetBibNumber(-1);
  ASSERT_TRUE(AutoBibNumbers());
  // Entering a player without a number assigns the next one while automatic numbering is on. It is
  // still 501, so reading NextBibNumber above did not use it up.
  ASSERT_EQ(Meeting().Gare().GetAt(0)->AddEntry(Player(6), -1.0), 1);
  EXPECT_EQ(Player(6)->GetBibNumber(), 501);
}

TEST_F(BibNumbersTest, DialogRulesRefuseStartNumbersOutOfRange) {
  Singles("S1", {0});
  SetBibs({42});
  // The two values just outside the valid range of 1 to 10000, whose ends are accepted below. A
  // refused start returns 0 and leaves the player's 42 in place.
  for (unsigned start : {0u, 10001u}) {
    CNSLogicRules rules{start, 0, false};
    EXPECT_FALSE(rules.StartNumberValid()) << start;
    EXPECT_EQ(RunBibRenumbering(Meeting(), rules), 0);
  }
  EXPECT_EQ(Player(0)->GetBibNumber(), 42);
  EXPECT_TRUE((CNSLogicRules{1, 0, false}).StartNumberValid());
  EXPECT_TRUE((CNSLogicRules{10000, 0, false}).StartNumberValid());
  EXPECT_TRUE((CNSLogicRules{1, 0, false}).CriterionEnabled());
  // The order criterion can be chosen only when the present numbers are not kept.
  EXPECT_FALSE((CNSLogicRules{1, 0, true}).CriterionEnabled());
}

TEST_F(BibNumbersTest, ListIsOrderedByNumberWithEachPlayerOnceAndReadsBack) {
  Singles("S1", {0, 1});
  // Player 1 is in both competitions and must be listed once, under S1, the first of them.
  Singles("S2", {1, 2});
  SetBibs({3, 1, 2});
  // A semicolon separates the fields, so the list must write the one in this surname as a comma or
  // the record would gain a field.
  Player(2)->SetName("Rossi; Bianchi", "Anna");
  CNumberReassign list;
  ASSERT_EQ(list.ExportList(&Meeting(), Path("list.csv")), 1);
  // Builds the expected record from the player's present values, so the expected text must be put
  // together before the numbers change again.
  auto line = [&](int i, const char* sigla, const char* name) {
    const CMember* p = Player(i);
    return StringFormat("%d;%s;%d;%s;%06d;%s;%d;%d\r\n", p->GetBibNumber(), sigla,
                        p->GetCardNumber(), name, p->GetClubId(), p->GetClubNameText().c_str(),
                        p->GetPoints(), p->GetUniqueId());
  };
  const std::string expected = line(1, "S1", Player(1)->GetDisplayName(true).c_str()) +
                               line(2, "S2", "Rossi, Bianchi Anna") +
                               line(0, "S1", Player(0)->GetDisplayName(true).c_str());
  EXPECT_EQ(ReadText(Path("list.csv")), expected);
  EXPECT_EQ(Bibs(3), (std::vector<int>{3, 1, 2}));

  // Read back after a renumbering: every number returns.
  ASSERT_EQ(RunBibRenumbering(Meeting(), CNSLogicRules{50, 0, false}), 1);
  ScriptedPrompter prompter;
  prompter.ExpectOpenFile(kBibImportFilter, Path("list.csv"));
  // All three entered players are in the file, so no question about missing ones is scripted.
  EXPECT_EQ(RunBibImport(Meeting()), 1);
  EXPECT_EQ(Bibs(3), (std::vector<int>{3, 1, 2}));
}

TEST_F(BibNumbersTest, ListWriteFailureIsTold) {
  Singles("S1", {0});
  ScriptedPrompter prompter;
  // The folder does not exist, so the file cannot be created, and the command must report the
  // failure and return 0.
  prompter.ExpectSaveFile(kBibListFilter, Path("missing-folder/list.csv"));
  prompter.ExpectMessage(kBibListFailedText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(RunBibListExport(Meeting()), 0);
}

TEST_F(BibNumbersTest, MalformedFilesStopTheImportAndChangeNothing) {
  Singles("S1", {0, 1, 2});
  SetBibs({10, 11, 12});
  // A real id in the last field makes the number the reason for the refusal in the cases that use
  // it.
  const int id0 = Player(0)->GetUniqueId();
  struct Case {
    std::string text;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"1;S1;100;X;000001;Alfa;0\r\n", -1, "linea: 1, formato dati non supportato"},
      {"# commento\r\n\r\n" + Line(5, 0) + "12a;S1;1;X;000001;A;0;1\r\n", -2,
       "linea: 4, impossibile leggere il record"},
      {"99999999999;S1;1;X;000001;A;0;" + std::to_string(id0) + "\n", -2,
       "linea: 1, impossibile leggere il record"},
      {"7;S1;1;X;000001;A;0;1e3\n", -2, "linea: 1, impossibile leggere il record"},
      {"7;S1;1;X;000001;A;0;\n", -2, "linea: 1, impossibile leggere il record"},
      {"-1;S1;1;X;000001;A;0;" + std::to_string(id0) + "\n", -1,
       "linea: 1, numero di schiena fuori dall'intervallo consentito"},
      {"1000000;S1;1;X;000001;A;0;" + std::to_string(id0) + "\n", -1,
       "linea: 1, numero di schiena fuori dall'intervallo consentito"},
      {Line(5, 0) + Line(5, 1), -3, "linea: 2, numero di schiena5 ripetuto"},
      {Line(5, 0) + Line(6, 0), -3,
       "linea: 2, assegnato due volte un numero di schiena all'ID: " + std::to_string(id0)},
  };
  for (const Case& c : cases) {
    WriteText(Path("bad.csv"), c.text);
    // A new reader for each case, so that no number or message is left from the one before.
    CNumberImport import;
    EXPECT_EQ(import.Read(&Meeting(), Path("bad.csv")), c.code) << c.text;
    EXPECT_EQ(import.GetErrorMessage(), c.message) << c.text;
  }
  CNumberImport missingFile;
  EXPECT_EQ(missingFile.Read(&Meeting(), Path("nothing.csv")), CAsciiParser::kCannotOpen);
  EXPECT_EQ(missingFile.GetErrorMessage(), "file non trovato");
  // A name that is there but is no file (a FIFO, never waited on) is told as it is.
  const std::string fifo = test::FifoOf(Path("nomi"));
  test::MakeNamesThatAreNotFiles(Path("nomi"));
  CNumberImport fromFifo;
  int result = 0;
  // Opening a FIFO for reading normally blocks until a writer opens it, so the read runs inside a
  // helper that checks that it returns.
  EXPECT_TRUE(test::ReturnsWithoutAWriter(fifo, [&] { result = fromFifo.Read(&Meeting(), fifo); }));
  EXPECT_EQ(result, CAsciiParser::kCannotOpen);
  EXPECT_EQ(fromFifo.GetErrorMessage(), CannotOpenFileText(fifo, kNamedFifoText));

  // The command tells the code and message and leaves the numbers alone.
  WriteText(Path("bad.csv"), Line(5, 0) + Line(5, 1));
  ScriptedPrompter prompter;
  prompter.ExpectOpenFile(kBibImportFilter, Path("bad.csv"));
  prompter.ExpectMessage("Errore -3 nella lettura del file: linea: 2, numero di schiena5 ripetuto",
                         MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(RunBibImport(Meeting()), 0);
  // The first line was good and would have given player 0 the number 5; the 10 still there shows
  // that nothing is applied before the whole file has been read.
  EXPECT_EQ(Bibs(3), (std::vector<int>{10, 11, 12}));
}

// A line longer than the reader takes whole is refused at its own number as too long, wherever
// its length lies, and nothing changes; the command tells it with its code.
TEST_F(BibNumbersTest, ALineTooLongIsRefusedAtItsOwnNumber) {
  Singles("S1", {0, 1, 2});
  SetBibs({10, 11, 12});
  const std::string before = "# numeri\r\n" + Line(5, 0);
  const std::string after = Line(7, 2);
  const std::string line1 = Line(6, 1).substr(0, Line(6, 1).size() - 2);  // without CR LF
  // The excess lies in turn in an extra last field, inside the name and in blanks before the
  // number. Each line is longer than 65534 characters, and it is the third in the file, after a
  // comment and a good record.
  for (const std::string& tooLong :
       {line1 + ";" + std::string(10 << 20, 'x'), "6;S1;1;" + std::string(100000, 'n') + ";0;A;0;1",
        std::string(70000, ' ') + line1}) {
    WriteText(Path("lunga.csv"), before + tooLong + "\r\n" + after);
    CNumberImport import;
    EXPECT_EQ(import.Read(&Meeting(), Path("lunga.csv")), -1);
    EXPECT_EQ(import.GetErrorMessage(), "linea: 3, linea troppo lunga (piu' di 65534 caratteri)");
  }
  ScriptedPrompter prompter;
  // The file still holds the last variant the loop wrote, the one with leading blanks.
  prompter.ExpectOpenFile(kBibImportFilter, Path("lunga.csv"));
  prompter.ExpectMessage(
      "Errore -1 nella lettura del file: linea: 3, linea troppo lunga (piu' di 65534 caratteri)",
      MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(RunBibImport(Meeting()), 0);
  EXPECT_EQ(Bibs(3), (std::vector<int>{10, 11, 12}));
}

TEST_F(BibNumbersTest, PlayersMissingFromTheFileAreListedAndLoseTheirNumbers) {
  Singles("S1", {2, 0, 1});
  SetBibs({10, 11, 12});
  // The counter starts just above the highest number in use, so the 901 expected at the end shows
  // that the import raised it.
  SetNextBibNumber(13);
  // Player 1 gets 900; an id nobody entered is skipped.
  WriteText(Path("numbers.csv"), Line(900, 1) + "4;S1;1;X;000001;A;0;123456789\r\n");
  const std::string question =
      "Ci sono 2 giocatori (dei 3 complessivi) iscritti alla manifestazione che non sono nel file "
      "con l'elenco coi numeri di schiena da assegnare.\n\n"
      "Selezionare \"Annulla\" per interrompere ora l'operazione di riassegnazione.\n"
      "Selezionare \"Si\" per salvare un file con la lista dei giocatori mancanti, quindi eseguire "
      "l'operazione di riassegnazioneSelezionare \"No\" per eseguire l'operazione di "
      "riassegnazione senza salvare alcun file.";
  {
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(kBibImportFilter, Path("numbers.csv"));
    prompter.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNoCancel,
                           Answer::Cancel);
    // Cancel stops before anything is assigned, so player 1 does not get 900 either.
    EXPECT_EQ(RunBibImport(Meeting()), 0);
    EXPECT_EQ(Bibs(3), (std::vector<int>{10, 11, 12}));
  }
  {
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(kBibImportFilter, Path("numbers.csv"));
    prompter.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNoCancel,
                           Answer::Yes);
    prompter.ExpectSaveFile(kBibImportFilter, Path("no-folder/missing.csv"));
    prompter.ExpectMessage(kBibMissingSaveFailedText, MessageKind::Error, MessageButtons::Ok,
                           Answer::Ok);
    // When the list of missing players cannot be saved the import stops too, so that they do not
    // lose their numbers without a record of who they were.
    EXPECT_EQ(RunBibImport(Meeting()), 0);
    EXPECT_EQ(Bibs(3), (std::vector<int>{10, 11, 12}));
  }
  {
    ScriptedPrompter prompter;
    prompter.ExpectOpenFile(kBibImportFilter, Path("numbers.csv"));
    prompter.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNoCancel,
                           Answer::Yes);
    prompter.ExpectSaveFile(kBibImportFilter, Path("missing.csv"));
    // With the list saved the import goes on: player 1 gets 900, and players 0 and 2, absent from
    // the file, go to -1.
    EXPECT_EQ(RunBibImport(Meeting()), 1);
  }
  EXPECT_EQ(Bibs(3), (std::vector<int>{-1, 900, -1}));
  // Later automatic numbers start above the imported ones.
  EXPECT_EQ(NextBibNumber(), 901);

  // The missing players in id order, with their numbers as they were before the import.
  std::vector<int> missing = {0, 2};
  // The entries were made in the order 2, 0, 1, while the list goes by unique id, so the expected
  // order is taken from the ids in the database.
  if (Player(2)->GetUniqueId() < Player(0)->GetUniqueId()) std::swap(missing[0], missing[1]);
  std::string expected;
  for (int i : missing) {
    const CMember* p = Player(i);
    // MANCA_NS stands where a number would be and the competition field stays empty; the other
    // fields are those of the normal list.
    expected += StringFormat("MANCA_NS;;%d;%s;%06d;%s;%d;%d\r\n", p->GetCardNumber(),
                             p->GetDisplayName(true).c_str(), p->GetClubId(),
                             p->GetClubNameText().c_str(), p->GetPoints(), p->GetUniqueId());
  }
  EXPECT_EQ(ReadText(Path("missing.csv")), expected);
}

TEST_F(BibNumbersTest, FileOfPlayersNotEnteredCountsEveryoneMissing) {
  Singles("S1", {0, 1});
  WriteText(Path("others.csv"), "4;S1;1;X;000001;A;0;123456789\r\n");
  CNumberImport import;
  // An id that belongs to no entered player is not an error for Read. CountMissing then compares
  // the entered players with what was read, returning those missing and storing the number of all
  // entered in total.
  ASSERT_GE(import.Read(&Meeting(), Path("others.csv")), 0);
  int total = 0;
  EXPECT_EQ(import.CountMissing(&total), 2);
  EXPECT_EQ(total, 2);
}

}  // namespace
}  // namespace qorn
