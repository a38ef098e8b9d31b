#include "model/document/document_state.h"

#include "database/database_state.h"

namespace qorn {

void ResetDocumentState() { ResetDatabaseState(); }

}  // namespace qorn
