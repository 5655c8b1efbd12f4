// ReplySendScope: keeps what a reply depends on until omniORB has sent it.
//
// For a request from a peer, omniORB runs the operation inside the servant's _dispatch, then
// marshals and sends the reply and frees it, all before _dispatch returns, on the same thread.
// A servant wraps that in DispatchUntilSent; what its operation hands to HoldUntilSent lives
// until the reply has left: a window's share of the reply budget, or the buffers an area reply's
// sequences point into. An in-process call never passes through _dispatch: there is no scope,
// and what is handed over goes at once, as the caller then owns a reply that must not depend
// on it. Scopes nest; the innermost one holds.
//
//   CORBA::Boolean MyServant::_dispatch(omniCallHandle& handle) {
//     return DispatchUntilSent(handle, [&] { return POA_Zirn::AbsoluteMapService::_dispatch(handle); });
//   }
#pragma once

#include <omniORB4/CORBA.h>

#include <functional>
#include <memory>
#include <vector>

namespace atlas {

class ReplySendScope {
 public:
  ReplySendScope();
  ~ReplySendScope();
  ReplySendScope(const ReplySendScope&) = delete;
  ReplySendScope& operator=(const ReplySendScope&) = delete;

  // Whether this thread runs inside a scope, so that a reply may depend on what it holds.
  static bool Open();
  // Keeps `kept` until this thread's innermost scope ends; without a scope it goes at once.
  static void HoldUntilSent(std::shared_ptr<const void> kept);

 private:
  ReplySendScope* outer;
  std::vector<std::shared_ptr<const void>> held;
};

// Runs `dispatch` (the skeleton's _dispatch) inside a scope when `handle` carries a request from
// a peer, and without one for an in-process call.
CORBA::Boolean DispatchUntilSent(omniCallHandle& handle, const std::function<CORBA::Boolean()>& dispatch);

}  // namespace atlas
