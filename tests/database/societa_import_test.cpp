/*
 * Drives the club import from text files written to a temporary folder and checks what a registry
 * holds afterwards. Text goes through Import to ParseFile, and the tests compare the result code,
 * the error text, the logged warnings, the kind and the stored clubs. Clubs and fingerprint carry
 * over from one import to the next, while the kind and the error text start afresh, so the order
 * of imports within a test matters. The later tests cover over-long fields, the limit on the
 * number of clubs and random input from a fixed seed.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/societa.h"
#include "foundation/crc32.h"
#include "foundation/log_sink.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/memory_stream.h"
#include "support/log_capture.h"
#include "support/temp_env.h"

namespace qorn {
namespace {

using test::TempFolder;

using test::LogCapture;

// Calling this twice with the same folder and the default name replaces the earlier text, which
// the tests of repeated imports rely on. The path string is a temporary that lives until the
// return expression is finished, so the pointer holds good for the whole call.
int Import(CSocieta& reg, const TempFolder& dir, const std::string& text,
           const std::string& file = "clubs.txt") {
  return reg.ParseFile(dir.Write(file, text).c_str());
}

// The values expected in a stored club. An Italian club has its region, a packed province and
// nation 0; a foreign one has region 0, province -1 and a packed nation.
struct Club {
  int32_t id;
  std::string name;
  int32_t region;
  int32_t province;
  int32_t nation;
};

// The two codes are packed in opposite byte orders. The province has its first letter highest, M
// (0x4D) then I (0x49); the nation has it lowest, so FRA reads backwards as A (0x41), R (0x52), F
// (0x46).
const int32_t kMilano = 0x4D49;
const int32_t kFrance = 0x415246;

// The fourth field picks the path: 1 to 22 is an Italian region, 0 a foreign club, and other
// numbers refuse the line. Letters count as 0, so "DE;abc" is foreign, and a number too big for an
// int is clamped, so 99999999999 is reported as region 2147483647. The fields are ID;name;province
// or nation;region, then latitude, longitude and place for Italian clubs.
TEST(ClubImport, EveryLineRule) {
  const std::string ita = "1;Milano TT;MI;4;45.46;9.19\n";  // an Italian club before the line
  const std::string fra = "2;Paris TT;FRA;0\n";             // a foreign club before the line
  struct Case {
    const char* what;
    std::string text;
    // 1 when the whole file was taken, -1 when a line was refused. Clubs from the lines before the
    // refused one stay in the registry, which is why some failing cases still list Milano TT or
    // Paris TT.
    int result;
    // Compared in full, including the line number, which starts at 1. It stays empty for a file
    // that only gives warnings.
    std::string error;
    // A warning does not decide the result. Province XY warns and is stored, because two letters
    // still pack to a code; M1 gives the same warning and is then refused, because a digit cannot
    // be packed.
    std::vector<std::string> warnings;
    std::vector<Club> clubs;
    // 1 for Italian, 2 for foreign, -1 while no line has settled it. The expected values show the
    // order of the checks: a bad id or region leaves -1, whereas a bad nation, province or
    // coordinate comes after the kind is set and leaves 2 or 1 behind.
    int kind;
  } cases[] = {
      {"italian club",
       "12;Pong Club;MI;4;45.46;9.19;Milano\r\n",
       1,
       "",
       {},
       {{12, "Pong Club", 4, kMilano, 0}},
       1},
      {"foreign club, coordinates ignored",
       "12; Club de Paris ;fra;0;99;99;Paris\n",
       1,
       "",
       {},
       {{12, "Club de Paris", 0, -1, kFrance}},
       2},
      {"comments, blank lines, runs of separators and more than 7 fields",
       "# clubs\n\n   \t\n  # more\n;;12;;Pong;;MI;;4;;45.46;;9.19;;x;;y;;z\n",
       1,
       "",
       {},
       {{12, "Pong", 4, kMilano, 0}},
       1},
      {"id with trailing letters and blanks",
       " 12abc;Pong;MI;4;45.46;9.19\n",
       1,
       "",
       {},
       {{12, "Pong", 4, kMilano, 0}},
       1},
      {"too few fields",
       ita + "12;Pong;MI\n",
       -1,
       "errore alla linea 2 nel file in input",
       {},
       {{1, "Milano TT", 4, kMilano, 0}},
       1},
      {"id of letters",
       "abc;Pong;MI;4;45.46;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (id non valido)",
       {},
       {},
       -1},
      {"negative id",
       "-1;Pong;MI;4;45.46;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (id non valido)",
       {},
       {},
       -1},
      {"id too large",
       "1000000000;Pong;MI;4;45.46;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (id non valido)",
       {},
       {},
       -1},
      {"id beyond int",
       "99999999999999999999;Pong;MI;4;45.46;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (id non valido)",
       {},
       {},
       -1},
      {"largest id",
       "999999999;Pong;MI;4;45.46;9.19\n",
       1,
       "",
       {},
       {{999999999, "Pong", 4, kMilano, 0}},
       1},
      {"name too short",
       "12;  P  ;MI;4;45.46;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (nome società troppo corto)",
       {},
       {},
       -1},
      {"quoted name",
       "12;\"Pong \"\"TT\"\"\";MI;4;45.46;9.19\n",
       1,
       "",
       {"Attenzione: alla linea 1 nel file in input: rimuovo virgolette nel nome della societa': "
        "Pong \"\"TT\"\""},
       {{12, "Pong \"\"TT\"\"", 4, kMilano, 0}},
       1},
      {"name of two quotes",
       "12;\"\";FRA;0\n",
       1,
       "",
       {"Attenzione: alla linea 1 nel file in input: rimuovo virgolette nel nome della societa': "},
       {{12, "", 0, -1, kFrance}},
       2},
      {"foreign after italian",
       ita + fra,
       -1,
       "errore alla linea 2 nel file in input: atteso dato per db internazionale",
       {},
       {{1, "Milano TT", 4, kMilano, 0}},
       1},
      {"nation too short",
       "12;Pong;F;0\n",
       -1,
       "errore alla linea 1 nel file in input: nazione abbrev. non valida [F]",
       {},
       {},
       2},
      {"nation too long",
       "12;Pong;FRANC;0\n",
       -1,
       "errore alla linea 1 nel file in input: nazione abbrev. non valida [FRANC]",
       {},
       {},
       2},
      {"region too large",
       "12;Pong;MI;23;45.46;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (id regione 23 non valido)",
       {},
       {},
       -1},
      {"negative region",
       "12;Pong;MI;-3;45.46;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (id regione -3 non valido)",
       {},
       {},
       -1},
      {"region beyond int",
       "12;Pong;MI;99999999999;45.46;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (id regione 2147483647 non valido)",
       {},
       {},
       -1},
      {"region of letters is foreign",
       "12;Pong;DE;abc\n",
       1,
       "",
       {},
       {{12, "Pong", 0, -1, 0x4544}},
       2},
      {"italian after foreign",
       fra + "12;Pong;MI;4;45.46;9.19\n",
       -1,
       "errore alla linea 2 nel file in input: atteso dato per db italia",
       {},
       {{2, "Paris TT", 0, -1, kFrance}},
       2},
      {"unknown province",
       "12;Pong;XY;4;45.46;9.19\n",
       1,
       "",
       {"Attenzione: alla linea 1 nel file in input: provincia: \"XY\" sconosciuta"},
       {{12, "Pong", 4, 0x5859, 0}},
       1},
      {"province of another region",
       "12;Pong;mi;13;41.9;12.5\n",
       -1,
       "errore alla linea 1 nel file in input: la provincia: \"mi\" non si trova nella regione 13 "
       "-> "
       "\"Lazio\", bensi' nella regione 4 -> \"Lombardia\"",
       {},
       {},
       1},
      {"province not letters",
       "12;Pong;M1;4;45.46;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (stringa provincia non valida)",
       {"Attenzione: alla linea 1 nel file in input: provincia: \"M1\" sconosciuta"},
       {},
       1},
      {"province of five letters",
       "12;Pong;ABCDE;4;45.46;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (stringa provincia non valida)",
       {"Attenzione: alla linea 1 nel file in input: provincia: \"ABCDE\" sconosciuta"},
       {},
       1},
      {"coordinates incomplete",
       "12;Pong;MI;4;45.46\n",
       -1,
       "errore alla linea 1 nel file in input (coordinate geografiche incomplete)",
       {},
       {},
       1},
      {"coordinates outside the box",
       "12;Pong;MI;4;50.1;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (coordinate geografiche inconsistenti)",
       {},
       {},
       1},
      {"coordinates not numbers",
       "12;Pong;MI;4;nord;est\n",
       -1,
       "errore alla linea 1 nel file in input (coordinate geografiche inconsistenti)",
       {},
       {},
       1},
      {"coordinates not a number",
       "12;Pong;MI;4;nan;9.19\n",
       -1,
       "errore alla linea 1 nel file in input (coordinate geografiche inconsistenti)",
       {},
       {},
       1},
      {"open sea with place",
       "12;Pong;MI;4;40.0;11.0; Lido \n",
       1,
       "",
       {"Attenzione: alla linea 1 nel file in input: le coordinate potrebbero cadere in mare "
        "aperto: "
        "Pong / Lido (MI) [40.000000,11.000000]"},
       {{12, "Pong", 4, kMilano, 0}},
       1},
      {"open sea without place",
       "12;Pong;MI;4;40.0;11.0\n",
       1,
       "",
       {"Attenzione: alla linea 1 nel file in input: le coordinate potrebbero cadere in mare "
        "aperto: "
        "Pong / <sconosciuta> (MI) [40.000000,11.000000]"},
       {{12, "Pong", 4, kMilano, 0}},
       1},
      {"same id twice",
       "12;Primo;MI;4;45.46;9.19\n12;Secondo;VA;4;45.8;8.8\n",
       1,
       "",
       {},
       {{12, "Secondo", 4, 0x5641, 0}},
       1},
      {"reading stops at a refused line",
       ita + "x;y\n" + "3;Dopo;MI;4;45.46;9.19\n",
       -1,
       "errore alla linea 2 nel file in input",
       {},
       {{1, "Milano TT", 4, kMilano, 0}},
       1},
  };
  for (const Case& c : cases) {
    // The cases share the same assertions, so this label is what tells which row of the table
    // failed.
    SCOPED_TRACE(c.what);
    TempFolder dir;
    CSocieta reg;
    // The capture has to exist before the import runs, and being local to the loop it starts empty
    // for the next case.
    LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Import(reg, dir, c.text), c.result);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reg.GetErrorText(), c.error);
    EXPECT_EQ(log.lines, c.warnings);
    std::string console;  // every warning is printed as well as logged
    for (const std::string& w : c.warnings) console += w + "\n";
    EXPECT_EQ(printed, console);
    EXPECT_EQ(reg.GetKind(), c.kind);
    // Stops here when the counts differ. With equal counts, finding the listed ids below also
    // proves that no other club was stored; in the case of the repeated id it shows that the
    // second line replaced the first.
    ASSERT_EQ(reg.ClubCount(), static_cast<int>(c.clubs.size()));
    for (const Club& want : c.clubs) {
      CSocieta::CSocRecord rec;
      ASSERT_TRUE(reg.GetClub(want.id, &rec)) << want.id;
      EXPECT_EQ(rec.name, want.name);
      EXPECT_EQ(rec.regionId, want.region);
      EXPECT_EQ(rec.provinceCode, want.province);
      EXPECT_EQ(rec.nationCode, want.nation);
      // Status 0 marks a club as it came from the federation's data; clubs added or changed by
      // hand get 1 or 2. An import also brings no players with it.
      EXPECT_EQ(rec.status, 0);
      EXPECT_EQ(rec.players, 0);
    }
  }
}

// Computes independently what the registry should report: one running CRC register over the name's
// bytes and then the id. The register is passed in and returned without a final inversion, so
// calls can be chained club after club in file order.
uint32_t Fingerprint(uint32_t reg, const std::string& name, int32_t id) {
  reg = Crc32Update(reg, name.data(), static_cast<int>(name.size()));
  // The id goes in lowest byte first, whatever the machine's own order: 300 is 0x12C and gives 2C
  // 01 00 00, and 70000 is 0x11170 and gives 70 11 01 00.
  const unsigned char b[4] = {static_cast<unsigned char>(id), static_cast<unsigned char>(id >> 8),
                              static_cast<unsigned char>(id >> 16),
                              static_cast<unsigned char>(id >> 24)};
  return Crc32Update(reg, b, 4);
}

TEST(ClubImport, HeaderFingerprintAndRepeatedImports) {
  TempFolder dir;
  CSocieta reg;
  reg.SetNotes("restano");
  const std::string path =
      dir.Write("a.txt", "300;\"Pong\";MI;4;45.46;9.19\n70000;Ping;VA;4;45.8;8.8\n");
  ASSERT_EQ(reg.ParseFile(path.c_str()), 1);
  EXPECT_EQ(reg.GetName(), "Database Ascii-Società");
  EXPECT_EQ(reg.GetSource(), path);
  EXPECT_EQ(reg.GetProvenance(), 1);
  EXPECT_EQ(reg.GetNotes(), "restano");
  // The chain begins at 0xFFFFFFFF, the value of a new registry. The name enters without the
  // quotes it had in the file, as the import removes them first.
  uint32_t want = Fingerprint(Fingerprint(0xFFFFFFFFu, "Pong", 300), "Ping", 70000);
  EXPECT_EQ(reg.GetFingerprint(), want);

  // A second import adds to the clubs and grows the fingerprint; a refused line does not
  // run the fingerprint. A club with players keeps its name.
  auto* member = new CMember(1);
  // Gives club 300 one player before the second import. That count is what makes the import keep
  // the old name while it still takes over the new region and province.
  member->SetClubId(300);
  reg.CountPlayers({member});
  // The member is let go as soon as it has been counted. The club holds just the number, as the
  // check for one player further down shows.
  CMemberRef::Adopt(member).Reset();
  // The first line updates club 300; the second is refused because latitude 50 lies outside the
  // accepted box. So the import fails as a whole and yet leaves its first change in place.
  const std::string second =
      dir.Write("b.txt", "300;Nuovo nome;VE;5;45.44;12.33\n9;Nove;MI;4;50;9\n");
  EXPECT_EQ(reg.ParseFile(second.c_str()), -1);
  // The fingerprint follows the name in the file, "Nuovo nome", even though the stored name
  // remains "Pong". Club 9 adds nothing to it, since its line was refused.
  want = Fingerprint(want, "Nuovo nome", 300);
  EXPECT_EQ(reg.GetFingerprint(), want);
  // The source already names the second file although its import failed.
  EXPECT_EQ(reg.GetSource(), second);
  CSocieta::CSocRecord rec;
  ASSERT_TRUE(reg.GetClub(300, &rec));
  EXPECT_EQ(rec.name, "Pong");
  EXPECT_EQ(rec.regionId, 5);
  EXPECT_EQ(rec.provinceCode, 0x5645);
  EXPECT_EQ(rec.players, 1);
  EXPECT_EQ(reg.ClubCount(), 2);

  // The error text is emptied when the next import opens; a file that cannot be opened gives
  // the reader's code and no message.
  EXPECT_EQ(reg.ParseFile(dir.File("missing.txt").c_str()), CAsciiParser::kCannotOpen);
  EXPECT_EQ(reg.GetErrorText(), "");
  EXPECT_EQ(reg.ClubCount(), 2);

  // The imported registry goes through the stored record unchanged.
  test::MemoryStream out;
  // Run after one good and two failed imports, so it also shows that those failures leave a
  // registry that can be stored and read again.
  ASSERT_EQ(reg.WriteSection(out), 1);
  test::MemoryStream in(out.Bytes());
  CSocieta copy;
  ASSERT_EQ(copy.ReadSection(in, 0x40034), 1);
  EXPECT_EQ(copy.GetFingerprint(), want);
  EXPECT_EQ(copy.GetClubName(300), "Pong");
}

// A change of kind is refused within one file but accepted between two imports. The registry can
// therefore hold an Italian and a foreign club together, with the kind telling of the latest
// import.
TEST(ClubImport, KindIsSettledAgainAtEachImport) {
  TempFolder dir;
  CSocieta reg;
  ASSERT_EQ(Import(reg, dir, "1;Milano TT;MI;4;45.46;9.19\n"), 1);
  EXPECT_EQ(reg.GetKind(), CSocieta::kKindItalian);
  // The next import starts with an unknown kind, so its first line decides again.
  ASSERT_EQ(Import(reg, dir, "2;Paris;FRA;0\n"), 1);
  EXPECT_EQ(reg.GetKind(), CSocieta::kKindInternational);
  EXPECT_EQ(reg.ClubCount(), 2);
}

TEST(ClubImport, LongFieldsAreNeverCut) {
  TempFolder dir;
  CSocieta reg;
  LogCapture log;
  // With 60000 letters the line still fits into the reader's buffer of 65536 bytes, so it arrives
  // in one piece and the whole field must turn up in the message.
  const std::string nation(60000, 'N');
  EXPECT_EQ(Import(reg, dir, "12;Pong;" + nation + ";0\n"), -1);
  EXPECT_EQ(reg.GetErrorText(),
            "errore alla linea 1 nel file in input: nazione abbrev. non valida [" + nation + "]");

  // A long province only warns; the log line is cut by the log itself.
  const std::string province(60000, 'P');
  // Two things happen to this line: the unknown province is logged, and then the line is refused
  // because 60000 letters do not pack into a code. Hence one log line as well as an error.
  EXPECT_EQ(Import(reg, dir, "12;Pong;" + province + ";4;45.46;9.19\n"), -1);
  EXPECT_EQ(reg.GetErrorText(),
            "errore alla linea 1 nel file in input (stringa provincia non valida)");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_LE(log.lines[0].size(), static_cast<size_t>(kLogMessageMaxLength));

  // A line longer than the reader's buffer arrives in pieces; each piece is a line.
  const std::string name(70000, 'a');
  // The first piece holds "13;" and a run of letters, so it has two fields and fails as a line
  // with too few.
  EXPECT_EQ(Import(reg, dir, "13;" + name + ";FRA;0\n"), -1);
  EXPECT_EQ(reg.GetErrorText(), "errore alla linea 1 nel file in input");
}

TEST(ClubImport, RefusesTheClubThatWouldReachTheLimit) {
  // 9998 clubs, then a file that adds one, updates one, and adds another.
  std::string text;
  // The limit itself is out of reach: with kMaxClubCount at 10000, a registry may hold 9999 clubs.
  // Stopping at 9998 leaves room for exactly one more.
  for (int i = 1; i <= kMaxClubCount - 2; ++i)
    text += std::to_string(i) + ";Club " + std::to_string(i) + ";FRA;0\n";
  TempFolder dir;
  CSocieta reg;
  ASSERT_EQ(Import(reg, dir, text), 1);
  ASSERT_EQ(reg.ClubCount(), kMaxClubCount - 2);
  const uint32_t before = reg.GetFingerprint();
  EXPECT_EQ(Import(reg, dir, "20000;Nuovo;DEU;0\n1;Aggiornato;FRA;0\n20001;Ancora;DEU;0\n"), -1);
  EXPECT_EQ(reg.GetErrorText(),
            "errore alla linea 3 nel file in input: troppe società (massimo 9999)");
  EXPECT_EQ(reg.ClubCount(), kMaxClubCount - 1);
  EXPECT_EQ(reg.GetClubName(1), "Aggiornato");
  // A null record pointer asks just whether the club is there.
  EXPECT_FALSE(reg.GetClub(20001, nullptr));
  EXPECT_EQ(reg.GetFingerprint(),
            Fingerprint(Fingerprint(before, "Nuovo", 20000), "Aggiornato", 1));
  // The Italian path refuses the same way.
  CSocieta ita;
  text.clear();
  for (int i = 1; i <= kMaxClubCount; ++i)
    text += std::to_string(i) + ";Club " + std::to_string(i) + ";MI;4;45.46;9.19\n";
  EXPECT_EQ(Import(ita, dir, text), -1);
  EXPECT_EQ(ita.GetErrorText(),
            "errore alla linea 10000 nel file in input: troppe società (massimo 9999)");
  EXPECT_EQ(ita.ClubCount(), kMaxClubCount - 1);
  // What the import built can be stored and read.
  test::MemoryStream out;
  ASSERT_EQ(ita.WriteSection(out), 1);
  test::MemoryStream in(out.Bytes());
  CSocieta copy;
  EXPECT_EQ(copy.ReadSection(in, 0x40034), 1);
}

TEST(ClubImport, CorruptionLoop) {
  // Mixes valid tokens with near misses such as an id one too large, numbers beyond the range of a
  // double and stray quotes. Purely random bytes would hardly get past the first checks.
  const char* pieces[] = {"12", "-4",    "999999999", "1000000000", "abc",    ";",    ";;",
                          "MI", "mi",    "FRA",       "XY",         "4",      "13",   "0",
                          "23", "45.46", "9.19",      "40.0",       "11.0",   "\"",   "\"\"",
                          " ",  "#",     "nan",       "1e400",      "-1e400", "Lido", "\t"};
  // A fixed seed makes the generator give the same files on each run, so a failing round can be
  // repeated.
  std::mt19937 rng(7031);
  TempFolder dir;
  LogCapture log;  // keeps the warnings out of the log file
  int imported = 0;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int lines = 1 + static_cast<int>(rng() % 12);
    for (int l = 0; l < lines; ++l) {
      const int parts = static_cast<int>(rng() % 16);
      for (int p = 0; p < parts; ++p) {
        if (rng() % 8 == 0) {
          // This can also produce a line feed or a zero byte, so a round may have more lines than
          // the loop asked for.
          text += static_cast<char>(rng() % 256);
        } else {
          text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
          if (rng() % 2 == 0) text += ';';
        }
      }
      text += rng() % 3 == 0 ? "\r\n" : "\n";
    }
    CSocieta reg;
    testing::internal::CaptureStdout();  // the warnings stay off the console
    const int r = Import(reg, dir, text);
    testing::internal::GetCapturedStdout();
    // The file can be opened, so these are the two results left, and an error text must be present
    // exactly when the result is -1.
    ASSERT_TRUE(r == 1 || r == -1) << r;
    EXPECT_EQ(r == -1, !reg.GetErrorText().empty());
    imported += reg.ClubCount();
    for (const auto& [id, rec] : reg.GetClubMap()) {
      // The accepted ids must stay clear of those MakeClubId invents, which begin at 0x40000000
      // (1073741824); the largest id taken from a file is 999999999.
      ASSERT_GE(id, 0);
      ASSERT_LT(id, kFederationClubIdLimit);
      ASSERT_TRUE(rec.regionId >= 0 && rec.regionId <= 22) << rec.regionId;
    }
  }
  // Guards the loop itself: if no round imported a club, the range checks above would have had
  // nothing to check.
  EXPECT_GT(imported, 0);
}

}  // namespace
}  // namespace qorn
