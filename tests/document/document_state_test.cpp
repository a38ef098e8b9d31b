#include "model/document/document_state.h"

#include <gtest/gtest.h>

#include "model/model_state.h"

namespace qorn {

TEST(DocumentState, ResetAlsoResetsTheLibrariesBelow) {
  SetActiveRegionIndex(9);
  ResetDocumentState();
  EXPECT_EQ(ActiveRegionIndex(), 0);
}

}  // namespace qorn
