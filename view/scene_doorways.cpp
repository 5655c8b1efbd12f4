/*
 * Picks the links that a drawing marks as doorways and decides which details a dense scene drops.
 * Without rooms, links wider than a limit merge subareas into spaces by union-find, and the
 * narrower links then connect those spaces. Such a link counts when it leads from one large space
 * to another, directly or through a few small ones. With rooms, comparing the room numbers on both
 * sides is enough.
 */
#include "view/scene_doorways.h"

#include <algorithm>
#include <map>
#include <utility>

#include "view/scene_legend.h"

namespace atlas {

namespace {

// Subareas joined by links wider than a doorway make one space (a room, a corridor); `spaceOf`
// gives each subarea's space, `area` each space's area.
struct Spaces {
  std::map<int, int> spaceOf;
  std::vector<double> area;
  std::vector<std::vector<int>> narrowNeighbours;  // spaces reached through doorway-wide links
};

// Finds the representative of i's set, which is its own parent, and shortens the path by pointing
// visited entries at their grandparent. With parents 0, 0, 1, 2, a call for 3 sets parent[3] to 1,
// moves to 1 and returns 0.
int Root(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

Spaces SpacesOf(const std::vector<SceneSubarea>& subareas, const std::vector<DrawnLink>& links, double widest) {
  std::map<int, int> index;
  // The size is read before the insertion, so ids are numbered 0, 1, 2 in scene order. A repeated
  // id keeps its first number.
  for (const SceneSubarea& subarea : subareas) index.emplace(subarea.id, static_cast<int>(index.size()));
  std::vector<int> parent(index.size());
  for (std::size_t i = 0; i < parent.size(); ++i) parent[i] = static_cast<int>(i);
  for (const DrawnLink& link : links) {
    if (link.width <= widest) continue;
    const auto a = index.find(link.first);
    const auto b = index.find(link.second);
    if (a != index.end() && b != index.end()) parent[Root(parent, a->second)] = Root(parent, b->second);
  }
  Spaces spaces;
  std::map<int, int> numbered;
  for (const SceneSubarea& subarea : subareas) {
    const int root = Root(parent, index.at(subarea.id));
    // Roots are scattered indexes, so spaces get dense numbers by first appearance. A new root
    // adds an area entry at once, which keeps `area` as long as the count of spaces.
    const auto inserted = numbered.emplace(root, static_cast<int>(numbered.size()));
    if (inserted.second) spaces.area.push_back(0.0);
    spaces.spaceOf[subarea.id] = inserted.first->second;
    spaces.area[inserted.first->second] += OutlineArea(subarea.outline);
  }
  spaces.narrowNeighbours.resize(spaces.area.size());
  for (const DrawnLink& link : links) {
    if (link.width > widest) continue;
    const auto a = spaces.spaceOf.find(link.first);
    const auto b = spaces.spaceOf.find(link.second);
    // A narrow link whose two sides already belong to one space, joined by a wider way round,
    // separates nothing and is left out.
    if (a == spaces.spaceOf.end() || b == spaces.spaceOf.end() || a->second == b->second) continue;
    spaces.narrowNeighbours[a->second].push_back(b->second);
    spaces.narrowNeighbours[b->second].push_back(a->second);
  }
  return spaces;
}

// Whether the small space `small`, entered from `from`, leads through at most kGapPieces small
// spaces and doorway-wide links to a large space other than `from`.
bool PassesOn(const Spaces& spaces, int small, int from, double larger) {
  // Starting with `from` as reached keeps the search from turning back and taking the space it
  // came from as the large one.
  std::vector<int> reached = {small, from};
  std::vector<int> frontier = {small};
  // The first step looks at the neighbours of `small` itself, so with kGapPieces at 3 a path may
  // cross three small spaces, `small` included.
  for (int step = 0; step < kGapPieces && !frontier.empty(); ++step) {
    std::vector<int> next;
    for (int space : frontier) {
      for (int neighbour : spaces.narrowNeighbours[space]) {
        if (std::find(reached.begin(), reached.end(), neighbour) != reached.end()) continue;
        if (spaces.area[neighbour] >= larger) return true;
        reached.push_back(neighbour);
        next.push_back(neighbour);
      }
    }
    frontier = std::move(next);
  }
  return false;
}

}  // namespace

std::vector<DrawnLink> Doorways(const std::vector<SceneSubarea>& subareas, double diameter) {
  // A diameter of 0.8 m gives 1.4 m, while 1.2 m would give 1.8 m and is capped at 1.6 m. A
  // negative diameter counts as 0.
  const double widest = std::min(kWidestDoorway, std::max(diameter, 0.0) + kDoorwaySlack);
  // The diameter term takes over above 1 m: a diameter of 1.5 m asks for 9 square metres.
  const double larger = std::max(kLargerSpace, 4.0 * diameter * diameter);
  const std::vector<DrawnLink> links = UniqueLinks(subareas);
  const Spaces spaces = SpacesOf(subareas, links, widest);
  std::vector<DrawnLink> doorways;
  for (const DrawnLink& link : links) {
    if (link.width > widest) continue;
    const auto a = spaces.spaceOf.find(link.first);
    const auto b = spaces.spaceOf.find(link.second);
    if (a == spaces.spaceOf.end() || b == spaces.spaceOf.end() || a->second == b->second) continue;
    const bool first = spaces.area[a->second] >= larger;
    const bool second = spaces.area[b->second] >= larger;
    // At least one side must be large. For a gap of three small pieces between two rooms this
    // marks the two outer links and leaves out the two between the pieces.
    if ((first && second) || (first && PassesOn(spaces, b->second, a->second, larger)) ||
        (second && PassesOn(spaces, a->second, b->second, larger)))
      doorways.push_back(link);
  }
  return doorways;
}

std::vector<DrawnLink> DoorCrossings(const std::vector<SceneSubarea>& subareas, const std::vector<SceneRoom>& rooms) {
  // A subarea listed in two rooms keeps the first, as emplace does not overwrite.
  std::map<int, int> roomOf;
  for (const SceneRoom& room : rooms)
    for (int id : room.subareaIds) roomOf.emplace(id, room.number);
  std::vector<DrawnLink> crossings;
  for (const DrawnLink& link : UniqueLinks(subareas)) {
    const auto a = roomOf.find(link.first);
    const auto b = roomOf.find(link.second);
    if (a != roomOf.end() && b != roomOf.end() && a->second != b->second) crossings.push_back(link);
  }
  return crossings;
}

std::vector<DrawnLink> MarkedDoorways(const Scene& scene) {
  // Known rooms settle the matter even when no link crosses between them: the result is then empty
  // and the guess is not tried.
  if (!scene.rooms.empty()) return DoorCrossings(scene.subareas, scene.rooms);
  return Doorways(scene.subareas, 2.0 * scene.legend.robotRadius);
}

bool DrawsEveryDetail(const Scene& scene) { return scene.subareas.size() <= kMostDetailedSubareas; }

bool DrawsNarrowBorder(const Scene& scene, double length) {
  // Half the radius is the quarter of the diameter: a radius of 0.5 m drops borders under 0.25 m
  // in a dense scene.
  return DrawsEveryDetail(scene) || length >= 0.5 * scene.legend.robotRadius;
}

}  // namespace atlas
