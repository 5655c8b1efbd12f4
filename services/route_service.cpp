/*
 * Answers path requests by searching a NavigationMesh and copying the outcome into a CORBA answer.
 * Both service methods go through Answer, which fetches the network and then its mesh, and
 * MakePathAnswer, which runs either PathSearch::Find or FollowRoute. An answer that is not
 * PATH_FOUND carries a status and a reason, zero length, time and cost, and empty sequences.
 */
#include "services/route_service.h"

#include <cmath>
#include <string>
#include <vector>

#include "paths/shortest_path.h"
#include "services/reply_stamp.h"
#include "services/served_points.h"

namespace atlas {

namespace {

Places::PathStatus StatusOf(PathStatus status) {
  switch (status) {
    case PathStatus::Found:
      return Places::PATH_FOUND;
    case PathStatus::StartOutside:
      return Places::PATH_START_OUTSIDE;
    case PathStatus::GoalOutside:
      return Places::PATH_GOAL_OUTSIDE;
    case PathStatus::StartTooClose:
      return Places::PATH_START_TOO_CLOSE;
    case PathStatus::GoalTooClose:
      return Places::PATH_GOAL_TOO_CLOSE;
    case PathStatus::StartImpassable:
      return Places::PATH_START_CROWDED;
    case PathStatus::NoPath:
      return Places::PATH_NO_PATH;
    case PathStatus::ChainBroken:
      return Places::PATH_ROUTE_BLOCKED;
  }
  // Reached only by a value outside the enumerators; with no default label, a compiler can warn
  // about an enumerator the switch does not handle.
  return Places::PATH_NO_PATH;
}

bool Finite(const RTC::Point2D& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

void Refuse(Places::PathAnswer& answer, Places::PathStatus status, const std::string& reason) {
  answer.status = status;
  // A CORBA string member copies a const char*, so the caller may pass a temporary as the reason.
  answer.reason = reason.c_str();
}

// The route search's chain and its cost, then the path through the chain.
ShortestPath FollowRoute(const NavigationMesh& mesh, const Vec2& start, const Vec2& goal, double& cost) {
  const SubareaList& network = mesh.Network();
  const int s = network.IndexAt(start.x, start.y);
  const int g = network.IndexAt(goal.x, goal.y);
  std::vector<int> chain;
  // Both points in one subarea: the chain is that subarea alone and no route search is needed.
  if (s >= 0 && s == g) {
    chain.push_back(s);
  } else {
    const Route route = network.FindRoute(start, goal);
    cost = route.cost;
    chain = route.indexes;
  }
  if (chain.empty()) {
    ShortestPath none;
    // With both points outside (s = -1, g = -1) the start is the one named. NoPath is left for two
    // points inside the network without a chain between them.
    none.status = s < 0 ? PathStatus::StartOutside : (g < 0 ? PathStatus::GoalOutside : PathStatus::NoPath);
    return none;
  }
  ShortestPath path = PathSearch(mesh).Follow(chain, start, goal);
  // Within a single subarea the cost is the walking time of the path, as the branch above sets
  // none.
  if (chain.size() == 1) cost = path.time;
  return path;
}

}  // namespace

Places::PathAnswer* MakePathAnswer(const NavigationMesh* mesh, const RTC::Point2D& start, const RTC::Point2D& goal,
                                   bool shortest, std::uint64_t milliseconds) {
  std::unique_ptr<Places::PathAnswer> answer(new Places::PathAnswer);
  const ReplyStamp stamp = StampFromMilliseconds(milliseconds);
  answer->tm.sec = stamp.sec;
  answer->tm.nsec = stamp.nsec;
  // Set before the first return: the numbers of a generated struct start indeterminate, and a
  // refused answer is sent with them.
  answer->length = 0.0;
  answer->walkingTime = 0.0;
  answer->cost = 0.0;
  answer->robotRadius = mesh != nullptr ? mesh->Radius() : 0.0;
  if (mesh == nullptr) {
    Refuse(*answer, Places::PATH_NO_NETWORK, "no network is published: the component is not active");
    return answer.release();
  }
  // NaN and infinite coordinates are stopped before any search sees them. When both points are
  // bad, the reason names the start.
  if (!Finite(start) || !Finite(goal)) {
    Refuse(*answer, Places::PATH_BAD_POINT,
           std::string("the ") + (Finite(start) ? "goal" : "start") + " is not a point of finite coordinates");
    return answer.release();
  }
  const Vec2 from(start.x, start.y);
  const Vec2 to(goal.x, goal.y);
  double cost = 0.0;
  ShortestPath path;
  if (shortest) {
    path = PathSearch(*mesh).Find(from, to);
    cost = path.time;
  } else {
    path = FollowRoute(*mesh, from, to, cost);
  }
  if (path.status != PathStatus::Found) {
    Refuse(*answer, StatusOf(path.status), PathStatusText(path.status));
    return answer.release();
  }
  answer->status = Places::PATH_FOUND;
  answer->reason = "";
  answer->subareas.length(static_cast<CORBA::ULong>(path.subareas.size()));
  for (CORBA::ULong k = 0; k < answer->subareas.length(); ++k) answer->subareas[k] = path.subareas[k];
  FillPolyline(path.points, answer->path);
  answer->length = path.length;
  answer->walkingTime = path.time;
  answer->cost = cost;
  return answer.release();
}

RouteServiceSVC_impl::RouteServiceSVC_impl(const NetworkStore& networkStore, const RouteStore& routeStore)
    : networks(networkStore), routes(routeStore) {}

Places::PathAnswer* RouteServiceSVC_impl::Answer(const RTC::Point2D& start, const RTC::Point2D& goal, bool shortest) {
  // Waits while a network is built; its mesh is published before it.
  const std::shared_ptr<const NetworkStore::Areas> network = networks.Current();
  // The network must be fetched first, as that call does the waiting; without one the mesh is not
  // asked for. The shared pointer keeps the mesh alive through the search, even if the store is
  // cleared meanwhile.
  const std::shared_ptr<const NavigationMesh> mesh = network != nullptr ? routes.Current() : nullptr;
  // The clock is read after the wait and before the search.
  return MakePathAnswer(mesh.get(), start, goal, shortest, MillisecondsSinceStart());
}

Places::PathAnswer* RouteServiceSVC_impl::findPath(const RTC::Point2D& start, const RTC::Point2D& goal) {
  return Answer(start, goal, true);
}

Places::PathAnswer* RouteServiceSVC_impl::findRoute(const RTC::Point2D& start, const RTC::Point2D& goal) {
  return Answer(start, goal, false);
}

}  // namespace atlas
