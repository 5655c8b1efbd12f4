// Test helpers: a temporary working directory and small map images written into it.
#pragma once

#include <opencv2/core.hpp>

#include <filesystem>
#include <string>

namespace atlas {
namespace testing_support {

// Creates a fresh directory, makes it the current directory, and on destruction goes back
// and removes it, so that "atlas.txt" lands in a place of the test's own.
class ScopedWorkDir {
 public:
  ScopedWorkDir();
  ~ScopedWorkDir();
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// An 8-bit grey map of width x height filled with `grey`.
cv::Mat FilledMap(int width, int height, int grey);
// Sets columns x0..x1 and rows y0..y1, both inclusive, to `grey`.
void FillBlock(cv::Mat& map, int x0, int y0, int x1, int y1, int grey);
// Writes `map` as a PNG file (fails the test on error).
void WritePng(const std::string& file, const cv::Mat& map);
std::string ReadFile(const std::string& file);
void WriteFile(const std::string& file, const std::string& content);

// The 50 x 40 map blocked everywhere but columns 5 to 44 and rows 5 to 34.
cv::Mat ExampleMap();

}  // namespace testing_support
}  // namespace atlas
