// RTC::Manager: the process's component manager. init reads the command line and the
// configuration file and starts the ORB; activateManager runs the module initialisation
// procedure (which registers factories and creates components), creates the components of
// "manager.components.precreate" and activates those of "manager.components.preactivation";
// runManager serves until SIGINT, SIGTERM, terminate, or the last component's exit. SIGINT and SIGTERM are caught from
// init on: one that arrives while a component is being created or activated lets that step
// finish, then the manager shuts down as from runManager.
//
// Configuration: "-f FILE" (a missing file is an error unless "-i"), else RTC_MANAGER_CONFIG,
// else ./rtc.conf if present; "-o key:value" (repeatable, applied last); "-p PORT" (listen on
// that port); "-h"; "-ORB..." options go to the ORB. The ORB's message size limit is raised
// ("-ORBgiopMaxMsgSize 2097152000") unless "corba.args" says otherwise, and incoming
// connections are bounded as rtm/ConnectionDefaults.h describes.
//
// Naming: every component is bound under "naming.formats" in every "corba.nameservers"
// server. With "naming.update.enable" (YES) the names are checked every
// "naming.update.interval" seconds (10) and bound again where a server lost them or came up
// late; "naming.update.rebind" (NO) also takes back a name another object has taken. When no
// name server takes a component at its creation, one line gives its reference (IOR);
// "naming.ior_file: FILE" (%n and the other naming codes expand) also writes it to FILE.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "coil/Properties.h"
#include "rtm/Factory.h"
#include "rtm/RTC.h"
#include "rtm/RTObject.h"

namespace RTC {

class NamingManager;
class PeriodicTask;
class SignalWatcher;

class Manager {
 public:
  using ModuleInitProc = void (*)(Manager*);

  // Creates the manager on the first call (later calls return it); exits the process with
  // status 2 and a message for a bad command line or configuration file, 0 after "-h".
  static Manager* init(int argc, char** argv);
  static Manager& instance();
  // Shuts the manager down (as SIGINT does) and waits for a non-blocking runManager to end.
  static void terminate();

  void setModuleInitProc(ModuleInitProc proc) { initProc_ = proc; }
  // Runs the module initialisation procedure, creates the components named by
  // "manager.components.precreate", then activates those of "manager.components.preactivation".
  bool activateManager();
  // Serves until shutdown; with `no_block`, on a thread of its own and returns at once.
  void runManager(bool no_block = false);
  bool registerFactory(coil::Properties& profile, RtcNewFunc new_func, RtcDeleteFunc delete_func);
  // "impl_id" or "impl_id?key=value&key=value"; nullptr when no factory matches or the
  // component fails to initialise.
  RTObject_impl* createComponent(const char* comp_args);
  std::vector<RTObject_impl*> getComponents();
  RTObject_impl* getComponent(const char* instance_name);

  CORBA::ORB_ptr getORB() { return orb_.in(); }
  PortableServer::POA_ptr getPOA() { return poa_.in(); }
  coil::Properties& getConfig() { return config_; }

  // Called by a component's exit(): its objects are gone; the manager deletes it and, when
  // no component remains and "manager.shutdown_on_nortcs" is YES, shuts down.
  void notifyFinalized(RTObject_impl* comp);
  // Asks the serving loop to shut down (used by the signal handler's thread and terminate).
  void requestShutdown();
  // SIGINT or SIGTERM: every component exits, then the shutdown is asked for.
  void exitOnSignal();

  ~Manager();

 private:
  struct Factory {
    coil::Properties profile;
    RtcNewFunc newFunc;
    RtcDeleteFunc deleteFunc;
    int nextNumber = 0;
    int instances = 0;
  };
  struct Entry {
    RTObject_impl* component;
    Factory* factory;
  };

  explicit Manager(const coil::Properties& config);
  void initORB(const std::vector<std::string>& orb_args);
  // os.*, corba.id and the endpoints the ORB really listens on, for every component's profile.
  void publishProcessProperties();
  // "manager.components.precreate": "TYPE" or "TYPE?instance_name=NAME&key=value", comma-separated.
  void precreateComponents();
  void preactivateComponents();
  bool shutdownRequested();
  // With "manager.components.naming_policy: ns_unique", whether the instance numbered
  // `number` would take a name a running component of another process holds.
  bool numberTaken(const coil::Properties& props, int number);
  void registerComponent(RTObject_impl* comp, const std::vector<std::string>& paths);
  void unregisterComponent(RTObject_impl* comp);
  void serve();
  void shutdown();
  void destroyComponent(RTObject_impl* comp, bool finalize);
  Factory* findFactory(const std::string& implementation_id);

  coil::Properties config_;
  ModuleInitProc initProc_ = nullptr;
  CORBA::ORB_var orb_;
  PortableServer::POA_var poa_;
  std::unique_ptr<SignalWatcher> signals_;
  std::unique_ptr<NamingManager> naming_;
  // Declared after naming_, which it uses, so that it is destroyed first.
  std::unique_ptr<PeriodicTask> namingUpdates_;
  std::vector<std::unique_ptr<Factory>> factories_;
  std::recursive_mutex componentsMutex_;
  std::vector<Entry> components_;
  std::mutex loopMutex_;
  std::condition_variable loopWake_;
  std::vector<RTObject_impl*> finalized_;
  bool shutdownRequested_ = false;
  bool shutDown_ = false;
  std::mutex shutdownMutex_;
  std::thread loopThread_;
};

}  // namespace RTC
