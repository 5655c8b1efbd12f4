#include "tools/service_client.h"

#include <iostream>
#include <vector>

#include "rtm/MessageSize.h"
#include "rtm/NVUtil.h"
#include "tools/commands.h"

namespace atlas {

namespace {

CORBA::ORB_ptr StartClientOrb(int callTimeoutSeconds) {
  // The component's runtime takes messages up to the same size.
  std::vector<std::string> words = {"atlas",
                                    "-ORBgiopMaxMsgSize",
                                    RTC::kMaxMessageSize,
                                    "-ORBclientCallTimeOutPeriod",
                                    std::to_string(callTimeoutSeconds * 1000),
                                    "-ORBclientConnectTimeOutPeriod",
                                    "5000"};
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& w : words) argv.push_back(&w[0]);
  int argc = static_cast<int>(argv.size());
  return CORBA::ORB_init(argc, argv.data(), "omniORB4");
}

RTC::RTObject_ptr ComponentFromNameServer(CORBA::ORB_ptr orb, const std::string& nameServer,
                                          const std::string& component) {
  const std::vector<RTC::DirectoryEntry> entries = ComponentsIn(orb, nameServer);
  const int found = FindNamed(entries, component);
  if (found == -1) throw ClientError{kRemoteFailure, "no component " + component + " in name server " + nameServer};
  return NarrowComponent(entries[found].object, entries[found].path);
}

// For AtlasLoader0.Map and Map the comparison starts at 16 - 3 - 1 = 12, the dot, so a port
// OtherMap is not taken for Map. The size test keeps the unsigned subtraction from wrapping.
bool IsPortNamed(const std::string& profileName, const std::string& portName) {
  // A port's profile name is "<instance name>.<port name>".
  return profileName == portName ||
         (profileName.size() > portName.size() &&
          profileName.compare(profileName.size() - portName.size() - 1, std::string::npos, "." + portName) == 0);
}

RTC::PortService_ptr FindPort(RTC::RTObject_ptr component, const std::string& portName) {
  RTC::PortServiceList_var ports = component->get_ports();
  for (CORBA::ULong i = 0; i < ports->length(); ++i) {
    RTC::PortProfile_var profile = ports[i]->get_port_profile();
    if (IsPortNamed(profile->name.in(), portName)) return RTC::PortService::_duplicate(ports[i]);
  }
  throw ClientError{kRemoteFailure, "the component has no port " + portName};
}

// "HOST:PORT" or "HOST" (port 2809), with a port from 1 to 65535.
const CLI::Validator kNameServerAddress(
    [](std::string& text) -> std::string {
      size_t colon = text.rfind(':');
      if (colon != std::string::npos && text.find(']', colon) != std::string::npos) colon = std::string::npos;
      const std::string host = text.substr(0, colon);
      const std::string port = colon == std::string::npos ? "2809" : text.substr(colon + 1);
      const bool digits =
          !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
      // An IPv6 address comes in brackets: [::1]:2809.
      const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
      const bool plainHost = !host.empty() && host.find_first_of(":/[] ") == std::string::npos;
      if (!(bracketed || plainHost) || !digits || std::stoi(port) < 1 || std::stoi(port) > 65535)
        return "\"" + text + "\" is not HOST:PORT";
      return std::string();
    },
    "HOST:PORT");

}  // namespace

// "host.host_cxt/AtlasLoader0.rtc" -> "AtlasLoader0"
std::string InstanceNameOf(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so a bare name is taken whole.
  std::string name = path.substr(path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

const char* ReturnCodeName(RTC::ReturnCode_t rc) {
  const char* names[] = {"RTC_OK",      "RTC_ERROR",        "BAD_PARAMETER",
                         "UNSUPPORTED", "OUT_OF_RESOURCES", "PRECONDITION_NOT_MET"};
  return rc <= RTC::PRECONDITION_NOT_MET ? names[rc] : "unknown return code";
}

std::vector<RTC::DirectoryEntry> ComponentsIn(CORBA::ORB_ptr orb, const std::string& nameServer) {
  try {
    return RTC::listComponents(orb, nameServer);
  } catch (const CORBA::Exception& e) {
    throw ClientError{kRemoteFailure, "name server " + nameServer + " does not answer (" + e._name() + ")"};
  }
}

int FindNamed(const std::vector<RTC::DirectoryEntry>& entries, const std::string& name) {
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    if (entries[i].path == name || InstanceNameOf(entries[i].path) == name) return i;
  }
  return -1;
}

// Narrowing may have to ask the remote object for its type, so a dead peer shows up as a CORBA
// exception, while a live object of another type gives nil; each gets its own message.
RTC::RTObject_ptr NarrowComponent(CORBA::Object_ptr object, const std::string& what) {
  RTC::RTObject_var rtc;
  try {
    rtc = RTC::RTObject::_narrow(object);
  } catch (const CORBA::Exception& e) {
    throw ClientError{kRemoteFailure, what + " does not answer (" + e._name() + ")"};
  }
  if (CORBA::is_nil(rtc)) throw ClientError{kRemoteFailure, what + " is not an RT-Component"};
  return rtc._retn();
}

RTC::RTObject_ptr ComponentFromIor(CORBA::ORB_ptr orb, const std::string& ior) {
  CORBA::Object_var object;
  try {
    object = orb->string_to_object(ior.c_str());
  } catch (const CORBA::Exception&) {
    throw ClientError{kBadInput, "--ior: not a valid object reference"};
  }
  return NarrowComponent(object, "the component");
}

void AddServiceClientOptions(CLI::App& command, ServiceClientOptions& options) {
  CLI::Option* nameServer =
      command.add_option("--name-server", options.nameServer, "Name server in which to find the component (HOST:PORT)");
  nameServer->capture_default_str()->check(kNameServerAddress);
  CLI::Option* ior =
      command.add_option("--ior", options.ior, "The component's object reference, instead of a name server");
  ior->excludes(nameServer);
  command.add_option("--component", options.component, "The component's instance name or naming path")
      ->capture_default_str()
      ->excludes(ior);
}

RTC::RTObject_ptr FindComponent(CORBA::ORB_ptr orb, const ServiceClientOptions& options) {
  if (!options.ior.empty()) return ComponentFromIor(orb, options.ior);
  return ComponentFromNameServer(orb, options.nameServer, options.component);
}

ProvidedService::ProvidedService(CORBA::ORB_ptr orb, RTC::RTObject_ptr component, const std::string& portName,
                                 const std::string& typeName, const std::string& instanceName)
    : port(FindPort(component, portName)) {
  RTC::ConnectorProfile profile;
  profile.name = CORBA::string_dup(("atlas_" + portName).c_str());
  profile.connector_id = CORBA::string_dup("");
  profile.ports.length(1);
  profile.ports[0] = RTC::PortService::_duplicate(port);
  NVUtil::appendString(profile.properties, "port.port_type", "CorbaPort");
  const RTC::ReturnCode_t rc = port->connect(profile);
  if (rc != RTC::RTC_OK)
    throw ClientError{kRemoteFailure, "port " + portName + " refused the connection (" + ReturnCodeName(rc) + ")"};
  // The profile goes into connect and comes back changed: it was sent with an empty id, and the id
  // here and the properties read below are the returned ones.
  connectorId = profile.connector_id.in();
  // A constructor that throws runs no destructor, so the connection just made has to be dropped
  // here.
  try {
    object = ReadReference(orb, profile, "port." + typeName + "." + instanceName);
  } catch (...) {
    Disconnect();
    throw;
  }
}

ProvidedService::~ProvidedService() { Disconnect(); }

CORBA::Object_ptr ProvidedService::ReadReference(CORBA::ORB_ptr orb, const RTC::ConnectorProfile& profile,
                                                 const std::string& key) {
  std::string ior;
  if (!NVUtil::findString(profile.properties, key.c_str(), ior) || ior.compare(0, 4, "IOR:") != 0)
    throw ClientError{kRemoteFailure, "the port publishes no reference under " + key};
  return orb->string_to_object(ior.c_str());
}

void ProvidedService::Disconnect() {
  // An empty id means that no connection is held, which also makes a second call do nothing.
  if (connectorId.empty()) return;
  try {
    port->disconnect(connectorId.c_str());
  } catch (const CORBA::Exception&) {
    // The reply is already in hand; a connection the component cannot drop now is dropped with
    // the component.
  }
  connectorId.clear();
}

int RunServiceCommand(const std::string& commandName, const std::function<int(CORBA::ORB_ptr)>& call,
                      int callTimeoutSeconds) {
  CORBA::ORB_var orb = StartClientOrb(callTimeoutSeconds);
  int status = 0;
  try {
    status = call(orb);
  } catch (const ClientError& e) {
    std::cerr << commandName << ": " << e.message << std::endl;
    status = e.status;
  } catch (const SDOPackage::InvalidParameter& e) {
    std::cerr << commandName << ": the component refused: " << e.description.in() << std::endl;
    status = kRemoteFailure;
  } catch (const CORBA::Exception& e) {
    std::cerr << commandName << ": remote call failed (" << e._name() << ")" << std::endl;
    status = kRemoteFailure;
  }
  orb->destroy();
  return status;
}

}  // namespace atlas
