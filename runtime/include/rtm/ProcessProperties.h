// What the manager learns about its process once the ORB is up, for every component's profile:
// the operating system ("os.name", "os.release", "os.version", "os.arch", "os.hostname", from
// uname) and the addresses the ORB actually listens on, read back from a reference it makes
// ("corba.endpoints: 127.0.0.1:" becomes "127.0.0.1:40123").
//
//   config << operatingSystemProperties();
//   const std::vector<std::string> endpoints = publishedEndpoints(orb, poa);  // {"127.0.0.1:40123"}
#pragma once

#include <omniORB4/CORBA.h>

#include <string>
#include <vector>

#include "coil/Properties.h"

namespace RTC {

coil::Properties operatingSystemProperties();

// "host:port" of every IIOP address in the references `poa` makes, the main one first; empty
// when the ORB listens on no TCP endpoint.
std::vector<std::string> publishedEndpoints(CORBA::ORB_ptr orb, PortableServer::POA_ptr poa);

}  // namespace RTC
