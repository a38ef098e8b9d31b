/*
 * Checks that resetting the database state also puts the active region back to 0.
 */
#include "database/database_state.h"

#include <gtest/gtest.h>

#include "model/model_state.h"

namespace qorn {

TEST(DatabaseState, ResetAlsoResetsTheModel) {
  SetActiveRegionIndex(3);
  ResetDatabaseState();
  EXPECT_EQ(ActiveRegionIndex(), 0);
}

}  // namespace qorn
