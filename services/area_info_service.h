// AreaInfoServiceSVC_impl: reports the component's whole spatial network over
// Pax::AreaInfoService.
//
// It reads the network in place through the component's `network` member, holding the
// component's `networkLock` for the whole reply, so a reply sees either no network or a
// complete, reduced one. Without a network the reply is empty and carries the current time.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "Pax.hh"
#include "network/subarea_list.h"

namespace atlas {

// The reply for one network (or none), stamped with `milliseconds` since system start.
Pax::TimedAreaInfo* MakeAreaInfo(const SubareaList* network, std::uint64_t milliseconds);

class AreaInfoServiceSVC_impl : public virtual POA_Pax::AreaInfoService,
                                public virtual PortableServer::RefCountServantBase {
 public:
  AreaInfoServiceSVC_impl(const std::unique_ptr<SubareaList>* componentNetwork, std::mutex* componentLock);

  Pax::TimedAreaInfo* getAreaInfo() override;

 private:
  const std::unique_ptr<SubareaList>* componentNetwork;
  std::mutex* componentLock;
};

}  // namespace atlas
