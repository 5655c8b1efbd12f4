// AtlasLoader: the component that owns a building's map and its spatial network.
//
// It serves the map image over the "AbsoluteMapService" port, the network over the
// "AreaInfoService" port, the building's rooms and doors over the "RoomService" port and paths
// through it over the "RouteService" port. Activation runs the map pipeline on the configured map
// and publishes the network with its rooms in the component's store, which the area and room
// services read, and its navigation mesh for the safety radius, which the route service
// searches; deactivation clears both.
// The map service reads the configured map file and scale through a settings reader. The
// wall list and the debug images go where `WallFile` and `ImageFolder` say, so that several
// AtlasLoaders sharing a working directory keep their own. The periodic step does nothing.
#pragma once

#include <cstdint>
#include <string>

#include <rtm/CorbaPort.h>
#include <rtm/DataFlowComponentBase.h>
#include <rtm/Manager.h>

#include "pipeline/run_stop.h"
#include "services/absolute_map_service.h"
#include "services/area_info_service.h"
#include "services/network_store.h"
#include "services/room_service.h"
#include "services/route_service.h"
#include "services/route_store.h"

namespace atlas {

class AtlasLoader : public RTC::DataFlowComponentBase {
 public:
  explicit AtlasLoader(RTC::Manager* manager);
  ~AtlasLoader() override;

  RTC::ReturnCode_t onInitialize() override;
  RTC::ReturnCode_t onActivated(RTC::UniqueId handle) override;
  RTC::ReturnCode_t onDeactivated(RTC::UniqueId handle) override;
  RTC::ReturnCode_t onExecute(RTC::UniqueId handle) override;
  // Asks an activation under way to stop at its next step, so that the exit (Ctrl-C, the
  // manager's shutdown, a remote exit) does not wait for a whole build.
  RTC::ReturnCode_t exit() override;

 private:
  // `MapData` and `InputMapScale` as they are now, safe to read on ORB threads.
  MapSettings CurrentMapSettings() const;

  std::string mapData;
  double inputMapScale = 0.0;
  double robotSafetyRadius = 0.0;
  std::uint64_t maxMapPixels = 0;
  // Where an activation leaves the wall list and the debug images.
  std::string wallFile;
  std::string imageFolder;
  NetworkStore networkStore;
  RunStop activationStop;
  RouteStore routeStore;
  RTC::CorbaPort absoluteMapPort;
  RTC::CorbaPort areaInfoPort;
  RTC::CorbaPort roomPort;
  RTC::CorbaPort routePort;
  AbsoluteMapServiceSVC_impl mapService;
  AreaInfoServiceSVC_impl areaService;
  RoomServiceSVC_impl roomService;
  RouteServiceSVC_impl routeService;
};

}  // namespace atlas

extern "C" {
// Registers the AtlasLoader component type with the manager.
void AtlasLoaderInit(RTC::Manager* manager);
}
