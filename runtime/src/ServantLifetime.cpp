#include "rtm/ServantLifetime.h"

#include <chrono>
#include <thread>

namespace RTC {

PortableServer::ObjectId* activateServant(PortableServer::POA_ptr poa, PortableServer::ServantBase& servant) {
  return poa->activate_object(&servant);
}

bool deactivateServant(PortableServer::POA_ptr poa, const PortableServer::ObjectId& oid,
                       PortableServer::ServantBase& servant) {
  try {
    poa->deactivate_object(oid);
  } catch (const CORBA::Exception&) {
    return servant._refcount_value() <= 1;
  }
  // The POA holds one reference until the last call into the object has returned.
  for (int i = 0; i < 10000 && servant._refcount_value() > 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return servant._refcount_value() <= 1;
}

}  // namespace RTC
