// Naming paths of a component: "naming.formats" ("%h.host_cxt/%n.rtc" by default) expanded
// with the component's properties, and a path split into CosNaming components.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "coil/Properties.h"

namespace RTC {

// %n instance name, %t type name, %m type name, %v version, %V vendor, %c category,
// %i implementation id, %h host name, %M manager name, %p process id, %% a percent sign.
std::string formatName(const std::string& format, const coil::Properties& props);
// "a.kind/b.kind" into (id, kind) pairs; the kind is what follows the last '.'.
std::vector<std::pair<std::string, std::string>> splitNamePath(const std::string& path);

}  // namespace RTC
