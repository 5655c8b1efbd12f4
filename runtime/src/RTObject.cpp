/*
 * Implements a component as a CORBA servant: its lifecycle, its ports, its configuration and the
 * execution contexts that drive it. activateObjects registers the servants, initializeComponent
 * runs the user's onInitialize and starts the owned context, and that context then calls the on_*
 * methods, which forward to the overridable callbacks through guarded. exit leads through
 * finishExit to finalizeComponent, and deactivateObjects withdraws the servants. mutex_ protects
 * the properties and the lists of ports and contexts, while exitMutex_ makes finalisation happen
 * once.
 */
#include "rtm/RTObject.h"

#include <iostream>
#include <thread>

#include "rtm/CorbaPort.h"
#include "rtm/Manager.h"
#include "rtm/NVUtil.h"
#include "rtm/PeriodicExecutionContext.h"
#include "rtm/PortBase.h"
#include "rtm/SdoConfiguration.h"
#include "rtm/ServantLifetime.h"

namespace RTC {

namespace {

// Handles of the contexts a component takes part in without owning them start here.
constexpr UniqueId kFirstParticipatingHandle = 1000;

}  // namespace

// sdoConfiguration_ is built from *configsets_, so configsets_ must be initialised first. C++
// follows the declaration order in the class, not the order of this list.
RTObject_impl::RTObject_impl(Manager* manager)
    : manager_(manager),
      configsets_(std::make_unique<ConfigAdmin>(coil::Properties(), "default")),
      sdoConfiguration_(std::make_unique<SDOPackage::Configuration_impl>(*configsets_)) {}

RTObject_impl::~RTObject_impl() = default;

// Callbacks are user code, so whatever they throw is reported and turned into RTC_ERROR here.
// Without this an exception would unwind into the calling context's thread, or cut
// finalizeComponent short halfway through its steps.
template <typename Callback>
ReturnCode_t RTObject_impl::guarded(Callback callback) {
  try {
    return callback();
  } catch (const std::exception& e) {
    std::cerr << getInstanceName() << ": callback failed: " << e.what() << std::endl;
  } catch (...) {
    std::cerr << getInstanceName() << ": callback failed with an exception" << std::endl;
  }
  return RTC_ERROR;
}

// The default callbacks succeed and do nothing, so a component overrides just the ones it needs.
ReturnCode_t RTObject_impl::onInitialize() { return RTC_OK; }
ReturnCode_t RTObject_impl::onFinalize() { return RTC_OK; }
ReturnCode_t RTObject_impl::onStartup(UniqueId) { return RTC_OK; }
ReturnCode_t RTObject_impl::onShutdown(UniqueId) { return RTC_OK; }
ReturnCode_t RTObject_impl::onActivated(UniqueId) { return RTC_OK; }
ReturnCode_t RTObject_impl::onDeactivated(UniqueId) { return RTC_OK; }
ReturnCode_t RTObject_impl::onExecute(UniqueId) { return RTC_OK; }
ReturnCode_t RTObject_impl::onAborting(UniqueId) { return RTC_OK; }
ReturnCode_t RTObject_impl::onError(UniqueId) { return RTC_OK; }
ReturnCode_t RTObject_impl::onReset(UniqueId) { return RTC_OK; }
ReturnCode_t RTObject_impl::onStateUpdate(UniqueId) { return RTC_OK; }
ReturnCode_t RTObject_impl::onRateChanged(UniqueId) { return RTC_OK; }

// Both objects are rebuilt because the Configuration servant works on the ConfigAdmin it was
// constructed with. activateObjects registers whichever sdoConfiguration_ exists at that moment,
// so this call belongs before it.
void RTObject_impl::setProperties(const coil::Properties& props) {
  std::lock_guard<std::mutex> lock(mutex_);
  properties_ = props;
  const coil::Properties* conf = properties_.findNode("conf");
  configsets_ = std::make_unique<ConfigAdmin>(conf ? *conf : coil::Properties(),
                                              properties_.getProperty("configuration.active_config", "default"));
  sdoConfiguration_ = std::make_unique<SDOPackage::Configuration_impl>(*configsets_);
}

const char* RTObject_impl::getInstanceName() const { return properties_.getProperty("instance_name").c_str(); }

void RTObject_impl::setInstanceName(const char* instance_name) {
  std::lock_guard<std::mutex> lock(mutex_);
  properties_.setProperty("instance_name", instance_name);
}

const char* RTObject_impl::getTypeName() const { return properties_.getProperty("type_name").c_str(); }

const char* RTObject_impl::getCategory() const { return properties_.getProperty("category").c_str(); }

// The caller receives its own reference and has to release it.
RTObject_ptr RTObject_impl::getObjRef() const { return ::RTC::RTObject::_duplicate(objref_.in()); }

ExecutionContext_ptr RTObject_impl::getExecutionContext(UniqueId exec_handle) { return get_context(exec_handle); }

// Returns a copy of the list, so callers can loop over it and call into ports without holding
// mutex_. The ports themselves are not copied, and the pointers stay valid only as long as the
// ports exist.
std::vector<PortBase*> RTObject_impl::getPorts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ports_;
}

// poa_ is kept because startOwnedContext, addPort and deactivateObjects need it later; while it is
// nil, the component counts as not activated. objref_ also has to exist before startOwnedContext,
// which passes it to the context as the owner.
void RTObject_impl::activateObjects(PortableServer::POA_ptr poa) {
  poa_ = PortableServer::POA::_duplicate(poa);
  oid_ = activateServant(poa, *this);
  CORBA::Object_var obj = poa->id_to_reference(oid_.in());
  objref_ = ::RTC::RTObject::_narrow(obj);
  configOid_ = activateServant(poa, *sdoConfiguration_);
  obj = poa->id_to_reference(configOid_.in());
  configRef_ = SDOPackage::Configuration::_narrow(obj);
}

// Needs activateObjects to have run, for poa_ and objref_. It must not be called with mutex_ held,
// since currentProperties locks it.
void RTObject_impl::startOwnedContext() {
  ownedContext_ = std::make_unique<PeriodicExecutionContext>(*this, 0, currentProperties());
  contextOid_ = activateServant(poa_, *ownedContext_);
  CORBA::Object_var obj = poa_->id_to_reference(contextOid_.in());
  contextRef_ = ExecutionContextService::_narrow(obj);
  // The owner reference is set before start, so the context has it from the moment it begins
  // running.
  ownedContext_->setOwnerReference(objref_.in());
  ownedContext_->start();
}

// When onInitialize fails, no context is started and created_ stays true: initialize may be tried
// again, and exit keeps answering PRECONDITION_NOT_MET.
ReturnCode_t RTObject_impl::initializeComponent() {
  const ReturnCode_t rc = guarded([this] { return onInitialize(); });
  if (rc != RTC_OK) return rc;
  startOwnedContext();
  created_ = false;
  return RTC_OK;
}

// The references are copied under the lock and called without it. These calls may lead back into
// detach_context, which locks mutex_ itself and would deadlock if it were still held here. Copying
// the _var elements duplicates the references, so they stay usable even if a slot is cleared
// meanwhile.
void RTObject_impl::leaveForeignContexts() {
  std::vector<ExecutionContext_var> foreign;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    foreign = participating_;
  }
  for (ExecutionContext_var& ec : foreign) {
    if (CORBA::is_nil(ec)) continue;
    try {
      ec->deactivate_component(objref_.in());
      ec->remove_component(objref_.in());
    } catch (const CORBA::Exception&) {
      // A foreign context that is gone or refuses has nothing more to release.
    }
  }
}

void RTObject_impl::disconnectPorts() {
  for (PortBase* port : getPorts()) port->disconnect_all();
}

// The order matters: the component is deactivated and leaves foreign contexts before onFinalize
// runs, and its ports are still connected during that callback. A second caller waits on
// exitMutex_ until the first has finished, then gets RTC_OK without repeating a step. The result
// of onFinalize is ignored, so a failing callback does not hold up the rest.
ReturnCode_t RTObject_impl::finalizeComponent() {
  std::lock_guard<std::mutex> lock(exitMutex_);
  if (finalized_) return RTC_OK;
  finalized_ = true;
  // An activation under way finishes first, so that an activated component is deactivated.
  if (ownedContext_) ownedContext_->waitForTransition();
  if (ownedContext_ && ownedContext_->ownerState() == ACTIVE_STATE) ownedContext_->deactivateOwner();
  leaveForeignContexts();
  guarded([this] { return onFinalize(); });
  disconnectPorts();
  if (ownedContext_) ownedContext_->stop();
  return RTC_OK;
}

// Undoes activateObjects and startOwnedContext, withdrawing the component's own servant last.
// Returns false if any of the servants withdrawn here was not released; a component that was never
// activated has nothing to withdraw and yields true.
bool RTObject_impl::deactivateObjects() {
  if (CORBA::is_nil(poa_)) return true;
  bool released = true;
  for (PortBase* port : getPorts()) port->deactivate();
  // The call stands to the left of && released, so it runs even when an earlier one failed.
  // Swapping the operands would skip the remaining servants after the first failure.
  if (ownedContext_) released = deactivateServant(poa_, contextOid_.in(), *ownedContext_) && released;
  released = deactivateServant(poa_, configOid_.in(), *sdoConfiguration_) && released;
  released = deactivateServant(poa_, oid_.in(), *this) && released;
  return released;
}

// The "conf" branch is replaced by a snapshot of configsets_, which holds the current sets,
// whereas properties_ keeps the ones given to setProperties. Clearing first drops keys that no
// longer exist. All of this happens on a copy, leaving properties_ untouched.
coil::Properties RTObject_impl::currentProperties() const {
  std::lock_guard<std::mutex> lock(mutex_);
  coil::Properties props = properties_;
  props.getNode("conf").clear();
  props.getNode("conf") << configsets_->snapshot();
  return props;
}

// Refuses a port that is already listed or shares its name with a listed one. mutex_ stays held
// during the calls into the port, so they must not come back to methods that lock it, such as
// getPorts.
bool RTObject_impl::addPort(PortBase& port) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (PortBase* p : ports_) {
    if (p == &port || p->getPortName() == port.getPortName()) return false;
  }
  port.setOwner(objref_.in(), properties_.getProperty("instance_name"));
  // A port added after activateObjects is activated at once; before that there is no POA to
  // activate it in.
  if (!CORBA::is_nil(poa_)) port.activate(poa_);
  ports_.push_back(&port);
  return true;
}

bool RTObject_impl::addPort(CorbaPort& port) { return addPort(static_cast<PortBase&>(port)); }

// The port is taken off the list, disconnected and deactivated, but not deleted. A port that is
// not listed is left alone and gives false.
bool RTObject_impl::removePort(PortBase& port) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = ports_.begin(); it != ports_.end(); ++it) {
    if (*it != &port) continue;
    ports_.erase(it);
    port.disconnect_all();
    port.deactivate();
    return true;
  }
  return false;
}

// ComponentAction: the execution context calls these on its own thread; the configuration
// is brought up to date before activation and after each state update or error period.

ReturnCode_t RTObject_impl::on_initialize() { return guarded([this] { return onInitialize(); }); }
ReturnCode_t RTObject_impl::on_finalize() { return guarded([this] { return onFinalize(); }); }
ReturnCode_t RTObject_impl::on_startup(ExecutionContextHandle_t h) { return guarded([&] { return onStartup(h); }); }
ReturnCode_t RTObject_impl::on_shutdown(ExecutionContextHandle_t h) { return guarded([&] { return onShutdown(h); }); }

ReturnCode_t RTObject_impl::on_activated(ExecutionContextHandle_t h) {
  // Updating first lets onActivated already see the new parameter values.
  configsets_->update();
  return guarded([&] { return onActivated(h); });
}

ReturnCode_t RTObject_impl::on_deactivated(ExecutionContextHandle_t h) {
  return guarded([&] { return onDeactivated(h); });
}
ReturnCode_t RTObject_impl::on_aborting(ExecutionContextHandle_t h) { return guarded([&] { return onAborting(h); }); }

ReturnCode_t RTObject_impl::on_error(ExecutionContextHandle_t h) {
  // The result is held back so that the update follows even a failed callback; guarded ensures
  // that an exception cannot skip it.
  const ReturnCode_t rc = guarded([&] { return onError(h); });
  configsets_->update();
  return rc;
}

ReturnCode_t RTObject_impl::on_reset(ExecutionContextHandle_t h) { return guarded([&] { return onReset(h); }); }
ReturnCode_t RTObject_impl::on_execute(ExecutionContextHandle_t h) { return guarded([&] { return onExecute(h); }); }

ReturnCode_t RTObject_impl::on_state_update(ExecutionContextHandle_t h) {
  const ReturnCode_t rc = guarded([&] { return onStateUpdate(h); });
  configsets_->update();
  return rc;
}

ReturnCode_t RTObject_impl::on_rate_changed(ExecutionContextHandle_t h) {
  return guarded([&] { return onRateChanged(h); });
}

// LightweightRTObject

ReturnCode_t RTObject_impl::initialize() { return created_ ? initializeComponent() : PRECONDITION_NOT_MET; }

// Always refused: a component is ended through exit, which also takes care of its contexts, its
// ports and the manager.
ReturnCode_t RTObject_impl::finalize() { return PRECONDITION_NOT_MET; }

// Alive here means known to this component: the context is its own or one it is attached to. A nil
// reference gets handle -1 and so yields false.
CORBA::Boolean RTObject_impl::is_alive(ExecutionContext_ptr exec_context) {
  return get_context_handle(exec_context) >= 0;
}

ReturnCode_t RTObject_impl::exit() {
  if (created_) return PRECONDITION_NOT_MET;
  {
    // The inner block releases exitMutex_ before finishExit, because finalizeComponent locks the
    // same mutex and std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(exitMutex_);
    if (finalized_) return RTC_OK;
  }
  // Called from one of its own callbacks, the component cannot wait for its context's thread
  // on that thread: the exit runs beside it instead.
  if (ownedContext_ && ownedContext_->onContextThread()) {
    // In this case RTC_OK means that the exit has begun, not that it is complete.
    std::thread([this] { finishExit(); }).detach();
    return RTC_OK;
  }
  finishExit();
  return RTC_OK;
}

void RTObject_impl::finishExit() {
  // Read first: once finalised, the component may be deleted by the manager's own shutdown.
  Manager* manager = manager_;
  finalizeComponent();
  if (manager != nullptr) manager->notifyFinalized(this);
}

// The handle is the slot's position plus 1000: the first attached context gets 1000, the second
// 1001.
ExecutionContextHandle_t RTObject_impl::attach_context(ExecutionContext_ptr exec_context) {
  std::lock_guard<std::mutex> lock(mutex_);
  participating_.push_back(ExecutionContext::_duplicate(exec_context));
  return kFirstParticipatingHandle + static_cast<UniqueId>(participating_.size()) - 1;
}

// The slot is set to nil rather than erased, since erasing would shift later contexts to other
// handles. After detaching 1000, handle 1001 still means index 1, and detaching 1000 again gives
// BAD_PARAMETER. Handle 0, the owned context, falls below the range and cannot be detached.
ReturnCode_t RTObject_impl::detach_context(ExecutionContextHandle_t exec_handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  const long index = static_cast<long>(exec_handle) - kFirstParticipatingHandle;
  if (index < 0 || index >= static_cast<long>(participating_.size()) || CORBA::is_nil(participating_[index]))
    return BAD_PARAMETER;
  participating_[index] = ExecutionContext::_nil();
  return RTC_OK;
}

// Handle 0 means the owned context, whose reference is nil until startOwnedContext has run.
// Unknown and detached handles also give nil instead of an error. The caller releases the returned
// reference.
ExecutionContext_ptr RTObject_impl::get_context(ExecutionContextHandle_t exec_handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (exec_handle == 0) return ExecutionContext::_duplicate(contextRef_.in());
  const long index = static_cast<long>(exec_handle) - kFirstParticipatingHandle;
  if (index < 0 || index >= static_cast<long>(participating_.size())) return ExecutionContext::_nil();
  return ExecutionContext::_duplicate(participating_[index].in());
}

// The caller owns the returned list, which is empty as long as no owned context has been started.
ExecutionContextList* RTObject_impl::get_owned_contexts() {
  std::lock_guard<std::mutex> lock(mutex_);
  ExecutionContextList* list = new ExecutionContextList();
  if (!CORBA::is_nil(contextRef_)) {
    list->length(1);
    (*list)[0] = ExecutionContext::_duplicate(contextRef_.in());
  }
  return list;
}

ExecutionContextList* RTObject_impl::get_participating_contexts() {
  std::lock_guard<std::mutex> lock(mutex_);
  ExecutionContextList* list = new ExecutionContextList();
  for (const ExecutionContext_var& ec : participating_) {
    // Detached slots are skipped, so a position in this list does not give the context's handle;
    // get_context_handle does.
    if (CORBA::is_nil(ec)) continue;
    const CORBA::ULong n = list->length();
    list->length(n + 1);
    (*list)[n] = ExecutionContext::_duplicate(ec.in());
  }
  return list;
}

// The reverse of get_context. References are compared with _is_equivalent because two references
// to one object may be different pointers. A context attached twice is reported under its lower
// handle.
ExecutionContextHandle_t RTObject_impl::get_context_handle(ExecutionContext_ptr cxt) {
  if (CORBA::is_nil(cxt)) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!CORBA::is_nil(contextRef_) && contextRef_->_is_equivalent(cxt)) return 0;
  for (size_t i = 0; i < participating_.size(); ++i) {
    if (!CORBA::is_nil(participating_[i]) && participating_[i]->_is_equivalent(cxt))
      return kFirstParticipatingHandle + static_cast<UniqueId>(i);
  }
  return -1;
}

// SDO: organisations, services and status are never offered; the answers are the empty ones.

SDOPackage::OrganizationList* RTObject_impl::get_owned_organizations() { return new SDOPackage::OrganizationList(); }

char* RTObject_impl::get_sdo_id() {
  std::lock_guard<std::mutex> lock(mutex_);
  // CORBA makes the caller free a returned string, so it gets a copy and not a pointer into
  // properties_.
  return CORBA::string_dup(properties_.getProperty("instance_name").c_str());
}

char* RTObject_impl::get_sdo_type() {
  std::lock_guard<std::mutex> lock(mutex_);
  return CORBA::string_dup(properties_.getProperty("description").c_str());
}

SDOPackage::DeviceProfile* RTObject_impl::get_device_profile() {
  SDOPackage::DeviceProfile* profile = new SDOPackage::DeviceProfile();
  profile->device_type = "";
  profile->manufacturer = "";
  profile->model = "";
  profile->version = "";
  return profile;
}

SDOPackage::ServiceProfileList* RTObject_impl::get_service_profiles() { return new SDOPackage::ServiceProfileList(); }

SDOPackage::ServiceProfile* RTObject_impl::get_service_profile(const char*) {
  throw SDOPackage::InvalidParameter("no such service");
}

SDOPackage::SDOService_ptr RTObject_impl::get_sdo_service(const char*) {
  throw SDOPackage::InvalidParameter("no such service");
}

SDOPackage::Configuration_ptr RTObject_impl::get_configuration() {
  return SDOPackage::Configuration::_duplicate(configRef_.in());
}

SDOPackage::Monitoring_ptr RTObject_impl::get_monitoring() {
  throw SDOPackage::InterfaceNotImplemented("no monitoring");
}

SDOPackage::OrganizationList* RTObject_impl::get_organizations() { return new SDOPackage::OrganizationList(); }

SDOPackage::NVList* RTObject_impl::get_status_list() { return new SDOPackage::NVList(); }

CORBA::Any* RTObject_impl::get_status(const char*) { throw SDOPackage::InvalidParameter("no such status"); }

// getPorts hands over a copy, so mutex_ is not held while the ports are asked for their
// references.
PortServiceList* RTObject_impl::get_ports() {
  PortServiceList* list = new PortServiceList();
  for (PortBase* port : getPorts()) {
    const CORBA::ULong n = list->length();
    list->length(n + 1);
    (*list)[n] = port->getPortRef();
  }
  return list;
}

}  // namespace RTC
