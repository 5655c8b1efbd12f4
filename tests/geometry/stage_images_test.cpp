#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "geometry/convex_decomposer.h"
#include "tests/geometry/decomposition_fixtures.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

const char* const kFiles[] = {"Images/0000.png", "Images/0001.png", "Images/0002.png", "Images/Polygons.png"};

// Runs each test in a fresh temporary directory, where the images land.
class StageImages : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "stage_images_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory = pattern;
    previous = fs::current_path();
    fs::current_path(directory);
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(directory);
  }

  static cv::Vec3b Pixel(const char* file, int column, int row) {
    const cv::Mat image = cv::imread(file, cv::IMREAD_COLOR);
    return image.at<cv::Vec3b>(row, column);
  }

  fs::path directory;
  fs::path previous;
};

const cv::Vec3b kWhite(255, 255, 255);
const cv::Vec3b kBlack(0, 0, 0);
const cv::Vec3b kBlue(255, 0, 0);
const cv::Vec3b kGreen(0, 255, 0);
const cv::Vec3b kRed(0, 0, 255);

TEST_F(StageImages, NoWallsGiveSingleWhitePixels) {
  fs::create_directory("Images");
  const ConvexDecomposer d({});
  for (const char* file : kFiles) {
    const cv::Mat image = cv::imread(file, cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(image.empty()) << file;
    EXPECT_EQ(image.type(), CV_8UC3);
    EXPECT_EQ(image.cols, 1);
    EXPECT_EQ(image.rows, 1);
    EXPECT_EQ(image.at<cv::Vec3b>(0, 0), kWhite);
  }
}

TEST_F(StageImages, RectangleRoomIsDrawnNorthUpWithPointsOverWalls) {
  fs::create_directory("Images");
  const ConvexDecomposer d(fixtures::Room({{0, 0}, {2, 0}, {2, 1}, {0, 1}}));
  for (const char* file : kFiles) {
    const cv::Mat image = cv::imread(file, cv::IMREAD_COLOR);
    ASSERT_FALSE(image.empty()) << file;
    EXPECT_EQ(image.cols, 81);
    EXPECT_EQ(image.rows, 41);
  }
  // The bottom wall on the last row, the top wall on row 0; the corner circles cover them.
  EXPECT_EQ(Pixel("Images/0000.png", 40, 40), kBlack);
  EXPECT_EQ(Pixel("Images/0000.png", 40, 0), kBlack);
  EXPECT_EQ(Pixel("Images/0000.png", 6, 40), kGreen);
  EXPECT_EQ(Pixel("Images/0000.png", 6, 0), kGreen);
  EXPECT_EQ(Pixel("Images/0000.png", 0, 34), kGreen);
  EXPECT_EQ(Pixel("Images/0000.png", 40, 20), kWhite);
  // Either diagonal runs through the centre.
  EXPECT_EQ(Pixel("Images/0002.png", 40, 20), kBlue);
  // One root: the diagonal is gone from the pieces image, the outline is under the walls.
  EXPECT_EQ(Pixel("Images/Polygons.png", 40, 20), kWhite);
  EXPECT_EQ(Pixel("Images/Polygons.png", 40, 40), kBlack);
  EXPECT_EQ(Pixel("Images/Polygons.png", 6, 40), kBlack);
  EXPECT_EQ(d.imageCounter, 3);
}

TEST_F(StageImages, CutsAndTheirPointsAreRed) {
  fs::create_directory("Images");
  const ConvexDecomposer d(fixtures::LRoom());
  // The cut from (2, 2) down to (2, 0): column 80, rows 80 to 160.
  EXPECT_EQ(Pixel("Images/0000.png", 80, 120), kWhite);
  EXPECT_EQ(Pixel("Images/0001.png", 80, 120), kRed);
  // The cut's foot is a cut point; before the cuts the wall runs there.
  EXPECT_EQ(Pixel("Images/0000.png", 86, 160), kBlack);
  EXPECT_EQ(Pixel("Images/0001.png", 86, 160), kRed);
  // The cut is a side of two roots in the pieces image.
  EXPECT_EQ(Pixel("Images/Polygons.png", 80, 120), kBlue);
}

TEST_F(StageImages, NothingIsWrittenWithoutAnImagesDirectoryAndResultsAreTheSame) {
  const ConvexDecomposer without(fixtures::LRoom());
  EXPECT_TRUE(fs::is_empty(directory));
  EXPECT_EQ(without.imageCounter, 3);
  fs::create_directory("Images");
  const ConvexDecomposer with(fixtures::LRoom());
  ASSERT_EQ(without.pieces.size(), with.pieces.size());
  ASSERT_EQ(without.edges.size(), with.edges.size());
  for (size_t i = 0; i < with.pieces.size(); ++i) EXPECT_EQ(without.pieces[i].vertices, with.pieces[i].vertices);
}

TEST_F(StageImages, ASecondDecompositionRewritesTheSameFourFiles) {
  fs::create_directory("Images");
  const ConvexDecomposer first(fixtures::SquareRoom());
  const ConvexDecomposer second(fixtures::LRoom());
  int files = 0;
  for (const auto& entry : fs::directory_iterator("Images")) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 4);
  // The L room's canvas: 4 m at 40 pixels per metre.
  EXPECT_EQ(cv::imread("Images/0000.png").cols, 161);
}

TEST_F(StageImages, AnUnwritableImagesEntryIsIgnored) {
  // "Images" is a file here, so no image can be written below it.
  { std::FILE* f = std::fopen("Images", "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  const ConvexDecomposer d(fixtures::SquareRoom());
  EXPECT_EQ(d.Root(0), 2);
  EXPECT_TRUE(fs::is_regular_file("Images"));
}

}  // namespace
}  // namespace atlas
