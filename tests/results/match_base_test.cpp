/*
 * Checks that the result-dialog factory returns null without a match.
 */
#include "results/match_base.h"

#include <gtest/gtest.h>

namespace qorn {
namespace {

TEST(MatchBase, NoDialogForANullMatch) {
  EXPECT_EQ(CMatchBase::CreateResultDialog(nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace qorn
