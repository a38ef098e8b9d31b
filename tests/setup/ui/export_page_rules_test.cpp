// The page "Export" of the meeting sheet: the identifiers and their checks, the results export of
// a played meeting and the file of the clubs and players changed in the database.
#include "setup/ui/export_page_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/societa.h"
#include "document/meeting.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/regions.h"
#include "platform/profile.h"
#include "setup_test_util.h"
#include "ui/validators.h"

namespace qorn {
namespace {

using ExportRules = CExportPageRules;

// Each test runs on a meeting with two played competitions, a database of four members and an
// empty club registry. Dialogs are scripted: a test queues on prompter_ the file choices and
// messages it expects before it calls the rule that raises them.
class ExportPageRulesTest : public test::SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // Three different identifiers, so that a swapped column in the exported lines would show up.
    meeting_.SetYearId(2024);
    meeting_.SetCommitteeId(7);
    meeting_.SetTournamentId(55);
    // A knock-out with its third place played to its end, and a promotional one (type id 111).
    for (const char* type : {"SM4", "SMB"}) {
      CGara* gara = test::AddGara(meeting_, type, type);
      gara->SetFormula(kFormulaKnockOut, 0, 2);
      // Four entrants in each competition give the counts checked below: 4 records for one
      // competition, 8 for both.
      Fill(*gara, 4);
      Draw(*gara);
      EXPECT_GT(gara->GetTournament()->Simulate(nullptr), 0);
    }
    for (int i = 0; i < 4; ++i) {
      database_.AddMember(
          CMemberRef::Adopt(test::NewPlayer(StringFormat("Socio%d", i), 500 + i, 12, 4)));
    }
  }

  // The meeting and the database must be destroyed before the base TearDown, which runs the count
  // of people left over. meeting_ and database_ refer to the freed objects from here on.
  void TearDown() override {
    meetingOwner_.reset();
    databaseOwner_.reset();
    SetupTest::TearDown();
  }

  void ExpectSay(const std::string& text, MessageKind kind) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }
  // Splits the file at each CR LF and drops the separators. For "a\r\nb\r\n", start moves 0, 3, 6
  // and ends at the text size, 6. A last line without CR LF leaves start short of the size and
  // fails the check, while an empty file gives no lines and passes.
  std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    const std::string text = ReadText(path);
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
      lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
  }

  // Both go before the fixture counts the people left over.
  std::unique_ptr<CManifestazione> meetingOwner_ = std::make_unique<CManifestazione>();
  std::unique_ptr<CDataBase> databaseOwner_ = std::make_unique<CDataBase>();
  // Members are initialised in declaration order, so the references have to stay below the owners
  // they are bound to.
  CManifestazione& meeting_ = *meetingOwner_;
  CDataBase& database_ = *databaseOwner_;
  CSocieta clubs_;
};

// One rules object goes through the whole test, so the year typed before the first export is still
// waiting when ApplyOk stores it at the end.
TEST_F(ExportPageRulesTest, ResultsExportUsesTheStoredIdentifiersAndRemembersThePromotionalTick) {
  ExportRules rules(&meeting_, &database_, &clubs_);
  rules.Load();
  EXPECT_EQ(rules.yearText, "2024");
  EXPECT_EQ(rules.tournamentText, "55");
  EXPECT_EQ(rules.committeeText, "7");
  EXPECT_TRUE(rules.excludePromotional);

  // Identifiers typed but not yet confirmed by the sheet's OK are not exported.
  rules.yearText = "2025";
  const std::string path = Path("risultati.csv");
  prompter_.ExpectSaveFile(ExportRules::kResultsFilter, path).WithDefaultExtension("csv");
  ExpectSay("Esportati 4 record", MessageKind::Information);
  EXPECT_EQ(rules.ExportResults(), 4);
  std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 4u);
  // rfind with position 0 can match only at the start, which makes it a prefix test. The committee
  // (7) comes before the tournament (55) in the file, and the year is still the stored 2024, not
  // the typed 2025.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("NULL;2024;7;55;", 0), 0u) << line;

  // Unticked: the promotional competition comes too, and the profile keeps the choice.
  rules.excludePromotional = false;
  prompter_.ExpectSaveFile(ExportRules::kResultsFilter, path);
  ExpectSay("Esportati 8 record", MessageKind::Information);
  EXPECT_EQ(rules.ExportResults(), 8);
  lines = Lines(path);
  ASSERT_EQ(lines.size(), 8u);
  // The first four lines belong to SM4, so index 4 is the first record of SMB, the second
  // competition added, with its type id 111.
  EXPECT_EQ(lines[4].rfind("NULL;2024;7;55;111;", 0), 0u) << lines[4];
  // The default passed is 1, so reading 0 proves that the export really wrote the choice.
  EXPECT_EQ(GetProfileInt("Settings", "FilterPropaganda", 1), 0);
  // A second rules object can learn the choice only from the profile. Loading works here without a
  // database or a registry.
  ExportRules again(&meeting_, nullptr, nullptr);
  again.Load();
  EXPECT_FALSE(again.excludePromotional);

  // A cancelled file choice writes nothing; a folder that does not exist is reported.
  prompter_.ExpectSaveFile(ExportRules::kResultsFilter, std::nullopt);
  // A cancelled choice returns 0 and shows no message, while a failed write returns -1 after its
  // error message.
  EXPECT_EQ(rules.ExportResults(), 0);
  prompter_.ExpectSaveFile(ExportRules::kResultsFilter, Path("manca/risultati.csv"));
  ExpectSay(ExportRules::kResultsError, MessageKind::Error);
  EXPECT_EQ(rules.ExportResults(), -1);

  // The sheet's OK stores what was typed.
  ASSERT_TRUE(rules.ApplyOk());
  // The exports neither stored the typed year nor put the old one back in the field.
  EXPECT_EQ(meeting_.GetYearId(), 2025);
  EXPECT_EQ(meeting_.GetTournamentId(), 55);
  EXPECT_EQ(meeting_.GetCommitteeId(), 7);
  prompter_.Verify();
}

TEST_F(ExportPageRulesTest, IdentifiersOutsideTheRangeKeepThePageOpen) {
  const std::string message = IntRangeMessage(0, ExportRules::kIdMax);
  struct Case {
    const char* year;
    const char* tournament;
    const char* committee;
    bool ok;
  };
  // The limits are inclusive: 0 and 2147483647 pass, while -1 and 2147483648 do not. Blanks around
  // a number are accepted, but an empty field or letters are refused. Each of the three fields is
  // wrong at least once.
  const Case cases[] = {
      {"2147483647", "0", " 12 ", true}, {"-1", "1", "1", false}, {"1", "2147483648", "1", false},
      {"1", "1", "abc", false},          {"", "1", "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.year) + "/" + c.tournament + "/" + c.committee);
    // The first case stores 2147483647, so without this reset the refused cases would not find
    // 2024 afterwards.
    meeting_.SetYearId(2024);
    ExportRules rules(&meeting_, nullptr, nullptr);
    rules.Load();
    rules.yearText = c.year;
    rules.tournamentText = c.tournament;
    rules.committeeText = c.committee;
    if (!c.ok) ExpectSay(message, MessageKind::Warning);
    EXPECT_EQ(rules.ApplyOk(), c.ok);
    // Verified inside the loop so that a missing message is reported under the trace of its own
    // case.
    prompter_.Verify();
    // All three fields are checked before anything is stored: with year "1" and tournament
    // "2147483648" the year is valid, yet the meeting keeps 2024.
    EXPECT_EQ(meeting_.GetYearId(), c.ok ? 2147483647 : 2024);
    if (c.ok) {
      EXPECT_EQ(meeting_.GetCommitteeId(), 12);
    }
  }
  // A bad identifier stops the results export before the file is asked for.
  ExportRules rules(&meeting_, nullptr, nullptr);
  rules.Load();
  rules.committeeText = "-5";
  ExpectSay(message, MessageKind::Warning);
  // No file choice is queued, and the result is 0, the same as for a cancelled choice.
  EXPECT_EQ(rules.ExportResults(), 0);
}

// The four members added in SetUp do not count as changes.
TEST_F(ExportPageRulesTest, NothingChangedDisablesTheChangesButtons) {
  ExportRules rules(&meeting_, &database_, &clubs_);
  rules.Load();
  EXPECT_EQ(rules.ChangeText(), "Modifiche: 0");
  EXPECT_FALSE(rules.ChangesEnabled());
  ExpectSay(ExportRules::kNoChanges, MessageKind::Information);
  EXPECT_EQ(rules.ExportChanges(), 0);
  // Called directly, without the dialog, the writer also returns 0 and does not create the file.
  EXPECT_EQ(rules.WriteChangesFile(Path("modifiche.csv")), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("modifiche.csv")));
}

TEST_F(ExportPageRulesTest, ChangesFileListsInsertedClubsAndChangedPlayers) {
  int32_t first = 0;
  int32_t second = 0;
  int32_t dropped = 0;
  const int32_t pv = StringToPackedCode("PV");
  // The quotes in the name check the escaping: the file must contain them doubled.
  ASSERT_EQ(clubs_.AddClub("Pong \"Pavia\"", 5, kClubNationItaly, pv, &first), 1);
  ASSERT_EQ(clubs_.AddClub("Tennistavolo Voghera", 5, kClubNationItaly, pv, &second), 1);
  // Inserted and deleted again: not listed.
  ASSERT_EQ(clubs_.AddClub("Effimera", 5, kClubNationItaly, pv, &dropped), 1);
  ASSERT_EQ(clubs_.RemoveClub(dropped), 1);
  CMember* changed = database_.MemberAt(2);
  // Setting the origin to 2 is what makes this member count as changed; the same 2 appears as the
  // status in its line of the file.
  changed->SetOrigin(2);

  ExportRules rules(&meeting_, &database_, &clubs_);
  rules.Load();
  // Two clubs and one player make 3; the club added and then removed is left out.
  EXPECT_EQ(rules.ChangeText(), "Modifiche: 3");
  EXPECT_TRUE(rules.ChangesEnabled());

  const std::string path = Path("modifiche.csv");
  prompter_.ExpectSaveFile(ExportRules::kChangesFilter, path).WithDefaultExtension("csv");
  ExpectSay("Esportati 3 elementi (fra societa' e giocatori)", MessageKind::Information);
  EXPECT_EQ(rules.ExportChanges(), 3);
  // The registry keeps its clubs in id order.
  const std::string region = RegionName(5);
  // Builds the expected line of a club inserted in this test, with status 1. The name is put in as
  // given, so the caller must pass it with its quotes already doubled.
  auto clubLine = [&](int position, int32_t id, const char* name) {
    return StringFormat("%d, %d, 1, \"%s\", %d, 5, \"PV\", \"%s\"\r\n", position, id, name,
                        kClubNationItaly, region.c_str());
  };
  const char* pong = "Pong \"\"Pavia\"\"";
  const char* voghera = "Tennistavolo Voghera";
  // The registry assigns the ids, so the expected order is worked out from them and not from the
  // order of insertion.
  const bool pongFirst = first < second;
  const std::string expected =
      "# lista societa' modificate o inserite ex-novo: 2\r\n"
      "# count, teamid, status, nome, nazione, regione, provincia, regione_str\r\n"
      "# " +
      std::string(69, '-') + "\r\n" +
      clubLine(1, pongFirst ? first : second, pongFirst ? pong : voghera) +
      clubLine(2, pongFirst ? second : first, pongFirst ? voghera : pong) +
      "\r\n\r\n"
      "# lista giocatori modificati o inseriti ex-novo: 1\r\n"
      "# count, intid, status, tessera, punti_naz, punti_reg., categoria, teamid, cognome, "
      "nome, cognome e nome, sesso, data, nazione\r\n"
      "# " +
      std::string(124, '-') + "\r\n" + "1, " + changed->GetChangeLogLine() + "\r\n\r\n\r\n";
  // The whole text is compared, so headings, dashes, blank lines and CR LF all count.
  EXPECT_EQ(ReadText(path), expected);
  EXPECT_EQ(changed->GetChangeLogLine().rfind(StringFormat("%d, 2, ", changed->GetUniqueId()), 0),
            0u);

  // A club gone since the page started leaves its position empty.
  const int32_t gone = pongFirst ? first : second;
  const int32_t kept = pongFirst ? second : first;
  // Removed after Load, so the rules still hold the club in the list they took then.
  ASSERT_EQ(clubs_.RemoveClub(gone), 1);
  // One club and the player are left.
  EXPECT_EQ(rules.WriteChangesFile(path), 2);
  const std::string text = ReadText(path);
  // The remaining club keeps number 2 and does not move up to 1. The leading CR LF ties the match
  // to the start of a line.
  EXPECT_NE(text.find(StringFormat("\r\n2, %d, 1, ", kept)), std::string::npos) << text;
  EXPECT_EQ(text.find(StringFormat("\r\n1, %d, ", gone)), std::string::npos) << text;

  // One item: "elemento"; a file that cannot be written is reported and the old one stays.
  changed->SetOrigin(0);
  ASSERT_EQ(clubs_.RemoveClub(kept), 1);
  int32_t only = 0;
  ASSERT_EQ(clubs_.AddClub("Sola", 5, kClubNationItaly, pv, &only), 1);
  // The list of changes is taken by Load, so a new object is needed to see only "Sola": the
  // player's origin is back to 0 and both earlier clubs are gone.
  ExportRules one(&meeting_, &database_, &clubs_);
  one.Load();
  ASSERT_EQ(one.ChangeCount(), 1);
  prompter_.ExpectSaveFile(ExportRules::kChangesFilter, path);
  ExpectSay("Esportati 1 elemento (fra societa' e giocatori)", MessageKind::Information);
  EXPECT_EQ(one.ExportChanges(), 1);
  prompter_.ExpectSaveFile(ExportRules::kChangesFilter, Path("manca/modifiche.csv"));
  ExpectSay(ExportRules::kChangesError, MessageKind::Error);
  EXPECT_EQ(one.ExportChanges(), -1);

  // "Mostra" hands the database and the registry to the viewer.
  const CDataBase* shownDb = nullptr;
  const CSocieta* shownClubs = nullptr;
  // The viewer is a callback, so the test can record the pointers and check that they are the
  // page's own objects, not copies.
  one.ShowChanges([&](const CDataBase* db, const CSocieta* clubs) {
    shownDb = db;
    shownClubs = clubs;
  });
  EXPECT_EQ(shownDb, &database_);
  EXPECT_EQ(shownClubs, &clubs_);
}

}  // namespace
}  // namespace qorn
