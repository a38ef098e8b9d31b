// The commands of the entries pane through the scripted prompter, fake dialogs and a recording
// host: what each changes, what it says, and what it refuses.
#include "entries/ui/entries_commands.h"

#include <gtest/gtest.h>

#include "entries/entries_test_util.h"
#include "entries/ui/entries_rules.h"
#include "foundation/text_helpers.h"

namespace qorn {
namespace {

using test::DialogAnswer;

// Adds nothing to EntriesTest but a suite name. A test first queues the expected messages and
// dialog answers, then runs a command, and finally looks at what the recording host noted: the
// modified count, refresh hints, rewritten rows and selections.
class EntriesCommandsTest : public test::EntriesTest {};

TEST_F(EntriesCommandsTest, NewOrCheckWithoutCompetitionAsksForOne) {
  // With the list of competitions emptied there is nothing to enter a player into, so the command
  // has to stop at the message.
  Gare().Clear();
  prompter_.ExpectMessage(kNeedCompetitionText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  commands_->NewOrCheck({});
  EXPECT_EQ(host_.modified, 0);
}

TEST_F(EntriesCommandsTest, NewPairRefusesATakenNameAndAFeeOutOfBoundThenEntersIt) {
  CGara* doubles = Select(1);
  // The default fee of the competition is what the dialog should propose, checked below as 7.5.
  ASSERT_TRUE(doubles->SetDefaultFee(7.5));
  const int before = doubles->CountEntries();
  // One call of the command uses up the three answers in order: two are refused with a message and
  // the dialog comes back, the third is entered.
  dialogs_.answers = {{true, "coppia 1", 8.2, {}},  // taken (case ignored)
                      {true, "Nuova", 1000.0, {}},  // outside [0, 1000)
                      {true, "Nuova", 8.2, {}}};
  prompter_.ExpectMessage(kTeamNameUsedText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  prompter_.ExpectMessage(EntryFeeRangeMessage(), MessageKind::Warning, MessageButtons::Ok,
                          Answer::Ok);
  EXPECT_TRUE(commands_->NewPairOrTeam(before));

  // One setup for three answers: the dialog is prepared once and shown again after a refusal, so
  // the typed values are not replaced by fresh defaults.
  ASSERT_EQ(dialogs_.pairSetups.size(), 1u);
  // The proposed name counts from 1, so with n entries it offers number n + 1.
  EXPECT_EQ(dialogs_.pairSetups[0].name, StringFormat("Nuova squadra #%d", before + 1));
  EXPECT_DOUBLE_EQ(dialogs_.pairSetups[0].fee, 7.5);
  EXPECT_TRUE(dialogs_.pairSetups[0].clubChoice);
  // The id of a new pair is generated and carries the marker bit.
  EXPECT_NE(dialogs_.pairSetups[0].id & kGeneratedTeamIdBit, 0);
  ASSERT_EQ(doubles->CountEntries(), before + 1);
  // The new pair is appended, so the old count is its index.
  CMember* pair = doubles->Entries().GetMember(before);
  EXPECT_TRUE(pair->IsLeader());
  EXPECT_EQ(pair->GetDisplayName(true), "Nuova");
  EXPECT_EQ(FeeOf(doubles, pair), 820);  // rounded, never truncated to 819
  // One hint and one modification in total: the two refused attempts must not refresh the list or
  // mark the document.
  EXPECT_EQ(host_.hints, std::vector<int>{kHintEntriesList});
  EXPECT_EQ(host_.modified, 1);
}

TEST_F(EntriesCommandsTest, NewPairCancelledChangesNothing) {
  CGara* doubles = Select(1);
  const int before = doubles->CountEntries();
  dialogs_.answers = {{false, "", 0, {}}};
  // False tells the caller that nothing was entered.
  EXPECT_FALSE(commands_->NewPairOrTeam(before));
  EXPECT_EQ(doubles->CountEntries(), before);
  EXPECT_EQ(host_.modified, 0);
}

TEST_F(EntriesCommandsTest, CheckOfAPlayerCountsTheSelection) {
  CGara* singles = Select(0);
  prompter_.ExpectMessage(kNoPlayerSelectedText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  // A check needs exactly one selected player: none and two each get their own message.
  commands_->NewOrCheck(SelectionOf(singles, {}));
  prompter_.ExpectMessage(kOneCheckAtATimeText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  commands_->NewOrCheck(SelectionOf(singles, {0, 1}));
  // The test database's players fit the singles competition, or their warnings are shown.
  CMember* first = singles->Entries().GetMember(0);
  CEntryWarningList warnings;
  // Both outcomes are accepted, as the result depends on the players in the database. A positive
  // result must open the warnings dialog, and 0 must give the message that names the player.
  if (singles->CheckEntryRules(first, warnings) > 0) {
    commands_->NewOrCheck(SelectionOf(singles, {0}));
    EXPECT_EQ(dialogs_.warningsShown, 1);
  } else {
    prompter_.ExpectMessage(
        StringFormat(kPlayerNoViolationFormat, first->GetDisplayName(true).c_str()),
        MessageKind::Information, MessageButtons::Ok, Answer::Ok);
    commands_->NewOrCheck(SelectionOf(singles, {0}));
  }
  // Checking a player reads the entry but must never mark the document as modified.
  EXPECT_EQ(host_.modified, 0);
}

TEST_F(EntriesCommandsTest, DetailsOfAPlayerKeepTheOldBibOnNoAndStoreTheRoundedFee) {
  CGara* singles = Select(0);
  CMember* a = singles->Entries().GetMember(0);
  CMember* b = singles->Entries().GetMember(1);
  // Two distinct bibs, so that typing 22 for the first player collides with the second.
  a->SetBibNumber(11);
  b->SetBibNumber(22);
  // The callback stands for an edit on the player's card. It sets the bib already taken by b,
  // which triggers the collision question after the fee has passed.
  dialogs_.answers = {{true, "", 1000.0, {}},  // refused: shown again
                      {true, "", 8.2, [](CMember& m) { m.SetBibNumber(22); }}};
  prompter_.ExpectMessage(EntryFeeRangeMessage(), MessageKind::Warning, MessageButtons::Ok,
                          Answer::Ok);
  prompter_.ExpectMessage(StringFormat(kBibCollisionFormat, 22, b->GetDisplayName(true).c_str()),
                          MessageKind::Question, MessageButtons::YesNo, Answer::No);
  commands_->EntryDetails(SelectionOf(singles, {0}));
  // The card receives the stored fee of 500 cents as 5.0, once, although it is shown twice.
  EXPECT_EQ(dialogs_.cardFees, std::vector<double>{5.0});
  // Answering No undoes the bib alone; the fee typed on the same card is still stored, so the
  // entry counts as modified.
  EXPECT_EQ(a->GetOwnBibNumber(), 11);
  EXPECT_EQ(FeeOf(singles, a), 820);
  EXPECT_EQ(host_.rewritten, std::vector<CMember*>{a});
  EXPECT_EQ(host_.modified, 1);
}

TEST_F(EntriesCommandsTest, DetailsCancelledOrRefusedChangeNothing) {
  CGara* singles = Select(0);
  CMember* a = singles->Entries().GetMember(0);
  // The negative fee is refused and brings the card back, where the second answer cancels it.
  dialogs_.answers = {{true, "", -1.0, {}}, {false, "", 0, {}}};
  prompter_.ExpectMessage(EntryFeeRangeMessage(), MessageKind::Warning, MessageButtons::Ok,
                          Answer::Ok);
  commands_->EntryDetails(SelectionOf(singles, {0}));
  // Still the 5.00 the entry had before; the refused amount has left no trace.
  EXPECT_EQ(FeeOf(singles, a), 500);
  EXPECT_EQ(host_.modified, 0);

  prompter_.ExpectMessage(kNoEntrySelectedText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  commands_->EntryDetails(SelectionOf(singles, {}));
  prompter_.ExpectMessage(kOneDetailAtATimeText, MessageKind::Plain, MessageButtons::Ok,
                          Answer::Ok);
  commands_->EntryDetails(SelectionOf(singles, {0, 2}));
}

TEST_F(EntriesCommandsTest, DetailsOfAPairStoreOnlyWhenNameOrFeeChanged) {
  CGara* doubles = Select(1);
  CMember* pair = doubles->Entries().GetMember(0);
  const std::string name = pair->GetDisplayName(true);
  // Confirms with the name and fee the pair already has. OK without a difference must not mark the
  // document.
  dialogs_.answers = {{true, name, 5.0, {}}};
  commands_->EntryDetails(SelectionOf(doubles, {0}));
  EXPECT_EQ(host_.modified, 0);
  ASSERT_EQ(dialogs_.pairSetups.size(), 1u);
  // Editing an existing pair offers no club choice, unlike entering a new one, and the dialog is
  // loaded from the pair itself.
  EXPECT_FALSE(dialogs_.pairSetups[0].clubChoice);
  EXPECT_EQ(dialogs_.pairSetups[0].loadFrom, pair);

  dialogs_.answers = {{true, "Coppia Nuova", 12.345, {}}};
  commands_->EntryDetails(SelectionOf(doubles, {0}));
  EXPECT_EQ(pair->GetDisplayName(true), "Coppia Nuova");
  EXPECT_EQ(FeeOf(doubles, pair), 1235);  // rounded to the cent
  EXPECT_EQ(host_.modified, 1);
}

TEST_F(EntriesCommandsTest, RemovalAsksThenRemovesAndRefreshes) {
  CGara* singles = Select(0);
  const int before = singles->CountEntries();
  // Fetched before the removal, since index 1 belongs to another entry afterwards.
  CMember* second = singles->Entries().GetMember(1);
  prompter_.ExpectMessage(kRemoveQuestionText, MessageKind::Question, MessageButtons::YesNo,
                          Answer::No);
  commands_->DeleteEntries(SelectionOf(singles, {1}));
  EXPECT_EQ(singles->CountEntries(), before);
  EXPECT_EQ(host_.modified, 0);

  prompter_.ExpectMessage(kRemoveQuestionText, MessageKind::Question, MessageButtons::YesNo,
                          Answer::Yes);
  // The indexes refer to the list as it was when selected. Removing row 1 moves the later rows up,
  // and row 3 must still mean the original fourth entry.
  commands_->DeleteEntries(SelectionOf(singles, {1, 3}));
  EXPECT_EQ(singles->CountEntries(), before - 2);
  EXPECT_EQ(singles->Entries().IndexOf(second), -1);
  // Removing two entries gives a single refresh and a single modification, with a hint of its own
  // rather than the one for a new entry.
  EXPECT_EQ(host_.hints, std::vector<int>{kHintEntriesRemoved});
  EXPECT_EQ(host_.modified, 1);

  prompter_.ExpectMessage(kNoEntrySelectedText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  // An empty selection gets a message in place of the question.
  commands_->DeleteEntries(SelectionOf(singles, {}));
}

TEST_F(EntriesCommandsTest, SanctionsAreWrittenIntoTheEntry) {
  CGara* singles = Select(0);
  CMember* a = singles->Entries().GetMember(2);
  commands_->Sanctions(SelectionOf(singles, {2}));  // Cancel
  EXPECT_EQ(host_.modified, 0);
  // Code and text as the dialog would return them; until this is set, the fake acts as cancelled.
  dialogs_.sanction = std::make_pair(0x7FFF, std::string("ritardo"));
  commands_->Sanctions(SelectionOf(singles, {2}));
  CIscrizione entry;
  // Reads the entry back from the competition, since the sanction belongs to the entry and not to
  // the player.
  ASSERT_TRUE(singles->Entries().GetEntryOf(a, &entry));
  EXPECT_EQ(entry.flags, 0x7FFF);
  EXPECT_EQ(entry.text, "ritardo");
  EXPECT_EQ(host_.modified, 1);
  EXPECT_EQ(host_.rewritten, std::vector<CMember*>{a});
}

TEST_F(EntriesCommandsTest, FeeReassignmentRoundsAndKeepsOneBound) {
  CGara* singles = Select(0);
  struct Case {
    double typed;
    bool accepted;
    int32_t cents;
  };
  // The bound applies to the rounded amount: 999.996 is below 1000 but would become 100000 cents,
  // so it is refused, while 999.99 gives 99999, the highest fee. Zero is a valid fee, and 12.345
  // goes up to 1235.
  const Case cases[] = {{8.2, true, 820},    {0.0, true, 0},     {999.99, true, 99999},
                        {999.996, false, 0}, {1000.0, false, 0}, {-0.01, false, 0},
                        {12.345, true, 1235}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Puts the fees back to 500 so that a case cannot pass on what the previous one stored. The
    // entry is read first to keep its other fields.
    for (int i = 0; i < singles->CountEntries(); ++i) {
      CIscrizione e;
      ASSERT_TRUE(singles->Entries().GetEntry(i, &e));
      e.fee = 500;
      ASSERT_TRUE(singles->Entries().SetEntry(i, e));
    }
    host_.modified = 0;
    dialogs_.newFee = c.typed;
    // A message is expected for refused amounts alone.
    if (!c.accepted) {
      prompter_.ExpectMessage(EntryFeeRangeMessage(), MessageKind::Warning, MessageButtons::Ok,
                              Answer::Ok);
    }
    commands_->ReassignFee(SelectionOf(singles, {0, 2}));
    const int32_t expected = c.accepted ? c.cents : 500;
    EXPECT_EQ(FeeOf(singles, singles->Entries().GetMember(0)), expected);
    EXPECT_EQ(FeeOf(singles, singles->Entries().GetMember(2)), expected);
    // Row 1 lies between the two selected rows and must keep its fee.
    EXPECT_EQ(FeeOf(singles, singles->Entries().GetMember(1)), 500);
    EXPECT_EQ(host_.modified, c.accepted ? 1 : 0);
  }
}

TEST_F(EntriesCommandsTest, FindByNameWrapsAroundAndLooksIntoComponents) {
  CGara* singles = Select(0);
  CMember* third = singles->Entries().GetMember(2);
  const std::string name = third->GetDisplayName(true);
  // One match: found from no selection, and again after a full turn from itself.
  prompter_.ExpectTextPrompt(kFindTitle, ToLowerString(name).substr(0, name.size()))
      .WithLabel(kFindLabel);
  // The name is typed in lower case, so the search has to ignore case.
  commands_->FindEntry(SelectionOf(singles, {}));
  prompter_.ExpectTextPrompt(kFindTitle, name).WithLabel(kFindLabel);
  // The search starts after the selected row 2, passes the end of the list and comes back to the
  // same row.
  commands_->FindEntry(SelectionOf(singles, {2}));
  // Row and component; -1 means that the entry itself matched.
  EXPECT_EQ(host_.selections, (std::vector<std::pair<int, int>>{{2, -1}, {2, -1}}));

  prompter_.ExpectTextPrompt(kFindTitle, std::string("zzz nessuno")).WithLabel(kFindLabel);
  prompter_.ExpectMessage(kNothingFoundText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  commands_->FindEntry(SelectionOf(singles, {}));

  // In the doubles, a component's name selects the pair and the component.
  CGara* doubles = Select(1);
  CMember* pair = doubles->Entries().GetMember(1);
  // Taken from the second component, so a match has to report component index 1.
  const std::string part = pair->ComponentAt(1)->GetDisplayName(true);
  host_.selections.clear();
  prompter_.ExpectTextPrompt(kFindTitle, part).WithLabel(kFindLabel);
  commands_->FindEntry(SelectionOf(doubles, {}));
  // Row 1 is the pair, and the second 1 its component.
  EXPECT_EQ(host_.selections, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(EntriesCommandsTest, RestoringPlaceholdersNamesAPlayerThatReplacedNone) {
  CGara* singles = Select(0);
  CMember* a = singles->Entries().GetMember(1);
  prompter_.ExpectMessage(StringFormat(kNotAPlaceholderFormat, a->GetDisplayName(true).c_str()),
                          MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  commands_->RestorePlaceholders(SelectionOf(singles, {1}));
  EXPECT_EQ(host_.modified, 0);
  // No refresh either, since no placeholder was put back.
  EXPECT_TRUE(host_.hints.empty());
}

TEST_F(EntriesCommandsTest, DrawnCommandsWaitForTheDraw) {
  CGara* singles = Select(0);
  // Before the draw the find and last-match commands do nothing at all.
  commands_->FindInRightPane(SelectionOf(singles, {0}));
  commands_->LastMatchInfo(SelectionOf(singles, {0}));
  // No command was handed to the document and no information window opened, and no message was
  // announced to the prompter.
  EXPECT_EQ(doc_->GetCommand(), nullptr);
  EXPECT_TRUE(dialogs_.infoTitles.empty());
}

}  // namespace
}  // namespace qorn
