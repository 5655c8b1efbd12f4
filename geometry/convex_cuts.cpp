// The perpendicular cuts of the decomposition: from graph points onto the walls they face.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "geometry/band_cover.h"
#include "geometry/cut_blockers.h"
#include "geometry/cut_grid.h"
#include "geometry/detail/convex_decomposer.h"
#include "geometry/detail/tolerances.h"

namespace atlas {
namespace detail {

namespace {

// Below this length the band of points square to a wall is wide: such walls face every point.
constexpr double kShortWall = 1e-3;
// Covers the rounding of a slab's midline, far below a cell.
constexpr double kSlabSlack = 1e-9;
// Handing a parked thread its part of the cut pass costs about as much as the candidates of
// this many walls, and as the crossing tests of four times as many candidates.
constexpr long kWallsGrain = 32;
constexpr long kCandidatesGrain = 4 * kWallsGrain;

// Tells the points that lie clearly farther than kSamePoint from a cut's line, with one cross
// product instead of a ShortestConnection: the connection to the segment is no shorter than
// the distance to its line, and both computations round by far less than 1e-12 times the size
// of the coordinates, which the margin covers. Cuts and points with coordinates too large for
// their products to stay finite, or not finite at all, are never cleared.
class LineClearance {
 public:
  explicit LineClearance(const WallSegment& cut) : start(cut.start) {
    const double size = Size(start) + Size(cut.direction);
    const double length = cut.Length();
    usable = size <= kLargest && length > 0.0;
    if (usable) unit = cut.direction / length;
    margin = kSamePoint + kRoundingMargin * (1.0 + size);
  }

  bool Clear(const Vec2& p) const {
    if (!usable || !(Size(p) <= kLargest)) return false;
    const Vec2 offset = p - start;
    return std::fabs(offset.x * unit.y - offset.y * unit.x) > margin + kRoundingMargin * Size(p);
  }

 private:
  static constexpr double kRoundingMargin = 1e-12;
  static constexpr double kLargest = 1e100;
  static double Size(const Vec2& v) { return std::fabs(v.x) + std::fabs(v.y); }

  Vec2 start;
  Vec2 unit;
  double margin = 0.0;
  bool usable = false;
};

}  // namespace

void ConvexDecomposer::AddCuts(const std::vector<WallSegment>& walls) {
  std::vector<int> starts;
  const std::vector<WallSegment> candidates = CutCandidates(walls, starts);
  const std::vector<int> survivors = SurvivingCuts(candidates);
  // A cut adds its own edge and most often splits one other at its foot; the collection then
  // adds at most one edge per side of the triangulation, which has under three sides per point.
  // Room for both now, while the lists are short: reserved again there, they would be copied.
  const int cuts = static_cast<int>(survivors.size());
  graph.ReserveEdges(2 * cuts + 3 * (static_cast<int>(points.size()) + cuts));
  for (int k = 0; k < cuts; ++k) {
    parallel.Stop().ThrowIfAskedAt(k);
    AddCutFrom(starts[survivors[k]], candidates[survivors[k]]);
  }
}

// AddSegment(cut, CutEdge) for a cut that starts exactly at graph point `point`: every point was
// added at least 1e-6 from all points before it, so the look-up of the start would find it.
void ConvexDecomposer::AddCutFrom(int point, const WallSegment& cut) {
  const int foot = AddPoint(cut.End(), CutFlag(CutEdge));
  AddEdge(GraphEdge{CutEdge, point, foot, -1, -1});
}

PassPlan ConvexDecomposer::CutPassPlan(long walls) const { return parallel.Plan(walls, kWallsGrain); }

std::vector<WallSegment> ConvexDecomposer::CutCandidates(const std::vector<WallSegment>& walls,
                                                         std::vector<int>& starts) {
  graph.PlaceInCells();
  const long count = static_cast<long>(walls.size());
  const PassPlan plan = CutPassPlan(count);
  const int workers = plan.workers;
  const CutBlockers blockers(walls, frame, points, pointIndex, parallel);
  // The test of a pair changes nothing, so the pairs are tested wall by wall, on as many
  // workers as there are, and only the candidates are put in point then wall order.
  using Kept = std::pair<std::pair<int, int>, WallSegment>;
  std::vector<std::vector<Kept>> keptBy(workers);
  // Each worker sets up its own marks, on its own thread, when it takes its first block.
  std::vector<std::unique_ptr<CutBlockers::Marks>> marksBy(workers);
  std::vector<BandCover> coverBy(workers);
  parallel.ForBlocks(plan, count, [&](int worker, long first, long last) {
    if (!marksBy[worker]) marksBy[worker] = std::make_unique<CutBlockers::Marks>(blockers);
    CutBlockers::Marks& marks = *marksBy[worker];
    for (int j = static_cast<int>(first); j < last; ++j) {
      // A long wall faces many points: one wall can take as long as a whole block of short ones.
      parallel.Stop().ThrowIfAsked();
      ForPointsFacingWall(walls, j, blockers, marks, coverBy[worker], [&](int s) {
        const Vec2 from = points[s].position;
        const WallSegment cut = walls[j].ShortestConnection(from.x, from.y, 0.0);
        if (IsCutCandidate(s, walls[j], cut, [&] { return blockers.AnyCrossing(marks, s, j, cut); })) {
          keptBy[worker].push_back({{s, j}, cut});
        }
      });
    }
  });
  // Put in point order by counting, then each point's few in wall order.
  std::vector<int> firstOfPoint(points.size() + 1, 0);
  for (const std::vector<Kept>& found : keptBy) {
    for (const Kept& entry : found) ++firstOfPoint[entry.first.first + 1];
  }
  for (size_t s = 0; s + 1 < firstOfPoint.size(); ++s) firstOfPoint[s + 1] += firstOfPoint[s];
  std::vector<const Kept*> ordered(firstOfPoint.back());
  {
    std::vector<int> filled(firstOfPoint.begin(), firstOfPoint.end() - 1);
    for (const std::vector<Kept>& found : keptBy) {
      for (const Kept& entry : found) ordered[filled[entry.first.first]++] = &entry;
    }
  }
  for (size_t s = 0; s + 1 < firstOfPoint.size(); ++s) {
    std::sort(ordered.begin() + firstOfPoint[s], ordered.begin() + firstOfPoint[s + 1],
              [](const Kept* a, const Kept* b) { return a->first.second < b->first.second; });
  }
  std::vector<WallSegment> candidates;
  candidates.reserve(ordered.size());
  starts.clear();
  starts.reserve(ordered.size());
  for (const Kept* entry : ordered) {
    candidates.push_back(entry->second);
    starts.push_back(entry->first.first);
  }
  return candidates;
}

// Calls visit(s) for every point s, each once, whose connection to wall `j` may be square to
// it and is not hidden behind other walls. A connection that reaches the wall beyond an end
// runs to that end point, and its dot product with the wall is the point's distance past the
// end times the wall's length; past kSquare / length (with a margin for rounding) it fails the
// squareness test. So only the points in the band across the wall, widened by that much, can
// pass.
template <typename Visit>
void ConvexDecomposer::ForPointsFacingWall(const std::vector<WallSegment>& walls, int j, const CutBlockers& blockers,
                                           CutBlockers::Marks& marks, BandCover& cover, Visit visit) const {
  const WallSegment& wall = walls[j];
  const double length = wall.Length();
  const bool placed = std::isfinite(wall.start.x) && std::isfinite(wall.start.y) && std::isfinite(length);
  if (!placed || !(length >= kShortWall)) {
    for (int s = 0; s < static_cast<int>(points.size()); ++s) visit(s);
    return;
  }
  const double widening = 3.0 * kSquare / length + kSamePoint;
  const Vec2 unit = wall.direction / length;
  const Vec2& start = wall.start;
  // The band's cells hold points beside it too; kSamePoint in the widening covers the rounding
  // of this projection. A point that is not finite is left to the exact test.
  auto inBand = [&](double along) {
    return !std::isfinite(along) || (along >= -widening && along <= length + widening);
  };
  if (!CoversWithShades(wall)) {
    pointIndex.ForEachInBand(start, unit, -widening, length + widening, [&](int s) {
      if (inBand((points[s].position - start).Dot(unit.x, unit.y))) visit(s);
    });
    return;
  }
  for (int s : pointIndex.Outside()) {
    if (inBand((points[s].position - start).Dot(unit.x, unit.y))) visit(s);
  }
  for (int side : {1, -1}) WalkBandSide(walls, j, blockers, marks, cover, widening, side, visit);
}

// Shades are only claimed for walls and points well inside the margins' range.
bool ConvexDecomposer::CoversWithShades(const WallSegment& wall) const {
  return frame.Magnitude() <= BandCover::kMaxMagnitude && frame.Holds(wall);
}

// Walks one side of the band outward, a slab of one cell's height at a time, collecting the
// walls that hide points as it goes, and stops once everything farther out is hidden. Every
// point of the frame's cells is visited in the one slab its v falls in (v = 0 on side 1).
template <typename Visit>
void ConvexDecomposer::WalkBandSide(const std::vector<WallSegment>& walls, int j, const CutBlockers& blockers,
                                    CutBlockers::Marks& marks, BandCover& cover, double widening, int side,
                                    Visit visit) const {
  const WallSegment& wall = walls[j];
  cover.Reset(wall, widening, side);
  const double length = wall.Length();
  const double h = frame.cellSize;
  // The farthest that a point of the frame lies from the wall's line.
  double farthest = 0.0;
  const double right = frame.left + frame.columns * frame.cellSize, top = frame.bottom + frame.rows * frame.cellSize;
  for (const Vec2& corner :
       {Vec2(frame.left, frame.bottom), Vec2(right, frame.bottom), Vec2(frame.left, top), Vec2(right, top)}) {
    farthest = std::max(farthest, cover.Local(corner).y);
  }
  const int walk = 2 * j + (side == 1 ? 0 : 1);
  const Vec2 unit = wall.direction / length;
  const Vec2 normal = Vec2(-unit.y, unit.x) * static_cast<double>(side);
  for (int k = 0;; ++k) {
    const double low = k * h, high = (k + 1) * h;
    if (low > farthest + h || cover.HidesAllFrom(low)) return;
    const long slab = marks.NextSlab();
    auto inCell = [&](int cell) {
      // A cell near two open parts is looked at once.
      if (!marks.FirstVisitOf(cell, slab)) return true;
      for (int l : blockers.InCell(cell)) {
        if (l != j && marks.FirstLookAt(l, walk))
          cover.AddWall(walls[l], blockers.EndIsPoint(l, 0), blockers.EndIsPoint(l, 1));
      }
      for (int s : pointIndex.InCell(cell)) {
        // v is measured towards the side walked, so a point on the wall's line goes to side 1.
        const Vec2 local = cover.Local(points[s].position);
        if ((side == -1 && local.y == 0.0) || local.y < low || local.y >= high) continue;
        if (local.x < -widening || local.x > length + widening || cover.Hides(local)) continue;
        visit(s);
      }
      return true;
    };
    // Only the parts of the slab not hidden yet; the midline of each, whose reach covers the
    // points within half a slab of it. The walls that lie wholly in the hidden parts would
    // only hide what is hidden already.
    cover.ForEachOpenPart([&](double from, double to) {
      const WallSegment midline(wall.start + unit * from + normal * (0.5 * (low + high)), unit * (to - from));
      frame.ForCellsNearSegment(midline, 0.5 * h + kSlabSlack, inCell);
    });
  }
}

template <typename CrossesOtherWall>
bool ConvexDecomposer::IsCutCandidate(int from, const WallSegment& wall, const WallSegment& cut,
                                      CrossesOtherWall crossesOtherWall) const {
  if (cut.Length() == 0.0) return false;
  if (std::fabs(cut.direction.Dot(wall.direction.x, wall.direction.y)) > kSquare) return false;
  const Vec2 foot = cut.End();
  // The tests below only reject, so they run cheapest and likeliest first: a crossing wall.
  if (crossesOtherWall()) return false;
  // The foot is an existing point already joined to `from`; one look-up finds it.
  const int existing = FindPoint(foot);
  if (existing != -1 && graph.FirstEdgeJoining(from, existing) != -1) return false;
  // A cut through another point would be two cuts; the one from that point is found on its own.
  const LineClearance clearance(cut);
  return !pointIndex.AnyNear(cut, kNearReach, [&](int d) {
    const Vec2& p = points[d].position;
    if (d == from || clearance.Clear(p)) return false;
    return cut.ShortestConnection(p.x, p.y, 0.0).Length() < kSamePoint && p != foot;
  });
}

std::vector<int> ConvexDecomposer::SurvivingCuts(const std::vector<WallSegment>& candidates) const {
  const int count = static_cast<int>(candidates.size());
  const CutGrid grid(frame, candidates, parallel);
  std::vector<double> lengths(count);
  for (int m = 0; m < count; ++m) lengths[m] = candidates[m].Length();
  // Whether a candidate is dropped depends on the candidates alone, so the workers share them
  // out; each writes the verdicts of its own block.
  std::vector<char> dropped(count, 0);
  parallel.ForBlocks(parallel.Plan(count, kCandidatesGrain), count, [&](int, long first, long last) {
    // The candidate that dropped the previous one often drops the next one from the same point
    // too; "some candidate drops this one" does not depend on the order they are tried in.
    int lastDropper = -1;
    for (int m = static_cast<int>(first); m < last; ++m) {
      const WallSegment& cut = candidates[m];
      auto drops = [&](int n) { return n != m && lengths[m] >= lengths[n] && cut.Crosses(candidates[n]); };
      bool isDropped = lastDropper != -1 && drops(lastDropper);
      if (!isDropped) {
        isDropped = grid.AnyCrossing(m, [&](int n) {
          if (!drops(n)) return false;
          lastDropper = n;
          return true;
        });
      }
      dropped[m] = isDropped ? 1 : 0;
    }
  });
  std::vector<int> survivors;
  for (int m = 0; m < count; ++m) {
    if (!dropped[m]) survivors.push_back(m);
  }
  return survivors;
}

}  // namespace detail
}  // namespace atlas
