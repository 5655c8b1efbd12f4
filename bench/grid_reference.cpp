/*
 * Paints the subareas into a byte image, turns each cell's distance to the nearest blocked cell
 * into a clear flag, and measures paths by a search over the clear cells. The constructor does the
 * painting once, in the order fill, optional walls, distance transform, flags, because each step
 * reads the result of the one before. ShortestLength works on flat cell indices (row * columns +
 * column) and uses LineOfSight to confirm parents. Its cost, parent and mark arrays stay allocated
 * between calls and are told apart by a round number, so one object can run only one search at a
 * time.
 */
#include "bench/grid_reference.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace atlas::bench {

namespace {

// Whether the side a-b of `subarea` lies along one of its links' borders.
bool AlongALink(const Subarea& subarea, const Vec2& a, const Vec2& b) {
  for (const SubareaLink& link : subarea.links) {
    const WallSegment& border = link.border;
    const double length = border.Length();
    // A border without length would divide by zero in the two measures below.
    if (!(length > 0.0)) continue;
    const auto off = [&](const Vec2& p) {
      const Vec2 d = p - border.start;
      return std::fabs(border.direction.x * d.y - border.direction.y * d.x) / length;
    };
    // Position along the border, 0 at its start and 1 at its end, for a direction as long as the
    // border itself. On a 2 m border, a point 1 m along gives 2 * 1 / 4 = 0.5.
    const auto along = [&](const Vec2& p) {
      return (p - border.start).Dot(border.direction.x, border.direction.y) / (length * length);
    };
    if (off(a) > 1e-6 || off(b) > 1e-6) continue;
    const double t0 = std::min(along(a), along(b));
    const double t1 = std::max(along(a), along(b));
    // Overlap over part of the border is enough. A side on the same straight line that only
    // touches the border's end, with t0 = 1, does not count.
    if (t1 > 1e-9 && t0 < 1.0 - 1e-9) return true;
  }
  return false;
}

}  // namespace

GridReference::GridReference(const SubareaList& list, double cellSize, double radius, bool closeUnlinked)
    : cell(cellSize) {
  const SubareaSequence& subareas = list.Subareas();
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Subarea& s : subareas)
    for (const Vec2& v : s.vertices) {
      x0 = std::min(x0, v.x);
      y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
    }
  // A border of two cells, so that the outside counts as blocked.
  origin = Vec2(x0 - 2 * cell, y0 - 2 * cell);
  // Two spare cells on each side make the 4: subareas 1 m wide at 0.05 m per cell take 20 + 4 = 24
  // columns.
  columns = static_cast<int>(std::ceil((x1 - x0) / cell)) + 4;
  rows = static_cast<int>(std::ceil((y1 - y0) / cell)) + 4;
  network = cv::Mat::zeros(rows, columns, CV_8U);
  // Sub-cell precision: a cell is on the network when its centre is.
  constexpr int kShift = 8;
  for (const Subarea& s : subareas) {
    // fillConvexPoly needs a convex outline, so other subareas are not painted.
    if (!s.IsConvex() || s.vertices.size() < 3) continue;
    std::vector<cv::Point> corners;
    // OpenCV puts whole coordinates at pixel centres, hence the half cell taken off. The leftmost
    // vertex lies 2 cells from the origin and becomes 1.5 * 256 = 384.
    for (const Vec2& v : s.vertices)
      corners.emplace_back(static_cast<int>(std::lround(((v.x - origin.x) / cell - 0.5) * (1 << kShift))),
                           static_cast<int>(std::lround(((v.y - origin.y) / cell - 0.5) * (1 << kShift))));
    cv::fillConvexPoly(network, corners, cv::Scalar(255), cv::LINE_8, kShift);
  }
  // Walls go in after all fills, since a neighbour's fill would paint over them.
  if (closeUnlinked) {
    const auto cellPoint = [&](const Vec2& v) {
      return cv::Point(static_cast<int>(std::lround(((v.x - origin.x) / cell - 0.5) * (1 << kShift))),
                       static_cast<int>(std::lround(((v.y - origin.y) / cell - 0.5) * (1 << kShift))));
    };
    for (const Subarea& s : subareas) {
      const std::size_t n = s.vertices.size();
      for (std::size_t k = 0; k < n; ++k) {
        const Vec2& a = s.vertices[k];
        const Vec2& b = s.vertices[(k + 1) % n];
        if (AlongALink(s, a, b)) continue;
        // A side with a subarea beyond it, but no link: closed. Sides on the network's outline
        // are left as they are.
        const Vec2 middle = (a + b) * 0.5;
        Vec2 out(b.y - a.y, a.x - b.x);
        out.Normalise();
        const Vec2 probe = middle + out * 1e-3;
        const Vec2 other = middle - out * 1e-3;
        // The side is judged at its middle, 1 mm to either hand. Testing both hands makes the
        // winding of the vertices irrelevant.
        const bool beyond = list.IndexAt(probe.x, probe.y) >= 0 && list.IndexAt(other.x, other.y) >= 0;
        if (beyond) cv::line(network, cellPoint(a), cellPoint(b), cv::Scalar(0), 1, cv::LINE_8, kShift);
      }
    }
  }
  cv::Mat distance;
  cv::distanceTransform(network, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  // With cells of 0.05 m and a radius of 0.3 m, a distance of 7 cells passes (6.5 * 0.05 = 0.325)
  // and one of 6 fails (0.275).
  clear.assign(static_cast<std::size_t>(columns) * rows, 0);
  // The distance runs from cell centre to the nearest blocked centre; the wall lies half a cell
  // nearer.
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x)
      clear[y * columns + x] = (distance.at<float>(y, x) - 0.5) * cell >= radius ? 1 : 0;
  cost.assign(clear.size(), 0.0);
  parent.assign(clear.size(), -1);
  // Zero means "no round yet": the first search already runs as round 1.
  stamp.assign(clear.size(), 0);
  done.assign(clear.size(), 0);
}

bool GridReference::Clear(const Vec2& p) const {
  // floor, not a plain cast: a point just left of the origin must land in column -1, which
  // ClearCell rejects, and not in column 0.
  return ClearCell(static_cast<int>(std::floor((p.x - origin.x) / cell)),
                   static_cast<int>(std::floor((p.y - origin.y) / cell)));
}

bool GridReference::LineOfSight(int a, int b) const {
  // Every cell the segment between the centres passes through, walked cell by cell.
  int x = a % columns, y = a / columns;
  const int xb = b % columns, yb = b / columns;
  const int dx = std::abs(xb - x), dy = std::abs(yb - y);
  const int sx = xb > x ? 1 : -1, sy = yb > y ? 1 : -1;
  long error = static_cast<long>(dx) - dy;
  // A straight move uses one step and a diagonal two, so the walk ends exactly on b. From (0, 0)
  // to (2, 1) it goes to (1, 0), then diagonally to (2, 1), testing (2, 0) and (1, 1) on the way.
  int steps = dx + dy;
  if (!ClearCell(x, y)) return false;
  for (; steps > 0; --steps) {
    const long twice = 2 * error;
    if (twice > -static_cast<long>(dy) && twice < dx) {
      // Through a corner: both cells beside it must be clear.
      if (!ClearCell(x + sx, y) || !ClearCell(x, y + sy)) return false;
      error += dx - dy;
      x += sx;
      y += sy;
      --steps;
    } else if (twice > -static_cast<long>(dy)) {
      error -= dy;
      x += sx;
    } else {
      error += dx;
      y += sy;
    }
    if (!ClearCell(x, y)) return false;
  }
  return true;
}

double GridReference::ShortestLength(const Vec2& start, const Vec2& goal) {
  const int sx = static_cast<int>(std::floor((start.x - origin.x) / cell));
  const int sy = static_cast<int>(std::floor((start.y - origin.y) / cell));
  const int gx = static_cast<int>(std::floor((goal.x - origin.x) / cell));
  const int gy = static_cast<int>(std::floor((goal.y - origin.y) / cell));
  if (!ClearCell(sx, sy) || !ClearCell(gx, gy)) return -1.0;
  const int s = sy * columns + sx;
  const int g = gy * columns + gx;
  // Past this point the chain has at least two cells, which the replacement of its ends below
  // relies on.
  if (s == g) return (goal - start).Length();
  // A new round makes all earlier marks stale without refilling the arrays.
  ++round;
  // Centres, costs and distances are in cells during the search; metres return only when the chain
  // is built.
  const auto centre = [&](int c) {
    const int row = c / columns;
    const int column = c - row * columns;
    return Vec2(column + 0.5, row + 0.5);
  };
  const auto distance = [&](int a, int b) { return (centre(a) - centre(b)).Length(); };
  const auto touch = [&](int c) {
    if (stamp[c] != round) {
      stamp[c] = round;
      cost[c] = std::numeric_limits<double>::infinity();
    }
  };
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  touch(s);
  cost[s] = 0.0;
  // The start is its own parent, so its neighbours inherit it as theirs.
  parent[s] = s;
  open.emplace(distance(s, g), s);
  const int dxs[8] = {1, -1, 0, 0, 1, 1, -1, -1};
  const int dys[8] = {0, 0, 1, -1, 1, -1, 1, -1};
  while (!open.empty()) {
    const int u = open.top().second;
    open.pop();
    // A cell is queued again whenever its cost drops; the leftover entries are skipped here.
    if (done[u] == round) continue;
    const int ux = u % columns, uy = u / columns;
    if (u != s && !LineOfSight(parent[u], u)) {
      // The lazy parent does not see u: take the best finished neighbour instead.
      double best = std::numeric_limits<double>::infinity();
      for (int k = 0; k < 8; ++k) {
        const int n = (uy + dys[k]) * columns + ux + dxs[k];
        // ClearCell comes first because n is no valid index for a cell off the grid. At least one
        // neighbour qualifies: the finished one that queued u.
        if (!ClearCell(ux + dxs[k], uy + dys[k]) || done[n] != round) continue;
        if (k >= 4 && (!ClearCell(ux + dxs[k], uy) || !ClearCell(ux, uy + dys[k]))) continue;
        if (cost[n] + distance(n, u) < best) {
          best = cost[n] + distance(n, u);
          parent[u] = n;
        }
      }
      cost[u] = best;
    }
    done[u] = round;
    if (u == g) break;
    for (int k = 0; k < 8; ++k) {
      const int vx = ux + dxs[k], vy = uy + dys[k];
      if (!ClearCell(vx, vy)) continue;
      // No diagonal move past a blocked corner. This also stops paths slipping through a one-cell
      // wall drawn in diagonal steps.
      if (k >= 4 && (!ClearCell(vx, uy) || !ClearCell(ux, vy))) continue;
      const int v = vy * columns + vx;
      // Must precede the comparison below, or a cost from an earlier search could win.
      touch(v);
      if (done[v] == round) continue;
      // v is offered u's parent, not u, without a sight check. That check waits until v is taken
      // from the queue, which saves it for cells never taken.
      const int from = parent[u];
      const double candidate = cost[from] + distance(from, v);
      if (candidate < cost[v]) {
        cost[v] = candidate;
        parent[v] = from;
        open.emplace(candidate + distance(v, g), v);
      }
    }
  }
  if (done[g] != round) return -1.0;
  // The chain of cell centres, with the true start and goal at its ends.
  std::vector<Vec2> points;
  // Collected from goal to start, which is why the goal replaces the front and the start the back.
  for (int c = g; c != s; c = parent[c]) points.push_back(origin + centre(c) * cell);
  points.push_back(origin + centre(s) * cell);
  points.front() = goal;
  points.back() = start;
  double length = 0.0;
  for (std::size_t k = 1; k < points.size(); ++k) length += (points[k] - points[k - 1]).Length();
  return length;
}

}  // namespace atlas::bench
