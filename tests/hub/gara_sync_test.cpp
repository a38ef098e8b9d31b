// The competition's update session against the fake hub: the request block, the merge of the
// hub's answers (newer, equal, locked and refused texts, a knock-out with a bye, team ties with
// their line-ups), the upload block and "PUBLISH", and the faults that end the download.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <set>

#include "engines/grouped_matches.h"
#include "engines/phase_records.h"
#include "engines/tree_table.h"
#include "formats/topx_interface.h"
#include "hub/co_sync.h"
#include "hub/co_sync_test_util.h"
#include "hub/lineup_codec.h"
#include "hub/notifications.h"
#include "hub/play_to_phase.h"
#include "hub/sms_extractor.h"
#include "model/member_ref.h"
#include "model/refertino.h"

namespace qorn {
namespace {

class CoSyncGaraTest : public test::CoSyncTest {
 protected:
  // The current phase's matches, their states refreshed as the session does first.
  static std::vector<CTMatch*> PhaseMatches(CGara* gara) { return test::CurrentPhaseMatches(gara); }
  static std::string Key(CGara* gara, const CTMatch* match, int j) {
    return std::string(kLabel) + "/" + gara->GetSigla() + "/" + std::to_string(match->GetNumber()) +
           "/" + std::to_string(j);
  }
  // The hub's text of the match decided with the given sets.
  static std::string Decided(const CTMatch& match, const char* sets, bool subMatch = false) {
    CTMatch copy(match);
    EXPECT_TRUE(copy.ApplySetScoresText(sets, true)) << sets;
    return copy.EncodeSyncText(subMatch);
  }
  // A script answering each key with its texts.
  static std::string Script(
      const std::vector<std::pair<std::string, std::vector<std::string>>>& answers,
      const std::string& extra = "") {
    std::string json = R"({"matches": {)";
    for (size_t i = 0; i < answers.size(); ++i) {
      if (i > 0) json += ", ";
      json += test::CoSyncJson(answers[i].first) + ": [";
      for (size_t k = 0; k < answers[i].second.size(); ++k) {
        json += (k > 0 ? ", " : "") + test::CoSyncJson(answers[i].second[k]);
      }
      json += "]";
    }
    return json + "}" + extra + "}";
  }
  // A result entered here (the sets given, or a simulated one) and carried on by the format.
  static void Enter(CTournament* t, CTMatch* match, const char* sets) {
    if (sets != nullptr) {
      ASSERT_TRUE(match->ApplySetScoresText(sets, true)) << sets;
    } else {
      ASSERT_GE(match->SimulateResult(), 1) << match->GetNumber();
    }
    CResultUpdate update;
    update.match = match;
    update.phase = match->FloatingVals().GetPhaseKind();
    ASSERT_GE(t->PropagateResult(update), 0) << match->GetNumber();
  }
  static std::string UploadKey(CGara* gara, const CTMatch* match) {
    return StringFormat("%s/%s/%06d", kLabel, gara->GetSigla().c_str(), match->GetNumber());
  }
  // The place of the match's line in the upload block: the lines sent are counted in key order.
  int UploadIndex(CGara* gara, const CTMatch* match) const {
    const std::string key = "; " + UploadKey(gara, match) + "; ";
    for (const std::string& line : hub_.ClientLines()) {
      if (line.rfind("MATCH: ", 0) == 0 && line.find(key) != std::string::npos) {
        return std::atoi(line.c_str() + 7);
      }
    }
    return 0;
  }
  std::unique_ptr<CCoSync> GaraSync(CGara* gara) {
    doc_->Meeting().Gare().SetCurrent(doc_->Meeting().Gare().IndexOf(gara));
    return MakeSync(kCoSyncGara);
  }
};

TEST_F(CoSyncGaraTest, GroupSessionMergesUploadsAndPublishes) {
  CGara* gara = Singles("SG", 1, 0, 4, 0, false);
  std::vector<CTMatch*> m = PhaseMatches(gara);
  ASSERT_EQ(m.size(), 6u);
  ASSERT_TRUE(m[2]->ApplySetScoresText("11-5, 11-7, 11-9", true));
  ASSERT_TRUE(m[3]->ApplySetScoresText("11-5, 11-7, 11-9", true));
  std::string locked = Decided(*m[2], "5-11, 7-11, 9-11");
  locked.back() = '1';
  const std::string newer = Decided(*m[0], "11-3, 11-4, 11-5");
  const std::string other = Decided(*m[3], "5-11, 7-11, 9-11");
  StartHub(Script({{Key(gara, m[0], 0), {newer}},
                   {Key(gara, m[1], 0), {m[1]->EncodeSyncText(false)}},
                   {Key(gara, m[2], 0), {locked}},
                   {Key(gara, m[3], 0), {other}}}));
  const std::string lockedBefore = m[2]->EncodeSyncText(false);
  const std::string otherBefore = m[3]->EncodeSyncText(false);

  auto sync = GaraSync(gara);
  ASSERT_EQ(sync->Run(), 1) << sync->GetErrorText();
  EXPECT_EQ(CountSent("REQ: "), 6);
  EXPECT_TRUE(Sent(Key(gara, m[0], 0).insert(0, "REQ: ")));
  EXPECT_TRUE(Sent("UPDATESESSION"));

  // The newer result is taken and counted in the group; the equal text is in step.
  EXPECT_EQ(m[0]->GetSetsWon(0), 3);
  EXPECT_TRUE(IsHubInStep(*m[0]));
  EXPECT_TRUE(IsHubInStep(*m[1]));
  EXPECT_EQ(sync->GetUpdatedCount(), 1);
  int decided = 0;
  int total = 0;
  gara->GetTournament()->GetPhaseProgress(1, &decided, &total);
  EXPECT_EQ(decided, 3);
  // The locked match is a conflict, the refused one keeps its result; neither changed.
  EXPECT_EQ(m[2]->EncodeSyncText(false), lockedBefore.substr(0, lockedBefore.size() - 1) + "0");
  EXPECT_TRUE(IsHubLocked(*m[2]));
  EXPECT_EQ(m[3]->EncodeSyncText(false), otherBefore);
  ASSERT_EQ(sync->GetConflicts().size(), 1u);
  EXPECT_EQ(sync->GetConflicts()[0].match, m[2]);

  // Uploaded: the matches not in step, not locked and playable (3, 4 and 5), with six-digit keys.
  EXPECT_TRUE(Sent("STARTBLOCK"));
  EXPECT_EQ(CountSent("MATCH: "), 3);
  const std::string key3 = StringFormat("%s/SG/%06d", kLabel, m[3]->GetNumber());
  EXPECT_TRUE(Sent("MATCH:  1; " + key3 + "; X0" + m[3]->EncodeSyncText(false) + ";"));
  EXPECT_TRUE(Sent(std::string("PUBLISH: ") + kLabel + ":SG=0"));
  EXPECT_TRUE(Sent("EXIT"));
  EXPECT_TRUE(Sent("CLOSE"));
  EXPECT_NE(LogText().find("conflitto incontro (non modificabile sul ZIMPO)"), std::string::npos);
}

// A Top 12 in the first step of its stage (two groups of six, a few results entered): the
// session asks the hub for the matches of both groups, takes the hub's newer result, keeps the
// one the hub locks, and sends the stage's other matches, none of the knock-out's. The stage's
// matches, stamped anew by each result carried on, keep the session's marks.
TEST_F(CoSyncGaraTest, TopStageSessionExchangesTheStageMatches) {
  CGara* gara = Singles("T12", 3, kTopKind12, 30, 0, false);
  ASSERT_NO_FATAL_FAILURE(test::PlayToPhase(gara, 3));
  CTopXInterface* play = gara->GetTournament()->GetTopXPlay();
  ASSERT_NE(play, nullptr);
  ASSERT_EQ(play->GetCurrentStep(), 0);
  std::vector<CTMatch*> stage;
  for (int s : {0, 1}) {
    for (CTMatch& m : play->GetStageMatches(s)->GetMatchVector()) stage.push_back(&m);
  }
  ASSERT_EQ(stage.size(), 30u);
  ASSERT_TRUE(stage[0]->ApplySetScoresText("11-5, 11-7, 11-9", true));
  CTMatch* locked = stage[16];
  ASSERT_TRUE(locked->ApplySetScoresText("9-11, 11-7, 11-9, 11-2", true));
  const std::string lockedBefore = locked->EncodeSyncText(false);
  std::string lockedText = Decided(*locked, "5-11, 7-11, 9-11");
  lockedText.back() = '1';
  CTMatch* fromHub = stage[20];
  StartHub(Script({{Key(gara, fromHub, 0), {Decided(*fromHub, "11-3, 11-4, 11-5")}},
                   {Key(gara, locked, 0), {lockedText}}}));

  auto sync = GaraSync(gara);
  ASSERT_EQ(sync->Run(), 1) << sync->GetErrorText();
  EXPECT_EQ(CountSent("REQ: "), 30);
  for (const CTMatch* m : stage) EXPECT_TRUE(Sent("REQ: " + Key(gara, m, 0))) << m->GetNumber();
  EXPECT_EQ(fromHub->GetSetsWon(0), 3);
  EXPECT_TRUE(IsHubInStep(*fromHub));
  EXPECT_EQ(locked->EncodeSyncText(false), lockedBefore);
  EXPECT_TRUE(IsHubLocked(*locked));
  ASSERT_EQ(sync->GetConflicts().size(), 1u);
  EXPECT_EQ(sync->GetConflicts()[0].match, locked);
  // Uploaded: every stage match but the one taken from the hub and the locked one, the entered
  // result with them.
  std::set<std::string> keys;
  for (const std::string& line : hub_.ClientLines()) {
    if (line.rfind("MATCH: ", 0) == 0) keys.insert(line.substr(11, line.find("; ", 11) - 11));
  }
  std::set<std::string> expected;
  for (const CTMatch* m : stage) {
    if (m != fromHub && m != locked) {
      expected.insert(StringFormat("%s/T12/%06d", kLabel, m->GetNumber()));
    }
  }
  EXPECT_EQ(CountSent("MATCH: "), 28);
  EXPECT_EQ(keys, expected);
  const std::string key0 = StringFormat("%s/T12/%06d", kLabel, stage[0]->GetNumber());
  const int k = static_cast<int>(std::distance(expected.begin(), expected.find(key0))) + 1;
  EXPECT_TRUE(Sent(StringFormat("MATCH: %2d; ", k) + key0 + "; X0" +
                   stage[0]->EncodeSyncText(false) + ";"));
  EXPECT_TRUE(Sent(std::string("PUBLISH: ") + kLabel + ":T12=0"));
  EXPECT_TRUE(Sent("EXIT"));
}

// Every reader of the current phase's matches on each Top X stage once started, and on groups
// followed by a knock-out in its knock-out: the synchronisation's list (the stage's matches in
// play: a Top 12 both groups of its first step), the notification data (the stages in use, no
// group, no sheet), the notifications overview (nothing under a Top X) and the score sheets
// (every stage match with its two players).
TEST_F(CoSyncGaraTest, EveryReaderOfTheCurrentPhaseTakesTheTopStage) {
  struct ReaderCase {
    const char* sigla;
    int kind;
    int entries;
    bool withoutGroups;
    // The stages in play (-1 every stage).
    std::vector<int> stages;
  };
  const ReaderCase cases[] = {
      {"T4", kTopKind4, 16, false, {0}},      {"T8", kTopKind8, 24, false, {0}},
      {"T12", kTopKind12, 30, false, {0, 1}}, {"TAB", kTopKindAB, 20, false, {-1}},
      {"TA", kTopKindAB, 12, true, {-1}},
  };
  int first = 0;
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.sigla);
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", c.sigla);
    SetUpFormula(gara, 3, c.kind, 4, false);
    if (c.withoutGroups) gara->SetOptionFlags(gara->GetOptionFlags() | kGaraNoGroupPhase);
    for (int i = 0; i < c.entries; ++i) ASSERT_EQ(gara->AddEntry(Player(first + i), -1.0), 1);
    first += c.entries;
    DrawAndPlay(gara, false);
    ASSERT_NO_FATAL_FAILURE(test::PlayToPhase(gara, 3));
    CTopXInterface* play = gara->GetTournament()->GetTopXPlay();
    std::vector<CTMatch*> stage;
    for (int s = 0; s < play->GetStageCount(); ++s) {
      if (c.stages[0] != -1 && std::find(c.stages.begin(), c.stages.end(), s) == c.stages.end())
        continue;
      for (CTMatch& m : play->GetStageMatches(s)->GetMatchVector()) stage.push_back(&m);
    }
    ASSERT_FALSE(stage.empty());
    // A whole session with a hub that has nothing: every key asked for and sent is a stage's.
    StartHub();
    auto sync = GaraSync(gara);
    ASSERT_EQ(sync->Run(), 1) << sync->GetErrorText();
    EXPECT_EQ(sync->GetSyncMatches(), stage);
    EXPECT_GT(CountSent("MATCH: "), 0);
    std::set<std::string> keys;
    for (const CTMatch* m : stage) keys.insert(StringFormat("/%s/%06d;", c.sigla, m->GetNumber()));
    for (const std::string& line : hub_.ClientLines()) {
      if (line.rfind("MATCH: ", 0) != 0) continue;
      const size_t key = line.find('/');
      EXPECT_EQ(keys.count(line.substr(key, line.find(' ', key) - key)), 1u) << line;
    }
    std::vector<CRefertinoRecord> records;
    gara->CollectMatchRecords(records, CDMNoFilter());
    std::set<int32_t> sheets;
    for (const CRefertinoRecord& r : records) sheets.insert(r.GetMatchNumber());
    for (const CTMatch* m : stage) {
      if (m->CountParticipants() == 2 && !m->HasPlaceholder()) {
        EXPECT_EQ(sheets.count(m->GetNumber()), 1u) << m->GetNumber();
      }
    }
  }
  CGara* mixed = Singles("GK", 0, 0, 12, first, false);
  ASSERT_NO_FATAL_FAILURE(test::PlayToPhase(mixed, 2));
  std::vector<CTMatch*> sheet;
  mixed->GetTournament()->GetSheet(0)->CollectMatches(sheet);
  auto mixedSync = GaraSync(mixed);
  ASSERT_EQ(mixedSync->CollectSyncMatches(), 1);
  ASSERT_FALSE(mixedSync->GetSyncMatches().empty());
  for (CTMatch* m : mixedSync->GetSyncMatches()) {
    EXPECT_NE(std::find(sheet.begin(), sheet.end(), m), sheet.end()) << m->GetNumber();
  }

  CSMSDataExtractor extractor;
  ASSERT_EQ(extractor.Extract(&doc_->Meeting(), 1), 1);
  const std::string text = extractor.GetText();
  auto count = [&](const std::string& tag) {
    size_t n = 0;
    for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<TOPX>"), 5u);
  EXPECT_EQ(count("<ROUNDSET>"), 0u);
  EXPECT_EQ(count("<ELIMINATORIA>"), 1u);
  CNotifyOverviewRules overview;
  overview.SetMeeting(&doc_->Meeting());
  std::vector<std::string> folders;
  for (const CNotifyNode& n : overview.Nodes()) {
    if (n.kind == CNotifyNode::kGroup || n.kind == CNotifyNode::kSheet) folders.push_back(n.label);
  }
  EXPECT_EQ(folders, std::vector<std::string>{"Tab. #1"});
}

TEST_F(CoSyncGaraTest, WithUploadsDisabledTheSessionEndsAfterTheDownload) {
  CGara* gara = Singles("SG", 1, 0, 4, 0, false);
  StartHub();
  auto sync = GaraSync(gara);
  sync->SetUploadsDisabled(true);
  EXPECT_EQ(sync->Run(), 1);
  EXPECT_TRUE(Sent("EXIT"));
  EXPECT_TRUE(NotSent("STARTBLOCK"));
  EXPECT_EQ(CountSent("PUBLISH"), 0);
}

TEST_F(CoSyncGaraTest, KnockOutByeIsAdvancedAndTheWinnerMovesOn) {
  CGara* gara = Singles("KO", 2, 0, 5, 0, false);
  std::vector<CTMatch*> m = PhaseMatches(gara);
  CTMatch* real = nullptr;
  int byes = 0;
  int waiting = 0;
  for (CTMatch* match : m) {
    if (match->CountParticipants() == 2 && match->GetEffectiveStatus() == kMatchPlayable) {
      real = match;
    }
    // A bye: one participant, already played or waiting to be advanced.
    if (match->CountParticipants() < 2 && match->GetEffectiveStatus() != kMatchNotPlayable) ++byes;
    if (match->GetEffectiveStatus() == kMatchNotPlayable) ++waiting;
  }
  ASSERT_NE(real, nullptr);
  CMember* winner = real->GetParticipant(0);
  StartHub(Script({{Key(gara, real, 0), {Decided(*real, "11-1, 11-2, 11-3")}}}));
  auto sync = GaraSync(gara);
  ASSERT_EQ(sync->Run(), 1) << sync->GetErrorText();
  // Byes are not requested; matches still waiting for their players are.
  EXPECT_EQ(CountSent("REQ: "), static_cast<int>(m.size()) - byes);
  EXPECT_GE(real->GetStatus(), kMatchFinished);
  bool movedOn = false;
  for (CTMatch* match : PhaseMatches(gara)) {
    if (match != real &&
        (match->GetParticipant(0) == winner || match->GetParticipant(1) == winner)) {
      movedOn = true;
    }
  }
  EXPECT_TRUE(movedOn);
  EXPECT_GT(byes, 0);
  EXPECT_GT(waiting, 0);
}

// Two computers that disagree on a first result: this one entered its first open match won by
// the first side, the other computer by the second, so the winner's next match holds other
// players there. The hub answers the first match with the other computer's result, the next
// match with a result entered for the other computer's players, and a match this computer has
// not played with its result. The session ends well: the first match keeps its result and is
// sent, the next match keeps its players and stays out of step, the match the hub played is
// taken. Each knock-out path: Top AB, Top A, a straight knock-out, the knock-out after groups
// and a Top 12's second step.
TEST_F(CoSyncGaraTest, ALaterMatchWithTheOtherComputersPlayersIsRefusedAndTheSessionGoesOn) {
  struct DisagreeCase {
    const char* sigla;
    int formula;
    int kind;
    int entries;
    bool withoutGroups;
    // The phase the competition is played on to (0: as drawn); the Top 12's steps taken.
    int phase;
    int steps;
  };
  const DisagreeCase cases[] = {
      {"TAB", 3, kTopKindAB, 20, false, 3, 0},
      {"TA", 3, kTopKindAB, 12, true, 3, 0},
      {"KO", 2, 0, 8, false, 0, 0},
      {"GK", 0, 0, 16, false, 2, 0},
      {"T12", 3, kTopKind12, 30, false, 3, 1},
  };
  int firstPlayer = 0;
  for (const DisagreeCase& c : cases) {
    SCOPED_TRACE(c.sigla);
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", c.sigla);
    SetUpFormula(gara, c.formula, c.kind, 4, false);
    if (c.withoutGroups) gara->SetOptionFlags(gara->GetOptionFlags() | kGaraNoGroupPhase);
    for (int i = 0; i < c.entries; ++i) ASSERT_EQ(gara->AddEntry(Player(firstPlayer + i), -1.0), 1);
    firstPlayer += c.entries;
    DrawAndPlay(gara, false);
    if (c.phase > 0) {
      ASSERT_NO_FATAL_FAILURE(test::PlayToPhase(gara, c.phase));
    }
    CTournament* t = gara->GetTournament();
    for (int s = 0; s < c.steps; ++s) {
      for (CTMatch* m : PhaseMatches(gara)) {
        if (m->GetEffectiveStatus() == kMatchPlayable && m->CountParticipants() == 2) {
          ASSERT_NO_FATAL_FAILURE(Enter(t, m, nullptr));
        }
      }
      ASSERT_TRUE(t->GetTopXPlay()->CanStep(+1));
      t->GetTopXPlay()->Step(+1);
    }
    std::vector<CTMatch*> open;
    for (CTMatch* m : PhaseMatches(gara)) {
      if (m->GetEffectiveStatus() == kMatchPlayable && m->CountParticipants() == 2 &&
          !m->HasPlaceholder()) {
        open.push_back(m);
      }
    }
    ASSERT_GE(open.size(), 4u);
    CTMatch* first = open.front();
    CTMatch* hubPlayed = open.back();
    // The match whose players differ on the other computer: on a path the winner's next one,
    // where the other computer has the loser; in a Top 12's second step, where the first step's
    // standings bring the players, a match not played yet with another player of the step.
    CTMatch* later = c.steps > 0 ? open[1] : nullptr;
    int side = 0;
    CMember* theirPlayer = c.steps > 0 ? open[2]->GetParticipant(0) : first->GetParticipant(1);
    CMember* winner = first->GetParticipant(0);
    const std::string theirFirst = Decided(*first, "5-11, 7-11, 9-11");
    const std::string hubResult = Decided(*hubPlayed, "11-2, 11-3, 11-4");
    ASSERT_NO_FATAL_FAILURE(Enter(t, first, "11-5, 11-7, 11-9"));
    for (CTMatch* m : open) {
      if (m != first && m != hubPlayed && m != later) {
        ASSERT_NO_FATAL_FAILURE(Enter(t, m, nullptr));
      }
    }
    for (CTMatch* m : PhaseMatches(gara)) {
      if (later != nullptr || m->GetEffectiveStatus() != kMatchPlayable) continue;
      for (int k : {0, 1}) {
        if (m->GetParticipant(k) == winner && m->GetParticipant(1 - k) != nullptr) {
          later = m;
          side = k;
        }
      }
    }
    ASSERT_NE(later, nullptr);
    CTMatch theirs(*later);
    theirs.SetParticipant(side, theirPlayer);
    StartHub(Script({{Key(gara, first, 0), {theirFirst}},
                     {Key(gara, later, 0), {Decided(theirs, "11-4, 11-4, 11-4")}},
                     {Key(gara, hubPlayed, 0), {hubResult}}}));
    CMember* ours = later->GetParticipant(side);
    CMember* opponent = later->GetParticipant(1 - side);

    auto sync = GaraSync(gara);
    ASSERT_EQ(sync->Run(), 1) << sync->GetErrorText();
    ASSERT_TRUE(Sent("EXIT"));
    // The next match keeps its players and no result; the refusal is logged.
    EXPECT_EQ(later->GetParticipant(side), ours);
    EXPECT_EQ(later->GetParticipant(1 - side), opponent);
    EXPECT_EQ(later->GetEffectiveStatus(), kMatchPlayable);
    EXPECT_FALSE(IsHubInStep(*later));
    EXPECT_NE(LogText().find(StringFormat("salto incontro %d:", later->GetNumber())),
              std::string::npos);
    // The match the hub played is taken.
    EXPECT_GE(hubPlayed->GetStatus(), kMatchFinished);
    EXPECT_EQ(hubPlayed->GetSetsWon(0), 3);
    EXPECT_TRUE(IsHubInStep(*hubPlayed));
    // This computer's first result stays and goes to the hub, the next match with it.
    EXPECT_EQ(first->GetSetsWon(0), 3);
    EXPECT_TRUE(Sent(StringFormat("MATCH: %2d; ", UploadIndex(gara, first)) +
                     UploadKey(gara, first) + "; X0" + first->EncodeSyncText(false) + ";"));
    EXPECT_TRUE(Sent(StringFormat("MATCH: %2d; ", UploadIndex(gara, later)) +
                     UploadKey(gara, later) + "; X0" + later->EncodeSyncText(false) + ";"));
  }
}

// The line-up tokens of a tie text.
std::string LineupFromText(const std::string& text) {
  const size_t bang = text.find('!');
  return bang == std::string::npos ? std::string() : text.substr(bang);
}

// Three teams in one group: three ties of the first team format.
class CoSyncTeamTest : public CoSyncGaraTest {
 protected:
  // The tie with the line-up applied and its hub texts: the tie's line, then one line per
  // sub-match (the first three won 3-0 by the first team).
  std::vector<std::string> TieAnswers(const CTMatch& tie, const std::string& tokens,
                                      bool badFirstCheckCode = false) {
    CTMatch scratch(tie);
    EXPECT_EQ(ApplyLineup(scratch, tokens), 1);
    std::vector<std::string> lines = {EncodeTeamHubText(scratch)};
    for (int j = 0; j < scratch.GetSubMatchCount(); ++j) {
      CTMatch sub(*scratch.GetSubMatch(j));
      if (j == 0 && badFirstCheckCode) sub.SetParticipant(0, sub.GetParticipant(1));
      lines.push_back(j < 3 ? Decided(sub, "11-5, 11-7, 11-9", true) : sub.EncodeSyncText(true));
    }
    return lines;
  }
  // The competition of the three teams, drawn.
  CGara* TeamGara() {
    CGara* gara = test::AddGara(doc_->Meeting(), "TMG", "SQ");
    SetUpFormula(gara, 1, 0, 4, false);
    EXPECT_TRUE(gara->SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
    for (int t = 0; t < 3; ++t) {
      CLeader* team = test::NewTeam({Player(3 * t), Player(3 * t + 1), Player(3 * t + 2)}, 4);
      team->SetName(StringFormat("Squadra %d", t + 1), "");
      EXPECT_EQ(gara->AddEntry(team, -1.0), 1);
      CMemberRef::Adopt(team).Reset();
    }
    doc_->Meeting().Gare().RecalcTeamPoints();
    DrawAndPlay(gara, false);
    return gara;
  }
};

TEST_F(CoSyncTeamTest, TieTakesTheHubLineupAndSubMatchResults) {
  CGara* gara = TeamGara();
  std::vector<CTMatch*> m = PhaseMatches(gara);
  ASSERT_EQ(m.size(), 3u);
  ASSERT_TRUE(m[0]->IsTeamTie());
  const int subs = m[0]->GetSubMatchCount();
  const std::string tokens = "M1S01HM2S10HM3S0112HM4S22HM5S00";
  std::vector<std::pair<std::string, std::vector<std::string>>> answers;
  const std::vector<std::string> first = TieAnswers(*m[0], tokens);
  for (int j = 0; j <= subs; ++j) answers.push_back({Key(gara, m[0], j), {first[j]}});
  const CTMatch secondBefore(*m[1]);
  const std::vector<std::string> second = TieAnswers(*m[1], tokens, true);
  for (int j = 0; j <= subs; ++j) answers.push_back({Key(gara, m[1], j), {second[j]}});
  const std::vector<std::string> third = TieAnswers(*m[2], tokens);
  for (int j = 0; j <= subs; ++j) answers.push_back({Key(gara, m[2], j), {third[j]}});
  StartHub(Script(answers));

  auto sync = GaraSync(gara);
  ASSERT_EQ(sync->Run(), 1) << sync->GetErrorText();
  EXPECT_EQ(CountSent("REQ: "), 3 * (subs + 1));
  EXPECT_TRUE(Sent("REQ: " + Key(gara, m[0], subs)));

  // The first tie: line-up from the hub, three sub-matches won, the tie decided 3-0.
  // Decided 3-0: the sub-matches no longer needed lose their players.
  EXPECT_EQ(LineupFromText(EncodeTeamHubText(*m[0])), "!M1S01!M2S10!M3S0112");
  EXPECT_EQ(m[0]->GetSetsWon(0), 3);
  EXPECT_GE(m[0]->GetStatus(), kMatchFinished);
  EXPECT_TRUE(IsHubInStep(*m[0]->GetSubMatch(0)));
  // The second tie's first sub-match text was written for other players: that text is refused
  // (logged, no error) and the sub-match keeps its local data, while the tie takes the hub's
  // line-up and its other sub-matches; the download goes on to the third tie.
  EXPECT_EQ(secondBefore.GetSetsWon(0), 0);
  std::string hubLineup = "!" + tokens;
  std::replace(hubLineup.begin(), hubLineup.end(), 'H', '!');
  EXPECT_EQ(LineupFromText(EncodeTeamHubText(*m[1])), hubLineup);
  const CTMatch* refused = m[1]->GetSubMatch(0);
  EXPECT_EQ(refused->GetEffectiveStatus(), kMatchPlayable);
  EXPECT_FALSE(IsHubInStep(*refused));
  EXPECT_GE(m[1]->GetSubMatch(1)->GetStatus(), kMatchFinished);
  EXPECT_GE(m[1]->GetSubMatch(2)->GetStatus(), kMatchFinished);
  EXPECT_EQ(m[1]->GetSetsWon(0), 2);
  EXPECT_EQ(sync->GetLastError(), nullptr);
  EXPECT_NE(LogText().find(StringFormat("salto incontro %d:", refused->GetNumber())),
            std::string::npos);
  EXPECT_EQ(m[2]->GetSetsWon(0), 3);
  // Sub-matches taken from the hub are not sent back.
  EXPECT_TRUE(Sent("ENDBLOCK"));
  for (const std::string& line : hub_.ClientLines()) {
    if (line.find(StringFormat("/SQ/%06d", m[0]->GetNumber())) != std::string::npos) {
      EXPECT_EQ(line.find("|X1"), std::string::npos) << line;
    }
  }
}

// A team knock-out where the other computer has the first semifinal won by the other team: the
// hub's final is a tie of other teams, its line-up and sub-matches chosen for their players. The
// local final, its teams known and no line-up yet, keeps its data: a line-up none of whose
// sub-match texts fits this tie's players is not this tie's.
TEST_F(CoSyncTeamTest, ATieOfOtherTeamsLeavesTheLocalTieAsItWas) {
  CGara* gara = Teams("TK", 2, 0, 4, 0, false);
  CTournament* t = gara->GetTournament();
  std::vector<CTMatch*> semis;
  for (CTMatch* m : PhaseMatches(gara)) {
    if (m->GetEffectiveStatus() == kMatchPlayable && m->CountParticipants() == 2)
      semis.push_back(m);
  }
  ASSERT_EQ(semis.size(), 2u);
  for (CTMatch* semi : semis) {
    ASSERT_GE(semi->SimulateResult(), 1);
    CResultUpdate update;
    update.match = semi;
    update.phase = semi->FloatingVals().GetPhaseKind();
    ASSERT_GE(t->PropagateResult(update), 0);
  }
  CTMatch* final = nullptr;
  for (CTMatch* m : PhaseMatches(gara)) {
    if (m->GetEffectiveStatus() == kMatchPlayable && m->CountParticipants() == 2) final = m;
  }
  ASSERT_NE(final, nullptr);
  ASSERT_TRUE(final->IsTeamTie());
  // The side of the first semifinal's winner, and its loser.
  const int side = final->GetParticipant(0) == semis[0]->GetParticipant(0) ||
                           final->GetParticipant(0) == semis[0]->GetParticipant(1)
                       ? 0
                       : 1;
  CMember* loser = semis[0]->GetParticipant(0) == final->GetParticipant(side)
                       ? semis[0]->GetParticipant(1)
                       : semis[0]->GetParticipant(0);
  CTMatch theirs(*final);
  theirs.SetParticipant(side, loser);
  const std::vector<std::string> lines = TieAnswers(theirs, "M1S01HM2S10HM3S0112HM4S22HM5S00");
  std::vector<std::pair<std::string, std::vector<std::string>>> answers;
  for (size_t j = 0; j < lines.size(); ++j) {
    answers.push_back({Key(gara, final, static_cast<int>(j)), {lines[j]}});
  }
  StartHub(Script(answers));
  const std::string before = EncodeTeamHubText(*final);
  std::vector<CMember*> players;
  for (int j = 0; j < final->GetSubMatchCount(); ++j) {
    players.push_back(final->GetSubMatch(j)->GetParticipant(0));
  }

  auto sync = GaraSync(gara);
  ASSERT_EQ(sync->Run(), 1) << sync->GetErrorText();
  EXPECT_EQ(EncodeTeamHubText(*final), before);
  for (int j = 0; j < final->GetSubMatchCount(); ++j) {
    EXPECT_EQ(final->GetSubMatch(j)->GetParticipant(0), players[static_cast<size_t>(j)]) << j;
    EXPECT_LT(final->GetSubMatch(j)->GetStatus(), kMatchFinished) << j;
  }
  EXPECT_EQ(final->GetSetsWon(0) + final->GetSetsWon(1), 0);
  EXPECT_EQ(sync->GetLastError(), nullptr);
  EXPECT_NE(LogText().find(StringFormat("MTCH_%d ftr: formazioni del server per altre squadre",
                                        final->GetNumber())),
            std::string::npos);
  // Not in step with the hub: the local final is sent.
  EXPECT_TRUE(Sent(StringFormat("MATCH: %2d; ", UploadIndex(gara, final)) + UploadKey(gara, final) +
                   "; " + BuildTeamUploadText(*final, true, nullptr) + ";"));
}

TEST_F(CoSyncGaraTest, ATimeOutWhileAwaitingAHubLineEndsTheDownload) {
  CGara* gara = Singles("SG", 1, 0, 4, 0, false);
  std::vector<CTMatch*> m = PhaseMatches(gara);
  const std::string first = Decided(*m[0], "11-3, 11-4, 11-5");
  StartHub(std::string(R"({"commands": {"STARTREQBLOCK": [{"read_until": "ENDREQBLOCK"},)") +
           R"( {"send": "200 OK"}, {"send": )" + test::CoSyncJson(first) +
           R"(}, {"stall": true}]}})");
  const std::string secondBefore = m[1]->EncodeSyncText(false);
  auto sync = GaraSync(gara);
  EXPECT_EQ(sync->Run(), -9);
  // The match merged before the fault keeps its result; the next one was not read as empty.
  EXPECT_EQ(m[0]->GetSetsWon(0), 3);
  EXPECT_EQ(m[1]->EncodeSyncText(false), secondBefore);
  ASSERT_NE(sync->GetLastError(), nullptr);
  EXPECT_EQ(sync->GetLastError()->message, "fallita ricezione informazioni dal server");
  EXPECT_EQ(sync->GetLastError()->destinationMatch, m[1]);
  EXPECT_TRUE(NotSent("EXIT"));
}

// A sub-match's line that does not come ends the tie and the download, as a match's line does
// (the code the log names is the one of a line not received); a sub-match's text that fails
// (the tie above) does not.
TEST_F(CoSyncTeamTest, ATimeOutWhileAwaitingASubMatchLineEndsTheDownload) {
  CGara* gara = TeamGara();
  std::vector<CTMatch*> m = PhaseMatches(gara);
  ASSERT_TRUE(m[0]->IsTeamTie());
  const std::vector<std::string> first = TieAnswers(*m[0], "M1S01HM2S10HM3S0112HM4S22HM5S00");
  StartHub(std::string(R"({"commands": {"STARTREQBLOCK": [{"read_until": "ENDREQBLOCK"},)") +
           R"( {"send": "200 OK"}, {"send": )" + test::CoSyncJson(first[0]) + R"(}, {"send": )" +
           test::CoSyncJson(first[1]) + R"(}, {"stall": true}]}})");
  const std::string before = EncodeTeamHubText(*m[0]);
  auto sync = GaraSync(gara);
  EXPECT_EQ(sync->Run(), kCoSyncResultsDownloadFailed);
  // The tie keeps its local data: its copy with the line-up and the first sub-match is dropped.
  EXPECT_EQ(EncodeTeamHubText(*m[0]), before);
  ASSERT_NE(sync->GetLastError(), nullptr);
  EXPECT_EQ(sync->GetLastError()->message,
            "fallita ricezione informazioni dal server per il sotto incontro");
  EXPECT_EQ(sync->GetLastError()->code, kCoSyncReceiveFailed);
  const std::string log = LogText();
  EXPECT_NE(log.find(StringFormat("_SG_mergeMatches failed (code: %d)", kCoSyncReceiveFailed)),
            std::string::npos)
      << log;
  EXPECT_TRUE(NotSent("EXIT"));
}

TEST_F(CoSyncGaraTest, SessionFaultsGiveTheirCodes) {
  CGara* gara = Singles("SG", 1, 0, 4, 0, false);
  struct Case {
    const char* fault;
    int result;
  } cases[] = {
      {"auth_fail", -5},
      {"no_code@UPDATESESSION", -8},
      {"stall@UPDATESESSION", -7},
      {"missing_dot@STARTREQBLOCK", -9},
      {"close_mid_line@STARTREQBLOCK", -9},
      {"no_code@STARTBLOCK", -10},
      {"stall@PUBLISH", -10},
  };
  // The hub answers every request with an empty line: nothing may change, whatever the fault.
  auto snapshot = [&] {
    std::string all;
    for (CTMatch* match : PhaseMatches(gara)) all += match->EncodeSyncText(false) + "\n";
    return all;
  };
  const std::string before = snapshot();
  for (const Case& c : cases) {
    StartHub("{}", {c.fault});
    EXPECT_EQ(GaraSync(gara)->Run(), c.result) << c.fault;
    EXPECT_EQ(snapshot(), before) << c.fault;
  }
  // A competition without a phase ends before any connection.
  CGara* empty = test::AddGara(doc_->Meeting(), "SMN", "VU");
  EXPECT_EQ(GaraSync(empty)->Run(), -2);
}

}  // namespace
}  // namespace qorn
