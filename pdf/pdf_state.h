// Process-wide values of the printing library, kept in one place so that tests can reset them.
#pragma once

namespace qorn {

// Restores every process-wide value of the printing library (the bracket fillers' print job) and
// of the libraries below it (ResetDocumentState) to its value at program start.
void ResetPdfState();

}  // namespace qorn
