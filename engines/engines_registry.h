// Hands the services of the group and knock-out engines to the model, which reaches them only
// through hooks and registries (the model sits below the engines).
#pragma once

namespace qorn {

// Installs the engines' hooks in the model: the group-composition self-test of the competitions
// and the formats the engines hold (the single group, format code 1, and the straight knock-out,
// format code 2) in the format factory.
// Called once at start-up, before the factory is first used (and by tests); calling it again
// changes nothing.
void RegisterEngineServices();

}  // namespace qorn
