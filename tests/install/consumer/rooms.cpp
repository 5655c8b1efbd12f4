// Finds the rooms and doors of a map with the installed libraries, as a planner would from the
// network it builds, and prints how many there are.
#include <iostream>
#include <utility>
#include <vector>

#include "geometry/convex_decomposition.h"
#include "geometry/map_frame.h"
#include "network/make_subareas.h"
#include "rooms/find_rooms.h"
#include "vectorize/map_converter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: rooms MAP\n";
    return 2;
  }
  const double scale = 0.1;
  atlas::MapConverter converter(16, 0.8, scale);
  const std::vector<atlas::WallSegment> walls = converter.Convert(argv[1]);
  const atlas::ConvexDecomposition decomposition =
      atlas::DecomposeConvex(atlas::MapFrame(converter.freeSpace.rows, scale).FromImage(walls));
  const atlas::SubareaSequence network = atlas::MakeSubareas(decomposition, 1.0);
  const atlas::RoomPlan plan = atlas::FindRooms(decomposition, converter.freeSpace, scale, network);
  std::cout << "rooms: " << plan.rooms.size() << "\ndoors: " << plan.doors.size() << "\n";
  return 0;
}
