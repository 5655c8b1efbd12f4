// Finding components in a name server: every object bound with kind "rtc", anywhere in the
// naming tree, with its path ("host.host_cxt/Name0.rtc"). Used by tools that drive any RTC.
#pragma once

#include <string>
#include <vector>

#include <omniORB4/CORBA.h>

namespace RTC {

struct DirectoryEntry {
  std::string path;
  CORBA::Object_var object;
};

// `name_server` is "host:port" (port 2809 when omitted). Throws a CORBA exception when the
// name server cannot be reached; entries come in the server's listing order.
std::vector<DirectoryEntry> listComponents(CORBA::ORB_ptr orb, const std::string& name_server);

}  // namespace RTC
