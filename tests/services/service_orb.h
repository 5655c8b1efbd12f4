// The services' tests call the servants through real object references of a real ORB in this
// process, so that replies and system exceptions take the path a peer's calls take.
#pragma once

#include <omniORB4/CORBA.h>

namespace atlas::service_test {

// Activates `servant` (allocated with new) in the root POA, which then owns it, and returns its
// reference.
CORBA::Object_ptr Activate(PortableServer::ServantBase* servant);

}  // namespace atlas::service_test
