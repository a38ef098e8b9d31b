#include "engines/engines_state.h"

#include <gtest/gtest.h>

#include "model/model_state.h"

namespace qorn {

TEST(EnginesState, ResetAlsoResetsTheLibrariesBelow) {
  SetActiveRegionIndex(5);
  ResetEnginesState();
  EXPECT_EQ(ActiveRegionIndex(), 0);
}

}  // namespace qorn
