// The absent, retired and disqualified lists over drawn and played competitions: the meeting-wide
// sets the club ranking reads, the per-phase record and the sorted rows.
#include "pdf/retired_logic.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/full_simulation.h"
#include "engines/round.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "pdf/meeting_pdf_test_util.h"

namespace qorn::test {
namespace {

// Collects the matches and round-robin groups of one competition, with the phase kind of each
// match.
class RetiredMatchCollector : public CDataExtractor {
 public:
  explicit RetiredMatchCollector(CGara* gara) : gara_(gara) {}
  int FilterGara(CGara* gara) override { return gara == gara_ ? 1 : 0; }
  int EnterGroup(CGroupedMatches* group) override {
    if (auto* round = dynamic_cast<CRound*>(group)) found.groups.push_back(round);
    return 1;
  }
  int VisitMatch(CTMatch* match) override {
    found.matches.push_back({match, GetPhaseKind()});
    return 1;
  }

  struct Item {
    CTMatch* match;
    int phase;
  };
  struct Found {
    std::vector<Item> matches;
    std::vector<CRound*> groups;
  };
  Found found;

 private:
  CGara* gara_;
};

class RetiredTest : public MeetingPdfTest {
 protected:
  RetiredMatchCollector::Found Collect(CGara* gara) {
    RetiredMatchCollector collector(gara);
    EXPECT_EQ(collector.Extract(&doc_->Meeting(), 0), 1);
    return collector.found;
  }
  // The first finished match of the given phase kind with a real participant on both sides.
  CTMatch* FinishedMatch(CGara* gara, int phase, int skip = 0) {
    for (const auto& item : Collect(gara).matches) {
      if (item.phase != phase || item.match->GetStatus() < kMatchFinished) continue;
      if (item.match->CountRealParticipants() != 2) continue;
      if (skip-- == 0) return item.match;
    }
    ADD_FAILURE() << "no finished match in " << gara->GetSigla();
    return nullptr;
  }
  // Marks a side of a played match as the result dialog does: outcome and absence mask.
  static void SetSide(CTMatch* match, int side, int outcome, int mask = 0) {
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(match->SetSideOutcome(side, outcome));
    ASSERT_TRUE(match->SetSideAbsence(side, mask));
  }
  // A single group of six: the player at position 2 declared absent for all his matches and
  // excluded with the marks given (as the quick-absence command does), then the rest played.
  CGara* GroupWithAbsentee(const char* sigla, int first, int32_t exclusion, CMember** absentee) {
    CGara* gara = Singles(sigla, 1, 0, 6, first, false, 6);
    const std::vector<CRound*> groups = Collect(gara).groups;
    EXPECT_EQ(groups.size(), 1U);
    if (groups.empty()) return gara;
    CRound* round = groups[0];
    std::vector<uint8_t> marks(round->GetPlayerCount(), 0);
    marks[2] = 1;
    *absentee = round->GetPlayer(2);
    EXPECT_EQ(round->ApplyAbsences(marks.data(), round->GetPlayerCount(), 1, exclusion), 5);
    EXPECT_EQ(SimulateGaraToEnd(*gara), 1);
    return gara;
  }
  std::vector<CRetiredMap::CRow> Rows(CGara* filter) {
    CRetiredMap map(filter);
    EXPECT_EQ(map.Extract(&doc_->Meeting(), 0), 1);
    return map.BuildRows();
  }
};

using CMemberSet = CRetiredLogic::CMemberSet;

TEST_F(RetiredTest, PlayedCompetitionsGiveEmptySets) {
  Singles("KO", 2, 0, 8);
  Doubles("DKO", 2, 0, 4, 20);
  CRetiredLogic logic;
  ASSERT_EQ(logic.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_TRUE(logic.Retired().empty());
  EXPECT_TRUE(logic.Absent().empty());
  EXPECT_TRUE(logic.NeverPlayed().empty());
  EXPECT_EQ(logic.SkippedCount(), 0);
  EXPECT_TRUE(Rows(nullptr).empty());
}

TEST_F(RetiredTest, MeetingSetsGatherRetiredAbsentAndNeverPlayed) {
  CMember* absentee = nullptr;
  CGara* group = GroupWithAbsentee("SG", 0, kExclusionRetired | kExclusionDisqualified, &absentee);
  CGara* knockout = Singles("KO", 2, 0, 8, 10);
  CGara* doubles = Doubles("DKO", 2, 0, 4, 20);
  Singles("GK", 0, 0, 8, 40, false);  // still in its groups: skipped

  CTMatch* retiredIn = FinishedMatch(knockout, 2);
  SetSide(retiredIn, 0, kOutcomeRetired);
  CTMatch* pairAbsent = FinishedMatch(doubles, 2);
  SetSide(pairAbsent, 1, kOutcomeAbsent, 0x2);  // only the second component absent
  auto* pair = static_cast<CLeader*>(pairAbsent->GetParticipant(1));

  CRetiredLogic logic;
  ASSERT_EQ(logic.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_EQ(logic.SkippedCount(), 1);
  // The group's exclusion marks retire and disqualify the absentee (absent counts him).
  EXPECT_EQ(logic.Retired(), (CMemberSet{absentee, retiredIn->GetParticipant(0)}));
  EXPECT_EQ(logic.Absent(), (CMemberSet{absentee, pair->GetComponent(1)}));
  // Absent in every match he was drawn for: never seen playing.
  EXPECT_EQ(logic.NeverPlayed(), (CMemberSet{absentee}));

  // The club ranking reads one competition at a time.
  CRetiredLogic onlyGroup(group);
  ASSERT_EQ(onlyGroup.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_EQ(onlyGroup.Absent(), (CMemberSet{absentee}));
  EXPECT_EQ(onlyGroup.SkippedCount(), 0);
  CRetiredLogic onlyKnockout(knockout);
  ASSERT_EQ(onlyKnockout.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_EQ(onlyKnockout.Retired(), (CMemberSet{retiredIn->GetParticipant(0)}));
  EXPECT_TRUE(onlyKnockout.Absent().empty());
}

TEST_F(RetiredTest, AnAbsentSideOfAnUnfinishedMatchIsNotCounted) {
  CGara* knockout = Singles("KO", 2, 0, 8, 10);
  CTMatch* match = FinishedMatch(knockout, 2);
  SetSide(match, 0, kOutcomeAbsent, 1);
  match->SetStatus(kMatchInProgress);
  CRetiredLogic logic;
  ASSERT_EQ(logic.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_TRUE(logic.Absent().empty());
}

}  // namespace
}  // namespace qorn::test
