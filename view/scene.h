// Scene: everything a picture of the spatial network shows, as one plain value.
//
// All positions are in the y-up map frame, in metres from the map image's bottom-left corner.
// The map image keeps the project's convention (8-bit grey, 20 or less free, row 0 at the top
// of the map), so its height in metres is rows * metresPerPixel. The writers (SvgPicture,
// PngPicture, HtmlPage, GeoJsonDocument) take a scene and nothing else; the helpers in
// scene_graph.h, scene_colouring.h, scene_route.h and scene_legend.h compute the parts that
// follow from the values.
//
//   Scene scene;
//   scene.map = LoadMapImage("data/atlas.png");
//   scene.metresPerPixel = 0.1;
//   scene.subareas.push_back({7, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 0, {{9, WallSegment(3, 1, 3, 3)}}});
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "geometry/vec2.h"
#include "geometry/wall_segment.h"

namespace atlas {

// A link as the subarea holds it: the neighbour's id and the border crossed to reach it.
struct SceneLink {
  int neighbour = -1;
  WallSegment border;
};

// A kept subarea: a convex outline in either orientation, links in the network's order.
struct SceneSubarea {
  int id = -1;
  std::vector<Vec2> outline;
  int population = 0;
  std::vector<SceneLink> links;
};

// A border between two generated subareas that is shorter than the robot's diameter, so no
// link crosses it. `first` and `second` are the ids of the subareas on its two sides.
struct NarrowEdge {
  int first = -1;
  int second = -1;
  WallSegment segment;
  double length = 0.0;
};

// A route over the network: `points` runs from `start` through the midpoints of the borders
// crossed to `goal`; `subareaIds` are the subareas passed, start's first.
struct SceneRoute {
  std::vector<Vec2> points;
  Vec2 start;
  Vec2 goal;
  std::vector<int> subareaIds;
};

// A room of the building: its outline's rings (outer first, then holes) and the ids of the kept
// subareas in it; `doors` are door numbers.
struct SceneRoom {
  int number = 0;
  bool corridor = false;
  double area = 0.0;  // square metres
  std::vector<std::vector<Vec2>> outline;
  std::vector<int> subareaIds;
  std::vector<int> doors;
};

// A door between the rooms numbered `roomA` and `roomB`, `width` metres across at `position`.
struct SceneDoor {
  int number = 0;
  int roomA = 0;
  int roomB = 0;
  Vec2 position;
  double width = 0.0;
};

// What the legend states about the map and the network built from it.
struct SceneLegend {
  std::string mapName;
  double robotRadius = 0.0;  // metres; links need borders at least twice as long
  int pixelCount = 0;
  // -1 when not known, as for a network read from a component or a file; the legend omits it.
  int wallCount = 0;
  int generatedCount = 0;  // subareas before the reduction to the reachable part
  int keptCount = 0;
  int linkCount = 0;  // each pair of links across one border counted once
  double keptFreeArea = 0.0;   // square metres covered by the kept subareas
  double totalFreeArea = 0.0;  // square metres of free pixels in the map image
};

struct Scene {
  cv::Mat map;
  double metresPerPixel = 0.1;
  std::vector<SceneSubarea> subareas;
  // Outlines of generated subareas that are not reachable from the seed.
  std::vector<std::vector<Vec2>> droppedPieces;
  std::vector<NarrowEdge> narrowEdges;
  Vec2 seed;
  // False for a network read from a component or a file, whose seed is not known: none is drawn.
  bool seedKnown = true;
  std::vector<SceneRoute> routes;
  // The building's rooms and doors; none when they are not known.
  std::vector<SceneRoom> rooms;
  std::vector<SceneDoor> doors;
  SceneLegend legend;

  double WidthMetres() const { return map.cols * metresPerPixel; }
  double HeightMetres() const { return map.rows * metresPerPixel; }
};

// Empty when every writer can draw `scene`, otherwise the first reason, naming the field:
// a map that is not 8-bit grey or is empty, a scale that is not a finite number above 0, a
// subarea id given twice, an outline of fewer than three vertices, or any coordinate or
// legend area that is not finite.
[[nodiscard]] std::string SceneProblem(const Scene& scene);

}  // namespace atlas
