/*
 * Keeps a port's profile and its connectors, and passes connects and disconnects from port to port
 * in the order of the connector's port list. connect() hands the profile to the first port;
 * notify_connect() then publishes, calls the next port, and subscribes and stores the connector on
 * the way back. notify_disconnect() follows the same list to remove it. mutex_ guards the profile
 * and the port's reference, but is released before ports are notified, since the chain can lead
 * back into this same object.
 */
#include "rtm/PortBase.h"

#include <random>
#include <sstream>

#include "coil/stringutil.h"
#include "rtm/NVUtil.h"
#include "rtm/ServantLifetime.h"

namespace RTC {

namespace {

// A fresh connector id in the UUID text form tools show.
std::string newConnectorId() {
  // One engine per thread, seeded on first use, so concurrent callers need no lock.
  static thread_local std::mt19937_64 engine{std::random_device{}()};
  std::uniform_int_distribution<unsigned> hex(0, 15);
  const char* digits = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    // Hyphens before digits 8, 12, 16 and 20 give groups of 8-4-4-4-12, 36 characters in all.
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    id += digits[hex(engine)];
  }
  return id;
}

}  // namespace

// A null name becomes an empty one. The profile carries the bare port name until setOwner() puts
// the instance name in front.
PortBase::PortBase(const char* name) : portName_(name ? name : "") {
  profile_.name = portName_.c_str();
  profile_.port_ref = ::RTC::PortService::_nil();
  profile_.owner = ::RTC::RTObject::_nil();
}

PortBase::~PortBase() = default;

void PortBase::setOwner(RTObject_ptr owner, const std::string& instance_name) {
  std::lock_guard<std::mutex> lock(mutex_);
  ownerInstance_ = instance_name;
  profile_.owner = ::RTC::RTObject::_duplicate(owner);
  // Instance "arm0" and port "in" give "arm0.in".
  profile_.name = (instance_name + "." + portName_).c_str();
}

void PortBase::activate(PortableServer::POA_ptr poa) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A port that already has a reference keeps it, so a repeated call does not activate the servant
  // twice.
  if (!CORBA::is_nil(ref_)) return;
  poa_ = PortableServer::POA::_duplicate(poa);
  oid_ = activateServant(poa, *this);
  CORBA::Object_var obj = poa->id_to_reference(oid_.in());
  ref_ = ::RTC::PortService::_narrow(obj);
  profile_.port_ref = ::RTC::PortService::_duplicate(ref_.in());
}

void PortBase::deactivate() {
  PortableServer::POA_var poa;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (CORBA::is_nil(ref_)) return;
    poa = poa_;
    // Clearing ref_ under the lock lets only one of several callers go on to deactivate the
    // servant, which is then done unlocked.
    ref_ = ::RTC::PortService::_nil();
    profile_.port_ref = ::RTC::PortService::_nil();
  }
  deactivateServant(poa, oid_.in(), *this);
}

PortService_ptr PortBase::getPortRef() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The caller receives a reference of its own and must release it, for instance by holding it in
  // a PortService_var.
  return ::RTC::PortService::_duplicate(ref_.in());
}

PortProfile* PortBase::getProfileCopy() {
  std::lock_guard<std::mutex> lock(mutex_);
  return new PortProfile(profile_);
}

void PortBase::addProperty(const char* key, const char* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  NVUtil::appendString(profile_.properties, key, value);
}

void PortBase::addInterface(const char* instance_name, const char* type_name, PortInterfacePolarity polarity) {
  std::lock_guard<std::mutex> lock(mutex_);
  const CORBA::ULong n = profile_.interfaces.length();
  profile_.interfaces.length(n + 1);
  profile_.interfaces[n].instance_name = instance_name;
  profile_.interfaces[n].type_name = type_name;
  profile_.interfaces[n].polarity = polarity;
}

std::string PortBase::publishedKeyPrefix() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ownerInstance_ + ".port." + portName_;
}

// The caller must hold mutex_. The index is valid only while that lock is kept, because
// dropConnector() moves entries; -1 means not found.
int PortBase::findConnector(const char* connector_id) const {
  for (CORBA::ULong i = 0; i < profile_.connector_profiles.length(); ++i) {
    if (std::string(profile_.connector_profiles[i].connector_id.in()) == connector_id) return static_cast<int>(i);
  }
  return -1;
}

bool PortBase::storedConnector(const char* connector_id, ConnectorProfile& connector_profile) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const int index = findConnector(connector_id);
  if (index < 0) return false;
  connector_profile = profile_.connector_profiles[static_cast<CORBA::ULong>(index)];
  return true;
}

void PortBase::dropConnector(const ConnectorProfile& connector_profile) {
  // Runs before the lock is taken, so an override may use the locking methods of this class. It is
  // called even if the connector is no longer stored.
  unsubscribeInterfaces(connector_profile);
  std::lock_guard<std::mutex> lock(mutex_);
  const int index = findConnector(connector_profile.connector_id);
  if (index < 0) return;
  ConnectorProfileList& list = profile_.connector_profiles;
  // Closes the gap and keeps the order: removing index 1 of 4 moves entries 2 and 3 down by one,
  // then the length drops to 3.
  for (CORBA::ULong i = static_cast<CORBA::ULong>(index); i + 1 < list.length(); ++i) list[i] = list[i + 1];
  list.length(list.length() - 1);
}

// The caller must hold mutex_. With A-B stored at port A, a new A-B-C counts as connected because
// of B, while A-C does not.
bool PortBase::connectedToAnyOf(const ConnectorProfile& connector_profile) const {
  for (CORBA::ULong c = 0; c < profile_.connector_profiles.length(); ++c) {
    const ConnectorProfile& existing = profile_.connector_profiles[c];
    for (CORBA::ULong i = 0; i < existing.ports.length(); ++i) {
      // This port belongs to its own connectors, so matching on it would make each new connection
      // look like a duplicate.
      if (CORBA::is_nil(existing.ports[i]) || existing.ports[i]->_is_equivalent(ref_.in())) continue;
      for (CORBA::ULong j = 0; j < connector_profile.ports.length(); ++j) {
        if (!CORBA::is_nil(connector_profile.ports[j]) && existing.ports[i]->_is_equivalent(connector_profile.ports[j]))
          return true;
      }
    }
  }
  return false;
}

// Locks through getPortRef(), so it must not be called with mutex_ held. Gives -1 if this port is
// not in the list.
int PortBase::indexIn(const ConnectorProfile& connector_profile) const {
  PortService_var self = getPortRef();
  for (CORBA::ULong i = 0; i < connector_profile.ports.length(); ++i) {
    if (!CORBA::is_nil(connector_profile.ports[i]) && connector_profile.ports[i]->_is_equivalent(self.in()))
      return static_cast<int>(i);
  }
  return -1;
}

PortProfile* PortBase::get_port_profile() { return getProfileCopy(); }

ConnectorProfileList* PortBase::get_connector_profiles() {
  std::lock_guard<std::mutex> lock(mutex_);
  return new ConnectorProfileList(profile_.connector_profiles);
}

ConnectorProfile* PortBase::get_connector_profile(const char* connector_id) {
  std::lock_guard<std::mutex> lock(mutex_);
  const int index = findConnector(connector_id);
  // An unknown id yields an empty profile, since a CORBA operation may not return a null pointer
  // here.
  if (index < 0) return new ConnectorProfile();
  return new ConnectorProfile(profile_.connector_profiles[static_cast<CORBA::ULong>(index)]);
}

ReturnCode_t PortBase::connect(ConnectorProfile& connector_profile) {
  // The generated id is written into the caller's profile, which is how the caller learns it.
  if (connector_profile.connector_id.in()[0] == '\0') connector_profile.connector_id = newConnectorId().c_str();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (findConnector(connector_profile.connector_id) >= 0) return PRECONDITION_NOT_MET;
  }
  if (connector_profile.ports.length() == 0 || CORBA::is_nil(connector_profile.ports[0])) return BAD_PARAMETER;
  try {
    // The profile is an inout argument that the call may rewrite, ports included; this extra
    // reference keeps the target alive meanwhile.
    PortService_var first = ::RTC::PortService::_duplicate(connector_profile.ports[0].in());
    const ReturnCode_t rc = first->notify_connect(connector_profile);
    if (rc != RTC_OK) disconnect(connector_profile.connector_id);
    return rc;
  } catch (const CORBA::Exception&) {
    disconnect(connector_profile.connector_id);
    return BAD_PARAMETER;
  }
}

ReturnCode_t PortBase::notifyNext(ConnectorProfile& connector_profile) {
  const int self = indexIn(connector_profile);
  if (self < 0) return BAD_PARAMETER;
  const CORBA::ULong next = static_cast<CORBA::ULong>(self) + 1;
  // The last port ends the chain. With ports A, B, C, port B has index 1 and calls C at 2; for C,
  // 3 is past the end and the result is RTC_OK.
  if (next >= connector_profile.ports.length()) return RTC_OK;
  return connector_profile.ports[next]->notify_connect(connector_profile);
}

ReturnCode_t PortBase::notify_connect(ConnectorProfile& connector_profile) {
  std::string allowDup;
  NVUtil::findString(connector_profile.properties, "dataport.allow_dup_connection", allowDup);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Unless the property says "yes" in any letter case, a second connection to a peer is refused.
    if (coil::toLower(allowDup) != "yes" && connectedToAnyOf(connector_profile)) return PRECONDITION_NOT_MET;
    // A negative limit means no limit; with a limit of 1, one stored connector is enough to refuse
    // the next.
    if (connectionLimit_ >= 0 && static_cast<int>(profile_.connector_profiles.length()) >= connectionLimit_)
      return RTC_ERROR;
  }
  // Publishing happens on the way down the chain and subscribing on the way back. For A and B the
  // order is A publishes, B publishes, B subscribes, A subscribes, so each subscriber sees what
  // both have put into the profile.
  ReturnCode_t rc = publishInterfaces(connector_profile);
  if (rc != RTC_OK) return rc;
  try {
    rc = notifyNext(connector_profile);
  } catch (const CORBA::Exception&) {
    rc = RTC_ERROR;
  }
  if (rc != RTC_OK) return rc;
  rc = subscribeInterfaces(connector_profile);
  if (rc != RTC_OK) return rc;
  std::lock_guard<std::mutex> lock(mutex_);
  const int index = findConnector(connector_profile.connector_id);
  // Replacing an entry with the same id keeps ids unique in the list.
  if (index >= 0) {
    profile_.connector_profiles[static_cast<CORBA::ULong>(index)] = connector_profile;
  } else {
    const CORBA::ULong n = profile_.connector_profiles.length();
    profile_.connector_profiles.length(n + 1);
    profile_.connector_profiles[n] = connector_profile;
  }
  return RTC_OK;
}

ReturnCode_t PortBase::disconnect(const char* connector_id) {
  // Works on a copy, because the notified ports may remove the stored entry during the call.
  ConnectorProfile profile;
  if (!storedConnector(connector_id, profile)) return BAD_PARAMETER;
  // The first port that answers carries the notification along the connection.
  for (CORBA::ULong i = 0; i < profile.ports.length(); ++i) {
    try {
      // Any return code, even an error, counts as an answer and ends the search; only a system
      // exception moves on to the next port.
      return profile.ports[i]->notify_disconnect(connector_id);
    } catch (const CORBA::SystemException&) {
      continue;
    }
  }
  // No port answered, ourselves included: drop the connection here.
  dropConnector(profile);
  return RTC_OK;
}

ReturnCode_t PortBase::disconnect_all() {
  // Ids are gathered first because disconnect() takes the lock itself and shortens the list. One
  // failure does not stop the rest, but turns the result into RTC_ERROR.
  std::vector<std::string> ids;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (CORBA::ULong i = 0; i < profile_.connector_profiles.length(); ++i)
      ids.push_back(profile_.connector_profiles[i].connector_id.in());
  }
  ReturnCode_t result = RTC_OK;
  for (const std::string& id : ids) {
    if (disconnect(id.c_str()) != RTC_OK) result = RTC_ERROR;
  }
  return result;
}

ReturnCode_t PortBase::notify_disconnect(const char* connector_id) {
  ConnectorProfile profile;
  if (!storedConnector(connector_id, profile)) return BAD_PARAMETER;
  ReturnCode_t rc = RTC_OK;
  const int self = indexIn(profile);
  if (self >= 0) {
    // Only the first later port that answers is called, and it carries the notification on. With
    // A, B, C and B gone, A reaches C directly.
    for (CORBA::ULong next = static_cast<CORBA::ULong>(self) + 1; next < profile.ports.length(); ++next) {
      try {
        rc = profile.ports[next]->notify_disconnect(connector_id);
        break;
      } catch (const CORBA::SystemException&) {
        // A peer that is gone cannot pass the notification on; try the one after it.
        rc = RTC_OK;
      }
    }
  }
  // Our own entry goes last, and goes even if a later port reported an error.
  dropConnector(profile);
  return rc;
}

}  // namespace RTC
