/*
 * Fixes one power of two in the constructor; `FromMetres` multiplies by it and `ToMetres` divides
 * by it, so both must be called on frames of the same scale.
 */
#include "pipeline/decomposition_frame.h"

#include <utility>

namespace atlas {

namespace {

Vec2 Scaled(const Vec2& v, double factor) { return Vec2(v.x * factor, v.y * factor); }

}  // namespace

// Scale 0.003 doubles to 0.006 and 0.012, giving 4; scale 5 halves to 0.625, giving 0.125. The
// range is wider than a factor of two, so at most one loop runs.
DecompositionFrame::DecompositionFrame(double scale) {
  while (scale * magnification < kFinestDecomposedScale) magnification *= 2.0;
  while (scale * magnification > kCoarsestDecomposedScale) magnification *= 0.5;
}

std::vector<WallSegment> DecompositionFrame::FromMetres(std::vector<WallSegment> walls) const {
  if (magnification == 1.0) return walls;
  for (WallSegment& wall : walls) wall = WallSegment(Scaled(wall.start, magnification), Scaled(wall.direction, magnification));
  return walls;
}

ConvexDecomposition DecompositionFrame::ToMetres(ConvexDecomposition decomposition) const {
  if (magnification == 1.0) return decomposition;
  const double shrink = 1.0 / magnification;  // a power of two too: exact
  for (GraphPoint& point : decomposition.points) point.position = Scaled(point.position, shrink);
  for (ConvexPiece& piece : decomposition.pieces) {
    for (Vec2& vertex : piece.vertices) vertex = Scaled(vertex, shrink);
    piece.centre = Scaled(piece.centre, shrink);
    // Areas go by the square: magnification 4 divides them by 16.
    piece.area *= shrink * shrink;
  }
  return decomposition;
}

}  // namespace atlas
