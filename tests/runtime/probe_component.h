// RuntimeProbe: the runtime tests' component. It records every callback with the thread that
// ran it, binds three parameters ("text", "number", "flag") through a locking converter,
// fails the callback named by its "fail" parameter (or exits in it, for "exit@<callback>"), provides RuntimeTest::Probe on port
// "service" and requires one on port "client". A positive "activation_delay" (milliseconds)
// makes onActivated print "activating <name>" and take that long; onDeactivated prints
// "deactivated <name>" (tests of a separate process see the callbacks only on its output).
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <rtm/CorbaPort.h>
#include <rtm/DataFlowComponentBase.h>
#include <rtm/Manager.h>

#include "probe.hh"

namespace atlas::runtime_test {

struct CallbackEvent {
  std::string name;
  std::thread::id thread;
};

class RuntimeProbe;

class ProbeSVC_impl : public virtual POA_RuntimeTest::Probe {
 public:
  explicit ProbeSVC_impl(RuntimeProbe& owner) : owner_(owner) {}
  char* name() override;
  char* value(const char* param) override;
  char* peerName() override;
  char* events() override;

 private:
  RuntimeProbe& owner_;
};

class RuntimeProbe : public RTC::DataFlowComponentBase {
 public:
  explicit RuntimeProbe(RTC::Manager* manager);
  ~RuntimeProbe() override;

  RTC::ReturnCode_t onInitialize() override;
  RTC::ReturnCode_t onFinalize() override;
  RTC::ReturnCode_t onStartup(RTC::UniqueId id) override;
  RTC::ReturnCode_t onShutdown(RTC::UniqueId id) override;
  RTC::ReturnCode_t onActivated(RTC::UniqueId id) override;
  RTC::ReturnCode_t onDeactivated(RTC::UniqueId id) override;
  RTC::ReturnCode_t onExecute(RTC::UniqueId id) override;
  RTC::ReturnCode_t onAborting(RTC::UniqueId id) override;
  RTC::ReturnCode_t onError(RTC::UniqueId id) override;
  RTC::ReturnCode_t onReset(RTC::UniqueId id) override;
  RTC::ReturnCode_t onStateUpdate(RTC::UniqueId id) override;
  RTC::ReturnCode_t onRateChanged(RTC::UniqueId id) override;

  std::vector<CallbackEvent> events() const;
  // The events of the probe destroyed last, kept when it was deleted, and how many probes
  // have been deleted so far.
  static std::vector<CallbackEvent> eventsOfLastDestroyed();
  static int destroyed();
  // The bound variable's current text, read under the converter's lock.
  std::string value(const std::string& param) const;
  // How many times a converter wrote one of the bound variables.
  static int conversions();
  // The thread of the latest converter write.
  static std::thread::id lastConversionThread();
  // The "text" variable as onActivated last saw it.
  std::string textAtActivation() const;
  RTC::CorbaConsumer<RuntimeTest::Probe>& client() { return clientConsumer_; }

 private:
  // Logs the callback and answers RTC_ERROR when the "fail" parameter names it.
  RTC::ReturnCode_t record(const char* callback, bool periodic = false);
  bool seenSinceTransition(const std::string& callback) const;

  std::string text_;
  double number_ = 0.0;
  bool flag_ = false;
  std::string fail_;
  int activationDelay_ = 0;
  std::string textAtActivation_;
  RTC::CorbaPort servicePort_;
  RTC::CorbaPort clientPort_;
  ProbeSVC_impl probe_;
  RTC::CorbaConsumer<RuntimeTest::Probe> clientConsumer_;
  mutable std::mutex eventsMutex_;
  std::vector<CallbackEvent> events_;
};

// Registers the RuntimeProbe factory with `manager`.
void RuntimeProbeInit(RTC::Manager* manager);

}  // namespace atlas::runtime_test
