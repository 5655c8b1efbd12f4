// SDOPackage::Configuration_impl: the component's configuration object for tools
// (get_configuration). It reads and changes the configuration sets; the bound variables
// follow on the execution-context thread.
#pragma once

#include "rtm/ConfigAdmin.h"
#include "rtm/RTC.h"

namespace SDOPackage {

class Configuration_impl : public virtual POA_SDOPackage::Configuration {
 public:
  explicit Configuration_impl(RTC::ConfigAdmin& configsets);

  CORBA::Boolean set_device_profile(const DeviceProfile& dProfile) override;
  CORBA::Boolean add_service_profile(const ServiceProfile& sProfile) override;
  CORBA::Boolean add_organization(Organization_ptr organization_object) override;
  CORBA::Boolean remove_service_profile(const char* id) override;
  CORBA::Boolean remove_organization(const char* organization_id) override;
  // Under the CORBA C++ mapping the caller takes ownership of a list, set or Any returned by
  // pointer from these operations. An override must therefore return a newly allocated object, not
  // the address of one it keeps, and must not return null.
  ParameterList* get_configuration_parameters() override;
  NVList* get_configuration_parameter_values() override;
  CORBA::Any* get_configuration_parameter_value(const char* name) override;
  CORBA::Boolean set_configuration_parameter(const char* name, const CORBA::Any& value) override;
  ConfigurationSetList* get_configuration_sets() override;
  ConfigurationSet* get_configuration_set(const char* config_id) override;
  // The argument belongs to the caller and is valid only during the call, so whatever has to last
  // must be copied out of it.
  CORBA::Boolean set_configuration_set_values(const ConfigurationSet& configuration_set) override;
  ConfigurationSet* get_active_configuration_set() override;
  CORBA::Boolean add_configuration_set(const ConfigurationSet& configuration_set) override;
  CORBA::Boolean remove_configuration_set(const char* config_id) override;
  CORBA::Boolean activate_configuration_set(const char* config_id) override;

 private:
  // Not owned: the ConfigAdmin must outlive this object. RTObject_impl ensures that by declaring
  // its configsets_ before sdoConfiguration_, since members are destroyed in reverse order.
  RTC::ConfigAdmin& configsets_;
};

}  // namespace SDOPackage
