#include "engines/engines_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "engines/group_sizes.h"
#include "model/gare.h"

namespace qorn {

TEST(EnginesRegistry, TheCompetitionsSelfTestRunsTheGroupCompositionCheck) {
  SetGroupCompositionsTest(nullptr);
  RegisterEngineServices();
  EXPECT_EQ(GetGroupCompositionsTest(), &TestGroupCompositions);
  std::string message;
  EXPECT_GT(GareSelfTest(&message), 0) << message;
  SetGroupCompositionsTest(nullptr);
}

}  // namespace qorn
