// MakeSubareas: the spatial network generated from a finished convex decomposition.
//
// One subarea per root piece (a piece never merged away), with the piece's index as its id, in
// ascending id order; and, for every edge that is not a wall, has pieces on both sides belonging
// to two different roots, and is at least `diameter` long, a pair of links with that edge's
// segment (first point to second point) as the border of both. A diameter of 0 or less links
// every such edge whatever its length. The length test looks at single edges, so a border of
// several short collinear edges gives no link however long it is as a whole.
//
// The roots of all pieces and the positions of all subareas are worked out once, so the work
// is linear in the numbers of pieces and edges.
#pragma once

#include "geometry/convex_decomposition.h"
#include "network/subarea.h"

namespace atlas {

SubareaSequence MakeSubareas(const ConvexDecomposition& decomposition, double diameter);

}  // namespace atlas
