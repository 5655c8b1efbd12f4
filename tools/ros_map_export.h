// ROS map export: a window of the map service's octet cells as the PGM image and the map YAML
// that ROS map_server loads. Pure functions; the caller writes the two files.
//
//   const RosMapFiles files = ExportRosMap(window, "floor.pgm");
//   // write files.pgm to floor.pgm and files.yaml to floor.yaml, side by side
//
// Cells are the service's: 0 free to 100 occupied, 255 outside the map, rows bottom row first.
// Read as occupancy p = cell / 100 against the thresholds written into the YAML (free_thresh
// 0.196, occupied_thresh 0.65, mode trinary, negate 0), a cell is free (0 to 19), unknown (20 to
// 65, and 255) or occupied (66 to 100). Its shade is 255 - cell * 255 / 100, rounded, kept within
// the shades map_server reads back as the same class: free 206 to 254 (0 is white 254), unknown
// 90 to 205 (outside is grey 205), occupied 0 to 89 (100 is black 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace atlas {

struct RosMapWindow {
  std::vector<std::uint8_t> cells;  // columns x rows, bottom row first
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
  double resolution = 0.0;  // metres per cell
  // Where the window's bottom-left corner lies in the map frame (x right, y up), in metres: the
  // YAML's origin.
  double originX = 0.0;
  double originY = 0.0;
};

struct RosMapFiles {
  std::vector<std::uint8_t> pgm;  // P5, 8-bit, top row first
  std::string yaml;               // names `imageFile` as its image
};

// The grey shade of one cell, as above. Throws std::invalid_argument for 101 to 254.
std::uint8_t RosMapShade(std::uint8_t cell);

// Throws std::invalid_argument, naming the value, for a window without cells, a cell count that
// is not columns x rows, a cell from 101 to 254, a resolution that is not finite and above 0, an
// origin that is not finite, or an image file name that is empty or holds control characters.
RosMapFiles ExportRosMap(const RosMapWindow& window, const std::string& imageFile);

}  // namespace atlas
