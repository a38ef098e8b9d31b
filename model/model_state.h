// Process-wide values of the tournament model, kept in one place so that tests can reset them: the
// values the model reads (model_values.h, included for the callers) and the catalogues built on
// first use.
#pragma once

#include "model/model_values.h"

namespace qorn {

// Restores every process-wide value of the model to its value at program start and drops the
// catalogues built on first use, so that the next use builds them again.
void ResetModelState();

}  // namespace qorn
