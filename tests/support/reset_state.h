// One reset of every process-wide value of the libraries up to the document, for the test
// binaries that link the document library. Each library's own reset covers only itself and
// what it links; this is where they come together.
#pragma once

#include "document/document_state.h"

namespace qorn::test {

// The document's values, the engines', the database's and the model's.
inline void ResetAllLibraries() { ResetDocumentState(); }

}  // namespace qorn::test
