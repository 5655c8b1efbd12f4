// The map service's octet cells turned back into a map image: every grey level keeps its cell
// and its free or blocked state, and bands of rows land where they came from.
#include "tools/map_cells.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/map_window.h"

namespace atlas {
namespace {

TEST(MapCellsTest, EveryGreyKeepsItsCellAndWhetherItIsFree) {
  for (int grey = 0; grey <= 255; ++grey) {
    const std::uint8_t cell = OctetCell(static_cast<std::uint8_t>(grey));
    const std::uint8_t back = GreyOfCell(cell);
    EXPECT_EQ(OctetCell(back), cell) << "grey " << grey;
    EXPECT_EQ(back <= 20, grey <= 20) << "grey " << grey << " came back as " << int(back);
  }
  EXPECT_EQ(GreyOfCell(0), 0);
}

TEST(MapCellsTest, CellsAboveOneHundredAreBlocked) {
  for (const int cell : {101, 200, 254, 255}) EXPECT_EQ(GreyOfCell(static_cast<std::uint8_t>(cell)), 255) << cell;
}

TEST(MapCellsTest, BandsStayWithinTheCellBudget) {
  const struct {
    std::uint32_t columns;
    std::uint32_t rows;
  } cases[] = {{0, 1}, {1, 1u << 20}, {1700, 616}, {1u << 20, 1}, {(1u << 20) + 1, 1}, {4'000'000'000u, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(BandRows(c.columns), c.rows) << c.columns << " columns";
    if (c.rows > 1) {
      EXPECT_LE(std::uint64_t{c.columns} * c.rows, kBandCells);
    }
  }
}

TEST(MapCellsTest, BandArrivesBottomRowFirst) {
  cv::Mat image(6, 2, CV_8UC1, cv::Scalar(7));
  // Rows 2 to 4 of the image, as a window reply holds them: row 4 first.
  const std::vector<std::uint8_t> cells = {100, 100, 0, 0, 50, 100};
  PlaceBand(cells.data(), 3, 2, image);
  const std::vector<std::uint8_t> expected = {7, 7, 7, 7, GreyOfCell(50), 255, 0, 0, 255, 255, 7, 7};
  EXPECT_EQ(std::vector<std::uint8_t>(image.begin<std::uint8_t>(), image.end<std::uint8_t>()), expected);
}

}  // namespace
}  // namespace atlas
