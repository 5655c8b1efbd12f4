// Follows the shortest path between two linked rooms with the installed paths library and
// prints its waypoints.
#include <iostream>

#include "paths/navigation_mesh.h"
#include "paths/shortest_path.h"

int main() {
  atlas::Subarea left(0, {{0, 0}, {4, 0}, {4, 3}, {0, 3}});
  atlas::Subarea right(1, {{4, 0}, {8, 0}, {8, 3}, {4, 3}});
  const atlas::WallSegment door(4, 1, 4, 2);
  left.AddLink(1, door);
  right.AddLink(0, door);
  const atlas::NavigationMesh mesh =
      atlas::NavigationMesh::Of(atlas::SubareaList(atlas::SubareaSequence{left, right}), 0.25);
  atlas::PathSearch search(mesh);
  const atlas::ShortestPath path = search.Find(atlas::Vec2(1, 0.5), atlas::Vec2(7, 0.5));
  std::cout << "path:";
  for (const atlas::Vec2& p : path.points) std::cout << " " << p.x << "," << p.y;
  std::cout << "\n";
  return path.status == atlas::PathStatus::Found ? 0 : 1;
}
