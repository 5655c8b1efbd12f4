// AtlasLoaderComp: the process that hosts one AtlasLoader inside a component manager.
#include <cstdlib>
#include <iostream>
#include <string>

#include "component/atlas_loader.h"

namespace {

// Without a configuration file the process still starts, on the manager's own defaults, which
// register with a name server on localhost and activate nothing: say so once, or it looks idle.
void TellMissingConfiguration(RTC::Manager& manager) {
  coil::Properties& config = manager.getConfig();
  if (!config.getProperty("config_file").empty()) return;
  const std::string preactivation = config.getProperty("manager.components.preactivation");
  std::cerr << "AtlasLoaderComp: no rtc.conf found (no -f FILE, no RTC_MANAGER_CONFIG, none in the working "
               "directory); running with the defaults: name servers \""
            << config.getProperty("corba.nameservers") << "\", "
            << (preactivation.empty()
                    ? std::string("no component activated at start (set manager.components.preactivation)")
                    : "activating " + preactivation)
            << std::endl;
}

void InitialiseModule(RTC::Manager* manager) {
  AtlasLoaderInit(manager);
  if (manager->createComponent("AtlasLoader") == nullptr) {
    std::cerr << "Component create failed." << std::endl;
    std::abort();
  }
  // After the component's banner, which peers' logs expect first.
  TellMissingConfiguration(*manager);
}

}  // namespace

int main(int argc, char** argv) {
  RTC::Manager* manager = RTC::Manager::init(argc, argv);
  manager->setModuleInitProc(InitialiseModule);
  manager->activateManager();
  manager->runManager(false);
  return 0;
}
