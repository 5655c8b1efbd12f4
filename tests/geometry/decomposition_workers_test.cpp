// The cut pass, the collection of the triangles and their merging on several threads: the
// records they leave are those of one thread, whatever the number of workers and the size of
// their blocks and batches; and the pool that shares out the blocks visits each item once, pass
// after pass, and hands a worker's exception back to the caller.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <random>
#include <stdexcept>
#include <vector>

#include "geometry/parallel_blocks.h"
#include "tests/geometry/decomposition_fixtures.h"

namespace atlas {
namespace {

// Rooms on a grid with a door in every inner wall, and loose walls in any direction among
// them: many cuts, many of them crossing each other or blocked by other walls.
std::vector<WallSegment> RoomsWithClutter(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> anywhere(0.0, 12.0), door(0.4, 1.6);
  std::vector<WallSegment> walls;
  for (int line = 0; line <= 6; ++line) {
    const double at = 2.0 * line;
    for (int room = 0; room < 6; ++room) {
      const double from = 2.0 * room, gap = line == 0 || line == 6 ? 0.0 : door(rng);
      walls.emplace_back(from, at, from + gap, at);
      walls.emplace_back(from + gap + 0.3, at, from + 2.0, at);
      walls.emplace_back(at, from, at, from + gap);
      walls.emplace_back(at, from + gap + 0.3, at, from + 2.0);
    }
  }
  for (int i = 0; i < 40; ++i) walls.emplace_back(anywhere(rng), anywhere(rng), anywhere(rng), anywhere(rng));
  return walls;
}

enum class LastStep { Cuts, Collection, Merging };

// How the passes are shared out: `workers` workers and, unless 0, every pass's grain.
struct Split {
  int workers;
  long grain;
};

// The records after the steps of the decomposition up to `last` on the threads of `split`, the
// faces collected in batches of `facesPerBatch` (0: by the faces left).
ConvexDecomposition RecordsAfter(const std::vector<WallSegment>& walls, LastStep last, Split split,
                                 int facesPerBatch = 0) {
  WorkerPool pool;
  ParallelContext parallel(pool, split.workers);
  parallel.FixGrain(split.grain);
  detail::ConvexDecomposer builder(walls, parallel);
  builder.SetCollectionBatch(facesPerBatch);
  for (const WallSegment& wall : walls) builder.AddSegment(wall, WallEdge);
  builder.AddCuts(walls);
  if (last != LastStep::Cuts) {
    builder.Triangulate();
    builder.CollectTriangles();
  }
  if (last == LastStep::Merging) builder.MergeTriangles();
  return builder.TakeRecords();
}

TEST(CutPassWorkers, LeaveTheGraphOfOneThread) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::vector<WallSegment> walls = RoomsWithClutter(seed);
    const ConvexDecomposition alone = RecordsAfter(walls, LastStep::Cuts, Split{1, 0});
    ASSERT_GT(alone.edges.size(), walls.size()) << "the wall set gives no cuts";
    for (const Split split : {Split{2, 1}, Split{4, 3}, Split{8, 16}}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << split.workers << " workers, grain " << split.grain);
      fixtures::ExpectSameRecords(RecordsAfter(walls, LastStep::Cuts, split), alone);
    }
  }
}

TEST(CollectionWorkers, CollectTheTrianglesOfOneThread) {
  struct Batches {
    Split split;
    int facesPerBatch;
  };
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::vector<WallSegment> walls = RoomsWithClutter(seed);
    const ConvexDecomposition alone = RecordsAfter(walls, LastStep::Collection, Split{1, 0}, 1 << 20);
    ASSERT_GT(alone.pieces.size(), 1000u) << "the wall set gives few triangles";
    // Batches of one face, of a few, and of more than one worker's share.
    for (const Batches batches : {Batches{{2, 1}, 1}, Batches{{4, 1}, 7}, Batches{{8, 16}, 600}}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << batches.split.workers << " workers, batches of "
                                      << batches.facesPerBatch);
      fixtures::ExpectSameRecords(RecordsAfter(walls, LastStep::Collection, batches.split, batches.facesPerBatch),
                                  alone);
    }
  }
}

TEST(MergeWorkers, MergeAsOneThreadDoes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const std::vector<WallSegment> walls = RoomsWithClutter(seed);
    const ConvexDecomposition alone = RecordsAfter(walls, LastStep::Merging, Split{1, 0});
    for (int workers : {2, 5, 8}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << workers << " workers");
      fixtures::ExpectSameRecords(RecordsAfter(walls, LastStep::Merging, Split{workers, 1}), alone);
    }
  }
}

// One pool serves passes of any size on any number of workers in turn: threads parked since a
// pass on more workers must not take part in a later pass on fewer, nor in a pass that is over.
TEST(WorkerPool, EachPassVisitsEveryItemOnceInBlocksOfAtMostTheSize) {
  WorkerPool pool;
  for (const int workers : {4, 1, 8, 3}) {
    for (const long count : {0L, 1L, 7L, 1000L}) {
      std::vector<std::atomic<int>> visits(count);
      std::atomic<bool> oversized{false}, strangeWorker{false};
      pool.ForBlocks(count, 3, workers, [&](int worker, long first, long last) {
        if (last - first > 3 || first >= last) oversized = true;
        if (worker < 0 || worker >= workers) strangeWorker = true;
        for (long i = first; i < last; ++i) ++visits[i];
      });
      SCOPED_TRACE(testing::Message() << count << " items, " << workers << " workers");
      EXPECT_FALSE(oversized);
      EXPECT_FALSE(strangeWorker);
      for (long i = 0; i < count; ++i) EXPECT_EQ(visits[i], 1) << "item " << i;
    }
  }
}

// Passes far shorter than a thread takes to wake: threads still waking for one pass must join
// neither it once it is over nor a later pass that did not ask them.
TEST(WorkerPool, ShortPassesOfChangingSizesEachEndWithAllTheirWorkDone) {
  WorkerPool pool;
  std::atomic<int> inside{0};
  for (int pass = 0; pass < 20000; ++pass) {
    const int workers = std::array<int, 4>{8, 2, 5, 1}[pass % 4];
    const long count = pass % 3;
    std::atomic<long> visited{0};
    std::atomic<bool> strangeWorker{false};
    pool.ForBlocks(count, 1, workers, [&](int worker, long first, long last) {
      ++inside;
      if (worker < 0 || worker >= workers) strangeWorker = true;
      visited += last - first;
      --inside;
    });
    ASSERT_EQ(inside, 0) << "pass " << pass;
    ASSERT_EQ(visited, count) << "pass " << pass;
    ASSERT_FALSE(strangeWorker) << "pass " << pass;
  }
}

TEST(WorkerPool, ThreadsStartedInTheBackgroundServeTheNextPassOrEndWithThePool) {
  {
    WorkerPool unused;
    unused.StartInBackground(8);
  }
  WorkerPool pool;
  pool.StartInBackground(8);
  std::vector<std::atomic<int>> visits(1000);
  std::atomic<bool> strangeWorker{false};
  pool.ForBlocks(1000, 3, 8, [&](int worker, long first, long last) {
    if (worker < 0 || worker >= 8) strangeWorker = true;
    for (long i = first; i < last; ++i) ++visits[i];
  });
  EXPECT_FALSE(strangeWorker);
  for (long i = 0; i < 1000; ++i) EXPECT_EQ(visits[i], 1) << "item " << i;
}

TEST(WorkerPool, HandsAWorkersExceptionToTheCallerOnceAllHaveStoppedAndServesTheNextPass) {
  WorkerPool pool;
  std::atomic<int> running{0};
  EXPECT_THROW(pool.ForBlocks(10000, 1, 4,
                              [&](int, long first, long) {
                                ++running;
                                if (first == 5000) throw std::runtime_error("block 5000");
                                --running;
                              }),
               std::runtime_error);
  // Only the block that threw is left counted: every other worker had finished its block.
  EXPECT_EQ(running, 1);
  std::atomic<long> visited{0};
  pool.ForBlocks(10000, 7, 4, [&](int, long first, long last) { visited += last - first; });
  EXPECT_EQ(visited, 10000);
}

}  // namespace
}  // namespace atlas
