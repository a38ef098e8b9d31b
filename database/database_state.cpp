/*
 * Resets the model's process-wide state, then the import's date limit.
 */
#include "database/database_state.h"

#include "database/database.h"
#include "model/model_state.h"

namespace qorn {

void ResetDatabaseState() {
  ResetModelState();
  ResetPlayerImportDateLimits();
}

}  // namespace qorn
