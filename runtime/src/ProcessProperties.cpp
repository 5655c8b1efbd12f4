/*
 * Gathers the operating system's identification as properties, and the host:port endpoints that an
 * ORB writes into its object references. The endpoints are obtained by creating a reference,
 * turning it into text and decoding that text again.
 */
#include "rtm/ProcessProperties.h"

#include <omniORB4/IIOP.h>
#include <sys/utsname.h>

namespace RTC {

namespace {

std::string hostPort(const IIOP::Address& address) {
  return std::string(address.host.in()) + ":" + std::to_string(address.port);
}

// The stringified reference "IOR:<hex>" as the octets of its CDR encapsulation.
std::vector<CORBA::Octet> iorOctets(const std::string& ior) {
  std::vector<CORBA::Octet> octets;
  // Starts after the four characters of "IOR:" and takes two hex digits per octet, so "IOR:010f"
  // gives 1 and 15. An unpaired last digit is ignored.
  for (size_t i = 4; i + 1 < ior.size(); i += 2)
    octets.push_back(static_cast<CORBA::Octet>(std::stoi(ior.substr(i, 2), nullptr, 16)));
  return octets;
}

}  // namespace

coil::Properties operatingSystemProperties() {
  coil::Properties props;
  struct utsname name {};
  // If the system call fails, the result is an empty set of properties.
  if (uname(&name) != 0) return props;
  props.setProperty("os.name", name.sysname);
  props.setProperty("os.release", name.release);
  props.setProperty("os.version", name.version);
  props.setProperty("os.arch", name.machine);
  props.setProperty("os.hostname", name.nodename);
  return props;
}

std::vector<std::string> publishedEndpoints(CORBA::ORB_ptr orb, PortableServer::POA_ptr poa) {
  std::vector<std::string> endpoints;
  try {
    // A reference needs no servant; it carries the addresses the ORB publishes.
    CORBA::Object_var probe = poa->create_reference("IDL:omg.org/CORBA/Object:1.0");
    CORBA::String_var text = orb->object_to_string(probe.in());
    const std::vector<CORBA::Octet> octets = iorOctets(text.in());
    cdrEncapsulationStream stream(octets.data(), static_cast<CORBA::ULong>(octets.size()), 1);
    // The type id is not used further, but it stands before the profile list and must be read to
    // reach it.
    CORBA::String_var typeId = stream.unmarshalRawString();
    IOP::TaggedProfileList profiles;
    profiles <<= stream;
    for (CORBA::ULong i = 0; i < profiles.length(); ++i) {
      // Profiles for other transports have a different body layout, so only IIOP ones are decoded.
      if (profiles[i].tag != IOP::TAG_INTERNET_IOP) continue;
      IIOP::ProfileBody body;
      IIOP::unmarshalProfile(profiles[i], body);
      // The profile's main address comes first, followed by its alternates in the order they are
      // listed.
      endpoints.push_back(hostPort(body.address));
      for (CORBA::ULong c = 0; c < body.components.length(); ++c) {
        if (body.components[c].tag != IOP::TAG_ALTERNATE_IIOP_ADDRESS) continue;
        cdrEncapsulationStream component(body.components[c].component_data, 1);
        IIOP::Address alternate;
        alternate <<= component;
        endpoints.push_back(hostPort(alternate));
      }
    }
  } catch (const CORBA::Exception&) {
    // A reference that cannot be read back names no endpoint: the configured text stays.
    endpoints.clear();
  }
  return endpoints;
}

}  // namespace RTC
