// Process-wide values of the meeting-wide code, kept in one place so that tests can reset them.
#pragma once

namespace qorn {

// Restores every process-wide value of the document library (and of the libraries below) to its
// value at program start.
void ResetDocumentState();

}  // namespace qorn
