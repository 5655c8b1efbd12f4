// The decomposition's tolerances, absolute in metres, and the small predicates built on them:
// one definition for every step, so that the graph, the cuts and the collection agree on what
// one point is and when two segments may cross.
#pragma once

#include "geometry/decomposition_records.h"
#include "geometry/vec2.h"

namespace atlas {
namespace detail {

// Points closer than this are one point; a connection shorter than this passes through a point.
inline constexpr double kSamePoint = 1e-6;
// The look-ups ask the indexes for twice the distance they test: the indexes' cells are exact,
// the distance test rounds.
inline constexpr double kNearReach = 2.0 * kSamePoint;
// A cut meets its wall at a right angle when the unnormalised dot product stays within this.
inline constexpr double kSquare = 1e-7;
// Two segments that cross come closer than this; the crossing test rounds far less.
inline constexpr double kCrossReach = 1e-6;

inline bool IsSamePoint(const Vec2& a, const Vec2& b) { return a == b || (a - b).Length() < kSamePoint; }

// GraphPoint::cutPoint of a point made where an edge of `kind` is added: 1 for a cut.
inline int CutFlag(int kind) { return kind == CutEdge ? 1 : 0; }

}  // namespace detail
}  // namespace atlas
