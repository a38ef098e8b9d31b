// Process-wide values of the group and knock-out engines, kept in one place so that tests can
// reset them.
#pragma once

namespace qorn {

// Restores every process-wide value of the engines (and of the libraries below) to its value at
// program start.
void ResetEnginesState();

}  // namespace qorn
