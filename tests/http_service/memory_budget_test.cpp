// Shares of the service's memory budget: in the order asked, within a time, given back.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "prover/server/memory_budget.hpp"

namespace {

using pelm::server::MemoryBudget;
using namespace std::chrono_literals;

constexpr auto kLong = 10s;

MemoryBudget::Clock::time_point in(MemoryBudget::Clock::duration wait) {
    return MemoryBudget::Clock::now() + wait;
}

TEST(MemoryBudget, ASharePastWhatIsLeftWaitsUntilItIsGivenBackOrItsTimeEnds) {
    MemoryBudget budget(100);
    MemoryBudget::Lease first = budget.acquire(60, in(kLong));
    ASSERT_TRUE(first);
    EXPECT_EQ(budget.in_use(), 60u);
    EXPECT_FALSE(budget.acquire(50, in(50ms)));
    EXPECT_FALSE(budget.acquire(101, in(kLong))) << "more than the whole budget never fits";

    auto second = std::async(std::launch::async, [&] { return budget.acquire(50, in(kLong)); });
    EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout);
    first = MemoryBudget::Lease();
    MemoryBudget::Lease granted = second.get();
    EXPECT_TRUE(granted);
    EXPECT_EQ(budget.in_use(), 50u);
    granted = MemoryBudget::Lease();
    EXPECT_EQ(budget.in_use(), 0u);
}

// A small share asked after a large one that waits does not pass it: the large one would wait for ever
// behind a stream of small ones.
TEST(MemoryBudget, SharesGoOutInTheOrderTheyWereAskedFor) {
    MemoryBudget budget(100);
    MemoryBudget::Lease held = budget.acquire(60, in(kLong));
    auto large = std::async(std::launch::async, [&] { return budget.acquire(80, in(kLong)); });
    while (budget.waiting() == 0) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(budget.acquire(10, in(100ms))) << "10 fit, but the share of 80 was asked first";
    held = MemoryBudget::Lease();
    EXPECT_TRUE(large.get());
}

TEST(MemoryBudget, CloseEndsEveryWaitAndOpenHandsOutAgain) {
    MemoryBudget budget(100);
    MemoryBudget::Lease held = budget.acquire(100, in(kLong));
    auto waiting = std::async(std::launch::async, [&] { return budget.acquire(1, in(kLong)); });
    std::this_thread::sleep_for(50ms);
    budget.close();
    EXPECT_FALSE(waiting.get());
    EXPECT_FALSE(budget.acquire(0, in(kLong)));
    held = MemoryBudget::Lease();
    budget.open();
    EXPECT_TRUE(budget.acquire(100, in(kLong)));
}

}  // namespace
