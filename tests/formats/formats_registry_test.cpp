// The program's formats reach the factory through the registries of their libraries alone.
#include "formats/formats_registry.h"

#include <gtest/gtest.h>

#include "engines/engines_registry.h"
#include "model/tournament_factory.h"

namespace qorn {

// Withdrawing the listed codes first clears any format an earlier test left, so what Create finds
// for codes 1 and 2 comes from the registration calls below.
TEST(FormatsRegistry, TheFactoryIsMadeFromTheProvidedFormatsWithoutStandIns) {
  CTournamentFactory::DestroyInstance();
  for (int code : CTournamentFactory::kFormatCodes) CTournamentFactory::WithdrawFormat(code);
  RegisterEngineServices();
  RegisterFormatServices();
  // The repeated call checks that registering twice still leaves a working factory.
  RegisterFormatServices();
  CTournamentFactory* factory = CTournamentFactory::GetInstance();
  ASSERT_NE(factory, nullptr);
  EXPECT_NE(factory->Create(nullptr, 1), nullptr);
  EXPECT_NE(factory->Create(nullptr, 2), nullptr);
  EXPECT_EQ(factory->GetFormatName(1), "girone unico");
  CTournamentFactory::DestroyInstance();
}

}  // namespace qorn
