// The rules of the player card, the pair and team dialog and the components panel, on a document
// with a meeting of a singles, a doubles and a team competition.
#include "database/ui/team_dialog_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/societa.h"
#include "database/ui/player_card_rules.h"
#include "document/qorn_doc_test_util.h"
#include "foundation/dates.h"
#include "model/categories.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "ui/icon_pictures.h"

namespace qorn {
namespace {

// Fixture for the rule tests: each test gets its own filled document, with the doubles competition
// (index 1, counted from 0) made current. The raw pointers doubles_, pair_ and other_ point into
// that document, so they are valid only while doc_ lives.
class TeamRulesTest : public test::QornDocTest {
 protected:
  // The base fixture is set up first, then the document is built and filled. The asserts stop a
  // test early if the sample data lacks what later lines rely on: pair_ must be a leader with
  // components, and three clubs must exist because tests index up to clubIds_[2].
  void SetUp() override {
    test::QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    FillDocument(*doc_);
    doubles_ = doc_->Meeting().Gare().GetAt(1);
    ASSERT_TRUE(doc_->Meeting().Gare().SetCurrent(1));
    pair_ = doubles_->Entries().GetMember(0);
    other_ = doubles_->Entries().GetMember(1);
    ASSERT_TRUE(pair_->IsLeader());
    doc_->GetClubs()->ListClubIds(&clubIds_);
    ASSERT_EQ(clubIds_.size(), 3u);
  }
  // The document goes before the base fixture is torn down, the reverse of the order in SetUp.
  void TearDown() override {
    doc_.reset();
    test::QornDocTest::TearDown();
  }
  CSocieta* Clubs() { return doc_->GetClubs(); }

  // Declared ahead of doc_ because the document receives its address: members are destroyed in
  // reverse order, so the shell outlives the document.
  test::FakeShell shell_;
  std::unique_ptr<CQornDoc> doc_;
  CGara* doubles_ = nullptr;
  CMember* pair_ = nullptr;
  CMember* other_ = nullptr;
  // Club ids in the order ListClubIds gives. The card's list has its own positions, so tests turn
  // an id into a list position with IndexOf before calling PickClub.
  std::vector<int32_t> clubIds_;
};

// ---- Player card ----

TEST_F(TeamRulesTest, CardLoadsAndStoresAPlayer) {
  CMember* player = doc_->GetDatabase()->MemberAt(0);
  // DateToDay takes month, day, year, while the card shows day/month/year: (4, 12, 1990) is 12
  // April and appears as "12/04/1990".
  player->SetBirthDate(DateToDay(4, 12, 1990));
  // The sex code counts from 1 and the card's choice index from 0, so code 2 must load as index 1.
  // The foreign flag and the sector load as the same number they are stored as.
  player->SetSexCode(2);
  player->SetForeignFlag(1);
  player->SetSectorChoice(5);
  CPlayerCardRules card;
  card.SetRegistry(Clubs());
  card.bibMode = kBibHidden;
  ASSERT_EQ(card.LoadFromPlayer(player), 1);
  EXPECT_EQ(card.Fields().birthDate, "12/04/1990");
  EXPECT_EQ(card.Fields().sexIndex, 1);
  EXPECT_EQ(card.Fields().nationalityIndex, 1);
  EXPECT_EQ(card.Fields().sectorIndex, 5);
  // Asserted, not just expected, because the next line uses the value as an index into the club
  // list.
  ASSERT_GE(card.Fields().clubIndex, 0);
  EXPECT_EQ(card.Clubs().List()[card.Fields().clubIndex].second, player->GetClubId());

  // Storing trims the spaces at both ends but must keep the apostrophe and the accented letters.
  card.Fields().surname = "  D'Alò ";
  card.Fields().firstName = "Niccolò ";
  // One-digit day and month are accepted, and this is the earliest day allowed: the refusal test
  // below shows that 31/12/1899 is turned down.
  card.Fields().birthDate = "1/1/1900";
  card.PickClub(card.Clubs().IndexOf(clubIds_[2]));
  ASSERT_EQ(card.StoreToPlayer(player), 1);
  EXPECT_EQ(player->GetSurname(), "D'Alò");
  EXPECT_EQ(player->GetFirstName(), "Niccolò");
  EXPECT_EQ(player->GetBirthDate(), DateToDay(1, 1, 1900));
  // The sex index was not touched after loading, so index 1 must go back as code 2.
  EXPECT_EQ(player->GetOwnSexCode(), 2);
  EXPECT_EQ(player->GetClubId(), clubIds_[2]);
  // A picked club brings its region along from the registry, so id and region on the player stay
  // in step.
  EXPECT_EQ(player->GetClubRegion(), Clubs()->GetRegion(clubIds_[2]));

  // A pair is refused and left alone.
  const std::string name = pair_->GetDisplayName(true);
  // The result tells the cases apart: 1 is done, -1 is a member that is a pair and not a player, 0
  // is a null pointer.
  EXPECT_EQ(card.LoadFromPlayer(pair_), -1);
  EXPECT_EQ(card.StoreToPlayer(pair_), -1);
  EXPECT_EQ(pair_->GetDisplayName(true), name);
  EXPECT_EQ(card.LoadFromPlayer(nullptr), 0);
}

// A player may belong to a club the registry doesn't know. The card then shows no choice (-1), and
// storing must leave the club id, region and province as they were.
TEST_F(TeamRulesTest, CardKeepsAClubThatWasNotPicked) {
  CMember* player = doc_->GetDatabase()->MemberAt(1);
  player->SetBirthDate(DateToDay(1, 1, 2000));
  player->SetClubId(777);  // not in the registry
  player->SetClubRegion(9);
  player->SetClubProvince(42);
  // Runs once with the registry and once without any. The cast gives both list elements the same
  // type, which a braced list in a range-for needs. Both passes use the same player, so the first
  // must leave 777 in place for the second.
  for (CSocieta* registry : {Clubs(), static_cast<CSocieta*>(nullptr)}) {
    CPlayerCardRules card;
    card.SetRegistry(registry);
    card.bibMode = kBibHidden;
    ASSERT_EQ(card.LoadFromPlayer(player), 1);
    EXPECT_EQ(card.Fields().clubIndex, -1);
    ASSERT_EQ(card.StoreToPlayer(player), 1);
    EXPECT_EQ(player->GetClubId(), 777);
    EXPECT_EQ(player->GetClubRegion(), 9);
    EXPECT_EQ(player->GetClubProvince(), 42);
  }
  // Picking a club stores it.
  CPlayerCardRules card;
  card.SetRegistry(Clubs());
  card.bibMode = kBibHidden;
  card.LoadFromPlayer(player);
  card.PickClub(0);
  ASSERT_EQ(card.StoreToPlayer(player), 1);
  EXPECT_EQ(player->GetClubId(), card.Clubs().List()[0].second);
}

// A new player's card: every field at its start, the new id, and a club of the registry (the one
// given, else the list's first), which confirming stores.
TEST_F(TeamRulesTest, NewPlayerCardStartsFromZeroWithAClubOfTheRegistry) {
  CPlayerCardRules card;
  card.SetRegistry(Clubs());
  card.bibMode = kBibHidden;
  // Loading an existing player and setting a bib number first leaves values in the card, so the
  // checks in the loop prove that StartNewPlayer clears them.
  ASSERT_EQ(card.LoadFromPlayer(doc_->GetDatabase()->MemberAt(0)), 1);
  card.Fields().bibNumber = 7;
  const int32_t first = card.Clubs().List()[0].second;
  const int32_t id = 0x20000123;
  struct Case {
    int32_t given;
    int32_t shown;
  };
  // A club id found in the registry is kept, while 777 (unknown) and -1 both fall back to the
  // first club of the list.
  for (const Case& c : {Case{clubIds_[1], clubIds_[1]}, Case{777, first}, Case{-1, first}}) {
    card.StartNewPlayer(id, c.given);
    const CPlayerCardFields& f = card.Fields();
    // Joining the three strings tests them together, as the result is empty only if each part is.
    EXPECT_EQ(f.surname + f.firstName + f.birthDate, "");
    EXPECT_EQ(f.cardNumber, 0);
    EXPECT_EQ(f.nationalPoints + f.regionalPoints + f.bibNumber + f.sexIndex + f.sectorIndex, 0);
    // The categories are the exception to starting from zero: the field holds a position given by
    // CategoryRank, and a new player starts at that of category 5.
    EXPECT_EQ(f.nationalCategoryIndex, CategoryRank(5));
    EXPECT_EQ(f.regionalCategoryIndex, CategoryRank(5));
    EXPECT_EQ(f.playerId, id);
    // Checked before the next line uses clubIndex to read the list.
    ASSERT_TRUE(card.Clubs().Contains(f.clubIndex)) << c.given;
    EXPECT_EQ(card.Clubs().List()[f.clubIndex].second, c.shown) << c.given;
  }
  card.Fields().surname = "Nuovi";
  card.Fields().firstName = "Ada";
  card.Fields().birthDate = "03/04/2005";
  // The reference takes over the new member and releases it at the end of the test, so there is no
  // delete.
  CMemberRef player = CMemberRef::Adopt(new CMember(1));
  ASSERT_EQ(card.StoreToPlayer(player.Get()), 1);
  // The loop's last case gave -1, so the card still holds the first club, and storing writes it
  // although nobody called PickClub.
  EXPECT_EQ(player->GetClubId(), first);
  EXPECT_EQ(player->GetClubRegion(), Clubs()->GetRegion(first));
  EXPECT_EQ(player->GetCardNumber(), 0);
  EXPECT_EQ(player->GetUniqueId(), id);
}

// With readOnly set and the bib editable, the card changes just the bib number here. The surname,
// the date and the picked club are altered in the fields to show that they don't reach the player.
TEST_F(TeamRulesTest, ReadOnlyCardWritesBackOnlyBibAndMark) {
  CMember* player = doc_->GetDatabase()->MemberAt(2);
  player->SetName("Rossi, detto", "Mario");  // a stored name with a comma
  player->SetBibNumber(12);
  player->SetClubId(777);
  CPlayerCardRules card;
  card.SetRegistry(Clubs());
  card.readOnly = true;
  card.bibMode = kBibEditable;
  card.LoadFromPlayer(player);
  card.Fields().bibNumber = 34;
  card.Fields().surname = "Altro";
  // An editable card would refuse this text as a date. A read-only card doesn't write the date, so
  // CheckConfirm must not stop on it.
  card.Fields().birthDate = "non una data";
  card.PickClub(0);
  EXPECT_FALSE(card.CheckConfirm().has_value());
  ASSERT_EQ(card.StoreToPlayer(player), 1);
  EXPECT_EQ(player->GetOwnBibNumber(), 34);
  // The surname with its comma stays exactly as stored, since a read-only card doesn't write the
  // name back.
  EXPECT_EQ(player->GetSurname(), "Rossi, detto");
  EXPECT_EQ(player->GetClubId(), 777);
  // Being read-only is not enough to be a viewer: while the bib can be edited there is still
  // something to store. Hiding the bib as well makes it one.
  EXPECT_FALSE(card.IsViewer());
  card.bibMode = kBibHidden;
  EXPECT_TRUE(card.IsViewer());
}

// Table of field sets with the message each must give. CheckConfirm and StoreToPlayer have to
// agree: what the first refuses, the second must refuse too, without writing some fields and
// leaving others.
TEST_F(TeamRulesTest, CardConfirmationRefusalsAndNoPartialWrite) {
  struct Case {
    const char* first;
    const char* surname;
    const char* birth;
    int sector;
    int bib;
    const char* message;  // null: accepted
  };
  // Worked out at run time because the latest birth date allowed moves with today's date; one day
  // past it must be refused.
  const std::string tomorrow = FormatDate(Today() + 1, 0);
  // The rows sit on the edges of the rules: bib 10000 passes while 0 and 10001 fail, 01/01/1900
  // passes while the day before fails, a first name of spaces counts as empty, and 29/02/2001
  // doesn't exist because 2001 is not a leap year.
  const Case cases[] = {
      {"Anna", "Neri", "01/01/1900", 0, 10000, nullptr},
      {"Anna", "Neri", "01/01/2000", 1, 5, kRetiredSectorText},
      {"Anna", "Neri", "01/01/2000", 3, 5, kRetiredSectorText},
      {"Anna", "Neri", "01/01/2000", 6, 0, kBibRangeText},
      {"Anna", "Neri", "01/01/2000", 0, 10001, kBibRangeText},
      {"  ", "Neri", "01/01/2000", 0, 5, kFirstNameEmptyText},
      {"An;na", "Neri", "01/01/2000", 0, 5, kFirstNameCharsText},
      {"Anna", "", "01/01/2000", 0, 5, kSurnameEmptyText},
      {"Anna", "Ne<ri", "01/01/2000", 0, 5, kSurnameCharsText},
      {"Anna", "Neri", "29/02/2001", 0, 5, kBirthDateInvalidText},
      {"Anna", "Neri", "31/12/1899", 0, 5, kBirthDateBoundsText},
      {"Anna", "Neri", tomorrow.c_str(), 0, 5, kBirthDateBoundsText},
  };
  CMember* player = doc_->GetDatabase()->MemberAt(3);
  // One snapshot serves the whole loop, since no refused row may change the player.
  const std::string before = test::Describe(player);
  for (const Case& c : cases) {
    CPlayerCardRules card;
    // Each row starts from default fields. bibMode keeps its default too, under which the bib
    // number is checked, as the rows with 0 and 10001 need.
    card.Fields() = CPlayerCardFields{};
    card.Fields().firstName = c.first;
    card.Fields().surname = c.surname;
    card.Fields().birthDate = c.birth;
    card.Fields().sectorIndex = c.sector;
    card.Fields().bibNumber = c.bib;
    const auto message = card.CheckConfirm();
    if (c.message == nullptr) {
      EXPECT_FALSE(message.has_value()) << *message;
      // The accepted row is not stored; storing it would change the player and break the
      // comparison with the snapshot in later rows.
      continue;
    }
    ASSERT_TRUE(message.has_value()) << c.first << "|" << c.surname << "|" << c.birth;
    EXPECT_EQ(*message, c.message);
    // Writing back refuses the same fields and changes nothing.
    EXPECT_EQ(card.StoreToPlayer(player), -2);
    // The return value -2 means refused fields, distinct from -1 for a pair. The full description
    // is compared so that a partial write would show up.
    EXPECT_EQ(test::Describe(player), before);
  }
}

// Every birth date the card accepts, written back as the card shows it and read again, gives the
// same day, so confirming says nothing more; a date that does not read is CheckConfirm's refusal,
// not this check's.
TEST_F(TeamRulesTest, CardChecksThatTheBirthDateReadsBackAsTheSameDay) {
  // Walks through the day numbers one by one, from the first day allowed up to and including
  // today.
  for (int day = DateToDay(1, 1, 1900); day <= Today(); ++day) {
    ASSERT_TRUE(CPlayerCardRules::DateRoundTripHolds(day)) << FormatDate(day, 0);
  }
  CPlayerCardRules card;
  // The texts vary in form: a leading space with one-digit parts, no separators at all, and a day
  // that doesn't exist. None of them may produce the message of this check.
  for (const char* birth : {"01/01/1900", " 1/3/2000", "29022004", "31/02/2000"}) {
    card.Fields().birthDate = birth;
    EXPECT_FALSE(card.CheckDateRoundTrip().has_value()) << birth;
  }
  EXPECT_STREQ(kDateRoundTripText, "Errore interno nelle date");
}

TEST_F(TeamRulesTest, CardShowsTheCategoryOfThePointsWhenNoneIsStored) {
  CMember* player = doc_->GetDatabase()->MemberAt(4);
  // National category 0 stands for none stored. The card then derives one from the points and the
  // sex, here 0 points and code 1, and shows its rank.
  player->SetNationalCategory(0);
  player->SetNationalPoints(0);
  player->SetSexCode(1);
  CPlayerCardRules card;
  card.LoadFromPlayer(player);
  EXPECT_EQ(card.Fields().nationalCategoryIndex, CategoryRank(CategoryFromPoints(0, 1)));
  // The list offered by the card has one entry fewer than the number of categories.
  EXPECT_EQ(static_cast<int>(CategoryItems().size()), CategoryCount() - 1);
}

// ---- Pair and team dialog ----

TEST_F(TeamRulesTest, PairDialogLoadsAndStoresNameClubAndId) {
  CSquadraRules rules;
  rules.SetRegistry(Clubs());
  ASSERT_EQ(rules.LoadFromMember(pair_), 1);
  EXPECT_EQ(rules.Fields().name, "Coppia 1");
  // The dialog keeps the id unsigned while the member returns it signed, so it is cast before
  // comparing the same bits.
  EXPECT_EQ(rules.Fields().dbid, static_cast<uint32_t>(pair_->GetUniqueId()));
  rules.Fields().name = "Coppia Nuova";
  rules.PickClub(rules.Clubs().IndexOf(clubIds_[1]));
  ASSERT_EQ(rules.StoreToMember(pair_), 1);
  EXPECT_EQ(pair_->GetDisplayName(true), "Coppia Nuova");
  EXPECT_EQ(pair_->GetClubId(), clubIds_[1]);
  EXPECT_EQ(pair_->GetClubRegion(), Clubs()->GetRegion(clubIds_[1]));

  // A club not in the list stays; a new pair without a registry gets club 0, region unchanged.
  pair_->SetClubId(888);
  // Id 888 is not in the registry and no club is picked, so storing must not overwrite it.
  CSquadraRules kept;
  kept.SetRegistry(Clubs());
  kept.LoadFromMember(pair_);
  kept.StoreToMember(pair_);
  EXPECT_EQ(pair_->GetClubId(), 888);
  // Without a registry and without a load there is no club to keep, so storing writes id 0 but
  // leaves the region at 4.
  CSquadraRules fresh;
  fresh.Fields().name = "";
  other_->SetClubRegion(4);
  fresh.StoreToMember(other_);
  EXPECT_EQ(other_->GetClubId(), 0);
  EXPECT_EQ(other_->GetClubRegion(), 4);
  EXPECT_FALSE(fresh.CheckConfirm().has_value());  // an empty name is accepted
  fresh.Fields().name = "Coppia \"A\"";
  // The double quote is among the characters refused in a name. value_or turns a missing message
  // into an empty text, so the comparison fails cleanly instead of reading an empty optional.
  EXPECT_EQ(fresh.CheckConfirm().value_or(""), kTeamNameCharsText);
}

// ---- Components panel ----

TEST_F(TeamRulesTest, ComponentRowsAndCheck) {
  CComponentsPanelRules panel(doc_.get());
  panel.Show(doubles_, pair_);
  ASSERT_EQ(panel.Components().size(), 2u);
  CMember* first = panel.Components()[0];
  // The row index counts from 0 and the position shown from 1, so row 0 reads "1".
  const std::vector<std::string> cells = ComponentRowTexts(*first, 0, doubles_);
  EXPECT_EQ(cells[kComponentPositionColumn], "1");
  EXPECT_EQ(cells[kComponentNameColumn], first->GetFullDisplayName());
  EXPECT_EQ(cells[kComponentPointsColumn], std::to_string(first->GetPoints()));
  EXPECT_EQ(ComponentIconId(*first),
            first->GetSexCode() == 1 ? kIconPlayerMale : kIconPlayerFemale);

  // A single player shows nothing.
  panel.Show(doubles_, first);
  EXPECT_TRUE(panel.Components().empty());
  // After being shown a single player the panel has no pair to check, so CheckPair ends with this
  // message and doesn't need the callback, which is null here.
  prompter_.ExpectMessage(kNoCompetitionText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  panel.CheckPair(nullptr);

  panel.Show(doubles_, pair_);
  // The sample data decides whether the pair breaks a rule, so the test asks the competition first
  // and then expects either the message or the callback.
  CEntryWarningList expected;
  const bool warned = doubles_->CheckEntryRules(pair_, expected) > 0;
  bool shown = false;
  if (!warned) {
    prompter_.ExpectMessage("Nessuna violazione di contesto da segnalare per il doppio \"" +
                                pair_->GetFullDisplayName() + "\"",
                            MessageKind::Information, MessageButtons::Ok, Answer::Ok);
  }
  panel.CheckPair([&](const CGara*, const CMember* pair, const CEntryWarningList& list) {
    shown = pair == pair_ && list.size() == expected.size();
  });
  // The callback must run exactly when there are warnings; without them the message takes its
  // place.
  EXPECT_EQ(shown, warned);
}

TEST_F(TeamRulesTest, BibCollisionNamesTheOtherPairOnly) {
  CComponentsPanelRules panel(doc_.get());
  panel.Show(doubles_, pair_);
  CMember* mine = pair_->ComponentAt(0);
  CMember* partner = pair_->ComponentAt(1);
  CMember* theirs = other_->ComponentAt(0);
  // Three different numbers, so that each collision below comes from the one number changed just
  // before it.
  mine->SetBibNumber(11);
  partner->SetBibNumber(12);
  theirs->SetBibNumber(21);

  // Another pair's number: named, and "No" gives the old number back.
  mine->SetBibNumber(21);
  prompter_.ExpectMessage("Il numero di schiena #21 collide con quello del giocatore \"" +
                              theirs->GetFullDisplayName() + "\" che appartiene al team: \"" +
                              other_->GetFullDisplayName() +
                              "\"\n\nProcedere ugualmente (selezionando \"No\" il giocatore "
                              "manterrà il vecchio numero) ?",
                          MessageKind::Question, MessageButtons::YesNo, Answer::No);
  // The new number is already on the player when this is called, and the second argument is the
  // old one, needed to undo it. False means nothing changed in the end: 21 goes back to 11 and the
  // document stays unmarked.
  EXPECT_FALSE(panel.AfterComponentCard(mine, 11));
  EXPECT_EQ(mine->GetOwnBibNumber(), 11);
  EXPECT_FALSE(doc_->IsModified());

  // The partner's number: no team named; "Yes" keeps it and marks the document.
  mine->SetBibNumber(12);
  prompter_.ExpectMessage("Il numero di schiena #12 collide con quello del giocatore \"" +
                              partner->GetFullDisplayName() +
                              "\"\n\nProcedere ugualmente (selezionando \"No\" il giocatore "
                              "manterrà il vecchio numero) ?",
                          MessageKind::Question, MessageButtons::YesNo, Answer::Yes);
  EXPECT_TRUE(panel.AfterComponentCard(mine, 11));
  EXPECT_EQ(mine->GetOwnBibNumber(), 12);
  EXPECT_TRUE(doc_->IsModified());
  // Old and new number are both 12, so no question is asked even though the partner still wears
  // 12.
  EXPECT_FALSE(panel.AfterComponentCard(mine, 12));  // unchanged: nothing more

  prompter_.ExpectMessage(kNothingSelectedText, MessageKind::Warning, MessageButtons::Ok,
                          Answer::Ok);
  // Details need exactly one selected row: none or two give a warning and null, and {1} gives the
  // component at index 1.
  EXPECT_EQ(panel.ComponentForDetails({}), nullptr);
  prompter_.ExpectMessage(kOneAtATimeText, MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  EXPECT_EQ(panel.ComponentForDetails({0, 1}), nullptr);
  EXPECT_EQ(panel.ComponentForDetails({1}), partner);
}

// Asked before a removal whichever rows are selected. The test below expects it three times, so
// the text is held once here.
constexpr const char* kRemoveQuestion =
    "Con la procedura di eliminazione dalla manifestazione, i giocatori non classificati "
    "(introdotti manualmente) verranno eliminati dalla memoria del programma.\n\nProcedere con "
    "l'eliminazione degli elmenti selezionati ?";

TEST_F(TeamRulesTest, RemovingComponents) {
  CComponentsPanelRules panel(doc_.get());
  panel.Show(doubles_, pair_);
  // A count of 1 means the pair is entered in just one competition, the condition for taking
  // single components out of it.
  ASSERT_EQ(pair_->GetRefCount(), 1);

  // "No" stops before anything.
  prompter_.ExpectMessage(kRemoveQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  EXPECT_TRUE(panel.RemoveComponents({0}).empty());
  EXPECT_TRUE(shell_.updates.empty());

  // A pair entered in two competitions: refused, nothing removed, still refreshed.
  CGara* second = test::AddGara(doc_->Meeting(), "DMN", "D2");
  // The second entry adds a reference to the pair, and that is what makes the removal below be
  // refused even after "Yes".
  test::Enter(second, pair_);
  prompter_.ExpectMessage(kRemoveQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectMessage(
      "Impossibile eliminare il singolo giocatore dalla coppia, perche' suddetta coppia risulta "
      "essere iscritta ed eventualmente aver gia' disputato altre gare.\n\nE' solo possibile "
      "rimuovere la coppia come entita' monolitica da questa gara.",
      MessageKind::Warning, MessageButtons::Ok, Answer::Ok);
  EXPECT_TRUE(panel.RemoveComponents({1}).empty());
  EXPECT_EQ(pair_->ComponentCount(), 2);
  EXPECT_EQ(shell_.updates, std::vector<int>{kComponentsRemovedHint});
  // Removing the extra competition drops its entry, bringing the count back to 1 so that the next
  // removal is allowed.
  ASSERT_EQ(doc_->Meeting().Gare().Remove(second), 1);
  ASSERT_EQ(pair_->GetRefCount(), 1);

  // A row whose component is gone (the list was out of date): the other rows are removed, the
  // views refreshed and the document marked.
  doc_->SetModifiedFlag(false);
  // The refusal above left a refresh in this list; clearing it and the modified flag lets the last
  // checks speak for this step alone.
  shell_.updates.clear();
  // Both components are noted before the removal shifts them. Afterwards first is compared as an
  // address and not read, since the removal may have freed it.
  CMember* first = pair_->ComponentAt(0);
  CMember* second2 = pair_->ComponentAt(1);
  prompter_.ExpectMessage(kRemoveQuestion, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectMessage(kInternalErrorText, MessageKind::Error, MessageButtons::Ok, Answer::Ok);
  // The pair has two components, so row 5 matches none: it leads to the error message, while row 0
  // is still removed and is the one row returned.
  const std::vector<int> removed = panel.RemoveComponents({0, 5});
  EXPECT_EQ(removed, std::vector<int>{0});
  ASSERT_EQ(pair_->ComponentCount(), 1);
  // With row 0 gone, the former second component moves to index 0.
  EXPECT_EQ(pair_->ComponentAt(0), second2);
  EXPECT_NE(pair_->ComponentAt(0), first);
  EXPECT_EQ(shell_.updates, std::vector<int>{kComponentsRemovedHint});
  EXPECT_TRUE(doc_->IsModified());
}

}  // namespace
}  // namespace qorn
