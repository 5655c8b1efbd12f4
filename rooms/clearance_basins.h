// FindClearanceBasins: the free space split at its doorways, as a raster of basins.
//
// The free space is looked at in square cells of about kCellSize (whole map pixels, at least one;
// a cell is free when all its pixels are, so no wall opens), fine enough for the narrowest door
// and far faster than the map's own pixels. Every open cell's clearance (its distance to the nearest obstacle) is
// a height; flooding the
// pixels from the most open down grows one basin from each local peak. Where two basins first
// meet, the meeting pixel is the widest passage between them: it stays a border when it is a
// doorway, narrow enough for a door and clearly narrower than both spaces it joins; otherwise the
// two are one space and merge. Obstacles that stand free of the walls and are no larger than a
// piece of furniture (tables, chairs, pillars) do not bound spaces: they count as open.
//
// The rules are in metres and ratios, none drawn from a particular map:
// - a door is at most kWidestDoor wide (a double door);
// - its half width is at most kDoorNarrowing of the clearance of each space it joins, so a
//   corridor that narrows a little stays one corridor;
// - an obstacle standing free with at most kLargestFurniture square metres is furniture.
//
//   const ClearanceBasins basins = FindClearanceBasins(converter.freeSpace, 0.05);
#pragma once

#include <opencv2/core.hpp>

#include <vector>

namespace atlas {

constexpr double kCellSize = 0.2;          // metres
constexpr double kWidestDoor = 2.0;        // metres
constexpr double kDoorNarrowing = 0.75;    // door half width / clearance of each space, at most
constexpr double kLargestFurniture = 4.0;  // square metres

struct ClearanceBasins {
  // CV_32S: basin index per cell, -1 for obstacles. Cells are `cell` map pixels square, the grid
  // laid from the map's bottom-left corner, so that its last row and column may reach past the
  // map's top and right edges.
  cv::Mat basin;
  int cell = 1;
  std::vector<double> peak;     // per basin: the clearance of its most open pixel, metres
};

// `freeSpace` is 8-bit, 0 for free pixels and anything else for obstacles; `scale` metres per
// pixel. An empty image gives no basins.
[[nodiscard]] ClearanceBasins FindClearanceBasins(const cv::Mat& freeSpace, double scale);

}  // namespace atlas
