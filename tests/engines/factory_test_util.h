// Helpers of the tests that make formats through the factory: stand-ins for the formats that live
// in other libraries, and the factory put away again.
#pragma once

#include <memory>
#include <string>

#include "model/fake_tournament.h"
#include "model/tournament_factory.h"

namespace qorn::test {

// Provides a FakeTournament as the format of the code, with fixed entrant bounds and name.
inline void ProvideStandInFormat(int code, int minimum, int maximum, const std::string& name) {
  CTournamentFactory::CFormatEntry entry;
  entry.create = [code] { return std::make_unique<FakeTournament>(code); };
  entry.minimum = [minimum](const CTournamentFactory::CFormatParams&) { return minimum; };
  entry.maximum = [maximum](const CTournamentFactory::CFormatParams&) { return maximum; };
  entry.name = [name] { return name; };
  CTournamentFactory::ProvideFormat(code, entry);
}

// Destroys the factory and withdraws every format from it.
inline void WithdrawAllFormats() {
  CTournamentFactory::DestroyInstance();
  for (int code : CTournamentFactory::kFormatCodes) CTournamentFactory::WithdrawFormat(code);
}

}  // namespace qorn::test
