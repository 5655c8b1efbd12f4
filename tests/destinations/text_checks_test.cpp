/*
 * Runs the three text checks over one table, so each text shows how their answers differ, then
 * covers null and the edges of the printable range.
 */
#include "destinations/text_checks.h"

#include <gtest/gtest.h>

namespace atlas {
namespace {

struct TextCase {
  const char* text;
  bool integer;
  bool decimal;
  bool printable;
};

TEST(TextChecks, Table) {
  // A lone sign counts as an integer, but a decimal needs a point with a digit after it: ".5"
  // passes while "1." and "." do not. Empty text fails all three, and a tab or a byte above 0x7f
  // makes text unprintable.
  const TextCase cases[] = {
      {"-5", true, false, true},
      {"+", true, false, true},
      {"-", true, false, true},
      {"42", true, false, true},
      {"", false, false, false},
      {"5-", false, false, true},
      {"1.5", false, true, true},
      {".5", false, true, true},
      {"-.5", false, true, true},
      {"+0.25", false, true, true},
      {"1.", false, false, true},
      {"1", true, false, true},
      {".", false, false, true},
      {"1.5.2", false, false, true},
      {"1e5", false, false, true},
      {"a\tb", false, false, false},
      {"caf\xc3\xa9", false, false, false},
      {"~ !", false, false, true},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(IsInteger(c.text), c.integer) << '"' << c.text << '"';
    EXPECT_EQ(IsDecimal(c.text), c.decimal) << '"' << c.text << '"';
    EXPECT_EQ(IsPrintable(c.text), c.printable) << '"' << c.text << '"';
  }
}

TEST(TextChecks, NullTextIsNothing) {
  EXPECT_FALSE(IsInteger(nullptr));
  EXPECT_FALSE(IsDecimal(nullptr));
  EXPECT_FALSE(IsPrintable(nullptr));
}

TEST(TextChecks, DeleteCodeIsPrintableByTheRangeRule) {
  // 0x7f is accepted although it is a control code; 0x1f lies just below the space.
  EXPECT_TRUE(IsPrintable("\x7f"));
  EXPECT_FALSE(IsPrintable("\x1f"));
}

}  // namespace
}  // namespace atlas
