#include "database/database_state.h"

#include "model/model_state.h"

namespace qorn {

void ResetDatabaseState() { ResetModelState(); }

}  // namespace qorn
