/*
 * Checks that document calls reach state kept in the libraries below: ResetDocumentState returns
 * the region index to 0 and referee sequencing to off, and the preference, given as 1 or 0,
 * switches that flag.
 */
#include "document/document_state.h"

#include <gtest/gtest.h>

#include "document/document_settings.h"
#include "engines/engines_state.h"
#include "model/model_state.h"

namespace qorn {

TEST(DocumentState, ResetAlsoResetsTheLibrariesBelow) {
  SetActiveRegionIndex(9);
  SetGroupRefereeSequencing(true);
  ResetDocumentState();
  EXPECT_EQ(ActiveRegionIndex(), 0);
  EXPECT_FALSE(GetGroupRefereeSequencing());
}

TEST(DocumentState, TheRefereeSequencingPreferenceReachesTheGroups) {
  SetOptimizeRefereeSequence(1);
  EXPECT_TRUE(GetGroupRefereeSequencing());
  SetOptimizeRefereeSequence(0);
  EXPECT_FALSE(GetGroupRefereeSequencing());
  ResetDocumentState();
}

}  // namespace qorn
