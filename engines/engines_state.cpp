/*
 * Keeps the referee-sequencing switch and, in one call, returns it, the elimination search, the
 * model and the match notifier to their starting state.
 */
#include "engines/engines_state.h"

#include "engines/genl_elim_search.h"
#include "engines/match_notifier.h"
#include "model/model_state.h"

namespace qorn {
namespace {

bool g_refereeSequencing = false;

}  // namespace

void SetGroupRefereeSequencing(bool on) { g_refereeSequencing = on; }
bool GetGroupRefereeSequencing() { return g_refereeSequencing; }

void ResetEnginesState() {
  ResetElimSearchState();
  ResetModelState();
  ResetMatchNotifier();
  g_refereeSequencing = false;
}

}  // namespace qorn
