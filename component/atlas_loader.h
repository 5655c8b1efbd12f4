// AtlasLoader: the component that owns a building's map and its spatial network.
//
// It serves the map image over the "AbsoluteMapService" port and the network over the
// "AreaInfoService" port. Activation builds the network from the configured map; deactivation
// discards it. The periodic step does nothing.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <rtm/CorbaPort.h>
#include <rtm/DataFlowComponentBase.h>
#include <rtm/Manager.h>

#include "network/subarea_list.h"
#include "services/absolute_map_service.h"
#include "services/area_info_service.h"

namespace atlas {

class AtlasLoader : public RTC::DataFlowComponentBase {
 public:
  explicit AtlasLoader(RTC::Manager* manager);
  ~AtlasLoader() override;

  RTC::ReturnCode_t onInitialize() override;
  RTC::ReturnCode_t onActivated(RTC::UniqueId handle) override;
  RTC::ReturnCode_t onDeactivated(RTC::UniqueId handle) override;
  RTC::ReturnCode_t onExecute(RTC::UniqueId handle) override;

 private:
  std::string mapData;
  double inputMapScale = 0.0;
  double robotSafetyRadius = 0.0;
  RTC::CorbaPort absoluteMapPort;
  RTC::CorbaPort areaInfoPort;
  AbsoluteMapServiceSVC_impl mapService;
  AreaInfoServiceSVC_impl areaService;
  std::unique_ptr<SubareaList> network;
  std::mutex networkLock;
};

}  // namespace atlas

extern "C" {
// Registers the AtlasLoader component type with the manager.
void AtlasLoaderInit(RTC::Manager* manager);
}
