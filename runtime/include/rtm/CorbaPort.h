// RTC::CorbaPort: a service port. registerProvider activates a servant at once (it stays
// reachable whatever the component's state) and publishes its reference to every
// connection; registerConsumer names a slot that a connection fills with the peer's object.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "rtm/CorbaConsumer.h"
#include "rtm/PortBase.h"

namespace RTC {

class CorbaPort : public PortBase {
 public:
  explicit CorbaPort(const char* name);
  ~CorbaPort() override;

  // The servant is served from now on; false when the instance name is taken or the
  // servant cannot be activated.
  bool registerProvider(const char* instance_name, const char* type_name,
                        PortableServer::ServantBase& provider);
  bool registerConsumer(const char* instance_name, const char* type_name, CorbaConsumerBase& consumer);
  void deactivate() override;

 protected:
  ReturnCode_t publishInterfaces(ConnectorProfile& connector_profile) override;
  ReturnCode_t subscribeInterfaces(const ConnectorProfile& connector_profile) override;
  void unsubscribeInterfaces(const ConnectorProfile& connector_profile) override;

 private:
  struct Provider {
    std::string instanceName;
    std::string typeName;
    PortableServer::ServantBase* servant;
    PortableServer::ObjectId_var oid;
    std::string ior;
  };
  struct Consumer {
    std::string instanceName;
    std::string typeName;
    CorbaConsumerBase* consumer;
    std::string ior;
  };
  bool instanceTaken(const std::string& instance_name) const;
  std::string findProviderIor(const ConnectorProfile& connector_profile, const Consumer& consumer) const;

  mutable std::mutex slotsMutex_;
  std::vector<Provider> providers_;
  std::vector<Consumer> consumers_;
};

}  // namespace RTC
