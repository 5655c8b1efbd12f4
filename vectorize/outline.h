// Outline: the layer of pixels just outside the free area at four times the map's resolution.
//
// The enlarged image is never built: an enlarged pixel (X, Y) has the value of its map pixel
// (X / 4, Y / 4), so whether it touches the free area at a side or a corner is answered by the
// map pixel's eight neighbours. The outline is held as one bit per enlarged pixel (2 bytes per
// map pixel), set for the blocked enlarged pixels that have a free neighbour inside the image.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "geometry/parallel_context.h"

namespace atlas {

// A 4W x 4H image of bits; a set bit is an outline pixel not yet traced.
class OutlineImage {
 public:
  OutlineImage() = default;
  OutlineImage(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsSet(int x, int y) const {
    return x >= 0 && x < width_ && y >= 0 && y < height_ && (Word(x, y) >> (x & 63) & 1u) != 0;
  }
  void Set(int x, int y) {
    Word(x, y) |= std::uint64_t{1} << (x & 63);
    Mark(x >> 6, y);
  }
  void Clear(int x, int y) { Word(x, y) &= ~(std::uint64_t{1} << (x & 63)); }
  // The first set pixel in raster order at or after (x, y); false when there is none.
  bool FindFirstSet(int& x, int& y) const;
  // Sets the four pixels 4 * mapX .. 4 * mapX + 3 of row y from the low four bits of `bits`.
  void SetQuad(int mapX, int y, unsigned bits);

 private:
  // Zeroed by the system as pages are first touched, so rows without outline cost little.
  struct FreeWords {
    void operator()(std::uint64_t* words) const { std::free(words); }
  };

  // Notes that word `word` of row y may hold set bits: rows are searched only in the groups of
  // kWordsPerGroup words so noted, and the pages of the rest are never touched.
  void Mark(int word, int y) {
    const int group = word / kWordsPerGroup;
    marks_[static_cast<std::size_t>(y) * marksPerRow_ + group / 64] |= std::uint64_t{1} << (group & 63);
  }
  std::uint64_t& Word(int x, int y) { return words_[static_cast<std::size_t>(y) * wordsPerRow_ + (x >> 6)]; }
  const std::uint64_t& Word(int x, int y) const {
    return words_[static_cast<std::size_t>(y) * wordsPerRow_ + (x >> 6)];
  }

  static constexpr int kWordsPerGroup = 8;  // a cache line

  int width_ = 0;
  int height_ = 0;
  int wordsPerRow_ = 0;
  int groupsPerRow_ = 0;
  int marksPerRow_ = 0;
  std::unique_ptr<std::uint64_t[], FreeWords> words_;
  std::vector<std::uint64_t> marks_;  // per row, a bit for each group of words that may hold bits
};

// The outline of the free area (0 pixels) of `freeSpace` enlarged four times: the enlarged
// blocked pixels with a free side or corner neighbour inside the enlarged image. Large maps are
// outlined on the threads of `parallel`.
OutlineImage EnlargedOutline(const cv::Mat& freeSpace, const ParallelContext& parallel = {});
// How EnlargedOutline shares the rows of `freeSpace` out among the workers of `parallel`.
PassPlan OutlinePlan(const cv::Mat& freeSpace, const ParallelContext& parallel);

}  // namespace atlas
