// Hands the combined formats (groups followed by a knock-out, Top X) to the model's format
// factory, which reaches them only through its registry (the model sits below the formats).
#pragma once

namespace qorn {

// Provides the combined formats that are built to the format factory. Called once at start-up,
// before the factory is first used (and by tests); calling it again changes nothing.
void RegisterFormatServices();

}  // namespace qorn
