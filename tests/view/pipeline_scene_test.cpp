// The scene of data/atlas.png holds the network the activation pipeline builds, and what it drops.
#include "tests/view/pipeline_scene.h"

#include <gtest/gtest.h>

#include <set>

namespace atlas {
namespace {

// The scene is built with this radius and the narrow edges are measured against it, so both have
// to use the one constant.
constexpr double kRadius = 0.3;

// The pipeline runs once for the whole suite and the tests share its scene, so they must only read
// it.
class DefaultMapScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { scene = new Scene(PipelineScene(ATLAS_SOURCE_DIR "/data/atlas.png", 0.1, kRadius)); }
  static void TearDownTestSuite() {
    delete scene;
    scene = nullptr;
  }
  static Scene* scene;
};

Scene* DefaultMapScene::scene = nullptr;

TEST_F(DefaultMapScene, KeepsTheNetworkOfTheActivationPipeline) {
  // A second run, past the scene builder, gives the network to compare with. The comparison goes
  // by index, so order counts as well as content.
  const SubareaSequence network = PipelineNetwork(ATLAS_SOURCE_DIR "/data/atlas.png", 0.1, kRadius);
  ASSERT_FALSE(network.empty());
  ASSERT_EQ(scene->subareas.size(), network.size());
  for (std::size_t i = 0; i < network.size(); ++i) {
    EXPECT_EQ(scene->subareas[i].id, network[i].Id());
    EXPECT_EQ(scene->subareas[i].outline, network[i].vertices);
    // Stops here when the counts differ, as the loop below would read past the shorter list.
    ASSERT_EQ(scene->subareas[i].links.size(), network[i].links.size());
    for (std::size_t k = 0; k < network[i].links.size(); ++k) {
      EXPECT_EQ(scene->subareas[i].links[k].neighbour, network[i].links[k].id);
      EXPECT_EQ(scene->subareas[i].links[k].border, network[i].links[k].border);
    }
  }
}

TEST_F(DefaultMapScene, ShowsWhatThePipelineDrops) {
  const SceneLegend& legend = scene->legend;
  // The decomposition also cuts up the outside and the obstacles; of the dropped pieces only
  // those on free space are drawn, so that the hatch marks floor the robot cannot reach.
  EXPECT_GT(legend.generatedCount, static_cast<int>(scene->subareas.size() + scene->droppedPieces.size()));
  for (const std::vector<Vec2>& piece : scene->droppedPieces) {
    Vec2 centre;
    for (const Vec2& v : piece) centre += v;
    centre = centre / static_cast<double>(piece.size());
    const int column = static_cast<int>(centre.x / scene->metresPerPixel);
    const int row = scene->map.rows - 1 - static_cast<int>(centre.y / scene->metresPerPixel);
    EXPECT_LE(scene->map.at<unsigned char>(row, column), 20) << centre.x << "," << centre.y;
  }
  EXPECT_EQ(legend.keptCount, static_cast<int>(scene->subareas.size()));
  EXPECT_EQ(legend.pixelCount, 600 * 400);
  EXPECT_GT(legend.wallCount, 0);
  EXPECT_FALSE(scene->droppedPieces.empty());
  ASSERT_FALSE(scene->narrowEdges.empty());
  std::set<int> kept;
  for (const SceneSubarea& s : scene->subareas) kept.insert(s.id);
  for (const NarrowEdge& edge : scene->narrowEdges) {
    EXPECT_LT(edge.length, 2.0 * kRadius);
    EXPECT_DOUBLE_EQ(edge.length, edge.segment.Length());
    EXPECT_TRUE(kept.count(edge.first) || kept.count(edge.second));
  }
  EXPECT_EQ(SceneProblem(*scene), "");
}

}  // namespace
}  // namespace atlas
