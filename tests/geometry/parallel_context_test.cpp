// The parallel context: how many workers a pass takes and in what blocks, and that a process
// pinned to one core runs the decomposition on its own thread alone.
#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <vector>

#include "geometry/convex_decomposition.h"
#include "geometry/parallel_context.h"

namespace atlas {
namespace {

TEST(ParallelContext, PlansOneWorkerPerGrainAndBlocksOfAnEighthOfAShare) {
  WorkerPool pool;
  struct Case {
    int workers;
    long count, grain;
    int cap;
    PassPlan plan;
  };
  // The expected workers are count / grain rounded down, at least 1 and at most the context's
  // workers and the cap: 100 items at grain 32 give 3. The expected block is count / (8 *
  // workers), at least 1 and at most the grain: 100 / 24 gives 4, 100000 / 32 gives 3125 under a
  // grain of 4096, and 100000 / 64 is cut to the grain of 32.
  for (const Case& c : {Case{8, 0, 32, 8, {1, 1}}, Case{8, 31, 32, 8, {1, 3}}, Case{8, 100, 32, 8, {3, 4}},
                        Case{8, 100000, 32, 8, {8, 32}}, Case{4, 100000, 4096, 8, {4, 3125}},
                        Case{8, 100000, 256, 4, {4, 256}}, Case{1, 100000, 1, 8, {1, 1}}}) {
    const ParallelContext parallel(pool, c.workers);
    const PassPlan plan = parallel.Plan(c.count, c.grain, c.cap);
    EXPECT_EQ(plan.workers, c.plan.workers) << c.count << " items, grain " << c.grain;
    EXPECT_EQ(plan.block, c.plan.block) << c.count << " items, grain " << c.grain;
  }
  ParallelContext fine(pool, 8);
  // The fixed grain replaces the 4096 passed to Plan: 12 / 2 gives 6 workers, and 12 / 48 rounds
  // to 0, so the block is raised to 1.
  fine.FixGrain(2);
  EXPECT_EQ(fine.Plan(12, 4096).workers, 6);
  EXPECT_EQ(fine.Plan(12, 4096).block, 1);
  EXPECT_EQ(ParallelContext().Plan(100000, 1).workers, 1) << "a context without a pool is one worker";
}

TEST(ParallelContext, RunsEveryBlockOnTheCallingThreadWithoutAPool) {
  const ParallelContext alone;
  std::vector<int> visits(10, 0);
  long blocks = 0;
  // The plan asks for 4 workers, yet each block must report worker 0. Ten items in threes make
  // blocks of 3, 3, 3 and 1. The plain counters rely on the blocks running on this thread.
  alone.ForBlocks(PassPlan{4, 3}, 10, [&](int worker, long first, long last) {
    EXPECT_EQ(worker, 0);
    EXPECT_LE(last - first, 3);
    ++blocks;
    for (long i = first; i < last; ++i) ++visits[i];
  });
  EXPECT_EQ(blocks, 4);
  EXPECT_EQ(visits, std::vector<int>(10, 1));
}

int ThreadsOfThisProcess() {
  int threads = 0;
  // Linux keeps one entry per live thread in this directory.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) threads += entry.exists() ? 1 : 0;
  return threads;
}

// Counts the process's threads while the decomposition runs, between its stages.
class ThreadCount : public DecompositionObserver {
 public:
  void GraphStage(int, const std::vector<GraphPoint>&, const std::vector<GraphEdge>&) override {
    // Sampled only at the callbacks: a thread that starts and ends between two of them is not
    // counted.
    most = std::max(most, ThreadsOfThisProcess());
  }
  void MergeStarted() override { most = std::max(most, ThreadsOfThisProcess()); }
  int most = 0;
};

// Rooms on a grid: enough walls for every pass to take several workers on a free machine.
std::vector<WallSegment> ManyRooms() {
  std::vector<WallSegment> walls;
  for (int line = 0; line <= 40; ++line) {
    for (int room = 0; room < 40; ++room) {
      walls.emplace_back(room, line, room + 0.6, line);
      walls.emplace_back(line, room, line, room + 0.6);
    }
  }
  return walls;
}

TEST(AvailableWorkers, AreTheProcessorsOfTheAffinityAndOnOneTheDecompositionStartsNoThread) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
  EXPECT_EQ(AvailableWorkers(), std::min(CPU_COUNT(&before), kMaxWorkers));
  // The core must come from the current mask, as the process may not be allowed to run on core 0.
  int first = 0;
  while (!CPU_ISSET(first, &before)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  const int workers = AvailableWorkers();
  // Threads that already exist are the baseline, so the count need not be 1.
  const int threads = ThreadsOfThisProcess();
  ThreadCount count;
  const ConvexDecomposition pieces = DecomposeConvex(ManyRooms(), &count);
  // Restored before the expectations, so that later tests in this process get all their cores
  // back.
  ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
  EXPECT_EQ(workers, 1);
  EXPECT_FALSE(pieces.pieces.empty());
  // Equality also shows that the observer was called, since `most` would otherwise still be 0.
  EXPECT_EQ(count.most, threads) << "pinned to one core, the decomposition started threads";
}

}  // namespace
}  // namespace atlas
