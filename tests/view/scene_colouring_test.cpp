// The colouring of kept subareas: neighbours by link or narrow edge never share a colour.
#include "view/scene_colouring.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/view/pipeline_scene.h"
#include "tests/view/scene_fixtures.h"

namespace atlas {
namespace {

// Colours come by list position but links name ids, so a map from id to colour joins the two. A
// neighbour that is not in the list, such as a dropped piece, has no colour and is passed over.
void ExpectNeighboursDiffer(const Scene& scene) {
  const std::vector<int> colours = NeighbourColouring(scene.subareas, scene.narrowEdges);
  ASSERT_EQ(colours.size(), scene.subareas.size());
  std::map<int, int> colourOf;
  for (std::size_t i = 0; i < colours.size(); ++i) colourOf[scene.subareas[i].id] = colours[i];
  for (const SceneSubarea& s : scene.subareas) {
    for (const SceneLink& link : s.links) {
      // The check has to come before the lookup: operator[] would insert colour 0 for an unlisted
      // id and cause a false clash.
      if (colourOf.count(link.neighbour)) {
        EXPECT_NE(colourOf[s.id], colourOf[link.neighbour]) << s.id;
      }
    }
  }
  for (const NarrowEdge& edge : scene.narrowEdges) {
    if (colourOf.count(edge.first) && colourOf.count(edge.second)) {
      EXPECT_NE(colourOf[edge.first], colourOf[edge.second]) << edge.first << " " << edge.second;
    }
  }
}

TEST(NeighbourColouring, LinkedAndNarrowNeighboursDifferInTheSquares) {
  const Scene scene = SquaresScene();
  ExpectNeighboursDiffer(scene);
  const std::vector<int> colours = NeighbourColouring(scene.subareas, scene.narrowEdges);
  // Indices 1 and 4 hold the subareas with ids 2 and 5.
  EXPECT_NE(colours[1], colours[4]) << "2 and 5 share only a narrow edge";
}

TEST(NeighbourColouring, TheDefaultMapsNetworkNeedsNoMoreThanThePalette) {
  const Scene scene = PipelineScene(ATLAS_SOURCE_DIR "/data/atlas.png", 0.1, 0.3);
  ExpectNeighboursDiffer(scene);
  const std::vector<int> colours = NeighbourColouring(scene.subareas, scene.narrowEdges);
  const std::set<int> used(colours.begin(), colours.end());
  // The set is sorted, so its last element is the highest colour used; counted from 0, a highest
  // colour of 5 means six colours at most.
  EXPECT_LE(*used.rbegin(), 5) << "smallest-last order colours a planar graph with six colours";
  // A second run on the same input has to give the same colours, or the pictures would change from
  // run to run.
  EXPECT_EQ(colours, NeighbourColouring(scene.subareas, scene.narrowEdges));
}

// Twelve subareas that are all linked to each other do not form a planar graph, so the six-colour
// bound does not hold and the colouring must go on to further colours. Only the links matter here;
// the squares overlap and share one dummy border.
TEST(NeighbourColouring, ACompleteGraphGetsAsManyColoursAsSubareas) {
  std::vector<SceneSubarea> subareas;
  for (int i = 0; i < 12; ++i) subareas.push_back(Square(i, i, 0));
  for (auto& a : subareas) {
    for (const auto& b : subareas) {
      if (a.id != b.id) a.links.push_back({b.id, WallSegment(0, 0, 1, 0)});
    }
  }
  const std::vector<int> colours = NeighbourColouring(subareas, {});
  EXPECT_EQ(std::set<int>(colours.begin(), colours.end()).size(), 12u);
}

TEST(PaletteColour, GivesDistinctHexColoursPastThePalette) {
  std::set<std::string> seen;
  // Goes twelve past the palette to reach the colours that are made up beyond it.
  for (int i = 0; i < PaletteSize() + 12; ++i) {
    const std::string colour = PaletteColour(i);
    ASSERT_EQ(colour.size(), 7u) << i;
    EXPECT_EQ(colour[0], '#');
    // insert reports false when the colour is already in the set, which catches a repeat of any
    // earlier index.
    EXPECT_TRUE(seen.insert(colour).second) << i << " repeats " << colour;
  }
}

}  // namespace
}  // namespace atlas
