/*
 * Runs the registration and install functions of the engines, formats, exchange, hub and model
 * libraries in one fixed order.
 */
#include "app/program_wiring.h"

#include "engines/engines_registry.h"
#include "exchange/bib_numbers.h"
#include "formats/formats_registry.h"
#include "hub/notifications.h"
#include "model/flow_live_score.h"

namespace qorn {

void WireProgram() {
  RegisterEngineServices();
  RegisterFormatServices();
  InstallBibNumberWalker();
  InstallMatchNotifier();
  InstallFlowLiveScoreParser();
}

}  // namespace qorn
