/*
 * Finds a chain of portals between two points and turns it into a polyline with its length and
 * walking time. Find locates the ends, has EndsProblem check them, lets SearchPortals choose the
 * portals and hands these to PathThrough; Follow makes the same checks but takes its portals from
 * a given chain. The search works in the members `nodes`, `open` and `toGoal`, where a round
 * number marks which node entries belong to the current query. Follow and PathThrough leave those
 * members alone.
 */
#include "paths/shortest_path.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "paths/corner_clearance.h"
#include "paths/funnel.h"
#include "paths/navigation_queries.h"
#include "paths/portal_landmarks.h"
#include "paths/wall_index.h"

namespace atlas {

namespace {

// A start or goal may lie this much closer to a wall than the radius: rounding, not contact.
constexpr double kClearanceSlack = 1e-9;

// Written out rather than through Vec2::Length, which the compiler cannot inline here: the
// search measures several distances per portal it reaches.
double Distance(const Vec2& a, const Vec2& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Twice the signed area of the triangle a, b, p: positive when p lies left of the way from a to b,
// zero on its line. For a = (0, 0), b = (1, 0), p = (0, 2) it is 2.
double Side(const Vec2& a, const Vec2& b, const Vec2& p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The standard heap keeps its greatest element in front, so ordering by "later" brings the
// smallest key out first. Equal keys go by the lower node number, which makes the order of
// expansion repeatable.
bool Later(const double aKey, int aPortal, const double bKey, int bPortal) {
  return aKey != bKey ? aKey > bKey : aPortal > bPortal;
}

}  // namespace

std::string PathStatusText(PathStatus status) {
  switch (status) {
    case PathStatus::Found:
      return std::string();
    case PathStatus::StartOutside:
      return "the start lies in no subarea of the network";
    case PathStatus::GoalOutside:
      return "the goal lies in no subarea of the network";
    case PathStatus::StartTooClose:
      return "the start lies closer to a wall than the robot's radius";
    case PathStatus::GoalTooClose:
      return "the goal lies closer to a wall than the robot's radius";
    case PathStatus::StartImpassable:
      return "the start's subarea is too crowded to walk";
    case PathStatus::NoPath:
      return "the goal cannot be reached from the start";
    case PathStatus::ChainBroken:
      return "the route crosses a border the robot cannot pass keeping its radius from the walls";
  }
  // Reached only by a value that is none of the enumerators, as each of those returns above.
  return "unknown path status";
}

// Only the mesh's address is kept, so the mesh must outlive the search. The goal's node is the
// last one, which the other methods rely on when they take `nodes.size() - 1`.
PathSearch::PathSearch(const NavigationMesh& navigationMesh)
    : mesh(&navigationMesh), nodes(navigationMesh.Portals().size() + 1) {}  // the portals, then the goal

// Where a portal is crossed, and how far that is from the point left and from the goal.
struct Crossing {
  Vec2 at;
  double fromLeft = 0.0;
  double toGoal = 0.0;
};

// The point of the portal's clear part from `low` to `high` where the way from `from` to `goal`
// through it is shortest: where the straight line (`direct` long) crosses it, or else its
// nearer end.
Crossing BestCrossing(const Vec2& low, const Vec2& high, const Vec2& from, const Vec2& goal, double direct) {
  const double sideFrom = Side(low, high, from);
  const double sideGoal = Side(low, high, goal);
  if ((sideFrom > 0.0) != (sideGoal > 0.0) && sideFrom != sideGoal) {
    // The side values shrink linearly along the way, so their ratio gives the crossing. With 2 at
    // `from` and -6 at `goal`, t = 2 / 8 = 0.25, and a direct way of 8 m splits into 2 m and 6 m.
    const double t = sideFrom / (sideFrom - sideGoal);
    const Vec2 onLine = from + (goal - from) * t;
    const Vec2 span = high - low;
    const double length2 = span.Dot(span.x, span.y);
    const double u = length2 > 0.0 ? (onLine - low).Dot(span.x, span.y) / length2 : 0.0;
    if (u >= 0.0 && u <= 1.0) return Crossing{onLine, direct * t, direct * (1.0 - t)};
  }
  const Crossing viaLow{low, Distance(from, low), Distance(low, goal)};
  const Crossing viaHigh{high, Distance(from, high), Distance(high, goal)};
  return viaLow.fromLeft + viaLow.toGoal <= viaHigh.fromLeft + viaHigh.toGoal ? viaLow : viaHigh;
}

void PathSearch::Relax(int node, int subarea, const Vec2& at, double newCost, double straight, int previous) {
  Node& n = nodes[node];
  // The first touch in a round discards what an earlier query left, which saves clearing all nodes
  // before each search.
  if (n.seen != round) {
    n.seen = round;
    n.cost = std::numeric_limits<double>::infinity();
  }
  // An equal cost changes nothing, so the first way found is kept. Cost, parent, subarea and
  // crossing change together below, because the search later goes on from this crossing into this
  // subarea.
  if (!(newCost < n.cost)) return;
  n.cost = newCost;
  n.parent = previous;
  n.into = subarea;
  n.crossing = at;
  const int goalNode = static_cast<int>(nodes.size()) - 1;
  // The larger of two lower bounds is still a lower bound. With a cost of 10 s, a straight
  // estimate of 4 s and a landmark bound of 6 s, the key is 16.
  const double estimate = node == goalNode ? 0.0 : std::max(straight, mesh->Landmarks().Bound(toGoal, node));
  // An entry pushed earlier for this node stays in the heap; its smaller successor comes out
  // first, and the closed stamp then rejects the old one.
  open.push_back(Open{newCost + estimate, node});
  std::push_heap(open.begin(), open.end(),
                 [](const Open& a, const Open& b) { return Later(a.key, a.node, b.key, b.node); });
}

bool PathSearch::SearchPortals(int startSubarea, int goalSubarea, const Vec2& start, const Vec2& goal,
                               std::vector<int>& crossed) {
  ++round;
  // Round 0 is reserved for nodes never touched. Without this reset, stamps from before the wrap
  // could match a new round and pass off old costs as current.
  if (round == 0) {
    // The stamps wrapped: every node is new again.
    for (Node& n : nodes) n.seen = n.closed = 0;
    round = 1;
  }
  open.clear();
  const std::vector<double>& speeds = mesh->Speeds();
  const std::vector<int>& exitStart = mesh->ExitStart();
  const std::vector<PortalExit>& exits = mesh->Exits();
  goalPortals.clear();
  goalGaps.clear();
  for (int k = exitStart[goalSubarea]; k < exitStart[goalSubarea + 1]; ++k) {
    goalPortals.push_back(exits[k].portal);
    goalGaps.push_back(Distance(goal, NearestPointOn(WallSegment(exits[k].low, exits[k].high - exits[k].low), goal)) /
                       mesh->FastestSpeed());
  }
  // Has to come before the first `leave`, since Relax reads `toGoal` for the portals it reaches.
  mesh->Landmarks().GoalDistances(goalPortals, goalGaps, toGoal);
  const int goalNode = static_cast<int>(nodes.size()) - 1;
  const double fastest = mesh->FastestSpeed();
  const auto later = [](const Open& a, const Open& b) { return Later(a.key, a.node, b.key, b.node); };
  const auto leave = [&](int node, int subarea, const Vec2& from) {
    const double speed = speeds[subarea];
    // A subarea without a positive speed is never walked, not even when it holds the goal: the
    // goal is then not relaxed from it, and the search ends without a path.
    if (!(speed > 0.0)) return;
    const double base = node < 0 ? 0.0 : nodes[node].cost;
    const double direct = Distance(from, goal);
    if (subarea == goalSubarea) Relax(goalNode, subarea, goal, base + direct / speed, 0.0, node);
    for (int k = exitStart[subarea]; k < exitStart[subarea + 1]; ++k) {
      const PortalExit& exit = exits[k];
      // Besides saving work, this keeps the node being left from being relaxed: `from` refers to
      // that node's own crossing, which must not change during the loop.
      if (exit.portal == node || nodes[exit.portal].closed == round) continue;
      const Crossing crossing = BestCrossing(exit.low, exit.high, from, goal, direct);
      Relax(exit.portal, exit.beyond, crossing.at, base + crossing.fromLeft / speed, crossing.toGoal / fastest, node);
    }
  };
  leave(-1, startSubarea, start);
  while (!open.empty()) {
    std::pop_heap(open.begin(), open.end(), later);
    const Open next = open.back();
    open.pop_back();
    Node& n = nodes[next.node];
    if (n.closed == round) continue;
    n.closed = round;
    // The goal counts as reached only when it leaves the heap, not when it is first given a cost,
    // since a cheaper way to it may still be waiting.
    if (next.node == goalNode) {
      crossed.clear();
      // Parents lead from the goal back to -1 for the start, so the list comes out backwards and
      // is reversed.
      for (int p = n.parent; p >= 0; p = nodes[p].parent) crossed.push_back(p);
      std::reverse(crossed.begin(), crossed.end());
      return true;
    }
    leave(next.node, n.into, n.crossing);
  }
  return false;
}

ShortestPath PathSearch::PathThrough(int startSubarea, const std::vector<int>& crossed, const Vec2& start,
                                     const Vec2& goal) const {
  const SubareaSequence& subareas = mesh->Network().Subareas();
  const std::vector<Portal>& portals = mesh->Portals();
  ShortestPath path;
  path.status = PathStatus::Found;
  std::vector<int> chain{startSubarea};
  std::vector<Gate> gates;
  gates.reserve(crossed.size());
  for (int p : crossed) {
    const Portal& portal = portals[p];
    const int from = chain.back();
    // The next subarea is the portal's other side. From subarea 2, portals (2, 5) and (3, 5) give
    // the chain 2, 5, 3; a portal that does not border the last subarea would derail it.
    chain.push_back(portal.sideA == from ? portal.sideB : portal.sideA);
    // Seen from the subarea being left, the left end is the one counter-clockwise.
    const double fromSide = Side(portal.low, portal.high, subareas[from].centre);
    // A centre exactly on the portal's line tells nothing about sides, so the next subarea's
    // centre decides, with the sign reversed because it is expected across the line.
    const bool fromOnLeft =
        fromSide != 0.0 ? fromSide > 0.0 : Side(portal.low, portal.high, subareas[chain.back()].centre) < 0.0;
    gates.push_back(fromOnLeft ? Gate{portal.high, portal.low} : Gate{portal.low, portal.high});
  }
  for (int position : chain) path.subareas.push_back(subareas[position].Id());
  // The corner step may alter the pulled polyline, so lengths and crossings are measured on its
  // result and not on the gates' ends.
  path.points = KeepClearOfCorners(PullString(start, gates, goal), mesh->Corners(), mesh->Walls(), mesh->Radius());
  // Arc length at each vertex, then where the polyline crosses each portal's line, so that
  // each stretch is walked at the speed of the subarea it lies in.
  std::vector<double> along{0.0};
  for (std::size_t k = 1; k < path.points.size(); ++k)
    along.push_back(along.back() + Distance(path.points[k - 1], path.points[k]));
  path.length = along.back();
  const std::vector<double>& speeds = mesh->Speeds();
  double crossedAt = 0.0;
  std::size_t segment = 1;
  for (std::size_t k = 0; k < gates.size(); ++k) {
    const Vec2& a = gates[k].right;
    const Vec2& b = gates[k].left;
    // The first vertex no longer strictly on the side of the subarea being left ends the
    // segment that crosses the portal's line.
    const bool leftSide = Side(a, b, subareas[chain[k]].centre) > 0.0;
    // A vertex exactly on the line counts as having crossed.
    const auto behind = [&](std::size_t m) {
      const double side = Side(a, b, path.points[m]);
      return side != 0.0 && (side > 0.0) == leftSide;
    };
    // If no vertex gets past the line, the crossing falls at the path's end and the whole
    // remaining length is walked at the speed of the subarea being left.
    double at = path.length;
    // Starts again at the beginning of the segment that held the last crossing, because one long
    // segment can cross several portals.
    for (std::size_t m = segment - 1; m < path.points.size(); ++m) {
      if (behind(m)) continue;
      // The scan's first vertex is already past the line, so there is no segment before it to
      // interpolate on.
      if (m == 0 || m + 1 == segment) {
        at = along[m];
      } else {
        const double before = Side(a, b, path.points[m - 1]);
        const double here = Side(a, b, path.points[m]);
        // With side values 2 and -6 at arc lengths 3 and 7, tau is 0.25 and the crossing lies at
        // 4.
        const double tau = before != here ? before / (before - here) : 0.0;
        at = along[m - 1] + std::clamp(tau, 0.0, 1.0) * (along[m] - along[m - 1]);
      }
      // At least 1, so that `segment - 1` cannot wrap below zero at the next portal.
      segment = std::max<std::size_t>(m, 1);
      break;
    }
    // Crossings may not run backwards along the path; otherwise a stretch would add negative time.
    at = std::max(at, crossedAt);
    path.time += (at - crossedAt) / speeds[chain[k]];
    crossedAt = at;
  }
  path.time += (path.length - crossedAt) / speeds[chain.back()];
  return path;
}

PathStatus PathSearch::EndsProblem(int s, int g, const Vec2& start, const Vec2& goal) const {
  // With a radius of 0.3, a point 0.3 - 5e-10 from a wall still passes. The position checks come
  // next because `s` indexes the speeds further down.
  const double needed = mesh->Radius() - kClearanceSlack;
  if (s < 0) return PathStatus::StartOutside;
  if (g < 0) return PathStatus::GoalOutside;
  if (mesh->Radius() > 0.0 && DistanceToWall(*mesh, start) < needed) return PathStatus::StartTooClose;
  if (mesh->Radius() > 0.0 && DistanceToWall(*mesh, goal) < needed) return PathStatus::GoalTooClose;
  if (!(mesh->Speeds()[s] > 0.0)) return PathStatus::StartImpassable;
  return PathStatus::Found;
}

ShortestPath PathSearch::Find(const Vec2& start, const Vec2& goal) {
  ShortestPath path;
  const int s = SubareaContaining(*mesh, start);
  const int g = SubareaContaining(*mesh, goal);
  path.status = EndsProblem(s, g, start, goal);
  if (path.status != PathStatus::Found) return path;
  // Both ends share a subarea, so there is no portal to choose and the search is skipped.
  if (s == g) return PathThrough(s, {}, start, goal);
  std::vector<int> crossed;
  if (SearchPortals(s, g, start, goal, crossed)) return PathThrough(s, crossed, start, goal);
  path.status = PathStatus::NoPath;
  return path;
}

ShortestPath PathSearch::Follow(const std::vector<int>& chain, const Vec2& start, const Vec2& goal) const {
  ShortestPath path;
  const int count = static_cast<int>(mesh->Network().Subareas().size());
  const auto valid = [&](int position) { return position >= 0 && position < count; };
  // Positions are checked before they are used as indices, and an empty chain is refused because
  // `chain.front()` is needed at the end.
  if (chain.empty() || !std::all_of(chain.begin(), chain.end(), valid)) {
    path.status = PathStatus::ChainBroken;
    return path;
  }
  // These positions serve the end checks only. The route itself begins at `chain.front()`, so the
  // caller must pass a chain that starts in the start's subarea.
  const int s = SubareaContaining(*mesh, start);
  const int g = SubareaContaining(*mesh, goal);
  path.status = EndsProblem(s, g, start, goal);
  if (path.status != PathStatus::Found) return path;
  std::vector<int> crossed;
  // A chain of one subarea skips this loop and gives a path without portals.
  for (std::size_t k = 0; k + 1 < chain.size(); ++k) {
    const int portal = mesh->PortalBetween(chain[k], chain[k + 1]);
    if (portal < 0 || !mesh->Portals()[portal].passable) {
      path.status = PathStatus::ChainBroken;
      return path;
    }
    crossed.push_back(portal);
  }
  return PathThrough(chain.front(), crossed, start, goal);
}

}  // namespace atlas
