// RouteServiceSVC_impl: paths through the component's network over Places::RouteService.
//
// A request waits, as the area service does, while a network is being built, then searches the
// navigation mesh published with it: the shortest path (findPath) or the route search and the
// path through its subareas (findRoute), for a robot of the network's safety radius. Without a
// network the answer says so; every failure is a status and one line of reason, never an
// exception. Each request searches with its own scratch, so requests run side by side.
#pragma once

#include <cstdint>
#include <memory>

#include "Places.hh"
#include "paths/navigation_mesh.h"
#include "services/network_store.h"
#include "services/route_store.h"

namespace atlas {

// The answer for `mesh` (null: no network) to a request from `start` to `goal`, stamped with
// `milliseconds` since system start; `shortest` chooses the search.
Places::PathAnswer* MakePathAnswer(const NavigationMesh* mesh, const RTC::Point2D& start, const RTC::Point2D& goal,
                                   bool shortest, std::uint64_t milliseconds);

class RouteServiceSVC_impl : public virtual POA_Places::RouteService,
                             public virtual PortableServer::RefCountServantBase {
 public:
  RouteServiceSVC_impl(const NetworkStore& networkStore, const RouteStore& routeStore);

  Places::PathAnswer* findPath(const RTC::Point2D& start, const RTC::Point2D& goal) override;
  Places::PathAnswer* findRoute(const RTC::Point2D& start, const RTC::Point2D& goal) override;

 private:
  Places::PathAnswer* Answer(const RTC::Point2D& start, const RTC::Point2D& goal, bool shortest);

  const NetworkStore& networks;
  const RouteStore& routes;
};

}  // namespace atlas
