#include "network/make_subareas.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "geometry/parallel_blocks.h"

namespace atlas {

namespace {

// Subareas made or borders found per worker at least: starting and waking threads costs about
// as much as that many; and per block handed out.
constexpr long kPerWorker = 4096;
constexpr long kPerBlock = 1024;

// The outlines are copied on the workers: on a large map the copies, each a read of outline
// points scattered over the heap, are most of the work.
SubareaSequence RootSubareas(const ConvexDecomposition& decomposition, WorkerPool& pool, int workers) {
  std::vector<int> roots;
  for (std::size_t i = 0; i < decomposition.pieces.size(); ++i) {
    if (decomposition.pieces[i].mergedInto == -1) roots.push_back(static_cast<int>(i));
  }
  SubareaSequence subareas;
  subareas.reserve(roots.size());
  for (int piece : roots) subareas.emplace_back(piece, Polygon());
  const long count = static_cast<long>(roots.size());
  pool.ForBlocks(count, kPerBlock, workers > 0 ? workers : PassWorkers(count, kPerWorker), [&](int, long first, long last) {
    // A piece is a polygon made from its outline: its convexity, centre and area are the
    // outline's, so they are not worked out again.
    for (long k = first; k < last; ++k) {
      static_cast<Polygon&>(subareas[k]) = static_cast<const Polygon&>(decomposition.pieces[roots[k]]);
    }
  });
  return subareas;
}

// The root of every piece, from the last piece to the first: a merge always points to a later
// piece, whose root is known by then. A record that points elsewhere is followed to its end.
std::vector<int> RootsOfPieces(const ConvexDecomposition& decomposition) {
  const int count = static_cast<int>(decomposition.pieces.size());
  std::vector<int> roots(count, -1);
  for (int i = count - 1; i >= 0; --i) {
    const int next = decomposition.pieces[i].mergedInto;
    if (next == -1) {
      roots[i] = i;
    } else if (next > i && next < count) {
      roots[i] = roots[next];
    } else {
      roots[i] = decomposition.Root(i);
    }
  }
  return roots;
}

// The position in `subareas` of every piece that is a root, -1 for the others.
std::vector<int> PositionsOfRoots(const SubareaSequence& subareas, int pieceCount) {
  std::vector<int> positions(pieceCount, -1);
  for (std::size_t i = 0; i < subareas.size(); ++i) positions[subareas[i].Id()] = static_cast<int>(i);
  return positions;
}

bool CarriesLink(const ConvexDecomposition& decomposition, int edge, double diameter) {
  const GraphEdge& e = decomposition.edges[edge];
  if (e.kind == WallEdge || e.sideA == -1 || e.sideB == -1) return false;
  return diameter <= 0.0 || !(decomposition.EdgeSegment(edge).Length() < diameter);
}

}  // namespace

SubareaSequence MakeSubareas(const ConvexDecomposition& decomposition, double diameter, int workers) {
  WorkerPool pool;
  SubareaSequence subareas = RootSubareas(decomposition, pool, workers);
  const std::vector<int> roots = RootsOfPieces(decomposition);
  const std::vector<int> positions = PositionsOfRoots(subareas, static_cast<int>(decomposition.pieces.size()));
  // The borders first, found block by block on the workers and kept in edge order, then each
  // subarea's room for its links, so that no list of links grows link by link.
  const long edgeCount = static_cast<long>(decomposition.edges.size());
  const long blocks = (edgeCount + kPerBlock - 1) / kPerBlock;
  std::vector<std::vector<int>> bordersOfBlock(blocks);
  pool.ForBlocks(blocks, 1, workers > 0 ? workers : PassWorkers(edgeCount, kPerWorker), [&](int, long first, long last) {
    for (long block = first; block < last; ++block) {
      for (long k = block * kPerBlock; k < std::min(edgeCount, (block + 1) * kPerBlock); ++k) {
        const int edge = static_cast<int>(k);
        if (CarriesLink(decomposition, edge, diameter) &&
            roots[decomposition.edges[k].sideA] != roots[decomposition.edges[k].sideB]) {
          bordersOfBlock[block].push_back(edge);
        }
      }
    }
  });
  std::vector<int> borders;
  std::vector<int> linkCount(subareas.size(), 0);
  for (const std::vector<int>& found : bordersOfBlock) {
    for (int edge : found) {
      borders.push_back(edge);
      ++linkCount[positions[roots[decomposition.edges[edge].sideA]]];
      ++linkCount[positions[roots[decomposition.edges[edge].sideB]]];
    }
  }
  for (std::size_t i = 0; i < subareas.size(); ++i) subareas[i].links.reserve(linkCount[i]);
  for (int edge : borders) {
    const int rootA = roots[decomposition.edges[edge].sideA];
    const int rootB = roots[decomposition.edges[edge].sideB];
    const WallSegment border = decomposition.EdgeSegment(edge);
    subareas[positions[rootA]].AddLink(rootB, border);
    subareas[positions[rootB]].AddLink(rootA, border);
  }
  return subareas;
}

}  // namespace atlas
