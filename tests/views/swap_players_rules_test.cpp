// The swap panels' rules over drawn competitions: the rows of a knock-out of 16 (and of 13, with
// byes) and of a Top AB, the pairwise swap with its refusals and questions, what "Conferma"
// writes, and the position CSV export and import with every refusal of a file.
#include "views/swap_players_rules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_helpers.h"
#include "support/temp_env.h"
#include "swap_players_test_util.h"

namespace qorn {
namespace {

using test::SwapDocTest;

// ---------------------------------------------------------------------------------------------
// Knock-out of 16

class SwapEliminTest : public SwapDocTest {
 protected:
  // The base SetUp runs first because it makes doc_, whose meeting MakeKnockout adds the
  // competition to. The sheet exists only once the draw is made, so it is fetched last.
  void SetUp() override {
    SwapDocTest::SetUp();
    gara_ = MakeKnockout("SMO", 16);
    sheet_ = Sheet(gara_);
  }
  // Reads the player recorded at the leaf itself, which is a separate place from the participant
  // held by the first-round match. Tests compare both, since Confirm has to change both. The index
  // is not checked, so it must lie from 0 to 15.
  CMember* Entrant(int leaf) const {
    return sheet_->GetLeaves()[static_cast<size_t>(leaf)]->GetEntrant();
  }
  // A leaf has no match of its own; the match sits on its parent node, which two neighbouring
  // leaves share. Leaves 4 and 5, for example, give the same match, with leaf 4 on side 0 and leaf
  // 5 on side 1.
  CTMatch* MatchOf(int leaf) const {
    return sheet_->GetLeaves()[static_cast<size_t>(leaf)]->GetParent()->GetMatch();
  }
  // The participant of the position in its first-round match.
  CMember* AtPosition(int leaf) const { return MatchOf(leaf)->GetParticipant(leaf % 2); }
  // Queues one expected message together with its answer, so it must be called before the action
  // that shows the message, once for each showing.
  void Say(const std::string& text, MessageKind kind = MessageKind::Plain) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }
  // Queues a yes/no question in the same way; the answer given here decides whether the swap under
  // test goes ahead.
  void Ask(const std::string& text, Answer answer) {
    prompter_.ExpectMessage(text, MessageKind::Question, MessageButtons::YesNo, answer);
  }
  // Looks the name up at the moment of the call. Until Confirm the leaf keeps its player, so
  // Name(1) still gives the player drawn at position 1 even after the panel's rows were swapped.
  std::string Name(int leaf) const { return Entrant(leaf)->GetDisplayName(true); }
  // The rows' members, for comparing before and after.
  static std::vector<CMember*> Members(const CSwapPlayersRules& rules) {
    // Collects bare pointers in row order, so comparing two such lists checks who stands where and
    // not merely what the names read.
    std::vector<CMember*> out;
    for (int r = 0; r < rules.GetRowCount(); ++r) out.push_back(rules.GetRow(r).member);
    return out;
  }
  // Sends the match of a position on through the format, won by its first side.
  void DecideThroughFormat(int leaf) {
    // The result is put on a copy and handed to StoreNodeMatch, which stores it and sends the
    // winner on to the next round. Changing the node's own match directly would leave the next
    // round without its player.
    CGTree* node = sheet_->GetLeaves()[static_cast<size_t>(leaf)]->GetParent();
    CTMatch copy(*node->GetMatch());
    Decide(&copy, 0);
    // A result below 1 means the format refused the match. ASSERT leaves only this helper, so a
    // failure is recorded but the calling test runs on.
    ASSERT_GE(gara_->GetTournament()->StoreNodeMatch(node, copy), 1);
  }

  CGara* gara_ = nullptr;
  CTreeTable* sheet_ = nullptr;
};

TEST_F(SwapEliminTest, OpeningShowsEveryPositionInBracketOrder) {
  // The status is set before Open because the panel takes its bound flags when it fills its rows.
  MatchOf(2)->SetStatus(kMatchInProgress);
  CSwapEliminRules rules(sheet_);
  EXPECT_EQ(rules.GetTitle(), "Scambio giocatori nell'eliminatoria");
  EXPECT_EQ(rules.GetFileFilter(), "Import Base Tabellone (*.csv)|*.csv||");
  EXPECT_EQ(rules.GetKind(), 2);
  // Open returns the number of rows. The check is an ASSERT because the loop below reads 16 rows
  // by index.
  ASSERT_EQ(rules.Open(), 16);
  EXPECT_FALSE(rules.IsOkShown());
  for (int r = 0; r < 16; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(rules.GetRow(r).member, Entrant(r));
    EXPECT_EQ(rules.GetRow(r).member, AtPosition(r));
    EXPECT_EQ(rules.RowNumberText(r), std::to_string(r + 1));
    EXPECT_EQ(rules.RowName(r), Name(r));
    // Leaf 2's match also holds leaf 3, so one match under way binds two rows. It does not make
    // them decided, as the last check of the loop shows.
    const bool bound = r == 2 || r == 3;
    EXPECT_EQ(rules.IsRowBound(r), bound);
    EXPECT_EQ(rules.RowTextColour(r), bound ? 0xFF0000u : 0u);
    // The background alternates by match and not by row: rows 0 and 1 are grey, 2 and 3 white, 4
    // and 5 grey again, so that opponents stand out as a pair.
    EXPECT_EQ(rules.RowBackgroundColour(r), r % 4 < 2 ? 0xE8E8E8u : 0xFFFFFFu);
    EXPECT_FALSE(rules.IsRowDecided(r));
  }
}

TEST_F(SwapEliminTest, ASwapNeedsExactlyTwoRows) {
  CSwapEliminRules rules(sheet_);
  rules.Open();
  const auto before = Members(rules);
  // In turn: nothing selected, one row, three rows, the same row twice, a row below the range and
  // a row just past the last, which is 15. Each gets the same message, so one is queued per round
  // of the loop.
  for (const std::vector<int>& selected :
       std::vector<std::vector<int>>{{}, {3}, {1, 2, 3}, {4, 4}, {-1, 2}, {2, 16}}) {
    Say(CSwapPlayersRules::kSelectTwoText);
    EXPECT_FALSE(rules.Swap(selected));
  }
  EXPECT_EQ(Members(rules), before);
  EXPECT_FALSE(rules.IsOkShown());
}

TEST_F(SwapEliminTest, SwapsReachTheSheetOnlyOnConfirm) {
  CMember* p0 = Entrant(0);
  CMember* p1 = Entrant(1);
  CMember* p5 = Entrant(5);
  {
    // Cancelled: the rows are thrown away.
    CSwapEliminRules rules(sheet_);
    rules.Open();
    // The swap itself succeeds here; leaving the block without Confirm is what stands for
    // cancelling.
    ASSERT_TRUE(rules.Swap({5, 0}));
  }
  EXPECT_EQ(AtPosition(0), p0);
  CSwapEliminRules rules(sheet_);
  rules.Open();
  // Rows 0, 1 and 5 start as p0, p1, p5. This swap makes them p5, p1, p0, and the next one, of
  // rows 0 and 1, makes them p1, p5, p0, which is what the sheet must hold after Confirm. The
  // higher row is named first to show that the order of selection does not matter.
  ASSERT_TRUE(rules.Swap({5, 0}));
  EXPECT_TRUE(rules.IsOkShown());
  EXPECT_EQ(rules.GetRow(0).member, p5);
  // The row already shows p5 while the match still has p0: swaps live in the panel's rows alone
  // until Confirm.
  EXPECT_EQ(AtPosition(0), p0);
  // Both sides of one match.
  ASSERT_TRUE(rules.Swap({0, 1}));
  ASSERT_TRUE(rules.Confirm());
  EXPECT_EQ(AtPosition(0), p1);
  EXPECT_EQ(AtPosition(1), p5);
  EXPECT_EQ(AtPosition(5), p0);
  // Confirm has to write the leaves as well as the matches, or the sheet would name one player at
  // a position and the match another.
  EXPECT_EQ(Entrant(1), p5);
  EXPECT_EQ(Entrant(5), p0);
  EXPECT_EQ(MatchOf(0)->GetStatus(), kMatchPlayable);
}

TEST_F(SwapEliminTest, BoundPlayersMoveOnlyAfterTheQuestion) {
  // Two matches under way bind rows 0 and 1 and rows 4 and 5. Rows 2 and 3 stay free, so the test
  // can pair a bound player with a free one and with another bound one.
  MatchOf(0)->SetStatus(kMatchInProgress);
  MatchOf(0)->SetSetsWon(0, 1);
  MatchOf(4)->SetStatus(kMatchInProgress);
  CMember* p1 = Entrant(1);
  CMember* p2 = Entrant(2);
  CMember* p4 = Entrant(4);
  CSwapEliminRules rules(sheet_);
  rules.Open();
  // Only row 1 is bound, so the question names that player alone. Answering No must leave the rows
  // as they were and Ok hidden.
  Ask(StringFormat(CSwapPlayersRules::kOneBoundFormat, Name(1).c_str()), Answer::No);
  EXPECT_FALSE(rules.Swap({2, 1}));
  EXPECT_FALSE(rules.IsOkShown());
  // The names come in row order, 1 before 4, although the rows are selected as 4 and 1.
  Ask(StringFormat(CSwapPlayersRules::kTwoBoundFormat, Name(1).c_str(), Name(4).c_str()),
      Answer::Yes);
  ASSERT_TRUE(rules.Swap({4, 1}));
  // The flag travels with the player.
  EXPECT_TRUE(rules.IsRowBound(1));
  // After the last swap p1 stands in row 4, so he is the bound player the question names, and p2
  // in row 2 is the free one. Swapping them leaves p4 in row 1, p1 in row 2 and p2 in row 4.
  Ask(StringFormat(CSwapPlayersRules::kOneBoundFormat, p1->GetDisplayName(true).c_str()),
      Answer::Yes);
  ASSERT_TRUE(rules.Swap({2, 4}));
  // Row 4 belongs to a match under way, yet it is no longer bound, because the free p2 now stands
  // there.
  EXPECT_FALSE(rules.IsRowBound(4));
  EXPECT_TRUE(rules.IsRowBound(2));
  ASSERT_TRUE(rules.Confirm());
  EXPECT_EQ(AtPosition(1), p4);
  EXPECT_EQ(AtPosition(2), p1);
  EXPECT_EQ(AtPosition(4), p2);
  // The match under way keeps its score.
  EXPECT_EQ(MatchOf(0)->GetStatus(), kMatchInProgress);
  EXPECT_EQ(MatchOf(0)->GetSetsWon(0), 1);
}

TEST_F(SwapEliminTest, PlayersOfADecidedMatchNeverMove) {
  DecideThroughFormat(0);
  CMember* winner = Entrant(0);
  // Checks that the winner really reached the first side of the next match. That is why neither
  // player may move any more: the later round already rests on this result.
  ASSERT_EQ(sheet_->GetLeaves()[0]->GetParent()->GetParent()->GetMatch()->GetParticipant(0),
            winner);
  CSwapEliminRules rules(sheet_);
  rules.Open();
  EXPECT_TRUE(rules.IsRowDecided(0));
  // The loser's row is held as well, since moving him would change who played the decided match.
  EXPECT_TRUE(rules.IsRowBound(1));
  const auto before = Members(rules);
  // Refused before any question, for the winner as for the loser.
  Say(StringFormat(CSwapPlayersRules::kDecidedFormat, Name(0).c_str()));
  // Row 6 is free, so the refusal can only come from row 0, and the message names that player
  // whichever row was selected first.
  EXPECT_FALSE(rules.Swap({6, 0}));
  Say(StringFormat(CSwapPlayersRules::kDecidedFormat, Name(1).c_str()));
  EXPECT_FALSE(rules.Swap({7, 1}));
  EXPECT_EQ(Members(rules), before);
  EXPECT_FALSE(rules.IsOkShown());
}

TEST_F(SwapEliminTest, ConfirmWritesNothingWhenADecidedPositionWouldChange) {
  CMember* p0 = Entrant(0);
  CMember* p6 = Entrant(6);
  CSwapEliminRules rules(sheet_);
  rules.Open();
  // Position 0 is still open when the rows are taken, so the panel accepts this swap. Its view of
  // the match goes stale only with the result stored below.
  ASSERT_TRUE(rules.Swap({6, 0}));
  // This swap touches no decided match and could be written on its own. It is here because Confirm
  // refuses the rows as a whole and does not write the part that would still be allowed.
  ASSERT_TRUE(rules.Swap({2, 3}));
  // The match was decided after the panel took its rows.
  DecideThroughFormat(0);
  Say(CSwapPlayersRules::kApplyRefusedText);
  // Confirm looks at the matches as they stand now and not at the flags taken by Open; otherwise
  // the swap of rows 6 and 0 would overwrite a decided match.
  EXPECT_FALSE(rules.Confirm());
  EXPECT_EQ(AtPosition(0), p0);
  EXPECT_EQ(AtPosition(6), p6);
  EXPECT_EQ(Entrant(6), p6);
}

// ---- Export ----

TEST_F(SwapEliminTest, ExportWritesEveryPositionWithItsId) {
  // Binds rows 2 and 3, so that exactly two lines of the export carry the trailing remark.
  MatchOf(2)->SetStatus(kMatchInProgress);
  CSwapEliminRules rules(sheet_);
  rules.Open();
  const std::string path = Path("base.csv");
  ASSERT_EQ(rules.ExportCsv(path), 1);
  const std::string text = test::TempFolder::Read(path);
  std::string expected = "# export CSV giocatori nel tabellone\r\n#\r\n";
  for (int r = 0; r < 16; ++r) {
    // Each line holds the position counted from 1, the id padded to six places and the quoted
    // name. An id of 42 comes out as four spaces and 42, which keeps the columns aligned.
    expected +=
        StringFormat("  %d,     %6d, \"%s\"%s\r\n", r + 1, Entrant(r)->GetUniqueId(),
                     Name(r).c_str(), r == 2 || r == 3 ? ",  // vincolato non muovere" : "");
    // A blank line follows each odd row, so the two players of a match stand together in the file.
    if (r % 2 == 1) expected += "\r\n";
  }
  EXPECT_EQ(text, expected);

  // A path that cannot be written.
  EXPECT_EQ(rules.ExportCsv(Path("no/such/folder/base.csv")), 0);
  // The suggested file name is built from the competition code, SMO giving SMO.csv. The chosen
  // folder does not exist, so the export returns 0, and that number appears in the message.
  prompter_.ExpectSaveFile("Import Base Tabellone (*.csv)|*.csv||", Path("no/such/base.csv"))
      .WithDefaultExtension("csv")
      .WithInitialName("SMO.csv");
  Say("Operazione fallita (codice: 0)");
  rules.SetCompetitionCode("SMO");
  rules.RunExport();
  // No path stands for a cancelled dialog; nothing is written and no message is queued.
  prompter_.ExpectSaveFile("Import Base Tabellone (*.csv)|*.csv||", std::nullopt);
  rules.RunExport();
}

TEST_F(SwapEliminTest, ExportedNamesCannotBreakTheFileOrBecomeFormulas) {
  // The three names try a leading equals sign with quotes inside, a leading at sign and a line
  // break. Spreadsheets take a cell that starts with either sign as a formula, and a line break
  // would split the record in two.
  Entrant(0)->SetName("=HYPERLINK(\"http://x\";\"y\")");
  Entrant(1)->SetName("@Somma");
  Entrant(2)->SetName("Riga\r\nspezzata");
  CSwapEliminRules rules(sheet_);
  rules.Open();
  const std::string text = rules.CsvText();
  // The apostrophe in front makes the cell plain text, and each quote inside the name is doubled
  // so that the field ends where it should.
  EXPECT_NE(text.find(", \"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(", \"'@Somma\"\r\n"), std::string::npos);
  // Carriage return and line feed each become a space, hence the two spaces in the middle of the
  // name.
  EXPECT_NE(text.find(", \"Riga  spezzata\"\r\n"), std::string::npos);
  // It still imports whole.
  ASSERT_EQ(rules.ExportCsv(Path("base.csv")), 1);
  Say("Base tabellone modificata secondo file fornito", MessageKind::Information);
  EXPECT_TRUE(rules.ImportCsv(Path("base.csv")));
}

TEST(SwapCsvFileName, IsOnePlainNameComponent) {
  // Leading dots are dropped, each slash, backslash, colon or control character becomes an
  // underscore, and an empty result becomes a single underscore. So "../../etc/x" loses its first
  // two dots and turns into "_.._etc_x", while "..." has nothing left and gives "_". Spaces and
  // letters outside ASCII are kept.
  const std::pair<const char*, const char*> cases[] = {{"SMO", "SMO.csv"},
                                                       {"../../etc/x", "_.._etc_x.csv"},
                                                       {"a/b\\c:d", "a_b_c_d.csv"},
                                                       {"...", "_.csv"},
                                                       {"", "_.csv"},
                                                       {"SM\nO", "SM_O.csv"},
                                                       {"Gara 1ª", "Gara 1ª.csv"}};
  for (const auto& [code, name] : cases) EXPECT_EQ(SwapCsvFileName(code), name) << code;
}

// ---- Import ----

TEST_F(SwapEliminTest, AnUneditedExportImportsWithoutExchanges) {
  CSwapEliminRules rules(sheet_);
  rules.Open();
  const auto before = Members(rules);
  ASSERT_EQ(rules.ExportCsv(Path("base.csv")), 1);
  prompter_.ExpectOpenFile("Import Base Tabellone (*.csv)|*.csv||", Path("base.csv"))
      .WithDefaultExtension("csv");
  Say("Base tabellone modificata secondo file fornito", MessageKind::Information);
  EXPECT_TRUE(rules.RunImport());
  EXPECT_EQ(Members(rules), before);
  // An accepted file brings up Ok even when it moved nobody.
  EXPECT_TRUE(rules.IsOkShown());
  prompter_.ExpectOpenFile("Import Base Tabellone (*.csv)|*.csv||", std::nullopt);
  // Cancelling the file dialog returns false without a message, unlike a file that was refused.
  EXPECT_FALSE(rules.RunImport());
}

TEST_F(SwapEliminTest, AnEditedFileRearrangesTheRows) {
  CSwapEliminRules rules(sheet_);
  rules.Open();
  std::vector<CMember*> order = Members(rules);
  // Two exchanges, 0 with 15 and 3 with 8, give the order the file asks for. The import has to
  // work out the exchanges itself, since the file holds only the final order.
  std::swap(order[0], order[15]);
  std::swap(order[3], order[8]);
  std::string text = "# edited by hand\n\n";
  for (size_t i = 0; i < order.size(); ++i) {
    // The lines differ from an export on purpose: no padding, bare line feeds and the same name
    // for everybody. The import must go by the ids alone and pass over the comment and the blank
    // line above.
    text += StringFormat("%zu,%d,\"x\"\n", i + 1, order[i]->GetUniqueId());
  }
  WriteFile(Path("edit.csv"), text);
  Say("Base tabellone modificata secondo file fornito", MessageKind::Information);
  ASSERT_TRUE(rules.ImportCsv(Path("edit.csv")));
  EXPECT_EQ(Members(rules), order);
  ASSERT_TRUE(rules.Confirm());
  for (int r = 0; r < 16; ++r) EXPECT_EQ(AtPosition(r), order[static_cast<size_t>(r)]);
}

TEST_F(SwapEliminTest, ARefusedFileChangesNoRow) {
  CSwapEliminRules rules(sheet_);
  rules.Open();
  const auto before = Members(rules);
  std::vector<std::string> lines;
  for (int r = 15; r >= 0; --r) {
    lines.push_back(StringFormat("  %d,     %6d, \"n\"", 16 - r, Entrant(r)->GetUniqueId()));
  }
  const auto fileWith = [&](int index, const std::string& line) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      text += (static_cast<int>(i) == index ? line : lines[i]) + "\r\n";
    }
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const std::string id0 = std::to_string(Entrant(15)->GetUniqueId());
  // The faults in a single line are reported with its number, whereas a wrong number of lines, 15
  // or 17 for 16 rows, is reported for the file as a whole. The shorter file is cut where the line
  // of position 16 begins. The large id exceeds 2147483647, the most a 32-bit int holds.
  const std::vector<Case> cases = {
      {"one field", fileWith(3, "  4"), "Linea: 4, errore: troppi pochi campi"},
      {"commas only", fileWith(0, ",,,"), "Linea: 1, errore: troppi pochi campi"},
      {"negative id", fileWith(5, "6, -1000, \"n\""), "Linea: 6, errore: valore ID non valido"},
      {"id beyond an int", fileWith(5, "6, 99999999999, \"n\""),
       "Linea: 6, errore: valore ID non valido"},
      {"repeated id", fileWith(2, "3, " + id0), "Linea: 3, errore: valore ID ripetuto"},
      {"a line longer than the reader's", fileWith(1, "2, 5, \"" + std::string(70000, 'a') + "\""),
       "Linea: 2, errore: linea troppo lunga"},
      {"one line fewer", fileWith(-1, "").substr(0, fileWith(-1, "").rfind("  16,")),
       "Dati corrotti #1"},
      {"one line more", fileWith(-1, "") + "17, 0, \"<X>\"\r\n", "Dati corrotti #1"},
  };
  // One panel serves all the cases, so each file also has to leave the rows fit for the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Path("bad.csv"), c.text);
    Say(c.message);
    EXPECT_FALSE(rules.ImportCsv(Path("bad.csv")));
    EXPECT_EQ(Members(rules), before);
    EXPECT_FALSE(rules.IsOkShown());
  }
  Say("File non trovato");
  EXPECT_FALSE(rules.ImportCsv(Path("missing.csv")));
}

TEST_F(SwapEliminTest, AnImportStopsAtAnUnknownOrBoundPlayerKeepingWhatItDid) {
  // Binds rows 6 and 7; the first file leaves both in place, and the second tries to move row 6.
  MatchOf(6)->SetStatus(kMatchInProgress);
  CSwapEliminRules rules(sheet_);
  rules.Open();
  const auto original = Members(rules);
  const auto write = [&](const std::vector<int32_t>& ids) {
    std::string text;
    // A position and an id are enough for a line; the name may be missing.
    for (size_t i = 0; i < ids.size(); ++i) text += StringFormat("%zu, %d\n", i + 1, ids[i]);
    WriteFile(Path("ids.csv"), text);
  };
  std::vector<int32_t> ids;
  for (CMember* m : original) ids.push_back(m->GetUniqueId());

  // Rows 0 and 1 exchanged, then row 2 asks for a player who is not in the draw.
  std::vector<int32_t> unknown = ids;
  std::swap(unknown[0], unknown[1]);
  unknown[2] = 777777;
  write(unknown);
  // The row in this message counts from 0, unlike the line numbers of the other refusals, and the
  // name is that of the player standing in the row that could not be filled.
  Say(StringFormat("Dati corrotti: i=2, %s (si consiglia di ricaricare)", Name(2).c_str()));
  EXPECT_FALSE(rules.ImportCsv(Path("ids.csv")));
  // An unknown id is found only while the rows are being exchanged, so the earlier exchange of
  // rows 0 and 1 stays. That is why the message advises loading again, and Ok stays hidden.
  EXPECT_EQ(rules.GetRow(0).member, original[1]);
  EXPECT_EQ(rules.GetRow(1).member, original[0]);
  EXPECT_FALSE(rules.IsOkShown());

  // Moving a bound player (row 6) is refused by his name.
  std::vector<int32_t> bound = ids;
  // This file starts from the rows the last one left, with 0 and 1 exchanged. It lists those two
  // in their first order, so the import puts them back before it reaches row 3, which asks for the
  // bound player of row 6.
  std::swap(bound[3], bound[6]);
  write(bound);
  // The import refuses a bound player outright, where Swap would ask and could go on.
  Say(StringFormat("Impossibile effettuare lo scambio, il giocatore \"%s\" e' vincolato",
                   Name(6).c_str()));
  EXPECT_FALSE(rules.ImportCsv(Path("ids.csv")));
  // The exchange done before the refusal is kept again, this time bringing row 0 back to its first
  // player.
  EXPECT_EQ(rules.GetRow(0).member, original[0]);
  EXPECT_EQ(rules.GetRow(3).member, original[3]);
}

// ---------------------------------------------------------------------------------------------
// Knock-out with byes

TEST_F(SwapDocTest, EmptyPositionsExportAsZeroAndImportBack) {
  CGara* gara = MakeKnockout("SMB", 13);
  CTreeTable* sheet = Sheet(gara);
  CSwapEliminRules rules(sheet);
  ASSERT_EQ(rules.Open(), 16);
  int empty = 0;
  for (int r = 0; r < 16; ++r) {
    // A position without a player is a row whose member is null, so nothing may be read from it
    // before this test.
    if (rules.GetRow(r).member != nullptr) continue;
    ++empty;
    EXPECT_EQ(rules.RowName(r), "< X >");
    EXPECT_FALSE(rules.IsRowBound(r));
  }
  // A draw of 16 positions for 13 players leaves 16 - 13 = 3 empty.
  EXPECT_EQ(empty, 3);
  const std::string text = rules.CsvText();
  // An empty position is written with the id 0 and a name without the spaces shown on screen. The
  // ten spaces are the five after the comma and five of padding to six places.
  EXPECT_NE(text.find("          0, \"<X>\"\r\n"), std::string::npos) << text;
  ASSERT_EQ(rules.ExportCsv(Path("byes.csv")), 1);
  prompter_.ExpectMessage("Base tabellone modificata secondo file fornito",
                          MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  // The id 0 appears three times in this file and is not refused as repeated, because it marks an
  // empty position and not a player.
  EXPECT_TRUE(rules.ImportCsv(Path("byes.csv")));
}

// ---------------------------------------------------------------------------------------------
// Top AB

class SwapTopABTest : public SwapDocTest {
 protected:
  void SetUp() override {
    SwapDocTest::SetUp();
    gara_ = MakeTopAB("SFT");
    play_ = Play(gara_);
    // Play returns null when the tournament's play is not a Top AB, and the tests use the pointer
    // without checking it again.
    ASSERT_NE(play_, nullptr);
  }
  CMember* AtPosition(int row) const {
    // Two rows make one match of the first stage: row 5 is match 5 / 2 = 2, side 5 % 2 = 1.
    return play_->GetStageMatch(0, row / 2)->GetParticipant(row % 2);
  }
  // Rows of real players whose matches are still open, in different matches.
  std::vector<int> FreeRows(const CSwapPlayersRules& rules) const {
    // The rows come in ascending order and two of them can belong to one match, so a caller that
    // needs different matches compares r / 2.
    std::vector<int> rows;
    for (int r = 0; r < rules.GetRowCount(); ++r) {
      if (!rules.IsRowBound(r)) rows.push_back(r);
    }
    return rows;
  }

  CGara* gara_ = nullptr;
  CTopABPlay* play_ = nullptr;
};

TEST_F(SwapTopABTest, AttachesOnlyToATopABInItsTopStage) {
  CSwapTopABRules rules;
  EXPECT_TRUE(rules.Attach(gara_->GetTournament()));
  EXPECT_EQ(rules.GetPlay(), play_);
  EXPECT_FALSE(rules.Attach(nullptr));
  EXPECT_FALSE(rules.Attach(MakeKnockout("SMO", 8)->GetTournament()));
  // This competition has the Top X formula and is drawn, but its groups are not played and it is
  // not stepped forward, so it is still in the group phase.
  CGara* early = test::AddGara(doc_->Meeting(), "SMN", "SFE");
  early->SetFormula(kFormulaTopX, 171, 0);
  early->SetGroupSize(4);
  Fill(*early, 16);
  Draw(*early);
  EXPECT_FALSE(IsTopABInTopXPhase(early->GetTournament()));
  EXPECT_FALSE(rules.Attach(early->GetTournament()));
  // A refused Attach also lets go of the play taken by the earlier successful one, so the panel
  // cannot go on working on the wrong competition.
  EXPECT_EQ(rules.GetPlay(), nullptr);
}

TEST_F(SwapTopABTest, RowsFollowTheFirstRound) {
  CSwapTopABRules rules;
  ASSERT_TRUE(rules.Attach(gara_->GetTournament()));
  EXPECT_EQ(rules.GetTitle(), "Scambio giocatori nel TopAB");
  EXPECT_EQ(rules.GetFileFilter(), "Import Base TopAB (*.csv)|*.csv||");
  EXPECT_EQ(rules.GetKind(), 3);
  ASSERT_EQ(rules.Open(), 2 * play_->GetStageMatchCount(0));
  for (int r = 0; r < rules.GetRowCount(); ++r) {
    SCOPED_TRACE(r);
    CMember* m = AtPosition(r);
    EXPECT_EQ(rules.GetRow(r).member, m);
    // A placeholder stands for a bye. It is no player who could be moved, so its row has to be
    // bound and decided from the start.
    if (m != nullptr && m->IsPlaceholder()) {
      EXPECT_TRUE(rules.IsRowBound(r));
      EXPECT_TRUE(rules.IsRowDecided(r));
      EXPECT_EQ(rules.RowTextColour(r), 0xFF0000u);
    }
  }
  EXPECT_GE(FreeRows(rules).size(), 4u);
}

TEST_F(SwapTopABTest, SwapsReachThePlayOnConfirm) {
  CSwapTopABRules rules;
  ASSERT_TRUE(rules.Attach(gara_->GetTournament()));
  rules.Open();
  const std::vector<int> free = FreeRows(rules);
  const int a = free.front();
  const int b = free.back();
  // With both rows in one match the swap would only change sides and would not show that players
  // move between matches.
  ASSERT_NE(a / 2, b / 2);
  int c = -1;
  for (int r : free) {
    // Looks for a free row in a third match and keeps the last one found.
    if (r / 2 != a / 2 && r / 2 != b / 2) c = r;
  }
  ASSERT_GE(c, 0);
  CMember* pa = AtPosition(a);
  CMember* pb = AtPosition(b);
  // A match under way: its player is bound and moves after the question.
  CTMatch* running = play_->GetStageMatch(0, c / 2);
  running->SetStatus(kMatchInProgress);
  // The flags are taken by Open, so the rows are read again after the match got under way;
  // otherwise row c would still count as free and no question would come.
  rules.Open();
  CMember* pc = AtPosition(c);
  // The rows a, b, c start as pa, pb, pc. This swap makes them pb, pa, pc, and the one of c and a
  // below makes them pc, pa, pb.
  ASSERT_TRUE(rules.Swap({a, b}));
  prompter_.ExpectMessage(
      StringFormat(CSwapPlayersRules::kOneBoundFormat, pc->GetDisplayName(true).c_str()),
      MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  ASSERT_TRUE(rules.Swap({c, a}));
  ASSERT_TRUE(rules.Confirm());
  EXPECT_EQ(AtPosition(a), pc);
  EXPECT_EQ(AtPosition(b), pa);
  EXPECT_EQ(AtPosition(c), pb);
  EXPECT_EQ(running->GetStatus(), kMatchInProgress);
}

// A Top A of 12: four first-round matches against byes, decided by the play.
TEST_F(SwapDocTest, TopAByesNeverMoveAndTheImportSkipsThem) {
  // Twelve entrants in a draw of 16 leave four byes. Their four opponents have won already, so 16
  // - 4 - 4 = 8 rows remain free, as the counts below check.
  CGara* gara = MakeTopAB("SFA", true, 12);
  CSwapTopABRules rules;
  ASSERT_TRUE(rules.Attach(gara->GetTournament()));
  rules.Open();
  std::vector<int> placeholders;
  std::vector<int> free;
  for (int r = 0; r < rules.GetRowCount(); ++r) {
    const CMember* m = rules.GetRow(r).member;
    ASSERT_NE(m, nullptr);
    if (m->IsPlaceholder()) {
      placeholders.push_back(r);
      EXPECT_EQ(rules.RowName(r).rfind("<BYE-", 0), 0u);
      EXPECT_TRUE(rules.IsRowBound(r));
      EXPECT_EQ(rules.RowTextColour(r), 0xFF0000u);
      // The player facing the bye has won already.
      EXPECT_TRUE(rules.IsRowDecided(r ^ 1));
    } else if (!rules.IsRowBound(r)) {
      free.push_back(r);
    }
  }
  ASSERT_EQ(placeholders.size(), 4u);
  ASSERT_EQ(free.size(), 8u);
  // Tries the bye itself and then the player facing it; each is refused with the name of its own
  // row.
  for (int r : {placeholders[0], placeholders[0] ^ 1}) {
    prompter_.ExpectMessage(
        StringFormat(CSwapPlayersRules::kDecidedFormat, rules.RowName(r).c_str()),
        MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    EXPECT_FALSE(rules.Swap({r, free.front()}));
  }
  // An export with the free rows of two matches exchanged imports back.
  ASSERT_EQ(rules.ExportCsv(Path("topab.csv")), 1);
  std::string text = test::TempFolder::Read(Path("topab.csv"));
  EXPECT_EQ(text.rfind("# export CSV giocatori nel TopAB\r\n#\r\n", 0), 0u);
  // The id is searched with the padding and comma of the export, so that it cannot be found inside
  // a longer id.
  const std::string idA = StringFormat("%6d,", rules.GetRow(free.front()).member->GetUniqueId());
  const std::string idB = StringFormat("%6d,", rules.GetRow(free.back()).member->GetUniqueId());
  const size_t at = text.find(idA);
  const size_t bt = text.find(idB);
  ASSERT_NE(at, std::string::npos);
  ASSERT_NE(bt, std::string::npos);
  // The later place is replaced first, so the earlier offset stays valid whatever the lengths of
  // the two ids.
  text.replace(bt, idB.size(), idA);
  text.replace(at, idA.size(), idB);
  WriteFile(Path("topab.csv"), text);
  // Both players are noted before the import, because afterwards the rows hold them the other way
  // round.
  CMember* pa = rules.GetRow(free.front()).member;
  CMember* pb = rules.GetRow(free.back()).member;
  prompter_.ExpectMessage("Base TopAB modificata secondo file fornito", MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  ASSERT_TRUE(rules.ImportCsv(Path("topab.csv")));
  EXPECT_EQ(rules.GetRow(free.front()).member, pb);
  EXPECT_EQ(rules.GetRow(free.back()).member, pa);
  ASSERT_TRUE(rules.Confirm());
  CTopABPlay* play = Play(gara);
  EXPECT_EQ(play->GetStageMatch(0, free.front() / 2)->GetParticipant(free.front() % 2), pb);
  EXPECT_EQ(play->GetStageMatch(0, free.back() / 2)->GetParticipant(free.back() % 2), pa);
  // Confirm writes the whole first round, so the byes are checked to be still where the panel
  // shows them.
  for (int r : placeholders) {
    EXPECT_EQ(play->GetStageMatch(0, r / 2)->GetParticipant(r % 2), rules.GetRow(r).member);
  }
}

}  // namespace
}  // namespace qorn
