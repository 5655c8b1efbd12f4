// AtlasLoaderComp: the process that hosts one AtlasLoader inside a component manager.
#include <cstdlib>
#include <iostream>

#include "component/atlas_loader.h"

namespace {

void InitialiseModule(RTC::Manager* manager) {
  AtlasLoaderInit(manager);
  if (manager->createComponent("AtlasLoader") == nullptr) {
    std::cerr << "Component create failed." << std::endl;
    std::abort();
  }
}

}  // namespace

int main(int argc, char** argv) {
  RTC::Manager* manager = RTC::Manager::init(argc, argv);
  manager->setModuleInitProc(InitialiseModule);
  manager->activateManager();
  manager->runManager(false);
  return 0;
}
