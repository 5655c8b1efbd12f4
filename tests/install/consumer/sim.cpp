// Plans over a network of two linked rooms with the installed route search and prints the route.
#include <iostream>

#include "network/subarea_list.h"

int main() {
  atlas::Subarea left(0, {{0, 0}, {4, 0}, {4, 3}, {0, 3}});
  atlas::Subarea right(1, {{4, 0}, {8, 0}, {8, 3}, {4, 3}});
  const atlas::WallSegment door(4, 1, 4, 2);
  left.AddLink(1, door);
  right.AddLink(0, door);
  const atlas::SubareaList network(atlas::SubareaSequence{left, right});
  const atlas::Route route = network.FindRoute(atlas::Vec2(1, 1.5), atlas::Vec2(7, 1.5));
  std::cout << "route:";
  for (int id : route.subareas) std::cout << " " << id;
  std::cout << "\n";
  return route.subareas.size() == 2 ? 0 : 1;
}
