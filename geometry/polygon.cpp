/*
 * Builds outlines, judges their convexity by the sum of their angles, and joins two that share a
 * side. The public constructor runs the test and fills area and centre only if it passes, while
 * PassedConvexTest takes the verdict from its caller. Both merges find the shared vertices, let
 * Merged splice the outlines, and replace the whole value on success. Contains relies on the
 * stored verdict and centre, so code that edits `vertices` directly leaves them stale.
 */
#include "geometry/polygon.h"

#include <algorithm>
#include <cmath>

#include "geometry/wall_segment.h"

namespace atlas {

namespace {

// The single-precision 0.0001 of the original test, widened to double.
constexpr double kAngleSlack = 9.999999747378752e-05;
constexpr double kPi = 3.141592653589793;

// Rotates the outline until it starts at one common vertex and ends at the other.
void RotateToCommonSide(std::vector<Vec2>& outline, const std::vector<Vec2>& common) {
  auto isCommon = [&](const Vec2& v) { return v == common[0] || v == common[1]; };
  for (size_t turns = 0; turns < outline.size() && !isCommon(outline.front()); ++turns) {
    std::rotate(outline.begin(), outline.begin() + 1, outline.end());
  }
  // The front is common by now. If the back is not, the other common vertex comes second, and one
  // more turn puts the pair at the two ends: with A and B common, A, B, C becomes B, C, A.
  if (!isCommon(outline.back())) std::rotate(outline.begin(), outline.begin() + 1, outline.end());
}

}  // namespace

Polygon::Polygon(std::vector<Vec2> outline) : vertices(std::move(outline)) {
  convex = CheckConvex(vertices);
  if (!convex) return;
  area = FanArea(vertices);
  Vec2 sum;
  for (const Vec2& v : vertices) sum += v;
  centre = Vec2(sum.x / vertices.size(), sum.y / vertices.size());
}

Polygon Polygon::ConvexTriangle(const Vec2& a, const Vec2& b, const Vec2& c) { return PassedConvexTest({a, b, c}); }

// Needs at least three vertices, as CheckConvex does; an empty outline would divide zero by zero
// for the centre. Keep the sums in step with the constructor's.
Polygon Polygon::PassedConvexTest(std::vector<Vec2> outline) {
  Polygon polygon;
  polygon.vertices = std::move(outline);
  polygon.convex = true;
  polygon.area = FanArea(polygon.vertices);
  Vec2 sum;
  for (const Vec2& v : polygon.vertices) sum += v;
  polygon.centre = Vec2(sum.x / polygon.vertices.size(), sum.y / polygon.vertices.size());
  return polygon;
}

bool Polygon::CheckConvex(const std::vector<Vec2>& outline) {
  const size_t n = outline.size();
  if (n < 3) return false;
  std::vector<double> angles(n);
  for (size_t i = 0; i < n; ++i) angles[i] = VertexAngle(outline[(i + n - 1) % n], outline[i], outline[(i + 1) % n]);
  return AnglesPassConvexTest(angles);
}

double Polygon::VertexAngle(const Vec2& previous, const Vec2& here, const Vec2& next) {
  Vec2 a = previous - here;
  Vec2 b = next - here;
  a.Normalise();
  b.Normalise();
  // Rounding can push the cosine of two unit vectors past +-1, which would make the sum undefined.
  return std::acos(std::clamp(a.Dot(b.x, b.y), -1.0, 1.0));
}

bool Polygon::AnglesPassConvexTest(const std::vector<double>& angles) {
  const size_t n = angles.size();
  if (n < 3) return false;
  // Summed from the second vertex round to the first, the order of the original test.
  double sum = 0.0;
  for (size_t i = 1; i <= n; ++i) sum += angles[i % n];
  // A reflex corner is measured by its smaller side, so the sum falls short. A dart with corners
  // of 30, 30, 30 and 270 degrees measures 180 instead of 360 and fails.
  return !(sum < (static_cast<double>(n) - 2.0) * kPi - static_cast<double>(n) * kAngleSlack);
}

double Polygon::FanArea(const std::vector<Vec2>& outline) {
  const size_t n = outline.size();
  if (n < 3) return 0.0;
  double area = 0.0;
  const Vec2& apex = outline[0];
  for (size_t k = 1; k + 1 < n; ++k) {
    const Vec2& b = outline[k];
    const Vec2& c = outline[k + 1];
    // The absolute value makes either orientation give the same area; a unit square adds two
    // halves to 1.
    area += std::fabs((b.x - apex.x) * (c.y - apex.y) - (b.y - apex.y) * (c.x - apex.x)) / 2.0;
  }
  return area;
}

std::vector<Vec2> Polygon::SharedVertices(const Polygon& other) const {
  std::vector<Vec2> common;
  for (const Vec2& v : vertices) {
    if (std::find(other.vertices.begin(), other.vertices.end(), v) != other.vertices.end()) common.push_back(v);
  }
  return common;
}

Polygon Polygon::Merged(const Polygon& other, const std::vector<Vec2>& common) const {
  // One shared vertex is only a touching corner, and three or more do not name a single side to
  // remove.
  if (common.size() != 2) return Polygon();
  std::vector<Vec2> mine = vertices;
  std::vector<Vec2> theirs = other.vertices;
  RotateToCommonSide(mine, common);
  RotateToCommonSide(theirs, common);
  // The two paths must run in opposite directions along the shared side to chain up. Mine B, C, A
  // and theirs B, D, A turn into B, C, A and A, D, B; dropping each last vertex, which starts the
  // other path, leaves B, C, A, D.
  if (mine.front() == theirs.front()) std::reverse(theirs.begin(), theirs.end());
  mine.pop_back();
  theirs.pop_back();
  mine.insert(mine.end(), theirs.begin(), theirs.end());
  return Polygon(std::move(mine));
}

// Accepts a result that is not convex, whose area and centre are then zero; returns false,
// changing nothing, unless exactly two vertices are shared.
bool Polygon::Merge(const Polygon& other) {
  const std::vector<Vec2> common = SharedVertices(other);
  if (common.size() != 2) return false;
  *this = Merged(other, common);
  return true;
}

bool Polygon::MergeIfConvex(const Polygon& other) {
  if (!convex || !other.convex) return false;
  const std::vector<Vec2> common = SharedVertices(other);
  if (common.size() != 2) return false;
  // Built aside, so a rejected join leaves this polygon as it was.
  Polygon joined = Merged(other, common);
  // The construction has run CheckConvex on the very same outline.
  if (!joined.convex) return false;
  *this = std::move(joined);
  return true;
}

bool Polygon::Contains(double x, double y) const {
  if (!convex) return false;
  // Some side of a convex outline separates an outside point from the centre, so the segment
  // between them crosses it.
  const WallSegment toCentre(Vec2(x, y), centre - Vec2(x, y));
  const size_t n = vertices.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2& a = vertices[i];
    const Vec2& b = vertices[(i + 1) % n];
    const double t = toCentre.CrossingParameter(WallSegment(a.x, a.y, b.x, b.y));
    // The strict bounds let a crossing at either end pass, which keeps boundary points inside.
    if (t > 0.0 && t < 1.0) return false;
  }
  return true;
}

}  // namespace atlas
