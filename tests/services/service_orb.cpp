/*
 * Registers a servant with the root POA of the tests' client ORB and hands out its object
 * reference.
 */
#include "service_orb.h"

#include "test_support.h"

namespace atlas::service_test {

CORBA::Object_ptr Activate(PortableServer::ServantBase* servant) {
  CORBA::ORB_ptr orb = runtime_test::clientOrb();
  CORBA::Object_var poaObject = orb->resolve_initial_references("RootPOA");
  PortableServer::POA_var poa = PortableServer::POA::_narrow(poaObject);
  PortableServer::POAManager_var manager = poa->the_POAManager();
  manager->activate();
  PortableServer::ObjectId_var id = poa->activate_object(servant);
  // Drops the creator's count; the POA's own keeps the servant alive.
  servant->_remove_ref();
  return poa->id_to_reference(id);
}

}  // namespace atlas::service_test
