// The straight knock-out's record "EDTH": read back whole, refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engines/elim_diretta.h"
#include "engines/elim_test_util.h"
#include "engines/record_bytes_util.h"
#include "model/my_file.h"

namespace qorn {
namespace {

using test::KnockoutTest;
using test::Put32;

// Number, status, winner side and participants of every match of a sheet, in tree order.
std::vector<std::string> DescribeSheetAndSlots(const CTreeTable& sheet) {
  std::vector<std::string> lines;
  std::vector<CTMatch*> matches;
  sheet.CollectMatches(matches);
  for (const CTMatch* m : matches) {
    lines.push_back(std::to_string(m->GetNumber()) + " s" + std::to_string(m->GetStatus()) + " w" +
                    std::to_string(m->GetWinnerSide()) + " " +
                    (m->GetParticipant(0) != nullptr ? m->GetParticipant(0)->GetSurname() : "-") +
                    "/" +
                    (m->GetParticipant(1) != nullptr ? m->GetParticipant(1)->GetSurname() : "-"));
  }
  // The places of the draw follow the matches, so a reading that restores the matches but mixes up
  // the slots still shows a difference.
  for (const CGTree* slot : sheet.GetSlots()) {
    lines.push_back(slot->GetEntrant() != nullptr ? slot->GetEntrant()->GetSurname() : "-");
  }
  return lines;
}

// Writes one played knock-out before each test and keeps its bytes; the tests work on copies of
// them. A fatal failure in SetUp stops the test body from running, so the tests use edth_ without
// checking it again.
class KnockoutRecordTest : public KnockoutTest {
 protected:
  void SetUp() override {
    KnockoutTest::SetUp();
    // Nine entrants: seven byes, a few results.
    source_ = Drawn(9, 4, true);
    CTreeTable& sheet = *source_->GetSheet(0);
    // Nine entrants stand in 16 places, so round 3 is the first one and only one of its eight
    // matches has two players.
    for (CGTree* node : sheet.GetRounds()[3]) {
      if (node->GetMatch()->GetStatus() == kMatchPlayable) {
        ASSERT_EQ(Decide(*source_, node, 1), 1);
      }
    }
    // A quarter-final ended by a retirement puts an outcome other than a plain win into the
    // record.
    ASSERT_EQ(Decide(*source_, sheet.GetNode(2, 0), 0, kOutcomeRetired), 1);
    source_->UpdateMatchStatus();
    CMyMemFile out;
    ASSERT_EQ(source_->Write(out), 1);
    good_ = out.Bytes();
    edth_ = test::TagOffset(good_, "EDTH");
    ASSERT_NE(edth_, test::kNoTag);
  }

  // A drawn knock-out of other entrants to read into.
  std::unique_ptr<CElimDiretta> Target() {
    auto target = std::make_unique<CElimDiretta>();
    EXPECT_TRUE(target->CreateSheets(1, 0));
    // These players are not among the source's nine, so anything taken over from a refused record
    // would show in the surnames.
    for (int i = 20; i < 23; ++i) target->AddEntrant(P(i));
    target->SetQuickDraw(1);
    EXPECT_EQ(target->StepForward(), 1);
    return target;
  }
  static void ExpectUnchanged(CElimDiretta& t, const CTreeTable* sheet, uint32_t drawId,
                              const std::vector<std::string>& matches) {
    // The pointer itself is compared: a failed read must leave the very same sheet in place, not
    // an equal copy.
    EXPECT_EQ(t.GetSheet(0), sheet);
    EXPECT_EQ(t.GetDrawId(), drawId);
    EXPECT_TRUE(t.IsBuilt());
    EXPECT_EQ(t.GetEntrantCount(), 3);
    // Three entrants need four places, which makes two semi-finals, a final and a third-place
    // match. Numbers 1 to 4 are used, so 5 comes next.
    EXPECT_EQ(t.GetNextMatchNumber(), 5);
    EXPECT_EQ(DescribeSheetAndSlots(*t.GetSheet(0)), matches);
  }
  std::unique_ptr<CElimDiretta> source_;
  std::vector<unsigned char> good_;
  size_t edth_ = 0;
};

TEST_F(KnockoutRecordTest, ReadsBackWhatItWrote) {
  auto back = std::make_unique<CElimDiretta>();
  // The sheet must exist before the read; without one the read fails, as the last case of the
  // malformed records shows.
  ASSERT_TRUE(back->CreateSheets(1, 0));
  back->SetThirdPlaceMatch(1);
  CMyMemFile in(good_);
  ASSERT_EQ(back->Read(in, Pool(), test::kKnockoutDocumentVersion), 1);
  EXPECT_TRUE(back->IsBuilt());
  EXPECT_EQ(back->GetDrawId(), source_->GetDrawId());
  EXPECT_EQ(back->GetNextMatchNumber(), source_->GetNextMatchNumber());
  EXPECT_EQ(back->GetEntrantCount(), 9);
  // The sheet read in must give the same match counter as the format that now owns it.
  EXPECT_EQ(back->GetSheet(0)->GetMatchCounter(), back->MatchCounter());
  EXPECT_EQ(DescribeSheetAndSlots(*back->GetSheet(0)),
            DescribeSheetAndSlots(*source_->GetSheet(0)));
  // The format read back plays on like the one written.
  EXPECT_EQ(back->UpdateMatchStatus(), source_->UpdateMatchStatus());
  EXPECT_GT(back->Simulate(nullptr), 0);
  EXPECT_TRUE(back->IsConcluded());
  CMyMemFile again;
  ASSERT_EQ(back->Write(again), 1);

  // Not built: the entrants and the draw size only.
  auto undrawn = Entered(5, 0, false);
  CMyMemFile plain;
  ASSERT_EQ(undrawn->Write(plain), 1);
  auto plainBack = std::make_unique<CElimDiretta>();
  ASSERT_TRUE(plainBack->CreateSheets(1, 0));
  CMyMemFile plainIn(plain.Bytes());
  ASSERT_EQ(plainBack->Read(plainIn, Pool(), test::kKnockoutDocumentVersion), 1);
  EXPECT_FALSE(plainBack->IsBuilt());
  EXPECT_EQ(plainBack->GetEntrantCount(), 5);
  EXPECT_FALSE(plainBack->GetSheet(0)->IsCreated());
  // A format stored before its draw can still be drawn after the reading.
  EXPECT_EQ(plainBack->StepForward(), 1);

  // What a read could not take back is not written: no entrant, or more than 1024.
  CMyMemFile none;
  EXPECT_EQ(Entered(0, 0, false)->Write(none), 0);
  // Refusing to write must also leave the file empty. The same file serves both attempts, so its
  // size of 0 at the end covers the two of them.
  EXPECT_EQ(none.Bytes().size(), 0u);
  EXPECT_EQ(Entered(1025, 0, false)->Write(none), 0);
  EXPECT_EQ(none.Bytes().size(), 0u);
}

TEST_F(KnockoutRecordTest, MalformedRecordsFailAndLeaveTheFormatAsItWas) {
  // Counted from the tag, the built mark is at 8, the draw size at 12, the sheet count at 16 and
  // the first sheet's record at 20.
  const size_t sheetCount = edth_ + 16;
  const size_t tteh = sheetCount + 4;
  // Proves the offsets before they are used; if the layout shifted, the edits below would hit
  // other fields and the cases would test something else.
  ASSERT_EQ(std::memcmp(&good_[tteh], "TTEH", 4), 0);
  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> edit;
    // Stays 1 except in the last case, which leaves the bytes intact and takes the target's sheet
    // away instead.
    int sheets = 1;
  };
  // The draw sizes 1, 1025 and 1026 are out of range, while 12 is within it but does not fit nine
  // entrants. The two cuts end the data inside the sheet and one byte before the end.
  const Case cases[] = {
      {"tag", [&](auto& b) { b[edth_] = 'X'; }},
      {"built 2", [&](auto& b) { Put32(b, edth_ + 8, 2); }},
      {"draw size 1", [&](auto& b) { Put32(b, edth_ + 12, 1); }},
      {"draw size 1025", [&](auto& b) { Put32(b, edth_ + 12, 1025); }},
      {"draw size 1026", [&](auto& b) { Put32(b, edth_ + 12, 1026); }},
      {"draw size of other entrants", [&](auto& b) { Put32(b, edth_ + 12, 12); }},
      {"sheet count 0", [&](auto& b) { Put32(b, sheetCount, 0); }},
      {"sheet count 2", [&](auto& b) { Put32(b, sheetCount, 2); }},
      {"sheet tag", [&](auto& b) { b[tteh] = 'X'; }},
      {"cut in the sheet", [&](auto& b) { b.resize(tteh + 60); }},
      {"cut before the end marker", [&](auto& b) { b.resize(b.size() - 1); }},
      {"no sheet to read into", [](auto&) {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = good_;
    c.edit(bytes);
    auto target = Target();
    const CTreeTable* sheet = target->GetSheet(0);
    const uint32_t drawId = target->GetDrawId();
    const std::vector<std::string> matches = DescribeSheetAndSlots(*target->GetSheet(0));
    // With no sheet left ExpectUnchanged would have nothing to look at, so this case checks the
    // entrants and the sheet count by itself.
    if (c.sheets == 0) {
      ASSERT_TRUE(target->CreateSheets(0, 0));
      CMyMemFile in(bytes);
      EXPECT_EQ(target->Read(in, Pool(), test::kKnockoutDocumentVersion), 0);
      EXPECT_EQ(target->GetEntrantCount(), 3);
      EXPECT_EQ(target->GetSheetCount(), 0);
      continue;
    }
    CMyMemFile in(bytes);
    // Both 0 and negative answers mean failure; only 1 stands for a record that was read.
    EXPECT_LE(target->Read(in, Pool(), test::kKnockoutDocumentVersion), 0);
    ExpectUnchanged(*target, sheet, drawId, matches);
  }
}

TEST_F(KnockoutRecordTest, CorruptedRecordsAreRefusedOrReadWhole) {
  std::mt19937 rng(20261216);
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<unsigned char> bytes = good_;
    // Mostly the format's own record, sometimes the whole one.
    const size_t from = round % 4 == 0 ? 0 : edth_;
    test::DamageBytes(bytes, from, round % 5 == 0, 4, rng);
    // Each round needs a fresh target, because an accepted record replaces its content.
    auto target = Target();
    const CTreeTable* sheet = target->GetSheet(0);
    const uint32_t drawId = target->GetDrawId();
    const std::vector<std::string> matches = DescribeSheetAndSlots(*target->GetSheet(0));
    CMyMemFile in(bytes);
    if (target->Read(in, Pool(), test::kKnockoutDocumentVersion) == 1) {
      // Whatever was read is a whole format that can be played and stored.
      target->UpdateMatchStatus();
      target->Simulate(nullptr);
      target->RecomputePhase();
      CPlacementList placings;
      target->GetFinalPlacings(placings);
      int decided = 0;
      int total = 0;
      target->GetPhaseProgress(2, &decided, &total);
      // Of the answers only this relation is checked, as it must hold whatever values the damage
      // left behind.
      EXPECT_LE(decided, total);
      CMyMemFile out;
      target->Write(out);
    } else {
      ++refused;
      // A refusal must come without side effects: the sheet, draw id, entrants and matches are
      // those from before the read.
      ExpectUnchanged(*target, sheet, drawId, matches);
    }
  }
  EXPECT_GT(refused, 150);
}

}  // namespace
}  // namespace qorn
