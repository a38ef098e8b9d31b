/*
 * Gives the model its group-composition test and one factory entry per format code, so that
 * formats can be created without the model depending on the engines.
 */
#include "engines/engines_registry.h"

#include "engines/elim_diretta.h"
#include "engines/group_sizes.h"
#include "engines/singolo_girone.h"
#include "model/gare.h"
#include "model/tournament_factory.h"

namespace qorn {

void RegisterEngineServices() {
  SetGroupCompositionsTest(&TestGroupCompositions);
  CTournamentFactory::ProvideFormat(kSingleGroupFormatCode, MakeSingleGroupFormatEntry());
  CTournamentFactory::ProvideFormat(kStraightKnockoutFormatCode, MakeStraightKnockoutFormatEntry());
}

}  // namespace qorn
