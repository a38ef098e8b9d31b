// The walker over a meeting: the order of its hooks over competitions, entries, groups, draw
// sheets and Top X stages (on fake phase objects reached through the format base), the result
// rules (skips, stops, errors of a group walk), missing objects and the order of the
// competitions.
#include "document/data_extractor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/document_state.h"
#include "document/meeting.h"
#include "document/walk_fake.h"
#include "foundation/prng.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace qorn::test {
namespace {

// Builds small meetings over fake phase objects, walks them with an extractor that notes each hook
// as a line of text, and compares those lines with the expected ones. The same text serves as a
// key: a test can set the answer a hook gives by naming its line, then see where the walk goes on
// or ends. The fake format writes into the same list, so its recomputing of standings appears in
// order among the hooks. BuildMeeting supplies the full case, and the later tests damage it or
// build a smaller one.
bool Contains(const std::vector<std::string>& trace, const std::string& line) {
  return std::find(trace.begin(), trace.end(), line) != trace.end();
}

class DataExtractorTest : public testing::Test {
 protected:
  // The person count is taken before the new meeting exists, so it is the baseline TearDown
  // compares with. The table tests also call this by hand, once for each case.
  void SetUp() override {
    ResetDocumentState();
    CPRNG::GetInstance()->Seed(nullptr, 20);
    livePersons_ = LivePersonCount();
    meeting_ = std::make_unique<CManifestazione>();
  }
  // The meeting goes first because it holds the entered players; only after that can the count
  // fall back to the baseline.
  void TearDown() override {
    meeting_.reset();
    EXPECT_EQ(LivePersonCount(), livePersons_) << "a person outlived the test";
    ResetDocumentState();
  }

  CGara* AddGara(const std::string& sigla) {
    auto g = std::make_unique<CGara>();
    g->SetSigla(sigla);
    // The plain pointer is taken before the move empties g. It stays usable as long as meeting_
    // lives.
    CGara* raw = g.get();
    EXPECT_TRUE(meeting_->Gare().Add(std::move(g)));
    return raw;
  }
  // Enters a new single player; the entry list holds its only reference.
  static CMember* Enter(CGara* gara, const std::string& surname) {
    CMember* m = new CMember(1);
    m->SetName(surname);
    EXPECT_EQ(gara->Entries().Add(CMemberRef::Adopt(m), 0), 1);
    return m;
  }
  // Enters a new pair of two new players.
  static CMember* EnterPair(CGara* gara, const std::string& name, const std::string& first,
                            const std::string& second, CMember** a, CMember** b) {
    CLeader* pair = new CLeader();
    pair->SetName(name);
    // The braces copy both names, so the choice between a and b below compares text, not
    // addresses. The two surnames must differ: with equal ones both players would go to a, and b
    // would stay unset.
    for (const std::string& surname : {first, second}) {
      CMember* m = new CMember(1);
      m->SetName(surname);
      // The pair takes its own reference here, before the creating one is dropped on the next
      // line. In the opposite order the player would be destroyed before the pair could hold it.
      EXPECT_EQ(pair->AddComponent(m, 0), 1);
      CMemberRef::Adopt(m).Reset();  // the pair holds it
      (surname == first ? *a : *b) = m;
    }
    EXPECT_EQ(gara->Entries().Add(CMemberRef::Adopt(pair), 0), 1);
    return pair;
  }

  // Competition A: Rossi and the pair P (Bianchi, Verdi), drawn as a Top X format with two
  // groups, two draw sheets and two Top X stages. Competition B: Neri, not drawn.
  WalkFormat* BuildMeeting() {
    CGara* a = AddGara("A");
    CMember* rossi = Enter(a, "Rossi");
    CMember* bianchi = nullptr;
    CMember* verdi = nullptr;
    EnterPair(a, "P", "Bianchi", "Verdi", &bianchi, &verdi);
    // The number 3 selects the Top X format. The topXPhase flag alone is not enough: with 0 in its
    // place the walk passes over the stages.
    auto format = std::make_unique<WalkFormat>(3);
    format->groupPhase = format->knockoutPhase = format->topXPhase = true;
    // The null entry is a free position and the last argument is the number of standings rows.
    // This group therefore gives two entrants, matches m1 and m2, and rows g0r0 and g0r1; the next
    // one gives one entrant, m3 and no rows.
    format->AddGroup({rossi, nullptr, bianchi}, {1, 2}, 2);
    format->AddGroup({verdi}, {3}, 0);
    // Rounds 1 (s0n10 with match 4, s0n11 without) and 0 (s0n00, match 5); third place 50.
    format->AddSheet(2, 0, 2, 1, true, 50, 4, {"s0n11"});
    // Only a final, without its match yet.
    format->AddSheet(1, 0, 0, 0, false, 0, 60, {"s1n00"});
    // A 0 leaves its slot empty but keeps the numbering, so the walk reports slots 0 and 2 with m7
    // and m8.
    format->AddStage({7, 0, 8});
    format->AddStage({9});
    // Returned so that a test can damage the format after the competition has taken ownership of
    // it.
    WalkFormat* raw = format.get();
    a->SetTournament(std::move(format));
    CGara* b = AddGara("B");
    Enter(b, "Neri");
    return raw;
  }

  // Joins the format's trace to the extractor's before the walk starts; without this the Recompute
  // lines would be missing. The pointer refers to this particular extractor, so a walk with
  // another one has to pass the format again.
  int Walk(RecordingExtractor& rec, WalkFormat* format, int flags = 0) {
    if (format != nullptr) format->trace = &rec.trace;
    return rec.Extract(meeting_.get(), flags);
  }

  std::unique_ptr<CManifestazione> meeting_;

 private:
  int livePersons_ = 0;
};

TEST_F(DataExtractorTest, WalksEveryLevelInHookOrder) {
  WalkFormat* format = BuildMeeting();
  RecordingExtractor rec;
  EXPECT_EQ(Walk(rec, format), 1);
  const std::vector<std::string> expected = {
      "Prepare",
      "EnterMeeting",
      "FilterGara A [0]",
      "EnterEntries @0",
      "FilterEntry Rossi",
      "VisitEntry Rossi",
      "VisitSingleEntry Rossi",
      "VisitPlayer Rossi",
      "FilterEntry P",
      "VisitEntry P",
      "EnterTeamEntry P",
      "VisitPlayer Bianchi",
      "VisitPlayer Verdi",
      "EnterPhase",
      "EnterGroups 2 @1",
      // Each group recomputes its standings before it is walked.
      "Recompute 0",
      "EnterGroup g0 [0/2]",
      "VisitGroupEntrant Rossi",  // the free position holds no entrant
      "VisitGroupEntrant Bianchi",
      "VisitGroupMatch m1",
      "VisitMatch m1",
      "VisitGroupMatch m2",
      "VisitMatch m2",
      "VisitGroupStanding 0 g0r0",
      "VisitGroupStanding 1 g0r1",
      "LeaveGroup g0",
      "Recompute 1",
      "EnterGroup g1 [1/2]",
      "VisitGroupEntrant Verdi",
      "VisitGroupMatch m3",
      "VisitMatch m3",
      "LeaveGroup g1",
      "LeaveGroups",
      "EnterElimination elim @2",
      "EnterTreeTable s0 [0, 2 rounds]",
      "VisitTreeListA 0 s0a0",
      "VisitTreeListA 1 s0a1",
      "VisitTreeListB 0 s0b0",
      "VisitTreeNode 1 0 s0n10",
      "VisitMatch m4",
      "VisitTreeNode 1 1 s0n11",  // no match yet: no VisitMatch
      // The third-place node comes just before the final, after every earlier round.
      "VisitTreeNode 0 1 s0third",
      "VisitMatch m50",
      "VisitTreeNode 0 0 s0n00",
      "VisitMatch m5",
      "LeaveTreeTable s0",
      "EnterTreeTable s1 [1, 1 rounds]",
      "VisitTreeNode 0 0 s1n00",
      "LeaveTreeTable s1",
      "LeaveElimination",
      "EnterTopXPhase @3",
      "EnterTopXPlay play",
      "EnterTopXStage st0 [0/2]",
      "VisitTopXMatch 0 0 m7",
      "VisitMatch m7",
      "VisitTopXMatch 0 2 m8",  // slot 1 is empty
      "VisitMatch m8",
      "LeaveTopXStage st0",
      "EnterTopXStage st1 [1/2]",
      "EnterLastTopXStage st1",
      "VisitTopXMatch 1 0 m9",
      "VisitMatch m9",
      "LeaveTopXStage st1",
      "LeaveTopXPlay play",
      "LeaveTopXPhase",
      "LeavePhase @-1",
      "LeaveGara A @-1",
      "FilterGara B [1]",
      "EnterEntries @0",
      "FilterEntry Neri",
      "VisitEntry Neri",
      "VisitSingleEntry Neri",
      "VisitPlayer Neri",
      "LeaveGara B @-1",
      "LeaveMeeting",
  };
  EXPECT_EQ(rec.trace, expected);
  // The phase kind is 0 during entries, 1 in groups, 2 in the knock-out and 3 in Top X. It is back
  // to -1 before LeavePhase, as the @-1 in that line shows, and remains so after the walk.
  EXPECT_EQ(rec.GetPhaseKind(), -1);
  EXPECT_EQ(rec.GetMeeting(), meeting_.get());

  // The walker can be used again and walks the same way.
  rec.trace.clear();
  // The list was cleared but the extractor is the same one, so any state left from the first walk
  // would change the order or the result here.
  EXPECT_EQ(Walk(rec, format), 1);
  EXPECT_EQ(rec.trace, expected);
}

TEST_F(DataExtractorTest, ExtractorWithoutOverridesWalksAnyMeeting) {
  CDataExtractor plain;
  EXPECT_EQ(plain.Extract(meeting_.get(), 0), 1);  // no competitions
  BuildMeeting();
  EXPECT_EQ(plain.Extract(meeting_.get(), 0), 1);
  // Flag 1 asks for the order by dependencies; these competitions have none, and the walk still
  // succeeds.
  EXPECT_EQ(plain.Extract(meeting_.get(), 1), 1);
  EXPECT_EQ(plain.GetPhaseKind(), -1);
  // Nothing bound: Prepare refuses.
  EXPECT_EQ(plain.Extract(nullptr, 0), -1);
  // A subclass that accepts an unbound walker still has nothing to walk.
  struct Lenient : CDataExtractor {
    // Lets the walk past the first refusal, so the -1 below comes from the missing meeting and not
    // from Prepare.
    int Prepare() override { return 1; }
  } lenient;
  EXPECT_EQ(lenient.Extract(nullptr, 0), -1);
}

// What one hook answers, and what the walk does with it.
struct ResultCase {
  // Must match the recorded text exactly, brackets and numbers included, since it is the key under
  // which the answer is stored.
  const char* line;
  int answer;
  int expected;     // result of Extract
  bool stopsThere;  // the walk ends with this hook
  // Lines that must occur somewhere in the trace, in no particular order. Cases that stop at the
  // hook leave this and the next list empty, because there the last line is checked instead.
  std::vector<std::string> present;
  std::vector<std::string> absent;
};

// The same answer means different things at different levels. FilterGara skips its competition on
// 0 and on -1, while FilterEntry skips only on 0 and ends the walk on -5. EnterPhase answering -3
// drops just the phase, so Extract still gives 1. In a group, 0 ends that group alone, whereas 0
// from VisitTreeNode ends everything. The answer of LeaveMeeting is the result itself, so 7 comes
// out as 7.
TEST_F(DataExtractorTest, HookResultsSkipOrStopAsTheirLevelSays) {
  const std::vector<ResultCase> cases = {
      // Competitions and entries.
      {"Prepare", 0, 0, true, {}, {}},
      {"EnterMeeting", -2, -2, true, {}, {}},
      {"FilterGara A [0]",
       0,
       1,
       false,
       {"FilterGara B [1]", "VisitPlayer Neri"},
       {"FilterEntry Rossi", "EnterPhase"}},
      {"FilterGara A [0]", -1, 1, false, {"VisitPlayer Neri"}, {"FilterEntry Rossi"}},
      {"EnterEntries @0", 0, 0, true, {}, {}},
      {"FilterEntry P", 0, 1, false, {"VisitPlayer Rossi", "EnterPhase"}, {"VisitEntry P"}},
      {"FilterEntry P", -5, -5, true, {}, {}},
      {"VisitEntry Rossi", 0, 0, true, {}, {}},
      {"VisitSingleEntry Rossi", -1, -1, true, {}, {}},
      {"EnterTeamEntry P", 0, 0, true, {}, {}},
      {"VisitPlayer Bianchi", -4, -4, true, {}, {}},
      {"LeaveGara A @-1", 0, 0, true, {}, {}},
      {"LeaveMeeting", 7, 7, true, {}, {}},
      // The phase.
      {"EnterPhase", 0, 1, false, {"LeaveGara A @-1", "LeaveMeeting"}, {"EnterGroups 2 @1"}},
      {"EnterPhase", -3, 1, false, {"LeaveGara A @-1"}, {"LeavePhase @-1"}},
      {"LeavePhase @-1", -6, -6, true, {}, {}},
      // Groups: 0 ends that group only; an error ends the walk.
      {"EnterGroups 2 @1",
       0,
       1,
       false,
       {"LeaveGroups", "EnterElimination elim @2"},
       {"Recompute 0", "EnterGroup g0 [0/2]"}},
      {"EnterGroup g0 [0/2]",
       0,
       1,
       false,
       {"Recompute 1", "EnterGroup g1 [1/2]", "LeaveMeeting"},
       {"VisitGroupEntrant Rossi", "LeaveGroup g0"}},
      {"VisitGroupMatch m1",
       0,
       1,
       false,
       {"EnterGroup g1 [1/2]", "LeaveMeeting"},
       {"VisitMatch m1", "LeaveGroup g0"}},
      {"VisitGroupStanding 0 g0r0", 0, 1, false, {"LeaveGroups"}, {"VisitGroupStanding 1 g0r1"}},
      {"LeaveGroup g0", 0, 1, false, {"EnterGroup g1 [1/2]", "LeaveMeeting"}, {}},
      {"EnterGroup g0 [0/2]", -2, -2, true, {}, {}},
      {"VisitGroupEntrant Bianchi", -3, -3, true, {}, {}},
      {"VisitGroupMatch m1", -3, -3, true, {}, {}},
      {"VisitMatch m2", -8, -8, true, {}, {}},
      {"VisitGroupStanding 1 g0r1", -1, -1, true, {}, {}},
      {"LeaveGroup g1", -4, -4, true, {}, {}},
      // Knock-out: a skipped sheet lets the walk go on; anything else inside a sheet stops it.
      {"EnterElimination elim @2",
       0,
       1,
       false,
       {"EnterTopXPhase @3"},
       {"EnterTreeTable s0 [0, 2 rounds]", "LeaveElimination"}},
      {"EnterTreeTable s0 [0, 2 rounds]",
       0,
       1,
       false,
       {"EnterTreeTable s1 [1, 1 rounds]", "LeaveElimination"},
       {"VisitTreeListA 0 s0a0", "LeaveTreeTable s0"}},
      {"VisitTreeListA 1 s0a1", 0, 0, true, {}, {}},
      {"VisitTreeListB 0 s0b0", -7, -7, true, {}, {}},
      {"VisitTreeNode 1 0 s0n10", 0, 0, true, {}, {}},
      {"VisitTreeNode 0 1 s0third", 0, 0, true, {}, {}},
      {"VisitMatch m50", -6, -6, true, {}, {}},
      {"LeaveTreeTable s0", 0, 0, true, {}, {}},
      // Top X.
      {"EnterTopXPhase @3", 0, 1, false, {"LeavePhase @-1"}, {"EnterTopXPlay play"}},
      {"EnterTopXPlay play", 0, 0, true, {}, {}},
      {"EnterTopXStage st0 [0/2]", -1, -1, true, {}, {}},
      {"EnterLastTopXStage st1", 0, 0, true, {}, {}},
      {"VisitTopXMatch 0 0 m7", 0, 0, true, {}, {}},
      {"VisitMatch m9", -9, -9, true, {}, {}},
      {"LeaveTopXStage st0", 0, 0, true, {}, {}},
      {"LeaveTopXPlay play", -2, -2, true, {}, {}},
      {"LeaveTopXPhase", 0, 0, true, {}, {}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " answers " + std::to_string(c.answer));
    // Each case needs a fresh meeting. TearDown comes first because SetUp takes the person
    // baseline: with the old meeting still alive its players would be counted in, and the next
    // comparison would fail. It also ties a leaked person to the case that left it.
    TearDown();
    SetUp();
    WalkFormat* format = BuildMeeting();
    RecordingExtractor rec;
    // Only this one line gets a special answer; the other hooks keep their usual one.
    rec.results[c.line] = c.answer;
    EXPECT_EQ(Walk(rec, format), c.expected);
    // The calls to back() below need at least one line, so an empty trace ends the test here.
    ASSERT_FALSE(rec.trace.empty());
    // Catches a table entry whose text fits no hook. Its answer would never be used, and a case
    // expecting 1 could pass without testing anything.
    EXPECT_TRUE(Contains(rec.trace, c.line));
    if (c.stopsThere) {
      // A stop is immediate: no Leave hook follows for the levels still open. With VisitMatch m50
      // answering -6, for instance, the trace ends at that line, without LeaveTreeTable s0.
      EXPECT_EQ(rec.trace.back(), c.line);
    } else {
      // A skip, by contrast, must still bring the walk to its regular end.
      EXPECT_EQ(rec.trace.back(), "LeaveMeeting");
    }
    for (const std::string& line : c.present) EXPECT_TRUE(Contains(rec.trace, line)) << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(Contains(rec.trace, line)) << line;
  }
}

// An object the format promises but cannot deliver ends the walk with -1, and everything before it
// has already been visited.
TEST_F(DataExtractorTest, MissingPhaseObjectsGiveMinusOne) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*breakIt)(WalkFormat&);
    // The last hook before the gap. With the second group missing, the first is walked to its end,
    // so this is LeaveGroup g0. With the first sheet's last round record gone, both lists are
    // still visited, but no node is.
    const char* lastLine;
  };
  const Case cases[] = {
      {"group", [](WalkFormat& f) { f.groups[1]->missing = true; }, "LeaveGroup g0"},
      {"sheet layout", [](WalkFormat& f) { f.sheets[1]->missingLayout = true; },
       "LeaveTreeTable s0"},
      {"round record", [](WalkFormat& f) { f.sheets[0]->roundRecords.pop_back(); },
       "VisitTreeListB 0 s0b0"},
      {"Top X play", [](WalkFormat& f) { f.missingPlay = true; }, "EnterTopXPhase @3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    WalkFormat* format = BuildMeeting();
    // Done through the plain pointer, after the competition has received the complete format and
    // before the walk reads it.
    c.breakIt(*format);
    RecordingExtractor rec;
    EXPECT_EQ(Walk(rec, format), -1);
    EXPECT_EQ(rec.trace.back(), c.lastLine);
  }
}

TEST_F(DataExtractorTest, KnockoutPhaseOfAFormatThatIsNoKnockoutBaseIsAnInternalError) {
  WalkFormat* format = BuildMeeting();
  // The knockoutPhase flag stays on, so the walk does try to enter the knock-out and finds that
  // the format cannot serve as one. Unlike a missing object, this is answered by an exception and
  // not by -1.
  format->isKnockoutBase = false;
  RecordingExtractor rec;
  try {
    Walk(rec, format);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "internal error!");
  }
  // The groups were walked in full, and the exception came before EnterElimination was called.
  EXPECT_EQ(rec.trace.back(), "LeaveGroups");
}

TEST_F(DataExtractorTest, TopXStageIsWalkedOnlyForTheTopXFormat) {
  CGara* g = AddGara("A");
  auto format = std::make_unique<WalkFormat>(0);  // groups followed by a knock-out
  // Both the flag and a stage are present, so only the format's number keeps the stage out.
  // EnterPhase is then followed directly by LeavePhase.
  format->topXPhase = true;
  format->AddStage({1});
  WalkFormat* raw = format.get();
  g->SetTournament(std::move(format));
  RecordingExtractor rec;
  EXPECT_EQ(Walk(rec, raw), 1);
  const std::vector<std::string> expected = {"Prepare",         "EnterMeeting", "FilterGara A [0]",
                                             "EnterEntries @0", "EnterPhase",   "LeavePhase @-1",
                                             "LeaveGara A @-1", "LeaveMeeting"};
  EXPECT_EQ(rec.trace, expected);
}

TEST_F(DataExtractorTest, SheetIsWalkedDownToItsLowestPlayedRound) {
  CGara* g = AddGara("A");
  auto format = std::make_unique<WalkFormat>(2);
  format->knockoutPhase = true;
  // Rounds 2 and 1 are played; the semifinals' winners go on elsewhere, so neither the final
  // nor the third-place node is walked.
  format->AddSheet(3, 1, 0, 0, true, 50, 1);
  WalkFormat* raw = format.get();
  g->SetTournament(std::move(format));
  RecordingExtractor rec;
  EXPECT_EQ(Walk(rec, raw), 1);
  std::vector<std::string> nodes;
  for (const std::string& line : rec.trace) {
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    if (line.rfind("VisitTreeNode", 0) == 0 || line.rfind("VisitMatch", 0) == 0) {
      nodes.push_back(line);
    }
  }
  // Round r has 2 to the power r nodes: four in round 2 and two in round 1. Match numbers run on
  // from 1 across the rounds, giving m1 to m4 and then m5 and m6. The number 50 of the third-place
  // match must not turn up.
  const std::vector<std::string> expected = {
      "VisitTreeNode 2 0 s0n20", "VisitMatch m1", "VisitTreeNode 2 1 s0n21", "VisitMatch m2",
      "VisitTreeNode 2 2 s0n22", "VisitMatch m3", "VisitTreeNode 2 3 s0n23", "VisitMatch m4",
      "VisitTreeNode 1 0 s0n10", "VisitMatch m5", "VisitTreeNode 1 1 s0n11", "VisitMatch m6",
  };
  EXPECT_EQ(nodes, expected);
}

TEST_F(DataExtractorTest, ThirdPlaceNodeWithoutItsMatchIsVisitedWithoutMatch) {
  CGara* g = AddGara("A");
  auto format = std::make_unique<WalkFormat>(2);
  format->knockoutPhase = true;
  // The sheet has a third-place node, but the 0 in place of a match number leaves it without a
  // match.
  format->AddSheet(2, 0, 0, 0, true, 0, 1);
  WalkFormat* raw = format.get();
  g->SetTournament(std::move(format));
  RecordingExtractor rec;
  EXPECT_EQ(Walk(rec, raw), 1);
  auto third = std::find(rec.trace.begin(), rec.trace.end(), "VisitTreeNode 0 1 s0third");
  // Needed before the iterator is read; going past the end would be undefined.
  ASSERT_NE(third, rec.trace.end());
  // The very next line is the final's node. Had a match been reported for third place, a
  // VisitMatch line would stand here.
  EXPECT_EQ(*(third + 1), "VisitTreeNode 0 0 s0n00");
}

TEST_F(DataExtractorTest, CompetitionsInCollectionOrDependencyOrder) {
  CGara* a = AddGara("A");
  CGara* b = AddGara("B");
  CGara* c = AddGara("C");
  (void)b;
  // A needs C first.
  ASSERT_EQ(a->AddDependency(c), 1);
  // Returns only the FilterGara lines. The number in their brackets is the position in this walk,
  // not in the collection, so C is [2] in one order and [1] in the other.
  auto order = [this](int flags) {
    RecordingExtractor rec;
    EXPECT_EQ(rec.Extract(meeting_.get(), flags), 1);
    std::vector<std::string> filters;
    for (const std::string& line : rec.trace) {
      if (line.rfind("FilterGara", 0) == 0) filters.push_back(line);
    }
    return filters;
  };
  const std::vector<std::string> collection = {"FilterGara A [0]", "FilterGara B [1]",
                                               "FilterGara C [2]"};
  // B and C need nothing and keep their relative order; A, first in the collection, moves behind
  // C.
  const std::vector<std::string> dependency = {"FilterGara B [0]", "FilterGara C [1]",
                                               "FilterGara A [2]"};
  EXPECT_EQ(order(0), collection);
  EXPECT_EQ(order(0x100), collection);  // only the low byte chooses
  EXPECT_EQ(order(1), dependency);
  // The low byte of 0x81 is not zero, so it selects the dependency order just as 1 does.
  EXPECT_EQ(order(0x81), dependency);

  // No order exists: the ordering's result, before any competition.
  a->Prerequisites().push_back(CGaraLink{5, nullptr});
  RecordingExtractor rec;
  // The order is worked out after EnterMeeting and before the first FilterGara, so its 0 becomes
  // the result and LeaveMeeting is not called either.
  EXPECT_EQ(rec.Extract(meeting_.get(), 1), 0);
  EXPECT_EQ(rec.trace, (std::vector<std::string>{"Prepare", "EnterMeeting"}));
  // Takes the handmade link with its null pointer off again, so the meeting is torn down with only
  // the real dependency on C.
  a->Prerequisites().pop_back();
}

}  // namespace
}  // namespace qorn::test
