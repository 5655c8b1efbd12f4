// The area service's reply as the records that `atlas network --json` writes, so that the
// network read from a running component prints exactly like the one built locally.
#pragma once

#include <vector>

#include "Pax.hh"
#include "networkio/network_json.h"

namespace atlas {

// One record per reply entry, in reply order; a link's border runs from `boder.p1` to `boder.p2`.
std::vector<AreaRecord> AreaRecords(const Pax::TimedAreaInfo& reply);

}  // namespace atlas
