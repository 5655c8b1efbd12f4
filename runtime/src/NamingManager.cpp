/*
 * Keeps names bound in a set of name servers while those servers come and go. bindings_ lists the
 * names wanted: bindObject() adds to it and binds at once where it can, and update(), run
 * periodically, repairs the servers already resolved and fills those that answer again. A server's
 * root is nil until it is resolved, and a system exception while binding or repairing sets it back
 * to nil. mutex_ is held through the remote calls, so one slow server delays other callers.
 */
#include "rtm/NamingManager.h"

#include <iostream>

#include "rtm/NameFormat.h"

namespace RTC {

namespace {

// A name server that has stopped (but still holds its port) must not hold up the component:
// every naming call gives up after this many milliseconds.
constexpr CORBA::ULong kNamingCallTimeout = 3000;

using NameParts = std::vector<std::pair<std::string, std::string>>;

// Takes count parts starting at first, so one list can yield the full name, a single step or the
// last part.
CosNaming::Name toName(const NameParts& parts, size_t first, size_t count) {
  CosNaming::Name name;
  name.length(static_cast<CORBA::ULong>(count));
  for (size_t i = 0; i < count; ++i) {
    name[i].id = parts[first + i].first.c_str();
    name[i].kind = parts[first + i].second.c_str();
  }
  return name;
}

CosNaming::Name fullName(const NameParts& parts) { return toName(parts, 0, parts.size()); }

// The timeout belongs to the reference it is set on, so a newly obtained context needs its own.
// Ownership passes straight through.
CosNaming::NamingContext_ptr bounded(CosNaming::NamingContext_ptr ctx) {
  if (!CORBA::is_nil(ctx)) omniORB::setClientCallTimeout(ctx, kNamingCallTimeout);
  return ctx;
}

// The context at the first `depth` components, bound anew where missing.
CosNaming::NamingContext_ptr contextAt(CosNaming::NamingContext_ptr root, const NameParts& parts, size_t depth) {
  CosNaming::NamingContext_var ctx = CosNaming::NamingContext::_duplicate(root);
  for (size_t i = 0; i < depth; ++i) {
    CosNaming::Name one = toName(parts, i, 1);
    CosNaming::NamingContext_var next;
    // Creating first and resolving on AlreadyBound leaves no gap between a check and the creation
    // in which another process could add the context.
    try {
      next = bounded(ctx->bind_new_context(one));
    } catch (const CosNaming::NamingContext::AlreadyBound&) {
      CORBA::Object_var obj = ctx->resolve(one);
      next = bounded(CosNaming::NamingContext::_narrow(obj));
      // NotFound is a user exception, so bindIn() reports a refused name and does not count the
      // server as lost.
      if (CORBA::is_nil(next)) throw CosNaming::NamingContext::NotFound();
    }
    ctx = next;
  }
  return ctx._retn();
}

}  // namespace

NamingManager::NamingManager(CORBA::ORB_ptr orb, const std::vector<std::string>& servers, bool rebind_foreign)
    : orb_(CORBA::ORB::_duplicate(orb)), rebindForeign_(rebind_foreign) {
  for (const std::string& address : servers) {
    if (address.empty()) continue;
    Server server;
    // A plain host becomes host:2809, while host:2810 stays as given.
    server.address = address.find(':') == std::string::npos ? address + ":2809" : address;
    servers_.push_back(std::move(server));
  }
}

std::string NamingManager::serverList() const {
  std::string out;
  for (const Server& server : servers_) out += (out.empty() ? "" : ",") + server.address;
  return out;
}

// Warns once per outage: the flag is cleared when binding succeeds again.
void NamingManager::warn(Server& server, const std::string& what) {
  if (server.warned) return;
  server.warned = true;
  std::cerr << "warning: name server " << server.address << " " << what << "; the component runs without it"
            << std::endl;
}

void NamingManager::lost(Server& server) {
  server.root = CosNaming::NamingContext::_nil();
  warn(server, "does not answer");
}

// A known root is returned without asking the server, so true does not mean that it still answers.
bool NamingManager::resolve(Server& server) {
  if (!CORBA::is_nil(server.root)) return true;
  try {
    const std::string loc = "corbaloc:iiop:" + server.address + "/NameService";
    CORBA::Object_var obj = orb_->string_to_object(loc.c_str());
    // Set before _narrow, which may itself call the server.
    omniORB::setClientCallTimeout(obj, kNamingCallTimeout);
    server.root = bounded(CosNaming::NamingContext::_narrow(obj));
    if (CORBA::is_nil(server.root)) {
      warn(server, "is not a naming service");
      return false;
    }
    return true;
  } catch (const CORBA::Exception&) {
    lost(server);
    return false;
  }
}

// A binding alone is not enough: its object must also answer that it exists, so names left behind
// by a dead process can be reused.
bool NamingManager::isHeldByLiveObject(const std::string& path) {
  const NameParts parts = splitNamePath(path);
  if (parts.empty()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  for (Server& server : servers_) {
    if (!resolve(server)) continue;
    try {
      CORBA::Object_var obj = server.root->resolve(fullName(parts));
      omniORB::setClientCallTimeout(obj, kNamingCallTimeout);
      if (!CORBA::is_nil(obj) && !obj->_non_existent()) return true;
    } catch (const CosNaming::NamingContext::NotFound&) {
      // Free in this server.
    } catch (const CORBA::Exception&) {
      // A name whose object does not answer is free to take.
    }
  }
  return false;
}

// Needs a non-nil root and a path with at least one part, since parts.size() - 1 would wrap at
// zero; bindObject() keeps empty paths out of bindings_. rebind replaces whatever object holds the
// name.
bool NamingManager::bindIn(Server& server, const Binding& binding) {
  const NameParts parts = splitNamePath(binding.path);
  try {
    CosNaming::NamingContext_var ctx = contextAt(server.root, parts, parts.size() - 1);
    ctx->rebind(toName(parts, parts.size() - 1, 1), binding.object);
    return true;
  } catch (const CORBA::SystemException&) {
    lost(server);
  } catch (const CORBA::UserException&) {
    std::cerr << "warning: name server " << server.address << " refused the name " << binding.path << std::endl;
  }
  return false;
}

bool NamingManager::bindObject(const std::string& path, CORBA::Object_ptr obj) {
  const NameParts parts = splitNamePath(path);
  if (parts.empty()) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before a server is tried, so that update() can bind it later even if none answers
  // now.
  bindings_.push_back(Binding{path, CORBA::Object::_duplicate(obj)});
  bool bound = false;
  for (Server& server : servers_) {
    if (!resolve(server)) continue;
    try {
      CORBA::Object_var current = server.root->resolve(fullName(parts));
      if (!current->_is_equivalent(obj))
        std::cerr << "warning: name server " << server.address << ": " << path
                  << " referred to another object; it now refers to this component" << std::endl;
    } catch (const CORBA::Exception&) {
      // Not bound yet (the usual case), or the server failed: binding tells which.
    }
    if (!bindIn(server, bindings_.back())) continue;
    server.warned = false;
    bound = true;
  }
  return bound;
}

// The binding is dropped from the list first, so update() will not restore it. Servers without a
// root are passed over with no attempt to reach them.
void NamingManager::unbindObject(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  Binding binding;
  for (auto it = bindings_.begin(); it != bindings_.end(); ++it) {
    if (it->path != path) continue;
    binding = *it;
    bindings_.erase(it);
    break;
  }
  if (CORBA::is_nil(binding.object)) return;
  const CosNaming::Name name = fullName(splitNamePath(path));
  for (Server& server : servers_) {
    if (CORBA::is_nil(server.root)) continue;
    try {
      CORBA::Object_var current = server.root->resolve(name);
      // Another process may have taken the name since: its binding is not ours to remove.
      if (current->_is_equivalent(binding.object)) server.root->unbind(name);
    } catch (const CORBA::Exception&) {
      // Already gone, or the server went away: nothing is left to clean up there.
    }
  }
}

// The server must have a root. Missing names are bound again; names that refer to another object
// are taken back only if rebindForeign_ is set.
bool NamingManager::repair(Server& server) {
  for (const Binding& binding : bindings_) {
    const CosNaming::Name name = fullName(splitNamePath(binding.path));
    try {
      CORBA::Object_var current = server.root->resolve(name);
      if (current->_is_equivalent(binding.object) || !rebindForeign_) continue;
      if (!bindIn(server, binding)) return false;
      // takenBack limits the message to the first time for a name on this server.
      if (server.takenBack.insert(binding.path).second)
        std::cerr << "warning: name server " << server.address << ": " << binding.path
                  << " referred to another object; bound to this component again" << std::endl;
    } catch (const CosNaming::NamingContext::NotFound&) {
      // NotFound derives from UserException, so this handler has to come before that one.
      if (!bindIn(server, binding)) return false;
      std::cerr << "name server " << server.address << " had lost " << binding.path << ": bound it again"
                << std::endl;
    } catch (const CORBA::UserException&) {
      // The path runs through something that is not a context: someone else's name, left alone.
    } catch (const CORBA::SystemException&) {
      lost(server);
      return false;
    }
  }
  return true;
}

void NamingManager::update() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (bindings_.empty()) return;
  for (Server& server : servers_) {
    if (!CORBA::is_nil(server.root)) {
      repair(server);
      continue;
    }
    if (!resolve(server)) continue;
    // A server that answers again (restarted, or up at last) is given every name anew.
    bool bound = true;
    // Once one bind fails the rest are skipped, because lost() may have made the root nil.
    for (const Binding& binding : bindings_) bound = bound && bindIn(server, binding);
    if (!bound) continue;
    server.warned = false;
    for (const Binding& binding : bindings_)
      std::cerr << "name server " << server.address << " answers: bound " << binding.path << std::endl;
  }
}

}  // namespace RTC
