// CutGrid: the cut candidates of the decomposition's thinning pass by grid cell and by line, to
// find the candidates that may cross one of them without a scan.
//
// The candidates are all known before the first query and never change, so the grid is built
// in one go: the cells as one array sliced per cell, the lines as one sorted array, and each
// candidate's line worked out once for both its place and its own query. It answers the same
// candidates as a SegmentGrid holding them: those within the cells' reach, and those on
// almost the same line, since WallSegment::Crosses can answer true through rounding for two
// segments far apart on one line. The bins and their proof are SegmentGrid's.
#pragma once

#include <utility>
#include <vector>

#include "geometry/grid_frame.h"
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
    double angle = 0.0;
    double offset = 0.0;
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
    // A near line differs by a tenth of a bin at most: only a bin boundary closer than a fifth
    // of a bin brings in the neighbour on that side.
    const double a = line.angle / angleBin, o = line.offset / offsetBin;
    const long long ownA = Floor(a), ownO = Floor(o);
    const long long lowA = a - ownA < 0.2 ? ownA - 1 : ownA, highA = a - ownA > 0.8 ? ownA + 1 : ownA;
    const long long lowO = o - ownO < 0.2 ? ownO - 1 : ownO, highO = o - ownO > 0.8 ? ownO + 1 : ownO;
    for (long long ka = lowA; ka <= highA; ++ka) {
      const auto [from, to] = BinsBetween(ka, lowO, highO);
      for (int i = from; i < to; ++i) {
        if (test(byLine[i].id)) return true;
      }
    }
    return false;
  }
  // The entries of `byLine` with angle bin `angle` and offset bin in [low, high].
  std::pair<int, int> BinsBetween(long long angle, long long low, long long high) const;
  static long long Floor(double value);
  void PlaceLine(int id);
  void PlaceInCells();

  GridFrame frame;
  const std::vector<WallSegment>& cuts;
  double angleBin = 1.0;
  double offsetBin = 1.0;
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
