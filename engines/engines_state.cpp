#include "engines/engines_state.h"

#include "database/database_state.h"
#include "engines/genl_elim_search.h"

namespace qorn {

void ResetEnginesState() {
  ResetElimSearchState();
  ResetDatabaseState();
}

}  // namespace qorn
