/*
 * Checks what RegisterEngineServices puts into process-wide slots: the group composition check and
 * the single group format. Each test empties its slots before registering and again at the end, so
 * nothing carries over between tests.
 */
#include "engines/engines_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engines/factory_test_util.h"
#include "engines/group_sizes.h"
#include "engines/singolo_girone.h"
#include "model/gare.h"
#include "model/tournament_factory.h"

namespace qorn {

TEST(EnginesRegistry, TheCompetitionsSelfTestRunsTheGroupCompositionCheck) {
  SetGroupCompositionsTest(nullptr);
  RegisterEngineServices();
  EXPECT_EQ(GetGroupCompositionsTest(), &TestGroupCompositions);
  std::string message;
  EXPECT_GT(GareSelfTest(&message), 0) << message;
  SetGroupCompositionsTest(nullptr);
}

TEST(EnginesRegistry, TheFactoryMakesTheSingleGroup) {
  // With every format withdrawn first, the one found below can only come from this registration.
  test::WithdrawAllFormats();
  RegisterEngineServices();
  CTournamentFactory* factory = CTournamentFactory::GetInstance();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetFormatName(1), "girone unico");
  CTournamentFactory::CFormatParams params;
  params.Init();
  params.formatCode = 1;
  params.groupSize = 4;
  EXPECT_EQ(factory->GetMinEntrants(params), 2);
  EXPECT_EQ(factory->GetMaxEntrants(params), 12);
  params.flexibleGroupCount = 3;
  EXPECT_EQ(factory->QueryExtraLimit(params), 0);
  std::unique_ptr<CTournament> format = factory->Create(nullptr, 1);
  // The cast yields null for any other class, and ownership stays with the pointer.
  ASSERT_NE(dynamic_cast<CSingoloGirone*>(format.get()), nullptr);
  EXPECT_EQ(format->GetFormatCode(), kSingleGroupFormatCode);
  // The format is destroyed before the factory that made it.
  format.reset();
  test::WithdrawAllFormats();
}

}  // namespace qorn
