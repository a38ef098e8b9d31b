#include "engines/engines_registry.h"

#include "engines/group_sizes.h"
#include "model/gare.h"

namespace qorn {

void RegisterEngineServices() { SetGroupCompositionsTest(&TestGroupCompositions); }

}  // namespace qorn
