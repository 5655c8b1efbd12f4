/*
 * Checks the search for the free cell farthest from the blocked ones, where 0 is free and 255
 * blocked, and the position it is turned into. Fixed pictures pin down the coordinates, the ties
 * and the fallback; random ones are compared with a separate wavefront in the oracle.
 */
#include "vectorize/farthest_free_point.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "tests/oracle/network_oracle.h"

namespace atlas {
namespace {

TEST(FarthestFreePoint, CentreOfAFreeSquareInsideABlockedRing) {
  cv::Mat image(7, 7, CV_8UC1, cv::Scalar(255));
  image(cv::Rect(1, 1, 5, 5)).setTo(0);
  const Vec2 seed = FarthestFreePoint(image, 0.1);
  // Cell (3, 3) of 7 rows: x is 3 * 0.1 and y is (7 - 3) * 0.1, so y grows as the row index falls.
  EXPECT_DOUBLE_EQ(seed.x, 0.3);
  EXPECT_DOUBLE_EQ(seed.y, 0.4);
}

TEST(FarthestFreePoint, NothingLabelledGivesTheBottomLeftCorner) {
  struct Case {
    int width;
    int height;
    int value;
  };
  // The 2 x 9 and 1 x 1 images are wholly free but have no inner cell, so they fall back like the
  // blocked one.
  const Case cases[] = {{6, 4, 255}, {2, 9, 0}, {1, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    const cv::Mat image(c.height, c.width, CV_8UC1, cv::Scalar(c.value));
    const Vec2 seed = FarthestFreePoint(image, 0.5);
    EXPECT_EQ(seed, Vec2(0.0, c.height * 0.5)) << c.width << " x " << c.height;
  }
}

TEST(FarthestFreePoint, TiesGoToTheHigherRowThenFurtherRight) {
  // All free, 5 wide and 4 high: the six inner cells all have distance 1; (3, 2) is the last.
  const cv::Mat image(4, 5, CV_8UC1, cv::Scalar(0));
  EXPECT_EQ(FarthestFreePoint(image, 1.0), Vec2(3.0, 2.0));
}

TEST(FarthestFreePoint, AgreesWithThePassByPassWavefront) {
  std::mt19937 generator(7);
  for (int trial = 0; trial < 40; ++trial) {
    // At least 3 x 3, so that an inner cell exists.
    const int w = 3 + static_cast<int>(generator() % 40);
    const int h = 3 + static_cast<int>(generator() % 40);
    cv::Mat image(h, w, CV_8UC1);
    const unsigned blockedPercent = generator() % 30;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) image.at<unsigned char>(y, x) = generator() % 100 < blockedPercent ? 255 : 0;
    }
    EXPECT_EQ(FarthestFreePoint(image, 0.25), oracle::PassByPassWavefront(image, 0.25)) << "trial " << trial;
  }
}

TEST(FarthestFreePoint, RejectsAnImageOfAnotherType) {
  const cv::Mat image(5, 5, CV_32FC1, cv::Scalar(0));
  EXPECT_THROW(FarthestFreePoint(image, 0.1), std::invalid_argument);
}

}  // namespace
}  // namespace atlas
