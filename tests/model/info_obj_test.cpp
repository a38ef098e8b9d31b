/*
 * Checks that info lines are appended in call order, that empty strings are kept and that a null
 * list is ignored.
 */
#include "model/info_obj.h"

#include <gtest/gtest.h>

namespace qorn {

TEST(InfoObj, AddInfoLineAppendsInOrderAndIgnoresNoList) {
  CPropertyList list;
  AddInfoLine(&list, "Nome", "Gara");
  AddInfoLine(&list, "", "");
  AddInfoLine(nullptr, "x", "y");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].label, "Nome");
  EXPECT_EQ(list[0].value, "Gara");
  EXPECT_TRUE(list[1].label.empty());
}

}  // namespace qorn
