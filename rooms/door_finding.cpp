/*
 * Turns the sides shared by pieces of different rooms into numbered doors. FindDoors collects the
 * edges of each pair of rooms, ChainsOf splits them into connected runs, and MakeDoor measures one
 * run, by NarrowestCut if it finds a side and otherwise from the run's own points. Edges, points
 * and pieces travel between these functions as indices into the decomposition, which is only read.
 * Numbers are given last, once the doors of all pairs stand in their final order.
 */
#include "rooms/door_finding.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

namespace atlas {
namespace {

struct DoorSide {
  int roomA = 0;
  int roomB = 0;
  int edge = -1;
};

// Points visited entries at their grandparents on the way up, which shortens later lookups without
// changing any set's root.
int FindSet(std::vector<int>& parent, int k) {
  while (parent[k] != k) {
    parent[k] = parent[parent[k]];
    k = parent[k];
  }
  return k;
}

// The edges of one pair of rooms, in chains that share points.
std::vector<std::vector<int>> ChainsOf(const ConvexDecomposition& decomposition, const std::vector<int>& edges) {
  // The sets hold positions in `edges`, not edge indices. Edges with the points (1,2), (5,6) and
  // (2,3) give two chains: the third finds point 2 held by the first and joins it, while the
  // second stays alone.
  std::vector<int> parent(edges.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::map<int, int> edgeAtPoint;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    const GraphEdge& edge = decomposition.edges[edges[k]];
    for (const int point : {edge.first, edge.second}) {
      // Only the first edge seen at a point is recorded; joining each later one to it is enough to
      // connect them all.
      const auto [at, added] = edgeAtPoint.emplace(point, static_cast<int>(k));
      if (!added) parent[FindSet(parent, static_cast<int>(k))] = FindSet(parent, at->second);
    }
  }
  std::map<int, std::vector<int>> chains;
  for (std::size_t k = 0; k < edges.size(); ++k) chains[FindSet(parent, static_cast<int>(k))].push_back(edges[k]);
  std::vector<std::vector<int>> result;
  for (auto& [root, chain] : chains) result.push_back(std::move(chain));
  return result;
}

// The borders of the network's links across `edge`, between the subareas `a` and `b`.
void AddLinkBorders(const WallSegment& side, int a, int b, const SubareaSequence& network,
                    const std::map<int, int>& positionOfId, std::vector<WallSegment>& borders) {
  // Piece indices are looked up as subarea ids. When either piece has no subarea in the network,
  // the edge adds no border.
  const auto found = positionOfId.find(a);
  if (found == positionOfId.end() || positionOfId.count(b) == 0) return;
  for (const SubareaLink& link : network[found->second].links) {
    // The link may run along the side in either direction, and its border is kept in the link's
    // own direction.
    if (link.id == b && (link.border == side || link.border == side.Reversed())) {
      borders.push_back(link.border);
      return;
    }
  }
}

// The shortest side from wall to wall of the pieces on either side of the chain that touches the
// chain: the cut across the passage at its narrowest; -1 when there is none.
int NarrowestCut(const ConvexDecomposition& decomposition, const PieceGraph& graph, const std::vector<int>& chain,
                 const std::vector<int>& points, const std::vector<bool>& onWall) {
  // `points` must be sorted for the binary searches below. One end on the chain is enough, so the
  // chain's own edges compete too when both their ends lie on walls.
  int narrowest = -1;
  double shortest = 0.0;
  for (const int e : chain) {
    const EdgeSides pieces = SidesOf(graph, decomposition.edges[e]);
    for (const int piece : {pieces.a, pieces.b}) {
      if (piece < 0) continue;
      for (const int side : decomposition.pieces[piece].edges) {
        const GraphEdge& edge = decomposition.edges[side];
        if (edge.kind == WallEdge || !onWall[edge.first] || !onWall[edge.second]) continue;
        if (!std::binary_search(points.begin(), points.end(), edge.first) &&
            !std::binary_search(points.begin(), points.end(), edge.second)) {
          continue;
        }
        const double length = decomposition.EdgeSegment(side).Length();
        // Equal lengths go to the lower edge index, so the choice does not depend on the order in
        // which pieces are visited.
        if (narrowest < 0 || length < shortest || (length == shortest && side < narrowest)) {
          narrowest = side;
          shortest = length;
        }
      }
    }
  }
  return narrowest;
}

// Fills in the sides, link borders, width and position; the caller sets the rooms and the number.
Door MakeDoor(const ConvexDecomposition& decomposition, const PieceGraph& graph, const std::vector<int>& chain,
              const std::vector<bool>& onWall, const SubareaSequence& network,
              const std::map<int, int>& positionOfId) {
  Door door;
  std::vector<int> points;
  for (const int e : chain) {
    const GraphEdge& edge = decomposition.edges[e];
    points.push_back(edge.first);
    points.push_back(edge.second);
    const WallSegment side = decomposition.EdgeSegment(e);
    door.sides.push_back(side);
    const EdgeSides pieces = SidesOf(graph, edge);
    AddLinkBorders(side, pieces.a, pieces.b, network, positionOfId, door.linkBorders);
  }
  // Edges that meet push their common point twice; sorting brings the copies together for removal
  // and gives NarrowestCut the order it needs.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  const int cut = NarrowestCut(decomposition, graph, chain, points, onWall);
  if (cut >= 0) {
    const WallSegment across = decomposition.EdgeSegment(cut);
    door.width = across.Length();
    door.position = across.Midpoint();
    return door;
  }
  // Starting below zero lets even a pair at distance 0 set the position. For points at (0,0),
  // (3,0) and (3,4) the width is 5 and the position (1.5, 2).
  double widest = -1.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      const Vec2& p = decomposition.points[points[i]].position;
      const Vec2& q = decomposition.points[points[j]].position;
      const double width = (q - p).Length();
      if (width > widest) {
        widest = width;
        door.width = width;
        door.position = (p + q) * 0.5;
      }
    }
  }
  return door;
}

}  // namespace

std::vector<Door> FindDoors(const ConvexDecomposition& decomposition, const PieceGraph& graph,
                            const std::vector<int>& roomOfPiece, const SubareaSequence& network) {
  std::map<std::pair<int, int>, std::vector<int>> edgesOfPair;
  for (std::size_t e = 0; e < decomposition.edges.size(); ++e) {
    const GraphEdge& edge = decomposition.edges[e];
    if (edge.kind == WallEdge) continue;
    const EdgeSides pieces = SidesOf(graph, edge);
    if (pieces.a < 0 || pieces.b < 0) continue;
    const int a = roomOfPiece[pieces.a];
    const int b = roomOfPiece[pieces.b];
    // Room 0 means no room, so a side next to an unassigned piece is no door.
    if (a == b || a == 0 || b == 0) continue;
    // Ordering the pair puts an edge from room 3 to room 1 under the same key as one from 1 to 3,
    // and makes roomA the smaller number.
    edgesOfPair[{std::min(a, b), std::max(a, b)}].push_back(static_cast<int>(e));
  }
  std::vector<bool> onWall(decomposition.points.size(), false);
  for (const GraphEdge& edge : decomposition.edges) {
    if (edge.kind != WallEdge) continue;
    onWall[edge.first] = true;
    onWall[edge.second] = true;
  }
  std::map<int, int> positionOfId;
  for (std::size_t s = 0; s < network.size(); ++s) positionOfId.emplace(network[s].Id(), static_cast<int>(s));

  std::vector<Door> doors;
  for (const auto& [rooms, edges] : edgesOfPair) {
    std::vector<Door> ofPair;
    for (const std::vector<int>& chain : ChainsOf(decomposition, edges)) {
      ofPair.push_back(MakeDoor(decomposition, graph, chain, onWall, network, positionOfId));
      ofPair.back().roomA = rooms.first;
      ofPair.back().roomB = rooms.second;
    }
    std::sort(ofPair.begin(), ofPair.end(), [](const Door& x, const Door& y) {
      // The map's y grows upwards, so it is negated to put the top first: a door at (1,7) comes
      // before one at (4,2).
      return std::make_tuple(-x.position.y, x.position.x) < std::make_tuple(-y.position.y, y.position.x);
    });
    for (Door& door : ofPair) doors.push_back(std::move(door));
  }
  for (std::size_t d = 0; d < doors.size(); ++d) doors[d].number = static_cast<int>(d) + 1;
  return doors;
}

}  // namespace atlas
