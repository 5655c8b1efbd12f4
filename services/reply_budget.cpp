/*
 * Admits reservations in ticket order against a byte limit. Reserve queues a ticket, waits until
 * it is first and fits, and returns a Share whose destruction calls GiveBack, which wakes the
 * queue. The budget must outlive its shares, as they keep a plain pointer to it.
 */
#include "services/reply_budget.h"

#include <omniORB4/CORBA.h>

#include <algorithm>
#include <utility>

#include "services/reply_size.h"

namespace atlas {


ReplyBudget::Share::Share(Share&& other) noexcept
    : budget(std::exchange(other.budget, nullptr)), bytes(std::exchange(other.bytes, 0)) {}

ReplyBudget::Share& ReplyBudget::Share::operator=(Share&& other) noexcept {
  if (this != &other) {
    if (budget != nullptr) budget->GiveBack(bytes);
    budget = std::exchange(other.budget, nullptr);
    bytes = std::exchange(other.bytes, 0);
  }
  return *this;
}

ReplyBudget::Share::~Share() {
  if (budget != nullptr) budget->GiveBack(bytes);
}

ReplyBudget::ReplyBudget(ReplyBudgetLimits budgetLimits) : limits(budgetLimits) {}

ReplyBudget::Share ReplyBudget::Reserve(std::uint64_t bytes) {
  if (bytes == 0) return Share();
  if (bytes > limits.bytes) throw CORBA::IMP_LIMIT(kMinorPastReplyBudget, CORBA::COMPLETED_NO);
  std::unique_lock<std::mutex> guard(lock);
  const std::uint64_t ticket = nextTicket++;
  queue.push_back(ticket);
  // With 400 of 512 MiB reserved, a request for 200 waits, and a later one for 10 waits behind it.
  // Once 100 come back, 300 + 200 fits, then 500 + 10.
  const bool granted =
      changed.wait_for(guard, limits.wait, [&] { return queue.front() == ticket && reserved + bytes <= limits.bytes; });
  queue.erase(std::find(queue.begin(), queue.end(), ticket));
  // Whether granted or given up, the next in line may now fit.
  changed.notify_all();
  if (!granted) throw CORBA::NO_RESOURCES(kMinorReplyBudgetBusy, CORBA::COMPLETED_NO);
  reserved += bytes;
  return Share(this, bytes);
}

std::size_t ReplyBudget::Waiting() const {
  std::lock_guard<std::mutex> guard(lock);
  return queue.size();
}

void ReplyBudget::GiveBack(std::uint64_t bytes) {
  {
    std::lock_guard<std::mutex> guard(lock);
    reserved -= bytes;
  }
  changed.notify_all();
}

}  // namespace atlas
