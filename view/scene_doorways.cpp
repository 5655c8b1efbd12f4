#include "view/scene_doorways.h"

#include <algorithm>
#include <map>

#include "view/scene_legend.h"

namespace atlas {

std::vector<DrawnLink> Doorways(const std::vector<SceneSubarea>& subareas, double diameter) {
  const double widest = std::min(kWidestDoorway, std::max(diameter, 0.0) + kDoorwaySlack);
  const double larger = std::max(kLargerSpace, 4.0 * diameter * diameter);
  std::map<int, const SceneSubarea*> byId;
  for (const SceneSubarea& subarea : subareas) byId[subarea.id] = &subarea;
  auto isLarge = [&](int id) {
    const auto found = byId.find(id);
    return found != byId.end() && OutlineArea(found->second->outline) >= larger;
  };
  // A small subarea between two spaces (the gap through a thick wall) passes on through another
  // narrow link to a larger subarea than the one it came from.
  auto passesOn = [&](int small, int from) {
    const auto found = byId.find(small);
    if (found == byId.end()) return false;
    for (const SceneLink& link : found->second->links)
      if (link.neighbour != from && link.border.Length() <= widest && isLarge(link.neighbour)) return true;
    return false;
  };
  std::vector<DrawnLink> doorways;
  for (const DrawnLink& link : UniqueLinks(subareas)) {
    if (link.width > widest) continue;
    const bool first = isLarge(link.first);
    const bool second = isLarge(link.second);
    if ((first && second) || (first && passesOn(link.second, link.first)) ||
        (second && passesOn(link.first, link.second)))
      doorways.push_back(link);
  }
  return doorways;
}

bool DrawsEveryDetail(const Scene& scene) { return scene.subareas.size() <= kMostDetailedSubareas; }

bool DrawsNarrowBorder(const Scene& scene, double length) {
  return DrawsEveryDetail(scene) || length >= 0.5 * scene.legend.robotRadius;
}

}  // namespace atlas
