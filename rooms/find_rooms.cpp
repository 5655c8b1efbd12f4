/*
 * Builds the room plan by running the steps in a fixed order: grouping pieces, numbering the
 * groups, filling in the rooms, finding the doors and choosing each room's kind. Groups are
 * indexed from 0 in the order the grouping gives them, while room numbers start at 1 and follow
 * the map, so `number` translates between the two throughout. Doors need the finished roomOfPiece,
 * and the kinds need the doors.
 */
#include "rooms/find_rooms.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>

#include "rooms/clearance_basins.h"
#include "rooms/door_finding.h"
#include "rooms/piece_graph.h"
#include "rooms/room_grouping.h"
#include "rooms/room_outline.h"

namespace atlas {
namespace {

// Room numbers for the groups: from the top of the map down, then left to right, by the middle
// of each group's pieces.
std::vector<int> NumberGroups(const ConvexDecomposition& decomposition, const PieceGroups& groups) {
  // Centres are weighted by area, so a large piece pulls the middle more than a sliver: areas 3
  // and 1 centred at x = 0 and x = 4 give x = 1.
  std::vector<Vec2> weighted(static_cast<std::size_t>(groups.count));
  std::vector<double> area(static_cast<std::size_t>(groups.count), 0.0);
  for (std::size_t p = 0; p < groups.groupOfPiece.size(); ++p) {
    const int g = groups.groupOfPiece[p];
    if (g < 0) continue;
    const ConvexPiece& piece = decomposition.pieces[p];
    weighted[g] += piece.centre * piece.area;
    area[g] += piece.area;
  }
  std::vector<int> order(static_cast<std::size_t>(groups.count));
  std::iota(order.begin(), order.end(), 0);
  auto key = [&](int g) {
    // A group without area skips the division by zero.
    const Vec2 middle = area[g] > 0.0 ? weighted[g] / area[g] : weighted[g];
    // The group index comes last to break ties, so groups with the same middle still get a
    // definite order.
    return std::make_tuple(-middle.y, middle.x, g);
  };
  std::sort(order.begin(), order.end(), [&key](int a, int b) { return key(a) < key(b); });
  std::vector<int> number(static_cast<std::size_t>(groups.count));
  for (std::size_t k = 0; k < order.size(); ++k) number[order[k]] = static_cast<int>(k) + 1;
  return number;
}

// Must run after the room's area, clearance and doors are set. For a rectangle 2 wide and 12 long
// with clearance 1, area over width squared is 24 / 4 = 6, its length to width ratio, which is
// what the elongation limit is compared with.
RoomKind KindOf(const Room& room) {
  const double width = 2.0 * room.clearance;
  const bool longAndNarrow = width > 0.0 && room.area >= kCorridorElongation * width * width;
  return longAndNarrow && static_cast<int>(room.doors.size()) >= kCorridorDoors ? RoomKind::kCorridor
                                                                                 : RoomKind::kRoom;
}

}  // namespace

RoomPlan FindRooms(const ConvexDecomposition& decomposition, const cv::Mat& freeSpace, double scale,
                   const SubareaSequence& network) {
  return FindRooms(decomposition, FindClearanceBasins(freeSpace, scale), scale, network);
}

RoomPlan FindRooms(const ConvexDecomposition& decomposition, const ClearanceBasins& basins, double scale,
                   const SubareaSequence& network) {
  RoomPlan plan;
  plan.roomOfPiece.assign(decomposition.pieces.size(), 0);
  // The early plan has no rooms or doors, but roomOfPiece still holds a 0 for each piece.
  if (decomposition.pieces.empty() || basins.basin.empty()) return plan;
  const PieceGraph graph = MakePieceGraph(decomposition);
  std::vector<int> networkPieces;
  networkPieces.reserve(network.size());
  for (const Subarea& subarea : network) networkPieces.push_back(subarea.Id());
  const PieceGroups groups = GroupPiecesIntoRooms(decomposition, graph, basins, scale, networkPieces);
  const std::vector<int> number = NumberGroups(decomposition, groups);
  std::vector<std::vector<Ring>> outlines = RoomOutlines(decomposition, graph, groups.groupOfPiece, groups.count);

  plan.rooms.resize(static_cast<std::size_t>(groups.count));
  for (int g = 0; g < groups.count; ++g) {
    Room& room = plan.rooms[number[g] - 1];
    room.number = number[g];
    room.clearance = groups.clearance[g];
    room.outline = std::move(outlines[g]);
  }
  for (std::size_t p = 0; p < decomposition.pieces.size(); ++p) {
    // The group is read at the piece's root, so all pieces with one root get the same room and the
    // sides between them never become doors.
    const int g = groups.groupOfPiece[graph.rootOf[p]];
    if (g < 0) continue;
    plan.roomOfPiece[p] = number[g];
    // Only the root is listed and adds its area, so pieces sharing a root count once.
    if (graph.rootOf[p] != static_cast<int>(p)) continue;
    Room& room = plan.rooms[number[g] - 1];
    room.pieces.push_back(static_cast<int>(p));
    room.area += decomposition.pieces[p].area;
  }
  for (const Subarea& subarea : network) {
    const int id = subarea.Id();
    // Ids that are no piece index, or whose piece has no room, are left out of the rooms.
    if (id < 0 || id >= static_cast<int>(plan.roomOfPiece.size()) || plan.roomOfPiece[id] == 0) continue;
    plan.rooms[plan.roomOfPiece[id] - 1].subareas.push_back(id);
  }
  plan.doors = FindDoors(decomposition, graph, plan.roomOfPiece, network);
  // FindDoors joins only two different, nonzero rooms, so both indices are valid and no room lists
  // a door twice.
  for (const Door& door : plan.doors) {
    plan.rooms[door.roomA - 1].doors.push_back(door.number);
    plan.rooms[door.roomB - 1].doors.push_back(door.number);
  }
  for (Room& room : plan.rooms) {
    std::sort(room.subareas.begin(), room.subareas.end());
    room.kind = KindOf(room);
  }
  return plan;
}

}  // namespace atlas
