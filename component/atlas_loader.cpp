#include "component/atlas_loader.h"

#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "component/atlas_loader_profile.h"
#include "component/configuration_lock.h"
#include "component/installed_data.h"
#include "component/parameter_converters.h"
#include "pipeline/console_reporter.h"
#include "pipeline/spatial_network_pipeline.h"

namespace atlas {

namespace {

const char kBannerRule[] = "------------------------------------------------------------+\n";

// The console texts of an activation; from the generation of the subareas on, area requests
// wait for the network being built.
class ActivationObserver : public ConsoleReporter {
 public:
  explicit ActivationObserver(NetworkBuild& networkBuild)
      : ConsoleReporter(std::cout, std::cerr), build(networkBuild) {}

  void SubareasStarted() override { build.Begin(); }

 private:
  NetworkBuild& build;
};

// The map service's line for a configuration request that found no map; written whole at once,
// as ORB threads may report side by side.
void ReportMapProblem(const std::string& problem) {
  std::cerr << "Error: " + problem + "; the map service serves no image.\n" << std::flush;
}

}  // namespace

AtlasLoader::AtlasLoader(RTC::Manager* manager)
    : RTC::DataFlowComponentBase(manager),
      absoluteMapPort("AbsoluteMapService"),
      areaInfoPort("AreaInfoService"),
      roomPort("RoomService"),
      routePort("RouteService"),
      mapService([this] { return CurrentMapSettings(); }, ReportMapProblem),
      areaService(networkStore),
      roomService(networkStore),
      routeService(networkStore, routeStore) {
  std::cerr << kBannerRule << " AtlasLoader Component (Ver. 29th July 2011)\n" << kBannerRule << "\n" << std::flush;
}

AtlasLoader::~AtlasLoader() = default;

MapSettings AtlasLoader::CurrentMapSettings() const {
  std::lock_guard<std::mutex> guard(ConfigurationLock());
  return MapSettings{MapFileToRead(mapData), inputMapScale, maxMapPixels};
}

RTC::ReturnCode_t AtlasLoader::onInitialize() {
  absoluteMapPort.registerProvider("AbsoluteMapService", "Zirn::AbsoluteMapService", mapService);
  areaInfoPort.registerProvider("AreaInfoService", "Pax::AreaInfoService", areaService);
  roomPort.registerProvider("RoomService", "Places::RoomService", roomService);
  routePort.registerProvider("RouteService", "Places::RouteService", routeService);
  addPort(absoluteMapPort);
  addPort(areaInfoPort);
  addPort(roomPort);
  addPort(routePort);
  const ParameterDefaultTexts defaults = DefaultParameterTexts();
  bindParameter("MapData", mapData, defaults.mapData.c_str(), ConvertTextLocked);
  bindParameter("InputMapScale", inputMapScale, defaults.inputMapScale.c_str(), ConvertInputMapScale);
  bindParameter("RobotSafetyRadius", robotSafetyRadius, defaults.robotSafetyRadius.c_str(), ConvertRobotSafetyRadius);
  bindParameter("MaxMapPixels", maxMapPixels, defaults.maxMapPixels.c_str(), ConvertMaxMapPixels);
  bindParameter("WallFile", wallFile, defaults.wallFile.c_str(), ConvertTextLocked);
  bindParameter("ImageFolder", imageFolder, defaults.imageFolder.c_str(), ConvertTextLocked);
  return RTC::RTC_OK;
}

RTC::ReturnCode_t AtlasLoader::onActivated(RTC::UniqueId) {
  // The runtime writes configuration only on this thread and never during a callback, so the
  // values read here cannot change under the pipeline.
  NetworkBuild build(networkStore);
  ActivationObserver observer(build);
  routeStore.Clear();
  // InputMapScale counts as given: a map YAML whose resolution differs is said to override it.
  const PipelineSettings settings{MapFileToRead(mapData), inputMapScale, robotSafetyRadius, true, maxMapPixels};
  PipelineResult result = BuildSpatialNetwork(settings, observer, StageFiles{wallFile, imageFolder}, &activationStop);
  if (result.network) {
    // The mesh first: a route request that finds the network finds its mesh.
    routeStore.Publish(std::make_shared<const NavigationMesh>(NavigationMesh::Of(*result.network, robotSafetyRadius)));
    build.Publish(AreaRecordsOf(*result.network), std::move(result.rooms));
  }
  return RTC::RTC_OK;
}

RTC::ReturnCode_t AtlasLoader::onDeactivated(RTC::UniqueId) {
  networkStore.Clear();
  routeStore.Clear();
  return RTC::RTC_OK;
}

RTC::ReturnCode_t AtlasLoader::onExecute(RTC::UniqueId) { return RTC::RTC_OK; }

RTC::ReturnCode_t AtlasLoader::exit() {
  activationStop.Request();
  return RTC::DataFlowComponentBase::exit();
}

}  // namespace atlas

void AtlasLoaderInit(RTC::Manager* manager) {
  const std::vector<std::string> table = atlas::AtlasLoaderProfile();
  std::vector<const char*> entries;
  entries.reserve(table.size() + 1);
  for (const std::string& entry : table) entries.push_back(entry.c_str());
  // The table ends with an empty key.
  entries.push_back("");
  coil::Properties profile(entries.data());
  manager->registerFactory(profile, RTC::Create<atlas::AtlasLoader>, RTC::Delete<atlas::AtlasLoader>);
}
