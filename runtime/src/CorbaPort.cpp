/*
 * Connects service providers and consumers by passing object references as strings through a
 * connector's properties. Registering a provider activates its servant and stores the stringified
 * reference; publishing copies those strings into the profile, and subscribing looks up a matching
 * one for a consumer and hands it the object. Unsubscribing repeats the lookup to decide what to
 * release. slotsMutex_ guards both lists, and the Manager must exist before a provider is
 * registered, because its POA and ORB are used.
 */
#include "rtm/CorbaPort.h"

#include "rtm/Manager.h"
#include "rtm/NVUtil.h"
#include "rtm/ServantLifetime.h"

namespace RTC {

namespace {

bool isNilText(const std::string& value) { return value == "nil" || value == "null"; }

}  // namespace

CorbaPort::CorbaPort(const char* name) : PortBase(name) { addProperty("port.port_type", "CorbaPort"); }

CorbaPort::~CorbaPort() = default;

// The caller holds slotsMutex_. Providers and consumers share one set of instance names.
bool CorbaPort::instanceTaken(const std::string& instance_name) const {
  for (const Provider& p : providers_) {
    if (p.instanceName == instance_name) return true;
  }
  for (const Consumer& c : consumers_) {
    if (c.instanceName == instance_name) return true;
  }
  return false;
}

bool CorbaPort::registerProvider(const char* instance_name, const char* type_name,
                                 PortableServer::ServantBase& provider) {
  if (instance_name == nullptr || type_name == nullptr) return false;
  PortableServer::POA_ptr poa = Manager::instance().getPOA();
  CORBA::ORB_ptr orb = Manager::instance().getORB();
  {
    std::lock_guard<std::mutex> lock(slotsMutex_);
    if (instanceTaken(instance_name)) return false;
    Provider p{instance_name, type_name, &provider, nullptr, ""};
    try {
      p.oid = activateServant(poa, provider);
      CORBA::Object_var obj = poa->id_to_reference(p.oid.in());
      CORBA::String_var ior = orb->object_to_string(obj);
      p.ior = ior.in();
    } catch (const CORBA::Exception&) {
      return false;
    }
    providers_.push_back(std::move(p));
  }
  addInterface(instance_name, type_name, PROVIDED);
  return true;
}

bool CorbaPort::registerConsumer(const char* instance_name, const char* type_name, CorbaConsumerBase& consumer) {
  if (instance_name == nullptr || type_name == nullptr) return false;
  {
    std::lock_guard<std::mutex> lock(slotsMutex_);
    if (instanceTaken(instance_name)) return false;
    consumers_.push_back(Consumer{instance_name, type_name, &consumer, ""});
  }
  addInterface(instance_name, type_name, REQUIRED);
  return true;
}

void CorbaPort::deactivate() {
  PortBase::deactivate();
  std::lock_guard<std::mutex> lock(slotsMutex_);
  PortableServer::POA_ptr poa = Manager::instance().getPOA();
  for (Provider& p : providers_) {
    if (p.oid.operator->() != nullptr) deactivateServant(poa, p.oid.in(), *p.servant);
    // Clearing the id makes a second deactivate() pass over this servant.
    p.oid = nullptr;
  }
}

// Writes each reference under two keys. For type MyService and instance svc0 these are the prefix
// plus .provided.MyService.svc0, and port.MyService.svc0.
ReturnCode_t CorbaPort::publishInterfaces(ConnectorProfile& connector_profile) {
  const std::string prefix = publishedKeyPrefix();
  std::lock_guard<std::mutex> lock(slotsMutex_);
  for (const Provider& p : providers_) {
    const std::string newStyle = prefix + ".provided." + p.typeName + "." + p.instanceName;
    const std::string oldStyle = "port." + p.typeName + "." + p.instanceName;
    NVUtil::appendString(connector_profile.properties, newStyle.c_str(), p.ior.c_str());
    NVUtil::appendString(connector_profile.properties, oldStyle.c_str(), p.ior.c_str());
  }
  return RTC_OK;
}

// The required key holds the name of a provider's key, which in turn holds the reference, hence
// two lookups. If either fails, the old key with the consumer's own type and instance name is
// tried. Empty means nothing was found. Callers hold slotsMutex_.
std::string CorbaPort::findProviderIor(const ConnectorProfile& connector_profile, const Consumer& consumer) const {
  const std::string requiredKey = publishedKeyPrefix() + ".required." + consumer.typeName + "." + consumer.instanceName;
  std::string providerKey;
  std::string ior;
  if (NVUtil::findString(connector_profile.properties, requiredKey.c_str(), providerKey) &&
      NVUtil::findString(connector_profile.properties, providerKey.c_str(), ior))
    return ior;
  const std::string oldStyle = "port." + consumer.typeName + "." + consumer.instanceName;
  if (NVUtil::findString(connector_profile.properties, oldStyle.c_str(), ior)) return ior;
  return "";
}

// A consumer without a usable reference is skipped, unless the profile says strict: then the first
// one ends the call with RTC_ERROR.
ReturnCode_t CorbaPort::subscribeInterfaces(const ConnectorProfile& connector_profile) {
  std::string strictness;
  NVUtil::findString(connector_profile.properties, "port.connection.strictness", strictness);
  const bool strict = strictness == "strict";
  CORBA::ORB_ptr orb = Manager::instance().getORB();
  std::lock_guard<std::mutex> lock(slotsMutex_);
  for (Consumer& c : consumers_) {
    const std::string ior = findProviderIor(connector_profile, c);
    // Leaves the consumer unconnected without an error, even under strict. An empty result does
    // count as a failure, at the prefix test below.
    if (isNilText(ior)) continue;
    if (ior.rfind("IOR:", 0) != 0) {
      if (strict) return RTC_ERROR;
      continue;
    }
    try {
      CORBA::Object_var obj = orb->string_to_object(ior.c_str());
      if (!c.consumer->setObject(obj.in())) {
        if (strict) return RTC_ERROR;
        continue;
      }
      // Recorded once the consumer has accepted the object, since unsubscribeInterfaces() compares
      // against it.
      c.ior = ior;
    } catch (const CORBA::Exception&) {
      if (strict) return RTC_ERROR;
    }
  }
  return RTC_OK;
}

// Releases a consumer only if this profile leads to the reference it holds, so one served through
// a different reference stays connected. The profile must still carry the properties used when
// subscribing.
void CorbaPort::unsubscribeInterfaces(const ConnectorProfile& connector_profile) {
  std::lock_guard<std::mutex> lock(slotsMutex_);
  for (Consumer& c : consumers_) {
    if (c.ior.empty() || findProviderIor(connector_profile, c) != c.ior) continue;
    c.consumer->releaseObject();
    c.ior.clear();
  }
}

}  // namespace RTC
