#include "document/full_simulation.h"

#include "model/gara.h"
#include "model/tournament.h"

namespace qorn {

int SimulateGaraToEnd(CGara& gara) {
  CTournament* format = gara.GetTournament();
  if (format == nullptr) return 0;
  // A format has at most four phases (groups, knock-out, Top stage and its steps); each pass
  // plays what is open and steps on. A format that refuses to step ends the loop.
  constexpr int kMaxPasses = 16;
  for (int pass = 0; pass < kMaxPasses && !gara.IsConcluded(); ++pass) {
    CSimulationMessageList messages;
    format->Simulate(&messages);
    if (!gara.IsConcluded() && format->StepForward() < 0) break;
  }
  format->RecomputePhase();
  return gara.IsConcluded() ? 1 : 0;
}

}  // namespace qorn
