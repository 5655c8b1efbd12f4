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

namespace atlas {

class WorkerPool;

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
  void Set(int x, int y) { Word(x, y) |= std::uint64_t{1} << (x & 63); }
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

  std::uint64_t& Word(int x, int y) { return words_[static_cast<std::size_t>(y) * wordsPerRow_ + (x >> 6)]; }
  const std::uint64_t& Word(int x, int y) const {
    return words_[static_cast<std::size_t>(y) * wordsPerRow_ + (x >> 6)];
  }

  int width_ = 0;
  int height_ = 0;
  int wordsPerRow_ = 0;
  std::unique_ptr<std::uint64_t[], FreeWords> words_;
};

// The outline of the free area (0 pixels) of `freeSpace` enlarged four times: the enlarged
// blocked pixels with a free side or corner neighbour inside the enlarged image. Large maps are
// outlined on several threads, of `pool` when given.
OutlineImage EnlargedOutline(const cv::Mat& freeSpace, WorkerPool* pool = nullptr);
// How many workers EnlargedOutline takes for `freeSpace`.
int OutlineWorkers(const cv::Mat& freeSpace);

}  // namespace atlas
