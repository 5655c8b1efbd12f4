// The component's profile as tools read it: the descriptive fields, every port's profile and
// every property leaf as a string.
#include "rtm/NVUtil.h"
#include "rtm/PortBase.h"
#include "rtm/RTObject.h"

namespace RTC {

ComponentProfile* RTObject_impl::get_component_profile() {
  const coil::Properties props = currentProperties();
  ComponentProfile* profile = new ComponentProfile();
  profile->instance_name = props.getProperty("instance_name").c_str();
  profile->type_name = props.getProperty("type_name").c_str();
  profile->description = props.getProperty("description").c_str();
  profile->version = props.getProperty("version").c_str();
  profile->vendor = props.getProperty("vendor").c_str();
  profile->category = props.getProperty("category").c_str();
  for (PortBase* port : getPorts()) {
    const CORBA::ULong n = profile->port_profiles.length();
    profile->port_profiles.length(n + 1);
    PortProfile_var one = port->getProfileCopy();
    profile->port_profiles[n] = one.in();
  }
  profile->parent = ::RTC::RTObject::_nil();
  profile->properties = NVUtil::toNVList(props);
  return profile;
}

}  // namespace RTC
