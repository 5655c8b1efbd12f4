// RTC::PeriodicExecutionContext: the execution context a component owns. One thread runs its
// owner's state machine at the configured rate ("exec_cxt.periodic.rate", Hz); the remote
// ExecutionContextService answers tools (state, activate, deactivate, reset, profile).
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "coil/Properties.h"
#include "rtm/ComponentStateMachine.h"
#include "rtm/RTC.h"

namespace RTC {

class RTObject_impl;

class PeriodicExecutionContext : public virtual POA_RTC::ExecutionContextService {
 public:
  // `props` are the owner's properties (the "exec_cxt" keys are read from them).
  PeriodicExecutionContext(RTObject_impl& owner, UniqueId handle, const coil::Properties& props);
  ~PeriodicExecutionContext() override;

  // Local use by the owner and the manager.
  void setOwnerReference(RTObject_ptr owner);
  LifeCycleState ownerState() const { return machine_.state(); }
  ReturnCode_t activateOwner() { return post(ComponentStateMachine::Request::Activate, INACTIVE_STATE); }
  ReturnCode_t deactivateOwner() { return post(ComponentStateMachine::Request::Deactivate, ACTIVE_STATE); }
  ReturnCode_t resetOwner() { return post(ComponentStateMachine::Request::Reset, ERROR_STATE); }
  // Returns once no state change is pending or running (at once on the context's own thread,
  // or when the context is not running): an activation under way is allowed to finish.
  void waitForTransition();
  // True on the context's own thread, i.e. inside one of the owner's periodic callbacks.
  bool onContextThread() const;

  // RTC::ExecutionContext
  CORBA::Boolean is_running() override;
  ReturnCode_t start() override;
  ReturnCode_t stop() override;
  CORBA::Double get_rate() override;
  ReturnCode_t set_rate(CORBA::Double rate) override;
  ReturnCode_t add_component(LightweightRTObject_ptr comp) override;
  ReturnCode_t remove_component(LightweightRTObject_ptr comp) override;
  ReturnCode_t activate_component(LightweightRTObject_ptr comp) override;
  ReturnCode_t deactivate_component(LightweightRTObject_ptr comp) override;
  ReturnCode_t reset_component(LightweightRTObject_ptr comp) override;
  LifeCycleState get_component_state(LightweightRTObject_ptr comp) override;
  ExecutionKind get_kind() override;
  // RTC::ExecutionContextService
  ExecutionContextProfile* get_profile() override;

 private:
  ReturnCode_t post(ComponentStateMachine::Request request, LifeCycleState from);
  bool isOwner(LightweightRTObject_ptr comp);
  void run();
  // Ends the thread; false when it was not running.
  bool stopThread();

  RTObject_impl& owner_;
  const UniqueId handle_;
  ComponentStateMachine machine_;
  const bool syncTransition_;
  const double transitionTimeout_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  double rate_;
  bool running_ = false;
  std::thread thread_;
  RTObject_var ownerRef_;
};

}  // namespace RTC
