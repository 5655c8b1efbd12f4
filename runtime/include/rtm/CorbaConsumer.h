// RTC::CorbaConsumer: the slot a service port fills with a peer's provided object when a
// connection delivers it (registerConsumer), emptied again at disconnection.
#pragma once

#include <mutex>

#include "rtm/RTC.h"

namespace RTC {

class CorbaConsumerBase {
 public:
  virtual ~CorbaConsumerBase() = default;
  // False when the object is not of the consumer's type.
  virtual bool setObject(CORBA::Object_ptr obj) = 0;
  virtual void releaseObject() = 0;
  // A new reference to the current object (nil when none).
  virtual CORBA::Object_ptr getObject() = 0;
};

template <class ObjectType>
class CorbaConsumer : public CorbaConsumerBase {
 public:
  using ObjectTypePtr = typename ObjectType::_ptr_type;
  using ObjectTypeVar = typename ObjectType::_var_type;

  bool setObject(CORBA::Object_ptr obj) override {
    ObjectTypeVar narrowed = ObjectType::_narrow(obj);
    if (CORBA::is_nil(narrowed.in()) && !CORBA::is_nil(obj)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    var_ = narrowed;
    return true;
  }
  void releaseObject() override {
    std::lock_guard<std::mutex> lock(mutex_);
    var_ = ObjectType::_nil();
  }
  CORBA::Object_ptr getObject() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return CORBA::Object::_duplicate(var_.in());
  }
  // A new reference of the consumer's type; the caller releases it (assign to a _var).
  ObjectTypePtr _ptr() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ObjectType::_duplicate(var_.in());
  }

 private:
  std::mutex mutex_;
  ObjectTypeVar var_;
};

}  // namespace RTC
