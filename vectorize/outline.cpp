#include "vectorize/outline.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "vectorize/eight_pixels.h"

namespace atlas {
namespace {

// Outlining this many map pixels takes about as long as handing a thread its work.
constexpr long kPixelsGrain = 1L << 20;

// Which of a map pixel's eight neighbours are free (inside the image and 0).
struct FreeNeighbours {
  bool left, right, up, down, upLeft, upRight, downLeft, downRight;
};

// Three rows of the map image around one row; a row outside the image is null.
struct RowWindow {
  const uchar* above;
  const uchar* here;
  const uchar* below;
  int width;

  bool IsFree(const uchar* row, int x) const { return row != nullptr && x >= 0 && x < width && row[x] == 0; }
};

RowWindow RowsAround(const cv::Mat& image, int y) {
  return {y > 0 ? image.ptr<uchar>(y - 1) : nullptr, image.ptr<uchar>(y),
          y + 1 < image.rows ? image.ptr<uchar>(y + 1) : nullptr, image.cols};
}

FreeNeighbours NeighboursOf(const RowWindow& r, int x) {
  return {r.IsFree(r.here, x - 1),  r.IsFree(r.here, x + 1),  r.IsFree(r.above, x),     r.IsFree(r.below, x),
          r.IsFree(r.above, x - 1), r.IsFree(r.above, x + 1), r.IsFree(r.below, x - 1), r.IsFree(r.below, x + 1)};
}

// The outline bits of one sub-row j (0 to 3) of a blocked map pixel's 4 x 4 block, bit i for
// sub-column i. An enlarged pixel's neighbours lie in its own block except on the block's
// edge: sub-column 0 reaches the left block, 3 the right one, sub-row 0 the block above and 3
// the one below, and the corner pixels also the diagonal block.
unsigned QuadBits(const FreeNeighbours& n, int j) {
  bool sideBelowOrAbove = false;
  bool cornerLeft = false;
  bool cornerRight = false;
  if (j == 0) {
    sideBelowOrAbove = n.up;
    cornerLeft = n.upLeft;
    cornerRight = n.upRight;
  } else if (j == 3) {
    sideBelowOrAbove = n.down;
    cornerLeft = n.downLeft;
    cornerRight = n.downRight;
  }
  const bool first = n.left || sideBelowOrAbove || cornerLeft;
  const bool last = n.right || sideBelowOrAbove || cornerRight;
  const bool middle = sideBelowOrAbove;
  return (first ? 1u : 0u) | (middle ? 6u : 0u) | (last ? 8u : 0u);
}

// Eight pixels at a time: a word whose byte i is 0x80 when pixel i is not 0, else 0.
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

std::uint64_t NonZeroBytes(std::uint64_t word) { return (((word & kLow7) + kLow7) | word) & kHigh; }

// For every column, 0x80 where one of the window's three rows has a free pixel; the buffer
// has one empty column on either side, so that a pixel's left and right columns can be read
// eight at a time.
void MarkFreeColumns(const RowWindow& rows, std::vector<uchar>& freeColumns) {
  const int width = rows.width;
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    std::uint64_t blocked = NonZeroBytes(LoadEightPixels(rows.here + x));
    if (rows.above != nullptr) blocked &= NonZeroBytes(LoadEightPixels(rows.above + x));
    if (rows.below != nullptr) blocked &= NonZeroBytes(LoadEightPixels(rows.below + x));
    const std::uint64_t free = ~blocked & kHigh;
    std::memcpy(freeColumns.data() + 1 + x, &free, sizeof free);
  }
  for (; x < width; ++x) {
    const bool free = rows.IsFree(rows.here, x) || rows.IsFree(rows.above, x) || rows.IsFree(rows.below, x);
    freeColumns[1 + x] = free ? 0x80 : 0;
  }
}

// Calls `visit(x)` for every blocked pixel of the row with a free pixel in its 3 x 3 window:
// the only pixels that can hold outline pixels, and few among all.
template <typename Visit>
void ForEachOutlineCandidate(const RowWindow& rows, const std::vector<uchar>& freeColumns, Visit visit) {
  const int width = rows.width;
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    const std::uint64_t nearFree = LoadEightPixels(freeColumns.data() + x) |
                                   LoadEightPixels(freeColumns.data() + x + 1) |
                                   LoadEightPixels(freeColumns.data() + x + 2);
    std::uint64_t candidates = nearFree & NonZeroBytes(LoadEightPixels(rows.here + x));
    while (candidates != 0) {
      visit(x + __builtin_ctzll(candidates) / 8);
      candidates &= candidates - 1;
    }
  }
  for (; x < width; ++x) {
    const bool nearFree = (freeColumns[x] | freeColumns[x + 1] | freeColumns[x + 2]) != 0;
    if (nearFree && rows.here[x] != 0) visit(x);
  }
}

}  // namespace

OutlineImage::OutlineImage(int width, int height)
    : width_(width),
      height_(height),
      wordsPerRow_((width + 63) / 64),
      groupsPerRow_((wordsPerRow_ + kWordsPerGroup - 1) / kWordsPerGroup),
      marksPerRow_((groupsPerRow_ + 63) / 64),
      marks_(static_cast<std::size_t>(height) * marksPerRow_, 0) {
  const std::size_t count = static_cast<std::size_t>(height) * wordsPerRow_;
  words_.reset(static_cast<std::uint64_t*>(std::calloc(count > 0 ? count : 1, sizeof(std::uint64_t))));
  if (!words_) throw std::bad_alloc();
}

bool OutlineImage::FindFirstSet(int& x, int& y) const {
  if (y >= height_ || x >= width_) return false;
  // Bits before x on its row are masked off; later words are searched whole.
  int firstWord = x >> 6;
  std::uint64_t firstMask = ~std::uint64_t{0} << (x & 63);
  for (int row = y; row < height_; ++row) {
    const std::uint64_t* words = &words_[static_cast<std::size_t>(row) * wordsPerRow_];
    const std::uint64_t* marks = &marks_[static_cast<std::size_t>(row) * marksPerRow_];
    for (int group = firstWord / kWordsPerGroup; group < groupsPerRow_; ++group) {
      const std::uint64_t marked = marks[group / 64] >> (group & 63);
      if (marked == 0) {
        group |= 63;  // the loop goes on at the next mark word
        continue;
      }
      group += __builtin_ctzll(marked);
      const int end = std::min((group + 1) * kWordsPerGroup, wordsPerRow_);
      for (int word = std::max(group * kWordsPerGroup, firstWord); word < end; ++word) {
        const std::uint64_t bits = words[word] & (word == firstWord ? firstMask : ~std::uint64_t{0});
        if (bits != 0) {
          x = word * 64 + __builtin_ctzll(bits);
          y = row;
          return true;
        }
      }
    }
    firstWord = 0;
    firstMask = ~std::uint64_t{0};
  }
  return false;
}

void OutlineImage::SetQuad(int mapX, int y, unsigned bits) {
  if ((bits & 15u) == 0) return;
  const int x = 4 * mapX;
  Word(x, y) |= static_cast<std::uint64_t>(bits & 15u) << (x & 63);
  Mark(x >> 6, y);
}

PassPlan OutlinePlan(const cv::Mat& freeSpace, const ParallelContext& parallel) {
  return parallel.Plan(freeSpace.rows, std::max(1L, kPixelsGrain / std::max(freeSpace.cols, 1)));
}

OutlineImage EnlargedOutline(const cv::Mat& freeSpace, const ParallelContext& parallel) {
  OutlineImage outline(4 * freeSpace.cols, 4 * freeSpace.rows);
  const int width = freeSpace.cols;
  // A map row writes only its own four rows of bits, so the rows are shared out among workers
  // on large maps, each with a column buffer of its own.
  const PassPlan plan = OutlinePlan(freeSpace, parallel);
  std::vector<std::vector<uchar>> freeColumnsBy(plan.workers,
                                                std::vector<uchar>(static_cast<std::size_t>(width) + 2, 0));
  parallel.ForBlocks(plan, freeSpace.rows, [&](int worker, long first, long last) {
    std::vector<uchar>& freeColumns = freeColumnsBy[worker];
    for (int y = static_cast<int>(first); y < last; ++y) {
      const RowWindow rows = RowsAround(freeSpace, y);
      MarkFreeColumns(rows, freeColumns);
      ForEachOutlineCandidate(rows, freeColumns, [&](int x) {
        const FreeNeighbours n = NeighboursOf(rows, x);
        for (int j = 0; j < 4; ++j) outline.SetQuad(x, 4 * y + j, QuadBits(n, j));
      });
    }
  });
  return outline;
}

}  // namespace atlas
