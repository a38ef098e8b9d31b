// Helpers of the draw sheet tests: a fixture with players that outlive the sheets, sheets filled
// in seed order, results entered on a node and propagated, and the stored bytes of a sheet.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/tree_table.h"
#include "foundation/prng.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/model_state.h"
#include "model/my_file.h"

namespace qorn::test {

inline constexpr int32_t kSheetDocumentVersion = 0x40034;

struct SheetMemberReleaser {
  void operator()(CMember* m) const { CMemberRef::Adopt(m).Reset(); }
};
using SheetMemberRef = std::unique_ptr<CMember, SheetMemberReleaser>;

class SheetTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelState();
    ResetMatchProcessValues();
    CTMatch::ResetTextProcessValues();
    CPRNG::GetInstance()->Seed(nullptr, 41);
  }
  void TearDown() override {
    players_.clear();
    ResetMatchProcessValues();
    CTMatch::ResetTextProcessValues();
  }

  // A player whose pool index is its position; unique id 5000 + position.
  CMember* Player(const std::string& name) {
    players_.emplace_back(new CMember(1));
    CMember* p = players_.back().get();
    p->SetName(name);
    p->SetSerialIndex(static_cast<int32_t>(players_.size() - 1));
    p->SetUniqueId(5000 + static_cast<int32_t>(players_.size() - 1));
    return p;
  }
  std::vector<CMember*> Players(int n) {
    std::vector<CMember*> out;
    for (int i = 0; i < n; ++i) out.push_back(Player("P" + std::to_string(i + 1)));
    return out;
  }
  MemberByIndex Pool() const {
    return [this](int32_t index) -> CMember* {
      if (index < 0 || index >= static_cast<int32_t>(players_.size())) return nullptr;
      return players_[static_cast<size_t>(index)].get();
    };
  }

  // Creates sheet for size places (no sides), adds the players in seed order and prepares the
  // matches.
  void Fill(CTreeTable& sheet, int size, const std::vector<CMember*>& entrants, bool third,
            int seeds = -1) {
    ASSERT_EQ(sheet.Create(size, third, seeds, true, &liveOption_), 1);
    for (CMember* m : entrants) ASSERT_EQ(sheet.AddEntrant(m, -1), 1);
    sheet.InitMatches();
  }

  std::vector<SheetMemberRef> players_;
  uint8_t liveOption_ = 0;
};

// Decides a node's match for side 0 or 1 (3-0), optionally with an outcome for the loser, and
// propagates it; the propagation's result.
inline int Decide(CGTree* node, int winnerSide, int loserOutcome = kOutcomePlayed) {
  CTMatch* m = node->GetMatch();
  m->SetSetsWon(winnerSide, 3);
  m->SetSetsWon(1 - winnerSide, 0);
  if (loserOutcome != kOutcomePlayed) m->SetSideOutcome(1 - winnerSide, loserOutcome);
  m->SetWinnerSide(winnerSide + 1);
  m->SetStatus(kMatchFinished);
  return node->Propagate(0);
}

// Reopens a node's match (back to playable) and propagates it.
inline int Reopen(CGTree* node) {
  node->GetMatch()->Reset(false);
  return node->Propagate(0);
}

// Decides every match of the sheet for the first participant, round by round.
inline void PlayOut(CTreeTable& sheet) {
  for (int r = sheet.GetRoundCount() - 1; r >= sheet.GetStopRound(); --r) {
    for (CGTree* node : sheet.GetRounds()[static_cast<size_t>(r)]) {
      if (node->GetMatch()->GetStatus() == kMatchPlayable) Decide(node, 0);
    }
    if (r == 0 && !sheet.HasNoThirdPlace()) Decide(sheet.GetThirdPlaceNode(), 0);
  }
}

inline std::vector<unsigned char> SheetBytes(const CTreeTable& sheet) {
  CMyMemFile stream;
  EXPECT_EQ(sheet.WriteRecord(stream), 1);
  return stream.Bytes();
}

}  // namespace qorn::test
