// The scene checks that every writer relies on.
#include "view/scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "tests/view/scene_fixtures.h"

namespace atlas {
namespace {

// Each case spoils one field of a sound scene and expects the message for it. The messages name a
// subarea by its id but a vertex, dropped piece, narrow edge or route by its index from 0.
TEST(SceneProblem, NamesTheFirstUnusableField) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* expected;
    // Changes the scene in place; the cases capture `nan` by value, so they hold no reference to
    // the local variable.
    std::function<void(Scene&)> spoil;
  };
  const Case cases[] = {
      {"the map image is empty", [](Scene& s) { s.map = cv::Mat(); }},
      {"the map image is not 8-bit grey", [](Scene& s) { s.map = cv::Mat(4, 4, CV_8UC3); }},
      {"the map scale must be a finite number", [](Scene& s) { s.metresPerPixel = 0.0; }},
      {"the map scale must be a finite number", [nan](Scene& s) { s.metresPerPixel = nan; }},
      {"subarea id 2 appears twice", [](Scene& s) { s.subareas[0].id = 2; }},
      {"subarea 1 has fewer than three vertices", [](Scene& s) { s.subareas[0].outline.resize(2); }},
      {"subarea 4 vertex 1 is not finite", [nan](Scene& s) { s.subareas[3].outline[1].x = nan; }},
      {"subarea 2 link to 1 has a border that is not finite",
       [](Scene& s) { s.subareas[1].links[0].border.direction.y = INFINITY; }},
      {"dropped piece 0 vertex 2 is not finite", [nan](Scene& s) { s.droppedPieces[0][2].y = nan; }},
      {"narrow edge 0 is not finite", [nan](Scene& s) { s.narrowEdges[0].segment.start.x = nan; }},
      {"the seed is not finite", [](Scene& s) { s.seed.y = -INFINITY; }},
      {"the legend's robot radius", [nan](Scene& s) { s.legend.robotRadius = nan; }},
      {"route 0 has a point that is not finite", [nan](Scene& s) { s.routes[0].points[1].x = nan; }},
  };
  // The unspoiled fixture has to pass first, or the messages below could come from the fixture and
  // not from the change.
  EXPECT_EQ(SceneProblem(SquaresScene()), "");
  for (const Case& c : cases) {
    // A fresh scene for each case, as damage left from an earlier one would be reported first.
    Scene scene = SquaresScene();
    c.spoil(scene);
    // Only the start of the message is compared, so the table can leave out details that follow,
    // such as the offending value.
    EXPECT_EQ(SceneProblem(scene).rfind(c.expected, 0), 0u) << SceneProblem(scene);
  }
}

}  // namespace
}  // namespace atlas
