// The converters the component binds its parameters with: a value they refuse leaves the
// variable as it was, so a bad remote value never reaches the pipeline (the runtime then
// converts the default), and one line names the parameter, the value and the default.
#include "component/parameter_converters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

namespace atlas {
namespace {

// What `convert` writes to standard error.
template <typename Convert>
std::string ErrorLineOf(Convert convert) {
  // `captured` must outlive the redirection, since std::cerr only borrows its buffer.
  std::ostringstream captured;
  std::streambuf* previous = std::cerr.rdbuf(captured.rdbuf());
  convert();
  // The old buffer has to be back before `captured` is destroyed at the return; otherwise the next
  // write to std::cerr would go through a dangling pointer.
  std::cerr.rdbuf(previous);
  return captured.str();
}

TEST(ConvertMaxMapPixels, TakesWholeNumbersOfAtLeastOneAndKeepsTheValueOtherwise) {
  // Refused rows expect 7, the value the variable starts with. The bounds are the edges of the
  // type: 18446744073709551615 is 2^64 - 1 and fits, one more overflows and is refused. A blank is
  // accepted after the number but not before it, and a sign is refused even on "+5".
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
    const std::string line = ErrorLineOf([&] { EXPECT_EQ(ConvertMaxMapPixels(variable, c.text), c.taken) << c.text; });
    EXPECT_EQ(variable, c.value) << c.text;
    // Silence and success go together: an accepted value prints nothing, a refused one must print
    // something.
    EXPECT_EQ(line.empty(), c.taken) << c.text;
  }
  std::uint64_t variable = 7;
  EXPECT_FALSE(ConvertMaxMapPixels(variable, nullptr));
  EXPECT_EQ(ErrorLineOf([&] { ConvertMaxMapPixels(variable, "many"); }),
            "MaxMapPixels: \"many\" is not a whole number of at least 1; the default 268435456 is used\n");
}

TEST(ConvertNumbers, TakeWholeFiniteNumbersAndNameWhatTheyRefuse) {
  // "1e400" is well formed but beyond the largest double, about 1.8e308, so it is refused like
  // "inf".
  const struct {
    const char* text;
    bool taken;
    double value;
  } cases[] = {{"0.05", true, 0.05},  {"3 ", true, 3.0},    {"-2.5", true, -2.5},
               {"abc", false, 7.0},   {"inf", false, 7.0},  {"nan", false, 7.0},
               {"1e400", false, 7.0}, {"0.5x", false, 7.0}, {"", false, 7.0}};
  for (const auto& c : cases) {
    // Both variables start at 7.0, which no accepted row uses, so an untouched variable can be
    // told from a converted one.
    double scale = 7.0;
    double radius = 7.0;
    const std::string scaleLine = ErrorLineOf([&] { EXPECT_EQ(ConvertInputMapScale(scale, c.text), c.taken); });
    const std::string radiusLine = ErrorLineOf([&] { EXPECT_EQ(ConvertRobotSafetyRadius(radius, c.text), c.taken); });
    EXPECT_EQ(scale, c.value) << c.text;
    EXPECT_EQ(radius, c.value) << c.text;
    EXPECT_EQ(scaleLine.empty(), c.taken) << c.text;
    EXPECT_EQ(radiusLine.empty(), c.taken) << c.text;
  }
  double scale = 7.0;
  EXPECT_EQ(ErrorLineOf([&] { ConvertInputMapScale(scale, "abc"); }),
            "InputMapScale: \"abc\" is not a finite number; the default 0.1 is used\n");
  // `scale` merely serves as a target here, as only the printed line is compared.
  EXPECT_EQ(ErrorLineOf([&] { ConvertRobotSafetyRadius(scale, "inf"); }),
            "RobotSafetyRadius: \"inf\" is not a finite number; the default 0.5 is used\n");
}

}  // namespace
}  // namespace atlas
