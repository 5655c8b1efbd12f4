/*
 * Tracks the current thread's open scopes as a linked chain, so that a servant's operation can
 * reach the scope its _dispatch opened without being passed it.
 */
#include "services/reply_send_scope.h"

#include <omniORB4/callHandle.h>

#include <utility>

namespace atlas {

namespace {

thread_local ReplySendScope* innermostScope = nullptr;

}  // namespace

ReplySendScope::ReplySendScope() : outer(innermostScope) { innermostScope = this; }

// The outer scope is restored before `held` is destroyed, since members go after the destructor's
// body.
ReplySendScope::~ReplySendScope() { innermostScope = outer; }

bool ReplySendScope::Open() { return innermostScope != nullptr; }

void ReplySendScope::HoldUntilSent(std::shared_ptr<const void> kept) {
  if (innermostScope != nullptr) innermostScope->held.push_back(std::move(kept));
}

CORBA::Boolean DispatchUntilSent(omniCallHandle& handle, const std::function<CORBA::Boolean()>& dispatch) {
  if (handle.iop_s() == nullptr) return dispatch();
  const ReplySendScope untilSent;
  return dispatch();
}

}  // namespace atlas
