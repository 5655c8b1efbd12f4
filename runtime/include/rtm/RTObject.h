// RTC::RTObject_impl: the base of every component. Holds the component's properties, its
// configuration sets and bound variables, its ports and its execution context, serves the
// component object (OpenRTM::DataFlowComponent) to tools and peers, and turns the remote
// lifecycle operations into the twelve callbacks a component overrides.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "coil/Properties.h"
#include "coil/stringutil.h"
#include "rtm/ConfigAdmin.h"
#include "rtm/RTC.h"

namespace SDOPackage {
class Configuration_impl;
}

namespace RTC {

class Manager;
class PortBase;
class CorbaPort;
class PeriodicExecutionContext;

class RTObject_impl : public virtual POA_OpenRTM::DataFlowComponent {
 public:
  explicit RTObject_impl(Manager* manager);
  ~RTObject_impl() override;

  // The twelve callbacks; each returns RTC_OK unless a component says otherwise.
  virtual ReturnCode_t onInitialize();
  virtual ReturnCode_t onFinalize();
  virtual ReturnCode_t onStartup(UniqueId exec_handle);
  virtual ReturnCode_t onShutdown(UniqueId exec_handle);
  virtual ReturnCode_t onActivated(UniqueId exec_handle);
  virtual ReturnCode_t onDeactivated(UniqueId exec_handle);
  virtual ReturnCode_t onExecute(UniqueId exec_handle);
  virtual ReturnCode_t onAborting(UniqueId exec_handle);
  virtual ReturnCode_t onError(UniqueId exec_handle);
  virtual ReturnCode_t onReset(UniqueId exec_handle);
  virtual ReturnCode_t onStateUpdate(UniqueId exec_handle);
  virtual ReturnCode_t onRateChanged(UniqueId exec_handle);

  // Binds a configuration parameter to `var`. Every write of `var`, at binding and at each
  // configuration change, goes through `trans`. False for a null name or default, a name
  // bound twice, or a default that does not convert.
  template <typename VarType>
  bool bindParameter(const char* param_name, VarType& var, const char* def_val,
                     bool (*trans)(VarType&, const char*) = coil::stringTo) {
    return configsets_->bindParameter(param_name, var, def_val, trans);
  }

  // Adds a port: activates its object, names it "<instance>.<port>" and lists it in the
  // profile. False when a port of that name is already there.
  bool addPort(PortBase& port);
  bool addPort(CorbaPort& port);
  bool removePort(PortBase& port);

  const char* getInstanceName() const;
  void setInstanceName(const char* instance_name);
  const char* getTypeName() const;
  const char* getCategory() const;
  coil::Properties& getProperties() { return properties_; }
  // Replaces the properties (the manager sets the layered properties before initialisation).
  void setProperties(const coil::Properties& props);
  ConfigAdmin& getConfigService() { return *configsets_; }
  Manager* getManager() const { return manager_; }
  // The component's own reference (nil before the manager activated it).
  RTObject_ptr getObjRef() const;
  ExecutionContext_ptr getExecutionContext(UniqueId exec_handle);
  // The owned execution context as the runtime drives it locally (nullptr before start).
  PeriodicExecutionContext* getOwnedContext() const { return ownedContext_.get(); }

  // Runtime steps, in the manager's order: activate the objects, initialise (onInitialize,
  // then the owned context is started), and, at the end, finalise. finalizeComponent runs
  // every exit step but the deletion; it is idempotent.
  void activateObjects(PortableServer::POA_ptr poa);
  ReturnCode_t initializeComponent();
  ReturnCode_t finalizeComponent();
  // Deactivates every object of the component and waits (up to a bound) until the ORB has
  // released them; false when one is still held, and the component must not be deleted.
  bool deactivateObjects();
  // The properties as the profile shows them, "conf.*" taken from the live configuration sets.
  coil::Properties currentProperties() const;
  std::vector<PortBase*> getPorts() const;

  // RTC::ComponentAction
  ReturnCode_t on_initialize() override;
  ReturnCode_t on_finalize() override;
  ReturnCode_t on_startup(ExecutionContextHandle_t exec_handle) override;
  ReturnCode_t on_shutdown(ExecutionContextHandle_t exec_handle) override;
  ReturnCode_t on_activated(ExecutionContextHandle_t exec_handle) override;
  ReturnCode_t on_deactivated(ExecutionContextHandle_t exec_handle) override;
  ReturnCode_t on_aborting(ExecutionContextHandle_t exec_handle) override;
  ReturnCode_t on_error(ExecutionContextHandle_t exec_handle) override;
  ReturnCode_t on_reset(ExecutionContextHandle_t exec_handle) override;
  // RTC::DataFlowComponentAction
  ReturnCode_t on_execute(ExecutionContextHandle_t exec_handle) override;
  ReturnCode_t on_state_update(ExecutionContextHandle_t exec_handle) override;
  ReturnCode_t on_rate_changed(ExecutionContextHandle_t exec_handle) override;
  // RTC::LightweightRTObject
  ReturnCode_t initialize() override;
  ReturnCode_t finalize() override;
  CORBA::Boolean is_alive(ExecutionContext_ptr exec_context) override;
  ReturnCode_t exit() override;
  ExecutionContextHandle_t attach_context(ExecutionContext_ptr exec_context) override;
  ReturnCode_t detach_context(ExecutionContextHandle_t exec_handle) override;
  ExecutionContext_ptr get_context(ExecutionContextHandle_t exec_handle) override;
  ExecutionContextList* get_owned_contexts() override;
  ExecutionContextList* get_participating_contexts() override;
  ExecutionContextHandle_t get_context_handle(ExecutionContext_ptr cxt) override;
  // SDOPackage::SDOSystemElement and SDOPackage::SDO
  SDOPackage::OrganizationList* get_owned_organizations() override;
  char* get_sdo_id() override;
  char* get_sdo_type() override;
  SDOPackage::DeviceProfile* get_device_profile() override;
  SDOPackage::ServiceProfileList* get_service_profiles() override;
  SDOPackage::ServiceProfile* get_service_profile(const char* id) override;
  SDOPackage::SDOService_ptr get_sdo_service(const char* id) override;
  SDOPackage::Configuration_ptr get_configuration() override;
  SDOPackage::Monitoring_ptr get_monitoring() override;
  SDOPackage::OrganizationList* get_organizations() override;
  SDOPackage::NVList* get_status_list() override;
  CORBA::Any* get_status(const char* nme) override;
  // RTC::RTObject
  ComponentProfile* get_component_profile() override;
  PortServiceList* get_ports() override;

 private:
  // Runs one callback, turning an exception into RTC_ERROR.
  template <typename Callback>
  ReturnCode_t guarded(Callback callback);
  void finishExit();
  void leaveForeignContexts();
  void disconnectPorts();
  void startOwnedContext();

  Manager* manager_;
  coil::Properties properties_;
  std::unique_ptr<ConfigAdmin> configsets_;
  std::unique_ptr<SDOPackage::Configuration_impl> sdoConfiguration_;
  std::unique_ptr<PeriodicExecutionContext> ownedContext_;
  PortableServer::POA_var poa_;
  PortableServer::ObjectId_var oid_;
  PortableServer::ObjectId_var configOid_;
  PortableServer::ObjectId_var contextOid_;
  RTObject_var objref_;
  SDOPackage::Configuration_var configRef_;
  ExecutionContextService_var contextRef_;
  mutable std::mutex mutex_;
  std::vector<PortBase*> ports_;
  std::vector<ExecutionContext_var> participating_;
  std::atomic<bool> created_{true};
  bool finalized_ = false;
  std::mutex exitMutex_;
};

using RtcBase = RTObject_impl;

}  // namespace RTC
