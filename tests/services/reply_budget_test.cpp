// ReplyBudget without an ORB: what is refused at once, what is granted at once, who waits, in
// which order waiters are served and what a wait that runs out raises; and how long a
// ReplySendScope keeps the shares handed to it.
#include "services/reply_budget.h"

#include <gtest/gtest.h>

#include <omniORB4/CORBA.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "services/reply_send_scope.h"
#include "services/reply_size.h"

namespace atlas {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kLongWait{60000};

// The minor code of the system exception `reserve` raised, or -1 when it raised none.
template <typename Exception, typename Reserve>
long MinorOf(Reserve reserve) {
  try {
    reserve();
  } catch (const Exception& e) {
    return static_cast<long>(e.minor());
  }
  return -1;
}

// Until `count` reservations wait or `done` says one that should have waited has finished.
void AwaitWaiting(const ReplyBudget& budget, std::size_t count, const std::atomic<int>& done) {
  while (budget.Waiting() != count && done == 0) std::this_thread::yield();
}

TEST(ReplyBudget, ReservationsLargerThanTheWholeBudgetAreRefusedAtOnce) {
  // The long wait would hold the test if such a reservation waited instead.
  ReplyBudget budget(ReplyBudgetLimits{1000, kLongWait});
  const ReplyBudget::Share held = budget.Reserve(1000);
  for (const std::uint64_t bytes : {std::uint64_t{1001}, std::numeric_limits<std::uint64_t>::max()}) {
    EXPECT_EQ(MinorOf<CORBA::IMP_LIMIT>([&] { budget.Reserve(bytes); }), long{kMinorPastReplyBudget}) << bytes;
  }
}

TEST(ReplyBudget, ReservationsThatFitAreGrantedAtOnceAndGivenBackWhenTheirSharesGo) {
  ReplyBudget budget(ReplyBudgetLimits{1000, milliseconds(0)});
  {
    const ReplyBudget::Share first = budget.Reserve(600);
    ReplyBudget::Share second = budget.Reserve(400);
    EXPECT_EQ(MinorOf<CORBA::NO_RESOURCES>([&] { budget.Reserve(1); }), long{kMinorReplyBudgetBusy});
    // No bytes need no room.
    const ReplyBudget::Share none = budget.Reserve(0);
    // A moved share gives its bytes back once, from where it went.
    ReplyBudget::Share moved = std::move(second);
    second = ReplyBudget::Share();
    EXPECT_EQ(MinorOf<CORBA::NO_RESOURCES>([&] { budget.Reserve(1); }), long{kMinorReplyBudgetBusy});
    moved = budget.Reserve(0);
    const ReplyBudget::Share again = budget.Reserve(400);
  }
  const ReplyBudget::Share whole = budget.Reserve(1000);
  EXPECT_EQ(budget.Waiting(), 0u);
}

TEST(ReplyBudget, AWaitingReservationIsGrantedWhenEnoughIsGivenBack) {
  ReplyBudget budget(ReplyBudgetLimits{1000, kLongWait});
  std::optional<ReplyBudget::Share> held(budget.Reserve(800));
  std::atomic<int> granted{0};
  std::thread waiter([&] {
    const ReplyBudget::Share share = budget.Reserve(500);
    ++granted;
  });
  AwaitWaiting(budget, 1, granted);
  EXPECT_EQ(granted, 0);
  held.reset();
  waiter.join();
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(budget.Waiting(), 0u);
}

TEST(ReplyBudget, EarlierWaitersAreServedFirstSoSmallOnesCannotStarveALargeOne) {
  ReplyBudget budget(ReplyBudgetLimits{1000, kLongWait});
  std::optional<ReplyBudget::Share> held(budget.Reserve(600));
  std::atomic<int> granted{0};
  std::atomic<bool> largeDone{false};
  std::thread large([&] {
    const ReplyBudget::Share share = budget.Reserve(900);
    ++granted;
    while (!largeDone) std::this_thread::yield();
  });
  AwaitWaiting(budget, 1, granted);
  // 200 bytes fit beside the 600 held, but the large reservation came first.
  std::thread small([&] {
    const ReplyBudget::Share share = budget.Reserve(200);
    ++granted;
  });
  AwaitWaiting(budget, 2, granted);
  EXPECT_EQ(granted, 0);
  held.reset();
  while (granted == 0) std::this_thread::yield();
  // The large one holds 900 now; the small one waits for it.
  EXPECT_EQ(budget.Waiting(), 1u);
  EXPECT_EQ(granted, 1);
  largeDone = true;
  large.join();
  small.join();
  EXPECT_EQ(granted, 2);
}

TEST(ReplyBudget, AWaitThatRunsOutRaisesNoResourcesAndLeavesTheQueue) {
  ReplyBudget budget(ReplyBudgetLimits{1000, milliseconds(1)});
  std::optional<ReplyBudget::Share> held(budget.Reserve(1000));
  EXPECT_EQ(MinorOf<CORBA::NO_RESOURCES>([&] { budget.Reserve(10); }), long{kMinorReplyBudgetBusy});
  EXPECT_EQ(budget.Waiting(), 0u);
  held.reset();
  const ReplyBudget::Share whole = budget.Reserve(1000);
}

// What is free now: whether `bytes` can be had without waiting.
bool Free(ReplyBudget& budget, std::uint64_t bytes) {
  try {
    budget.Reserve(bytes);
    return true;
  } catch (const CORBA::NO_RESOURCES&) {
    return false;
  }
}

void HoldUntilSent(ReplyBudget::Share share) {
  ReplySendScope::HoldUntilSent(std::make_shared<const ReplyBudget::Share>(std::move(share)));
}

TEST(ReplySendScope, SharesHandedToAScopeLiveUntilItEndsAndWithoutOneGoAtOnce) {
  ReplyBudget budget(ReplyBudgetLimits{1000, milliseconds(0)});
  HoldUntilSent(budget.Reserve(1000));
  EXPECT_TRUE(Free(budget, 1000)) << "no scope: given back at once";
  {
    const ReplySendScope outer;
    {
      const ReplySendScope inner;
      HoldUntilSent(budget.Reserve(600));
      EXPECT_FALSE(Free(budget, 1000));
    }
    EXPECT_TRUE(Free(budget, 1000)) << "the innermost scope held it";
    HoldUntilSent(budget.Reserve(700));
    std::thread other([&] {
      // Another thread's scope is its own.
      const ReplySendScope theirs;
      HoldUntilSent(budget.Reserve(300));
    });
    other.join();
    EXPECT_TRUE(Free(budget, 300));
    EXPECT_FALSE(Free(budget, 301));
  }
  EXPECT_TRUE(Free(budget, 1000));
}

}  // namespace
}  // namespace atlas
