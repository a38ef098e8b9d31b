// The commands of the database pane over a real document, with a recorded pane and recorded
// dialogs: what each command checks, asks, changes and refreshes.
#include "database/ui/database_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/command_test_util.h"
#include "database/ui/pane_test_util.h"
#include "document/qorn_doc_test_util.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member_ref.h"
#include "model/my_file.h"
#include "model/stored_time.h"

namespace qorn {
namespace {

using WarnAnswer = CDatabaseCommandDialogs::WarnAnswer;
using CardUse = CDatabaseCommandDialogs::CardUse;

// Runs the commands of the database pane on a real document filled with 6 clubs and 40 players,
// while the pane and the dialogs are fakes. A test sets the selection in the pane, prepares the
// dialog answers and queues the expected prompts, then runs a command. It then compares the
// document with what the pane recorded: row and list refreshes in events, view updates in hints.
// Prompts have to be queued before the command that shows them, in the order in which they appear.
class DatabaseCommandsTest : public test::QornDocTest {
 protected:
  void SetUp() override {
    test::QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    doc_->CreateEmptyDatabase();
    // The samples go straight into the registry and the database, which leaves the document
    // unmodified. The tests can therefore read IsModified as the effect of a command.
    clubIds_ = test::FillSampleDatabase(*doc_->GetClubs(), *doc_->GetDatabase(), 6, 40);
    // Lets the pane note how many prompts are still queued when its lists are refilled, which the
    // crop test needs.
    pane_.prompter = &prompter_;
    // Created last, because the commands work on the document, the pane and the dialogs they are
    // given here.
    commands_ = std::make_unique<CDatabaseCommands>(*doc_, pane_, dialogs_);
  }
  void TearDown() override {
    // The commands refer to the document and the document to the shell, so they are released in
    // that order, before the base fixture is torn down.
    commands_.reset();
    doc_.reset();
    test::QornDocTest::TearDown();
  }

  CDataBase& Db() { return *doc_->GetDatabase(); }
  CSocieta& Clubs() { return *doc_->GetClubs(); }
  // The index is the position in the database, so it shifts when an earlier player is deleted.
  // Keep the pointer if a test deletes anything.
  CMember* Player(int i) { return Db().MemberAt(i); }
  // A competition of the catalogue type, made the selected one.
  CGara* Select(const char* type, const char* sigla) {
    CGara* gara = test::AddGara(doc_->Meeting(), type, sigla);
    // The competition just added is the last of the list.
    doc_->Meeting().Gare().SetCurrent(doc_->Meeting().Gare().Count() - 1);
    return gara;
  }
  void ExpectMessage(const std::string& text, MessageKind kind = MessageKind::Plain) {
    prompter_.ExpectMessage(text, kind, MessageButtons::Ok, Answer::Ok);
  }
  void ExpectQuestion(const std::string& text, Answer answer) {
    prompter_.ExpectMessage(text, MessageKind::Question, MessageButtons::YesNo, answer);
  }

  // Declared before doc_, which holds its address, so that it is destroyed after it.
  test::FakeShell shell_;
  std::unique_ptr<CQornDoc> doc_;
  std::vector<int32_t> clubIds_;
  test::FakePane pane_;
  test::FakeDialogs dialogs_;
  std::unique_ptr<CDatabaseCommands> commands_;
};

// ---- "Iscrivi" ----

TEST_F(DatabaseCommandsTest, EnteringStopsAtCancelAndKeepsThoseEnteredBefore) {
  CGara* gara = Select("SMN", "S1");
  CMember* a = Player(0);
  CMember* b = Player(1);
  CMember* c = Player(2);
  ASSERT_EQ(gara->AddEntry(b, 0.0), 1);  // b's check blocks: already entered
  dialogs_.warnAnswers[b] = WarnAnswer::kCancel;
  pane_.selected = {a, b, c};
  EXPECT_EQ(commands_->Run(CDatabaseCommands::kCmdEnter), true);
  EXPECT_TRUE(gara->Entries().IsPersonEntered(a));
  EXPECT_FALSE(gara->Entries().IsPersonEntered(c));
  // The two are b, entered by the test itself, and a. The cancel at b ended the run before c was
  // reached, without undoing a.
  EXPECT_EQ(gara->CountEntries(), 2);
  EXPECT_TRUE(doc_->IsModified());
  // One hint is sent for the whole run, while rows are refreshed only for players really entered.
  EXPECT_EQ(pane_.hints, std::vector<int>{2});
  EXPECT_EQ(pane_.events, std::vector<std::string>{"row " + a->GetDisplayName(false)});
}

TEST_F(DatabaseCommandsTest, SkippingTheOnlyPlayerStillMarksModified) {
  CGara* gara = Select("SMN", "S1");
  ASSERT_EQ(gara->AddEntry(Player(1), 0.0), 1);
  dialogs_.warnAnswers[Player(1)] = WarnAnswer::kSkip;
  pane_.selected = {Player(1)};
  // A skipped player does not stop the run, so it ends normally with 1, sets the modified flag and
  // updates the views although no entry was added.
  EXPECT_EQ(commands_->EnterPlayers(), 1);
  EXPECT_EQ(gara->CountEntries(), 1);
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(pane_.hints, std::vector<int>{2});
}

TEST_F(DatabaseCommandsTest, EnteringRefusalsChangeNothing) {
  pane_.selected = {Player(0)};
  ExpectMessage(kCmdNoCompetitionLongText);
  // A missing competition gives -1 and an empty selection gives 0. Both return before anything is
  // changed or refreshed.
  EXPECT_EQ(commands_->EnterPlayers(), -1);
  Select("SMN", "S1");
  pane_.selected.clear();
  ExpectMessage(kCmdNoPlayerSelectedText, MessageKind::Warning);
  EXPECT_EQ(commands_->EnterPlayers(), 0);
  EXPECT_FALSE(doc_->IsModified());
  EXPECT_TRUE(pane_.hints.empty());
}

TEST_F(DatabaseCommandsTest, TeamWithoutRoomRefusesTheSelectionWithItsMaximum) {
  CGara* gara = Select("TMG", "T1");
  // Three players in a team that takes four: two more would make five, so the selection is refused
  // as a whole and not cut down to the one that fits.
  CLeader* team = test::NewTeam({Player(0), Player(1), Player(2)}, 4);
  ASSERT_EQ(gara->AddEntry(team, 0.0), 1);
  // With a team as the selected entry, the players join that team instead of becoming entries of
  // their own.
  doc_->Meeting().Gare().SetSelectedEntry(team);
  pane_.selected = {Player(3), Player(4)};
  ExpectMessage("Impossibile iscrivere tutti i giocatori selezionati (n.max giocatori 4)");
  EXPECT_EQ(commands_->EnterPlayers(), 0);
  EXPECT_EQ(team->GetComponentCount(), 3);
  // One player fits, gets the next bib number and the pair's hint.
  SetAutoBibNumbers(true);
  // Cleared so that a positive number afterwards can only have been given on entering.
  Player(3)->SetBibNumber(0);
  pane_.selected = {Player(3)};
  EXPECT_EQ(commands_->EnterPlayers(), 1);
  EXPECT_EQ(team->GetComponentCount(), 4);
  EXPECT_GT(Player(3)->GetBibNumber(), 0);
  EXPECT_EQ(pane_.hints, std::vector<int>{4});
  CMemberRef::Adopt(team).Reset();
}

// ---- Quick pair ----

TEST_F(DatabaseCommandsTest, QuickPairProposesBothNamesAndAsksAgainForAUsedName) {
  CGara* gara = Select("DMN", "D1");
  CLeader* other = test::NewTeam({Player(5), Player(6)}, 2);
  other->SetName("Usato", "");
  ASSERT_EQ(gara->AddEntry(other, 0.0), 1);
  // Gives up the test's own reference. The entry list holds another, so the pair stays entered and
  // its name stays taken.
  CMemberRef::Adopt(other).Reset();

  pane_.selected = {Player(0)};
  // With one player selected the command stops at the message, before the pair dialog is opened.
  ExpectMessage(kCmdQuickPairTwoText);
  commands_->QuickPair();
  EXPECT_TRUE(dialogs_.proposedNames.empty());

  pane_.selected = {Player(0), Player(1)};
  // The first edit clashes with "Usato" although the case differs, so the dialog opens a second
  // time and takes the next name. Each opening records a proposal, hence the two below.
  dialogs_.pairNames = {std::string("usato"), std::string("Nuova coppia")};
  ExpectMessage(kCmdPairNameUsedText);
  commands_->QuickPair();
  const std::string proposed =
      Player(0)->GetFullDisplayName() + ":" + Player(1)->GetFullDisplayName();
  ASSERT_EQ(dialogs_.proposedNames.size(), 2u);
  EXPECT_EQ(dialogs_.proposedNames[0], proposed);
  auto* pair = dynamic_cast<CLeader*>(gara->Entries().FindByName("Nuova coppia"));
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->GetComponentCount(), 2);
  EXPECT_EQ(pair->GetComponent(0), Player(0));
  // The pair takes the club of its first player.
  EXPECT_EQ(pair->GetClubId(), Player(0)->GetClubId());
  EXPECT_EQ(pane_.hints, std::vector<int>{2});
  // Two whole pairs: the draw can be made at once.
  EXPECT_TRUE(doc_->CanCreateDraw());

  // Cancelled: nothing entered.
  pane_.selected = {Player(2), Player(3)};
  // An empty answer stands for Cancel, so the two entries already there remain the only ones.
  dialogs_.pairNames = {std::nullopt};
  commands_->QuickPair();
  EXPECT_EQ(gara->CountEntries(), 2);
}

// ---- Deleting players ----

TEST_F(DatabaseCommandsTest, DeletingStopsAtTheFirstRefusal) {
  CMember* first = Player(0);
  CMember* second = Player(1);
  CMember* third = Player(2);
  // Origin 1 may be deleted and origin 2 may not. The third player could be deleted as well, so
  // its survival shows that the run stopped at the second.
  first->SetOrigin(1);
  second->SetOrigin(2);
  third->SetOrigin(1);
  // Read now, because the player may no longer exist once the command has run.
  const std::string firstName = first->GetDisplayName(false);
  pane_.selected = {first, second, third};
  const int before = Db().MemberCount();
  // A single question covers the whole selection.
  ExpectQuestion(kCmdDeleteAskText, Answer::Yes);
  ExpectMessage("Impossibile eliminare \"" + second->GetDisplayName(false) +
                "\" perché appartiene al database distribuito dalla NORBA. (sebbene la scheda "
                "sia stata modificata dall'utente)");
  commands_->DeletePlayers();
  // Only the first player is gone: the second has moved up to index 0 and the third was not
  // reached.
  EXPECT_EQ(Db().MemberCount(), before - 1);
  EXPECT_EQ(Db().MemberAt(0), second);
  EXPECT_EQ(pane_.events, std::vector<std::string>{"remove " + firstName});
  EXPECT_TRUE(doc_->IsModified());
}

TEST_F(DatabaseCommandsTest, EnteredPlayersAreNotDeleted) {
  CGara* gara = Select("SMN", "S1");
  struct Case {
    int sex;
    char ending;
  };
  // The last letter of the participle follows the sex: 1 gives "iscritto", 2 gives "iscritta".
  for (Case c : {Case{1, 'o'}, Case{2, 'a'}}) {
    CMember* m = test::MakeDbPlayer("Iscritt", "X", clubIds_[0], 100, c.sex);
    // Origin 1 on its own would allow the deletion, so the refusal comes from the entry alone.
    m->SetOrigin(1);
    Db().AddMember(CMemberRef::Adopt(m));
    ASSERT_EQ(gara->AddEntry(m, 0.0), 1);
    pane_.selected = {m};
    ExpectQuestion(kCmdDeleteAskText, Answer::Yes);
    ExpectMessage("Impossibile eliminare \"" + m->GetDisplayName(false) +
                  "\" perché correntemente iscritt" + c.ending + " ad una o più gare");
    commands_->DeletePlayers();
    // New members go to the end of the database, so the refused player must still be the last one.
    EXPECT_EQ(Db().MemberAt(Db().MemberCount() - 1), m);
  }
  EXPECT_FALSE(doc_->IsModified());
}

// Entered means entered in a competition of the meeting, alone or in an entered pair or team; a
// reference held anywhere else does not keep a player in the database.
TEST_F(DatabaseCommandsTest, OnlyPlayersOfTheMeetingsEntriesAreKeptFromDeletion) {
  CGara* gara = Select("TMG", "T1");
  CMember* paired = test::MakeDbPlayer("Coppia", "X", clubIds_[0], 100, 1);
  CMember* held = test::MakeDbPlayer("Tenuto", "Y", clubIds_[0], 100, 1);
  for (CMember* m : {paired, held}) {
    m->SetOrigin(1);
    Db().AddMember(CMemberRef::Adopt(m));
  }
  // The player is entered only as a component of the team, not as an entry of its own, and that is
  // enough to block the deletion.
  const CMemberRef pair = CMemberRef::Adopt(test::NewTeam({paired, Player(0), Player(1)}, 4));
  ASSERT_EQ(gara->AddEntry(pair.Get(), 0.0), 1);
  pane_.selected = {paired};
  ExpectQuestion(kCmdDeleteAskText, Answer::Yes);
  ExpectMessage("Impossibile eliminare \"" + paired->GetDisplayName(false) +
                "\" perché correntemente iscritto ad una o più gare");
  commands_->DeletePlayers();
  EXPECT_EQ(std::count(Db().Members().begin(), Db().Members().end(), paired), 1);

  // A reference held by the test, outside the meeting. It does not block the deletion, and it
  // keeps the player alive for the check of the count afterwards.
  const CMemberRef elsewhere(held);
  pane_.selected = {held};
  ExpectQuestion(kCmdDeleteAskText, Answer::Yes);
  commands_->DeletePlayers();
  EXPECT_EQ(std::count(Db().Members().begin(), Db().Members().end(), held), 0);
  // The database has released its reference, so only this one is left. The pane's selection holds
  // plain pointers and does not count.
  EXPECT_EQ(elsewhere->GetRefCount(), 1);
}

// ---- Player card ----

TEST_F(DatabaseCommandsTest, ModifyingAFederationPlayerMakesItModifiedOnce) {
  CMember* m = Player(0);
  m->SetOrigin(0);
  pane_.selected = {m};
  int cards = 0;
  // Returning true stands for a confirmed card. The card changes nothing, yet the origin still
  // goes from 0 to 2, so confirming is what counts.
  dialogs_.card = [&](CMember& member, CardUse use) {
    EXPECT_EQ(&member, pane_.selected[0]);
    EXPECT_EQ(use, CardUse::kModify);
    ++cards;
    return true;
  };
  ExpectQuestion("Il giocatore \"" + m->GetDisplayName(false) +
                     "\" appartiene al database N.O.R.B.A.\nSi è sicuri di voler apportare "
                     "modifiche alla sua scheda ?\n",
                 Answer::Yes);
  commands_->ModifyPlayer();
  EXPECT_EQ(m->GetOrigin(), 2);
  commands_->ModifyPlayer();  // no question the second time
  EXPECT_EQ(m->GetOrigin(), 2);
  // A player of origin 1 is changed without a question and keeps its origin.
  Player(1)->SetOrigin(1);
  pane_.selected = {Player(1)};
  commands_->ModifyPlayer();
  EXPECT_EQ(Player(1)->GetOrigin(), 1);
  // Two cards for the first player and one for the second.
  EXPECT_EQ(cards, 3);
  EXPECT_TRUE(doc_->IsModified());
  // More than one selected.
  pane_.selected = {Player(0), Player(1)};
  ExpectMessage(
      "E' possibile modificare solo un giocatore alla volta (ne sono stati selezionati 2)",
      MessageKind::Warning);
  commands_->ModifyPlayer();
}

TEST_F(DatabaseCommandsTest, NewPlayerTakesTheFilteredClubAndKeepsTheClubSelection) {
  pane_.showCompanies = true;
  pane_.clubFilter = clubIds_[2];
  pane_.selectedClubs = {clubIds_[2]};
  const int before = Db().MemberCount();
  // The checks run while the card is open, which shows that the club of the filter is set before
  // the person sees the card.
  dialogs_.card = [&](CMember& member, CardUse use) {
    EXPECT_EQ(use, CardUse::kNew);
    EXPECT_EQ(member.GetClubId(), clubIds_[2]);
    member.SetName("Nuovo", "Giocatore");
    member.SetCardNumber(999999);
    return true;
  };
  commands_->NewPlayer();
  ASSERT_EQ(Db().MemberCount(), before + 1);
  // The new player is appended, so it sits at the old count.
  CMember* added = Db().MemberAt(before);
  EXPECT_EQ(added->GetOrigin(), 1);
  EXPECT_EQ(added->GetClubNameText(), Clubs().GetClubName(clubIds_[2]));
  // The club is selected again after the refill, and the order of the two events is part of the
  // check.
  EXPECT_EQ(pane_.events,
            (std::vector<std::string>{"fill", "club " + std::to_string(clubIds_[2])}));
  EXPECT_TRUE(doc_->IsModified());

  // A card number already taken: the new player is not kept.
  dialogs_.card = [&](CMember& member, CardUse) {
    member.SetCardNumber(Player(3)->GetCardNumber());
    return true;
  };
  // The clash is found after the card was confirmed; the count below stays at the one player added
  // before.
  ExpectMessage(kCmdCardClashText);
  commands_->NewPlayer();
  EXPECT_EQ(Db().MemberCount(), before + 1);

  // A card that left the player without a club of the registry: never stored.
  dialogs_.card = [&](CMember& member, CardUse) {
    member.SetClubId(-1);
    return true;
  };
  ExpectMessage(kCmdInternalErrorText, MessageKind::Error);
  commands_->NewPlayer();
  EXPECT_EQ(Db().MemberCount(), before + 1);
}

// ---- Clubs ----

TEST_F(DatabaseCommandsTest, NewClubIsOfferedOnlyWhileTheRegistryTakesOne) {
  // A stored registry of 9,998 clubs, read in one go.
  CMyMemFile stored;
  // The section is written by hand in the order in which ReadSection takes it: tag, header values,
  // time, count, records, end marker. A change of the stored layout has to be followed here.
  ASSERT_EQ(stored.WriteTag("SCHD"), 1);
  stored.WriteInt32(0);
  stored.WriteString("");
  stored.WriteInt32(0);
  stored.WriteString("");
  ASSERT_EQ(WriteStoredTime(stored, LocalTime{}), 1);
  stored.WriteInt32(kMaxClubCount - 2);
  for (int i = 0; i < kMaxClubCount - 2; ++i) {
    // Ids start at 1, and the padded number keeps every name different.
    stored.WriteInt32(i + 1);
    stored.WriteString(StringFormat("Club %05d", i));
    for (int32_t v : {0, 0, 0, 0, 1, 0, 0}) stored.WriteInt32(v);
    stored.WriteEndMarker();
  }
  stored.WriteEndMarker();
  // Back to the start, so that reading begins at the tag.
  stored.Rewind();
  CSocieta& clubs = Clubs();
  // Reading replaces the six sample clubs: 9,998 read and one added make the 9,999 checked below.
  ASSERT_EQ(clubs.ReadSection(stored, 0), 1);
  EXPECT_TRUE(commands_->IsEnabled(CDatabaseCommands::kCmdNewClub));
  ASSERT_EQ(clubs.AddClub("Ultimo", 1, 0, 0), 1);
  EXPECT_EQ(clubs.ClubCount(), kMaxClubCount - 1);
  // The registry is full at one below kMaxClubCount. The command is disabled at the same count at
  // which AddClub starts to return -2, and the two limits have to stay together.
  EXPECT_FALSE(commands_->IsEnabled(CDatabaseCommands::kCmdNewClub));
  EXPECT_EQ(clubs.AddClub("Oltre", 1, 0, 0), -2);
}

TEST_F(DatabaseCommandsTest, ClubDeletionRule) {
  pane_.showCompanies = true;
  CSocieta& clubs = Clubs();
  int32_t empty = -1;
  ASSERT_EQ(clubs.AddClub("Vuota", 1, 0, 0, &empty), 1);
  // Clubs as the person changed them (2) and inserted them (1).
  const_cast<CSocieta::CSocRecord*>(clubs.FindClub(clubIds_[0]))->status = 2;
  // FindClub returns a const pointer to the registry's own record, so the cast sets the status in
  // place, where the command will read it.
  const_cast<CSocieta::CSocRecord*>(clubs.FindClub(clubIds_[1]))->status = 1;
  CSocieta::CSocRecord withPlayers;
  ASSERT_TRUE(clubs.GetClub(clubIds_[1], &withPlayers));
  // Without players the refusal expected for this club would not come, so the sample data is
  // checked first.
  ASSERT_GT(withPlayers.players, 0);

  // Status 2 still counts as part of the distributed database, although the person has changed the
  // club.
  pane_.selectedClubs = {clubIds_[0]};
  ExpectMessage(
      "Non è possibile eliminare la società \"Società 000\" perchè fa parte del database "
      "N.O.R.B.A.");
  commands_->DeleteClub();

  // Status 1 passes the first rule, so this club is held back only by its players, whose number
  // appears in the message.
  pane_.selectedClubs = {clubIds_[1]};
  ExpectMessage(
      StringFormat("Non è possibile eliminare la società \"Società 001\" perchè ha %d "
                   "giocatori iscritti.\nEliminare eventualmente prima i giocatori e "
                   "poi la società",
                   withPlayers.players));
  commands_->DeleteClub();

  pane_.selectedClubs = {empty};
  ExpectQuestion("Si è sicuri di voler eliminare la società \"Vuota\" ?", Answer::No);
  commands_->DeleteClub();
  EXPECT_NE(clubs.FindClub(empty), nullptr);
  ExpectQuestion("Si è sicuri di voler eliminare la società \"Vuota\" ?", Answer::Yes);
  commands_->DeleteClub();
  EXPECT_EQ(clubs.FindClub(empty), nullptr);
  EXPECT_TRUE(doc_->IsModified());
  // One refill for the four calls: the two refusals and the No leave the lists alone.
  EXPECT_EQ(pane_.events, std::vector<std::string>{"fill"});
}

TEST_F(DatabaseCommandsTest, NewAndModifiedClubOpenTheDialogWithTheirValues) {
  pane_.showCompanies = true;
  CSocietaDlgRules seen;
  // The rules are copied while the dialog is open, so their values can be compared after the
  // command has returned. Confirm is not called, so the registry stays as it was, but the true
  // result is enough for the command to refill the lists and set the modified flag.
  dialogs_.club = [&](CSocietaDlgRules& rules) {
    seen = rules;
    return true;
  };
  commands_->NewClub();
  EXPECT_FALSE(seen.modifyMode);
  EXPECT_EQ(seen.clubId, -1);
  EXPECT_EQ(seen.kindIndex, CSocietaDlgRules::kNational);
  EXPECT_EQ(seen.nation, "IT");

  pane_.selectedClubs = {clubIds_[2]};
  commands_->ModifyClub();
  EXPECT_TRUE(seen.modifyMode);
  EXPECT_EQ(seen.clubId, clubIds_[2]);
  EXPECT_EQ(seen.name, "Società 002");
  // The list row is one below the region number, as in the dialog.
  EXPECT_EQ(seen.regionIndex, 2);  // region 3
  EXPECT_EQ(seen.province, "RM");
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_EQ(pane_.events, (std::vector<std::string>{"fill", "fill"}));
}

// ---- Crop ----

TEST_F(DatabaseCommandsTest, CropRefillsTheListsBeforeItsMessage) {
  // Disabled at first, and enabled once a competition with an entry is selected.
  EXPECT_FALSE(commands_->IsEnabled(CDatabaseCommands::kCmdCrop));
  CGara* gara = Select("SMN", "S1");
  ASSERT_EQ(gara->AddEntry(Player(0), 0.0), 1);
  EXPECT_TRUE(commands_->IsEnabled(CDatabaseCommands::kCmdCrop));
  ExpectMessage(kCmdCropInfoText, MessageKind::Information);
  ExpectQuestion(kCmdCropAskText, Answer::Yes);
  // One entered player of 40 stays, so 39 go, and 5 of the 6 clubs go with them. This is the third
  // prompt queued, so exactly one is left if the refill comes after the question and before the
  // result.
  prompter_.ExpectMessage(StringFormat(kCmdCropDoneFormat, 39, 5), MessageKind::Information,
                          MessageButtons::Ok, Answer::Ok);
  commands_->Crop();
  EXPECT_EQ(Db().MemberCount(), 1);
  EXPECT_EQ(pane_.events, std::vector<std::string>{"fill"});
  EXPECT_EQ(pane_.remainingAtFill, 1u);  // the result was still to be shown
  EXPECT_TRUE(doc_->IsModified());
}

// ---- Activity file ----

TEST(ActivityFileNameTest, IsOneHarmlessNameComponent) {
  struct Case {
    const char* surname;
    const char* expected;
  };
  // Separators, colons and control characters become underscores, leading dots are dropped, and a
  // name with nothing left becomes "_". For "../../etc/passwd" the first two dots go and each
  // slash is replaced, giving "_.._etc_passwd"; dots further in are kept.
  for (Case c : {Case{"Rossi", "Rossi.html"}, Case{"D'Amico", "D'Amico.html"},
                 Case{"../../etc/passwd", "_.._etc_passwd.html"}, Case{"a\\b:c", "a_b_c.html"},
                 Case{".hidden", "hidden.html"}, Case{"...", "_.html"}, Case{"", "_.html"},
                 Case{"x\ny\tz", "x_y_z.html"}}) {
    EXPECT_EQ(ActivityFileName(c.surname), c.expected) << c.surname;
  }
}

TEST_F(DatabaseCommandsTest, ActivityExportProposesASafeNameAndReportsTheWrite) {
  std::vector<std::string> written;
  int result = 1;
  CPlayerInfoServices services;
  // The writer captures result by reference, so a later assignment changes what the next export
  // gets back.
  services.writeActivity = [&](CMember&, const std::string& path) {
    written.push_back(path);
    return result;
  };
  // A second set of commands on the same document and pane, because the fixture's own was built
  // without these services.
  CDatabaseCommands commands(*doc_, pane_, dialogs_, services);
  CMember* m = Player(0);
  m->SetName("../Evil/Name", "X");
  pane_.selected = {m};
  // A player with no entry has no activity: the command ends at the message and opens no save
  // dialog.
  ExpectMessage(kCmdNoActivityText);
  commands.ExportActivity();

  CGara* gara = Select("SMN", "S1");
  ASSERT_EQ(gara->AddEntry(m, 0.0), 1);
  // The surname "../Evil/Name" is proposed as "_Evil_Name.html". The file is written to the path
  // the dialog returns, not to the proposed name.
  prompter_.ExpectSaveFile(kCmdActivityFilter, Path("out.html"))
      .WithInitialName("_Evil_Name.html")
      .WithDefaultExtension("html");
  ExpectMessage(kCmdActivityDoneText, MessageKind::Information);
  commands.ExportActivity();
  EXPECT_EQ(written, std::vector<std::string>{Path("out.html")});

  // A result other than success is shown with its code in the message.
  result = -3;
  prompter_.ExpectSaveFile(kCmdActivityFilter, Path("out.html"));
  ExpectMessage("Errore durante la scrittura del file attività. Codice: -3");
  commands.ExportActivity();
}

}  // namespace
}  // namespace qorn
