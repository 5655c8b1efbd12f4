#include "pipeline/stage_images.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "geometry/convex_decomposition.h"

namespace atlas {
namespace {

namespace fs = std::filesystem;

std::vector<WallSegment> Room(const std::vector<Vec2>& corners) {
  std::vector<WallSegment> walls;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec2& a = corners[i];
    const Vec2& b = corners[(i + 1) % corners.size()];
    walls.emplace_back(a.x, a.y, b.x, b.y);
  }
  return walls;
}

std::vector<WallSegment> LRoom() { return Room({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}); }

// The four images the pipeline saves: the graph after each stage, then the pieces.
class StageImageRecorder : public DecompositionObserver {
 public:
  std::vector<cv::Mat> stages;
  cv::Mat pieces;

  void GraphStage(int, const std::vector<GraphPoint>& points, const std::vector<GraphEdge>& edges) override {
    stages.push_back(GraphStageImage(points, edges, kStageImageScale));
  }
  void Finished(const ConvexDecomposition& result) override { pieces = PiecesImage(result, kStageImageScale); }

  std::vector<cv::Mat> All() const {
    std::vector<cv::Mat> all = stages;
    all.push_back(pieces);
    return all;
  }
};

StageImageRecorder ImagesOf(const std::vector<WallSegment>& walls) {
  StageImageRecorder images;
  DecomposeConvex(walls, &images);
  return images;
}

cv::Vec3b Pixel(const cv::Mat& image, int column, int row) { return image.at<cv::Vec3b>(row, column); }

const cv::Vec3b kWhite(255, 255, 255);
const cv::Vec3b kBlack(0, 0, 0);
const cv::Vec3b kBlue(255, 0, 0);
const cv::Vec3b kGreen(0, 255, 0);
const cv::Vec3b kRed(0, 0, 255);

TEST(StageImages, NoWallsGiveSingleWhitePixels) {
  const StageImageRecorder images = ImagesOf({});
  ASSERT_EQ(images.stages.size(), 3u);
  for (const cv::Mat& image : images.All()) {
    EXPECT_EQ(image.type(), CV_8UC3);
    EXPECT_EQ(image.cols, 1);
    EXPECT_EQ(image.rows, 1);
    EXPECT_EQ(Pixel(image, 0, 0), kWhite);
  }
}

TEST(StageImages, RectangleRoomIsDrawnNorthUpWithPointsOverWalls) {
  const StageImageRecorder images = ImagesOf(Room({{0, 0}, {2, 0}, {2, 1}, {0, 1}}));
  ASSERT_EQ(images.stages.size(), 3u);
  for (const cv::Mat& image : images.All()) {
    EXPECT_EQ(image.type(), CV_8UC3);
    EXPECT_EQ(image.cols, 81);
    EXPECT_EQ(image.rows, 41);
  }
  const cv::Mat& walls = images.stages[0];
  // The bottom wall on the last row, the top wall on row 0; the corner circles cover them.
  EXPECT_EQ(Pixel(walls, 40, 40), kBlack);
  EXPECT_EQ(Pixel(walls, 40, 0), kBlack);
  EXPECT_EQ(Pixel(walls, 6, 40), kGreen);
  EXPECT_EQ(Pixel(walls, 6, 0), kGreen);
  EXPECT_EQ(Pixel(walls, 0, 34), kGreen);
  EXPECT_EQ(Pixel(walls, 40, 20), kWhite);
  // Either diagonal runs through the centre.
  EXPECT_EQ(Pixel(images.stages[2], 40, 20), kBlue);
  // One root: the diagonal is gone from the pieces image, the outline is under the walls.
  EXPECT_EQ(Pixel(images.pieces, 40, 20), kWhite);
  EXPECT_EQ(Pixel(images.pieces, 40, 40), kBlack);
  EXPECT_EQ(Pixel(images.pieces, 6, 40), kBlack);
}

TEST(StageImages, CutsAndTheirPointsAreRed) {
  const StageImageRecorder images = ImagesOf(LRoom());
  ASSERT_EQ(images.stages.size(), 3u);
  // The cut from (2, 2) down to (2, 0): column 80, rows 80 to 160.
  EXPECT_EQ(Pixel(images.stages[0], 80, 120), kWhite);
  EXPECT_EQ(Pixel(images.stages[1], 80, 120), kRed);
  // The cut's foot is a cut point; before the cuts the wall runs there.
  EXPECT_EQ(Pixel(images.stages[0], 86, 160), kBlack);
  EXPECT_EQ(Pixel(images.stages[1], 86, 160), kRed);
  // The cut is a side of two roots in the pieces image.
  EXPECT_EQ(Pixel(images.pieces, 80, 120), kBlue);
  // The L room's canvas: 4 m at 40 pixels per metre.
  EXPECT_EQ(images.stages[0].cols, 161);
}

// Even where the pipeline would save them, in a directory with an "Images" folder.
TEST(StageImages, DrawingWritesNoFile) {
  std::string pattern = (fs::temp_directory_path() / "stage_images_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path previous = fs::current_path();
  fs::current_path(pattern);
  fs::create_directory("Images");
  const StageImageRecorder images = ImagesOf(LRoom());
  const bool imagesEmpty = fs::is_empty("Images");
  const auto entries = std::distance(fs::directory_iterator("."), fs::directory_iterator());
  fs::current_path(previous);
  fs::remove_all(pattern);
  EXPECT_TRUE(imagesEmpty);
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(images.pieces.empty());
}

TEST(StageImages, ScalesThatAreNotAFiniteNumberAboveZeroAreRefused) {
  const ConvexDecomposition d = DecomposeConvex(LRoom());
  for (double scale : {0.0, -40.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(GraphStageImage(d.points, d.edges, scale), std::invalid_argument) << scale;
    EXPECT_THROW(PiecesImage(d, scale), std::invalid_argument) << scale;
  }
}

TEST(StageImages, AnEdgeNamingAMissingPointIsLeftOut) {
  ConvexDecomposition d;
  d.points = {{Vec2(0, 0), 0}, {Vec2(1, 1), 0}};
  d.edges = {GraphEdge{WallEdge, 0, 1, -1, -1}, GraphEdge{WallEdge, 0, 7, -1, -1}, GraphEdge{CutEdge, -1, 1, -1, -1}};
  const cv::Mat graph = GraphStageImage(d.points, d.edges, kStageImageScale);
  EXPECT_EQ(graph.cols, 41);
  EXPECT_EQ(Pixel(graph, 20, 20), kBlack);
  EXPECT_EQ(PiecesImage(d, kStageImageScale).rows, 41);
}

}  // namespace
}  // namespace atlas
