// Small hand-made scenes for the view tests: a few 2 m squares on a 10 m by 6 m map.
//
//   y 5 +----+----+           ids: 4 | 5
//       | 4  | 5  |                ---+---
//   y 3 +----+----+----+----+      1 | 2 | 3 | dropped
//       | 1  | 2  | 3  | dr |
//   y 1 +----+----+----+----+
//      x 1   3    5    7    9
//
// Links: 1-2 across two borders (x = 3, y 1 to 2 and 2 to 3), 2-3, 1-4 and 4-5; 2 and 5
// share only a narrow edge. Subarea 3's outline runs clockwise, the others counter-clockwise.
// The free space of the map is the rectangle from (1, 1) to (9, 5); the seed is in subarea 1;
// one route runs 1, 2, 3.
#pragma once

#include <opencv2/core.hpp>

#include "view/scene.h"
#include "view/scene_legend.h"
#include "view/scene_route.h"

namespace atlas {

inline SceneSubarea Square(int id, double x0, double y0) {
  return {id, {{x0, y0}, {x0 + 2, y0}, {x0 + 2, y0 + 2}, {x0, y0 + 2}}, 0, {}};
}

inline void Link(SceneSubarea& a, SceneSubarea& b, const WallSegment& border) {
  a.links.push_back({b.id, border});
  b.links.push_back({a.id, border});
}

inline Scene SquaresScene() {
  Scene scene;
  scene.metresPerPixel = 0.1;
  scene.map = cv::Mat(60, 100, CV_8UC1, cv::Scalar(255));
  // Rows count from the top: y 1 to 5 m is rows 10 to 50.
  scene.map(cv::Rect(10, 10, 80, 40)).setTo(0);
  SceneSubarea s1 = Square(1, 1, 1);
  SceneSubarea s2 = Square(2, 3, 1);
  SceneSubarea s3{3, {{5, 1}, {5, 3}, {7, 3}, {7, 1}}, 4, {}};
  SceneSubarea s4 = Square(4, 1, 3);
  SceneSubarea s5 = Square(5, 3, 3);
  s2.population = 2;
  Link(s1, s2, WallSegment(3, 1, 3, 2));
  Link(s1, s2, WallSegment(3, 2, 3, 3));
  Link(s2, s3, WallSegment(5, 1, 5, 3));
  Link(s1, s4, WallSegment(1, 3, 3, 3));
  Link(s4, s5, WallSegment(3, 3, 3, 5));
  scene.subareas = {s1, s2, s3, s4, s5};
  scene.narrowEdges.push_back({2, 5, WallSegment(4.6, 3, 5, 3), 0.4});
  scene.droppedPieces.push_back({{7, 1}, {9, 1}, {9, 3}, {7, 3}});
  scene.seed = Vec2(2.0, 2.0);
  scene.routes.push_back(RouteThroughBorders(scene.subareas, {1, 2, 3}, Vec2(1.5, 2.0), Vec2(6.5, 2.0)));
  scene.legend.mapName = "squares & <rooms>";
  scene.legend.robotRadius = 0.3;
  scene.legend.wallCount = 12;
  scene.legend.generatedCount = 6;
  scene.legend = LegendWithCounts(scene);
  return scene;
}

}  // namespace atlas
