// The records of the convex decomposition: graph points, graph edges and convex pieces.
//
// Indices are plain ints into the decomposition's lists, -1 for none. Nothing is removed from a
// list, so an index stays valid for the decomposition's life.
#pragma once

#include <vector>

#include "geometry/polygon.h"

namespace atlas {

struct GraphPoint {
  Vec2 position;
  // 1 when the point was made while a cut was added; only colours the stage images.
  int cutPoint = 0;
};

enum EdgeKind { WallEdge = 0, DiagonalEdge = 1, CutEdge = 2 };

struct GraphEdge {
  int kind = WallEdge;
  int first = -1;
  int second = -1;
  // The triangles first recorded on this edge; merges do not update them (follow `mergedInto`).
  int sideA = -1;
  int sideB = -1;
};

class ConvexPiece : public Polygon {
 public:
  int mergedInto = -1;
  std::vector<int> edges;

  ConvexPiece() = default;
  explicit ConvexPiece(std::vector<Vec2> outline) : Polygon(std::move(outline)) {}
  explicit ConvexPiece(Polygon outline) : Polygon(std::move(outline)) {}
};

}  // namespace atlas
