// ReplyBudget: bounds the bytes of map window replies being built at once, so that concurrent
// large windows never ask the system for more memory together than the budget.
//
// A window reserves its cells' bytes before it allocates them and gives them back once the ORB
// has sent the reply and freed it (ReplySendScope), or, called in-process, when the reply is
// handed to the caller. The rule:
// - a reservation larger than the whole budget is refused at once: CORBA::IMP_LIMIT,
//   minor kMinorPastReplyBudget;
// - one that fits beside the bytes reserved now is granted at once, unless earlier reservations
//   wait: they are served first, in order, so that small windows never starve a large one;
// - otherwise it waits until enough is given back, at most `wait`; then CORBA::NO_RESOURCES,
//   minor kMinorReplyBudgetBusy, and the caller may ask again later;
// - a reservation of no bytes is granted at once.
//
//   ReplyBudget budget(ReplyBudgetLimits{});  // 512 MiB, waits of at most 10 s
//   const ReplyBudget::Share share = budget.Reserve(cells * sizeof(float));
//   ... allocate and fill the reply; the share gives its bytes back when it goes
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace atlas {

constexpr std::uint64_t kDefaultReplyBudgetBytes = std::uint64_t{512} << 20;
constexpr std::chrono::milliseconds kDefaultReplyBudgetWait{10000};

struct ReplyBudgetLimits {
  std::uint64_t bytes = kDefaultReplyBudgetBytes;
  std::chrono::milliseconds wait = kDefaultReplyBudgetWait;
};

class ReplyBudget {
 public:
  // Reserved bytes, given back when the share is destroyed.
  class Share {
   public:
    Share() = default;
    Share(Share&& other) noexcept;
    Share& operator=(Share&& other) noexcept;
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    ~Share();

   private:
    friend class ReplyBudget;
    Share(ReplyBudget* owner, std::uint64_t reserved) : budget(owner), bytes(reserved) {}

    ReplyBudget* budget = nullptr;
    std::uint64_t bytes = 0;
  };

  explicit ReplyBudget(ReplyBudgetLimits limits);
  ReplyBudget(const ReplyBudget&) = delete;
  ReplyBudget& operator=(const ReplyBudget&) = delete;

  // `bytes` reserved by the rule above; throws CORBA::IMP_LIMIT or CORBA::NO_RESOURCES.
  Share Reserve(std::uint64_t bytes);

  // Reservations waiting now, for a caller that must know one is queued.
  std::size_t Waiting() const;

 private:
  void GiveBack(std::uint64_t bytes);

  const ReplyBudgetLimits limits;
  mutable std::mutex lock;
  std::condition_variable changed;
  std::uint64_t reserved = 0;
  std::uint64_t nextTicket = 0;
  std::deque<std::uint64_t> queue;  // tickets of the waiting reservations, first come first
};

}  // namespace atlas
