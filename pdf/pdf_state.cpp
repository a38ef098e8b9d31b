/*
 * Resets the document libraries first, then the bracket fillers' state.
 */
#include "pdf/pdf_state.h"

#include "document/document_state.h"
#include "pdf/tree_fillers.h"

namespace qorn {

void ResetPdfState() {
  ResetDocumentState();
  ResetTreeFillerState();
}

}  // namespace qorn
