/*
 * Moves the active region and the sector rules off their defaults, then checks that
 * ResetModelState puts both back.
 */
#include "model/model_state.h"

#include <gtest/gtest.h>

#include "model/sectors.h"

namespace qorn {

TEST(ModelState, ResetRestoresStartValues) {
  SetActiveRegionIndex(7);
  ASSERT_TRUE(SelectSectorRules(0));
  EXPECT_TRUE(RegionalRankingActive());
  ResetModelState();
  EXPECT_EQ(GetSectorRules(), 1);
  EXPECT_EQ(ActiveRegionIndex(), 0);
  EXPECT_FALSE(RegionalRankingActive());
}

}  // namespace qorn
