// Numbers, escaped text and base64 as the markup writers write them.
#include "view/markup_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace atlas::detail {
namespace {

// Values that are not finite become "0", so they cannot put `nan` or `inf` into the markup.
// -0.0001 rounds to zero at three decimals and has to lose its minus sign as well.
TEST(FixedNumber, RoundsAndDropsTrailingZeros) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{2.5, 3, "2.5"}, {2.0, 3, "2"}, {-0.0001, 3, "0"}, {1234.56789, 2, "1234.57"},
               {-3.14159, 4, "-3.1416"}, {0.1, 0, "0"}, {NAN, 3, "0"}, {INFINITY, 3, "0"}};
  for (const auto& c : cases) EXPECT_EQ(FixedNumber(c.value, c.decimals), c.text) << c.value;
}

TEST(GroupedCount, GroupsThousands) {
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(1000), "1,000");
  EXPECT_EQ(GroupedCount(1100925), "1,100,925");
  // The sign is not a digit of the first group: five digits give one comma, after the 23.
  EXPECT_EQ(GroupedCount(-23222), "-23,222");
}

TEST(XmlEscaped, ReplacesTheFiveSpecialCharacters) {
  // The ampersands that the replacements bring in must not be escaped again, or `<` would end as
  // `&amp;lt;`.
  EXPECT_EQ(XmlEscaped("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&apos;f");
  EXPECT_EQ(XmlEscaped("plain"), "plain");
}

// One byte left over gives two padding signs, two give one and a full group of three gives none.
// The last case covers bytes above 127 and a zero byte.
TEST(Base64, EncodesEveryPaddingCase) {
  const auto bytes = [](const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); };
  EXPECT_EQ(Base64(bytes("")), "");
  EXPECT_EQ(Base64(bytes("h")), "aA==");
  EXPECT_EQ(Base64(bytes("hi")), "aGk=");
  EXPECT_EQ(Base64(bytes("hi!")), "aGkh");
  EXPECT_EQ(Base64({0xff, 0xfe, 0x00, 0x80}), "//4AgA==");
}

}  // namespace
}  // namespace atlas::detail
