// The layering of a new component's properties, later layers winning: the factory profile,
// the manager keys a component inherits (conf.*, exec_cxt.*, os.*, naming.enable, naming.type,
// naming.formats, the resolved corba.endpoints, manager.instance_name, ...; the manager's
// built-in defaults only fill gaps), the createComponent "?key=value&..." arguments,
// "<category>.<type_name>.config_file" and "<category>.<type_name>.<key>", then the same two
// for "<category>.<instance_name>". Without an "instance_name" argument the instance is named
// after the type plus `number`.
#pragma once

#include <string>

#include "coil/Properties.h"

namespace RTC {

// Splits "impl_id?key=value&key=value" into the id and its arguments; false when malformed.
bool parseComponentArguments(const std::string& comp_args, std::string& implementation_id, coil::Properties& args);

// False with a message when a named configuration file cannot be read.
bool layerComponentProperties(const coil::Properties& factory_profile, const coil::Properties& manager_config,
                              const coil::Properties& args, int number, coil::Properties& out, std::string& error);

}  // namespace RTC
