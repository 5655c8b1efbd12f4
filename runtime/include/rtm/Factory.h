// Factory functions the manager uses to create and destroy components of a registered type.
#pragma once

namespace RTC {

class Manager;
class RTObject_impl;

using RtcNewFunc = RTObject_impl* (*)(Manager*);
using RtcDeleteFunc = void (*)(RTObject_impl*);

template <class T>
RTObject_impl* Create(Manager* manager) {
  return new T(manager);
}

template <class T>
void Delete(RTObject_impl* rtc) {
  delete rtc;
}

}  // namespace RTC
