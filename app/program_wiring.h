// The program's wiring: what the libraries below the windows hand to the model's registries and
// hooks before any document is made or read.
#pragma once

namespace qorn {

// Wires the whole program: the engines' formats and self-test hooks, the combined formats, and
// the services of the later libraries as they join. Called once by the program's main before
// the windows start, and by the tests that run the program's own wiring; calling it again
// changes nothing.
void WireProgram();

}  // namespace qorn
