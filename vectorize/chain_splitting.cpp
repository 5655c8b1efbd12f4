#include "vectorize/chain_splitting.h"

#include <algorithm>
#include <cmath>

#include "geometry/vec2.h"

namespace atlas {
namespace {

// Chains are split in groups of about this many points, which bounds the chains held at once.
constexpr long kGroupPoints = 1L << 16;
// Marking this many points takes about as long as handing a thread its work.
constexpr long kPointsGrain = 4096;

Vec2 ScaledPoint(const PixelPoint& p, double pixelSize) { return Vec2(p.x * pixelSize, p.y * pixelSize); }

Vec2 UnitStep(const PixelPoint& from, const PixelPoint& to) {
  Vec2 step(to.x - from.x, to.y - from.y);
  step.Normalise();
  return step;
}

// Whether each of the points first..last-1 of a chain may end a piece before the chain's last
// point, whatever the length of the piece so far, into mayEnd[0..]: the chain turns sharply
// enough there and the change of the turn peaks at it (IsCorner). The corner test of a point
// reads the turn cosines of the five points around it, so each point's cosine (and those of the
// two beyond either end) is worked out once, into `cosines`.
void MarkPieceEnds(const Chain& chain, int turnWindow, double cornerCosine, int first, int last, char* mayEnd,
                   std::vector<double>& cosines) {
  if (first >= last) return;
  const int n = static_cast<int>(chain.size());
  cosines.resize(static_cast<std::size_t>(last - first) + 4);
  for (int k = first - 2; k < last + 2; ++k) cosines[k - first + 2] = TurnCosine(chain, turnWindow, k);
  const auto cosine = [&](int k) { return cosines[k - first + 2]; };
  // TurnChange, from the cosines.
  const auto change = [&](int k) { return std::fabs((cosine(k - 1) + 1.0) - (cosine(k + 1) + 1.0)); };
  for (int j = first; j < last; ++j) {
    bool ends = false;
    if (j > 0 && j < n - 1 && !(cosine(j) > cornerCosine)) {
      const double here = change(j);
      ends = change(j - 1) < here && change(j + 1) < here;
    }
    mayEnd[j - first] = ends ? 1 : 0;
  }
}

// Appends the walls of a chain, given for each of its points whether it may end a piece; a
// point ends one when the piece then has at least `minimumPoints` points, and the last point
// always does.
void AppendWallsAtCorners(const Chain& chain, const char* mayEnd, double pixelSize, int minimumPoints,
                          std::vector<WallSegment>& walls) {
  const int n = static_cast<int>(chain.size());
  if (n == 0) return;
  Vec2 start = ScaledPoint(chain[0], pixelSize);
  int count = 1;
  for (int j = 1; j < n; ++j) {
    ++count;
    const bool last = j == n - 1;
    if (!last && !(count >= minimumPoints && mayEnd[j])) continue;
    const Vec2 end = ScaledPoint(chain[j], pixelSize);
    walls.emplace_back(start, end - start);
    start = end;
    count = 1;
  }
}

}  // namespace

std::vector<WallSegment> SplitOutline(OutlineImage& outline, int turnWindow, double cornerCosine, double pixelSize,
                                      int& chainCount, const ParallelContext& parallel) {
  std::vector<WallSegment> walls;
  chainCount = 0;
  ChainTracer tracer(outline);
  // The chain buffers and corner marks of a group, kept for the next group.
  std::vector<Chain> group;
  std::vector<long> firstPoint;
  std::vector<char> mayEnd;
  std::vector<std::vector<double>> cosinesBy;  // each worker's turn cosines
  for (bool traced = false; !traced;) {
    int chains = 0;
    long points = 0;
    firstPoint.assign(1, 0);
    while (points < kGroupPoints) {
      if (chains == static_cast<int>(group.size())) group.emplace_back();
      if (!tracer.NextChain(group[chains])) {
        traced = true;
        break;
      }
      points += static_cast<long>(group[chains].size());
      firstPoint.push_back(points);
      ++chains;
    }
    const PassPlan plan = parallel.Plan(points, kPointsGrain);
    // Whether a point may end a piece depends on its neighbours alone, so the workers mark the
    // group's points block by block, also within one long chain; only the cuts, which depend on
    // the cut before, are then made chain by chain.
    mayEnd.assign(points, 0);
    cosinesBy.resize(static_cast<std::size_t>(plan.workers));
    parallel.ForBlocks(plan, points, [&](int worker, long first, long last) {
      int c = static_cast<int>(std::upper_bound(firstPoint.begin(), firstPoint.end(), first) - firstPoint.begin()) - 1;
      // The block's part of each chain it reaches into.
      for (long begin = first; begin < last; ++c) {
        const long end = std::min(last, firstPoint[c + 1]);
        MarkPieceEnds(group[c], turnWindow, cornerCosine, static_cast<int>(begin - firstPoint[c]),
                      static_cast<int>(end - firstPoint[c]), mayEnd.data() + begin, cosinesBy[worker]);
        begin = end;
      }
    });
    // Making the cuts reads each mark once, little beside the marking: on this thread the walls
    // go straight into the list, in order.
    for (int c = 0; c < chains; ++c) {
      AppendWallsAtCorners(group[c], mayEnd.data() + firstPoint[c], pixelSize, kMinimumPiecePoints, walls);
    }
    chainCount += chains;
  }
  // Walls were gathered in chain order, each chain's in its own order: the split order is the reverse.
  std::reverse(walls.begin(), walls.end());
  return walls;
}

std::vector<WallSegment> SplitChain(const Chain& chain, int turnWindow, double cornerCosine, double pixelSize,
                                    int minimumPoints) {
  const int n = static_cast<int>(chain.size());
  std::vector<char> mayEnd(n);
  std::vector<double> cosines;
  MarkPieceEnds(chain, turnWindow, cornerCosine, 0, n, mayEnd.data(), cosines);
  std::vector<WallSegment> walls;
  AppendWallsAtCorners(chain, mayEnd.data(), pixelSize, minimumPoints, walls);
  return walls;
}

PixelPoint ChainPoint(const Chain& chain, int i) {
  const int n = static_cast<int>(chain.size());
  // Most points lie inside the chain; the division is only needed near its ends.
  if (i >= 0 && i < n) return chain[i];
  int index = i % n;
  if (index < 0) index += n;
  return chain[index];
}

double TurnCosine(const Chain& chain, int turnWindow, int k) {
  // The ring repeats every n points, so reducing the window first keeps k +- w from overflowing.
  const int n = static_cast<int>(chain.size());
  const int w = turnWindow < n ? turnWindow : turnWindow % n;
  const PixelPoint p = ChainPoint(chain, k);
  const Vec2 u = UnitStep(ChainPoint(chain, k - w), p);
  const Vec2 v = UnitStep(p, ChainPoint(chain, k + w));
  return u.Dot(v.x, v.y);
}

double TurnChange(const Chain& chain, int turnWindow, int k) {
  return std::fabs((TurnCosine(chain, turnWindow, k - 1) + 1.0) - (TurnCosine(chain, turnWindow, k + 1) + 1.0));
}

bool IsCorner(const Chain& chain, int turnWindow, int k) {
  const double here = TurnChange(chain, turnWindow, k);
  return TurnChange(chain, turnWindow, k - 1) < here && TurnChange(chain, turnWindow, k + 1) < here;
}

}  // namespace atlas
