/*
 * Collects the edges whose two sides differ in group, directs each so that the group lies on its
 * left, and chains them by shared end points into closed rings. That direction carries through to
 * the end: it makes outer boundaries counter-clockwise and holes clockwise, so the sign of a
 * ring's area alone tells them apart when furniture is dropped and the rings are ordered.
 */
#include "rooms/room_outline.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "rooms/clearance_basins.h"

namespace atlas {
namespace {

// One boundary edge as indices into the decomposition's points; `used` keeps it from entering two
// rings.
struct DirectedSide {
  int from = -1;
  int to = -1;
  bool used = false;
};

// Positive when b points to the left of a, with y up.
double Cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

double SignedArea(const Ring& ring) {
  double twice = 0.0;
  for (std::size_t i = 0; i < ring.size(); ++i) twice += Cross(ring[i], ring[(i + 1) % ring.size()]);
  return 0.5 * twice;
}

// The ring without the points where it goes straight on.
Ring WithoutStraightPoints(const Ring& ring) {
  Ring kept;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const Vec2& previous = ring[(i + ring.size() - 1) % ring.size()];
    const Vec2& next = ring[(i + 1) % ring.size()];
    const Vec2 in = ring[i] - previous;
    const Vec2 out = next - ring[i];
    // The tolerance scales with both lengths, so it bounds the angle and not a distance. A point
    // where the boundary doubles back also has a zero cross product; the negative dot product
    // keeps it.
    if (std::abs(Cross(in, out)) > 1e-9 * (in.Length() * out.Length()) || in.Dot(out.x, out.y) < 0.0) {
      kept.push_back(ring[i]);
    }
  }
  return kept;
}

// Follows unused sides from `start` until the ring closes; empty when it does not.
Ring FollowRing(const ConvexDecomposition& decomposition, std::vector<DirectedSide>& sides, std::size_t start) {
  Ring ring;
  std::size_t at = start;
  const int first = sides[start].from;
  while (true) {
    sides[at].used = true;
    ring.push_back(decomposition.points[sides[at].from].position);
    const int to = sides[at].to;
    if (to == first) return ring;
    // Relies on the sides being sorted by `from`. Where several leave the same point, the first
    // unused one is taken.
    auto next = std::lower_bound(sides.begin(), sides.end(), to,
                                 [](const DirectedSide& s, int point) { return s.from < point; });
    while (next != sides.end() && next->from == to && next->used) ++next;
    // A chain that dead-ends gives an empty ring, which the caller's size check drops; its sides
    // stay used and are not tried again.
    if (next == sides.end() || next->from != to) return {};
    at = static_cast<std::size_t>(next - sides.begin());
  }
}

std::vector<Ring> ChainRings(const ConvexDecomposition& decomposition, std::vector<DirectedSide> sides) {
  std::sort(sides.begin(), sides.end(), [](const DirectedSide& a, const DirectedSide& b) {
    return a.from != b.from ? a.from < b.from : a.to < b.to;
  });
  std::vector<std::pair<double, Ring>> rings;
  for (std::size_t s = 0; s < sides.size(); ++s) {
    if (sides[s].used) continue;
    Ring ring = WithoutStraightPoints(FollowRing(decomposition, sides, s));
    if (ring.size() < 3) continue;
    const double area = SignedArea(ring);
    // Furniture standing free in a room is in the room: its outline follows the walls.
    if (area < 0.0 && -area <= kLargestFurniture) continue;
    rings.emplace_back(area, std::move(ring));
  }
  // Outer rings (positive) before holes, each kind largest first.
  std::stable_sort(rings.begin(), rings.end(), [](const auto& a, const auto& b) {
    if ((a.first > 0.0) != (b.first > 0.0)) return a.first > 0.0;
    return std::abs(a.first) > std::abs(b.first);
  });
  std::vector<Ring> result;
  result.reserve(rings.size());
  for (auto& [area, ring] : rings) result.push_back(std::move(ring));
  return result;
}

}  // namespace

std::vector<std::vector<Ring>> RoomOutlines(const ConvexDecomposition& decomposition, const PieceGraph& graph,
                                            const std::vector<int>& groupOfPiece, int groupCount) {
  std::vector<std::vector<DirectedSide>> sides(static_cast<std::size_t>(groupCount));
  auto groupOf = [&groupOfPiece](int piece) { return piece < 0 ? -1 : groupOfPiece[piece]; };
  for (const GraphEdge& edge : decomposition.edges) {
    const EdgeSides pieces = SidesOf(graph, edge);
    const int a = groupOf(pieces.a);
    const int b = groupOf(pieces.b);
    // Edge kind plays no part here: a wall with the same group on both sides is no boundary, nor
    // is an edge between two pieces without a group.
    if (a == b) continue;
    const Vec2& first = decomposition.points[edge.first].position;
    const Vec2 along = decomposition.points[edge.second].position - first;
    for (const int piece : {pieces.a, pieces.b}) {
      const int group = groupOf(piece);
      if (group < 0) continue;
      // For an edge from (0, 0) to (2, 0), a piece centred at (1, 1) gives 2 and keeps the
      // direction; one at (1, -1) gives -2 and reverses it. Two groups sharing an edge therefore
      // get it in opposite directions.
      const bool onLeft = Cross(along, decomposition.pieces[piece].centre - first) > 0.0;
      sides[group].push_back(onLeft ? DirectedSide{edge.first, edge.second} : DirectedSide{edge.second, edge.first});
    }
  }
  std::vector<std::vector<Ring>> outlines(sides.size());
  for (std::size_t g = 0; g < sides.size(); ++g) outlines[g] = ChainRings(decomposition, std::move(sides[g]));
  return outlines;
}

}  // namespace atlas
