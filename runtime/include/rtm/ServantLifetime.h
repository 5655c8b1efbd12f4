// Activation and deactivation of servants that the runtime owns by value: a servant may be
// destroyed only once the POA has released it, i.e. after every call into it has returned.
#pragma once

#include "rtm/RTC.h"

namespace RTC {

// Activates `servant` in `poa` and returns its object id.
PortableServer::ObjectId* activateServant(PortableServer::POA_ptr poa, PortableServer::ServantBase& servant);
// Deactivates the object and waits, up to a few seconds, until the POA has dropped its
// reference; false when calls are still running in it.
bool deactivateServant(PortableServer::POA_ptr poa, const PortableServer::ObjectId& oid,
                       PortableServer::ServantBase& servant);

}  // namespace RTC
