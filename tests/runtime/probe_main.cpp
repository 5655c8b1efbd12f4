// runtime_probe_comp: a process hosting one RuntimeProbe, started by the runtime's tests the
// way a component executable is started. "-o probe.instance_name:NAME" names the instance.
#include <cstdlib>
#include <iostream>

#include "probe_component.h"

namespace {

void moduleInit(RTC::Manager* manager) {
  atlas::runtime_test::RuntimeProbeInit(manager);
  const std::string name = manager->getConfig().getProperty("probe.instance_name");
  const std::string id = name.empty() ? "RuntimeProbe" : "RuntimeProbe?instance_name=" + name;
  RTC::RTObject_impl* comp = manager->createComponent(id.c_str());
  if (comp == nullptr) {
    std::cerr << "Component create failed." << std::endl;
    std::abort();
  }
  std::cout << "ready " << comp->getInstanceName() << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  RTC::Manager* manager = RTC::Manager::init(argc, argv);
  manager->setModuleInitProc(moduleInit);
  manager->activateManager();
  manager->runManager(false);
  std::cout << "stopped" << std::endl;
  return 0;
}
