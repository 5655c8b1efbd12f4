/*
 * Offers a component's configuration sets to remote tools through the SDO configuration interface.
 * Each operation converts between the CORBA structures and the plain text values of the
 * ConfigAdmin, which keeps all the state, and turns a refusal by it into an SDO exception.
 * Profiles and organisations are not supported.
 */
#include "rtm/SdoConfiguration.h"

#include "rtm/NVUtil.h"

namespace SDOPackage {

namespace {

// A parameter called "description" doubles as the set's description, as tools expect.
ConfigurationSet toConfigurationSet(const RTC::ConfigurationSetValues& set) {
  ConfigurationSet out;
  out.id = set.id.c_str();
  // Stays empty when the set has no parameter of that name.
  out.description = "";
  for (const auto& kv : set.values) {
    if (kv.first == "description") out.description = kv.second.c_str();
    NVUtil::appendString(out.configuration_data, kv.first.c_str(), kv.second.c_str());
  }
  return out;
}

// Throws at the first value without a text form. Callers convert before they call the admin, so a
// bad value in the middle of a set leaves the stored configuration untouched.
RTC::ConfigurationSetValues fromConfigurationSet(const ConfigurationSet& set) {
  RTC::ConfigurationSetValues out;
  out.id = set.id.in();
  for (CORBA::ULong i = 0; i < set.configuration_data.length(); ++i) {
    std::string text;
    if (!NVUtil::anyToString(set.configuration_data[i].value, text))
      throw InvalidParameter(("value of " + std::string(set.configuration_data[i].name.in()) +
                              " has no text form").c_str());
    out.values.emplace_back(set.configuration_data[i].name.in(), text);
  }
  return out;
}

}  // namespace

// Takes the admin by reference without owning it; RTObject_impl replaces both objects together for
// that reason.
Configuration_impl::Configuration_impl(RTC::ConfigAdmin& configsets) : configsets_(configsets) {}

// Changes to profiles and organisations raise NO_IMPLEMENT, so that a caller does not take them
// for done.
CORBA::Boolean Configuration_impl::set_device_profile(const DeviceProfile&) { throw CORBA::NO_IMPLEMENT(); }

CORBA::Boolean Configuration_impl::add_service_profile(const ServiceProfile&) { throw CORBA::NO_IMPLEMENT(); }

CORBA::Boolean Configuration_impl::add_organization(Organization_ptr) { throw CORBA::NO_IMPLEMENT(); }

CORBA::Boolean Configuration_impl::remove_service_profile(const char*) { throw CORBA::NO_IMPLEMENT(); }

CORBA::Boolean Configuration_impl::remove_organization(const char*) { throw CORBA::NO_IMPLEMENT(); }

// Answers an empty list, which tells a caller that no parameter descriptions are offered; the
// values come from the next operation.
ParameterList* Configuration_impl::get_configuration_parameters() { return new ParameterList(); }

NVList* Configuration_impl::get_configuration_parameter_values() {
  RTC::ConfigurationSetValues set;
  // A missing active set and a failed lookup of its id end in the same exception, so set is filled
  // whenever the code goes on.
  if (!configsets_.isActive() || !configsets_.getConfigurationSet(configsets_.getActiveId().c_str(), set))
    throw NotAvailable("no configuration set is active");
  // A fresh copy that the ORB frees after sending, as with the other pointers returned here.
  return new NVList(toConfigurationSet(set).configuration_data);
}

// Looks only in the active set and answers the value as a string, whatever type it had when it was
// set.
CORBA::Any* Configuration_impl::get_configuration_parameter_value(const char* name) {
  // Checked first, since the comparison and the message below would be undefined for a null name.
  if (name == nullptr || name[0] == '\0') throw InvalidParameter("empty parameter name");
  RTC::ConfigurationSetValues set;
  if (!configsets_.isActive() || !configsets_.getConfigurationSet(configsets_.getActiveId().c_str(), set))
    throw NotAvailable("no configuration set is active");
  for (const auto& kv : set.values) {
    if (kv.first != name) continue;
    CORBA::Any* value = new CORBA::Any();
    *value <<= kv.second.c_str();
    return value;
  }
  throw InvalidParameter((std::string("no parameter ") + name).c_str());
}

// Name and value are checked before the admin is called, so NotAvailable is raised only for an
// acceptable request. The value is stored as text in the active set.
CORBA::Boolean Configuration_impl::set_configuration_parameter(const char* name, const CORBA::Any& value) {
  std::string text;
  if (name == nullptr || name[0] == '\0') throw InvalidParameter("empty parameter name");
  if (!NVUtil::anyToString(value, text)) throw InvalidParameter("value has no text form");
  if (!configsets_.setParameter(name, text)) throw NotAvailable("no configuration set is active");
  return true;
}

ConfigurationSetList* Configuration_impl::get_configuration_sets() {
  const std::vector<RTC::ConfigurationSetValues> sets = configsets_.getConfigurationSets();
  ConfigurationSetList* out = new ConfigurationSetList();
  out->length(static_cast<CORBA::ULong>(sets.size()));
  for (size_t i = 0; i < sets.size(); ++i) (*out)[static_cast<CORBA::ULong>(i)] = toConfigurationSet(sets[i]);
  return out;
}

// An unknown id raises InternalError here, unlike the changing operations below, which raise
// InvalidParameter.
ConfigurationSet* Configuration_impl::get_configuration_set(const char* config_id) {
  RTC::ConfigurationSetValues set;
  if (!configsets_.getConfigurationSet(config_id, set))
    throw InternalError((std::string("no configuration set ") + (config_id ? config_id : "")).c_str());
  return new ConfigurationSet(toConfigurationSet(set));
}

// The empty id is refused up front, which leaves the dot as the reason given for a refusal by the
// admin.
CORBA::Boolean Configuration_impl::set_configuration_set_values(const ConfigurationSet& configuration_set) {
  if (configuration_set.id.in()[0] == '\0') throw InvalidParameter("empty configuration set id");
  if (!configsets_.setConfigurationSetValues(fromConfigurationSet(configuration_set)))
    throw InvalidParameter("configuration set id must not contain '.'");
  return true;
}

// Returns the whole set with id and description, where get_configuration_parameter_values gives
// the name and value pairs alone.
ConfigurationSet* Configuration_impl::get_active_configuration_set() {
  RTC::ConfigurationSetValues set;
  if (!configsets_.isActive() || !configsets_.getConfigurationSet(configsets_.getActiveId().c_str(), set))
    throw NotAvailable("no configuration set is active");
  return new ConfigurationSet(toConfigurationSet(set));
}

// Only creates: an id already present is refused, and its values are changed through
// set_configuration_set_values.
CORBA::Boolean Configuration_impl::add_configuration_set(const ConfigurationSet& configuration_set) {
  if (!configsets_.addConfigurationSet(fromConfigurationSet(configuration_set)))
    throw InvalidParameter("configuration set id empty, malformed or already there");
  return true;
}

// The default and the active set cannot be removed; activate another set first to drop the active
// one.
CORBA::Boolean Configuration_impl::remove_configuration_set(const char* config_id) {
  if (!configsets_.removeConfigurationSet(config_id))
    throw InvalidParameter("unknown, default or active configuration set");
  return true;
}

CORBA::Boolean Configuration_impl::activate_configuration_set(const char* config_id) {
  // The message treats a null id as empty text for the same reason as in get_configuration_set.
  if (!configsets_.activateConfigurationSet(config_id))
    throw InvalidParameter((std::string("cannot activate configuration set ") + (config_id ? config_id : "")).c_str());
  return true;
}

}  // namespace SDOPackage
