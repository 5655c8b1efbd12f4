/*
 * Checks the export of a window of map cells to a PGM image and map YAML at three levels: the
 * shade of single cells, the exact bytes and text of a small window, and a round trip through
 * LoadMap. The round trip compares classes, not numbers: ClassOfCell sorts the cell that went in,
 * ClassOfLoaded the pixel that came back, and the two must agree. Cells run from the bottom row up
 * while image rows run from the top down, so expected values are flipped by row. The last test
 * covers the windows and image names that must throw.
 */
#include "tools/ros_map_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/vectorize/map_files.h"
#include "mapio/map_loader.h"

namespace atlas {
namespace {

enum class CellClass { Free, Unknown, Occupied };

// The class a cell stands for: p = cell / 100 against free_thresh 0.196, occupied_thresh 0.65.
CellClass ClassOfCell(int cell) {
  // Must come first: 255 / 100 is 2.55, which the last test would call Occupied.
  if (cell == 255) return CellClass::Unknown;
  if (cell / 100.0 < 0.196) return CellClass::Free;
  // Both bounds are strict, so 65 stays Unknown and 66 is the first Occupied cell; likewise 19 is
  // Free and 20 Unknown.
  if (cell / 100.0 > 0.65) return CellClass::Occupied;
  return CellClass::Unknown;
}

// The class LoadMap gives a pixel: grey 20 or less is free, a window grey of 255 occupied.
CellClass ClassOfLoaded(const LoadedMap& map, int row, int column) {
  if (map.grey.at<std::uint8_t>(row, column) <= 20) return CellClass::Free;
  if (map.windowGrey.at<std::uint8_t>(row, column) == 255) return CellClass::Occupied;
  return CellClass::Unknown;
}

TEST(RosMapShade, KeepsEachCellWithinItsClassesShades) {
  const struct {
    int cell;
    // A shade reads back as p = (255 - shade) / 255. Cell 19 gives 207, p = 0.188, still free;
    // cell 255 gives 205, p = 0.19608, just above 0.196 and so unknown.
    int shade;
  } cases[] = {{0, 254}, {1, 252}, {19, 207}, {20, 204}, {50, 127}, {64, 92}, {65, 90},
               {66, 87}, {99, 3}, {100, 0}, {255, 205}};
  for (const auto& c : cases) {
    EXPECT_EQ(RosMapShade(static_cast<std::uint8_t>(c.cell)), c.shade) << c.cell;
  }
  for (const int invalid : {101, 200, 254}) {
    EXPECT_THROW(RosMapShade(static_cast<std::uint8_t>(invalid)), std::invalid_argument) << invalid;
  }
}

TEST(ExportRosMap, WritesTheTopRowFirstAndTheYamlMapServerLoads) {
  RosMapWindow window;
  window.columns = 3;
  window.rows = 2;
  window.cells = {0, 100, 255, 50, 19, 66};  // bottom row, then top row
  window.resolution = 0.05;
  window.originX = -1.5;
  window.originY = 2.25;
  const RosMapFiles files = ExportRosMap(window, "floor.pgm");
  const std::string header = "P5\n3 2\n255\n";
  // Stops the test on a wrong size, since the iterators below step header.size() bytes into the
  // data.
  ASSERT_EQ(files.pgm.size(), header.size() + 6);
  EXPECT_EQ(std::string(files.pgm.begin(), files.pgm.begin() + header.size()), header);
  EXPECT_EQ(std::vector<int>(files.pgm.begin() + header.size(), files.pgm.end()),
            (std::vector<int>{127, 207, 87, 254, 0, 205}));
  EXPECT_EQ(files.yaml,
            "image: \"floor.pgm\"\nresolution: 0.05\norigin: [-1.5, 2.25, 0]\nnegate: 0\n"
            "occupied_thresh: 0.65\nfree_thresh: 0.196\nmode: trinary\n");
}

TEST(ExportRosMap, ReadBackByTheMapLoaderGivesTheSameClasses) {
  // Every cell value, 0 to 100 and outside, in a window of 17 x 6.
  RosMapWindow window;
  window.columns = 17;
  window.rows = 6;
  for (int cell = 0; cell <= 100; ++cell) window.cells.push_back(static_cast<std::uint8_t>(cell));
  window.cells.push_back(255);
  window.resolution = 0.1;
  window.originX = 3.5;
  window.originY = -7.25;
  const testing_support::ScopedWorkDir dir;
  // The quotes in the name must be escaped in the YAML, or LoadMap, given only the YAML, cannot
  // find the image.
  const RosMapFiles files = ExportRosMap(window, "window \"1\".pgm");
  testing_support::WriteFile("window \"1\".pgm", std::string(files.pgm.begin(), files.pgm.end()));
  testing_support::WriteFile("window.yaml", files.yaml);

  const LoadedMap map = LoadMap("window.yaml");
  ASSERT_EQ(map.grey.cols, 17);
  ASSERT_EQ(map.grey.rows, 6);
  // Exact equality: the number's text in the YAML must parse back to the same double.
  EXPECT_EQ(map.metadata.resolution, 0.1);
  EXPECT_EQ(map.metadata.originX, 3.5);
  EXPECT_EQ(map.metadata.originY, -7.25);
  for (std::size_t i = 0; i < window.cells.size(); ++i) {
    // Cell 20 lies at row 5 - 1 = 4, column 3; the last, index 101, at row 0, column 16.
    const int row = 5 - static_cast<int>(i / 17);
    const int column = static_cast<int>(i % 17);
    EXPECT_EQ(ClassOfLoaded(map, row, column), ClassOfCell(window.cells[i])) << "cell " << int(window.cells[i]);
  }
}

TEST(ExportRosMap, RefusesWindowsItCannotWrite) {
  RosMapWindow good;
  good.columns = 2;
  good.rows = 1;
  good.cells = {0, 100};
  good.resolution = 0.05;
  // Each changed window differs from a valid one in a single respect. "no cells" also clears the
  // cells, so that their count still matches 0 x 1.
  const auto with = [&](auto change) {
    RosMapWindow w = good;
    change(w);
    return w;
  };
  const struct {
    const char* name;
    RosMapWindow window;
    std::string imageFile;
  } cases[] = {
      {"no cells", with([](RosMapWindow& w) { w.columns = 0; w.cells.clear(); }), "m.pgm"},
      {"cell count", with([](RosMapWindow& w) { w.cells.push_back(0); }), "m.pgm"},
      {"cell value", with([](RosMapWindow& w) { w.cells[1] = 101; }), "m.pgm"},
      {"zero resolution", with([](RosMapWindow& w) { w.resolution = 0.0; }), "m.pgm"},
      {"infinite resolution", with([](RosMapWindow& w) { w.resolution = 1.0 / 0.0; }), "m.pgm"},
      {"undefined origin", with([](RosMapWindow& w) { w.originY = std::nan(""); }), "m.pgm"},
      {"empty name", good, ""},
      {"newline in name", good, "m\n.pgm"},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(ExportRosMap(c.window, c.imageFile), std::invalid_argument) << c.name;
  }
  // The unchanged window passes, so the throws above come from the changes.
  EXPECT_NO_THROW(ExportRosMap(good, "m.pgm"));
}

}  // namespace
}  // namespace atlas
