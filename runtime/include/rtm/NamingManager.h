// RTC::NamingManager: binds component references in every configured name server
// ("corba.nameservers", comma-separated host:port), keeps them bound while the process runs,
// and unbinds them at exit. It remembers every name it bound, so that update() can bind them
// again in a name server that was restarted or came up late; at exit it unbinds only a name
// that still refers to its own object, never a name another process has taken since.
// A name server that does not answer gives one warning line per outage on standard error.
//
//   RTC::NamingManager naming(orb, {"127.0.0.1:2809"}, /*rebind_foreign=*/false);
//   naming.bindObject("host.host_cxt/Comp0.rtc", ref);
//   naming.update();  // periodically, from a thread of its own
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <omniORB4/CORBA.h>
#include <omniORB4/Naming.hh>

namespace RTC {

class NamingManager {
 public:
  // With `rebind_foreign`, update() also takes back a name that now refers to another object.
  NamingManager(CORBA::ORB_ptr orb, const std::vector<std::string>& servers, bool rebind_foreign);
  // Remembers `obj` at `path` ("a.host_cxt/b.rtc") and binds it, creating the contexts, in
  // every server that answers. Returns whether at least one server took it.
  bool bindObject(const std::string& path, CORBA::Object_ptr obj);
  // Forgets `path` and unbinds it in every server where it still refers to the remembered object.
  void unbindObject(const std::string& path);
  // Checks every server once: a server that answers again gets every remembered name bound
  // anew; in one that kept answering, a missing name is bound again (and, with rebind_foreign,
  // one that refers to another object).
  void update();
  // Whether some server holds `path` for an object that answers: a name another process's
  // running component holds. A name left behind by an ended process does not count.
  bool isHeldByLiveObject(const std::string& path);
  // The servers tried, "host:port" comma-separated.
  std::string serverList() const;

 private:
  struct Server {
    std::string address;
    CosNaming::NamingContext_var root;
    // Set while the server is known not to answer, so that an outage is reported once.
    bool warned = false;
    std::set<std::string> takenBack;
  };
  struct Binding {
    std::string path;
    CORBA::Object_var object;
  };

  bool resolve(Server& server);
  bool bindIn(Server& server, const Binding& binding);
  // Binds what is missing (or foreign) in a server that answered before; false when it stopped answering.
  bool repair(Server& server);
  void lost(Server& server);
  void warn(Server& server, const std::string& what);

  CORBA::ORB_var orb_;
  const bool rebindForeign_;
  std::mutex mutex_;
  std::vector<Server> servers_;
  std::vector<Binding> bindings_;
};

}  // namespace RTC
