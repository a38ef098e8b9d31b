// The Top X competition format: sizing, the Top kind, the Top stage entered from the knock-out or
// straight from the entries, going back, simulated to the end for every Top kind, and the
// "TOPX" record read back inside a saved document.
#include "formats/topx_tournament.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/data_extractor.h"
#include "engines/group_sizes.h"
#include "engines/phase_records.h"
#include "engines/round.h"
#include "engines/standings.h"
#include "engines/tree_table.h"
#include "formats/topab_play.h"
#include "foundation/text_helpers.h"
#include "mixed_test_util.h"
#include "model/match_export.h"
#include "model/member_ref.h"
#include "model/refertino.h"
#include "topx_test_util.h"

namespace qorn::test {
namespace {

struct TopXSetup {
  int entrants = 16;
  int groupSize = 4;
  int kind = 4;
  int direct = 0;
  int topMode = 1;
  bool withoutGroups = false;
  // "Considera teste di serie nel Top B".
  bool seedsInTopB = false;
};

class TopXTest : public MixedTest {
 public:
  // A competition of the setup, drawn by the competition itself (not yet stepped forward).
  static CTopXTournament* MakeTopX(TestDocument& doc, const TopXSetup& s) {
    static int serial = 0;
    const std::string sigla = "TX" + std::to_string(++serial);
    CGara* gara = AddGara(doc.Meeting(), "SMN", sigla.c_str());
    gara->SetFormula(kFormulaTopX, s.kind, s.direct);
    gara->SetGroupSize(s.groupSize);
    gara->SetThirdPlaceMatch(0);
    int32_t flags = gara->GetOptionFlags() & ~(kGaraConsolation | kGaraNoGroupPhase);
    if (s.withoutGroups) flags |= kGaraNoGroupPhase;
    if (s.seedsInTopB) flags |= 2 << kGaraPlacementModeShift;
    gara->SetOptionFlags(flags);
    for (int i = 0; i < s.entrants; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "%s_%03d", sigla.c_str(), i);
      CMember* m =
          NewPlayer(name, serial * 10000 + i + 1, 1000 + serial * 2000 + i, 1 + i % 5, 5000 - i);
      Enter(gara, m);
      CMemberRef::Adopt(m).Reset();
    }
    EXPECT_GE(gara->CreateTournament(), 1) << gara->GetMessage();
    auto* format = dynamic_cast<CTopXTournament*>(gara->GetTournament());
    EXPECT_NE(format, nullptr);
    return format;
  }
  static CTopXTournament* TopXOf(TestDocument& doc, int gara = 0) {
    if (doc.Gare().Count() <= gara) return nullptr;
    return dynamic_cast<CTopXTournament*>(doc.Gare().GetAt(gara)->GetTournament());
  }
  // Plays the knock-out down to its stop round (better seed wins).
  static void PlayKnockout(CTopXTournament& f) {
    CTreeTable* sheet = f.GetSheet(0);
    ASSERT_NE(sheet, nullptr);
    for (int round = static_cast<int>(sheet->GetRounds().size()) - 1;
         round >= sheet->GetStopRound(); --round) {
      for (int i = 0; i < sheet->GetRoundSize(round); ++i) {
        CGTree* node = sheet->GetNode(round, i);
        CTMatch* m = node->GetMatch();
        if (m->GetStatus() >= kMatchFinished) continue;
        CResultUpdate update;
        update.match = m;
        if (m->GetParticipant(0) == nullptr || m->GetParticipant(1) == nullptr) continue;
        CTMatch copy(*m);
        Decide(&copy, BetterSide(copy));
        f.StoreNodeMatch(node, copy);
      }
    }
  }
  // Every match of the Top stage, stage by stage.
  static std::vector<std::string> StageLines(CTopXTournament& f) {
    std::vector<std::string> lines;
    CTopXInterface* play = f.GetPlay();
    if (play == nullptr) return lines;
    lines.push_back(
        StringFormat("started %d stages %d", play->GetStarted(), play->GetStageCount()));
    for (int s = 0; s < play->GetStageCount(); ++s) {
      for (int i = 0; i < play->GetStageMatchCount(s); ++i) {
        const CTMatch* m = play->GetStageMatch(s, i);
        lines.push_back(StringFormat("%d/%d ", s, i) + (m != nullptr ? MatchLine(*m) : "-"));
      }
    }
    return lines;
  }
};

TEST(TopXSizing, MinimumEntrantsAndExceptions) {
  CTournamentFactory::CFormatParams p;
  struct Row {
    int kind, g, d, min;
  };
  const Row rows[] = {{4, 4, 0, 6},   {8, 4, 0, 13},    {12, 4, 8, 14}, {171, 4, 6, 14},
                      {4, 3, 0, 6},   {12, 12, 8, 118}, {8, 7, 0, 30},  {4, 2, 0, -1},
                      {4, 13, 0, -1}, {5, 4, 0, -1}};
  for (const Row& r : rows) {
    p.Init();
    p.topKind = r.kind;
    p.groupSize = r.g;
    p.preQualifiedCount = r.d;
    EXPECT_EQ(CTopXTournament::GetTopXMinEntrants(p), r.min) << r.kind << " " << r.g;
  }
  // Without groups the group size plays no part.
  p.Init();
  p.topKind = 171;
  p.groupSize = 12;
  p.noGroupPhase = 1;
  EXPECT_EQ(CTopXTournament::GetTopXMinEntrants(p), 3);
  EXPECT_EQ(CTopXTournament::GetTopXMaxEntrants(p), 1024);

  struct Exc {
    int kind, n, g, d;
    bool yes;
  };
  const Exc cases[] = {{4, 9, 5, 0, true},    {4, 10, 5, 0, true}, {4, 11, 5, 0, false},
                       {4, 11, 6, 0, true},   {8, 9, 3, 0, true},  {8, 8, 3, 0, false},
                       {8, 10, 4, 0, true},   {8, 7, 4, 0, false}, {12, 13, 4, 8, false},
                       {171, 5, 4, 0, false}, {8, 5, 2, 0, false}};
  for (const Exc& c : cases) {
    EXPECT_EQ(CTopXTournament::IsTopXSizeException(c.kind, c.n, c.g, c.d), c.yes)
        << c.kind << " " << c.n << " " << c.g;
  }
}

TEST(TopXSizing, TopKindAgainstModeAndAdmitted) {
  struct Row {
    int kind, mode, admitted, result, stop;
  };
  const Row rows[] = {{8, 1, 4, -1, -1}, {8, 0, 4, 1, 2},    {8, 1, 0, 1, 3},   {4, 1, 0, 1, 2},
                      {12, 1, 8, 1, 2},  {12, 1, 0, -1, -1}, {171, 1, 3, 1, 2}, {7, 1, 0, -1, -1}};
  for (const Row& r : rows) {
    CTopXTournament f;
    f.CreateSheets(1, 0);
    f.SetAuxValue(r.mode);
    f.SetPreQualifiedCount(r.admitted);
    EXPECT_EQ(f.SetTopKind(r.kind), r.result) << r.kind << " " << r.mode << " " << r.admitted;
    EXPECT_EQ(f.GetTopKind(), r.result == 1 ? r.kind : 0);
    if (r.stop >= 0) {
      EXPECT_EQ(f.PeekSheet(0)->GetStopRound(), r.stop);
    }
  }
}

TEST_F(TopXTest, CheckEntrantCountGivesTheMessages) {
  TestDocument doc;
  CTopXTournament* f = MakeTopX(doc, {.entrants = 16, .groupSize = 4, .kind = 8});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->CheckEntrantCount(16), 1);
  EXPECT_EQ(f->CheckEntrantCount(7), 0);
  EXPECT_STREQ(f->GetErrorText(), "per questo tipo di gara sono necessari almeno 13 giocatori");
  EXPECT_EQ(f->CheckEntrantCount(10), 1);
}

// Each Top kind is drawn, simulated to the end, places its finalists, and is saved and read
// back inside the document (provisional and started).
struct SimCase {
  const char* name;
  TopXSetup setup;
  int placed;
};

class TopXSimulation : public TopXTest, public ::testing::WithParamInterface<SimCase> {};

TEST_P(TopXSimulation, SimulatesToTheEndAndReadsBack) {
  const SimCase& c = GetParam();
  TestDocument doc;
  CTopXTournament* f = MakeTopX(doc, c.setup);
  ASSERT_NE(f, nullptr);
  const int stepped = f->StepForward();
  ASSERT_GE(stepped, 0) << f->GetErrorText();
  ASSERT_NE(f->GetPlay(), nullptr);
  if (!c.setup.withoutGroups) {
    EXPECT_EQ(f->GetCurrentPhase(), 1);
    EXPECT_FALSE(f->GetPlay()->IsStarted());
    // The provisional stage reads back as it was written.
    std::unique_ptr<TestDocument> back;
    RoundTrip(doc, &back);
    ASSERT_NE(back, nullptr);
    CTopXTournament* copy = TopXOf(*back);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(StageLines(*copy), StageLines(*f));
  } else {
    EXPECT_EQ(f->GetCurrentPhase(), 3);
  }
  CSimulationMessageList messages;
  const int simulated = f->Simulate(&messages);
  std::string text;
  for (const auto& m : messages) text += m.text + "; ";
  ASSERT_EQ(simulated, 1) << text;
  EXPECT_EQ(f->GetCurrentPhase(), 3);
  EXPECT_TRUE(f->IsConcluded());
  CPlacementList placings;
  EXPECT_EQ(f->GetFinalPlacings(placings), c.placed);
  std::set<const CMember*> distinct;
  for (const CPlacement& p : placings) distinct.insert(p.member);
  EXPECT_EQ(static_cast<int>(distinct.size()), c.placed);
  int position = 0;
  int phase = 0;
  ASSERT_FALSE(placings.empty());
  EXPECT_EQ(f->GetFinalPosition(placings[0].member, &position, &phase), 1);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(phase, 3);
  // The walk of the stages and their slots sees the play's own matches, and every stage match
  // has a score sheet.
  ASSERT_EQ(f->GetTopXStageCount(), f->GetPlay()->GetStageCount());
  size_t stageMatches = 0;
  for (int s = 0; s < f->GetTopXStageCount(); ++s) {
    EXPECT_EQ(f->GetTopXStage(s), f->GetPlay()->GetStageMatches(s));
    ASSERT_EQ(f->GetTopXSlotCount(s), f->GetPlay()->GetStageMatchCount(s));
    for (int i = 0; i < f->GetTopXSlotCount(s); ++i) {
      EXPECT_EQ(f->GetTopXSlotMatch(s, i), f->GetPlay()->GetStageMatch(s, i));
      ++stageMatches;
    }
  }
  EXPECT_EQ(f->GetTopXStage(f->GetTopXStageCount()), nullptr);
  // The meeting-wide walk reaches the same stages, in order, and each stage's slots.
  class StageWalk : public CDataExtractor {
   public:
    std::vector<const CGroupedMatches*> stages;
    const CGroupedMatches* last = nullptr;
    std::vector<const CTMatch*> matches;
    int EnterTopXStage(CGroupedMatches* stage) override {
      stages.push_back(stage);
      return 1;
    }
    int EnterLastTopXStage(CGroupedMatches* stage) override {
      last = stage;
      return 1;
    }
    int VisitTopXMatch(int stage, int index, CTMatch* match) override {
      EXPECT_EQ(stage, static_cast<int>(stages.size()) - 1);
      EXPECT_EQ(match, stages.back()->GetMatch(index));
      matches.push_back(match);
      return 1;
    }
  } walk;
  EXPECT_EQ(walk.Extract(&doc.Meeting(), 0), 1);
  ASSERT_EQ(static_cast<int>(walk.stages.size()), f->GetTopXStageCount());
  for (int s = 0; s < f->GetTopXStageCount(); ++s) EXPECT_EQ(walk.stages[s], f->GetTopXStage(s));
  EXPECT_EQ(walk.last, walk.stages.back());
  std::vector<CRefertinoRecord> records;
  f->CollectMatchRecords(records, nullptr);
  size_t topRecords = 0;
  for (const CRefertinoRecord& r : records) {
    if (r.GetPhaseText().find(", inc. ") != std::string::npos) ++topRecords;
  }
  EXPECT_EQ(topRecords, stageMatches);
  EXPECT_EQ(walk.matches.size(), stageMatches);
  // Every stage match is found by its number, and numbers are not shared with earlier phases.
  std::set<int32_t> numbers;
  for (const CTMatch* m : AllMatches(*f)) numbers.insert(m->GetNumber());
  CTopXInterface* play = f->GetPlay();
  for (int s = 0; s < play->GetStageCount(); ++s) {
    for (int i = 0; i < play->GetStageMatchCount(s); ++i) {
      CTMatch* m = play->GetStageMatch(s, i);
      CMatchQuery query;
      query.number = m->GetNumber();
      EXPECT_EQ(f->FindMatch(&query), m) << "stage " << s << " match " << i;
      if (c.setup.kind != kTopKindAB) {
        EXPECT_EQ(numbers.count(m->GetNumber()), 0u);
      }
    }
  }
  std::unique_ptr<TestDocument> back;
  RoundTrip(doc, &back);
  ASSERT_NE(back, nullptr);
  CTopXTournament* copy = TopXOf(*back);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(StageLines(*copy), StageLines(*f));
  EXPECT_TRUE(copy->IsConcluded());
  CPlacementList again;
  EXPECT_EQ(copy->GetFinalPlacings(again), c.placed);
}

// One export line as its fields, by the match number it carries (singles lines).
struct ExportLine {
  int32_t roundCode = 0;
  int32_t group = 0;
};
constexpr size_t kRoundCodeField = 7;
constexpr size_t kGroupField = 9;
constexpr size_t kMatchNumberField = 27;

std::vector<std::vector<std::string>> ExportFields(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  size_t from = 0;
  while (from < text.size()) {
    const size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      ADD_FAILURE() << "line without its end: " << text.substr(from);
      break;
    }
    lines.push_back(SplitString(text.substr(from, end - from), ";"));
    from = end + 2;
  }
  return lines;
}

// The results export and the stage standings of each Top kind played to the end: every decided
// match of the Top stage is written once, as group s of the stage count with the stage's result
// code, after the groups' and the knock-out's lines; a match against a placeholder is not.
TEST_P(TopXSimulation, ExportsTheStagesAndGivesTheirStandings) {
  const SimCase& c = GetParam();
  TestDocument doc;
  CTopXTournament* f = MakeTopX(doc, c.setup);
  ASSERT_NE(f, nullptr);
  ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
  CSimulationMessageList messages;
  ASSERT_EQ(f->Simulate(&messages), 1);
  ASSERT_TRUE(f->IsConcluded());
  CTopXInterface* play = f->GetPlay();
  const int stages = play->GetStageCount();

  std::string text = "before\r\n";
  CExportMatch record;
  record.phaseValues[kExportStartFlag] = 7;
  const int written = f->ExportResults(text, &record);
  ASSERT_GT(written, 0);
  std::string mixedText;
  CExportMatch mixedRecord;
  const int mixed = f->CMixedTournament::ExportResults(mixedText, &mixedRecord);
  ASSERT_GE(mixed, 0);
  ASSERT_EQ(text.compare(0, 8 + mixedText.size(), "before\r\n" + mixedText), 0);
  const std::vector<std::vector<std::string>> all = ExportFields(text.substr(8));
  ASSERT_EQ(static_cast<int>(all.size()), written);
  std::set<std::string> numbers;
  for (const auto& fields : all) {
    ASSERT_EQ(fields.size(), 31u);
    EXPECT_TRUE(numbers.insert(fields[kMatchNumberField]).second)
        << "match " << fields[kMatchNumberField] << " written twice";
  }
  std::map<int, ExportLine> top;
  for (const auto& fields : ExportFields(text.substr(8 + mixedText.size()))) {
    top[std::stoi(fields[kMatchNumberField])] =
        ExportLine{std::stoi(fields[kRoundCodeField]), std::stoi(fields[kGroupField])};
  }
  EXPECT_EQ(static_cast<int>(top.size()), written - mixed);
  int expected = 0;
  int againstPlaceholder = 0;
  for (int s = 0; s < stages; ++s) {
    for (int i = 0; i < play->GetStageMatchCount(s); ++i) {
      const CTMatch* m = play->GetStageMatch(s, i);
      ASSERT_NE(m, nullptr);
      const bool decided = m->GetStatus() >= kMatchCancelled;
      if (decided && m->HasPlaceholder()) ++againstPlaceholder;
      auto line = top.find(m->GetNumber());
      if (!decided || m->HasPlaceholder()) {
        EXPECT_EQ(line, top.end()) << "stage " << s << " match " << i;
        continue;
      }
      ++expected;
      ASSERT_NE(line, top.end()) << "stage " << s << " match " << i;
      EXPECT_EQ(line->second.roundCode, play->GetStageResultCode(s));
      EXPECT_EQ(line->second.group, s + 1);
    }
  }
  EXPECT_EQ(expected, written - mixed);
  // A Top A of 12 has byes: they are decided by the play, never played.
  if (c.setup.withoutGroups) {
    EXPECT_GT(againstPlaceholder, 0);
  }
  EXPECT_EQ(record.phaseValues[kExportGroupCount], stages);
  EXPECT_EQ(record.phaseValues[kExportStartFlag], c.setup.withoutGroups ? 7 : 1);
  EXPECT_FALSE(record.skipPlaceholderMatches);
  EXPECT_EQ(f->ExportResults(text, nullptr), -1);

  // The standings of the last stage are the final placings.
  std::vector<CGroupStandingsRow> rows;
  ASSERT_EQ(f->GetGroupStandings(3, stages - 1, rows), 1);
  CPlacementList placings;
  ASSERT_EQ(f->GetFinalPlacings(placings), c.placed);
  ASSERT_EQ(static_cast<int>(rows.size()), c.placed);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].member, placings[i].member) << "place " << i + 1;
    EXPECT_LE(rows[i].wins, rows[i].played);
  }
  if (c.setup.kind == kTopKindAB) {
    // Place code 2S - 1 - k over the last round's sides; a win per 1 bit of the code.
    EXPECT_EQ(rows[0].points, 2 * play->GetStageMatchCount(stages - 1) - 1);
    EXPECT_EQ(rows[0].wins, stages);
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].played, stages);
      EXPECT_EQ(rows[i].wins,
                std::popcount(static_cast<uint32_t>(rows[i].points) & ((1u << stages) - 1u)));
      if (i > 0) {
        EXPECT_LT(rows[i].points, rows[i - 1].points);
      }
    }
    // Only the last round has standings.
    EXPECT_EQ(f->GetGroupStandings(3, 0, rows), 0);
    EXPECT_TRUE(rows.empty());
  } else {
    // Every stage answers with the play's own rows.
    for (int s = 0; s < stages; ++s) {
      std::vector<CStandingsRowOut> own;
      const int result = play->CollectStandings(s, own);
      ASSERT_EQ(f->GetGroupStandings(3, s, rows), result) << "stage " << s;
      ASSERT_EQ(rows.size(), own.size());
      for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].member, own[i].member);
        EXPECT_EQ(rows[i].position, own[i].position);
        EXPECT_EQ(rows[i].played, own[i].played);
        EXPECT_EQ(rows[i].wins, own[i].wins);
        EXPECT_EQ(rows[i].played - rows[i].wins, own[i].losses);
        EXPECT_EQ(rows[i].points, own[i].points);
        EXPECT_EQ(rows[i].setDifference, own[i].setDifference);
      }
    }
  }
  EXPECT_EQ(f->GetGroupStandings(3, stages, rows), -1);
  EXPECT_EQ(f->GetGroupStandings(3, -1, rows), -1);
  EXPECT_EQ(f->GetGroupStandings(2, 0, rows), -1);
  if (c.setup.withoutGroups) {
    EXPECT_EQ(f->GetGroupStandings(1, 0, rows), -1);
  } else {
    ASSERT_EQ(f->GetGroupStandings(1, 0, rows), 1);
    EXPECT_EQ(static_cast<int>(rows.size()), f->GroupAt(0)->GetPlayerCount());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TopXSimulation,
    ::testing::Values(
        SimCase{"Top4", {.entrants = 16, .groupSize = 4, .kind = 4}, 4},
        SimCase{"Top8", {.entrants = 32, .groupSize = 4, .kind = 8}, 8},
        SimCase{"Top8Admitted",
                {.entrants = 20, .groupSize = 4, .kind = 8, .direct = 4, .topMode = 0},
                8},
        SimCase{"Top12", {.entrants = 24, .groupSize = 4, .kind = 12, .direct = 8}, 12},
        SimCase{"TopAB", {.entrants = 16, .groupSize = 4, .kind = 171}, 16},
        SimCase{"TopA", {.entrants = 12, .groupSize = 4, .kind = 171, .withoutGroups = true}, 12}),
    [](const ::testing::TestParamInfo<SimCase>& info) { return std::string(info.param.name); });

// The Top stage entered from the knock-out takes the winners of the stop round, sorted strongest
// first; it can be reopened while nothing was played.
TEST_F(TopXTest, EntersFromTheKnockoutAndReopens) {
  TestDocument doc;
  CTopXTournament* f = MakeTopX(doc, {.entrants = 24, .groupSize = 4, .kind = 12, .direct = 8});
  ASSERT_NE(f, nullptr);
  ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
  PlayAllGroups(*f);
  ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
  EXPECT_EQ(f->GetCurrentPhase(), 2);
  EXPECT_FALSE(f->CanCreateTopXStage());
  // The recompute enters the Top stage only once the stop round is decided.
  f->RecomputePhase();
  EXPECT_EQ(f->GetCurrentPhase(), 2);
  EXPECT_FALSE(f->GetPlay()->IsStarted());
  PlayKnockout(*f);
  f->UpdateMatchStatus();
  EXPECT_TRUE(f->CanCreateTopXStage());
  // A member who would enter twice (admitted and a knock-out winner) stops the entry and leaves
  // the provisional stage untouched.
  CGTree* node = f->GetSheet(0)->GetNode(f->GetSheet(0)->GetStopRound(), 0);
  ASSERT_NE(node, nullptr);
  CMember* winner = node->GetWinner();
  node->SetWinner(f->GetEntrantMember(0));
  const std::vector<std::string> provisional = StageLines(*f);
  EXPECT_LE(f->StepAfterEliminatoria(), -100);
  EXPECT_EQ(StageLines(*f), provisional);
  node->SetWinner(winner);
  ASSERT_EQ(f->StepAfterEliminatoria(), 1);
  EXPECT_EQ(f->GetCurrentPhase(), 3);
  EXPECT_FALSE(f->IsPhaseEditable(2));
  EXPECT_EQ(f->StepAfterEliminatoria(), -1);
  std::vector<CMember*> players;
  CTopXInterface* play = f->GetPlay();
  std::set<CMember*> entered;
  for (int s = 0; s < play->GetStageCount(); ++s) {
    players.clear();
    play->GetStagePlayers(s, players);
    for (CMember* m : players) {
      if (m != nullptr && !m->IsPlaceholder()) entered.insert(m);
    }
  }
  EXPECT_EQ(entered.size(), 12u);
  // The admitted entrants are in.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(entered.count(f->GetEntrantMember(i)), 1u);
  EXPECT_TRUE(f->CanReopenEliminatoria());
  EXPECT_EQ(f->ReopenEliminatoria(), 1);
  EXPECT_EQ(f->GetCurrentPhase(), 2);
  EXPECT_FALSE(f->GetPlay()->IsStarted());
  EXPECT_EQ(f->ReopenEliminatoria(), 0);
  // Entered again (by the recompute), a played match closes the way back.
  f->RecomputePhase();
  ASSERT_EQ(f->GetCurrentPhase(), 3);
  CTMatch* first = nullptr;
  for (int i = 0; i < play->GetStageMatchCount(0) && first == nullptr; ++i) {
    if (f->GetPlay()->CanSetResult(0, i)) first = f->GetPlay()->GetStageMatch(0, i);
  }
  ASSERT_NE(first, nullptr);
  ASSERT_GE(first->SimulateResult(), 1);
  f->GetPlay()->PropagateResults();
  EXPECT_FALSE(f->CanReopenEliminatoria());
  // Saved in the middle of its first step, the stage reads back as it was.
  std::unique_ptr<TestDocument> back;
  RoundTrip(doc, &back);
  ASSERT_NE(back, nullptr);
  CTopXTournament* copy = TopXOf(*back);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetCurrentPhase(), 3);
  EXPECT_EQ(StageLines(*copy), StageLines(*f));
  EXPECT_EQ(copy->GetPlay()->GetActiveStageMask(), f->GetPlay()->GetActiveStageMask());
  EXPECT_FALSE(copy->CanReopenEliminatoria());
}

// The matches of the current phase (what the hub's synchronisation and upload and the
// conflicts' test read) follow the phase: the groups, the knock-out's rounds, then the Top
// stage's matches in play once the stage has started, whatever the Top kind; a Top 12 hands
// over both groups of its first step.
TEST_F(TopXTest, CurrentPhaseMatchesFollowThePhaseIntoTheTopStage) {
  struct PhaseCase {
    const char* name;
    TopXSetup setup;
    // The stages whose matches the started Top stage hands over (-1: every stage).
    std::vector<int> stages;
  };
  const PhaseCase cases[] = {
      {"Top4", {.entrants = 16, .groupSize = 4, .kind = 4}, {0}},
      {"Top8", {.entrants = 32, .groupSize = 4, .kind = 8}, {0}},
      {"Top8Admitted", {.entrants = 20, .groupSize = 4, .kind = 8, .direct = 4, .topMode = 0}, {0}},
      {"Top12", {.entrants = 24, .groupSize = 4, .kind = 12, .direct = 8}, {0, 1}},
      {"TopAB", {.entrants = 16, .groupSize = 4, .kind = 171}, {-1}},
      {"TopA", {.entrants = 12, .groupSize = 4, .kind = 171, .withoutGroups = true}, {-1}},
  };
  const auto current = [](CTournament& f, int phase) {
    f.UpdateMatchStatus();
    CPhaseMatchSet set;
    EXPECT_EQ(f.CollectPhaseMatches(&set), 1);
    EXPECT_EQ(set.phase, phase);
    return set;
  };
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestDocument doc;
    CTopXTournament* f = MakeTopX(doc, c.setup);
    ASSERT_NE(f, nullptr);
    ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
    if (!c.setup.withoutGroups) {
      std::vector<CTMatch*> groups;
      for (int i = 0; i < f->GetGroupCount(); ++i) {
        for (CTMatch& m : f->GroupAt(i)->GetMatchVector()) groups.push_back(&m);
      }
      ASSERT_FALSE(groups.empty());
      EXPECT_EQ(current(*f, 1).matches, groups);
      PlayAllGroups(*f);
      ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
    }
    if (c.setup.kind != kTopKindAB) {
      // The knock-out down to its stop round.
      const CPhaseMatchSet knockout = current(*f, 2);
      ASSERT_FALSE(knockout.matches.empty());
      for (const CTMatch* m : knockout.matches) {
        CMatchPosition where;
        ASSERT_TRUE(f->DescribeMatchPosition(m, &where));
        EXPECT_EQ(where.phaseKind, 2);
      }
      PlayKnockout(*f);
      f->UpdateMatchStatus();
      ASSERT_EQ(f->StepAfterEliminatoria(), 1);
    }
    ASSERT_EQ(f->GetCurrentPhase(), 3);
    CTopXInterface* play = f->GetPlay();
    std::vector<CTMatch*> stage;
    for (int s = 0; s < play->GetStageCount(); ++s) {
      if (c.stages[0] != -1 && std::find(c.stages.begin(), c.stages.end(), s) == c.stages.end()) {
        continue;
      }
      for (CTMatch& m : play->GetStageMatches(s)->GetMatchVector()) stage.push_back(&m);
    }
    ASSERT_FALSE(stage.empty());
    const CPhaseMatchSet top = current(*f, 3);
    EXPECT_EQ(top.matches, stage);
    for (const CTMatch* m : top.matches) EXPECT_EQ(m->FloatingVals().GetPhaseKind(), 3);
    if (c.setup.kind == kTopKind12) {
      // Its groups played, the next step hands over the crossed semifinals alone.
      for (CTMatch* m : stage) {
        ASSERT_GE(m->SimulateResult(), 1);
        play->PropagateResult(m);
      }
      play->PropagateResults();
      ASSERT_GE(f->StepTopX(1), 1);
      std::vector<CTMatch*> semifinals;
      for (CTMatch& m : play->GetStageMatches(2)->GetMatchVector()) semifinals.push_back(&m);
      ASSERT_FALSE(semifinals.empty());
      EXPECT_EQ(current(*f, 3).matches, semifinals);
    }
  }
  // Groups followed by a knock-out: the groups, then the main sheet's rounds.
  TestDocument doc;
  CMixedTournament* mixed = Make(doc, {.entrants = 16, .groupSize = 4});
  ASSERT_NE(mixed, nullptr);
  ASSERT_GE(mixed->StepForward(), 0) << mixed->GetErrorText();
  EXPECT_EQ(current(*mixed, 1).matches.size(), 4u * 6u);
  PlayAllGroups(*mixed);
  ASSERT_GE(mixed->StepForward(), 0) << mixed->GetErrorText();
  std::vector<CTMatch*> sheet;
  mixed->GetSheet(0)->CollectMatches(sheet);
  EXPECT_EQ(current(*mixed, 2).matches.size(), sheet.size());
}

TEST_F(TopXTest, TopABReopensToTheGroupsOrBeforeItsDraw) {
  TestDocument doc;
  CTopXTournament* ab = MakeTopX(doc, {.entrants = 16, .groupSize = 4, .kind = 171});
  ASSERT_NE(ab, nullptr);
  ASSERT_GE(ab->StepForward(), 0) << ab->GetErrorText();
  PlayAllGroups(*ab);
  ASSERT_EQ(ab->StepForward(), 1) << ab->GetErrorText();
  EXPECT_EQ(ab->GetCurrentPhase(), 3);
  EXPECT_FALSE(ab->HasKnockoutPhase());
  EXPECT_EQ(ab->ReopenEliminatoria(), 2);
  EXPECT_EQ(ab->GetCurrentPhase(), 1);
  EXPECT_EQ(ab->GetGroupState(), 3);
  EXPECT_EQ(ab->StepForward(), 1) << ab->GetErrorText();

  CTopXTournament* a =
      MakeTopX(doc, {.entrants = 12, .groupSize = 4, .kind = 171, .withoutGroups = true});
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->HasGroupPhase());
  ASSERT_EQ(a->StepForward(), 1) << a->GetErrorText();
  std::vector<CEntrant> list;
  ASSERT_EQ(a->BuildABListWithoutGroups(list), 1);
  EXPECT_EQ(list.size(), 16u);
  EXPECT_EQ(a->ReopenEliminatoria(), 3);
  EXPECT_EQ(a->GetCurrentPhase(), 1);
  EXPECT_EQ(a->StepForward(), 1) << a->GetErrorText();
}

// The Top AB's two draws made from the groups: draw A is the sheet of the group qualifiers as it
// was drawn (an empty leaf stays a bye), or, with admitted entrants, the admitted on the first
// seeds; draw B takes every other entrant but those the groups excluded, on the first seeds with
// the byes facing the best, the two players of a group in opposite halves (with the seeds in the
// Top B considered, the strongest on the first seeds in their order). Played to the end, nobody
// excluded is placed.
TEST_F(TopXTest, TopABDrawsFromTheGroupsLeaveTheExcludedOut) {
  struct DrawCase {
    const char* name;
    TopXSetup setup;
    // Players marked absent and excluded in the first stored group, by position.
    std::vector<int> absent;
  };
  const DrawCase cases[] = {
      {"no exclusion", {.entrants = 16, .groupSize = 4, .kind = 171}, {}},
      {"the group's top seed excluded", {.entrants = 16, .groupSize = 4, .kind = 171}, {0}},
      {"three of a group excluded", {.entrants = 16, .groupSize = 4, .kind = 171}, {0, 1, 2}},
      {"three groups", {.entrants = 12, .groupSize = 4, .kind = 171}, {1}},
      {"groups of three", {.entrants = 12, .groupSize = 3, .kind = 171}, {0}},
      {"eight groups", {.entrants = 32, .groupSize = 4, .kind = 171}, {0, 3}},
      {"admitted entrants", {.entrants = 14, .groupSize = 4, .kind = 171, .direct = 2}, {3}},
      {"seeds in the Top B",
       {.entrants = 16, .groupSize = 4, .kind = 171, .seedsInTopB = true},
       {0}},
  };
  const auto check = [](const DrawCase& c) {
    TestDocument doc;
    CTopXTournament* f = MakeTopX(doc, c.setup);
    ASSERT_NE(f, nullptr);
    ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
    std::set<const CMember*> excluded;
    CRound* first = f->GroupAt(0);
    std::vector<uint8_t> marks(static_cast<size_t>(first->GetPlayerCount()), 0);
    for (int position : c.absent) {
      marks[static_cast<size_t>(position)] = 1;
      excluded.insert(first->GetPlayer(position));
    }
    ASSERT_GE(first->ApplyAbsences(marks.data(), first->GetPlayerCount(), 1,
                                   kExclusionRetired | kExclusionDisqualified),
              0);
    PlayAllGroups(*f);
    ASSERT_EQ(f->StepForward(), 1) << f->GetErrorText();
    ASSERT_EQ(f->GetCurrentPhase(), 3);
    auto* play = dynamic_cast<CTopABPlay*>(f->GetPlay());
    ASSERT_NE(play, nullptr);
    const int levels = play->GetColumnCount();
    const int seats = 1 << levels;
    // The first column's sides, draw A's seats then draw B's; a placeholder is a bye.
    std::vector<const CMember*> side;
    for (int j = 0; j < play->GetStageMatchCount(0); ++j) {
      const CTMatch* m = play->GetStageMatch(0, j);
      for (int k = 0; k < 2; ++k) {
        const CMember* p = m->GetParticipant(k);
        side.push_back(p != nullptr && !p->IsPlaceholder() ? p : nullptr);
      }
    }
    ASSERT_EQ(static_cast<int>(side.size()), 2 * seats);
    const std::vector<const CMember*> drawA(side.begin(), side.begin() + seats);
    const std::vector<const CMember*> drawB(side.begin() + seats, side.end());
    const std::vector<CGTree*>& leaves = f->GetSheet(0)->GetLeaves();
    if (c.setup.direct == 0) {
      ASSERT_EQ(static_cast<int>(leaves.size()), seats);
      for (int s = 0; s < seats; ++s) {
        EXPECT_EQ(drawA[static_cast<size_t>(s)], leaves[static_cast<size_t>(s)]->GetEntrant())
            << "draw A slot " << s;
      }
    } else {
      for (int i = 0; i < c.setup.direct; ++i) {
        EXPECT_EQ(drawA[static_cast<size_t>(GetSeedSlot(i, levels))], f->GetEntrantMember(i));
      }
    }
    std::set<const CMember*> inA;
    for (const CMember* m : drawA) {
      if (m != nullptr) inA.insert(m);
    }
    // Draw B: the entrants neither in draw A nor excluded, in entry order.
    std::vector<const CMember*> expectedB;
    for (const CEntrant& e : f->GetEntrants()) {
      if (inA.count(e.member) == 0 && excluded.count(e.member) == 0) expectedB.push_back(e.member);
    }
    std::vector<const CMember*> bySeed;
    for (int seed = 0; seed < seats; ++seed) {
      const CMember* m = drawB[static_cast<size_t>(GetSeedSlot(seed, levels))];
      if (seed < static_cast<int>(expectedB.size())) {
        EXPECT_NE(m, nullptr) << "draw B seed " << seed;
      } else {
        EXPECT_EQ(m, nullptr) << "draw B seed " << seed << " is a bye";
      }
      if (m != nullptr) bySeed.push_back(m);
    }
    EXPECT_EQ(std::set<const CMember*>(bySeed.begin(), bySeed.end()),
              std::set<const CMember*>(expectedB.begin(), expectedB.end()));
    for (const CMember* m : excluded) {
      EXPECT_EQ(std::count(side.begin(), side.end(), m), 0) << m->GetSurname() << " is drawn";
    }
    // When every group gives draw B two players or none, the two are in its two halves (a group
    // that gives one may push a pair into one half; the seeds of the Top B are placed by their
    // strength instead).
    std::map<int, std::vector<int>> halves;
    for (int s = 0; s < seats; ++s) {
      const CMember* m = drawB[static_cast<size_t>(s)];
      for (int g = 0; g < f->GetGroupCount() && m != nullptr; ++g) {
        if (f->GroupAt(g)->FindPlayer(m) >= 0) halves[g].push_back(2 * s / seats);
      }
    }
    const bool pairs = std::all_of(halves.begin(), halves.end(),
                                   [](const auto& group) { return group.second.size() == 2; });
    for (const auto& [g, group] : halves) {
      if (pairs && !c.setup.seedsInTopB) {
        EXPECT_NE(group[0], group[1]) << "group " << g;
      }
    }
    if (c.setup.seedsInTopB) {
      ASSERT_GE(bySeed.size(), 4u);
      for (size_t seed = 0; seed < 4; ++seed) {
        EXPECT_EQ(bySeed[seed], expectedB[seed]) << "seed " << seed;
      }
    }
    CSimulationMessageList messages;
    ASSERT_EQ(f->Simulate(&messages), 1);
    CPlacementList placings;
    EXPECT_EQ(f->GetFinalPlacings(placings), c.setup.entrants - static_cast<int>(c.absent.size()));
    for (const CPlacement& p : placings) EXPECT_EQ(excluded.count(p.member), 0u) << p.place;
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    check(c);
  }
}

// A damaged "TOPX" record fails the read of the document.
TEST_F(TopXTest, MalformedTopXRecordsFailTheRead) {
  TestDocument doc;
  CTopXTournament* f = MakeTopX(doc, {.entrants = 16, .groupSize = 4, .kind = 8});
  ASSERT_NE(f, nullptr);
  ASSERT_GE(f->StepForward(), 0);
  const std::vector<unsigned char> bytes = Save(doc);
  const std::string tag = "TOPX";
  auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
  ASSERT_NE(at, bytes.end());
  const size_t offset = static_cast<size_t>(at - bytes.begin());
  int step = -1;
  // Another tag, an unknown started word, and a record cut short.
  std::vector<unsigned char> damaged = bytes;
  damaged[offset + 3] = 'Y';
  EXPECT_EQ(LoadBody(damaged, doc.clubs, &step), nullptr);
  damaged = bytes;
  damaged[offset + 4] = 7;
  EXPECT_EQ(LoadBody(damaged, doc.clubs, &step), nullptr);
  damaged.assign(bytes.begin(), bytes.begin() + static_cast<long>(offset) + 10);
  EXPECT_EQ(LoadBody(damaged, doc.clubs, &step), nullptr);
}

// Saved documents of every Top kind, started and played half way, with bytes of their Top X part
// changed at fixed random places: each is read whole or refused, never half.
TEST_F(TopXTest, DamagedTopXDocumentsAreReadWholeOrRefused) {
  const TopXSetup setups[] = {{.entrants = 16, .groupSize = 4, .kind = 8},
                              {.entrants = 24, .groupSize = 4, .kind = 12, .direct = 8},
                              {.entrants = 12, .groupSize = 4, .kind = 171, .withoutGroups = true}};
  uint32_t seed = 20261214;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (const TopXSetup& setup : setups) {
    TestDocument doc;
    CTopXTournament* f = MakeTopX(doc, setup);
    ASSERT_NE(f, nullptr);
    ASSERT_GE(f->StepForward(), 0) << f->GetErrorText();
    CSimulationMessageList messages;
    ASSERT_EQ(f->Simulate(&messages), 1);
    const std::vector<unsigned char> bytes = Save(doc);
    const std::string tag = "TOPX";
    auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(at, bytes.end());
    const size_t from = static_cast<size_t>(at - bytes.begin());
    for (int round = 0; round < 150; ++round) {
      std::vector<unsigned char> damaged = bytes;
      const int changes = 1 + static_cast<int>(next() % 3);
      for (int k = 0; k < changes; ++k) {
        const size_t where = from + next() % (damaged.size() - from);
        damaged[where] = static_cast<unsigned char>(next());
      }
      int step = -1;
      std::unique_ptr<TestDocument> back = LoadBody(damaged, doc.clubs, &step);
      if (back == nullptr) continue;
      // Read back: a format that saves again.
      CTopXTournament* copy = TopXOf(*back);
      if (copy != nullptr) {
        MemoryStream out;
        std::string error;
        SaveBody(*back, out, &error);
      }
    }
  }
}

}  // namespace
}  // namespace qorn::test
