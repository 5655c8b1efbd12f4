/*
 * Checks how outline pixels become ordered chains, on small pictures drawn as text rows and on the
 * enlarged outline of the example map. AllChains drains a ChainTracer until it reports no further
 * chain. Tracing uses up the outline: the pixels of a chain are gone from the image afterwards, so
 * an outline serves for one pass.
 */
#include "vectorize/chain_tracing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vectorize/map_files.h"
#include "vectorize/outline.h"

namespace atlas {
namespace {

// Rows of '.' (outline pixel) and '#' (none).
OutlineImage Outline(const std::vector<std::string>& rows) {
  // The first row sets the width, so there must be at least one row, and the others must not be
  // shorter.
  OutlineImage outline(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < outline.Height(); ++y) {
    for (int x = 0; x < outline.Width(); ++x) {
      if (rows[y][x] == '.') outline.Set(x, y);
    }
  }
  return outline;
}

std::vector<Chain> AllChains(OutlineImage& outline) {
  std::vector<Chain> chains;
  ChainTracer tracer(outline);
  Chain chain;
  while (tracer.NextChain(chain)) chains.push_back(chain);
  return chains;
}

TEST(TraceChain, RingRunsRightFromItsTopLeftPixelAndAround) {
  OutlineImage outline = Outline({"....",
                                  ".##.",
                                  "...."});
  const Chain expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  Chain chain;
  TraceChain(outline, 0, 0, chain);
  EXPECT_EQ(chain, expected);
  // The trace took its ten pixels off the outline, so a tracer over the same image finds nothing.
  EXPECT_TRUE(AllChains(outline).empty());
}

TEST(TraceChain, StartOffTheOutlineGivesNoChain) {
  OutlineImage outline = Outline({"#."});
  // The stale point shows that the output is emptied even when the start is no outline pixel.
  Chain chain = {{7, 7}};
  TraceChain(outline, 0, 0, chain);
  EXPECT_TRUE(chain.empty());
}

TEST(ChainTracer, PixelsLeftAtABranchBecomeChainsOfTheirOwn) {
  OutlineImage outline = Outline({"...",
                                  ".#.",
                                  "...",
                                  "#.#"});
  const std::vector<Chain> chains = AllChains(outline);
  ASSERT_EQ(chains.size(), 2u);
  const Chain ring = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  EXPECT_EQ(chains[0], ring);
  // (1, 3) touches the ring at (1, 2), but the trace went on to (0, 2).
  EXPECT_EQ(chains[1], Chain({{1, 3}}));
}

TEST(ChainTracer, ExampleMapOutlineIsOneRingOf564Pixels) {
  OutlineImage outline = EnlargedOutline(testing_support::ExampleMap());
  const std::vector<Chain> chains = AllChains(outline);
  ASSERT_EQ(chains.size(), 1u);
  const Chain& ring = chains[0];
  // Columns 19 to 180 and rows 19 to 140 give 2 * (161 + 121) = 564.
  ASSERT_EQ(ring.size(), 564u);
  EXPECT_EQ(ring[0], PixelPoint(19, 19));
  EXPECT_EQ(ring[1], PixelPoint(20, 19));
  EXPECT_EQ(ring.back(), PixelPoint(19, 20));
  for (const PixelPoint& p : ring) {
    EXPECT_TRUE(p.x == 19 || p.x == 180 || p.y == 19 || p.y == 140) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace atlas
