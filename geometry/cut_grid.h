// CutGrid: the cut candidates of the decomposition's thinning pass by grid cell and by line, to
// find the candidates that may cross one of them without a scan.
//
// The candidates are all known before the first query and never change, so the grid is built
// in one go: the cells as one array sliced per cell, the lines as one sorted array, and each
// candidate's line worked out once for both its place and its own query. It answers the same
// candidates as a SegmentGrid holding them: those within the cells' reach, and those on
// almost the same line, since WallSegment::Crosses can answer true through rounding for two
// segments far apart on one line. The line bins are LineBinning's, as SegmentGrid's.
#pragma once

#include <utility>
#include <vector>

#include "geometry/grid_frame.h"
#include "geometry/line_binning.h"
#include "geometry/wall_segment.h"

namespace atlas {

class CutGrid {
 public:
  // `cuts` must outlive the object.
  CutGrid(const GridFrame& frame, const std::vector<WallSegment>& cuts);

  // Whether test(n) holds for some candidate n that may cross candidate m; n = m among them,
  // and a candidate may be tested more than once.
  template <typename Test>
  bool AnyCrossing(int m, Test test) const {
    if (!held[m]) return AnyOf(0, static_cast<int>(cuts.size()), test);
    for (int n : outside) {
      if (test(n)) return true;
    }
    if (!frame.ForCellsNearSegment(cuts[m], kCrossReach, [&](int cell) {
          for (int i = cellStart[cell]; i < cellStart[cell + 1]; ++i) {
            if (test(cellIds[i])) return false;
          }
          return true;
        })) {
      return true;
    }
    return AnyOnNearbyLine(m, test);
  }

 private:
  // Two segments that cross come closer than this; the crossing test rounds far less.
  static constexpr double kCrossReach = 1e-6;

  struct LineEntry {
    long long angle;
    long long offset;
    int id;
  };
  struct Line {
    LineBinning::Line line;
    bool placed = false;
  };

  template <typename Test>
  static bool AnyOf(int first, int last, Test test) {
    for (int n = first; n < last; ++n) {
      if (test(n)) return true;
    }
    return false;
  }
  template <typename Test>
  bool AnyOnNearbyLine(int m, Test test) const {
    const Line& line = lines[m];
    if (!line.placed) return false;
    const LineBinning::Range range = binning.Nearby(line.line);
    for (long long ka = range.lowAngle; ka <= range.highAngle; ++ka) {
      const auto [from, to] = BinsBetween(ka, range.lowOffset, range.highOffset);
      for (int i = from; i < to; ++i) {
        if (test(byLine[i].id)) return true;
      }
    }
    return false;
  }
  // The entries of `byLine` with angle bin `angle` and offset bin in [low, high].
  std::pair<int, int> BinsBetween(long long angle, long long low, long long high) const;
  void PlaceLine(int id);
  void PlaceInCells();

  GridFrame frame;
  LineBinning binning;
  const std::vector<WallSegment>& cuts;
  // Whether the frame holds the candidate; those it does not are in `outside`.
  std::vector<bool> held;
  std::vector<int> outside;
  // The candidates of cell c are cellIds[cellStart[c]] up to cellIds[cellStart[c + 1]].
  std::vector<int> cellStart;
  std::vector<int> cellIds;
  std::vector<Line> lines;
  // Sorted by angle bin, then offset bin.
  std::vector<LineEntry> byLine;
};

}  // namespace atlas
