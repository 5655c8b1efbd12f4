/*
 * Runs the process's components from start to end: init() reads the configuration and starts the
 * ORB, createComponent() builds components through registered factories and publishes their
 * references, and serve() waits for work until shutdown. Other threads do not delete a finished
 * component themselves; they queue it or raise a flag under loopMutex_, and the loop does the
 * rest. componentsMutex_ guards the factories and the component list, and is recursive because
 * creation calls back into lookups. Shutdown takes things down in the reverse order: naming
 * updates, components, name bindings, then the ORB.
 */
#include "rtm/Manager.h"

#include <cstdlib>
#include <iostream>

#include "coil/stringutil.h"
#include "rtm/ComponentLayers.h"
#include "rtm/ConnectionDefaults.h"
#include "rtm/ManagerConfig.h"
#include "rtm/ManagerSignals.h"
#include "rtm/NameFormat.h"
#include "rtm/NamingManager.h"
#include "rtm/PeriodicExecutionContext.h"
#include "rtm/PeriodicTask.h"
#include "rtm/ProcessProperties.h"
#include "rtm/ReferenceFile.h"

namespace RTC {

namespace {

// The process's one manager, as the component API requires (Manager::instance()).
Manager* theManager = nullptr;
// Guards the pointer only, not the state of the manager behind it.
std::mutex theManagerMutex;

// One path for each non-empty entry of "naming.formats", filled in from the component's
// properties.
std::vector<std::string> namingPaths(const coil::Properties& props) {
  std::vector<std::string> paths;
  for (const std::string& format : coil::split(props.getProperty("naming.formats"), ","))
    if (!format.empty()) paths.push_back(formatName(format, props));
  return paths;
}

// {"a", "b"} gives "a,b" and an empty list gives "", the form that coil::split takes apart again
// in unregisterComponent.
std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ",") + p;
  return out;
}

}  // namespace

// While a manager is alive, a further call returns it and ignores the arguments. Help ends the
// process with status 0, a bad argument or configuration with status 2, both before an ORB exists.
Manager* Manager::init(int argc, char** argv) {
  std::lock_guard<std::mutex> lock(theManagerMutex);
  if (theManager != nullptr && !theManager->shutDown_) return theManager;
  const ManagerArguments args = parseManagerArguments(argc, argv);
  if (args.help) {
    std::cout << "Usage: " << (argc > 0 && argv[0] ? argv[0] : "component") << " [options]\n" << managerUsage();
    std::exit(0);
  }
  coil::Properties config;
  std::string error = args.error;
  if (error.empty()) loadManagerConfig(args, config, error);
  if (!error.empty()) {
    std::cerr << "error: " << error << "\n" << managerUsage();
    std::exit(2);
  }
  // A manager that has shut down is replaced; its loop has ended and nothing refers to it.
  delete theManager;
  theManager = new Manager(config);
  // Before any component exists, so that a signal never ends the process with a name bound.
  Manager* manager = theManager;
  theManager->signals_ = std::make_unique<SignalWatcher>([manager] { manager->exitOnSignal(); });
  theManager->initORB(orbArguments(config, args.orbArgs));
  return theManager;
}

// Before init() there is nothing to return a reference to, so the process aborts.
Manager& Manager::instance() {
  std::lock_guard<std::mutex> lock(theManagerMutex);
  if (theManager == nullptr) {
    std::cerr << "error: RTC::Manager::instance() called before RTC::Manager::init()" << std::endl;
    std::abort();
  }
  return *theManager;
}

// The global mutex is released before the wait, because a component being finalised may call
// instance(), which takes it. With a background loop the caller waits for that thread; otherwise
// it runs shutdown() itself, and shutdownMutex_ orders it against a loop doing the same on another
// thread.
void Manager::terminate() {
  Manager* manager = nullptr;
  {
    std::lock_guard<std::mutex> lock(theManagerMutex);
    manager = theManager;
  }
  if (manager == nullptr) return;
  manager->requestShutdown();
  if (manager->loopThread_.joinable()) {
    manager->loopThread_.join();
  } else {
    manager->shutdown();
  }
}

Manager::Manager(const coil::Properties& config) : config_(config) {}

Manager::~Manager() {
  // Destroying a std::thread that is still joinable would end the process.
  if (loopThread_.joinable()) loopThread_.join();
}

void Manager::initORB(const std::vector<std::string>& orb_args) {
  std::vector<std::string> words = {"manager"};
  words.insert(words.end(), orb_args.begin(), orb_args.end());
  std::vector<char*> argv;
  // These pointers reach into words, which must therefore not change until ORB_init has returned.
  for (std::string& w : words) argv.push_back(&w[0]);
  int argc = static_cast<int>(argv.size());
  // Beneath the command line: any -ORB option given there (or in corba.args) wins.
  const auto defaults = connectionDefaults();
  // ORB_init expects name and value pairs closed by a null pair, hence one row more than there are
  // defaults: seven defaults make eight rows. The strings still belong to defaults.
  std::unique_ptr<const char*[][2]> options(new const char*[defaults.size() + 1][2]);
  for (size_t i = 0; i < defaults.size(); ++i) {
    options[i][0] = defaults[i].first.c_str();
    options[i][1] = defaults[i].second.c_str();
  }
  options[defaults.size()][0] = options[defaults.size()][1] = nullptr;
  orb_ = CORBA::ORB_init(argc, argv.data(), "omniORB4", options.get());
  CORBA::Object_var obj = orb_->resolve_initial_references("RootPOA");
  poa_ = PortableServer::POA::_narrow(obj);
  PortableServer::POAManager_var poaManager = poa_->the_POAManager();
  // A root POA starts out holding requests; they are dispatched only after this call.
  poaManager->activate();
  publishProcessProperties();
  // With naming disabled naming_ stays null, which the rest of the code takes to mean that no
  // names are bound.
  if (!coil::toBool(config_.getProperty("naming.enable"), true)) return;
  std::string warning;
  const NamingUpdateSettings update = namingUpdateSettings(config_, warning);
  if (!warning.empty()) std::cerr << "warning: " << warning << std::endl;
  naming_ =
      std::make_unique<NamingManager>(orb_, coil::split(config_.getProperty("corba.nameservers"), ","), update.rebind);
  // The task uses naming_ from its own thread, so shutdown() must end the task before it resets
  // naming_.
  if (update.enable) namingUpdates_ = std::make_unique<PeriodicTask>(update.interval, [this] { naming_->update(); });
}

void Manager::publishProcessProperties() {
  config_ << operatingSystemProperties();
  config_.setProperty("corba.id", "omniORB");
  const std::vector<std::string> endpoints = publishedEndpoints(orb_.in(), poa_.in());
  // Without a TCP endpoint the configured endpoint values are left as they are.
  if (endpoints.empty()) return;
  config_.setProperty("corba.endpoints", joined(endpoints));
  config_.setProperty("corba.endpoints_ipv4", joined(endpoints));
}

bool Manager::activateManager() {
  // Runs first, so that factories it registers are there when the configured components are
  // created.
  if (initProc_ != nullptr) initProc_(this);
  precreateComponents();
  preactivateComponents();
  return true;
}

void Manager::precreateComponents() {
  for (const std::string& args : coil::split(config_.getProperty("manager.components.precreate"), ",")) {
    if (shutdownRequested()) return;
    // One that cannot be created is named by createComponent's message; the others still are.
    if (!args.empty()) createComponent(args.c_str());
  }
}

void Manager::preactivateComponents() {
  for (const std::string& name : coil::split(config_.getProperty("manager.components.preactivation"), ",")) {
    // A signal came during creation or an earlier activation: the manager is shutting down.
    if (shutdownRequested()) return;
    RTObject_impl* comp = getComponent(name.c_str());
    if (comp == nullptr || comp->getOwnedContext() == nullptr) {
      std::cerr << "warning: preactivation: no component named " << name << std::endl;
      continue;
    }
    comp->getOwnedContext()->activateOwner();
  }
}

// With no_block the loop gets its own thread, which terminate() or the destructor joins; otherwise
// the call returns only after shutdown() has run.
void Manager::runManager(bool no_block) {
  if (no_block) {
    loopThread_ = std::thread([this] { serve(); });
    return;
  }
  serve();
}

void Manager::serve() {
  std::unique_lock<std::mutex> lock(loopMutex_);
  while (true) {
    loopWake_.wait(lock, [this] { return shutdownRequested_ || !finalized_.empty(); });
    // The whole batch is taken under the lock and destroyed without it: destroying runs component
    // code, and notifyFinalized() needs loopMutex_. Anything queued meanwhile is found by the next
    // wait, which tests its condition before sleeping.
    std::vector<RTObject_impl*> done = std::move(finalized_);
    finalized_.clear();
    bool stop = shutdownRequested_;
    lock.unlock();
    for (RTObject_impl* comp : done) destroyComponent(comp, false);
    // Tested only after a component has gone, so a manager that starts with no components keeps
    // running.
    if (!done.empty() && getComponents().empty() &&
        coil::toBool(config_.getProperty("manager.shutdown_on_nortcs"), true))
      stop = true;
    if (stop) {
      shutdown();
      return;
    }
    lock.lock();
  }
}

bool Manager::shutdownRequested() {
  std::lock_guard<std::mutex> lock(loopMutex_);
  return shutdownRequested_;
}

// The flag is set under the mutex so that the loop cannot miss it between testing its condition
// and going to sleep.
void Manager::requestShutdown() {
  {
    std::lock_guard<std::mutex> lock(loopMutex_);
    shutdownRequested_ = true;
  }
  loopWake_.notify_all();
}

void Manager::exitOnSignal() {
  // Each component exits here, beside whatever its callbacks are doing (an activation at start
  // runs on the main thread), as a remote exit would: a component may cut a long callback short.
  // The shutdown is asked for after them, so that it never deletes a component still exiting.
  for (RTObject_impl* comp : getComponents()) comp->exit();
  requestShutdown();
}

// Only queues the component. Deleting it here could happen inside a call into that same component,
// and deactivateObjects() waits for such calls to return.
void Manager::notifyFinalized(RTObject_impl* comp) {
  {
    std::lock_guard<std::mutex> lock(loopMutex_);
    finalized_.push_back(comp);
  }
  loopWake_.notify_all();
}

// A second caller waits for the first to finish, then finds shutDown_ set and returns.
void Manager::shutdown() {
  std::lock_guard<std::mutex> lock(shutdownMutex_);
  if (shutDown_) return;
  // Waits for a running update, so none can touch the name servers while components are being
  // unbound.
  namingUpdates_.reset();
  // exit() first, as a remote exit would: a component may stop what its callbacks are doing.
  for (RTObject_impl* comp : getComponents()) {
    comp->exit();
    destroyComponent(comp, true);
  }
  // Only now, since unregisterComponent() unbinds through naming_ and turns references into
  // strings with the ORB.
  naming_.reset();
  try {
    orb_->destroy();
  } catch (const CORBA::Exception&) {
    // The ORB is going away either way.
  }
  shutDown_ = true;
  signals_.reset();
}

// The profile is copied and "implementation_id" is the key: an empty or already registered one is
// refused. The factory sits in a unique_ptr because component entries keep its raw address while
// factories_ may grow.
bool Manager::registerFactory(coil::Properties& profile, RtcNewFunc new_func, RtcDeleteFunc delete_func) {
  if (new_func == nullptr || delete_func == nullptr) return false;
  const std::string id = profile.getProperty("implementation_id");
  if (id.empty() || findFactory(id) != nullptr) return false;
  auto factory = std::make_unique<Factory>();
  factory->profile = profile;
  factory->newFunc = new_func;
  factory->deleteFunc = delete_func;
  std::lock_guard<std::recursive_mutex> lock(componentsMutex_);
  factories_.push_back(std::move(factory));
  return true;
}

Manager::Factory* Manager::findFactory(const std::string& implementation_id) {
  std::lock_guard<std::recursive_mutex> lock(componentsMutex_);
  for (const auto& f : factories_) {
    if (f->profile.getProperty("implementation_id") == implementation_id) return f.get();
  }
  return nullptr;
}

// Returns nullptr on failure, and the component is listed and published only once it has
// initialised. The lock is held throughout, so the instance limit and the name check still hold
// when the component is added.
RTObject_impl* Manager::createComponent(const char* comp_args) {
  std::string id;
  coil::Properties args;
  if (comp_args == nullptr || !parseComponentArguments(comp_args, id, args)) {
    std::cerr << "error: createComponent: malformed argument \"" << (comp_args ? comp_args : "") << "\"" << std::endl;
    return nullptr;
  }
  Factory* factory = findFactory(id);
  if (factory == nullptr) {
    std::cerr << "error: createComponent: no factory for " << id << std::endl;
    return nullptr;
  }
  int maxInstances = 0;
  coil::stringTo(maxInstances, factory->profile.getProperty("max_instance", "0").c_str());
  std::lock_guard<std::recursive_mutex> lock(componentsMutex_);
  // Zero, also used when "max_instance" is missing, means no limit. With a limit of 2, the third
  // live instance is refused.
  if (maxInstances > 0 && factory->instances >= maxInstances) {
    std::cerr << "error: createComponent: " << id << " already has " << maxInstances << " instances" << std::endl;
    return nullptr;
  }
  coil::Properties props;
  int number = factory->nextNumber;
  std::string error;
  while (true) {
    // The properties are layered again for each number, since the default instance name depends on
    // it. If 0 and 1 are taken in the name server, the loop ends with 2 and nextNumber becomes 3.
    if (!layerComponentProperties(factory->profile, config_, args, number, props, error)) {
      std::cerr << "error: createComponent: " << error << std::endl;
      return nullptr;
    }
    if (!numberTaken(props, number)) break;
    ++number;
  }
  if (getComponent(props.getProperty("instance_name").c_str()) != nullptr) {
    std::cerr << "error: createComponent: instance name " << props.getProperty("instance_name") << " is taken"
              << std::endl;
    return nullptr;
  }
  const std::vector<std::string> paths = naming_ ? namingPaths(props) : std::vector<std::string>();
  // Recorded in the properties so that unregisterComponent() knows which names to unbind.
  if (naming_) props.setProperty("naming.names", joined(paths));
  RTObject_impl* comp = factory->newFunc(this);
  if (comp == nullptr) return nullptr;
  factory->nextNumber = number + 1;
  comp->setProperties(props);
  comp->activateObjects(poa_);
  if (comp->initializeComponent() != RTC_OK) {
    std::cerr << "error: createComponent: " << props.getProperty("instance_name") << " failed to initialise"
              << std::endl;
    // If the ORB still holds one of its objects, the component is left undeleted. It was not
    // counted or listed yet, so nothing else needs undoing.
    if (comp->deactivateObjects()) factory->deleteFunc(comp);
    return nullptr;
  }
  ++factory->instances;
  components_.push_back(Entry{comp, factory});
  registerComponent(comp, paths);
  return comp;
}

// Only the "ns_unique" policy asks the name servers, and one path held by a live object is enough.
// With type "Arm" and number 1, "Arm1" is looked up, while a chosen name such as "Left" is not.
bool Manager::numberTaken(const coil::Properties& props, int number) {
  const std::string type = props.getProperty("type_name");
  // A name given by the arguments or the configuration is used as it is.
  if (props.getProperty("instance_name") != type + std::to_string(number)) return false;
  if (config_.getProperty("manager.components.naming_policy") != "ns_unique" || !naming_) return false;
  for (const std::string& path : namingPaths(props)) {
    if (naming_->isHeldByLiveObject(path)) return true;
  }
  return false;
}

// Problems here are only reported: the component runs on even if its file cannot be written or no
// name is bound.
void Manager::registerComponent(RTObject_impl* comp, const std::vector<std::string>& paths) {
  RTObject_var ref = comp->getObjRef();
  CORBA::String_var ior = orb_->object_to_string(ref.in());
  const coil::Properties& props = comp->getProperties();
  const std::string file = props.getProperty("naming.ior_file");
  std::string error;
  if (!file.empty() && !writeReferenceFile(formatName(file, props), ior.in(), error))
    std::cerr << "warning: naming.ior_file: " << error << std::endl;
  if (!naming_ || paths.empty()) return;
  bool bound = false;
  // The call stands before "|| bound" on purpose: the other way round, the first success would
  // skip the remaining paths.
  for (const std::string& path : paths) bound = naming_->bindObject(path, ref.in()) || bound;
  if (!bound)
    std::cout << comp->getInstanceName() << ": no name server answers (tried " << naming_->serverList()
              << "); its reference: " << ior.in() << std::endl;
}

// Must run before the component is deleted, because its properties and reference are still needed
// to find the names and to recognise its own file.
void Manager::unregisterComponent(RTObject_impl* comp) {
  const coil::Properties props = comp->currentProperties();
  if (naming_) {
    for (const std::string& path : coil::split(props.getProperty("naming.names"), ",")) naming_->unbindObject(path);
  }
  const std::string file = props.getProperty("naming.ior_file");
  if (file.empty()) return;
  RTObject_var ref = comp->getObjRef();
  CORBA::String_var ior = orb_->object_to_string(ref.in());
  removeReferenceFile(formatName(file, props), ior.in());
}

// Returns a copy, so callers can destroy components while they go through the list.
std::vector<RTObject_impl*> Manager::getComponents() {
  std::lock_guard<std::recursive_mutex> lock(componentsMutex_);
  std::vector<RTObject_impl*> out;
  for (const Entry& e : components_) out.push_back(e.component);
  return out;
}

// The name must not be null; it is compared as a string.
RTObject_impl* Manager::getComponent(const char* instance_name) {
  std::lock_guard<std::recursive_mutex> lock(componentsMutex_);
  for (const Entry& e : components_) {
    if (std::string(e.component->getInstanceName()) == instance_name) return e.component;
  }
  return nullptr;
}

// Erasing the entry under the lock claims the component: if two threads ask, the second finds no
// entry and returns. Pass finalize as false when the component has already finalised itself, as
// the ones queued for the loop have.
void Manager::destroyComponent(RTObject_impl* comp, bool finalize) {
  Factory* factory = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(componentsMutex_);
    for (auto it = components_.begin(); it != components_.end(); ++it) {
      if (it->component != comp) continue;
      factory = it->factory;
      components_.erase(it);
      break;
    }
    if (factory == nullptr) return;
    --factory->instances;
  }
  // From here on the lock is free, as finalising runs component code that may take long. The names
  // go before the objects, so that peers stop finding a component about to disappear.
  if (finalize) comp->finalizeComponent();
  unregisterComponent(comp);
  if (comp->deactivateObjects()) {
    factory->deleteFunc(comp);
  } else {
    std::cerr << "warning: " << comp->getInstanceName() << " is still in use and is not deleted" << std::endl;
  }
}

}  // namespace RTC
