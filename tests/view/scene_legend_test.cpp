// The legend's computed counts and areas.
#include "view/scene_legend.h"

#include <gtest/gtest.h>

#include "tests/view/scene_fixtures.h"

namespace atlas {
namespace {

// Wall and generated counts are given and must pass through unchanged; the others are computed.
// Five squares of 4 square metres make 20, and 80 x 40 free pixels of 0.01 square metres make 32.
TEST(LegendWithCounts, CountsFromTheSceneAndKeepsTheGivenFacts) {
  const SceneLegend legend = SquaresScene().legend;
  EXPECT_EQ(legend.mapName, "squares & <rooms>");
  EXPECT_EQ(legend.wallCount, 12);
  EXPECT_EQ(legend.generatedCount, 6);
  EXPECT_EQ(legend.pixelCount, 6000);
  EXPECT_EQ(legend.keptCount, 5);
  EXPECT_EQ(legend.linkCount, 5);
  EXPECT_NEAR(legend.keptFreeArea, 20.0, 1e-9);
  EXPECT_NEAR(legend.totalFreeArea, 32.0, 1e-9);
}

TEST(FreeArea, CountsPixelsOfGreyTwentyOrLess) {
  cv::Mat map(2, 3, CV_8UC1, cv::Scalar(255));
  map.at<unsigned char>(0, 0) = 20;
  map.at<unsigned char>(1, 2) = 0;
  map.at<unsigned char>(1, 1) = 21;
  EXPECT_NEAR(FreeArea(map, 0.5), 0.5, 1e-12);
  EXPECT_EQ(FreeArea(cv::Mat(), 0.5), 0.0);
}

}  // namespace
}  // namespace atlas
