/*
 * Turns walls into finished records: the walls enter a builder as graph edges, cuts are added, the
 * graph is triangulated, and the triangles are collected as pieces and merged. The order is fixed,
 * because each stage works on the lists that the earlier ones left in the builder. An observer may
 * look on between stages.
 */
#include "geometry/convex_decomposition.h"

#include <chrono>
#include <utility>

#include "geometry/detail/convex_decomposer.h"
#include "geometry/stage_clock.h"

namespace atlas {

namespace {

using Clock = std::chrono::steady_clock;

// Runs one stage and adds its time to `slot` when timings are recorded.
template <typename Stage>
void Timed(DecompositionTimings* timings, double DecompositionTimings::*slot, Stage stage) {
  // Adds to the slot instead of setting it, so the four uses of `images` sum up. A stage that
  // throws adds nothing.
  const Clock::time_point start = Clock::now();
  stage();
  if (timings) timings->*slot += MillisecondsSince(start);
}

}  // namespace

WallSegment ConvexDecomposition::EdgeSegment(int edge) const {
  const Vec2& a = points[edges[edge].first].position;
  const Vec2& b = points[edges[edge].second].position;
  return WallSegment(a, b - a);
}

// With piece 2 merged into 5 and 5 into 9, the root of 2 is 9. A root returns itself, and -1
// returns -1 without touching the list.
int ConvexDecomposition::Root(int piece) const {
  while (piece != -1 && pieces[piece].mergedInto != -1) piece = pieces[piece].mergedInto;
  return piece;
}

ConvexDecomposition DecomposeConvex(std::vector<WallSegment> walls, DecompositionObserver* observer,
                                    DecompositionTimings* timings) {
  WorkerPool pool;
  return DecomposeConvex(std::move(walls), ParallelContext(pool, AvailableWorkers()), observer, timings);
}

ConvexDecomposition DecomposeConvex(std::vector<WallSegment> walls, const ParallelContext& parallel,
                                    DecompositionObserver* observer, DecompositionTimings* timings) {
  // Stands in for a null observer, so the stages can call `watch` unconditionally.
  DecompositionObserver unobserved;
  DecompositionObserver& watch = observer != nullptr ? *observer : unobserved;
  ConvexDecomposition result;
  {
    // Destroyed at the end of this block, before `Finished` is called.
    detail::ConvexDecomposer builder(walls, parallel);
    const long wallCount = static_cast<long>(walls.size());
    // Must precede the first AddSegment: AddPoint checks the limit, for cuts too, and throws
    // DecompositionLimitError once it is reached.
    builder.LimitPoints(kGraphPointsPerWall * wallCount + kSpareGraphPoints, static_cast<int>(wallCount));
    const StopToken& stop = parallel.Stop();
    Timed(timings, &DecompositionTimings::graph, [&] {
      for (long k = 0; k < wallCount; ++k) {
        stop.ThrowIfAskedAt(k);
        builder.AddSegment(walls[k], WallEdge);
      }
    });
    Timed(timings, &DecompositionTimings::images, [&] { watch.GraphStage(0, builder.points, builder.edges); });
    Timed(timings, &DecompositionTimings::cuts, [&] { builder.AddCuts(walls); });
    Timed(timings, &DecompositionTimings::images, [&] { watch.GraphStage(1, builder.points, builder.edges); });
    Timed(timings, &DecompositionTimings::triangulation, [&] { builder.Triangulate(); });
    detail::CollectionStatistics collected;
    Timed(timings, &DecompositionTimings::collection, [&] { collected = builder.CollectTriangles(); });
    if (timings) timings->collectionTests += collected.exactTests;
    Timed(timings, &DecompositionTimings::images, [&] { watch.GraphStage(2, builder.points, builder.edges); });
    Timed(timings, &DecompositionTimings::merging, [&] {
      // Timed as merging, unlike the observer's other calls.
      watch.MergeStarted();
      builder.ReleaseLookups();
      builder.MergeTriangles();
    });
    // Comes last, as it moves the lists out of the builder.
    result = builder.TakeRecords();
  }
  Timed(timings, &DecompositionTimings::images, [&] { watch.Finished(result); });
  return result;
}

}  // namespace atlas
