#include "component/atlas_loader.h"

#include <iostream>

#include "component/configuration_lock.h"
#include "component/network_pipeline.h"

namespace atlas {

namespace {

// The profile table, read up to its empty key.
const char* const kAtlasLoaderProfile[] = {
    "implementation_id", "AtlasLoader",
    "type_name", "AtlasLoader",
    "description", "Management of Atlas",
    "version", "1.0.0",
    "vendor", "Atlas project",
    "category", "Atlas",
    "activity_type", "PERIODIC",
    "kind", "DataFlowComponent",
    "max_instance", "0",
    "language", "C++",
    "lang_type", "compile",
    "conf.default.MapData", "data/atlas.png",
    "conf.default.InputMapScale", "0.1",
    "conf.default.RobotSafetyRadius", "0.5",
    "conf.__widget__.MapData", "text",
    "conf.__widget__.InputMapScale", "text",
    "conf.__widget__.RobotSafetyRadius", "text",
    "",
};

const char kBannerRule[] = "------------------------------------------------------------+\n";

}  // namespace

AtlasLoader::AtlasLoader(RTC::Manager* manager)
    : RTC::DataFlowComponentBase(manager),
      absoluteMapPort("AbsoluteMapService"),
      areaInfoPort("AreaInfoService"),
      mapService(&mapData, &inputMapScale, &ConfigurationLock()),
      areaService(&network, &networkLock) {
  std::cerr << kBannerRule << " AtlasLoader Component (Ver. 29th July 2011)\n" << kBannerRule << "\n" << std::flush;
}

AtlasLoader::~AtlasLoader() = default;

RTC::ReturnCode_t AtlasLoader::onInitialize() {
  absoluteMapPort.registerProvider("AbsoluteMapService", "Zirn::AbsoluteMapService", mapService);
  areaInfoPort.registerProvider("AreaInfoService", "Pax::AreaInfoService", areaService);
  addPort(absoluteMapPort);
  addPort(areaInfoPort);
  bindParameter("MapData", mapData, "data/atlas.png", ConvertTextLocked);
  bindParameter("InputMapScale", inputMapScale, "0.1", ConvertNumberLocked);
  bindParameter("RobotSafetyRadius", robotSafetyRadius, "0.5", ConvertNumberLocked);
  return RTC::RTC_OK;
}

RTC::ReturnCode_t AtlasLoader::onActivated(RTC::UniqueId) {
  // The runtime writes configuration only on this thread and never during a callback, so the
  // values read here cannot change under the pipeline.
  BuildSpatialNetwork(PipelineSettings{mapData, inputMapScale, robotSafetyRadius}, network, networkLock);
  return RTC::RTC_OK;
}

RTC::ReturnCode_t AtlasLoader::onDeactivated(RTC::UniqueId) {
  std::lock_guard<std::mutex> guard(networkLock);
  network.reset();
  return RTC::RTC_OK;
}

RTC::ReturnCode_t AtlasLoader::onExecute(RTC::UniqueId) { return RTC::RTC_OK; }

}  // namespace atlas

void AtlasLoaderInit(RTC::Manager* manager) {
  coil::Properties profile(atlas::kAtlasLoaderProfile);
  manager->registerFactory(profile, RTC::Create<atlas::AtlasLoader>, RTC::Delete<atlas::AtlasLoader>);
}
