/*
 * Tests the import of players from a text file into CDataBase: one player a line, 14 fields parted
 * by semicolons, with blank lines and lines opened by "#" passed over. The fixture writes the
 * lines to a temporary file, ParseFile reads it, and the tests compare the members added, the
 * error text, the fingerprint, the log and the console. Case lines are built from one good line
 * with a few fields changed, so a result can be put down to the change. The log outlives a single
 * import, so it is emptied with TakeLog before the next one is judged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "database/database.h"
#include "database_test_util.h"
#include "foundation/crc32.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/categories.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/model_state.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::DatabaseTest;
using test::TempFolder;
using Lines = std::vector<std::string>;

// The fields in order: id, card number, surname, first name, sex, birth date as day/month/year,
// nation, national points, regional points, club id, national category, regional category, sector
// and mark. Messages and the helper Line count them from 1, so the birth date is field 6.
constexpr const char* kGood = "100;200;Rossi;Mario;M;15/03/1990;IT;1500;1200;12;3;4;0;1";

// The fingerprint of the lines: the register run over the first 14 fields of every line that is
// not blank or a comment.
uint32_t Fingerprint(const Lines& lines, uint32_t reg = 0xFFFFFFFFu) {
  for (const std::string& line : lines) {
    if (IsCommentLine(line.c_str(), "#") != 0) continue;
    int taken = 0;
    for (const std::string& f : SplitString(line, ";")) {
      // An empty piece neither feeds the register nor counts towards the 14. The separators are
      // left out too, so "101;200;Rossi;;M" runs the register over "101", "200", "Rossi" and "M".
      if (f.empty() || taken == 14) continue;
      reg = Crc32Update(reg, f.data(), static_cast<int>(f.size()));
      ++taken;
    }
  }
  // The register is returned as it stands, with no final inversion, because the database keeps it
  // in that form and a second import goes on from it.
  return reg;
}

class ImportTest : public DatabaseTest {
 protected:
  // Puts the line end after the last line as well. The file name is fixed, so a second call within
  // a test replaces the file of the first.
  std::string WriteLines(const Lines& lines, const char* end = "\r\n") {
    std::string text;
    for (const std::string& l : lines) text += l + end;
    return dir_.Write("players.txt", text);
  }
  TempFolder dir_;
};

// Imports into a database that already holds a member and a fingerprint, to show that both are
// carried on and not replaced. The second player uses the loose spellings: a date without slashes,
// a small-letter nation, a sector with blanks around it and two fields past the 14th.
TEST_F(ImportTest, GoodLineFillsEveryField) {
  const Lines lines = {"# header", "", "   \t", kGood,
                       "1073741824;0;Muller;Hans;f;01011990;ger;10;20;-5;7;x; t ;0;extra;more"};
  const std::string path = WriteLines(lines);
  CDataBase db;
  CMember* before = NewPlayer("Esistente", 5);
  db.AddMember(CMemberRef::Adopt(before));
  db.SetFingerprint(0x12345678u);
  testing::internal::CaptureStdout();
  EXPECT_EQ(db.ParseFile(path.c_str()), 1);
  const std::string printed = testing::internal::GetCapturedStdout();

  EXPECT_EQ(db.GetName(), "Database Ascii-Giocatori");
  EXPECT_EQ(db.GetSource(), path);
  EXPECT_EQ(db.GetProvenance(), 1);
  EXPECT_EQ(db.GetErrorText(), "");
  EXPECT_EQ(db.GetFingerprint(), Fingerprint(lines, 0x12345678u));  // the import adds to it
  ASSERT_EQ(db.MemberCount(), 3);
  EXPECT_EQ(db.MemberAt(0), before);

  const CMember* m = db.MemberAt(1);
  // The database is the only holder of a member the import makes; a higher count would mean a
  // reference that is never given back.
  EXPECT_EQ(m->GetRefCount(), 1);
  EXPECT_EQ(m->GetUniqueId(), 100);
  EXPECT_EQ(m->GetCardNumber(), 200);
  EXPECT_EQ(m->GetSurname(), "Rossi");
  EXPECT_EQ(m->GetFirstName(), "Mario");
  EXPECT_EQ(m->GetOwnSexCode(), 1);
  // DateToDay takes month, day, year, while the file has day, month, year: "15/03/1990" becomes
  // (3, 15, 1990).
  EXPECT_EQ(m->GetBirthDate(), DateToDay(3, 15, 1990));
  EXPECT_EQ(m->GetNationalityText(), "IT");
  EXPECT_EQ(m->GetForeignFlag(), 0);
  EXPECT_EQ(m->GetNationalPoints(), 1500);
  EXPECT_EQ(m->GetRegionalPoints(), 1200);
  EXPECT_EQ(m->GetClubId(), 12);
  EXPECT_EQ(CategoryName(m->GetNationalCategory(), false), "3a cat.");
  EXPECT_EQ(CategoryName(m->GetRegionalCategory(), false), "4a cat.");
  EXPECT_EQ(m->GetSectorChoice(), 0);
  EXPECT_EQ(m->GetMarkFlag(), 1);

  const CMember* h = db.MemberAt(2);
  EXPECT_EQ(h->GetUniqueId(), 1073741824);  // bit 30 alone is no made id
  EXPECT_EQ(h->GetOwnSexCode(), 2);
  EXPECT_EQ(h->GetBirthDate(), DateToDay(1, 1, 1990));
  EXPECT_EQ(h->GetNationalityText(), "GER");
  EXPECT_EQ(h->GetForeignFlag(), 1);
  EXPECT_EQ(h->GetClubId(), -5);
  EXPECT_EQ(h->GetNationalCategory(), CategoryFromPoints(10, 2));  // "7": computed, warned
  // The regional category "x" just becomes 0. Unlike the national one it brings no warning, which
  // the check of the log below proves.
  EXPECT_EQ(h->GetRegionalCategory(), 0);
  // The blanks around " t " and its small letter do not matter: it gives 6, the code of T.
  EXPECT_EQ(h->GetSectorChoice(), 6);
  EXPECT_EQ(h->GetMarkFlag(), 0);
  const std::string warning =
      "Attenzione: alla linea 5 nel file in input: formato categoria "
      "non valido (assumo \"" +
      CategoryName(CategoryFromPoints(10, 2), false) + "\")";
  EXPECT_EQ(TakeLog(), (Lines{warning}));
  EXPECT_EQ(printed, warning + "\n");  // the only warning, printed as well
}

// One line per case, read as line 2 after a good line.
struct Case {
  const char* what;
  std::string line;
  // What ParseFile returns: 1 for a file read to its end, -1 for one it stopped on. A -1 with an
  // empty error is the id collision, which is told in the log alone.
  int result;
  std::string error;  // with "%L" for the line number
  Lines log;          // warnings and notices, with "%L"
};

// Replaces each "%L" by the line number. The search starts again from the front every time, which
// ends because a number never holds "%L" itself.
std::string WithLine(std::string text, int line) {
  for (size_t at; (at = text.find("%L")) != std::string::npos;) {
    text.replace(at, 2, std::to_string(line));
  }
  return text;
}

// Gives kGood with some fields replaced, counted from 1: {{1, "101"}, {8, "5"}} changes the id and
// the national points. The index is not checked, so it must lie between 1 and 14. A value with a
// semicolon in it would add a field.
std::string Line(const std::vector<std::pair<int, std::string>>& changes) {
  std::vector<std::string> f = SplitString(kGood, ";");
  for (const auto& [index, value] : changes) f[static_cast<size_t>(index - 1)] = value;
  std::string out;
  for (size_t i = 0; i < f.size(); ++i) out += (i ? ";" : "") + f[i];
  return out;
}

// Every case is the second line of a two-line file, after kGood. The expected texts are put
// together from the pieces below, with the line number filled in only when they are compared.
TEST_F(ImportTest, EveryMessageOfTheImport) {
  const std::string in = "errore alla linea %L nel file in input";
  // A category that is not accepted is replaced by the one worked out from the points and the sex,
  // here the 1500 points and the male code 1 of kGood.
  const std::string category =
      "Attenzione: alla linea %L nel file in input: formato categoria "
      "non valido (assumo \"" +
      CategoryName(CategoryFromPoints(1500, 1), false) + "\")";
  // These three texts stop after the id 101; each case adds the name in quotes, as it stood in the
  // file before trimming, and the closing bracket.
  const std::string removed =
      "Attenzione: alla linea %L nel file in input: sono stati rimossi dei caratteri inutili nel "
      "nome del giocatore (101, ";
  const std::string surnameBlanks =
      "Attenzione: alla linea %L nel file in input: sono presenti dei caratteri inutili nel "
      "cognome del giocatore (101, ";
  const std::string nameBlanks =
      "Attenzione: alla linea %L nel file in input: sono presenti dei caratteri inutili nel nome "
      "del giocatore (101, ";
  // The field number completes it: a case that breaks the national points expects this text
  // followed by 8.
  const std::string range = in + ": valore numerico fuori dai limiti nel campo ";
  const std::string longSector(60000, 'Z');  // the line still fits the line buffer

  // Field 1 is changed to 101 where the case is not about the id, since 100 is taken by the first
  // line; the last case keeps 100 to force the collision. The id refused as too high is 2^29, and
  // -5 has that bit set as well in two's complement. Its message is spelled out because it says
  // "di input" where the others say "in input". The mark 4294967297 is 2^32 + 1, which would pass
  // as 1 if it were cut to 32 bits.
  const std::vector<Case> cases = {
      {"15 fields", Line({{1, "101"}}) + ";extra", 1, "", {}},
      {"empty field",
       "101;200;Rossi;;M;15/03/1990;IT;1500;1200;12;3;4;0;1",
       -1,
       in + " (attesi 14 campi)",
       {}},
      {"separators only", ";;;", -1, in + " (attesi 14 campi)", {}},
      {"made id",
       Line({{1, "536870912"}}),
       -1,
       "errore alla linea %L nel file di input: id del giocatore troppo alto",
       {}},
      {"negative id has bit 29",
       Line({{1, "-5"}}),
       -1,
       "errore alla linea %L nel file di input: id del giocatore troppo alto",
       {}},
      {"id beyond int32", Line({{1, "99999999999"}}), -1, range + "1", {}},
      {"card beyond int32", Line({{1, "101"}, {2, "-2147483649"}}), -1, range + "2", {}},
      {"lowest card", Line({{1, "101"}, {2, "-2147483648"}}), 1, "", {}},
      {"padded surname", Line({{1, "101"}, {3, "  Rossi "}}), 1, "", {removed + "\"  Rossi \")"}},
      {"surname with two blanks",
       Line({{1, "101"}, {3, "De  Rossi"}}),
       1,
       "",
       {surnameBlanks + "\"De  Rossi\")"}},
      {"both surname warnings",
       Line({{1, "101"}, {3, " De \tRossi"}}),
       1,
       "",
       {removed + "\" De \tRossi\")", surnameBlanks + "\" De \tRossi\")"}},
      {"padded first name", Line({{1, "101"}, {4, "Mario "}}), 1, "", {removed + "\"Mario \")"}},
      {"first name with two blanks",
       Line({{1, "101"}, {4, "Gian  Luca"}}),
       1,
       "",
       {nameBlanks + "\"Gian  Luca\")"}},
      {"bad date",
       Line({{1, "101"}, {6, "30/2/2000"}}),
       -1,
       in + ": formato data di nascita non valido",
       {}},
      {"date before 1900",
       Line({{1, "101"}, {6, "31/12/1899"}}),
       -1,
       in + ": la data e' fuori dai limiti consentiti",
       {}},
      {"first day of 1900", Line({{1, "101"}, {6, "1/1/1900"}}), 1, "", {}},
      {"future date",
       Line({{1, "101"}, {6, "1/1/2999"}}),
       -1,
       in + ": la data e' fuori dai limiti consentiti",
       {}},
      {"one letter nation",
       Line({{1, "101"}, {7, "I"}}),
       -1,
       in + ": la nazionalità non e' valida",
       {}},
      {"five letter nation",
       Line({{1, "101"}, {7, "ITALY"}}),
       -1,
       in + ": la nazionalità non e' valida",
       {}},
      {"national points beyond int32", Line({{1, "101"}, {8, "3000000000"}}), -1, range + "8", {}},
      {"regional points beyond int32", Line({{1, "101"}, {9, "-3000000000"}}), -1, range + "9", {}},
      {"club beyond int32", Line({{1, "101"}, {10, "2147483648"}}), -1, range + "10", {}},
      {"category 0", Line({{1, "101"}, {11, "0"}}), 1, "", {category}},
      {"category 7", Line({{1, "101"}, {11, "7"}}), 1, "", {category}},
      {"category letter", Line({{1, "101"}, {11, "a"}}), 1, "", {category}},
      {"huge category", Line({{1, "101"}, {11, "99999999999999999999"}}), 1, "", {category}},
      {"sector A",
       Line({{1, "101"}, {13, "A"}}),
       -1,
       in + ": il campo settore non e' valido (\"A\")",
       {}},
      {"long sector text",
       Line({{1, "101"}, {13, longSector}}),
       -1,
       in + ": il campo settore non e' valido (\"" + longSector + "\")",
       {}},
      {"mark beyond int32", Line({{1, "101"}, {14, "4294967297"}}), -1, range + "14", {}},
      {"same id twice",
       Line({{3, "Bis"}}),
       -1,
       "",
       {"Collisione id giocatore: impossibile continuare", "000100 -> Rossi Mario",
        "000100 -> Bis Mario"}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines lines = {kGood, c.line};
    // A bare "\n" here, while the other tests write "\r\n", so both line ends are covered.
    const std::string path = WriteLines(lines, "\n");
    // A new database for each case: members left from the one before would already hold id 100,
    // and the fingerprint would not start from its first value.
    auto db = std::make_unique<CDataBase>();
    TakeLog();
    testing::internal::CaptureStdout();
    EXPECT_EQ(db->ParseFile(path.c_str()), c.result);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The line number is 2 in every case, since the good line comes first.
    EXPECT_EQ(db->GetErrorText(), WithLine(c.error, 2));
    Lines log;
    std::string console;  // every warning and notice is printed as well as logged
    for (const std::string& l : c.log) {
      log.push_back(WithLine(l, 2));
      console += log.back() + "\n";
    }
    EXPECT_EQ(TakeLog(), log);
    EXPECT_EQ(printed, console);
    // A refused line adds nothing; a warning never stops; the collision keeps its member.
    const bool appended = c.result == 1 || c.error.empty();
    // The collision is found after the member was added, so it leaves two members although the
    // result is -1. A refused line leaves the one from the good line.
    EXPECT_EQ(db->MemberCount(), appended ? 2 : 1);
    // The fingerprint takes in the refused line too, with all of its fields up to the 14th, so it
    // does not tell how far the import came.
    EXPECT_EQ(db->GetFingerprint(), Fingerprint(lines));
  }
}

// Only "M" and "m" give the male code 1. The other texts tried give 2, even "maschio" and " m", so
// neither the first letter alone nor trimming decides.
TEST_F(ImportTest, SexCategoryAndSectorTexts) {
  const char* male[] = {"M", "m"};
  const char* female[] = {"F", "x", "maschio", " m"};
  // Each line gets an id of its own, since a repeated one would stop the import as a collision.
  int id = 1;
  std::vector<std::pair<std::string, int>> sexes;
  for (const char* s : male) sexes.push_back({s, 1});
  for (const char* s : female) sexes.push_back({s, 2});
  Lines lines;
  for (const auto& [text, code] : sexes) {
    lines.push_back(Line({{1, std::to_string(id++)}, {5, text}}));
  }
  // Goes last, after the sex lines, so that the member at index i still belongs to sexes[i].
  lines.push_back(Line({{1, std::to_string(id++)}, {7, "it"}, {11, "5"}, {13, " c "}}));
  const std::string path = WriteLines(lines);
  CDataBase db;
  ASSERT_EQ(db.ParseFile(path.c_str()), 1) << db.GetErrorText();
  ASSERT_EQ(db.MemberCount(), static_cast<int>(lines.size()));
  for (size_t i = 0; i < sexes.size(); ++i) {
    EXPECT_EQ(db.MemberAt(static_cast<int>(i))->GetOwnSexCode(), sexes[i].second) << sexes[i].first;
  }
  const CMember* last = db.MemberAt(db.MemberCount() - 1);
  EXPECT_EQ(last->GetForeignFlag(), 0);
  EXPECT_EQ(last->GetNationalityText(), "IT");
  EXPECT_EQ(CategoryName(last->GetNationalCategory(), false), "5a cat.");
  EXPECT_EQ(last->GetSectorChoice(), 2);
  // None of these spellings is worth a warning, not even the odd sex texts.
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ImportTest, HelpersAndFileErrors) {
  // The digits 1 to 6 stand for the ranks 0 to 5. A blank in front and text behind are passed
  // over, so " 6x" is rank 5, and text without a valid digit gives 0.
  EXPECT_EQ(CategoryFromText("1"), CategoryAtRank(0));
  EXPECT_EQ(CategoryFromText(" 6x"), CategoryAtRank(5));
  EXPECT_EQ(CategoryFromText("-1"), 0);
  EXPECT_EQ(CategoryFromText(""), 0);
  const char* letters[] = {"0", "b", "C", "d", "E", "p", "T"};
  // The place of a letter in the list is its code, from 0 for "0" to 6 for "T", in capitals or
  // small letters.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(SectorFromLetter(letters[i]), i);
  // Here -1 means no sector, because 0 is a valid code.
  EXPECT_EQ(SectorFromLetter("BC"), -1);
  EXPECT_EQ(SectorFromLetter(""), -1);
  EXPECT_EQ(SectorFromLetter("1"), -1);
  EXPECT_TRUE(IsCleanName("De Rossi"));
  EXPECT_FALSE(IsCleanName("De \tRossi"));
  // The length is given because the text holds a zero byte, at which a plain literal would end.
  EXPECT_FALSE(IsCleanName(std::string("a \0b", 4)));
  EXPECT_TRUE(IsCleanName(""));

  CDataBase db;
  testing::internal::CaptureStdout();
  EXPECT_EQ(db.ParseFile(dir_.File("missing.txt").c_str()), CAsciiParser::kCannotOpen);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no message of the base
  // The name is set even when the file cannot be opened.
  EXPECT_EQ(db.GetName(), "Database Ascii-Giocatori");
}

TEST_F(ImportTest, DateLimitIsTheDateOfTheFirstDatabase) {
  // The limit stays what it was when the first database was made, also for later databases.
  const int today = Today();
  // Made after today was read, so a midnight between the two can only put the limit later than the
  // date in the file.
  CDataBase first;
  int m = 0, d = 0, y = 0;
  DayToDate(today, &m, &d, &y);
  char date[32];
  std::snprintf(date, sizeof date, "%d/%d/%d", d, m, y);
  // The birth date is the limit day itself, which must still be accepted.
  const std::string path = WriteLines({Line({{6, date}})});
  CDataBase second;
  EXPECT_EQ(second.ParseFile(path.c_str()), 1) << second.GetErrorText();
}

// Damages a good file at random and checks that the import ends with one of its two results,
// whatever the bytes are.
TEST_F(ImportTest, CorruptionLoopRunsClean) {
  Lines base;
  for (int i = 0; i < 12; ++i) {
    base.push_back(Line({{1, std::to_string(1000 + i)}, {3, "Cognome" + std::to_string(i)}}));
  }
  base.push_back("# comment");
  std::string good;
  for (const std::string& l : base) good += l + "\r\n";

  // The seed is fixed, so a failing round comes back when the test is run again.
  std::mt19937 rng(1234567);
  // Semicolons are repeated to be drawn more often, as they move the fields. The draws below use
  // sizeof - 1 to leave out the closing zero; a zero byte can still come from the case that writes
  // any byte.
  const char alphabet[] = ";;;;0123456789/ \t\r\n#mMIT-+abcXYZ\xE0\xFF";
  int accepted = 0;
  for (int round = 0; round < 200; ++round) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % text.size();
      switch (rng() % 4) {
        case 0:
          text[at] = alphabet[rng() % (sizeof alphabet - 1)];
          break;
        case 1:
          text[at] = static_cast<char>(rng());
          break;
        case 2:
          // At the end of the text erase takes what is left, so the count needs no check.
          text.erase(at, 1 + rng() % 20);
          break;
        default:
          text.insert(at, std::string(1 + rng() % 30, alphabet[rng() % (sizeof alphabet - 1)]));
          break;
      }
      // The next edit takes a remainder by the size, which must not be 0.
      if (text.empty()) text = ";";
    }
    const std::string path = dir_.Write("fuzz.txt", text);
    CDataBase db;
    testing::internal::CaptureStdout();  // the warnings stay off the console
    const int r = db.ParseFile(path.c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(r == 1 || r == -1) << r;
    if (r == 1) ++accepted;
    // Twelve players to start with and at most eight edits. One edit can split a line into no more
    // than two that hold text, so 12 + 8 = 20 is the bound.
    EXPECT_LE(db.MemberCount(), 20);
    TakeLog();
  }
  // Without one accepted file the loop would have tried nothing but refusals.
  EXPECT_GT(accepted, 0);
}

}  // namespace
}  // namespace qorn
