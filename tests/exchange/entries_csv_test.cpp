/*
 * Exercises the CSV export and import of competition entries against a real document built by the
 * test fixtures. Text is written to a temporary file, parsed into the open meeting, and the result
 * is read back as one string per competition, so that names, components, clubs, fees and order are
 * compared together. The importer outlives each parse, which lets a test read its error text, line
 * and counters afterwards. The tests of the menu commands queue the expected file choices and
 * messages first and then run the command. The others drive the importer and exporter directly,
 * with a scripted dialog standing in for the user where competitions are created.
 */
#include "exchange/entries_csv.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>

#include "database/database.h"
#include "database/societa.h"
#include "document/meeting.h"
#include "document/wired_doc_test_util.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "support/not_a_file.h"

namespace qorn {
namespace {

// A detail dialog that applies a change to the preset competition and answers as told, once per
// answer listed (then cancels).
class EntriesCsvScriptedDialog : public CGaraCreationDialog {
 public:
  // Indexed by the number of the call, starting at 0. A call past the end returns false, which the
  // importer takes as a cancel.
  std::vector<bool> answers;
  // Runs only on a turn answered true, and may be left unset.
  std::function<void(CGara&)> edit;
  // The three records are filled before edit runs, so they hold what the importer proposed and not
  // what the scripted user made of it.
  std::vector<CGaraCreationRequest> requests;
  std::vector<std::string> presetNames;
  std::vector<double> presetFees;

  bool Run(const CGaraCreationRequest& request, CGara& gara) override {
    requests.push_back(request);
    presetNames.push_back(gara.GetName());
    presetFees.push_back(gara.GetDefaultFee());
    // The request has just been pushed, so the size is at least 1 and the first call is turn 0.
    const size_t turn = requests.size() - 1;
    const bool ok = turn < answers.size() && answers[turn];
    if (ok && edit) edit(gara);
    return ok;
  }
};

// Player ids in the files follow the index into the database: id 100 is Player(0), "Giocatore00
// Nome", and id 105 is Player(5). Ids such as 997 to 999 serve as absent ones.
class EntriesCsvTest : public test::WiredDocTest {
 protected:
  EntriesCsvTest() : WiredDocTest("entries.tdb", 12) {}

  CDataBase& Db() { return *doc_->GetDatabase(); }
  CMember* Player(int i) { return Db().MemberAt(i); }

  // Parses text as an entries file into the open meeting.
  int Import(const std::string& text, bool create = false, CGaraCreationDialog* dialog = nullptr) {
    // The same file name is used for each import, so a later call in one test replaces the earlier
    // text.
    const std::string path = Path("import.csv");
    // A fatal assertion needs a function returning void; this one returns the parser's result, so
    // a failed write is recorded and the parse still goes on.
    EXPECT_TRUE(WriteFileAtomic(path, text));
    // A new importer per call starts its counters and its notion of what this file entered from
    // nothing, while the meeting keeps the entries of earlier imports.
    importer_ = std::make_unique<CImportIscritti>(doc_->Meeting(), doc_->GetClubs(), &Db());
    importer_->SetCreateGare(create);
    importer_->SetCreationDialog(dialog);
    importer_->IndexPlayers();
    return importer_->ParseFile(path.c_str());
  }

  // "name=fee" per entry, with a pair's or team's components and club: "P[a+b]@club=fee".
  static std::string Describe(const CGara& gara) {
    // Fees are whole eurocents, so a competition fee of 7.50 shows as 750. A pair of players 103
    // and 104 in club 5 with fees 125 and 126 reads "P1[103+104]@5=251;". Entries follow the
    // competition's own order, so a reordering also makes two descriptions differ.
    std::string out;
    const CIscritti& entries = gara.Entries();
    for (int i = 0; i < entries.Count(); ++i) {
      const CIscrizione* entry = entries.GetEntryPtr(i);
      out += entry->member->GetDisplayName(true);
      // Single players show no id or club. For pairs and teams both are written, because the
      // rollback and round-trip tests must notice a changed component or club under an unchanged
      // name.
      if (entry->member->IsLeader()) {
        out += "[";
        for (int k = 0; k < entry->member->ComponentCount(); ++k) {
          if (k > 0) out += "+";
          out += std::to_string(entry->member->ComponentAt(k)->GetUniqueId());
        }
        out += "]@" + std::to_string(entry->member->GetClubId());
      }
      out += "=" + std::to_string(entry->fee) + ";";
    }
    return out;
  }

  // Holds the importer of the latest Import call; a further call destroys it along with its error
  // text and counters.
  std::unique_ptr<CImportIscritti> importer_;
};

// Checks quoting and splitting without a document. CsvField leaves plain text alone, and wraps
// text holding a comma or a quote in quotes, doubling the inner ones.
TEST(EntriesCsvFields, QuotedFieldsRoundTripAndOldLinesSplitAsBefore) {
  EXPECT_EQ(CsvField("Rossi Mario"), "Rossi Mario");
  EXPECT_EQ(CsvField("Rossi, Mario"), "\"Rossi, Mario\"");
  EXPECT_EQ(CsvField("Il \"Drago\""), "\"Il \"\"Drago\"\"\"");
  // Adjacent commas give no field, yet a blank between two commas gives an empty one: "a, , b" has
  // three fields and "S1,,Gara" two. A comma within quotes belongs to the field, and an unclosed
  // quote runs to the end of the line.
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  } cases[] = {
      {"S1, Gara, 100, 250", {"S1", "Gara", "100", "250"}},
      {"S1,,Gara,,,100", {"S1", "Gara", "100"}},  // consecutive commas make no field
      {"D1, G, 1, \"Rossi, Bianchi\", 100", {"D1", "G", "1", "Rossi, Bianchi", "100"}},
      {"a, \"x\"\"y\" , b", {"a", "x\"y", "b"}},
      {"a, \"unterminated, b", {"a", "unterminated, b"}},
      {"a, , b", {"a", "", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCsvLine(c.line), c.fields) << c.line;
  // Each name is set between two plain fields, so index 1 shows both that it comes back unchanged
  // and that its commas did not split it. The name made of comma, quote, comma is written with its
  // quote doubled inside an outer pair of quotes.
  for (const char* name : {"a,b", "\"", ",\",", "plain"})
    EXPECT_EQ(SplitCsvLine(("x, " + CsvField(name) + ", y").c_str())[1], name);
}

TEST_F(EntriesCsvTest, ExportOfEveryKindImportsIntoACopyWithTheSamePairsTeamsAndFees) {
  // Supplies at least three competitions, with singles at index 0, doubles at 1 and teams at 2;
  // the codes D1 and T1 in the expected text depend on it.
  FillDocument(*doc_);
  CGare& gare = doc_->Meeting().Gare();
  CGara* doubles = gare.GetAt(1);
  CGara* teams = gare.GetAt(2);
  // Fees that the component rows share without a remainder, a pair name with a comma, an
  // empty team with its club.
  for (CGara* g : {doubles, teams}) {
    for (int i = 0; i < g->CountEntries(); ++i) {
      // Works on a copy of the entry and stores it back whole, so the member stays the same and
      // only the fee changes.
      CIscrizione e = *g->Entries().GetEntryPtr(i);
      // A pair exports 600 as 300 on each of its two rows, and the import adds the rows up to 600
      // again. A fee that did not divide evenly could not be compared this simply.
      e.fee = 600;
      g->Entries().SetEntry(i, e);
    }
  }
  // The comma forces the exporter to quote the name; unquoted, it would shift the id and fee one
  // field to the right. The cast relies on entries of a doubles competition being leaders here.
  static_cast<CLeader*>(doubles->Entries().GetMember(0))->SetName("Rossi, Bianchi", "");
  std::vector<int32_t> clubIds;
  doc_->GetClubs()->ListClubIds(&clubIds);
  ASSERT_FALSE(clubIds.empty());
  CLeader* empty = new CLeader();
  empty->SetName("Vuota", "");
  empty->SetClubId(clubIds[0]);
  ASSERT_EQ(teams->AddEntry(empty, 0.0), 1);
  // Gives up the reference held by the creating code; from here the entry in the competition keeps
  // the team alive.
  CMemberRef::Adopt(empty).Reset();
  // Taken before the export, since the entries are cleared before the file is read back.
  const std::string before[3] = {Describe(*gare.GetAt(0)), Describe(*doubles), Describe(*teams)};

  CCSVExpIscritti exporter;
  // The club registry has to be set before Open, which refuses without it.
  exporter.SetClubs(doc_->GetClubs());
  const std::string path = Path("entries.csv");
  ASSERT_TRUE(exporter.Open(path));
  ASSERT_EQ(exporter.Extract(&doc_->Meeting(), 1), 1);
  ASSERT_TRUE(exporter.Close());
  const std::string& text = exporter.GetText();
  // Heading lines begin with "#", so the import passes over them as comments and they can stay in
  // the file it takes back.
  EXPECT_NE(text.find("#Gara: Gara D1, D1, Gara D1, 2\r\n"), std::string::npos);
  EXPECT_NE(text.find("D1, Gara D1, 1, \"Rossi, Bianchi\", 100, 300, "), std::string::npos);
  // An empty team is written as a row with position, size and player id all 0. Its club then has
  // no player to come from and stands in the twelfth field, where the import looks for it.
  EXPECT_NE(text.find("T1, Gara T1, 0, 0, Vuota, 0, 0, 0, <nd>, 0, 0, " +
                      std::to_string(clubIds[0]) + ", "),
            std::string::npos);

  // The same competitions without entries take the file back.
  for (CGara* g : gare.GetAll()) g->Entries().Clear();
  // Creation is off, so each row must find its competition by the code in its first field.
  ASSERT_EQ(Import(text), 1) << importer_->GetErrorText();
  EXPECT_EQ(Describe(*gare.GetAt(0)), before[0]);
  EXPECT_EQ(Describe(*doubles), before[1]);
  EXPECT_EQ(Describe(*teams), before[2]);
  // Guards the test data itself: without a quoted name and two real components, the comparisons
  // above would prove little.
  EXPECT_NE(before[1].find("Rossi, Bianchi[100+101]"), std::string::npos) << before[1];
}

TEST_F(EntriesCsvTest, ExportOfOneCompetitionWritesOnlyItsBlock) {
  FillDocument(*doc_);
  CCSVExpIscritti exporter;
  EXPECT_FALSE(exporter.Open(Path("no-clubs.csv")));  // a clubs registry is needed first
  exporter.SetClubs(doc_->GetClubs());
  // Restricts the export to this competition; without it Extract writes the whole meeting, as the
  // previous test does.
  exporter.SetGara(doc_->Meeting().Gare().GetAt(0));
  ASSERT_TRUE(exporter.Open(Path("one.csv")));
  ASSERT_EQ(exporter.Extract(&doc_->Meeting(), 1), 1);
  ASSERT_TRUE(exporter.Close());
  std::string written;
  ASSERT_TRUE(ReadWholeFile(Path("one.csv"), &written, 1 << 20));
  // The text kept in memory and the bytes on disk must agree, as other tests read only the former.
  EXPECT_EQ(written, exporter.GetText());
  // A reverse search limited to position 0 can match only at the start, so this asks whether the
  // file begins with the heading.
  EXPECT_EQ(written.rfind("#Enter organizzativo, nome, luogo, data, codice\r\n#Comitato,", 0), 0u);
  EXPECT_NE(written.find("#Gara: Gara S1"), std::string::npos);
  EXPECT_EQ(written.find("#Gara: Gara D1"), std::string::npos);
  // A second closing rule, from another competition's block, would make the first and the last
  // match fall at different positions.
  EXPECT_EQ(written.find("#" + std::string(46, '=')),
            written.rfind("#" + std::string(46, '=')));  // one block closed
  EXPECT_NE(written.find("\r\n#sigla gara, #nome gara, id_atleta, costo (eurocents), tessera, "
                         "cognome e nome, punti, n.shiena, soc_id, soc_name\r\n"),
            std::string::npos);
  // Read with the column heading: player 100, a cost of 500 eurocents, card number 500100.
  EXPECT_NE(written.find("S1, Gara S1, 100, 500, 500100, "), std::string::npos);
}

// Adds three competitions without entries, coded S1 for singles, D1 for doubles and T1 for teams.
// They take indexes 0 to 2, so one created by an import is found at index 3.
class EntriesCsvEmptyMeetingTest : public EntriesCsvTest {
 protected:
  void SetUp() override {
    EntriesCsvTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function; without this check the
    // lines below would use a document that may not have been set up.
    if (HasFatalFailure()) return;
    s1_ = test::AddGara(doc_->Meeting(), "SMN", "S1");
    d1_ = test::AddGara(doc_->Meeting(), "DMN", "D1");
    t1_ = test::AddGara(doc_->Meeting(), "TMG", "T1");
    doc_->GetClubs()->ListClubIds(&clubs_);
  }
  // Plain pointers into the open meeting, which holds the competitions; clearing entries leaves
  // them valid.
  CGara* s1_ = nullptr;
  CGara* d1_ = nullptr;
  CGara* t1_ = nullptr;
  // Ids known to the club registry. Tests take positions 0 and 1, so the data must hold at least
  // two clubs.
  std::vector<int32_t> clubs_;
};

// Follows a fee from the file's cents to the stored entry in each kind of competition, including
// the default, zero and negative cases.
TEST_F(EntriesCsvEmptyMeetingTest, FeesAreRoundedToTheCentAndPairsSumTheirRows) {
  ASSERT_TRUE(s1_->SetDefaultFee(7.50));
  ASSERT_TRUE(d1_->SetDefaultFee(10.0));
  // For singles, -1 means the competition's fee while 0 stays 0. The value 29 is a rounding case:
  // 0.29 * 100 in binary floating point falls just below 29, and cutting off the fraction would
  // store 28.
  ASSERT_EQ(Import("# comment\n\n   # indented comment\n"
                   "S1, G, 100, 29\n"
                   "S1, G, 101, -1\n"
                   "S1, G, 102, 0\n"
                   "D1, G, 1, P1, 103, 125\n"
                   "D1, G, 2, P1, 104, 126\n"
                   "D1, G, 1, P2, 105\n"  // no fee field: the competition's fee
                   "D1, G, 2, P2, 106\n"
                   "T1, G, 1, 2, T, 107, -5\n"  // negative: nothing for teams
                   "T1, G, 2, 2, T, 108, 333\n"),
            1)
      << importer_->GetErrorText();
  EXPECT_EQ(Describe(*s1_), "Giocatore00 Nome=29;Giocatore01 Nome=750;Giocatore02 Nome=0;");
  const std::string d1 = Describe(*d1_);
  EXPECT_NE(d1.find("P1[103+104]@"), std::string::npos) << d1;
  // The two rows add up: 125 + 126 = 251.
  EXPECT_NE(d1.find("=251;"), std::string::npos) << d1;
  EXPECT_NE(d1.find("P2[105+106]@"), std::string::npos) << d1;
  // Two rows without a fee give the pair one competition fee, 10.00 or 1000 cents, and not one per
  // player.
  EXPECT_NE(d1.find("=1000;"), std::string::npos) << d1;
  EXPECT_NE(Describe(*t1_).find("T[107+108]@"), std::string::npos);
  // The row with -5 adds nothing and the other adds 333; unlike in singles, a negative value does
  // not bring in the default.
  EXPECT_NE(Describe(*t1_).find("=333;"), std::string::npos);
  // Counts entries and not rows: nine rows make three players, two pairs and one team.
  // DescribeOutcome, tested further down, counts rows.
  EXPECT_EQ(importer_->GetAddedEntries(), 6);
}

TEST_F(EntriesCsvEmptyMeetingTest, EmptyPairsAndTeamsTakeTheirClub) {
  const int32_t club = clubs_.at(1);
  // Takes the bib number away before the import, so that the last check can see a new one
  // assigned.
  Player(0)->SetBibNumber(0);
  // Position 0 asks for an empty container. The club is the eleventh field for doubles and the
  // twelfth for teams, which have the extra size field. The third row then puts a first player
  // into the team made by the second, so that team must be found by name and not made anew.
  ASSERT_EQ(Import(StringFormat("D1, G, 0, Vuota, 0, 0, 0, <nd>, 0, 0, %d, Beta\n"
                                "T1, G, 0, 0, Squadra, 0, 0, 0, <nd>, 0, 0, %d, Beta\n"
                                "T1, G, 1, 3, Squadra, 100, 0\n",
                                club, club)),
            1)
      << importer_->GetErrorText();
  // The lower-case search finds "Vuota", so the lookup by name ignores case.
  CMember* pair = d1_->Entries().FindByName("vuota");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->GetClubId(), club);
  EXPECT_EQ(pair->GetClubRegion(), doc_->GetClubs()->GetRegion(club));
  EXPECT_EQ(pair->ComponentCount(), 0);
  CMember* team = t1_->Entries().FindByName("Squadra");
  ASSERT_NE(team, nullptr);
  EXPECT_EQ(team->ComponentCount(), 1);
  // The player who joined does not replace the club given by the empty row.
  EXPECT_EQ(team->GetClubId(), club);
  // A player without a bib number gets the next one as he joins.
  EXPECT_GE(team->ComponentAt(0)->GetOwnBibNumber(), 1);
}

// Every refusal, with its line: the import stops there.
TEST_F(EntriesCsvEmptyMeetingTest, EveryRefusalNamesItsLineAndReason) {
  // One file text with the refusal it must cause; the line is counted from 1.
  struct Case {
    std::string text;
    std::string error;
    int line;
    int code = -1;
  };
  // An id outside the club registry, to tell an unknown club from a missing club field.
  const std::string badClub = "99999";
  const Case cases[] = {
      {"S1, G, 100\n", "troppi pochi campi", 1},
      {"ZZ, G, 100, 0\n", "gara ZZ non definita", 1},
      {"S1, G, 100, 0\nS1, G, 100, 0\n", "id giocatore: 100 ripetuto", 2},
      {"S1, G, 999, 0\n", "id giocatore: 999 non presente nel database", 1},
      {"S1, G, 10x, 0\n", "valore numerico non valido: \"10x\"", 1},
      {"S1, G, 100, 99999999999\n", "valore numerico non valido: \"99999999999\"", 1},
      {"D1, G, 1, P\n", "troppi pochi campi (per il doppio)", 1},
      {"D1, G, 2, P, 100, 0\n", "impossibile trovare la squadra \"P\"", 1},
      {"D1, G, 3, P, 100, 0\n", "posizione giocatore: 3 non valida", 1},
      {"D1, G, 1, P, 100, 0\nD1, G, 2, P, 100, 0\n", "id giocatore: 100 ripetuto", 2},
      {"D1, G, 1, P, 998, 0\n", "id giocatore: 998 non presente nel database", 1},
      {"D1, G, 0, P, 0, 0, 0, x, 0, 0\n",
       "occorre il campo societa' per creare un contenitore squadre vuoto", 1},
      {"D1, G, 0, P, 0, 0, 0, x, 0, 0, " + badClub + "\n", "codice societa' non trovato", 1},
      {"D1, G, 1, P, 100, 50000\nD1, G, 2, P, 101, 50000\n",
       "impossibile aggiungere la squadra \"P\"", 2},
      {"T1, G, 1, 2, T\n", "troppi pochi campi (per la gara a squadre)", 1},
      {"T1, G, 5, 4, T, 100, 0\n", "posizione giocatore: 5 non valida", 1},
      {"T1, G, 0, 4, T, 100, 0\n", "posizione giocatore: 0 non valida", 1},
      {"T1, G, 1, 13, T, 100, 0\n", "massimo numero di giocatori per squadra: 13 non valido", 1},
      {"T1, G, 2, 4, T, 100, 0\n", "impossibile trovare la squadra \"T\"", 1},
      {"T1, G, 1, 4, T, 100, 0\nT1, G, 3, 4, T, 101, 0\n", "id giocatore non progressivo \"3\"", 2},
      {"T1, G, 1, 4, T, 997, 0\n", "id giocatore: 997 non presente nel database", 1},
      {"T1, G, 0, 0, T, 0, 0, 0, x, 0, 0\n",
       "manca il codice societa' per costruire il contenitore vuoto", 1},
      {"T1, G, 0, 0, T, 0, 0, 0, x, 0, 0, " + badClub + "\n", "codice societa' non trovato", 1},
      {"T1, G, 1, 4, T, 100, 0\nT1, G, 0, 0, T, 0, 0, 0, x, 0, 0, " + std::to_string(clubs_.at(0)) +
           "\n",
       "impossibile aggiungere la squadra \"T\"", 2},
  };
  for (const Case& c : cases) {
    // Leftover entries would change the outcome: player 100 is used in many cases and would be
    // found already entered.
    for (CGara* g : doc_->Meeting().Gare().GetAll()) g->Entries().Clear();
    EXPECT_LT(Import(c.text), 0) << c.text;
    EXPECT_EQ(importer_->GetErrorText(), c.error) << c.text;
    EXPECT_EQ(importer_->GetErrorLine(), c.line) << c.text;
    EXPECT_EQ(importer_->GetErrorCode(), c.code) << c.text;
  }
  // A missing file: line and code -1.
  importer_ = std::make_unique<CImportIscritti>(doc_->Meeting(), doc_->GetClubs(), &Db());
  EXPECT_EQ(importer_->ParseFile(Path("missing.csv").c_str()), CAsciiParser::kCannotOpen);
  // No line was read, so the line is -1 and not 0 or 1.
  EXPECT_EQ(importer_->GetErrorLine(), -1);
  EXPECT_EQ(importer_->GetErrorCode(), -1);
  EXPECT_EQ(importer_->GetErrorText(),
            CannotOpenFileText(Path("missing.csv"), "il file o la cartella non esiste"));
  // A FIFO is not read (nor waited on): the text names it.
  const std::string fifo = test::FifoOf(Path("nomi"));
  test::MakeNamesThatAreNotFiles(Path("nomi"));
  int result = 0;
  EXPECT_TRUE(
      test::ReturnsWithoutAWriter(fifo, [&] { result = importer_->ParseFile(fifo.c_str()); }));
  EXPECT_EQ(result, CAsciiParser::kCannotOpen);
  EXPECT_EQ(importer_->GetErrorText(), CannotOpenFileText(fifo, kNamedFifoText));
}

// A line longer than the reader takes whole is refused at its own number as too long, whatever
// it holds, and enters nothing; a line at the limit is read. The command tells it as any refusal.
TEST_F(EntriesCsvEmptyMeetingTest, ALineTooLongIsRefusedAtItsOwnNumber) {
  std::string before;
  for (int i = 0; i < 22; ++i) before += "# riga di commento\n";
  before += "S1, G, 100, 0\n";
  const std::string after = "S1, G, 102, 0\n";
  const std::string tooLong = "linea troppo lunga (piu' di 65534 caratteri)";
  // The entry text "S1, G, 101, 0" has 13 characters, so the last case pads it to 65535, one more
  // than allowed. The comment case shows that the length is checked even where the content would
  // be ignored.
  const struct {
    const char* name;
    std::string line;
  } cases[] = {
      {"a last field of 10 MB", "S1, G, 101, 0, " + std::string(10 << 20, 'x')},
      {"a name of 100 KB", "S1, " + std::string(100000, 'n') + ", 101, 0"},
      {"a comment of 100 KB", "#" + std::string(100000, 'c')},
      {"one character past the limit", "S1, G, 101, 0" + std::string(65534 - 13 + 1, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s1_->Entries().Clear();
    EXPECT_LT(Import(before + c.line + "\r\n" + after), 0);
    EXPECT_EQ(importer_->GetErrorText(), tooLong);
    EXPECT_EQ(importer_->GetErrorLine(), 24);
    EXPECT_EQ(importer_->GetErrorCode(), -1);
    // Player 100 stays. A refused entry row takes back what the file put into its own competition,
    // but a line that is too long is not read and so points to none.
    EXPECT_EQ(Describe(*s1_), "Giocatore00 Nome=0;");
  }
  s1_->Entries().Clear();
  // 13 + 65521 spaces make 65534, exactly the limit; the line ending is not counted. The trailing
  // spaces do not spoil the fee.
  EXPECT_EQ(Import(before + "S1, G, 101, 0" + std::string(65534 - 13, ' ') + "\r\n" + after), 1)
      << importer_->GetErrorText();
  EXPECT_EQ(s1_->CountEntries(), 3);

  // The same refusal through the menu command, where the number, code and text are put into one
  // message together with the general warning.
  s1_->Entries().Clear();
  ASSERT_TRUE(WriteFileAtomic(Path("lunga.csv"), before + cases[0].line + "\n" + after));
  prompter_.ExpectOpenFile("Import Lista Iscritti (*.csv)|*.csv||", Path("lunga.csv"));
  prompter_.ExpectMessage(
      "Si desidera che il programma durante la fase di import dei giocatori crei le gare se non "
      "gia' esistenti?",
      MessageKind::Question, MessageButtons::YesNoCancel, Answer::No);
  prompter_.ExpectMessage(
      "Linea: 24, codice: -1\nlinea troppo lunga (piu' di 65534 caratteri)\n\nI dati possono "
      "essere stati acquisiti parzialmente, si consiglia di creare/caricare un nuovo documento, o "
      "addirittura riavviare il programma, per evitare che il database risulti inconsistente e si "
      "possano verificare dei malfunzionamenti.",
      MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(ImportEntriesCsv(*doc_, nullptr).ok);
  EXPECT_EQ(Describe(*s1_), "Giocatore00 Nome=0;");
}

// Two different refusals: a competition that exists but whose type has no known characteristics,
// and a code that names no type when creation is allowed.
TEST_F(EntriesCsvEmptyMeetingTest, CompetitionsOfUnknownOrMissingTypeAreRefused) {
  auto odd = std::make_unique<CGara>(999999);
  odd->SetSigla("X1");
  // The meeting takes over the competition, so odd is empty from here on.
  ASSERT_TRUE(doc_->Meeting().Gare().Add(std::move(odd)));
  EXPECT_LT(Import("X1, G, 100, 0\n"), 0);
  EXPECT_EQ(importer_->GetErrorText(), "cartteristiche gara non trovate");
  EXPECT_LT(Import("QQQ, G, 100, 0\n", true), 0);
  EXPECT_EQ(importer_->GetErrorText(), "sigla: QQQ non definita");
}

TEST_F(EntriesCsvEmptyMeetingTest, AFailedLineTakesBackOnlyWhatThisFileEntered) {
  // Gives D1 an entry that is a plain player. A pair row using his name finds him instead of a
  // pair, which is what makes the last row of the file fail.
  test::Enter(d1_, Player(11));  // not a pair: its name cannot become one
  CLeader* old = test::NewTeam({Player(9), Player(10)}, 2);
  old->SetName("Vecchia", "");
  // The fee is in euros here and is described in cents: 4.0 becomes 400, and the 3.0 below becomes
  // 300.
  ASSERT_EQ(d1_->AddEntry(old, 4.0), 1);
  CMemberRef::Adopt(old).Reset();
  ASSERT_EQ(s1_->AddEntry(Player(5), 3.0), 1);
  const std::string before = Describe(*d1_);
  const std::string beforeSingles = Describe(*s1_);
  // New pairs, a player added to the old pair, its club changed, then a refused line.
  EXPECT_LT(Import("S1, G, 100, 0\n"
                   "D1, G, 0, Vecchia, 0, 0, 0, x, 0, 0, " +
                   std::to_string(clubs_.at(0)) +
                   "\n"
                   "D1, G, 1, Nuova, 101, 100\n"
                   "D1, G, 2, Nuova, 102, 100\n"
                   "D1, G, 1, Vecchia, 103, 50\n"
                   "D1, G, 1, Giocatore11 Nome, 104, 0\n"),
            0);
  EXPECT_EQ(importer_->GetErrorText(), "impossibile aggiungere la squadra \"Giocatore11 Nome\"");
  // Row 2 names the old pair with another club, rows 3 and 4 build a new pair, row 5 offers the
  // old pair a third player and row 6 is refused. By then D1 has changes of several kinds to undo.
  EXPECT_EQ(importer_->GetErrorLine(), 6);
  // Compares names, components, clubs, fees and order at once, so a change to the old pair is
  // noticed as well as a new pair left behind.
  EXPECT_EQ(Describe(*d1_), before);
  EXPECT_EQ(old->ComponentCount(), 2);
  // Another competition keeps what the file entered before the failing line.
  EXPECT_EQ(Describe(*s1_), beforeSingles + "Giocatore00 Nome=0;");

  // A player the competition held before this file is left as he is, and counted.
  EXPECT_EQ(Import("S1, G, 101, 0\nS1, G, 105, 0\n"), 1) << importer_->GetErrorText();
  EXPECT_EQ(importer_->GetSkippedEntries(), 1);
  // Player 105 is Player(5), entered by hand at 300. The file's fee of 0 does not overwrite that,
  // and only player 101 is added.
  EXPECT_EQ(Describe(*s1_), beforeSingles + "Giocatore00 Nome=0;Giocatore01 Nome=0;");
}

// An imported pair or team has an id and a category of its own from the start: saved, opened
// and saved again, the document keeps them and gives the same bytes. A player already in a pair
// or team of the competition is refused a second one, by this file or by hand before it.
TEST_F(EntriesCsvEmptyMeetingTest, ImportedPairsKeepTheirIdsAndTakeNoPlayerTwice) {
  // The two containers belong to different competitions, so the test can also tell whether their
  // ids differ across the meeting.
  ASSERT_EQ(Import("D1, G, 1, P1, 100, 0\n"
                   "D1, G, 2, P1, 101, 0\n"
                   "T1, G, 1, 2, T, 102, 0\n"
                   "T1, G, 2, 2, T, 103, 0\n"),
            1)
      << importer_->GetErrorText();
  std::vector<int32_t> ids;
  for (const CMember* team : {d1_->Entries().FindByName("P1"), t1_->Entries().FindByName("T")}) {
    ASSERT_NE(team, nullptr);
    // The bit marks ids made for pairs and teams, as opposed to those of players.
    EXPECT_NE(team->GetUniqueId() & kGeneratedTeamIdBit, 0) << team->GetDisplayName(true);
    EXPECT_NE(team->GetNationalCategory(), 0) << team->GetDisplayName(true);
    ids.push_back(team->GetUniqueId());
  }
  EXPECT_NE(ids[0], ids[1]);
  doc_->Meeting().Gare().RecalcTeamPoints();
  ASSERT_TRUE(doc_->OnSaveDocument(Path("imported.man")));
  // Each pass opens the file, keeps its body and saves over it, so the second pass reads what the
  // first one wrote. Ids assigned only on opening or saving would make the two bodies differ.
  std::vector<unsigned char> opened[2];
  for (std::vector<unsigned char>& body : opened) {
    CQornDoc copy(&shell_);
    ASSERT_TRUE(copy.OnOpenDocument(Path("imported.man")));
    EXPECT_EQ(copy.Meeting().Gare().GetAt(1)->Entries().FindByName("P1")->GetUniqueId(), ids[0]);
    EXPECT_EQ(copy.Meeting().Gare().GetAt(2)->Entries().FindByName("T")->GetUniqueId(), ids[1]);
    body = PlainBody(copy);
    ASSERT_TRUE(copy.OnSaveDocument(Path("imported.man")));
  }
  EXPECT_EQ(opened[0], opened[1]);

  // A pair made by hand, then players of the two pairs offered to new ones.
  CLeader* byHand = test::NewTeam({Player(4), Player(5)}, 2);
  byHand->SetName("A mano", "");
  ASSERT_EQ(d1_->AddEntry(byHand, 4.0), 1);
  CMemberRef::Adopt(byHand).Reset();
  const std::string before = Describe(*d1_);
  // In turn: a player of an imported pair offered to a pair begun in the same file, a player of
  // the handmade pair offered to a new one, and a player of an imported pair offered to the
  // handmade one. The message names the pair that already holds him.
  const struct {
    const char* text;
    const char* error;
    int line;
  } cases[] = {
      {"D1, G, 1, P2, 106, 0\nD1, G, 2, P2, 101, 0\n",
       "impossibile inserire il giocatore \"Giocatore01 Nome\" nella squadra \"P2\": gia' "
       "iscritto nella squadra \"P1\"",
       2},
      {"D1, G, 1, P3, 105, 0\n",
       "impossibile inserire il giocatore \"Giocatore05 Nome\" nella squadra \"P3\": gia' "
       "iscritto nella squadra \"A mano\"",
       1},
      {"D1, G, 1, A mano, 100, 0\n",
       "impossibile inserire il giocatore \"Giocatore00 Nome\" nella squadra \"A mano\": gia' "
       "iscritto nella squadra \"P1\"",
       1},
  };
  for (const auto& c : cases) {
    EXPECT_LT(Import(c.text), 0) << c.text;
    EXPECT_EQ(importer_->GetErrorText(), c.error) << c.text;
    EXPECT_EQ(importer_->GetErrorLine(), c.line) << c.text;
    // In the first case P2 was opened by row 1 and must be gone again. As D1 returns to the same
    // state after each refusal, the cases need no clearing between them.
    EXPECT_EQ(Describe(*d1_), before) << c.text;
  }
}

// The same file imported twice: the second time every line finds its entry, leaves it as it is
// and is counted; a line added to the file enters its player alone, and the report says where.
TEST_F(EntriesCsvEmptyMeetingTest, AFileImportedAgainLeavesEveryEntryAsItIsAndCountsIt) {
  const std::string club = std::to_string(clubs_.at(0));
  const std::string file =
      "S1, G, 100, 29\n"
      "S1, G, 101, -1\n"
      "D1, G, 1, P1, 103, 125\n"
      "D1, G, 2, P1, 104, 126\n"
      "T1, G, 0, 0, Vuota, 0, 0, 0, <nd>, 0, 0, " +
      club +
      "\n"
      "T1, G, 1, 2, T, 107, 0\n"
      "T1, G, 2, 2, T, 108, 333\n";
  ASSERT_EQ(Import(file), 1) << importer_->GetErrorText();
  EXPECT_EQ(importer_->GetSkippedEntries(), 0);
  // The report counts rows, so P1 counts 2 for D1, and T1 gets 3: one row for the empty team and
  // two for the players of T.
  EXPECT_EQ(importer_->DescribeOutcome(), "Iscrizioni importate: 7\n  " + s1_->GetFullName() +
                                              ": 2\n  " + d1_->GetFullName() + ": 2\n  " +
                                              t1_->GetFullName() + ": 3");
  const std::string before = Describe(*s1_) + Describe(*d1_) + Describe(*t1_);

  ASSERT_EQ(Import(file), 1) << importer_->GetErrorText();
  EXPECT_EQ(Describe(*s1_) + Describe(*d1_) + Describe(*t1_), before);
  // Both rows of a pair are counted, as is the row of the empty team, so this matches the seven
  // rows imported the first time.
  EXPECT_EQ(importer_->GetSkippedEntries(), 7);
  EXPECT_EQ(importer_->DescribeOutcome(),
            "Iscrizioni importate: 0\n\nIscrizioni gia' presenti, lasciate come erano: 7");

  // A competition with nothing new is left out of the list, so S1 alone is named beside the seven
  // rows already present.
  ASSERT_EQ(Import(file + "S1, G, 102, 0\n"), 1) << importer_->GetErrorText();
  EXPECT_EQ(Describe(*s1_), "Giocatore00 Nome=29;Giocatore01 Nome=0;Giocatore02 Nome=0;");
  EXPECT_EQ(importer_->DescribeOutcome(),
            "Iscrizioni importate: 1\n  " + s1_->GetFullName() +
                ": 1\n\nIscrizioni gia' presenti, lasciate come erano: 7");
}

TEST_F(EntriesCsvEmptyMeetingTest, ADrawnCompetitionTakesNoEntries) {
  // The formula is set before the draw; the four players must be in a drawn competition for the
  // refusal to apply.
  s1_->SetFormula(kFormulaSingleGroup, 0, 0);
  EnterAndDraw(s1_, 4);
  const int count = s1_->CountEntries();
  EXPECT_LT(Import("S1, G, 110, 0\n"), 0);
  EXPECT_EQ(importer_->GetErrorText(), "gara S1 gia' sorteggiata, impossibile aggiungere iscritti");
  // The count is compared with the one taken after the draw, since entering the four players had
  // already changed it.
  EXPECT_EQ(s1_->CountEntries(), count);
}

TEST_F(EntriesCsvEmptyMeetingTest, CreatingACompetitionGoesThroughItsDetailsDialog) {
  // One acceptance is enough for two rows: the first creates the competition, and the second must
  // find it by its code without asking again.
  EntriesCsvScriptedDialog dialog;
  dialog.answers = {true};
  dialog.edit = [](CGara& g) { g.SetName("Singolo nuovo"); };
  ASSERT_EQ(Import("SMN, Assoluti, 100, 1250\nSMN, Assoluti, 101, -1\n", true, &dialog), 1)
      << importer_->GetErrorText();
  ASSERT_EQ(dialog.requests.size(), 1u);
  EXPECT_EQ(dialog.requests[0].caption, "Creazione gara #4: [SMN]");
  // The codes already in the meeting are passed to the dialog in the order of the competitions.
  EXPECT_EQ(dialog.requests[0].usedCodes, (std::vector<std::string>{"S1", "D1", "T1"}));
  EXPECT_EQ(dialog.presetNames[0], "Assoluti");
  // The first row's 1250 cents become the proposed fee of 12.50. The second row, with -1, then
  // takes that fee and is stored as 1250 too.
  EXPECT_DOUBLE_EQ(dialog.presetFees[0], 12.5);
  EXPECT_EQ(importer_->GetCreatedGare(), 1);
  CGara* made = doc_->Meeting().Gare().GetAt(3);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetSigla(), "SMN");
  // The name accepted in the dialog wins over the file's "Assoluti", while the code must still be
  // the one the row carries.
  EXPECT_EQ(made->GetName(), "Singolo nuovo");
  EXPECT_EQ(made->GetId(), 4);
  EXPECT_EQ(made->GetDateText().size(), 10u) << made->GetDateText();  // today
  EXPECT_EQ(Describe(*made), "Giocatore00 Nome=1250;Giocatore01 Nome=1250;");

  // A dialog that changes the code: the competition is not added.
  EntriesCsvScriptedDialog renaming;
  renaming.answers = {true};
  renaming.edit = [](CGara& g) { g.SetSigla("ALTRA"); };
  EXPECT_LT(Import("SFN, Donne, 100, 0\n", true, &renaming), 0);
  EXPECT_EQ(importer_->GetErrorText(), "sigla gara non corrisponde, probabile errore interno");
  // Three from the fixture and the one created above; the renamed one is discarded.
  EXPECT_EQ(doc_->Meeting().Gare().Count(), 4);
}

TEST_F(EntriesCsvEmptyMeetingTest, CancellingTheDetailsDialogAsksAndThenEndsTheImport) {
  EntriesCsvScriptedDialog dialog;
  // Two refusals, one for each opening of the dialog. The first question is answered No, which
  // returns to the dialog, and the second Yes, which ends the import.
  dialog.answers = {false, false};
  const char* question =
      "Annullando la creazione della gara, la procedura di import fallirà. Si e' sicuri di "
      "voler procedere?";
  // No: the dialog opens again; Yes: the import ends.
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::No);
  prompter_.ExpectMessage(question, MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  EXPECT_LT(Import("SMN, G, 100, 0\n", true, &dialog), 0);
  EXPECT_EQ(dialog.requests.size(), 2u);
  EXPECT_EQ(importer_->GetErrorText(), "operazione interrotta su richiesta dell'utente");
  // Neither cancelled proposal was left in the meeting.
  EXPECT_EQ(doc_->Meeting().Gare().Count(), 3);
}

// Runs the whole command three times: cancelled, successful with one competition created, and
// refused. The prompter's expectations are queued before each run in the order in which the
// command asks.
TEST_F(EntriesCsvEmptyMeetingTest, ImportCommandAsksReportsAndMarksTheDocument) {
  const std::string filter = "Import Lista Iscritti (*.csv)|*.csv||";
  const char* create =
      "Si desidera che il programma durante la fase di import dei giocatori crei le gare se non "
      "gia' esistenti?";
  ASSERT_TRUE(WriteFileAtomic(Path("ok.csv"), "S1, G, 100, 0\nSMN, Nuova, 101, 0\n"));
  ASSERT_TRUE(WriteFileAtomic(Path("bad.csv"), "S1, G, 102, 0\nS1, G, 102, 0\n"));

  // Cancel at the question: nothing happens.
  prompter_.ExpectOpenFile(filter, Path("ok.csv"));
  prompter_.ExpectMessage(create, MessageKind::Question, MessageButtons::YesNoCancel,
                          Answer::Cancel);
  EXPECT_FALSE(ImportEntriesCsv(*doc_, nullptr).ran);
  EXPECT_EQ(s1_->CountEntries(), 0);

  prompter_.ExpectOpenFile(filter, Path("ok.csv"));
  prompter_.ExpectMessage(create, MessageKind::Question, MessageButtons::YesNoCancel, Answer::Yes);
  // The number of created competitions is told first, in a message of its own, and then the
  // entries for each competition.
  prompter_.ExpectMessage("Durante il processo di import sono state create #1 gare",
                          MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  prompter_.ExpectMessage(
      "Iscrizioni importate: 2\n  " + s1_->GetFullName() + ": 1\n  SMN: Nuova: 1",
      MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  // Clears what the setup left behind, so the modified flag and the refresh checked below can come
  // only from this command.
  doc_->SetModifiedFlag(false);
  shell_.updates.clear();
  CEntriesImportOutcome outcome = ImportEntriesCsv(*doc_, nullptr);
  EXPECT_TRUE(outcome.ran && outcome.ok);
  EXPECT_EQ(outcome.created, 1);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(shell_.updates, std::vector<int>{kRefreshViewsHint});
  EXPECT_EQ(s1_->CountEntries(), 1);

  prompter_.ExpectOpenFile(filter, Path("bad.csv"));
  prompter_.ExpectMessage(create, MessageKind::Question, MessageButtons::YesNoCancel, Answer::No);
  prompter_.ExpectMessage(
      "Linea: 2, codice: -1\nid giocatore: 102 ripetuto\n\nI dati possono essere stati acquisiti "
      "parzialmente, si consiglia di creare/caricare un nuovo documento, o addirittura riavviare "
      "il programma, per evitare che il database risulti inconsistente e si possano verificare "
      "dei malfunzionamenti.",
      MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  shell_.updates.clear();
  outcome = ImportEntriesCsv(*doc_, nullptr);
  EXPECT_TRUE(outcome.ran);
  EXPECT_FALSE(outcome.ok);
  // A refused import refreshes the views too, because rows before the refusal may have changed the
  // meeting.
  EXPECT_EQ(shell_.updates.size(), 1u);
  EXPECT_EQ(s1_->CountEntries(), 1);  // this file's entry into S1 is taken back
}

// With no competitions and creation declined, no row could find a place, so the command stops
// before parsing and reports that it did not run.
TEST_F(EntriesCsvTest, ImportCommandWithoutCompetitionsAndNoCreationStops) {
  ASSERT_TRUE(WriteFileAtomic(Path("x.csv"), "S1, G, 100, 0\n"));
  prompter_.ExpectOpenFile("Import Lista Iscritti (*.csv)|*.csv||", Path("x.csv"));
  prompter_.ExpectMessage(
      "Si desidera che il programma durante la fase di import dei giocatori crei le gare se non "
      "gia' esistenti?",
      MessageKind::Question, MessageButtons::YesNoCancel, Answer::No);
  prompter_.ExpectMessage(
      "Impossibile procedere con l'import perche' non vi e' nessuna gara definita",
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(ImportEntriesCsv(*doc_, nullptr).ran);
}

// The command's result must match the message shown: success once the file is written, an error
// when its folder does not exist.
TEST_F(EntriesCsvTest, ExportCommandReportsItsOutcome) {
  FillDocument(*doc_);
  const std::string filter = "Lista Iscritti (*.csv)|*.csv||";
  prompter_.ExpectSaveFile(filter, Path("all.csv"));
  prompter_.ExpectMessage("Dati esportati con successo", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(ExportEntriesCsv(*doc_, nullptr));
  // A folder that does not exist: the file cannot be saved.
  prompter_.ExpectSaveFile(filter, Path("missing/dir/all.csv"));
  prompter_.ExpectMessage("Problemi a salvare il file", MessageKind::Error, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_FALSE(ExportEntriesCsv(*doc_, nullptr));
}

// Damaged copies of a real export: every import ends with a result and a sound meeting.
TEST_F(EntriesCsvTest, DamagedFilesNeverBreakTheImport) {
  FillDocument(*doc_);
  CCSVExpIscritti exporter;
  exporter.SetClubs(doc_->GetClubs());
  ASSERT_TRUE(exporter.Open(Path("src.csv")));
  ASSERT_EQ(exporter.Extract(&doc_->Meeting(), 1), 1);
  const std::string source = exporter.GetText();
  // A fixed seed repeats the same damage on each run of one build, so a failing round can be run
  // again.
  std::mt19937 random(20261215);
  // Mostly characters with a meaning to the parser: separators, quotes, the comment sign, digits,
  // minus and line ends, plus a byte outside ASCII. The "sizeof - 1" used with it leaves out the
  // terminating zero.
  const char alphabet[] = ",\"# 0123456789-\n\r\xE8\t";
  for (int round = 0; round < 300; ++round) {
    std::string text = source;
    const int edits = 1 + static_cast<int>(random() % 12);
    // Erasing can use up the text, and taking a remainder by a size of 0 is undefined, hence the
    // test for empty before each edit.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = alphabet[random() % (sizeof(alphabet) - 1)];
          break;
        case 1:
          // Removes 0 to 19 characters; erase stops at the end of the string, so a large count
          // near the end is fine.
          text.erase(at, random() % 20);
          break;
        case 2:
          text.insert(at,
                      std::string(1 + random() % 3, alphabet[random() % (sizeof alphabet - 1)]));
          break;
        default:
          // Unlike case 0, this can write any byte value, a zero byte included.
          text[at] = static_cast<char>(random() % 256);
          break;
      }
    }
    for (CGara* g : doc_->Meeting().Gare().GetAll()) g->Entries().Clear();
    // Rounds 0, 3, 6 and so on also allow competitions to be created, so a damaged code can lead
    // there instead of being refused at once.
    const int result = Import(text, round % 3 == 0);
    // Damage may leave a file that still parses, so success is accepted too; a refusal must at
    // least say why.
    if (result < 0) {
      EXPECT_FALSE(importer_->GetErrorText().empty());
    }
    // Looks at the meeting after success and refusal alike, since taking entries back must not
    // leave one without its member.
    for (CGara* g : doc_->Meeting().Gare().GetAll()) {
      for (int i = 0; i < g->CountEntries(); ++i) ASSERT_NE(g->Entries().GetMember(i), nullptr);
    }
  }
}

}  // namespace
}  // namespace qorn
