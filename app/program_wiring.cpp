#include "app/program_wiring.h"

#include "engines/engines_registry.h"
#include "formats/formats_registry.h"

namespace qorn {

void WireProgram() {
  RegisterEngineServices();
  RegisterFormatServices();
}

}  // namespace qorn
