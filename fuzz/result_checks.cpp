/*
 * Checks results for broken rules and returns the first one found as a text, or an empty string. A
 * decomposition is checked points first, then edges, then pieces, each record by a helper that
 * names its index. A network is checked by collecting ids, testing links against them and matching
 * the kept list against the generated one. Nothing is modified, and the caller decides what a
 * problem leads to.
 */
#include "fuzz/result_checks.h"

#include <cmath>
#include <set>

namespace atlas::fuzz {

namespace {

bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }
// Only -1 stands for no piece; any other negative index is a problem.
bool NoneOrInRange(int index, std::size_t size) { return index == -1 || InRange(index, size); }

std::string EdgeProblem(const ConvexDecomposition& d, int e) {
  const GraphEdge& edge = d.edges[e];
  const std::string name = "edge " + std::to_string(e);
  if (edge.kind != WallEdge && edge.kind != DiagonalEdge && edge.kind != CutEdge) return name + " has no known kind";
  if (!InRange(edge.first, d.points.size()) || !InRange(edge.second, d.points.size())) {
    return name + " names a point that does not exist";
  }
  if (!NoneOrInRange(edge.sideA, d.pieces.size()) || !NoneOrInRange(edge.sideB, d.pieces.size())) {
    return name + " names a side piece that does not exist";
  }
  return std::string();
}

std::string PieceProblem(const ConvexDecomposition& d, int p) {
  const ConvexPiece& piece = d.pieces[p];
  const std::string name = "piece " + std::to_string(p);
  // Requiring a later piece means a chain of merges climbs and must end at a root, with no cycles:
  // piece 2 may merge into 5, but not into 2 or 1.
  if (piece.mergedInto != -1 && !(InRange(piece.mergedInto, d.pieces.size()) && piece.mergedInto > p)) {
    return name + " is merged into a piece that is not a later one";
  }
  // Pieces already merged into another are exempt from the vertex minimum.
  if (piece.mergedInto == -1 && piece.vertices.size() < 3) return name + " is a root with fewer than three vertices";
  for (const int e : piece.edges) {
    if (!InRange(e, d.edges.size())) return name + " names an edge that does not exist";
  }
  return std::string();
}

std::set<int> IdsOf(const SubareaSequence& subareas) {
  std::set<int> ids;
  for (const Subarea& s : subareas) ids.insert(s.Id());
  return ids;
}

// The first subarea of `subareas` with a link outside `ids`, as a text; empty when none.
std::string LinkOutside(const SubareaSequence& subareas, const std::set<int>& ids, const std::string& which) {
  for (const Subarea& s : subareas) {
    for (const SubareaLink& link : s.links) {
      if (ids.count(link.id) == 0) {
        return which + " subarea " + std::to_string(s.Id()) + " links to " + std::to_string(link.id) + " outside it";
      }
    }
  }
  return std::string();
}

}  // namespace

std::string DecompositionProblem(const ConvexDecomposition& d) {
  for (std::size_t i = 0; i < d.points.size(); ++i) {
    const Vec2& p = d.points[i].position;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "point " + std::to_string(i) + " is not finite";
  }
  for (int e = 0; e < static_cast<int>(d.edges.size()); ++e) {
    std::string problem = EdgeProblem(d, e);
    if (!problem.empty()) return problem;
  }
  for (int p = 0; p < static_cast<int>(d.pieces.size()); ++p) {
    std::string problem = PieceProblem(d, p);
    if (!problem.empty()) return problem;
  }
  return std::string();
}

std::string NetworkProblem(const SubareaSequence& generated, const SubareaSequence& kept) {
  const std::set<int> generatedIds = IdsOf(generated);
  std::string problem = LinkOutside(generated, generatedIds, "a generated");
  if (!problem.empty()) return problem;
  std::size_t next = 0;
  // One forward pass over both lists: with generated 1, 2, 3, kept 1, 3 skips 2 and passes, while
  // kept 3, 1 runs off the end looking for 1.
  for (const Subarea& s : kept) {
    while (next < generated.size() && generated[next].Id() != s.Id()) ++next;
    if (next == generated.size()) return "kept subarea " + std::to_string(s.Id()) + " is not a generated one in order";
    // Moves past the match so that one generated entry cannot answer for two kept ones.
    ++next;
  }
  // Tested against the kept ids alone, so a link to a generated but dropped subarea is a problem
  // here.
  return LinkOutside(kept, IdsOf(kept), "a kept");
}

}  // namespace atlas::fuzz
