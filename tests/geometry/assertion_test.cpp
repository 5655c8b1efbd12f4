// ATLAS_ASSERT stops the program naming the condition where assertions are on, and costs
// nothing (the condition is not evaluated) where they are off.
#include "geometry/assertion.h"

#include <gtest/gtest.h>

namespace atlas {
namespace {

TEST(Assertion, StopsNamingTheConditionWhereOnAndEvaluatesNothingWhereOff) {
  int evaluated = 0;
  const auto broken = [&] {
    ++evaluated;
    return false;
  };
#ifdef ATLAS_ASSERTIONS
  ATLAS_ASSERT(broken() || evaluated > 0);
  EXPECT_EQ(evaluated, 1);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ATLAS_ASSERT(1 + 1 == 3), "assertion failed: 1 \\+ 1 == 3");
#else
  ATLAS_ASSERT(broken());
  EXPECT_EQ(evaluated, 0);
#endif
}

}  // namespace
}  // namespace atlas
