// The cells of a map window without an ORB: which pixel each cell shows, in which order, and how
// a grey level is encoded.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "services/map_window.h"

namespace atlas {
namespace {

constexpr int kOutside = -1;

// The pixel index (row * cols + column) of every cell in reply order; kOutside for outside cells.
std::vector<int> WindowPixels(const cv::Mat& image, const MapWindow& window, double scale) {
  // -2 is neither a pixel index nor kOutside, so a cell that FillWindowCells leaves unwritten
  // fails the comparison. The cast makes the product a size_t one.
  std::vector<int> pixels(static_cast<size_t>(window.columns) * window.rows, -2);
  // An identity table: the cell value is the grey level itself, which in a NumberedImage is the
  // pixel index.
  const CellTable<int> greys = TableOf<int>([](std::uint8_t grey) { return int{grey}; });
  FillWindowCells(image, window, scale, greys, kOutside, pixels.data());
  return pixels;
}

// Each pixel's grey level is its index, so a cell names the pixel it shows.
cv::Mat NumberedImage(int columns, int rows) {
  // The index must fit in a byte, so an image of more than 256 pixels would repeat numbers.
  cv::Mat image(rows, columns, CV_8UC1);
  for (int i = 0; i < columns * rows; ++i) image.at<std::uint8_t>(i / columns, i % columns) = static_cast<std::uint8_t>(i);
  return image;
}

TEST(CellEncoding, GreyLevelsScaleDownWithoutRounding) {
  // grey * 100 / 255 cut to a whole number: 20 gives 7.84 and so 7, 254 gives 99.6 and so 99.
  const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 0}, {20, 7}, {127, 49}, {128, 50}, {254, 99}, {255, 100}};
  for (const auto& [grey, octet] : cases) EXPECT_EQ(OctetCell(static_cast<std::uint8_t>(grey)), octet) << grey;
}

TEST(CellEncoding, FloatIsTheDoubleQuotientRoundedToSingle) {
  EXPECT_EQ(FloatCell(0), 0.0f);
  EXPECT_EQ(FloatCell(128), static_cast<float>(128 / 255.0));
  EXPECT_EQ(FloatCell(255), 1.0f);
}

TEST(FirstCell, TruncatesTowardZero) {
  // -0.04 / 0.1 is -0.4, which truncates to 0 where rounding down would give -1; likewise -2.5
  // below gives -2, not -3.
  EXPECT_EQ(FirstCell(-0.04, 0.1), 0);
  EXPECT_EQ(FirstCell(-0.15, 0.1), -1);
  EXPECT_EQ(FirstCell(0.25, 0.1), 2);
  EXPECT_EQ(FirstCell(-0.25, 0.1), -2);
}

TEST(FirstCell, UnrepresentableQuotientsGiveTheMostNegativeCell) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Finite quotients count too: 2147483648 is one above the int32 range and -2147483649 one below
  // it, and both give the minimum.
  const std::vector<std::pair<double, double>> cases = {{nan, 0.1}, {1.0, nan}, {inf, 0.1}, {-inf, 0.1},
                                                        {1.0, 0.0}, {0.0, 0.0}, {1e300, 0.1}, {-1e300, 0.1},
                                                        {2147483648.0, 1.0}, {-2147483649.0, 1.0}};
  for (const auto& [origin, scale] : cases)
    EXPECT_EQ(FirstCell(origin, scale), std::numeric_limits<std::int32_t>::min()) << origin << " / " << scale;
  EXPECT_EQ(FirstCell(2147483647.0, 1.0), std::numeric_limits<std::int32_t>::max());
}

TEST(WindowOrder, BottomRowFirstEachRowLeftToRight) {
  const cv::Mat image = NumberedImage(3, 3);
  // (0, 1), (1, 1), (0, 0), (1, 0) as (column, row).
  EXPECT_EQ(WindowPixels(image, {0.0, 0.0, 2, 2}, 0.1), (std::vector<int>{3, 4, 0, 1}));
  EXPECT_EQ(WindowPixels(image, {0.1, 0.1, 2, 1}, 0.1), (std::vector<int>{4, 5}));
}

TEST(WindowOrder, OriginsJustLeftOfTheImage) {
  const cv::Mat image = NumberedImage(3, 2);
  EXPECT_EQ(WindowPixels(image, {-0.04, 0.0, 2, 1}, 0.1), (std::vector<int>{0, 1}));
  // -0.15 / 0.1 truncates to column -1, so each row starts outside and then shows column 0, row 1
  // (pixel 3) before row 0.
  EXPECT_EQ(WindowPixels(image, {-0.15, 0.0, 2, 2}, 0.1), (std::vector<int>{kOutside, 3, kOutside, 0}));
  EXPECT_EQ(WindowPixels(image, {0.0, -0.15, 1, 2}, 0.1), (std::vector<int>{0, kOutside}));
}

TEST(WindowOrder, CellsPastTheRightAndBottomEdgesAreOutside) {
  const cv::Mat image = NumberedImage(3, 2);
  // Columns 2 and 3, rows 1 and 2 of a 3 x 2 image: row 2 is wholly outside and comes first, then
  // pixel 1 * 3 + 2 = 5.
  EXPECT_EQ(WindowPixels(image, {0.2, 0.1, 2, 2}, 0.1), (std::vector<int>{kOutside, kOutside, 5, kOutside}));
  EXPECT_EQ(WindowPixels(image, {5.0, 5.0, 2, 1}, 0.1), (std::vector<int>{kOutside, kOutside}));
}

TEST(WindowOrder, EmptyWindowsAndEmptyImages) {
  const cv::Mat image = NumberedImage(3, 2);
  EXPECT_TRUE(WindowPixels(image, {0.0, 0.0, 0, 5}, 0.1).empty());
  EXPECT_TRUE(WindowPixels(image, {0.0, 0.0, 5, 0}, 0.1).empty());
  EXPECT_EQ(WindowPixels(cv::Mat(), {0.0, 0.0, 2, 1}, 0.1), (std::vector<int>{kOutside, kOutside}));
  // 0 / 0 is NaN, for which FirstCell gives the most negative cell, far outside the image.
  EXPECT_EQ(WindowPixels(image, {0.0, 0.0, 2, 1}, 0.0), (std::vector<int>{kOutside, kOutside}));
}

TEST(WindowOrder, ZeroColumnWindowDoesNotWalkItsRows) {
  // Four billion rows of no cells once took seconds of an ORB thread (found by services_fuzz).
  const cv::Mat image = NumberedImage(3, 2);
  const std::uint32_t allRows = std::numeric_limits<std::uint32_t>::max();
  // The origins put the first row on the image, just above it, and past the int32 range (-1e9 /
  // 0.1 is -1e10).
  for (const double originY : {0.0, -0.15, -1e9}) {
    const WindowOverlap overlap = OverlapOf(image, {0.0, originY, 0, allRows}, 0.1);
    EXPECT_EQ(overlap.firstRow, overlap.endRow) << originY;
  }
}

}  // namespace
}  // namespace atlas
