#include "rtm/NamingManager.h"

#include <iostream>

#include "rtm/NameFormat.h"

namespace RTC {

namespace {

CosNaming::Name toName(const std::vector<std::pair<std::string, std::string>>& parts, size_t count) {
  CosNaming::Name name;
  name.length(static_cast<CORBA::ULong>(count));
  for (size_t i = 0; i < count; ++i) {
    name[i].id = parts[i].first.c_str();
    name[i].kind = parts[i].second.c_str();
  }
  return name;
}

// The context at the first `depth` components, bound anew where missing.
CosNaming::NamingContext_ptr contextAt(CosNaming::NamingContext_ptr root,
                                       const std::vector<std::pair<std::string, std::string>>& parts,
                                       size_t depth) {
  CosNaming::NamingContext_var ctx = CosNaming::NamingContext::_duplicate(root);
  for (size_t i = 0; i < depth; ++i) {
    CosNaming::Name one = toName({parts[i]}, 1);
    CosNaming::NamingContext_var next;
    try {
      next = ctx->bind_new_context(one);
    } catch (const CosNaming::NamingContext::AlreadyBound&) {
      CORBA::Object_var obj = ctx->resolve(one);
      next = CosNaming::NamingContext::_narrow(obj);
      if (CORBA::is_nil(next)) throw CosNaming::NamingContext::NotFound();
    }
    ctx = next;
  }
  return ctx._retn();
}

}  // namespace

NamingManager::NamingManager(CORBA::ORB_ptr orb, const std::vector<std::string>& servers)
    : orb_(CORBA::ORB::_duplicate(orb)) {
  for (const std::string& address : servers) {
    if (address.empty()) continue;
    Server server;
    server.address = address.find(':') == std::string::npos ? address + ":2809" : address;
    servers_.push_back(std::move(server));
  }
}

void NamingManager::warn(Server& server, const char* what) {
  if (server.warned) return;
  server.warned = true;
  std::cerr << "warning: name server " << server.address << " " << what << "; the component runs without it"
            << std::endl;
}

bool NamingManager::resolve(Server& server) {
  if (!CORBA::is_nil(server.root)) return true;
  try {
    const std::string loc = "corbaloc:iiop:" + server.address + "/NameService";
    CORBA::Object_var obj = orb_->string_to_object(loc.c_str());
    server.root = CosNaming::NamingContext::_narrow(obj);
    if (CORBA::is_nil(server.root)) {
      warn(server, "is not a naming service");
      return false;
    }
    return true;
  } catch (const CORBA::Exception&) {
    warn(server, "does not answer");
    return false;
  }
}

bool NamingManager::bindObject(const std::string& path, CORBA::Object_ptr obj) {
  const auto parts = splitNamePath(path);
  if (parts.empty()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  bool bound = false;
  for (Server& server : servers_) {
    if (!resolve(server)) continue;
    try {
      CosNaming::NamingContext_var ctx = contextAt(server.root, parts, parts.size() - 1);
      ctx->rebind(toName({parts.back()}, 1), obj);
      bound = true;
    } catch (const CORBA::SystemException&) {
      server.root = CosNaming::NamingContext::_nil();
      warn(server, "does not answer");
    } catch (const CORBA::UserException&) {
      warn(server, ("refused the name " + path).c_str());
    }
  }
  return bound;
}

void NamingManager::unbindObject(const std::string& path) {
  const auto parts = splitNamePath(path);
  if (parts.empty()) return;
  std::lock_guard<std::mutex> lock(mutex_);
  for (Server& server : servers_) {
    if (CORBA::is_nil(server.root)) continue;
    try {
      server.root->unbind(toName(parts, parts.size()));
    } catch (const CORBA::Exception&) {
      // Already gone, or the server went away: nothing is left to clean up there.
    }
  }
}

}  // namespace RTC
