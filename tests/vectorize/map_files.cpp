/*
 * Gives a test a private current directory and small single-channel images to write into it. The
 * constructor remembers the old directory before moving into the new one, so the other helpers can
 * take bare relative names; the destructor moves back and then deletes the tree.
 */
#include "tests/vectorize/map_files.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace atlas {
namespace testing_support {

ScopedWorkDir::ScopedWorkDir() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::path(testing::TempDir()) / "vectorize_XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated copy
  // rather than the string itself.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a temporary directory from " << pattern;
    return;
  }
  path_ = buffer.data();
  std::filesystem::current_path(path_);
}

ScopedWorkDir::~ScopedWorkDir() {
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  // An empty path_ means the constructor failed to make a directory, so there is nothing to
  // delete.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

cv::Mat FilledMap(int width, int height, int grey) { return cv::Mat(height, width, CV_8UC1, cv::Scalar(grey)); }

void FillBlock(cv::Mat& map, int x0, int y0, int x1, int y1, int grey) {
  map(cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1)).setTo(cv::Scalar(grey));
}

void WritePng(const std::string& file, const cv::Mat& map) {
  ASSERT_TRUE(cv::imwrite(file, map)) << "cannot write " << file;
}

std::string ReadFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void WriteFile(const std::string& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

cv::Mat ExampleMap() {
  cv::Mat map = FilledMap(50, 40, 255);
  FillBlock(map, 5, 5, 44, 34, 0);
  return map;
}

}  // namespace testing_support
}  // namespace atlas
