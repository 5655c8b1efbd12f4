/*
 * Checks the wall file's text at three levels: its fixed comment line, the origin against which Y
 * is flipped, and the four-decimal numbers. The number tests use snprintf's "%.4f" as the
 * reference and require AppendFixed4 to give the same characters, first for chosen values and then
 * for a large generated set.
 */
#include "vectorize/wall_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "vectorize/fixed_decimals.h"

namespace atlas {
namespace {

TEST(WallFile, CommentIsTheShiftJisLineByteForByte) {
  const unsigned char expected[] = {'#',  'A',  't',  'l',  'a',  's',  0x89, 0xE6, 0x91, 0x9C, 0x82, 0xA9,
                                    0x82, 0xE7, 0x95, 0xCF, 0x8A, 0xB7, 0x82, 0xB3, 0x82, 0xEA, 0x82, 0xBD,
                                    0x8A, 0xC2, 0x8B, 0xAB, 0x83, 0x66, 0x81, 0x5B, 0x83, 0x5E};
  // The array has no terminating NUL, so its length is passed explicitly.
  EXPECT_EQ(std::string(kWallFileComment), std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(WallFile, OriginIsTheLargestStartYAndAtLeastZero) {
  EXPECT_EQ(WallFileOrigin({}), 0.0);
  EXPECT_EQ(WallFileOrigin({{0, -5, 0, -1}}), 0.0);
  EXPECT_EQ(WallFileOrigin({{0, 2, 0, 9}, {1, 3.5, 1, 0}}), 3.5);  // end points do not count
}

TEST(WallFile, HoldsEveryWallWithYUpFromTheOrigin) {
  // The origin is 3.5, the larger start Y, and each Y is written as origin minus Y: the second
  // wall's 1 and 9 become 2.5 and -5.5.
  const std::vector<WallSegment> walls = {{1.25, 3.5, 2, 0.5}, {0.123456, 1, 7, 9}};
  EXPECT_EQ(WallFileText(walls), std::string(kWallFileComment) +
                                     "\n\nWalls{\n"
                                     "\t1.2500, 0.0000, 2.0000, 3.0000;\n"
                                     "\t0.1235, 2.5000, 7.0000, -5.5000;\n"
                                     "}\n");
}

// The file's bytes are those of printf's "%.4f", halfway cases and extremes included.
TEST(WallFile, NumbersAreWrittenAsPrintfWritesThem) {
  const double values[] = {0.0,       -0.0,    0.00005,    0.00015, 1.00005, 2.5e-5,   -2.5e-5,   0.0125 * 7,
                           123.45675, -987.65, 1e15 + 0.5, 1e300,   -1e300,  4.9e-324, 0.1 + 0.2, 99999.99995};
  for (const double value : values) {
    // "%.4f" writes large values out in full, over 300 digits for 1e300, so the buffer must be far
    // longer than usual.
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.4f", value);
    std::string text;
    AppendFixed4(text, value);
    EXPECT_EQ(text, expected) << value;
  }
}

// Against printf over many values: any bit pattern, values of every size up to 1e14, map coordinates a
// few units in the last place off multiples of 0.0125, and the exact halfway cases (odd
// multiples of 1/32, which printf rounds to even).
TEST(WallFile, NumbersOfEveryKindAreWrittenAsPrintfWritesThem) {
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(7);
  std::vector<double> values;
  for (int i = 0; i < 200000; ++i) {
    double value;
    const std::uint64_t bits = random();
    // Copying the bits also brings in infinities, NaNs and subnormals, which arithmetic on
    // ordinary numbers would rarely reach.
    std::memcpy(&value, &bits, sizeof value);
    values.push_back(value);
  }
  std::uniform_real_distribution<double> decades(-6.0, 14.0);
  // Drawing the exponent evenly gives small and large magnitudes equal weight; the sign
  // alternates.
  for (int i = 0; i < 200000; ++i) values.push_back((i % 2 == 0 ? 1.0 : -1.0) * std::pow(10.0, decades(random)));
  for (int k = -200000; k <= 200000; k += 7) {
    const double coordinate = k * 0.0125;
    values.push_back(coordinate);
    values.push_back(std::nextafter(coordinate, 1e300));
    values.push_back(std::nextafter(coordinate, -1e300));
    // For k = 0 this is 0.03125, exactly between 0.0312 and 0.0313; the even last digit wins.
    values.push_back((2.0 * k + 1.0) / 32.0);
  }
  // These scales are whole numbers on both sides of 1e14, where doubles are 1/64 apart, so the
  // added 0.03125 and 0.09375 stay exact halfway cases.
  for (const double scale : {1e9, 1e13, 9.9999999999e13, 1e14, 1.0000001e14}) {
    values.push_back(scale + 0.03125);
    values.push_back(-scale - 0.09375);
  }
  int differing = 0;
  for (const double value : values) {
    char expected[400];
    std::snprintf(expected, sizeof expected, "%.4f", value);
    std::string text;
    AppendFixed4(text, value);
    // The counter rises only for a mismatch, and just the first five are printed, while the check
    // after the loop still sees the full count.
    if (text != expected && ++differing <= 5) ADD_FAILURE() << text << " where printf writes " << expected;
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace atlas
