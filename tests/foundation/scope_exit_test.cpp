#include "foundation/scope_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qorn {
namespace {

// A call that throws halfway, as one that runs out of memory would.
void ThrowHalfway() { throw std::runtime_error("halfway"); }

TEST(ScopeExit, PutsBackWhatWasSetWhenTheCallThrows) {
  bool filling = false;
  int depth = 1;
  std::string mode = "screen";
  int pops = 0;
  EXPECT_THROW(
      {
        ScopedValue<bool> guard(filling, true);
        ScopedValue<std::string> printing(mode, "print");
        ++depth;
        ScopeExit leave([&depth]() noexcept { --depth; });
        ScopeExit pop([&pops]() noexcept { ++pops; });
        EXPECT_TRUE(filling);
        EXPECT_EQ(mode, "print");
        ThrowHalfway();
      },
      std::runtime_error);
  EXPECT_FALSE(filling);
  EXPECT_EQ(mode, "screen");
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(pops, 1);

  // Nested: each level puts back the value it found, the outer one last.
  {
    ScopedValue<bool> outer(filling, true);
    { ScopedValue<bool> inner(filling, true); }
    EXPECT_TRUE(filling);
  }
  EXPECT_FALSE(filling);
}

TEST(ScopeExit, DismissedRunsNothing) {
  int region = 3;
  {
    const int before = region;
    region = 7;
    ScopeExit restore([&region, before]() noexcept { region = before; });
    restore.Dismiss();  // the work succeeded: the new value stays
  }
  EXPECT_EQ(region, 7);
}

}  // namespace
}  // namespace qorn
