#include "rooms/room_grouping.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <map>
#include <numeric>
#include <utility>

#include "rooms/cell_cover.h"

namespace atlas {
namespace {

bool IsRoot(const ConvexDecomposition& decomposition, int piece) {
  return decomposition.pieces[piece].mergedInto == -1;
}

// The basin under the cell nearest the piece's vertex mean; -1 when that cell is in none.
int BasinUnderCentre(const ConvexPiece& piece, const cv::Mat& basin, double scale) {
  Vec2 mean;
  for (const Vec2& v : piece.vertices) mean += v;
  mean /= static_cast<double>(piece.vertices.size());
  const int c = std::clamp(static_cast<int>(std::floor(mean.x / scale)), 0, basin.cols - 1);
  const int r = std::clamp(static_cast<int>(std::floor(basin.rows - mean.y / scale)), 0, basin.rows - 1);
  return basin.at<int>(r, c);
}

// A piece in no room: outside the free space.
constexpr int kOutside = -2;

// Per piece, the basin most of its open cell centres lie in, -1 when it holds none; `openCells`
// receives how many open cell centres each piece holds.
std::vector<int> VoteBasins(const ConvexDecomposition& decomposition, const ClearanceBasins& basins, double mapScale,
                            std::vector<int>& openCells) {
  const double scale = mapScale * basins.cell;
  std::vector<int> basinOf(decomposition.pieces.size(), -1);
  openCells.assign(decomposition.pieces.size(), 0);
  std::vector<std::pair<int, int>> votes;  // (basin, cells)
  for (std::size_t p = 0; p < decomposition.pieces.size(); ++p) {
    if (!IsRoot(decomposition, static_cast<int>(p))) continue;
    votes.clear();
    bool holdsCells = false;
    ForEachCellIn(decomposition.pieces[p].vertices, basins.basin.size(), scale, [&](int r, int c) {
      holdsCells = true;
      const int b = basins.basin.at<int>(r, c);
      if (b < 0) return;
      auto found = std::find_if(votes.begin(), votes.end(), [b](const auto& v) { return v.first == b; });
      if (found == votes.end()) {
        votes.emplace_back(b, 1);
      } else {
        ++found->second;
      }
    });
    for (const auto& [basin, cells] : votes) openCells[p] += cells;
    if (!holdsCells) {
      basinOf[p] = BasinUnderCentre(decomposition.pieces[p], basins.basin, scale);
      continue;
    }
    const auto best = std::max_element(votes.begin(), votes.end(), [](const auto& x, const auto& y) {
      return x.second != y.second ? x.second < y.second : x.first > y.first;
    });
    if (best != votes.end()) basinOf[p] = best->first;
  }
  return basinOf;
}

// The free space is one region, so its pieces are one connected part of the piece graph: of the
// parts the robot's network lies in (every part when it lies in none), the one that holds the most
// open cells, or all of them when none holds one. Open cells alone can mislead, since the walls
// are traced simplified and an outside part may hold as many open cell centres as the free
// space's own; a network reduced to what its seed reaches lies in the free space's part alone,
// whatever the radius. Pieces of every other part (the outside of a concave outline, which walls
// enclose) are outside. Obstacles standing in the free space are covered by pieces of its part,
// as the network covers them, and are in its rooms.
void MarkOutside(const ConvexDecomposition& decomposition, const PieceGraph& graph, const std::vector<int>& openCells,
                 const std::vector<int>& networkPieces, std::vector<int>& basinOf) {
  std::vector<int> component(basinOf.size(), -1);
  std::vector<long> open;
  std::vector<int> stack;
  for (std::size_t start = 0; start < basinOf.size(); ++start) {
    if (component[start] >= 0 || !IsRoot(decomposition, static_cast<int>(start))) continue;
    const int id = static_cast<int>(open.size());
    open.push_back(0);
    component[start] = id;
    stack.assign(1, static_cast<int>(start));
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      open[id] += openCells[p];
      for (const PieceNeighbour& n : graph.NeighboursOf(p)) {
        if (component[n.piece] >= 0) continue;
        component[n.piece] = id;
        stack.push_back(n.piece);
      }
    }
  }
  if (open.empty()) return;
  std::vector<bool> candidate(open.size(), false);
  for (const int p : networkPieces) {
    if (p >= 0 && p < static_cast<int>(component.size()) && component[p] >= 0) candidate[component[p]] = true;
  }
  if (std::find(candidate.begin(), candidate.end(), true) == candidate.end()) candidate.assign(open.size(), true);
  int mostOpen = -1;
  for (std::size_t c = 0; c < open.size(); ++c) {
    if (candidate[c] && (mostOpen < 0 || open[c] > open[mostOpen])) mostOpen = static_cast<int>(c);
  }
  std::vector<bool> inside = candidate;
  if (open[mostOpen] > 0) {
    inside.assign(open.size(), false);
    inside[mostOpen] = true;
  }
  for (std::size_t p = 0; p < basinOf.size(); ++p) {
    if (component[p] >= 0 && !inside[component[p]]) basinOf[p] = kOutside;
  }
}

// Pieces in no basin take the basin of the neighbour they share most side with, until none
// changes. Pieces that still have none lie where the cells see no open space (a passage
// narrower than a cell): each connected group of them is a basin of its own, numbered from
// `basinCount` on. Pieces outside are in no basin.
void FillUnassigned(const ConvexDecomposition& decomposition, const PieceGraph& graph, std::vector<int>& basinOf,
                    int& basinCount) {
  // Round by round from the assigned pieces outwards, each round deciding from the one before.
  std::vector<int> frontier;
  for (std::size_t p = 0; p < basinOf.size(); ++p) {
    if (basinOf[p] != -1 || !IsRoot(decomposition, static_cast<int>(p))) continue;
    for (const PieceNeighbour& n : graph.NeighboursOf(p)) {
      if (basinOf[n.piece] >= 0) {
        frontier.push_back(static_cast<int>(p));
        break;
      }
    }
  }
  std::vector<std::pair<int, int>> decided;  // (piece, basin)
  std::vector<bool> queued(basinOf.size(), false);
  while (!frontier.empty()) {
    decided.clear();
    for (const int p : frontier) {
      double best = -1.0;
      int basin = -1;
      for (const PieceNeighbour& n : graph.NeighboursOf(p)) {
        if (basinOf[n.piece] >= 0 && n.shared > best) {
          best = n.shared;
          basin = basinOf[n.piece];
        }
      }
      if (basin >= 0) decided.emplace_back(p, basin);
    }
    for (const auto& [p, basin] : decided) basinOf[p] = basin;
    frontier.clear();
    for (const auto& [p, basin] : decided) {
      for (const PieceNeighbour& n : graph.NeighboursOf(p)) {
        if (basinOf[n.piece] != -1 || queued[n.piece]) continue;
        queued[n.piece] = true;
        frontier.push_back(n.piece);
      }
    }
  }
  std::vector<int> stack;
  for (std::size_t start = 0; start < basinOf.size(); ++start) {
    if (basinOf[start] != -1 || !IsRoot(decomposition, static_cast<int>(start))) continue;
    const int basin = basinCount++;
    basinOf[start] = basin;
    stack.assign(1, static_cast<int>(start));
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      for (const PieceNeighbour& n : graph.NeighboursOf(p)) {
        if (basinOf[n.piece] != -1) continue;
        basinOf[n.piece] = basin;
        stack.push_back(n.piece);
      }
    }
  }
  for (int& basin : basinOf) basin = std::max(basin, -1);
}

struct Part {
  int basin = -1;
  double area = 0.0;
  std::map<int, double> shared;  // neighbouring part -> metres of shared sides
};

// The connected parts of each basin's pieces.
std::vector<Part> SplitIntoParts(const ConvexDecomposition& decomposition, const PieceGraph& graph,
                                 const std::vector<int>& basinOf, std::vector<int>& partOf) {
  std::vector<Part> parts;
  partOf.assign(basinOf.size(), -1);
  std::vector<int> stack;
  for (std::size_t start = 0; start < basinOf.size(); ++start) {
    if (basinOf[start] < 0 || partOf[start] >= 0) continue;
    const int part = static_cast<int>(parts.size());
    parts.push_back({basinOf[start], 0.0, {}});
    partOf[start] = part;
    stack.assign(1, static_cast<int>(start));
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      parts[part].area += decomposition.pieces[p].area;
      for (const PieceNeighbour& n : graph.NeighboursOf(p)) {
        if (basinOf[n.piece] != basinOf[p] || partOf[n.piece] >= 0) continue;
        partOf[n.piece] = part;
        stack.push_back(n.piece);
      }
    }
  }
  for (std::size_t p = 0; p < basinOf.size(); ++p) {
    if (partOf[p] < 0) continue;
    for (const PieceNeighbour& n : graph.NeighboursOf(p)) {
      if (partOf[n.piece] >= 0 && partOf[n.piece] != partOf[p]) parts[partOf[p]].shared[partOf[n.piece]] += n.shared;
    }
  }
  return parts;
}

class PartForest {
 public:
  explicit PartForest(std::size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), 0); }
  int Find(int p) {
    while (parent[p] != p) {
      parent[p] = parent[parent[p]];
      p = parent[p];
    }
    return p;
  }
  std::vector<int> parent;
};

// Fragments and parts too small for a room join the neighbour they share most side with.
void MergeSmallParts(std::vector<Part>& parts, PartForest& forest) {
  std::vector<double> largestOfBasin;
  for (const Part& part : parts) {
    if (part.basin >= static_cast<int>(largestOfBasin.size())) largestOfBasin.resize(part.basin + 1, 0.0);
    largestOfBasin[part.basin] = std::max(largestOfBasin[part.basin], part.area);
  }
  std::vector<int> order(parts.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&parts](int a, int b) { return parts[a].area < parts[b].area; });
  std::vector<bool> fragment(parts.size());
  for (std::size_t k = 0; k < parts.size(); ++k) fragment[k] = parts[k].area < largestOfBasin[parts[k].basin];
  for (int k : order) {
    const int part = forest.Find(k);
    if (part != k) continue;
    if (!fragment[part] && parts[part].area >= kSmallestRoom) continue;
    int into = -1;
    double best = -1.0;
    for (const auto& [other, length] : parts[part].shared) {
      const int root = forest.Find(other);
      if (root != part && length > best) {
        best = length;
        into = root;
      }
    }
    if (into < 0) continue;
    forest.parent[part] = into;
    parts[into].area += parts[part].area;
    for (const auto& [other, length] : parts[part].shared) {
      const int root = forest.Find(other);
      if (root != into) parts[into].shared[root] += length;
    }
    parts[part].shared.clear();
  }
}

}  // namespace

PieceGroups GroupPiecesIntoRooms(const ConvexDecomposition& decomposition, const PieceGraph& graph,
                                 const ClearanceBasins& basins, double scale, const std::vector<int>& networkPieces) {
  std::vector<int> openCells;
  std::vector<int> basinOf = VoteBasins(decomposition, basins, scale, openCells);
  MarkOutside(decomposition, graph, openCells, networkPieces, basinOf);
  int basinCount = static_cast<int>(basins.peak.size());
  FillUnassigned(decomposition, graph, basinOf, basinCount);
  std::vector<double> peak = basins.peak;
  peak.resize(static_cast<std::size_t>(basinCount), 0.0);
  std::vector<int> partOf;
  std::vector<Part> parts = SplitIntoParts(decomposition, graph, basinOf, partOf);
  PartForest forest(parts.size());
  MergeSmallParts(parts, forest);

  // A part too small for a room that has no room beside it is a sliver along the walls; the
  // largest part is a room whatever its size.
  int largest = -1;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const int part = static_cast<int>(k);
    if (forest.Find(part) == part && (largest < 0 || parts[k].area > parts[largest].area)) largest = part;
  }
  std::vector<bool> dropped(parts.size(), false);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const int part = static_cast<int>(k);
    dropped[k] = part != largest && forest.Find(part) == part && parts[k].area < kSmallestRoom;
  }
  PieceGroups groups;
  std::vector<int> groupOfPart(parts.size(), -1);
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const int root = forest.Find(static_cast<int>(k));
    if (dropped[root]) continue;
    if (groupOfPart[root] < 0) {
      groupOfPart[root] = groups.count++;
      groups.clearance.push_back(0.0);
    }
    groupOfPart[k] = groupOfPart[root];
    groups.clearance[groupOfPart[k]] = std::max(groups.clearance[groupOfPart[k]], peak[parts[k].basin]);
  }
  groups.groupOfPiece.assign(decomposition.pieces.size(), -1);
  for (std::size_t p = 0; p < partOf.size(); ++p) {
    if (partOf[p] >= 0) groups.groupOfPiece[p] = groupOfPart[partOf[p]];
  }
  return groups;
}

}  // namespace atlas
