/*
 * Compiles the os_dep.h header and registers one test that succeeds at once.
 */
#include <gtest/gtest.h>

#include "foundation/os_dep.h"

TEST(FoundationBuild, Links) { SUCCEED(); }
