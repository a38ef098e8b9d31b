// Plays a drawn competition on to a phase as the hub's merges would: every open match of the
// current phase given a simulated result and carried on by its format, step after step. Shared by
// the hub's tests and the live-score window tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engines/phase_records.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/tournament.h"

namespace qorn::test {

// The current phase's matches, their states refreshed as a synchronisation session does first.
inline std::vector<CTMatch*> CurrentPhaseMatches(CGara* gara) {
  gara->GetTournament()->UpdateMatchStatus();
  CPhaseMatchSet set;
  gara->GetTournament()->CollectPhaseMatches(&set);
  return set.matches;
}

// Plays every open match of the current phase (a simulated result, carried on by the format)
// and steps on until the competition has reached the phase (3 the Top stage, started).
inline void PlayToPhase(CGara* gara, int phase) {
  SCOPED_TRACE(gara->GetSigla());
  CTournament* t = gara->GetTournament();
  ASSERT_NE(t, nullptr);
  for (int pass = 0; pass < 16 && t->GetCurrentPhase() < phase; ++pass) {
    t->UpdateMatchStatus();
    CPhaseMatchSet set;
    t->CollectPhaseMatches(&set);
    for (CTMatch* m : set.matches) {
      if (m->GetEffectiveStatus() != kMatchPlayable || m->CountParticipants() < 2) continue;
      // Played here, then carried on by the format as after a merge.
      ASSERT_GE(m->SimulateResult(), 1);
      CResultUpdate update;
      update.match = m;
      update.phase = m->FloatingVals().GetPhaseKind();
      ASSERT_GE(t->PropagateResult(update), 0) << m->GetNumber();
    }
    t->RecomputePhase();
  }
  ASSERT_EQ(t->GetCurrentPhase(), phase);
}

}  // namespace qorn::test
