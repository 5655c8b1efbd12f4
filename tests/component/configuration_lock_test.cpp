// The converters the component binds its parameters with: a value they refuse leaves the
// variable as it was, so a bad remote value never reaches the pipeline.
#include "component/configuration_lock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace atlas {
namespace {

TEST(ConvertCountLocked, TakesWholeNumbersOfAtLeastOneAndKeepsTheValueOtherwise) {
  const struct {
    const char* text;
    bool taken;
    std::uint64_t value;
  } cases[] = {{"1", true, 1},
               {"268435456", true, 268435456},
               {"18446744073709551615", true, UINT64_MAX},
               {"42 ", true, 42},
               {"0", false, 7},
               {"-1", false, 7},
               {" 5", false, 7},
               {"+5", false, 7},
               {"5.0", false, 7},
               {"1e6", false, 7},
               {"", false, 7},
               {"18446744073709551616", false, 7},
               {"many", false, 7}};
  for (const auto& c : cases) {
    std::uint64_t variable = 7;
    EXPECT_EQ(ConvertCountLocked(variable, c.text), c.taken) << c.text;
    EXPECT_EQ(variable, c.value) << c.text;
  }
  std::uint64_t variable = 7;
  EXPECT_FALSE(ConvertCountLocked(variable, nullptr));
}

}  // namespace
}  // namespace atlas
