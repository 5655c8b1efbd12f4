// RTC::PortBase: a component's port as tools and peers see it (RTC::PortService): its
// profile, its connections, and the connect / notify_connect / disconnect /
// notify_disconnect protocol that lets every port of a connection publish its provided
// interfaces and pick up the ones it requires.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "coil/Properties.h"
#include "rtm/RTC.h"

namespace RTC {

class PortBase : public virtual POA_RTC::PortService {
 public:
  explicit PortBase(const char* name);
  ~PortBase() override;
  PortBase(const PortBase&) = delete;
  PortBase& operator=(const PortBase&) = delete;

  // The port's name without the owner prefix.
  const std::string& getPortName() const { return portName_; }
  // Called by the owner's addPort: the profile's name becomes "<instance>.<port>".
  void setOwner(RTObject_ptr owner, const std::string& instance_name);
  void activate(PortableServer::POA_ptr poa);
  // Deactivates the port's own object and the objects it serves.
  virtual void deactivate();
  PortService_ptr getPortRef() const;
  PortProfile* getProfileCopy();
  void addProperty(const char* key, const char* value);

  // RTC::PortService
  PortProfile* get_port_profile() override;
  ConnectorProfileList* get_connector_profiles() override;
  ConnectorProfile* get_connector_profile(const char* connector_id) override;
  ReturnCode_t connect(ConnectorProfile& connector_profile) override;
  ReturnCode_t disconnect(const char* connector_id) override;
  ReturnCode_t disconnect_all() override;
  ReturnCode_t notify_connect(ConnectorProfile& connector_profile) override;
  ReturnCode_t notify_disconnect(const char* connector_id) override;

 protected:
  // Appends this port's published interfaces to the connection's properties.
  virtual ReturnCode_t publishInterfaces(ConnectorProfile& connector_profile) = 0;
  // Takes the references this port requires from the connection's properties.
  virtual ReturnCode_t subscribeInterfaces(const ConnectorProfile& connector_profile) = 0;
  // Drops the references taken for that connection.
  virtual void unsubscribeInterfaces(const ConnectorProfile& connector_profile) = 0;
  void addInterface(const char* instance_name, const char* type_name, PortInterfacePolarity polarity);
  // "<owner instance>.port.<port>": the prefix of this port's new-style published keys.
  std::string publishedKeyPrefix() const;
  PortableServer::POA_ptr poa() const { return poa_.in(); }

 private:
  int findConnector(const char* connector_id) const;
  // A copy of the stored connection with this id; false when there is none.
  bool storedConnector(const char* connector_id, ConnectorProfile& connector_profile) const;
  // Releases what the connection subscribed and forgets it.
  void dropConnector(const ConnectorProfile& connector_profile);
  bool connectedToAnyOf(const ConnectorProfile& connector_profile) const;
  int indexIn(const ConnectorProfile& connector_profile) const;
  ReturnCode_t notifyNext(ConnectorProfile& connector_profile);

  const std::string portName_;
  mutable std::mutex mutex_;
  PortProfile profile_;
  std::string ownerInstance_;
  PortableServer::POA_var poa_;
  PortableServer::ObjectId_var oid_;
  PortService_var ref_;
  int connectionLimit_ = -1;
};

}  // namespace RTC
