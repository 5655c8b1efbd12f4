// The client side of RT-Components: the ORB a command starts, the look-up of a component in a
// name server or by IOR, and the AtlasLoader's service ports, shared by `atlas component`,
// `atlas areas`, `atlas map-config` and `atlas map-window`.
//
// The component is found by its instance name in a name server (every "*.rtc" binding) or
// given by its IOR. A provided interface is reached the way RTC tools reach it: `connect` on
// its port with a connector profile that lists only that port, which publishes the servant's
// IOR under "port.<type name>.<instance name>"; the connection is dropped again when the
// ProvidedService goes out of scope. The ORB raises its message size limit to the one the
// component's runtime uses, so that whole-map windows and large networks pass.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

#include "rtm/RTC.h"
#include "rtm/RtcDirectory.h"

namespace atlas {

// Exit status when the component cannot be found or a remote call fails.
constexpr int kRemoteFailure = 1;
// How long the service commands wait for a reply: whole-map replies of large maps take a few
// seconds.
constexpr int kServiceCallTimeoutSeconds = 60;

// A failure with the exit status it gives and the message that explains it.
struct ClientError {
  int status;
  std::string message;
};

struct ServiceClientOptions {
  std::string nameServer = "localhost:2809";
  std::string ior;
  std::string component = "AtlasLoader0";
};

// Adds --name-server, --ior and --component to `command`.
void AddServiceClientOptions(CLI::App& command, ServiceClientOptions& options);

// The component named by the options; throws ClientError.
RTC::RTObject_ptr FindComponent(CORBA::ORB_ptr orb, const ServiceClientOptions& options);

// The components bound in `nameServer` ("HOST:PORT"); throws ClientError when it does not answer.
std::vector<RTC::DirectoryEntry> ComponentsIn(CORBA::ORB_ptr orb, const std::string& nameServer);
// The entry whose instance name or whole naming path is `name`; -1 for none.
int FindNamed(const std::vector<RTC::DirectoryEntry>& entries, const std::string& name);
// `object` as an RT-Component; throws ClientError naming it as `what`.
RTC::RTObject_ptr NarrowComponent(CORBA::Object_ptr object, const std::string& what);
// The component whose object reference is `ior`; throws ClientError.
RTC::RTObject_ptr ComponentFromIor(CORBA::ORB_ptr orb, const std::string& ior);
// "host.host_cxt/AtlasLoader0.rtc" -> "AtlasLoader0"
std::string InstanceNameOf(const std::string& path);
// "RTC_OK", "BAD_PARAMETER", ...
const char* ReturnCodeName(RTC::ReturnCode_t rc);

// One connection to a provided interface of a service port, held while the object lives.
class ProvidedService {
 public:
  // Connects to port `portName` of `component` and reads the reference of the interface
  // registered there as `typeName` / `instanceName`; throws ClientError.
  ProvidedService(CORBA::ORB_ptr orb, RTC::RTObject_ptr component, const std::string& portName,
                  const std::string& typeName, const std::string& instanceName);
  ~ProvidedService();
  ProvidedService(const ProvidedService&) = delete;
  ProvidedService& operator=(const ProvidedService&) = delete;

  CORBA::Object_ptr Object() const { return object.in(); }

 private:
  CORBA::Object_ptr ReadReference(CORBA::ORB_ptr orb, const RTC::ConnectorProfile& profile, const std::string& key);
  void Disconnect();

  RTC::PortService_var port;
  std::string connectorId;
  CORBA::Object_var object;
};

// Starts the client ORB, whose calls give up after `callTimeoutSeconds` rather than hang on a
// stuck peer, runs `call` and turns every failure into one line on standard error that starts
// with `commandName`; returns `call`'s exit status or the failure's.
int RunServiceCommand(const std::string& commandName, const std::function<int(CORBA::ORB_ptr)>& call,
                      int callTimeoutSeconds = kServiceCallTimeoutSeconds);

}  // namespace atlas
