// The factory put away again by the tests that make formats through it.
#pragma once

#include "model/tournament_factory.h"

namespace qorn::test {

// Destroys the factory and withdraws every format from it.
inline void WithdrawAllFormats() {
  CTournamentFactory::DestroyInstance();
  for (int code : CTournamentFactory::kFormatCodes) CTournamentFactory::WithdrawFormat(code);
}

}  // namespace qorn::test
