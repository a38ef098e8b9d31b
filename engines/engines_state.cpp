#include "engines/engines_state.h"

#include "database/database_state.h"

namespace qorn {

void ResetEnginesState() { ResetDatabaseState(); }

}  // namespace qorn
