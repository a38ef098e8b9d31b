#include "model/model_state.h"

#include <gtest/gtest.h>

namespace qorn {

TEST(ModelState, ResetRestoresStartValues) {
  SetActiveRegionIndex(7);
  EXPECT_TRUE(RegionalRankingActive());
  ResetModelState();
  EXPECT_EQ(ActiveRegionIndex(), 0);
  EXPECT_FALSE(RegionalRankingActive());
}

}  // namespace qorn
