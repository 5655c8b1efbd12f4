// Record-by-record comparison of a decomposition with the oracle's, for the property tests and
// the shared-map comparison: the first difference as text, empty when the records are identical.
#pragma once

#include <sstream>
#include <string>

#include "geometry/convex_decomposition.h"
#include "tests/oracle/decomposer_oracle.h"

namespace atlas {
namespace oracle {

inline std::string Describe(const Vec2& p) {
  std::ostringstream text;
  // Seventeen significant digits are enough to tell any two different doubles apart, so
  // coordinates that differ only in the last bit still print differently.
  text.precision(17);
  text << "(" << p.x << ", " << p.y << ")";
  return text.str();
}

// Checks points, then edges, then pieces, and returns at the first mismatch. For points and edges
// the common prefix is compared before the counts, so lists that diverge at point 3 report point 3
// and not merely a different total.
inline std::string FirstDifference(const ConvexDecomposition& fast, const ScanningDecomposer& slow) {
  std::ostringstream text;
  for (size_t i = 0; i < fast.points.size() && i < slow.points.size(); ++i) {
    const GraphPoint &p = fast.points[i], &q = slow.points[i];
    // The message shows positions only, so two equal positions in it mean that cutPoint is what
    // differs.
    if (p.position != q.position || p.cutPoint != q.cutPoint) {
      return "point " + std::to_string(i) + ": " + Describe(p.position) + " vs " + Describe(q.position);
    }
  }
  if (fast.points.size() != slow.points.size()) {
    text << "points: " << fast.points.size() << " vs " << slow.points.size();
    return text.str();
  }
  for (size_t i = 0; i < fast.edges.size() && i < slow.edges.size(); ++i) {
    const GraphEdge &e = fast.edges[i], &f = slow.edges[i];
    if (e.kind != f.kind || e.first != f.first || e.second != f.second || e.sideA != f.sideA || e.sideB != f.sideB) {
      text << "edge " << i << ": {" << e.kind << " " << e.first << " " << e.second << " " << e.sideA << " " << e.sideB
           << "} vs {" << f.kind << " " << f.first << " " << f.second << " " << f.sideA << " " << f.sideB << "}";
      return text.str();
    }
  }
  if (fast.edges.size() != slow.edges.size()) {
    text << "edges: " << fast.edges.size() << " vs " << slow.edges.size();
    return text.str();
  }
  // The counts are settled first here, so the loop below can index both lists by the size of one.
  if (fast.pieces.size() != slow.pieces.size()) {
    text << "pieces: " << fast.pieces.size() << " vs " << slow.pieces.size();
    return text.str();
  }
  for (size_t i = 0; i < fast.pieces.size(); ++i) {
    const ConvexPiece &p = fast.pieces[i], &q = slow.pieces[i];
    // NaN is unequal to itself, so two NaN areas count as equal, while NaN against 2.0 is a
    // difference. The vertex counts must match before the loop below uses k on both lists.
    if (p.vertices.size() != q.vertices.size() || p.convex != q.convex || p.mergedInto != q.mergedInto ||
        p.edges != q.edges || p.centre != q.centre || !(p.area == q.area || (p.area != p.area && q.area != q.area))) {
      return "piece " + std::to_string(i);
    }
    for (size_t k = 0; k < p.vertices.size(); ++k) {
      if (p.vertices[k] != q.vertices[k]) return "piece " + std::to_string(i) + " vertex " + std::to_string(k);
    }
  }
  return "";
}

}  // namespace oracle
}  // namespace atlas
