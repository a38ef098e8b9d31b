/*
 * Checks that ResetEnginesState restores process-wide values, both in the engines and in the model
 * below.
 */
#include "engines/engines_state.h"

#include <gtest/gtest.h>

#include "engines/genl_elim_search.h"
#include "model/model_state.h"

namespace qorn {

TEST(EnginesState, ResetAlsoResetsTheLibrariesBelow) {
  SetActiveRegionIndex(5);
  ResetEnginesState();
  EXPECT_EQ(ActiveRegionIndex(), 0);
}

TEST(EnginesState, ResetRestoresTheSeparationWeights) {
  const CElimSearchContext before = GetElimSearchContext();
  // Four weights also raise the key count from its default 3 to 4, so a missing reset shows there
  // too.
  const int32_t weights[4] = {7, 7, 7, 7};
  ASSERT_TRUE(SetElimSearchWeights(weights, 4));
  ResetEnginesState();
  const CElimSearchContext after = GetElimSearchContext();
  EXPECT_EQ(after.keyCount, before.keyCount);
  EXPECT_EQ(after.weights[0], before.weights[0]);
  EXPECT_EQ(after.weights[3], before.weights[3]);
}

}  // namespace qorn
