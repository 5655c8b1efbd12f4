// DecompositionFrame: the lengths the convex decomposition works in, whatever the map's scale.
//
// The decomposition's tolerances are lengths in metres (points closer than 1e-6 are one point,
// a cut is square within a fixed dot product), right for maps of kFinestDecomposedScale to
// kCoarsestDecomposedScale metres per pixel. A finer map's walls would lie within a tolerance of
// each other and its crossings multiply; a coarser one's products would dwarf them. Outside that
// range the walls are scaled by a power of two into it, decomposed, and the result scaled back:
// multiplying by a power of two is exact, so the decomposition is that of the same map at the
// working scale, point for point, in that time and memory.
//
//   const DecompositionFrame frame(scale);
//   ConvexDecomposition d = frame.ToMetres(DecomposeConvex(frame.FromMetres(walls)));
#pragma once

#include <vector>

#include "geometry/convex_decomposition.h"
#include "geometry/wall_segment.h"

namespace atlas {

constexpr double kFinestDecomposedScale = 0.01;
constexpr double kCoarsestDecomposedScale = 1.0;

class DecompositionFrame {
 public:
  // `scale`: metres per map pixel, above 0 and finite.
  explicit DecompositionFrame(double scale);

  // The frame's length of a metre: 1, or the power of two that brings the map's scale within
  // the decomposed range.
  double Magnification() const { return magnification; }

  std::vector<WallSegment> FromMetres(std::vector<WallSegment> walls) const;
  ConvexDecomposition ToMetres(ConvexDecomposition decomposition) const;

 private:
  double magnification = 1.0;
};

}  // namespace atlas
