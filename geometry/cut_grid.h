// CutGrid: the cut candidates of the decomposition's thinning pass by grid cell and by line, to
// find the candidates that may cross one of them without a scan.
//
// The candidates are all known before the first query and never change, so the grid is built
// in one go: the cells as one array sliced per cell, the line bins as an open-addressed table
// of the bins used, each slot a slice of one array, and each candidate's line worked out once
// for both its place and its own query. It answers the same
// candidates as a SegmentGrid holding them: those within the cells' reach, and those on
// almost the same line, since WallSegment::Crosses can answer true through rounding for two
// segments far apart on one line. The line bins are LineBinning's, as SegmentGrid's.
#pragma once

#include <utility>
#include <vector>

#include "geometry/detail/tolerances.h"
#include "geometry/grid_frame.h"
#include "geometry/line_binning.h"
#include "geometry/parallel_context.h"
#include "geometry/wall_segment.h"

namespace atlas {

class CutGrid {
 public:
  // `cuts` must outlive the object. The candidates' places are found on the threads of
  // `parallel`.
  CutGrid(const GridFrame& frame, const std::vector<WallSegment>& cuts, const ParallelContext& parallel);

  // Whether test(n) holds for some candidate n that may cross candidate m; n = m among them,
  // and a candidate may be tested more than once.
  template <typename Test>
  bool AnyCrossing(int m, Test test) const {
    if (!held[m]) return AnyOf(0, static_cast<int>(cuts.size()), test);
    for (int n : outside) {
      if (test(n)) return true;
    }
    if (!frame.ForCellsNearSegment(cuts[m], detail::kCrossReach, [&](int cell) {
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
  using LineKey = std::pair<long long, long long>;

  struct LineEntry {
    LineKey key;
    int id;
  };
  struct Line {
    LineBinning::Line line;
    bool placed = false;
  };
  // The places of a block of candidates, in candidate order.
  struct Places {
    std::vector<std::pair<int, int>> cells;  // (cell, candidate)
    std::vector<LineEntry> lines;
  };
  // Finding a candidate's places is cheap: handing a thread its work costs as much as this many.
  static constexpr long kCandidatesGrain = 256;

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
      for (long long ko = range.lowOffset; ko <= range.highOffset; ++ko) {
        const int slot = LineSlot({ka, ko});
        for (int i = lineStart[slot]; i < lineStart[slot + 1]; ++i) {
          if (test(lineIds[i])) return true;
        }
      }
    }
    return false;
  }
  // The slot of `lineKeys` holding key, or the free slot where it would go.
  int LineSlot(const LineKey& key) const;
  // Marks whether the frame holds candidate `id`, works out its line, and lists its places.
  void FindPlaces(int id, Places& places);
  void PlaceInLineTable(const std::vector<Places>& placesOf);
  void PlaceInCells(const std::vector<Places>& placesOf);

  GridFrame frame;
  LineBinning binning;
  const std::vector<WallSegment>& cuts;
  // Whether the frame holds the candidate (a byte each, so that workers may set their own);
  // those it does not are in `outside`.
  std::vector<char> held;
  std::vector<int> outside;
  // The candidates of cell c are cellIds[cellStart[c]] up to cellIds[cellStart[c + 1]].
  std::vector<int> cellStart;
  std::vector<int> cellIds;
  std::vector<Line> lines;
  // A power of two of slots, at most half of them used; the candidates of the bin in slot k
  // are lineIds[lineStart[k]] up to lineIds[lineStart[k + 1]], none for a free slot.
  std::vector<LineKey> lineKeys;
  std::vector<bool> slotUsed;
  std::vector<int> lineStart;
  std::vector<int> lineIds;
};

}  // namespace atlas
