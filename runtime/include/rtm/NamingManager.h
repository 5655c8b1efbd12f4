// RTC::NamingManager: binds component references in every configured name server
// ("corba.nameservers", comma-separated host:port) and unbinds them at exit. A name server
// that does not answer gives one warning line on the standard error stream.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <omniORB4/CORBA.h>
#include <omniORB4/Naming.hh>

namespace RTC {

class NamingManager {
 public:
  NamingManager(CORBA::ORB_ptr orb, const std::vector<std::string>& servers);
  // Rebinds `obj` at `path` ("a.host_cxt/b.rtc"), creating the contexts, in every server
  // that answers. Returns whether at least one server took it.
  bool bindObject(const std::string& path, CORBA::Object_ptr obj);
  void unbindObject(const std::string& path);

 private:
  struct Server {
    std::string address;
    CosNaming::NamingContext_var root;
    bool warned = false;
  };
  bool resolve(Server& server);
  void warn(Server& server, const char* what);

  CORBA::ORB_var orb_;
  std::mutex mutex_;
  std::vector<Server> servers_;
};

}  // namespace RTC
