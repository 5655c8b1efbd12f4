/*
 * Passes state change requests from any thread to the thread that calls step(), which runs the
 * component's callbacks. There is a single pending slot: request() fills it, and step() copies it
 * under the mutex, runs the callbacks unlocked, then stores the new state and wakes the waiters.
 */
#include "rtm/ComponentStateMachine.h"

#include <chrono>

#include "rtm/RTObject.h"

namespace RTC {

ComponentStateMachine::ComponentStateMachine(RTObject_impl& component, UniqueId handle)
    : component_(component), handle_(handle) {}

LifeCycleState ComponentStateMachine::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

void ComponentStateMachine::setState(LifeCycleState state) {
  std::lock_guard<std::mutex> lock(mutex_);
  state_ = state;
}

ReturnCode_t ComponentStateMachine::request(Request request, LifeCycleState from, bool sync, double timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (state_ != from || pending_ != Request::None) return PRECONDITION_NOT_MET;
  pending_ = request;
  // Each accepted request gets a number so that a waiter recognises its own completion: if posted_
  // was 4, mine is 5, and the wait ends once step() has set done_ to 5.
  const long mine = ++posted_;
  if (!sync) return RTC_OK;
  // A timeout does not withdraw the request; it stays pending, blocks further requests and may
  // still be carried out. A synchronous call from inside a callback can only time out, because the
  // step that would serve it cannot begin.
  handled_.wait_for(lock, std::chrono::duration<double>(timeout), [&] { return done_ >= mine; });
  if (state_ == ERROR_STATE && from != ERROR_STATE) return PRECONDITION_NOT_MET;
  // An unchanged state means either a timeout or a reset that the component refused.
  return state_ == from ? RTC_ERROR : RTC_OK;
}

bool ComponentStateMachine::waitUntilIdle(double timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return handled_.wait_for(lock, std::chrono::duration<double>(timeout), [&] { return pending_ == Request::None; });
}

LifeCycleState ComponentStateMachine::abort() {
  component_.on_aborting(handle_);
  return ERROR_STATE;
}

LifeCycleState ComponentStateMachine::transition(LifeCycleState from, Request request) {
  if (from == INACTIVE_STATE && request == Request::Activate)
    return component_.on_activated(handle_) == RTC_OK ? ACTIVE_STATE : abort();
  if (from == ACTIVE_STATE && request == Request::Deactivate)
    return component_.on_deactivated(handle_) == RTC_OK ? INACTIVE_STATE : abort();
  // A failed reset stays in ERROR without calling on_aborting, since the component has not newly
  // entered that state.
  if (from == ERROR_STATE && request == Request::Reset)
    return component_.on_reset(handle_) == RTC_OK ? INACTIVE_STATE : ERROR_STATE;
  return from;
}

LifeCycleState ComponentStateMachine::periodic(LifeCycleState current) {
  if (current == ACTIVE_STATE) {
    // on_state_update is skipped when on_execute fails.
    if (component_.on_execute(handle_) == RTC_OK && component_.on_state_update(handle_) == RTC_OK)
      return ACTIVE_STATE;
    // Leaving ACTIVE runs its exit action before the entry action of ERROR.
    component_.on_deactivated(handle_);
    return abort();
  }
  if (current == ERROR_STATE) component_.on_error(handle_);
  return current;
}

void ComponentStateMachine::step() {
  Request request;
  LifeCycleState current;
  long taken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    request = pending_;
    current = state_;
    taken = posted_;
  }
  // The mutex is not held here, so a callback may call state() or post a request without
  // deadlocking. A step that serves a request runs no periodic callback.
  const LifeCycleState next = request == Request::None ? periodic(current) : transition(current, request);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = next;
    // A request posted while the periodic callbacks ran was not in the copy taken above, so it
    // must stay pending for the next step.
    if (request != Request::None) {
      pending_ = Request::None;
      done_ = taken;
    }
  }
  handled_.notify_all();
}

}  // namespace RTC
