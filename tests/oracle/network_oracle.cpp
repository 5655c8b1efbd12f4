/*
 * Computes subarea links, reachability and the farthest free point by plain scans. MakeSubareas
 * turns unmerged pieces into subareas and links the roots on both sides of each qualifying edge;
 * KeepReachable follows such links by id from the subarea containing a seed. The two wavefront
 * functions work on an image instead: both start from the IsSeed pixels, spread in four directions
 * and settle ties alike, so their results can be compared directly.
 */
#include "tests/oracle/network_oracle.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace atlas {
namespace oracle {
namespace {

struct Cell {
  int x;
  int y;
};

bool CarriesLink(const ConvexDecomposition& decomposition, int edge, double diameter) {
  const GraphEdge& e = decomposition.edges[edge];
  if (e.kind == WallEdge || e.sideA == -1 || e.sideB == -1) return false;
  // A diameter of zero or less accepts every length. Otherwise a border exactly as long as the
  // diameter still passes: with 0.6, a length of 0.6 links and 0.5 does not.
  return diameter <= 0.0 || !(decomposition.EdgeSegment(edge).Length() < diameter);
}

// Returns the first match, or -1 if there is none. MakeSubareas indexes with the result unchecked,
// which holds because every root piece was given a subarea beforehand.
int PositionOfId(const SubareaSequence& subareas, int id) {
  for (std::size_t i = 0; i < subareas.size(); ++i) {
    if (subareas[i].Id() == id) return static_cast<int>(i);
  }
  return -1;
}

// Follows a chain of merges to its end: if 2 was merged into 5 and 5 into 7, the root of 2 is 7.
// The chain must not contain a cycle, or the loop would not end.
int RootOf(const ConvexDecomposition& decomposition, int piece) {
  while (piece != -1 && decomposition.pieces[piece].mergedInto != -1) piece = decomposition.pieces[piece].mergedInto;
  return piece;
}

bool IsSeed(const cv::Mat& image, int x, int y) {
  return x == 0 || y == 0 || x == image.cols - 1 || y == image.rows - 1 || image.ptr<uchar>(y)[x] != 0;
}

}  // namespace

SubareaSequence MakeSubareas(const ConvexDecomposition& decomposition, double diameter) {
  SubareaSequence subareas;
  for (std::size_t i = 0; i < decomposition.pieces.size(); ++i) {
    const ConvexPiece& piece = decomposition.pieces[i];
    // The id is the piece's index, not its position here. If piece 1 of three was merged into 2,
    // ids 0 and 2 sit at positions 0 and 1.
    if (piece.mergedInto == -1) subareas.emplace_back(static_cast<int>(i), piece.Vertices());
  }
  for (std::size_t k = 0; k < decomposition.edges.size(); ++k) {
    const int edge = static_cast<int>(k);
    if (!CarriesLink(decomposition, edge, diameter)) continue;
    const int rootA = RootOf(decomposition, decomposition.edges[k].sideA);
    const int rootB = RootOf(decomposition, decomposition.edges[k].sideB);
    // Both sides ended up in the same merged piece, so the edge lies inside one subarea and would
    // link it to itself.
    if (rootA == rootB) continue;
    const WallSegment border = decomposition.EdgeSegment(edge);
    subareas[PositionOfId(subareas, rootA)].AddLink(rootB, border);
    subareas[PositionOfId(subareas, rootB)].AddLink(rootA, border);
  }
  return subareas;
}

SubareaSequence KeepReachable(SubareaSequence& subareas, const Vec2& seed) {
  const int count = static_cast<int>(subareas.size());
  int first = -1;
  for (int i = 0; i < count && first < 0; ++i) {
    if (subareas[i].Contains(seed.x, seed.y)) first = i;
  }
  // Leaves before the assignment below, so the caller's list stays as it was.
  if (first < 0) return SubareaSequence();
  std::vector<bool> reached(count, false);
  std::vector<int> stack{first};
  while (!stack.empty()) {
    const int current = stack.back();
    stack.pop_back();
    // An index can be pushed by several neighbours before it is first popped.
    if (reached[current]) continue;
    reached[current] = true;
    for (int j = 0; j < count; ++j) {
      if (!reached[j] && subareas[current].IsLinkedTo(subareas[j].Id())) stack.push_back(j);
    }
  }
  SubareaSequence kept;
  // Collecting by ascending index keeps the original order, whatever order the stack visited them
  // in.
  for (int i = 0; i < count; ++i) {
    if (reached[i]) kept.push_back(subareas[i]);
  }
  subareas = kept;
  return kept;
}

Vec2 FarthestFreePoint(const cv::Mat& freeSpace, double scale) {
  const int width = freeSpace.cols;
  const int height = freeSpace.rows;
  std::vector<int> labels(static_cast<std::size_t>(width) * height, -1);
  std::vector<Cell> frontier;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!IsSeed(freeSpace, x, y)) continue;
      labels[static_cast<std::size_t>(y) * width + x] = 0;
      frontier.push_back({x, y});
    }
  }
  const int dx[4] = {-1, 0, 1, 0};
  const int dy[4] = {0, -1, 0, 1};
  // The vector serves as a queue that grows while it is read. The cell is copied out because
  // push_back may move the storage.
  for (std::size_t next = 0; next < frontier.size(); ++next) {
    const Cell cell = frontier[next];
    const int label = labels[static_cast<std::size_t>(cell.y) * width + cell.x];
    for (int k = 0; k < 4; ++k) {
      const int x = cell.x + dx[k];
      const int y = cell.y + dy[k];
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      int& neighbour = labels[static_cast<std::size_t>(y) * width + x];
      if (neighbour != -1) continue;
      neighbour = label + 1;
      frontier.push_back({x, y});
    }
  }
  Cell chosen{0, 0};
  int greatest = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int label = labels[static_cast<std::size_t>(y) * width + x];
      // Using >= lets the last pixel in row order win a tie. Seeds have label 0 and are skipped,
      // so an image without other pixels keeps (0, 0).
      if (label > 0 && label >= greatest) {
        greatest = label;
        chosen = {x, y};
      }
    }
  }
  // Image rows count downwards and the result's y upwards: with height 10, row 3 and scale 0.05, y
  // is 0.35.
  return Vec2(chosen.x * scale, (height - chosen.y) * scale);
}

Vec2 PassByPassWavefront(const cv::Mat& freeSpace, double scale) {
  const int w = freeSpace.cols;
  const int h = freeSpace.rows;
  std::vector<int> label(static_cast<std::size_t>(w) * h, -1);
  auto at = [&](int x, int y) -> int& { return label[static_cast<std::size_t>(y) * w + x]; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (IsSeed(freeSpace, x, y)) at(x, y) = 0;
    }
  }
  int lastX = 0;
  int lastY = 0;
  for (int r = 1;; ++r) {
    bool labelled = false;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (at(x, y) != -1) continue;
        // Only labels of exactly r - 1 spread, so pixels labelled earlier in this same pass do not
        // carry the front further.
        const bool spreads = (x > 0 && at(x - 1, y) == r - 1) || (y > 0 && at(x, y - 1) == r - 1) ||
                             (x < w - 1 && at(x + 1, y) == r - 1) || (y < h - 1 && at(x, y + 1) == r - 1);
        if (!spreads) continue;
        at(x, y) = r;
        // Overwritten at each labelling, so it ends as the last pixel in row order of the last
        // productive pass, the same tie rule as in FarthestFreePoint.
        lastX = x;
        lastY = y;
        labelled = true;
      }
    }
    if (!labelled) break;
  }
  return Vec2(lastX * scale, (h - lastY) * scale);
}

}  // namespace oracle
}  // namespace atlas
