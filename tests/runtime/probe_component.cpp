/*
 * Implements a component that logs its own callbacks and can be told through its parameters to
 * fail, exit or stall in them. The callbacks end in record(), which appends to events_ under
 * eventsMutex_ and then chooses the return code from fail_. The bound variables are written by
 * lockedConvert and read under the same process-wide valuesMutex(), from callbacks and from the
 * CORBA servant alike. The destructor copies the log into statics, so that it can be read after
 * the component is gone. RuntimeProbeInit has to run before a manager can create the component.
 */
#include "probe_component.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <sstream>

namespace atlas::runtime_test {

namespace {

// Keys and values alternate, and the lone last entry ends the table, so new pairs go above it. The
// conf.default values repeat the defaults given to bindParameter in onInitialize; change both
// together.
const char* const kProfile[] = {
    "implementation_id", "RuntimeProbe",
    "type_name", "RuntimeProbe",
    "description", "Runtime test component",
    "version", "1.0.0",
    "vendor", "atlas",
    "category", "Test",
    "activity_type", "PERIODIC",
    "kind", "DataFlowComponent",
    "max_instance", "0",
    "language", "C++",
    "lang_type", "compile",
    "conf.default.text", "hello",
    "conf.default.number", "1.5",
    "conf.default.flag", "no",
    "conf.default.fail", "",
    "conf.default.activation_delay", "0",
    "conf.__widget__.text", "text",
    "",
};

// The converters' lock: the probe service reads the variables from ORB threads.
std::mutex& valuesMutex() {
  static std::mutex mutex;
  return mutex;
}

// Atomic because conversions() reads it without taking valuesMutex().
std::atomic<int>& conversionCount() {
  static std::atomic<int> count{0};
  return count;
}

// Guarded by valuesMutex(); it equals no running thread until the first conversion.
std::thread::id& conversionThread() {
  static std::thread::id id;
  return id;
}

// The callbacks of the probe destroyed last: a test may not read a probe after it has exited,
// since the manager deletes it then.
std::mutex& destroyedMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<CallbackEvent>& destroyedEvents() {
  static std::vector<CallbackEvent> events;
  return events;
}

int& destroyedCount() {
  static int count = 0;
  return count;
}

// Holds the lock while the variable is written, so a reader can't meet a half-written string. The
// count rises before the text is parsed, so a rejected text counts too.
template <typename T>
bool lockedConvert(T& var, const char* text) {
  std::lock_guard<std::mutex> lock(valuesMutex());
  ++conversionCount();
  conversionThread() = std::this_thread::get_id();
  return coil::stringTo(var, text);
}

}  // namespace

// The caller of a CORBA operation frees the returned string, hence a copy made by string_dup here
// and in the other operations.
char* ProbeSVC_impl::name() { return CORBA::string_dup(owner_.getInstanceName()); }

char* ProbeSVC_impl::value(const char* param) { return CORBA::string_dup(owner_.value(param).c_str()); }

char* ProbeSVC_impl::peerName() {
  RuntimeTest::Probe_var peer = owner_.client()._ptr();
  // A nil reference means that no provider is connected; an empty name reports that without a
  // remote call.
  if (CORBA::is_nil(peer)) return CORBA::string_dup("");
  return peer->name();
}

char* ProbeSVC_impl::events() {
  std::string out;
  // Works on the copy that events() returns, so the log isn't locked while the names are joined,
  // for example into "onInitialize,onStartup".
  for (const CallbackEvent& e : owner_.events()) out += (out.empty() ? "" : ",") + e.name;
  return CORBA::string_dup(out.c_str());
}

RuntimeProbe::RuntimeProbe(RTC::Manager* manager)
    : RTC::DataFlowComponentBase(manager), servicePort_("service"), clientPort_("client"), probe_(*this) {}

// Takes destroyedMutex() first and eventsMutex_ second, inside events(); code that needs both has
// to keep this order.
RuntimeProbe::~RuntimeProbe() {
  std::lock_guard<std::mutex> lock(destroyedMutex());
  destroyedEvents() = events();
  ++destroyedCount();
}

std::vector<CallbackEvent> RuntimeProbe::eventsOfLastDestroyed() {
  std::lock_guard<std::mutex> lock(destroyedMutex());
  return destroyedEvents();
}

int RuntimeProbe::destroyed() {
  std::lock_guard<std::mutex> lock(destroyedMutex());
  return destroyedCount();
}

// Walks back from the newest entry, skipping the periodic names; the first other entry is the
// latest transition and ends the search. With onActivated, onExecute, onStateUpdate in the log,
// onExecute is found; once onDeactivated follows, it is not. The caller must hold eventsMutex_.
bool RuntimeProbe::seenSinceTransition(const std::string& callback) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
    if (it->name == callback) return true;
    if (it->name != "onExecute" && it->name != "onStateUpdate" && it->name != "onError") return false;
  }
  return false;
}

// The event is logged before the outcome is decided, so a failing callback still appears in the
// log. The two locks are taken one after the other, and neither is held when exit() is called.
RTC::ReturnCode_t RuntimeProbe::record(const char* callback, bool periodic) {
  {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    if (!periodic || !seenSinceTransition(callback))
      events_.push_back(CallbackEvent{callback, std::this_thread::get_id()});
  }
  std::string fail;
  {
    std::lock_guard<std::mutex> lock(valuesMutex());
    fail = fail_;
  }
  // With "exit@onExecute", onExecute calls exit() and still answers RTC_OK, since the whole text
  // differs from the callback's name.
  if (fail == std::string("exit@") + callback) exit();
  return fail == callback ? RTC::RTC_ERROR : RTC::RTC_OK;
}

RTC::ReturnCode_t RuntimeProbe::onInitialize() {
  servicePort_.registerProvider("probe", "RuntimeTest::Probe", probe_);
  clientPort_.registerConsumer("probe", "RuntimeTest::Probe", clientConsumer_);
  addPort(servicePort_);
  addPort(clientPort_);
  // A variable bound with another converter would be written without valuesMutex() and would not
  // be counted.
  bindParameter("text", text_, "hello", lockedConvert<std::string>);
  bindParameter("number", number_, "1.5", lockedConvert<double>);
  bindParameter("flag", flag_, "no", lockedConvert<bool>);
  bindParameter("fail", fail_, "", lockedConvert<std::string>);
  bindParameter("activation_delay", activationDelay_, "0", lockedConvert<int>);
  return record("onInitialize");
}

RTC::ReturnCode_t RuntimeProbe::onFinalize() {
  // Tests of a separate process see the finalisation only on its output.
  std::cout << "finalized " << getInstanceName() << std::endl;
  return record("onFinalize");
}
RTC::ReturnCode_t RuntimeProbe::onStartup(RTC::UniqueId) { return record("onStartup"); }
RTC::ReturnCode_t RuntimeProbe::onShutdown(RTC::UniqueId) { return record("onShutdown"); }
RTC::ReturnCode_t RuntimeProbe::onActivated(RTC::UniqueId) {
  int delay = 0;
  {
    std::lock_guard<std::mutex> lock(valuesMutex());
    textAtActivation_ = text_;
    // The delay is copied so that the sleep below runs unlocked; otherwise value() and new
    // conversions would block for the whole activation.
    delay = activationDelay_;
  }
  if (delay > 0) {
    // std::endl flushes the line before the sleep, so a waiting test can act while the activation
    // is still going on.
    std::cout << "activating " << getInstanceName() << std::endl;
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
  }
  return record("onActivated");
}
RTC::ReturnCode_t RuntimeProbe::onDeactivated(RTC::UniqueId) {
  std::cout << "deactivated " << getInstanceName() << std::endl;
  return record("onDeactivated");
}
RTC::ReturnCode_t RuntimeProbe::onAborting(RTC::UniqueId) { return record("onAborting"); }
RTC::ReturnCode_t RuntimeProbe::onReset(RTC::UniqueId) { return record("onReset"); }
RTC::ReturnCode_t RuntimeProbe::onRateChanged(RTC::UniqueId) { return record("onRateChanged"); }

// Periodic callbacks are recorded once after each transition, so that the log stays short.
RTC::ReturnCode_t RuntimeProbe::onExecute(RTC::UniqueId) { return record("onExecute", true); }
RTC::ReturnCode_t RuntimeProbe::onStateUpdate(RTC::UniqueId) { return record("onStateUpdate", true); }
RTC::ReturnCode_t RuntimeProbe::onError(RTC::UniqueId) { return record("onError", true); }

std::vector<CallbackEvent> RuntimeProbe::events() const {
  std::lock_guard<std::mutex> lock(eventsMutex_);
  return events_;
}

// Gives the converted value and not the configured text: "no" for "flag" reads back as "false". A
// name not listed here, such as "activation_delay", gives an empty string.
std::string RuntimeProbe::value(const std::string& param) const {
  std::lock_guard<std::mutex> lock(valuesMutex());
  std::ostringstream out;
  if (param == "text") out << text_;
  if (param == "number") out << number_;
  if (param == "flag") out << (flag_ ? "true" : "false");
  if (param == "fail") out << fail_;
  return out.str();
}

int RuntimeProbe::conversions() { return conversionCount(); }

std::thread::id RuntimeProbe::lastConversionThread() {
  std::lock_guard<std::mutex> lock(valuesMutex());
  return conversionThread();
}

std::string RuntimeProbe::textAtActivation() const {
  std::lock_guard<std::mutex> lock(valuesMutex());
  return textAtActivation_;
}

void RuntimeProbeInit(RTC::Manager* manager) {
  coil::Properties profile(kProfile);
  manager->registerFactory(profile, RTC::Create<RuntimeProbe>, RTC::Delete<RuntimeProbe>);
}

}  // namespace atlas::runtime_test
