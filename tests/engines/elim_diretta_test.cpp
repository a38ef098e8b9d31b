/*
 * Takes a straight knock-out through its whole life on one sheet: made by the factory, filled with
 * entrants, drawn, its byes settled, played to the end and turned into placings. The order of
 * calls matters: StepForward makes the draw, UpdateMatchStatus settles the matches that have a
 * single player, and Simulate and the placings come after. Further tests cover draws that must
 * fail, the queries of a drawn format and the restoring of notification flags. The knock-out is
 * phase 2, and its rounds are counted back from the final, which is round 0.
 */
#include "engines/elim_diretta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engines/elim_test_util.h"
#include "engines/phase_records.h"
#include "model/match_export.h"
#include "model/my_file.h"

namespace qorn {
namespace {

using test::KnockoutTest;

// The place a final placing band stands for: a knock-out gives the losers of a round the first
// place after the players still in.
int PlaceOfBand(int band, bool thirdPlace) {
  if (band <= 2) return band;
  // With a third-place match the bands 3 and 4 are two separate places; without one both
  // semi-final losers share place 3.
  if (band <= 4) return thirdPlace ? band : 3;
  // Band 8, the losers of the quarter-finals, gives 8 / 2 + 1 = 5, and band 16 gives 9.
  return band / 2 + 1;
}

TEST_F(KnockoutTest, TheFactoryMakesTheStraightKnockoutWithOneSheet) {
  test::ProvideKnockoutFactory();
  CTournamentFactory* factory = CTournamentFactory::GetInstance();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetFormatName(2), "eliminatoria diretta");
  CTournamentFactory::CFormatParams params;
  params.Init();
  params.formatCode = 2;
  params.groupSize = 0;
  EXPECT_EQ(factory->GetMinEntrants(params), 2);
  EXPECT_EQ(factory->GetMaxEntrants(params), 1024);
  std::unique_ptr<CTournament> made = factory->Create(nullptr, 2);
  // The factory hands out the base type, so the cast proves which format was made. The object
  // stays owned by made; format only borrows it.
  auto* format = dynamic_cast<CElimDiretta*>(made.get());
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->GetSheetCount(), 1);
  EXPECT_EQ(format->GetFormatCode(), kStraightKnockoutFormatCode);
  EXPECT_EQ(format->GetCurrentPhase(), 2);
  EXPECT_EQ(format->GetKnockoutBase(), format);
  EXPECT_FALSE(format->IsBuilt());
  EXPECT_EQ(format->GetThirdPlaceMatch(), 1);
  test::WithdrawAllFormats();
}

// One row of the table below: how many enter, how many of them are seeded, and whether a
// third-place match is asked for.
struct DrawCase {
  int entrants;
  int seeds;
  bool thirdPlace;
};

TEST_F(KnockoutTest, DrawnWithTheirByesPlayedToTheEndAndPlaced) {
  // The counts sit at the edges: 2 and 1024 are the limits the factory reports and fill the tree,
  // 7 and 1023 leave one place empty, and 9 leaves the most byes of the set.
  const DrawCase cases[] = {{2, 1, true},  {7, 2, true},     {9, 4, true},
                            {9, 4, false}, {1023, 32, true}, {1024, 64, false}};
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.entrants);
    auto format = Entered(c.entrants, c.seeds, c.thirdPlace);
    EXPECT_EQ(format->StepForward(), 1);
    ASSERT_TRUE(format->IsBuilt());
    const uint32_t drawId = format->GetDrawId();
    // A second step has nothing left to draw: it answers 0, not the -1 of a failed draw, and the
    // draw id shows that the first draw was kept.
    EXPECT_EQ(format->StepForward(), 0);
    EXPECT_EQ(format->GetDrawId(), drawId);

    CTreeTable& sheet = *format->GetSheet(0);
    const int size = CElimDiretta::DrawSizeFor(c.entrants);
    // The tree needs a power of two, so places becomes the smallest one that is not below the draw
    // size; for nine entrants it ends at 16.
    int places = 1;
    while (places < size) places *= 2;
    EXPECT_EQ(sheet.GetRequestedSize(), size);
    EXPECT_EQ(sheet.GetPlaceCount(), places);
    // Asking for a third-place match is not enough: a draw of up to three has no two semi-final
    // losers to play it, so the sheet goes without.
    EXPECT_EQ(sheet.HasNoThirdPlace(), !(c.thirdPlace && size > 3));
    // Every entrant stands in one place; the seeds keep theirs, the places of the seeds above
    // the entrant count stay empty, and those above the draw size carry the bye flag.
    std::multiset<const CMember*> placed;
    for (int i = 0; i < places; ++i) {
      const CGTree* slot = sheet.GetSlots()[static_cast<size_t>(i)];
      if (i < c.seeds) {
        EXPECT_EQ(slot->GetEntrant(), P(i));
      }
      // Comparing two truth values checks both directions: no entrant is missing below the count,
      // and nobody stands above it.
      EXPECT_EQ(slot->GetEntrant() == nullptr, i >= c.entrants);
      EXPECT_EQ(slot->IsBye(), i + 1 > size);
      if (slot->GetEntrant() != nullptr) placed.insert(slot->GetEntrant());
    }
    ASSERT_EQ(placed.size(), static_cast<size_t>(c.entrants));
    // The right total could still hide one entrant placed twice and another left out, so each of
    // them is counted on its own.
    for (int i = 0; i < c.entrants; ++i) EXPECT_EQ(placed.count(P(i)), 1u);

    // The status refresh gives every entrant without an opponent the walkover and moves it on.
    // The answer counts the matches open for play: both players known, nothing decided.
    const int open = format->UpdateMatchStatus();
    int playable = 0;
    for (const auto& round : sheet.GetRounds()) {
      for (const CGTree* node : round) {
        const CTMatch& m = *node->GetMatch();
        // The playable flag kept in the match's floating values must agree with what its status
        // and its players say.
        EXPECT_EQ(m.FloatingVals().IsPlayable(),
                  m.GetStatus() == kMatchPlayable && m.CountParticipants() == 2);
        if (m.FloatingVals().IsPlayable()) ++playable;
      }
    }
    EXPECT_EQ(open, playable);
    int byes = 0;
    // Rounds start at the final, so the last one in the list is the first to be played.
    for (CGTree* node : sheet.GetRounds().back()) {
      CTMatch& m = *node->GetMatch();
      // A match with two players is left open. The step also keeps the two-entrant draw away from
      // the parent check below, because its only match is the final and has no parent.
      if (m.CountParticipants() != 1) {
        EXPECT_TRUE(m.FloatingVals().IsPlayable());
        continue;
      }
      ++byes;
      EXPECT_EQ(m.GetStatus(), kMatchCompleted);
      EXPECT_FALSE(m.FloatingVals().IsPlayable());
      EXPECT_TRUE(m.FloatingVals().HasPlaceholder());
      ASSERT_NE(node->GetParent(), nullptr);
      // The winner may enter the next match on either side, depending on the node's position, so
      // both sides are accepted.
      const CTMatch& next = *node->GetParent()->GetMatch();
      EXPECT_TRUE(next.GetParticipant(0) == node->GetWinner() ||
                  next.GetParticipant(1) == node->GetWinner());
    }
    // Each empty place makes one bye: 16 places and nine entrants give 7, while a full tree gives
    // none.
    EXPECT_EQ(byes, places - c.entrants);
    if (c.entrants > 2) {
      int position = 0;
      int phase = 0;
      // Only byes have been settled so far, so the first seed is still in play and has no final
      // position yet.
      EXPECT_EQ(format->GetFinalPosition(P(0), &position, &phase), -1);
    }

    EXPECT_GT(format->Simulate(nullptr), 0);
    ASSERT_TRUE(format->IsConcluded());
    // With the format concluded nothing is left to simulate, and a repeated call answers 0.
    EXPECT_EQ(format->Simulate(nullptr), 0);
    int decided = 0;
    int total = 0;
    EXPECT_DOUBLE_EQ(format->GetPhaseProgress(2, &decided, &total), 100.0);
    // A tree of 16 places has 15 matches, and the third-place match makes 16. Matches settled by a
    // bye are part of the total.
    EXPECT_EQ(total, places - 1 + (sheet.HasNoThirdPlace() ? 0 : 1));

    CPlacementList placings;
    EXPECT_EQ(format->GetFinalPlacings(placings), 1);
    ASSERT_EQ(placings.size(), static_cast<size_t>(c.entrants));
    std::map<int, int> perPlace;
    for (const CPlacement& p : placings) {
      int band = 0;
      int phase = 0;
      ASSERT_EQ(format->GetFinalPosition(p.member, &band, &phase), 1);
      EXPECT_EQ(phase, 2);
      // The list of placings and the query for a single member must agree, so the band of one is
      // turned into the place of the other.
      EXPECT_EQ(p.place, PlaceOfBand(band, !sheet.HasNoThirdPlace()));
      ++perPlace[p.place];
    }
    EXPECT_EQ(perPlace[1], 1);
    EXPECT_EQ(perPlace[2], 1);
    if (!sheet.HasNoThirdPlace()) {
      EXPECT_EQ(perPlace[3], 1);
      EXPECT_EQ(perPlace[4], 1);
    } else if (c.entrants > 2) {
      // Without the third-place match both semi-final losers share place 3. Two entrants have no
      // semi-final, so that case is left out.
      EXPECT_EQ(perPlace[3], 2);
    }
  }
}

// A draw that fails answers -1 and must leave nothing half made: no id, no tree on the sheet,
// nothing to play.
TEST_F(KnockoutTest, AFailedDrawLeavesTheFormatNotBuilt) {
  struct Case {
    const char* name;
    int entrants;
    int sheets;
  };
  const Case cases[] = {{"no entrant", 0, 1}, {"1025 entrants", 1025, 1}, {"two sheets", 8, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto format = Entered(c.entrants, 0, true);
    // The sheets are made anew for each case, because the last one needs two where the draw takes
    // a single sheet.
    ASSERT_TRUE(format->CreateSheets(c.sheets, 0));
    EXPECT_EQ(format->StepForward(), -1);
    EXPECT_FALSE(format->IsBuilt());
    EXPECT_EQ(format->GetDrawId(), 0u);
    EXPECT_FALSE(format->GetSheet(0)->IsCreated());
    EXPECT_FALSE(format->HasKnockoutDraw());
    EXPECT_EQ(format->Simulate(nullptr), 0);
    EXPECT_EQ(format->UpdateMatchStatus(), 0);
    EXPECT_FALSE(format->IsConcluded());
  }
}

TEST_F(KnockoutTest, QueriesOfTheFormat) {
  auto format = Drawn(8, 2, true);
  CTreeTable& sheet = *format->GetSheet(0);
  EXPECT_EQ(format->GetGroupCount(), -1);
  EXPECT_EQ(format->GetStage(), 0);
  EXPECT_EQ(format->IsFirstDrawMade(), 1);
  EXPECT_EQ(format->HasKnockoutStarted(), 1);
  EXPECT_EQ(format->GetKnockoutPhaseNumber(), 1);
  EXPECT_FALSE(format->IsPhaseEditable(1));
  EXPECT_TRUE(format->IsPhaseEditable(2));
  EXPECT_EQ(format->StepBack(), 0);
  EXPECT_EQ(format->GetTreeDepth(), 3);
  EXPECT_STREQ(format->GetRoundName(2), "quarti di finale");
  EXPECT_EQ(format->GetMatchCount(2, 2), 4);
  // The first argument is the phase. Phase 1 has no matches here, so it counts 0 and its match
  // query below gives null.
  EXPECT_EQ(format->GetMatchCount(1, 2), 0);
  EXPECT_EQ(format->GetMatch(2, 0, 0), sheet.GetRoot()->GetMatch());
  EXPECT_EQ(format->GetMatch(1, 0, 0), nullptr);
  CMatchQuery query;
  query.number = sheet.GetRoot()->GetMatch()->GetNumber();
  EXPECT_EQ(format->FindMatch(&query), sheet.GetRoot()->GetMatch());

  CPropertyList info;
  EXPECT_EQ(format->GetInfo(&info, 0), 1);
  ASSERT_EQ(info.size(), 2u);
  EXPECT_EQ(info[0].label, "Profondita' albero eliminatoria ");
  EXPECT_EQ(info[0].value, "3");
  EXPECT_EQ(info[1].value, "No");

  CPhaseInfo summary;
  ASSERT_TRUE(format->GetPhaseInfo(&summary));
  EXPECT_EQ(summary.phase, 2);
  EXPECT_EQ(summary.state, 2);
  EXPECT_EQ(summary.seedCount, 2);
  EXPECT_EQ(summary.drawSize, 8);
  EXPECT_EQ(summary.entrantCount, 8);

  CPhaseMatchSet set;
  EXPECT_EQ(format->CollectPhaseMatches(&set), 1);
  EXPECT_EQ(set.phase, 2);
  // Eight entrants give 4 + 2 + 1 matches, and the third-place match makes 8.
  EXPECT_EQ(set.matches.size(), 8u);
  ASSERT_EQ(set.rounds.size(), 3u);
  EXPECT_EQ(set.rounds[2].matches.size(), 2u);  // the final and the third-place match
  set.Clear();
  set.editableOnly = true;
  format->CollectPhaseMatches(&set);
  // Before any result only the four quarter-finals can be edited. Their entry comes first in the
  // set, yet its round number is 2, counted from the final.
  EXPECT_EQ(set.matches.size(), 4u);
  ASSERT_EQ(set.rounds.size(), 1u);
  EXPECT_EQ(set.rounds[0].round, 2);

  // The first round decided: the opening stage is complete, the draw no longer untouched.
  EXPECT_EQ(format->CanReopenPreviousPhase(), 1);
  EXPECT_EQ(format->ReopenPreviousPhase(), 2);
  EXPECT_FALSE(format->IsFirstStageComplete());
  const std::vector<CGTree*> quarters = sheet.GetRounds()[2];
  // Side 0 wins by absence, so the player on side 1 is the absent one looked up below.
  EXPECT_EQ(Decide(*format, quarters[0], 0, kOutcomeAbsent), 1);
  for (size_t i = 1; i < quarters.size(); ++i) EXPECT_EQ(Decide(*format, quarters[i], 1), 1);
  EXPECT_TRUE(format->IsFirstStageComplete());
  EXPECT_TRUE(format->IsOpeningRoundDecided());
  EXPECT_EQ(format->CanReopenPreviousPhase(), 0);

  CMember* absent = quarters[0]->GetMatch()->GetParticipant(1);
  CAbsenceList absences;
  EXPECT_EQ(format->CollectAbsences(absent, &absences), 1);
  ASSERT_EQ(absences.entries.size(), 1u);
  EXPECT_EQ(absences.entries[0].first, 2);
  EXPECT_EQ(format->CollectAbsences(quarters[1]->GetWinner(), &absences), 0);

  CEntrantPosition where;
  EXPECT_EQ(format->LocateEntrant(quarters[1]->GetWinner(), &where), 1);
  EXPECT_EQ(where.phase, 2);
  EXPECT_EQ(where.mark, 1);
  // Quarter-finals 0 and 1 both lead to semi-final 0, so the winner of number 1 is now found
  // there.
  EXPECT_EQ(where.match, sheet.GetRounds()[1][0]->GetMatch());
  ASSERT_EQ(where.info.size(), 4u);
  EXPECT_EQ(where.info[1].value, "eliminatoria");
  EXPECT_EQ(where.info[2].value, "turno #2");
  EXPECT_EQ(where.info[3].value, PlayerStateName(2));
  // P(40) is not among the eight entrants: the answer is 0 and the mark becomes -1.
  EXPECT_EQ(format->LocateEntrant(P(40), &where), 0);
  EXPECT_EQ(where.mark, -1);

  std::string text;
  CExportMatch record;
  // Four matches have been decided, and that is the number exported.
  EXPECT_EQ(format->ExportResults(text, &record), 4);
  EXPECT_FALSE(text.empty());
}

TEST_F(KnockoutTest, NotificationSnapshotHoldsThePhaseItsSheetAndItsMatches) {
  auto format = Drawn(5, 1, true);
  CTreeTable& sheet = *format->GetSheet(0);
  CTMatch* final = sheet.GetRoot()->GetMatch();
  const uint32_t words[3] = {format->NotifyFlags().GetValue(), sheet.NotifyFlags().GetValue(),
                             final->NotifyFlags().GetValue()};
  CTournament::CTourNotifyDataFolder folder;
  ASSERT_TRUE(format->SnapshotNotifyFlags(&folder));
  EXPECT_EQ(folder.phase, 2);
  EXPECT_EQ(folder.GetFolderCount(), 1);
  EXPECT_FALSE(format->CheckNotifyFolder(&folder));
  // The flags of the format, the sheet and the final are all overwritten, so Restore has to bring
  // back the word of each level and not just the top one.
  format->NotifyFlags().SetValue(0x30);
  sheet.NotifyFlags().SetValue(0x30);
  final->NotifyFlags().SetValue(0x30);
  folder.Restore();
  EXPECT_EQ(format->NotifyFlags().GetValue(), words[0]);
  EXPECT_EQ(sheet.NotifyFlags().GetValue(), words[1]);
  EXPECT_EQ(final->NotifyFlags().GetValue(), words[2]);
}

}  // namespace
}  // namespace qorn
