// AreaInfoServiceSVC_impl: reports the component's whole spatial network over
// Pax::AreaInfoService.
//
// It reads the network the component has published in its NetworkStore: a request during an
// activation waits for the finished network, and every reply holds one whole network or none.
// Without a network the reply is empty and carries the current time.
//
// The areas of a reply to a peer are built once per published network and shared: the reply's
// sequence points into them, and omniORB marshals straight from them, so a request costs what
// sending the reply costs. A reply to an in-process caller is a copy the caller owns.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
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
  // The reply's areas for one published network.
  struct PreparedAreas {
    std::shared_ptr<const NetworkStore::Areas> network;
    Pax::TimedAreaInfo::_data_seq areas;
  };

  CORBA::Boolean _dispatch(omniCallHandle& handle) override;
  std::shared_ptr<const PreparedAreas> PreparedFor(const std::shared_ptr<const NetworkStore::Areas>& network);

  const NetworkStore& store;
  std::mutex preparedLock;
  std::shared_ptr<const PreparedAreas> prepared;  // for the network last asked for
};

}  // namespace atlas
