// RTC::ComponentStateMachine: the lifecycle of one component in one execution context.
// Requesters (any thread) only post activate, deactivate or reset; the execution context's
// thread carries the request out at its next step(), running the old state's exit action
// and the new state's entry action, and otherwise runs the periodic callbacks of the state.
#pragma once

#include <condition_variable>
#include <mutex>

#include "rtm/RTC.h"

namespace RTC {

class RTObject_impl;

class ComponentStateMachine {
 public:
  enum class Request { None, Activate, Deactivate, Reset };

  ComponentStateMachine(RTObject_impl& component, UniqueId handle);

  LifeCycleState state() const;
  // CREATED becomes INACTIVE when the execution context starts.
  void setState(LifeCycleState state);
  // Posts a request valid in state `from`. With `sync`, waits until the execution-context
  // thread has handled it or `timeout` seconds pass: RTC_OK when the component left `from`,
  // PRECONDITION_NOT_MET when it is in ERROR (or was not in `from`), RTC_ERROR when it is
  // still in `from`.
  ReturnCode_t request(Request request, LifeCycleState from, bool sync, double timeout);
  // Waits up to `timeout` seconds for a posted request to be handled; true when none is pending.
  bool waitUntilIdle(double timeout);
  // One period of the execution context: a pending transition, else the state's callbacks.
  void step();

 private:
  LifeCycleState transition(LifeCycleState from, Request request);
  LifeCycleState periodic(LifeCycleState current);
  LifeCycleState abort();

  RTObject_impl& component_;
  const UniqueId handle_;
  mutable std::mutex mutex_;
  std::condition_variable handled_;
  LifeCycleState state_ = CREATED_STATE;
  Request pending_ = Request::None;
  long posted_ = 0;
  long done_ = 0;
};

}  // namespace RTC
