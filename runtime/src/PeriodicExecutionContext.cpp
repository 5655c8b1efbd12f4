/*
 * Drives one owner component's state machine from a thread of its own, one step per period of
 * 1/rate seconds. start() launches the thread, run() alternates steps with waits that a stop can
 * cut short, and stopThread() ends it for both stop() and the destructor. The running flag, the
 * thread handle, the rate and the owner reference are shared under mutex_. The lock is not
 * recursive, so it is released around machine steps and owner callbacks, which may call back into
 * this context.
 */
#include "rtm/PeriodicExecutionContext.h"

#include <chrono>

#include "coil/stringutil.h"
#include "rtm/NVUtil.h"
#include "rtm/RTObject.h"

namespace RTC {

namespace {

double readRate(const coil::Properties& props) {
  double rate = 1000.0;
  // Written as !(rate > 0.0) so that NaN is rejected too. Since the period is 1.0 / rate, text
  // such as "0" or "abc" falls back to 1000, a period of 1 ms.
  if (!coil::stringTo(rate, props.getProperty("exec_cxt.periodic.rate", "1000").c_str()) || !(rate > 0.0))
    rate = 1000.0;
  return rate;
}

double readTimeout(const coil::Properties& props) {
  double timeout = 0.5;
  // Unlike the rate, a timeout of zero is accepted; negative, NaN or unreadable text gives 0.5.
  if (!coil::stringTo(timeout, props.getProperty("exec_cxt.transition_timeout", "0.5").c_str()) ||
      !(timeout >= 0.0))
    timeout = 0.5;
  return timeout;
}

// Default stream formatting keeps six significant digits: 0.5 stays "0.5", while 1234567 becomes
// "1.23457e+06".
std::string rateText(double rate) {
  std::ostringstream out;
  out << rate;
  return out.str();
}

}  // namespace

PeriodicExecutionContext::PeriodicExecutionContext(RTObject_impl& owner, UniqueId handle,
                                                   const coil::Properties& props)
    : owner_(owner),
      handle_(handle),
      machine_(owner, handle),
      syncTransition_(coil::toBool(props.getProperty("exec_cxt.sync_transition", "YES"), true)),
      transitionTimeout_(readTimeout(props)),
      rate_(readRate(props)) {}

// The owner may be half destroyed by now: the thread ends without a shutdown callback.
PeriodicExecutionContext::~PeriodicExecutionContext() { stopThread(); }

bool PeriodicExecutionContext::onContextThread() const {
  // start() assigns thread_ and stopThread() moves it out, hence the lock. An empty handle has an
  // id that matches no thread, so the answer is then false.
  std::lock_guard<std::mutex> lock(mutex_);
  return thread_.get_id() == std::this_thread::get_id();
}

void PeriodicExecutionContext::waitForTransition() {
  // The context thread is the one that steps the machine; if it waited here, the transition could
  // not proceed.
  if (onContextThread()) return;
  // In slices, so that a context stopped meanwhile (which handles nothing more) ends the wait.
  while (is_running() && !machine_.waitUntilIdle(0.1)) {
  }
}

void PeriodicExecutionContext::setOwnerReference(RTObject_ptr owner) {
  std::lock_guard<std::mutex> lock(mutex_);
  ownerRef_ = RTObject::_duplicate(owner);
}

bool PeriodicExecutionContext::isOwner(LightweightRTObject_ptr comp) {
  RTObject_var owner;
  {
    // Takes a counted copy, so the comparison below runs unlocked and survives a concurrent
    // setOwnerReference().
    std::lock_guard<std::mutex> lock(mutex_);
    owner = RTObject::_duplicate(ownerRef_.in());
  }
  if (CORBA::is_nil(comp) || CORBA::is_nil(owner)) return false;
  return owner->_is_equivalent(comp);
}

ReturnCode_t PeriodicExecutionContext::post(ComponentStateMachine::Request request, LifeCycleState from) {
  return machine_.request(request, from, syncTransition_, transitionTimeout_);
}

void PeriodicExecutionContext::run() {
  auto next = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(mutex_);
  while (running_) {
    lock.unlock();
    machine_.step();
    lock.lock();
    // Counting from the previous deadline absorbs the step's own time: at rate 100, a 3 ms step
    // leaves a wait of about 7 ms. The rate is read afresh in each cycle, under the lock.
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate_));
    const auto now = std::chrono::steady_clock::now();
    // After an overlong step, start counting periods afresh instead of running to catch up.
    if (next < now) next = now;
    wake_.wait_until(lock, next, [&] { return !running_; });
  }
}

CORBA::Boolean PeriodicExecutionContext::is_running() {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_;
}

ReturnCode_t PeriodicExecutionContext::start() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) return PRECONDITION_NOT_MET;
  }
  // Callback and initial state change precede the thread, so the first step finds both done. On a
  // restart the machine keeps a state other than CREATED_STATE.
  owner_.on_startup(handle_);
  if (machine_.state() == CREATED_STATE) machine_.setState(INACTIVE_STATE);
  std::lock_guard<std::mutex> lock(mutex_);
  // run() first takes mutex_, so the new thread cannot look at running_ or make a step before
  // thread_ has been assigned; onContextThread() is then right from the first step.
  running_ = true;
  thread_ = std::thread([this] { run(); });
  return RTC_OK;
}

// Not for the context thread, which would be joining itself; stop() turns that case away first.
bool PeriodicExecutionContext::stopThread() {
  std::thread finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return false;
    running_ = false;
    // Moving the handle out lets a single caller join. The join happens after unlocking because
    // run() needs mutex_ to see the cleared flag and leave.
    finished = std::move(thread_);
  }
  wake_.notify_all();
  if (finished.joinable()) finished.join();
  return true;
}

ReturnCode_t PeriodicExecutionContext::stop() {
  if (onContextThread()) return PRECONDITION_NOT_MET;
  if (!stopThread()) return PRECONDITION_NOT_MET;
  // The thread has been joined, so no step overlaps the shutdown callback.
  owner_.on_shutdown(handle_);
  return RTC_OK;
}

CORBA::Double PeriodicExecutionContext::get_rate() {
  std::lock_guard<std::mutex> lock(mutex_);
  return rate_;
}

ReturnCode_t PeriodicExecutionContext::set_rate(CORBA::Double rate) {
  if (!(rate > 0.0)) return BAD_PARAMETER;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    rate_ = rate;
  }
  wake_.notify_all();
  // Called unlocked, so the owner may query get_rate() from the callback.
  owner_.on_rate_changed(handle_);
  return RTC_OK;
}

ReturnCode_t PeriodicExecutionContext::add_component(LightweightRTObject_ptr) { throw CORBA::NO_IMPLEMENT(); }

ReturnCode_t PeriodicExecutionContext::remove_component(LightweightRTObject_ptr) { throw CORBA::NO_IMPLEMENT(); }

ReturnCode_t PeriodicExecutionContext::activate_component(LightweightRTObject_ptr comp) {
  if (!isOwner(comp)) return BAD_PARAMETER;
  return activateOwner();
}

ReturnCode_t PeriodicExecutionContext::deactivate_component(LightweightRTObject_ptr comp) {
  if (!isOwner(comp)) return BAD_PARAMETER;
  return deactivateOwner();
}

ReturnCode_t PeriodicExecutionContext::reset_component(LightweightRTObject_ptr comp) {
  if (!isOwner(comp)) return BAD_PARAMETER;
  return resetOwner();
}

LifeCycleState PeriodicExecutionContext::get_component_state(LightweightRTObject_ptr comp) {
  // A nil or foreign reference reads as CREATED_STATE instead of raising an error.
  if (!isOwner(comp)) return CREATED_STATE;
  return machine_.state();
}

ExecutionKind PeriodicExecutionContext::get_kind() { return PERIODIC; }

ExecutionContextProfile* PeriodicExecutionContext::get_profile() {
  // The caller owns the returned profile, as CORBA requires for returned structures of this kind.
  ExecutionContextProfile* profile = new ExecutionContextProfile();
  std::lock_guard<std::mutex> lock(mutex_);
  profile->kind = PERIODIC;
  profile->rate = rate_;
  profile->owner = RTObject::_duplicate(ownerRef_.in());
  NVUtil::appendString(profile->properties, "sync_transition", syncTransition_ ? "YES" : "NO");
  NVUtil::appendString(profile->properties, "transition_timeout", rateText(transitionTimeout_).c_str());
  NVUtil::appendString(profile->properties, "type", "PeriodicExecutionContext");
  NVUtil::appendString(profile->properties, "rate", rateText(rate_).c_str());
  NVUtil::appendString(profile->properties, "name", "");
  return profile;
}

}  // namespace RTC
