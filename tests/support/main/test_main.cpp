// The main of the test binaries whose tests open no window: an empty temporary home first, then
// the tests.
#include <gtest/gtest.h>

#include "support/test_home.h"

int main(int argc, char** argv) {
  const qorn::test::TestHome home;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
