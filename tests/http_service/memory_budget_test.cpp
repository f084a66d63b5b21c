// Shares of the service's memory budget: in the order asked, woken by their descriptors, given back.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <memory>

#include "prover/server/memory_budget.hpp"
#include "tests/engine/test_circuit.hpp"

namespace {

using engine_test::kMustHappen;
using engine_test::kMustNotHappen;
using pelm::server::MemoryBudget;

// Whether `ticket`'s descriptor polls readable within `wait`.
bool woken(const MemoryBudget::Ticket& ticket, std::chrono::milliseconds wait) {
    pollfd fd = {ticket.ready_fd(), POLLIN, 0};
    return poll(&fd, 1, static_cast<int>(wait.count())) == 1;
}

TEST(MemoryBudget, AShareThatDoesNotFitIsTakenOnceTheRoomIsGivenBack) {
    MemoryBudget budget(100);
    MemoryBudget::Lease first = budget.ask(60).take();
    ASSERT_TRUE(first);
    EXPECT_EQ(budget.in_use(), 60u);
    EXPECT_TRUE(budget.ask(101).refused()) << "more than the whole budget never fits";

    MemoryBudget::Ticket second = budget.ask(50);
    EXPECT_FALSE(second.take());
    EXPECT_FALSE(woken(second, kMustNotHappen));
    first = MemoryBudget::Lease();
    ASSERT_TRUE(woken(second, kMustHappen));
    MemoryBudget::Lease granted = second.take();
    EXPECT_TRUE(granted);
    EXPECT_EQ(budget.in_use(), 50u);
    EXPECT_EQ(budget.waiting(), 0u);
    granted = MemoryBudget::Lease();
    EXPECT_EQ(budget.in_use(), 0u);
}

// A small share asked after a large one that waits does not pass it: the large one would wait for ever
// behind a stream of small ones. Once the large one has its share, the small one fits beside it.
TEST(MemoryBudget, SharesGoOutInTheOrderTheyWereAskedFor) {
    MemoryBudget budget(100);
    MemoryBudget::Lease held = budget.ask(60).take();
    MemoryBudget::Ticket large = budget.ask(80);
    MemoryBudget::Ticket small = budget.ask(10);
    EXPECT_FALSE(large.take());
    EXPECT_FALSE(small.take()) << "10 fit, but the share of 80 was asked first";
    EXPECT_EQ(budget.waiting(), 2u);
    held = MemoryBudget::Lease();
    ASSERT_TRUE(woken(large, kMustHappen));
    const MemoryBudget::Lease large_share = large.take();
    EXPECT_TRUE(large_share);
    ASSERT_TRUE(woken(small, kMustHappen));
    EXPECT_TRUE(small.take());
}

// An asker that gives up (its caller went) lets the next one through at once.
TEST(MemoryBudget, ATicketDestroyedInLineWakesTheNextOne) {
    MemoryBudget budget(100);
    const MemoryBudget::Lease held = budget.ask(60).take();
    auto large = std::make_unique<MemoryBudget::Ticket>(budget.ask(80));
    MemoryBudget::Ticket small = budget.ask(10);
    EXPECT_FALSE(small.take());
    EXPECT_FALSE(woken(small, kMustNotHappen));
    large.reset();
    ASSERT_TRUE(woken(small, kMustHappen));
    const MemoryBudget::Lease small_share = small.take();
    EXPECT_TRUE(small_share);
    EXPECT_EQ(budget.in_use(), 70u);
}

TEST(MemoryBudget, CloseRefusesEveryTicketAndOpenHandsOutAgain) {
    MemoryBudget budget(100);
    MemoryBudget::Lease held = budget.ask(100).take();
    MemoryBudget::Ticket waiting = budget.ask(1);
    EXPECT_FALSE(waiting.take());
    budget.close();
    ASSERT_TRUE(woken(waiting, kMustHappen));
    EXPECT_FALSE(waiting.take());
    EXPECT_TRUE(waiting.refused());
    EXPECT_TRUE(budget.ask(0).refused());
    held = MemoryBudget::Lease();
    budget.open();
    EXPECT_TRUE(budget.ask(100).take());
}

}  // namespace
