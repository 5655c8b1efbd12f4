/*
 * Prints a room plan as JSON, the rooms first and then the doors, in the order the plan holds
 * them. One list template lays out both, calling the writer for a single room or door on each
 * item. Measures and coordinates go through ShortestNumber, so a value that is not finite appears
 * as null.
 */
#include "tools/rooms_json.h"

#include <vector>

#include "networkio/network_json.h"

namespace atlas {
namespace {

void WritePoint(const Vec2& p, std::ostream& out) {
  out << '[' << ShortestNumber(p.x) << ", " << ShortestNumber(p.y) << ']';
}

void WritePoints(const std::vector<Vec2>& points, std::ostream& out) {
  out << '[';
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out << ", ";
    WritePoint(points[i], out);
  }
  out << ']';
}

void WriteNumbers(const std::vector<int>& numbers, std::ostream& out) {
  out << '[';
  for (std::size_t i = 0; i < numbers.size(); ++i) out << (i > 0 ? ", " : "") << numbers[i];
  out << ']';
}

void WriteRoom(const Room& room, std::ostream& out) {
  out << "{\"number\": " << room.number << ", \"kind\": \"" << RoomKindName(room.kind)
      << "\", \"area\": " << ShortestNumber(room.area) << ", \"clearance\": " << ShortestNumber(room.clearance)
      << ", \"outline\": [";
  // Each ring becomes its own array of points, so a room with one hole has two arrays here.
  for (std::size_t r = 0; r < room.outline.size(); ++r) {
    if (r > 0) out << ", ";
    WritePoints(room.outline[r], out);
  }
  out << "], \"subareas\": ";
  WriteNumbers(room.subareas, out);
  out << ", \"doors\": ";
  WriteNumbers(room.doors, out);
  out << '}';
}

void WriteDoor(const Door& door, std::ostream& out) {
  out << "{\"number\": " << door.number << ", \"rooms\": [" << door.roomA << ", " << door.roomB
      << "], \"position\": ";
  WritePoint(door.position, out);
  out << ", \"width\": " << ShortestNumber(door.width) << ", \"linkBorders\": [";
  for (std::size_t b = 0; b < door.linkBorders.size(); ++b) {
    if (b > 0) out << ", ";
    // A border is stored as a start and an extent but written as its two end points, the form
    // RoomPlanOf reads from a reply.
    WritePoints({door.linkBorders[b].start, door.linkBorders[b].End()}, out);
  }
  out << "]}";
}

// The name is written unescaped, so it must need no JSON escaping.
template <typename Item, typename Write>
void WriteList(const char* name, const std::vector<Item>& items, Write write, std::ostream& out) {
  out << '"' << name << "\": [";
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The line break comes before each item and the comma ends the previous line, so no comma
    // trails the last item.
    out << (i == 0 ? "\n" : ",\n");
    write(items[i], out);
  }
  // An empty list closes on the same line: a plan without rooms or doors gives {"rooms": [],
  // "doors": []}.
  out << (items.empty() ? "]" : "\n]");
}

}  // namespace

void WriteRoomsJson(const RoomPlan& plan, std::ostream& out) {
  out << '{';
  WriteList("rooms", plan.rooms, WriteRoom, out);
  out << ", ";
  WriteList("doors", plan.doors, WriteDoor, out);
  out << "}\n";
}

}  // namespace atlas
