// RTC::DataFlowComponentBase: the base class of a periodic data-flow component.
#pragma once

#include "rtm/Manager.h"
#include "rtm/RTObject.h"

namespace RTC {

class DataFlowComponentBase : public RTObject_impl {
 public:
  explicit DataFlowComponentBase(Manager* manager) : RTObject_impl(manager) {}
};

}  // namespace RTC
