// A decomposition asked to stop from another thread: it ends within moments with
// ComputationStopped, whichever step it is in; and a token that is never asked changes no record.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "geometry/parallel_context.h"
#include "geometry/stop_token.h"
#include "tests/geometry/decomposition_fixtures.h"

namespace atlas {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// A hall strewn with small squares, one in each square metre, as a noisy map's specks: many
// walls, and every step of their decomposition takes a while.
std::vector<WallSegment> SpeckledHall(int side, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> size(0.1, 0.4), offset(0.05, 0.5);
  std::vector<WallSegment> walls = fixtures::Room({{0, 0}, {1.0 * side, 0}, {1.0 * side, 1.0 * side}, {0, 1.0 * side}});
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const double x = i + offset(rng), y = j + offset(rng), s = size(rng);
      const std::vector<WallSegment> speck = fixtures::Room({{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}});
      walls.insert(walls.end(), speck.begin(), speck.end());
    }
  }
  return walls;
}

enum class Step { Cuts, TriangulationAndCollection, Merge, None };

// Tells the thread that asks the stop which step the decomposition has started.
class StepAnnouncer : public DecompositionObserver {
 public:
  void GraphStage(int stage, const std::vector<GraphPoint>&, const std::vector<GraphEdge>&) override {
    if (stage == 0) Announce(Step::Cuts);
    if (stage == 1) Announce(Step::TriangulationAndCollection);
  }
  void MergeStarted() override { Announce(Step::Merge); }

  // Waits until `step` has started; false when the decomposition ended first.
  bool WaitFor(Step step) {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return started == step || over; });
    return started == step;
  }
  void End() {
    const std::lock_guard<std::mutex> lock(mutex);
    over = true;
    changed.notify_all();
  }

 private:
  void Announce(Step step) {
    const std::lock_guard<std::mutex> lock(mutex);
    started = step;
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  Step started = Step::None;
  bool over = false;
};

TEST(DecompositionStop, ATokenNeverAskedChangesNoRecord) {
  const std::vector<WallSegment> walls = SpeckledHall(12, 1);
  std::atomic<bool> never{false};
  WorkerPool pool;
  const ParallelContext plain(pool, AvailableWorkers());
  const ParallelContext stoppable(pool, AvailableWorkers(), StopToken(never));
  fixtures::ExpectSameRecords(DecomposeConvex(walls, stoppable), DecomposeConvex(walls, plain));
}

// Ctrl-C in a long activation once waited for the step under way (the cut pass, the
// collection, the merge) to run to its end.
TEST(DecompositionStop, AStopAskedFromAnotherThreadEndsTheStepUnderWayPromptly) {
  const std::vector<WallSegment> walls = SpeckledHall(48, 2);
  WorkerPool pool;
  DecompositionTimings whole;
  const ConvexDecomposition unasked =
      DecomposeConvex(walls, ParallelContext(pool, AvailableWorkers()), nullptr, &whole);
  ASSERT_GT(unasked.pieces.size(), walls.size());
  struct Ask {
    Step after;
    double delayMs;  // after the step's start
    double stepMs;   // what the rest of the decomposition took unasked from there
  };
  const Ask asks[] = {
      {Step::Cuts, whole.cuts / 4, whole.cuts * 3 / 4 + whole.triangulation + whole.collection + whole.merging},
      {Step::TriangulationAndCollection, whole.triangulation + whole.collection / 4,
       whole.collection * 3 / 4 + whole.merging},
      {Step::Merge, whole.merging / 4, whole.merging * 3 / 4},
  };
  for (const Ask& ask : asks) {
    SCOPED_TRACE(testing::Message() << "asked " << ask.delayMs << " ms into step " << static_cast<int>(ask.after));
    std::atomic<bool> asked{false};
    StepAnnouncer steps;
    Clock::time_point askedAt{};
    std::thread asker([&] {
      if (!steps.WaitFor(ask.after)) return;
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ask.delayMs));
      askedAt = Clock::now();
      asked = true;
    });
    bool stopped = false;
    try {
      (void)DecomposeConvex(walls, ParallelContext(pool, AvailableWorkers(), StopToken(asked)), &steps);
    } catch (const ComputationStopped&) {
      stopped = true;
    }
    const Clock::time_point endedAt = Clock::now();
    steps.End();
    asker.join();
    ASSERT_TRUE(stopped) << "the decomposition ran to its end";
    // The rest of the run unasked takes several times this; the machine is shared.
    EXPECT_LT(MillisecondsBetween(askedAt, endedAt), std::max(100.0, ask.stepMs / 3))
        << "unasked, the rest took " << ask.stepMs << " ms";
  }
}

}  // namespace
}  // namespace atlas
