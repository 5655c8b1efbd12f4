// AreaInfoServiceSVC_impl: reports the component's whole spatial network over
// Pax::AreaInfoService.
//
// It reads the network the component has published in its NetworkStore: a request during an
// activation waits for the finished network, and every reply holds one whole network or none.
// Without a network the reply is empty and carries the current time.
#pragma once

#include <cstdint>
#include <vector>

#include "Pax.hh"
#include "network/area_records.h"
#include "services/network_store.h"

namespace atlas {

// The reply for one network's records (or none), stamped with `milliseconds` since system start.
Pax::TimedAreaInfo* MakeAreaInfo(const std::vector<AreaRecord>* areas, std::uint64_t milliseconds);

class AreaInfoServiceSVC_impl : public virtual POA_Pax::AreaInfoService,
                                public virtual PortableServer::RefCountServantBase {
 public:
  explicit AreaInfoServiceSVC_impl(const NetworkStore& networkStore);

  Pax::TimedAreaInfo* getAreaInfo() override;

 private:
  const NetworkStore& store;
};

}  // namespace atlas
