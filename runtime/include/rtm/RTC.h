// The RTC/SDO/OpenRTM interface types every runtime unit uses, and the runtime's own short
// names for them (UniqueId is the execution-context handle).
#pragma once

#include <rtm/idl/OpenRTMSkel.h>
#include <rtm/idl/RTCSkel.h>
#include <rtm/idl/SDOPackageSkel.h>

namespace RTC {

using UniqueId = ExecutionContextHandle_t;

}  // namespace RTC
