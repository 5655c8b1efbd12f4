#include "vectorize/region_search.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "vectorize/eight_pixels.h"

namespace atlas {
namespace {

// Pixel values during the search: free pixels not yet met, free pixels already counted in
// some region, and, once the largest is known, the kept region's pixels or those of the others.
constexpr uchar kUnvisited = 0;
constexpr uchar kCounted = 1;
constexpr uchar kKept = 2;
constexpr uchar kOther = 3;

// Columns x0..x1 (inclusive) of row y, still to be searched for pixels of the region.
struct Span {
  int x0;
  int x1;
  int y;
};

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// The first column from `first` on, before `end`, whose pixel is not `value`; `end` when none.
// Eight pixels at a time: the byte order of a loaded word is the column order.
int RunEnd(const uchar* row, int first, int end, uchar value) {
  const std::uint64_t same = kEveryByte * value;
  int x = first;
  for (; x + 8 <= end; x += 8) {
    const std::uint64_t differs = LoadEightPixels(row + x) ^ same;
    if (differs != 0) return x + __builtin_ctzll(differs) / 8;
  }
  while (x < end && row[x] == value) ++x;
  return x;
}

// The first column of the run of `value` pixels that ends at column `last`.
int RunStart(const uchar* row, int last, uchar value) {
  const std::uint64_t same = kEveryByte * value;
  int x = last;
  for (; x >= 8; x -= 8) {
    const std::uint64_t differs = LoadEightPixels(row + x - 8) ^ same;
    if (differs != 0) return x - 8 + (63 - __builtin_clzll(differs)) / 8 + 1;
  }
  while (x > 0 && row[x - 1] == value) --x;
  return x;
}

// Changes every pixel of value `from` four-connected to (x, y) to `to` and answers how many
// there were. Scan-line fill: each run of a row is changed whole, and the rows above and
// below it are searched for runs that continue the region.
long long FillRegion(cv::Mat& image, int x, int y, uchar from, uchar to) {
  const int width = image.cols;
  const int height = image.rows;
  long long count = 0;
  std::vector<Span> stack;
  // Fills the run through (sx, sy) and answers its last column.
  const auto fillRunAt = [&](int sx, int sy) {
    uchar* row = image.ptr<uchar>(sy);
    const int x0 = RunStart(row, sx, from);
    const int x1 = RunEnd(row, sx + 1, width, from) - 1;
    const int runLength = x1 - x0 + 1;
    std::memset(row + x0, to, static_cast<std::size_t>(runLength));
    count += runLength;
    if (sy > 0) stack.push_back({x0, x1, sy - 1});
    if (sy + 1 < height) stack.push_back({x0, x1, sy + 1});
    return x1;
  };
  fillRunAt(x, y);
  while (!stack.empty()) {
    const Span span = stack.back();
    stack.pop_back();
    const uchar* row = image.ptr<uchar>(span.y);
    for (int i = span.x0; i <= span.x1; ++i) {
      const int remaining = span.x1 - i + 1;
      const void* next = std::memchr(row + i, from, static_cast<std::size_t>(remaining));
      if (next == nullptr) break;
      i = fillRunAt(static_cast<int>(static_cast<const uchar*>(next) - row), span.y);
    }
  }
  return count;
}

}  // namespace

long long KeepLargestRegion(cv::Mat& image) {
  struct Region {
    int x, y;
    long long size;
  };
  std::vector<Region> regions;
  int best = -1;
  for (int y = 0; y < image.rows; ++y) {
    const uchar* row = image.ptr<uchar>(y);
    for (int x = 0; x < image.cols; ++x) {
      const void* next = std::memchr(row + x, kUnvisited, static_cast<std::size_t>(image.cols - x));
      if (next == nullptr) break;
      x = static_cast<int>(static_cast<const uchar*>(next) - row);
      const long long size = FillRegion(image, x, y, kUnvisited, kCounted);
      if (best == -1 || size > regions[best].size) best = static_cast<int>(regions.size());
      regions.push_back({x, y, size});
    }
  }
  if (best == -1) {
    image.setTo(255);
    return 0;
  }
  // Whichever costs less is filled again: the kept region, or all the others (most maps have
  // one large region and a few specks). Regions never touch, so either way the kept pixels are
  // exactly those of the largest region.
  const long long others = std::accumulate(regions.begin(), regions.end(), 0LL,
                                           [](long long sum, const Region& r) { return sum + r.size; }) -
                           regions[best].size;
  uchar kept = kCounted;
  if (others < regions[best].size) {
    for (int r = 0; r < static_cast<int>(regions.size()); ++r) {
      if (r != best) FillRegion(image, regions[r].x, regions[r].y, kCounted, kOther);
    }
  } else {
    FillRegion(image, regions[best].x, regions[best].y, kCounted, kKept);
    kept = kKept;
  }
  // The kept region becomes 0, everything else 255 (a vectorised pass over the whole map).
  cv::compare(image, cv::Scalar(kept), image, cv::CMP_NE);
  return regions[best].size;
}

}  // namespace atlas
