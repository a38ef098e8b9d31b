// The simulation of a whole competition: every open match of its format is given a simulated
// result and the format steps into its next phase, until it is concluded or stops moving.
#pragma once

namespace qorn {

class CGara;

// Plays the drawn competition to its end: 1 concluded, 0 it stopped earlier (or has no format
// object). The phase is recomputed at the end either way.
int SimulateGaraToEnd(CGara& gara);

}  // namespace qorn
