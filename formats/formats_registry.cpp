#include "formats/formats_registry.h"

namespace qorn {

void RegisterFormatServices() {
  // The combined formats provide their factory entries here as they are built.
}

}  // namespace qorn
