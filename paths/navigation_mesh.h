// NavigationMesh: the spatial network prepared for a robot of a given radius: its walls on a
// grid, and one portal for every pair of linked subareas with the part of the shared border
// that the robot's centre can cross keeping its radius from every wall.
//
// Built once from a network (a value: the mesh keeps its own copy) and then only read, so any
// number of threads may query one mesh; the searches keep their scratch in a PathSearch of
// their own. The queries on it are in navigation_queries.h, the shortest path in
// shortest_path.h.
//
//   const NavigationMesh mesh = NavigationMesh::Of(network, 0.3);
//   PathSearch search(mesh);
//   const ShortestPath path = search.Find(Vec2(2, 3), Vec2(40, 12));
#pragma once

#include <memory>
#include <vector>

#include "geometry/vec2.h"
#include "geometry/wall_segment.h"
#include "network/subarea_list.h"
#include "paths/wall_index.h"

namespace atlas {

struct Portal {
  int sideA = -1;  // positions in the network of the two subareas it joins, sideA < sideB
  int sideB = -1;
  WallSegment border;  // the shared border: the links between the two, joined where they touch
  // The part of the border the robot's centre may cross, from `low` to `high` along the border;
  // both equal the border's start when the robot does not fit through.
  bool passable = false;
  Vec2 low;
  Vec2 high;
  Vec2 node;  // where the search places the crossing: the middle of that part
};

// A way out of a subarea through a passable portal, kept beside the subarea's other exits so
// that a search reads them in one run.
struct PortalExit {
  int portal = -1;
  int beyond = -1;  // the subarea on the other side
  Vec2 low;
  Vec2 high;
};

class PortalLandmarks;
struct CornerGrid;

class NavigationMesh {
 public:
  // The mesh of `network` for a robot of `radius` metres (0 or less: a point).
  [[nodiscard]] static NavigationMesh Of(const SubareaList& network, double radius);

  [[nodiscard]] const SubareaList& Network() const { return network; }
  [[nodiscard]] double Radius() const { return radius; }
  [[nodiscard]] const std::vector<Portal>& Portals() const { return portals; }
  [[nodiscard]] const WallIndex& Walls() const { return walls; }
  // The passable portals out of the subarea at position i: exits[exitStart[i]] to
  // exits[exitStart[i + 1] - 1], in ascending order of portal.
  [[nodiscard]] const std::vector<int>& ExitStart() const { return exitStart; }
  [[nodiscard]] const std::vector<PortalExit>& Exits() const { return exits; }
  // Walking speed across each subarea (metres per second), by position; 0 or less: impassable.
  [[nodiscard]] const std::vector<double>& Speeds() const { return speeds; }
  // The portal between the subareas at positions a and b; -1 when they are not linked.
  [[nodiscard]] int PortalBetween(int a, int b) const;
  // The fastest speed of any subarea: the search's estimate divides distances by it.
  [[nodiscard]] double FastestSpeed() const { return fastestSpeed; }
  // The walls' end points on a grid, for keeping paths clear of corners.
  [[nodiscard]] const CornerGrid& Corners() const { return *corners; }
  // The search's lower bounds between portals.
  [[nodiscard]] const PortalLandmarks& Landmarks() const { return *landmarks; }

 private:
  SubareaList network;
  double radius = 0.0;
  std::vector<Portal> portals;
  std::vector<int> exitStart;
  std::vector<PortalExit> exits;
  std::vector<double> speeds;
  double fastestSpeed = 0.0;
  WallIndex walls;
  // Shared by copies of the mesh: it never changes once made.
  std::shared_ptr<const PortalLandmarks> landmarks;
  std::shared_ptr<const CornerGrid> corners;
};

}  // namespace atlas
