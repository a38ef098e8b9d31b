// The draw command, its constraint question and progress rules, the fake competitions and
// entries, the repeated draw test and the full simulation, with the program's own formats and
// the sample database, without a screen.
#include "shell/setup_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "database/database.h"
#include "document/meeting.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/profile.h"
#include "setup/ui/draw_gauge_rules.h"
#include "setup_test_util.h"
#include "shell/tab_protocol.h"

namespace qorn {
namespace {

using test::SetupTest;
using test::TestSetupHost;
using test::YesPrompter;

// -100 stands for "nothing stored": none of the masks written by these tests has that value, so a
// missing entry cannot be taken for a stored 0.
int StoredMask() { return MachineProfile().GetInt("Settings", "TreeAnnealerMask", -100); }
void StoreMask(int mask) { MachineProfile().WriteInt("Settings", "TreeAnnealerMask", mask); }

// ---- The constraint question ----

TEST_F(SetupTest, ConstraintMaskRules) {
  // NewGara also selects what it creates and opens the document on first use. Formula 2 is the
  // straight knock-out, the case in which the constraint question can arise.
  CGara* gara = NewGara(1, 1, 2, "KO");
  Doc();
  // No host is needed here: the tests hand their own question callback to the rules, and the
  // commands object just supplies fake entries.
  CSetupCommands commands(Doc(), nullptr);
  commands.AddFakeSingles(*gara, 1, 16);
  ASSERT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
  CTournament* knockout = gara->GetTournament();

  // No stored value: one message, 0 written, no question.
  {
    // Precondition of the first case: a value left in the profile would lead to the question
    // instead of the message.
    ASSERT_FALSE(MachineProfile().HasValue("Settings", "TreeAnnealerMask"));
    prompter_.ExpectMessage(kMaskInconsistentText, MessageKind::Plain, MessageButtons::Ok,
                            Answer::Ok);
    CDrawGaugeRules rules(knockout);
    int asked = 0;
    // The result 1 means the draw may go on, 0 that it was given up. The callback counts its
    // calls, to prove that the message replaces the question.
    EXPECT_EQ(rules.PromptConstraints([&](auto&, auto&) {
      ++asked;
      return std::optional<uint32_t>(0);
    }),
              1);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(rules.GetMask(), 0u);
    EXPECT_EQ(StoredMask(), 0);
    prompter_.Verify();
  }
  // Province off: the question shows it unchecked; unchecking the region stores 3.
  {
    // A set bit switches a constraint off, bit 0 being the first item. 2 is binary 0010, so item 1
    // (Provincia) comes up unchecked and the other three checked.
    StoreMask(2);
    CDrawGaugeRules rules(knockout);
    std::vector<std::pair<std::string, bool>> shown;
    // The callback plays the person: it keeps a copy of the items for the checks below and answers
    // 3 (binary 0011), which switches off both region and province.
    EXPECT_EQ(rules.PromptConstraints([&](const std::string& title, auto& items) {
      EXPECT_EQ(title, kConstraintPromptTitle);
      shown = items;
      return std::optional<uint32_t>(3);
    }),
              1);
    // An assertion rather than an expectation, because the next checks index the four items.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], std::make_pair(std::string("Regione"), true));
    EXPECT_EQ(shown[1], std::make_pair(std::string("Provincia"), false));
    EXPECT_TRUE(shown[2].second && shown[3].second);
    EXPECT_EQ(rules.GetMask(), 3u);
    EXPECT_EQ(StoredMask(), 3);
    // "Annulla": nothing to draw, nothing stored.
    CDrawGaugeRules again(knockout);
    // An empty optional is the cancelled question. It gives 0, unlike an accepted mask of 0, and
    // the 3 saved by the previous answer must survive.
    EXPECT_EQ(again.PromptConstraints([](auto&, auto&) { return std::optional<uint32_t>(); }), 0);
    EXPECT_EQ(StoredMask(), 3);
  }
  // Every constraint off, or a value that is no mask (outside 0..14), is refused for this draw
  // and left stored.
  for (int stored : {15, 16, 999, -5}) {
    SCOPED_TRACE(stored);
    StoreMask(stored);
    // 15 has all four bits set (8+4+2+1), which would leave no constraint at all. It is therefore
    // refused with the same message as 16, 999 and -5.
    prompter_.ExpectMessage(kMaskInvalidText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
    CDrawGaugeRules rules(knockout);
    // No callback is passed, since the refusal has to be settled before any question. The draw
    // still goes on (1) with mask 0, while the profile keeps the refused value.
    EXPECT_EQ(rules.PromptConstraints(nullptr), 1);
    EXPECT_EQ(rules.GetMask(), 0u);
    EXPECT_EQ(StoredMask(), stored);
    prompter_.Verify();
  }
  // A single group has no knock-out: no question even with a mask.
  {
    // 2 is a valid mask that made the knock-out ask above, so the silence here can come only from
    // the formula of the competition.
    StoreMask(2);
    CGara* group = NewGara(1, 1, 1, "RR");
    commands.AddFakeSingles(*group, 1, 6);
    ASSERT_EQ(group->CreateTournament(), 1) << group->GetMessage();
    CDrawGaugeRules rules(group->GetTournament());
    EXPECT_EQ(rules.PromptConstraints([](auto&, auto&) {
      ADD_FAILURE() << "asked";
      return std::optional<uint32_t>();
    }),
              1);
  }
}

// ---- The draw command ----

TEST_F(SetupTest, DrawQuestionsAnsweredNoChangeNothing) {
  // The order of creation matters: NewGara selects its competition, so the last one, "KO", is the
  // one the draw command works on.
  CGara* first = NewGara(1, 1, 2, "P1");
  CGara* second = NewGara(1, 2, 2, "P2");
  CGara* gara = NewGara(1, 1, 2, "KO");
  CSetupCommands commands(Doc(), nullptr);
  commands.AddFakeSingles(*gara, 1, 8);
  ASSERT_EQ(gara->AddDependency(first), 1) << gara->GetMessage();
  ASSERT_EQ(gara->AddDependency(second), 1) << gara->GetMessage();
  // Cleared after the preparation, so that the check at the end sees just what the command itself
  // did to the document.
  Doc().SetModifiedFlag(false);

  // The unfinished prerequisites, numbered in their order.
  std::string text = kUnfinishedPrerequisitesHead;
  text += "\t1: " + first->GetFullName() + "\n\t2: " + second->GetFullName() + "\n\n";
  text += kUnfinishedPrerequisitesTail;
  // The single expected message shows that No to the prerequisites ends the command before its own
  // confirmation is asked.
  prompter_.ExpectMessage(text, MessageKind::Plain, MessageButtons::YesNo, Answer::No);
  commands.OnCreateDraw();
  prompter_.Verify();
  // The confirmation, then the question of the anticipation switched off.
  Doc().SetAutoAnticipation(false);
  // The command starts from the beginning, so the prerequisites are asked again. The three answers
  // are used in this order: Yes, Yes, then No to the last question, which still stops the draw.
  prompter_.ExpectMessage(text, MessageKind::Plain, MessageButtons::YesNo, Answer::Yes);
  prompter_.ExpectMessage(kCreateDrawQuestion, MessageKind::Plain, MessageButtons::YesNo,
                          Answer::Yes);
  prompter_.ExpectMessage(kNoAnticipationQuestion, MessageKind::Plain, MessageButtons::YesNo,
                          Answer::No);
  commands.OnCreateDraw();
  prompter_.Verify();
  EXPECT_EQ(gara->GetTournament(), nullptr);
  EXPECT_FALSE(Doc().IsModified());
  // No posts means that no tab was asked to open or change for a draw that did not take place.
  EXPECT_TRUE(shell_.posts.empty());
}

TEST_F(SetupTest, CancelledConstraintQuestionLeavesTheCompetitionDrawable) {
  // A valid stored mask is needed for the question to appear; with nothing stored there would be a
  // message instead.
  StoreMask(2);
  CGara* gara = NewGara(1, 1, 2, "KO");
  // The host's constraint answer starts out empty, which counts as "Annulla" until the test sets
  // it further down.
  TestSetupHost host;
  CSetupCommands commands(Doc(), &host);
  commands.AddFakeSingles(*gara, 1, 16);
  {
    // YesPrompter installs itself as the current prompter and puts the previous one back when
    // destroyed, so the block limits how long it answers.
    YesPrompter yes;
    commands.OnCreateDraw();
  }
  EXPECT_EQ(host.constraintQuestions.size(), 1u);
  // The question comes before the gauge: a cancelled one must not even start the progress window.
  EXPECT_EQ(host.gaugeRuns, 0);
  EXPECT_EQ(gara->GetTournament(), nullptr);
  EXPECT_TRUE(Doc().CanCreateDraw(gara));
  // The repeated draw test ends the same way.
  {
    YesPrompter yes;
    // The answer to the number of cycles. Five are asked for, yet the first cancelled question has
    // to end the whole test.
    yes.texts.push_back("5");
    commands.OnTestRollingDraw();
    EXPECT_FALSE(yes.Saw(kRollingDoneText));
  }
  // One question from the draw command and one from the repeated test. Had the cycles gone on
  // after the cancel, there would be six.
  EXPECT_EQ(host.constraintQuestions.size(), 2u);
  EXPECT_EQ(gara->GetTournament(), nullptr);
  EXPECT_TRUE(Doc().CanCreateDraw(gara));
  // Confirmed, it draws with the chosen constraints.
  host.constraintAnswer = 1;
  {
    YesPrompter yes;
    commands.OnCreateDraw();
  }
  ASSERT_NE(gara->GetTournament(), nullptr);
  EXPECT_EQ(gara->GetCurrentPhase(), 2);  // the knock-out
  // The answer 1 replaces the 2 stored at the start, so the next draw opens the question with the
  // latest choice.
  EXPECT_EQ(StoredMask(), 1);
}

TEST_F(SetupTest, CancelledDrawIsReportedAndRemoved) {
  CGara* gara = NewGara(1, 1, 0, "GK");
  TestSetupHost host;
  // Makes the host's progress callback return 2 instead of 3, which the draw takes as a request to
  // stop.
  host.cancelDraw = true;
  CSetupCommands commands(Doc(), &host);
  commands.AddFakeSingles(*gara, 1, 24);
  YesPrompter yes;
  commands.OnCreateDraw();
  // The gauge did run here, unlike with a cancelled constraint question: the draw was interrupted
  // midway and its partial tournament has to be removed.
  EXPECT_EQ(host.gaugeRuns, 1);
  EXPECT_EQ(host.lastTitle, kGaugeDrawTitle);
  EXPECT_TRUE(
      yes.Saw(std::string("Errore durante la creazione del tabellone: ") + kDrawInterruptedText));
  EXPECT_EQ(gara->GetTournament(), nullptr);
  EXPECT_TRUE(Doc().CanCreateDraw(gara));
  EXPECT_FALSE(Doc().IsModified());
}

TEST_F(SetupTest, EveryFormulaIsDrawnWithItsTabsAndNotices) {
  // One row per draw: what to create, the exact sequence of tab posts expected from it, and the
  // hint of the last view update.
  struct Case {
    int formula;
    int kind;
    int entries;
    std::vector<std::pair<int, int>> posts;
    int hint;
  };
  // Formula 0 is groups followed by a knock-out, 1 a single group, 2 a straight knock-out. The
  // last two rows differ in kind, singles and pairs, and must give the same posts and hint.
  const Case cases[] = {
      {0, 1, 26, {{2, 5}, {1, 5}, {2, 6}}, 0x4CC},
      {1, 1, 7, {{2, 5}, {1, 5}}, 0x40C},
      {2, 1, 20, {{2, 6}, {1, 6}}, 0xC4},
      {2, 2, 8, {{2, 6}, {1, 6}}, 0xC4},
  };
  TestSetupHost host;
  CSetupCommands commands(Doc(), &host);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    // The counter gives each competition a sigla of its own, F0 to F3, as all four stay in the
    // same meeting.
    CGara* gara = NewGara(c.kind, c.kind == 2 ? 3 : 1, c.formula, "F" + std::to_string(n++));
    if (c.kind == 1) {
      commands.AddFakeSingles(*gara, 1, c.entries);
    } else {
      ASSERT_EQ(commands.AddFakePairs(*gara, 1, 2, c.entries), c.entries);
    }
    if (c.formula == kFormulaCombined)
      gara->SetFormula(kFormulaCombined, 0, 2);  // two entrants straight to the knock-out
    // Everything recorded so far is dropped before each draw; otherwise the posts of the previous
    // case would be compared too.
    shell_.posts.clear();
    shell_.updates.clear();
    Doc().SetModifiedFlag(false);
    YesPrompter yes;
    commands.OnCreateDraw();
    // On failure the last message shown is printed, as the command reports its errors through the
    // prompter and not through a return value.
    ASSERT_NE(gara->GetTournament(), nullptr)
        << (yes.messages.empty() ? "" : yes.messages.back().text);
    EXPECT_GE(gara->GetCurrentPhase(), 1);
    EXPECT_EQ(shell_.posts, c.posts);
    ASSERT_FALSE(shell_.updates.empty());
    // Just the last update is compared, so earlier ones may come during the draw without failing
    // the test.
    EXPECT_EQ(shell_.updates.back(), c.hint);
    EXPECT_TRUE(Doc().IsModified());
    if (c.formula == kFormulaCombined) {
      // The 2 is the number of direct entrants set above with SetFormula, which the notice has to
      // repeat.
      EXPECT_TRUE(yes.Saw(StringFormat(kDirectEntrantsFormat, 2)));
    }
    // Drawn: the command is no longer enabled for it.
    EXPECT_FALSE(Doc().CanCreateDraw(gara));
  }
}

TEST_F(SetupTest, ReorderNoticeNamesItsAutomatisms) {
  // With one group the text uses the singular "girone" and, while the referee option is off,
  // speaks of one automatism.
  EXPECT_EQ(FormatReorderNotice(1),
            "E' stato modificato l'ordine usuale di disputa degli incontri in 1 girone per far "
            "scontrare il prima possibile i giocatori appartenenti alla stessa società.\n\nNel "
            "caso si desideri, è possibile disabilitare questo automatismo attraverso il pannello "
            "\"Scorciatoie\", accessibile dal menu' \"Modifica / Preferenze\"");
  // The option adds a second automatism, so the closing sentence turns plural. The plural "gironi"
  // depends on the number of groups instead, here 3.
  SetOptimizeRefereeSequence(1);
  const std::string three = FormatReorderNotice(3);
  EXPECT_NE(three.find("in 3 gironi per"), std::string::npos);
  EXPECT_NE(three.find("Essendo inoltre la funzione di ottimizzazione degli arbitraggi attiva"),
            std::string::npos);
  EXPECT_NE(three.find("disabilitare questi automatismi attraverso"), std::string::npos);
}

// ---- Simulation ----

TEST_F(SetupTest, FullSimulationPlaysTheCompetitionAndMarksTheDocument) {
  CGara* gara = NewGara(1, 1, 0, "GK");
  TestSetupHost host;
  CSetupCommands commands(Doc(), &host);
  commands.AddFakeSingles(*gara, 1, 20);
  YesPrompter yes;
  commands.OnCreateDraw();
  ASSERT_NE(gara->GetTournament(), nullptr);
  // The draw marks the document and sends updates of its own. Both are reset so that the checks
  // below concern the simulation alone.
  Doc().SetModifiedFlag(false);
  shell_.updates.clear();
  // Messages starting with this text get No. The first simulation must then leave the competition
  // and the document untouched.
  yes.noTo = kFullSimulationQuestion;
  commands.OnFullSimulation();
  EXPECT_FALSE(gara->IsConcluded());
  EXPECT_FALSE(Doc().IsModified());
  yes.noTo.clear();
  commands.OnFullSimulation();
  EXPECT_TRUE(gara->IsConcluded());
  EXPECT_TRUE(Doc().IsModified());
  // The list covers both calls: the refused one sent no update and the accepted one sent exactly
  // one.
  EXPECT_EQ(shell_.updates, std::vector<int>{kHintSimulated});
}

TEST_F(SetupTest, RollingDrawRepeatsTheDrawAndLeavesNoFormat) {
  CGara* gara = NewGara(1, 1, 0, "GK");
  TestSetupHost host;
  CSetupCommands commands(Doc(), &host);
  commands.AddFakeSingles(*gara, 1, 18);
  YesPrompter yes;
  // The queue serves two calls: "0" is refused by the first, "3" is taken by the second.
  yes.texts = {"0", "3"};
  commands.OnTestRollingDraw();
  EXPECT_TRUE(yes.Saw(kInvalidCyclesText));
  commands.OnTestRollingDraw();
  // Three runs in all, so the refused call drew nothing. The title of the last run carries both
  // the cycle and the total.
  EXPECT_EQ(host.gaugeRuns, 3);
  EXPECT_EQ(host.lastTitle, "Test rolling tournament (3/3)");
  EXPECT_TRUE(yes.Saw(kRollingDoneText));
  // The last cycle's tournament is removed as well, leaving the competition as it was before the
  // test.
  EXPECT_EQ(gara->GetTournament(), nullptr);
}

// ---- Fake data ----

TEST_F(SetupTest, FakeCompetitionsStopAtTheMeetingsLimit) {
  CGare& gare = Doc().Meeting().Gare();
  for (int i = 0; i < 250; ++i) {
    auto gara = std::make_unique<CGara>(OpenTypeId(1, 1));
    gara->SetSigla(StringFormat("X%03d", i));
    ASSERT_TRUE(gare.Add(std::move(gara)));
  }
  CSetupCommands commands(Doc(), nullptr);
  // 250 + 6 = 256 is one over the limit. The request is refused as a whole: the count stays at 250
  // instead of being filled up to 255.
  prompter_.ExpectTextPrompt("Inserimento gare fittizie", "6");
  prompter_.ExpectMessage("Il numero totale di gare consentito e' 255", MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  commands.OnFakeCompetitions();
  prompter_.Verify();
  EXPECT_EQ(gare.Count(), 250);
  // 250 + 5 = 255 reaches the limit exactly and is accepted.
  prompter_.ExpectTextPrompt("Inserimento gare fittizie", "5");
  commands.OnFakeCompetitions();
  ASSERT_EQ(gare.Count(), 255);
  for (int i = 250; i < 255; ++i) {
    // The number in the name is the position counted from 1: the competition at index 250 starts
    // with "(IN251) ". rfind with position 0 tests for a prefix.
    EXPECT_EQ(gare.GetAt(i)->GetName().rfind(StringFormat("(IN%03d) ", i + 1), 0), 0u)
        << gare.GetAt(i)->GetName();
    EXPECT_EQ(gare.GetAt(i)->GetDefaultFee(), 15.0);
  }
  EXPECT_TRUE(Doc().IsModified());
  EXPECT_EQ(shell_.updates.back(), kHintCompetitionsChanged);
}

TEST_F(SetupTest, FakeEntriesOfEveryKind) {
  CSetupCommands commands(Doc(), nullptr);
  // Mixed doubles: a man with a woman in every pair.
  CGara* mixed = NewGara(2, 3, 2, "DX");
  // The command works on the selected competition, which is the mixed one just created; its kind
  // decides the title of the prompt.
  prompter_.ExpectTextPrompt("Iscrizioni fittizie", "6");
  commands.OnFakeEntries();
  prompter_.Verify();
  ASSERT_EQ(mixed->CountEntries(), 6);
  for (CMember* pair : mixed->Entries().GetMembers()) {
    auto* leader = dynamic_cast<CLeader*>(pair);
    ASSERT_NE(leader, nullptr);
    ASSERT_EQ(leader->GetComponentCount(), 2);
    // The order inside the pair is fixed: the man (code 1) is component 0, the woman (code 2)
    // component 1.
    EXPECT_EQ(leader->GetComponent(0)->GetSexCode(), 1);
    EXPECT_EQ(leader->GetComponent(1)->GetSexCode(), 2);
    EXPECT_NE(leader->GetDisplayName(false).find(" : "), std::string::npos);
  }
  // Singles: as many as asked; a count out of range is refused.
  CGara* singles = NewGara(1, 2, 2, "SF");
  // The script covers the two calls below: the first reads "0" and is refused, the second reads
  // "12". A total of 12 shows that the first entered nobody.
  prompter_.ExpectTextPrompt("Iscrizione fittizia giocatori", "0");
  prompter_.ExpectMessage(kInvalidCountText, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  prompter_.ExpectTextPrompt("Iscrizione fittizia giocatori", "12");
  commands.OnFakeEntries();
  commands.OnFakeEntries();
  prompter_.Verify();
  EXPECT_EQ(singles->CountEntries(), 12);
  // Teams of four with names of their own; a size beyond 12 enters nothing.
  CGara* teams = NewGara(3, 1, 2, "TM");
  // The last two arguments are the team size and then the number of teams: four teams of 13 are
  // refused with 0, five teams of 4 are entered.
  EXPECT_EQ(commands.AddFakeTeams(*teams, 1, 13, 4), 0);
  EXPECT_EQ(commands.AddFakeTeams(*teams, 1, 4, 5), 5);
  std::set<std::string> names;
  for (CMember* team : teams->Entries().GetMembers()) {
    const std::string name = team->GetDisplayName(false);
    EXPECT_NE(name.find(" & co."), std::string::npos) << name;
    names.insert(name);
    EXPECT_EQ(team->ComponentCount(), 4);
  }
  // A set drops duplicates, so five names left from five teams means that they are all different.
  EXPECT_EQ(names.size(), 5u);
  // Asking for more pairs than the database can make gives up.
  CGara* big = NewGara(2, 3, 2, "DY");
  // 5000 pairs would take 10000 players and the sample database has 3000. The result is -1, but
  // the pairs entered before giving up remain.
  EXPECT_EQ(commands.AddFakePairs(*big, 1, 2, 5000), -1);
  EXPECT_GT(big->CountEntries(), 0);
}

TEST_F(SetupTest, FakeMeetingFillsTheMeetingFromTheDatabase) {
  CSetupCommands commands(Doc(), nullptr);
  prompter_.ExpectMessage(kFakeMeetingQuestion, MessageKind::Plain, MessageButtons::YesNo,
                          Answer::No);
  commands.OnFakeMeeting();
  prompter_.Verify();
  EXPECT_EQ(Doc().Meeting().Gare().Count(), 0);
  // From here every question gets Yes and the messages are kept, as the number of rows that fail
  // is not known beforehand.
  YesPrompter yes;
  commands.OnFakeMeeting();
  CGare& gare = Doc().Meeting().Gare();
  EXPECT_EQ(Doc().Meeting().GetCode(), "SIMTEST");
  // Every row whose players the database has; the others are reported.
  int reported = 0;
  for (const MessageRequest& m : yes.messages) {
    if (m.text.rfind("Errore durante la creazione di", 0) == 0) ++reported;
  }
  // Each of the 11 rows must end as a competition or as a reported error, so none may vanish
  // silently. The minimum of 8 below keeps errors from passing for success.
  EXPECT_EQ(gare.Count() + reported, 11);
  EXPECT_GE(gare.Count(), 8);
  for (const CGara* gara : gare.GetAll()) {
    EXPECT_GT(gara->CountEntries(), 0) << gara->GetSigla();
    EXPECT_EQ(gara->GetSigla().rfind("DB", 0), 0u);
  }
  EXPECT_TRUE(Doc().IsModified());
}

// ---- Developer tests ----

TEST_F(SetupTest, DeveloperTestsOfGroupOrdersSearchDialogAndClubFind) {
  TestSetupHost host;
  CSetupCommands commands(Doc(), &host);
  YesPrompter yes;
  commands.OnTestGroupMatches();
  ASSERT_EQ(yes.messages.size(), 1u);
  EXPECT_EQ(yes.messages[0].text, "Creazioe match nel girone ok.");
  EXPECT_EQ(yes.messages[0].kind, MessageKind::Information);

  // The search dialog gets five test headers; after OK its choice is shown as debug text.
  commands.OnTestFindDialog();
  EXPECT_EQ(host.findFields,
            (std::vector<std::string>{"Header 1", "Header 2", "Header 3", "Header 4", "Header 5"}));
  // The prompter keeps its messages across calls: the group test left one, this is the second, and
  // the cancelled dialog must not add a third.
  ASSERT_EQ(yes.messages.size(), 2u);
  EXPECT_NE(yes.messages[1].text.find("findstr=\"abc\""), std::string::npos)
      << yes.messages[1].text;
  // The host still fills in the first condition but answers false, so the command has to rely on
  // the answer and not on the terms.
  host.findAnswer = false;
  commands.OnTestFindDialog();
  EXPECT_EQ(yes.messages.size(), 2u);  // cancelled: nothing shown

  commands.OnTestClubQuickFind();
  // The quick find needs a club registry: the host is called once when the document has one and
  // not at all otherwise.
  EXPECT_EQ(host.clubFinds, Doc().GetClubs() != nullptr ? 1 : 0);
}

// The draw's progress bar is green while groups are drawn, black for a straight knock-out, and
// keeps the theme's colour for a single group.
TEST_F(SetupTest, ProgressBarColourFollowsTheFormula) {
  CSetupCommands commands(Doc(), nullptr);
  // -1 means that no colour is imposed and the theme's own stays.
  const struct {
    int formula;
    const char* sigla;
    int colour;
  } cases[] = {{0, "GK", 0x007A00}, {2, "KO", 0x000000}, {1, "G1", -1}};
  for (const auto& c : cases) {
    CGara* gara = NewGara(1, 1, c.formula, c.sigla);
    commands.AddFakeSingles(*gara, 1, 12);
    ASSERT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
    EXPECT_EQ(CDrawGaugeRules(gara->GetTournament()).GetBarColour(), c.colour) << c.sigla;
  }
  // Rules without a tournament have no formula to go by and fall back to the theme's colour too.
  EXPECT_EQ(CDrawGaugeRules().GetBarColour(), -1);
}

}  // namespace
}  // namespace qorn
