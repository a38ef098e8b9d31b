/*
 * Files one ready-made entry per combined format in the tournament factory, each under its own
 * format code.
 */
#include "formats/formats_registry.h"

#include "formats/mixed_tournament.h"
#include "formats/topx_tournament.h"
#include "model/tournament_factory.h"

namespace qorn {

void RegisterFormatServices() {
  CTournamentFactory::ProvideFormat(kMixedFormatCode, MakeMixedFormatEntry());
  CTournamentFactory::ProvideFormat(kTopXFormatCode, MakeTopXFormatEntry());
}

}  // namespace qorn
