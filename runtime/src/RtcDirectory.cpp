/*
 * Lists the components registered in a CORBA naming service. listComponents finds the root
 * context, walk fetches one context's bindings in batches of 100, and collectBindings records the
 * entries of kind "rtc" and calls walk again for each subcontext, so paths grow on the way down.
 */
#include "rtm/RtcDirectory.h"

#include <omniORB4/Naming.hh>

namespace RTC {

namespace {

// Id "Arm0" with kind "rtc" becomes "Arm0.rtc"; an empty kind adds no dot.
std::string componentText(const CosNaming::NameComponent& c) {
  std::string text = c.id.in();
  if (c.kind.in()[0] != '\0') text += std::string(".") + c.kind.in();
  return text;
}

void collectBindings(const CosNaming::BindingList& bindings, CosNaming::NamingContext_ptr ctx,
                     const std::string& prefix, int depth, std::vector<DirectoryEntry>& out);

void walk(CosNaming::NamingContext_ptr ctx, const std::string& prefix, int depth, std::vector<DirectoryEntry>& out) {
  // Guards against naming graphs that loop back on themselves.
  if (depth > 16) return;
  CosNaming::BindingList_var bindings;
  CosNaming::BindingIterator_var it;
  ctx->list(100, bindings.out(), it.out());
  collectBindings(bindings.in(), ctx, prefix, depth, out);
  // The iterator is nil when the first batch held everything.
  if (CORBA::is_nil(it)) return;
  CosNaming::BindingList_var more;
  while (it->next_n(100, more.out())) collectBindings(more.in(), ctx, prefix, depth, out);
  // Frees the iterator, which lives in the name server.
  it->destroy();
}

void collectBindings(const CosNaming::BindingList& bindings, CosNaming::NamingContext_ptr ctx,
                     const std::string& prefix, int depth, std::vector<DirectoryEntry>& out) {
  for (CORBA::ULong i = 0; i < bindings.length(); ++i) {
    const CosNaming::Binding& b = bindings[i];
    if (b.binding_name.length() != 1) continue;
    // The separator is left out at the root: "Arm0.rtc" there, "lab/Arm0.rtc" inside "lab".
    const std::string path = prefix + (prefix.empty() ? "" : "/") + componentText(b.binding_name[0]);
    if (b.binding_type == CosNaming::ncontext) {
      try {
        CORBA::Object_var obj = ctx->resolve(b.binding_name);
        CosNaming::NamingContext_var sub = CosNaming::NamingContext::_narrow(obj);
        if (!CORBA::is_nil(sub)) walk(sub, path, depth + 1, out);
      } catch (const CORBA::Exception&) {
        // A context that vanished while walking has nothing to list.
      }
    } else if (std::string(b.binding_name[0].kind.in()) == "rtc") {
      try {
        DirectoryEntry entry;
        entry.path = path;
        entry.object = ctx->resolve(b.binding_name);
        out.push_back(entry);
      } catch (const CORBA::Exception&) {
        // Unbound between list and resolve: skip it.
      }
    }
  }
}

}  // namespace

// A name without a colon gets port 2809: "localhost" becomes
// "corbaloc:iiop:localhost:2809/NameService". Errors at the root reach the caller, whereas those
// inside subcontexts are swallowed.
std::vector<DirectoryEntry> listComponents(CORBA::ORB_ptr orb, const std::string& name_server) {
  const std::string address = name_server.find(':') == std::string::npos ? name_server + ":2809" : name_server;
  const std::string loc = "corbaloc:iiop:" + address + "/NameService";
  CORBA::Object_var obj = orb->string_to_object(loc.c_str());
  CosNaming::NamingContext_var root = CosNaming::NamingContext::_narrow(obj);
  if (CORBA::is_nil(root)) throw CORBA::BAD_PARAM();
  std::vector<DirectoryEntry> out;
  walk(root, "", 0, out);
  return out;
}

}  // namespace RTC
