/*
 * Derives the drawable graph from links stored per subarea. UniqueLinks reduces them to one entry
 * per border by means of an order-free key, and GraphLines reduces that result further to one line
 * per pair of subareas, joining the points from Centres. The sets only test for repeats; results
 * go into vectors, which keeps the order of first appearance.
 */
#include "view/scene_graph.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace atlas {

namespace {

// A pair of ids with its border, independent of which subarea holds it and of its orientation.
using LinkKey = std::tuple<int, int, double, double, double, double>;

// Smaller id first and the end with the smaller x (then y) first: link 7 to 3 over (2,0)-(1,0) and
// link 3 to 7 over (1,0)-(2,0) both give 3, 7, 1, 0, 2, 0. Coordinates are compared exactly,
// without a tolerance.
LinkKey KeyOf(int a, int b, const WallSegment& border) {
  Vec2 p = border.start;
  Vec2 q = border.End();
  if (std::make_pair(q.x, q.y) < std::make_pair(p.x, p.y)) std::swap(p, q);
  return LinkKey(std::min(a, b), std::max(a, b), p.x, p.y, q.x, q.y);
}

}  // namespace

std::vector<DrawnLink> UniqueLinks(const std::vector<SceneSubarea>& subareas) {
  std::vector<DrawnLink> links;
  std::set<LinkKey> seen;
  for (const SceneSubarea& subarea : subareas) {
    for (const SceneLink& link : subarea.links) {
      if (!seen.insert(KeyOf(subarea.id, link.neighbour, link.border)).second) continue;
      links.push_back({subarea.id, link.neighbour, link.border, link.border.Length()});
    }
  }
  return links;
}

Vec2 VertexMean(const std::vector<Vec2>& outline) {
  Vec2 sum;
  for (const Vec2& v : outline) sum += v;
  return outline.empty() ? sum : sum / static_cast<double>(outline.size());
}

std::vector<Vec2> Centres(const std::vector<SceneSubarea>& subareas) {
  std::vector<Vec2> centres;
  centres.reserve(subareas.size());
  for (const SceneSubarea& subarea : subareas) centres.push_back(VertexMean(subarea.outline));
  return centres;
}

std::vector<GraphLine> GraphLines(const std::vector<SceneSubarea>& subareas) {
  std::map<int, int> positions;
  // Ids need not equal positions, so this map leads from an id to its index in centres. If an id
  // occurs twice, the first subarea keeps it.
  for (std::size_t i = 0; i < subareas.size(); ++i) positions.emplace(subareas[i].id, static_cast<int>(i));
  const std::vector<Vec2> centres = Centres(subareas);
  std::vector<GraphLine> lines;
  std::set<std::pair<int, int>> seen;
  for (const DrawnLink& link : UniqueLinks(subareas)) {
    const auto a = positions.find(link.first);
    const auto b = positions.find(link.second);
    if (a == positions.end() || b == positions.end() || link.first == link.second) continue;
    // Two subareas sharing two borders have two unique links but get a single line here.
    if (!seen.insert(std::minmax(link.first, link.second)).second) continue;
    lines.push_back({link.first, link.second, centres[a->second], centres[b->second]});
  }
  return lines;
}

double SignedArea(const std::vector<Vec2>& outline) {
  double twice = 0.0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vec2& p = outline[i];
    // The modulo joins the last vertex back to the first. The unit square (0,0), (1,0), (1,1),
    // (0,1) sums to 2, which is halved to 1.
    const Vec2& q = outline[(i + 1) % outline.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  return 0.5 * twice;
}

}  // namespace atlas
