/*
 * Tests InterruptTimer::Global() waits with optional KSEvent signals, the interrupted state and
 * interrupt points, the exit handlers run by safe_exit, and StopSignalWatcher, which turns SIGINT
 * and SIGTERM into a stop. In these tests wait_for_event returns true on timeout and false when
 * its event was signalled, and a limit of 0 waits with no time limit. A stop affects the whole
 * process, so every test that stops runs inside a death-test child; the other tests run in the
 * parent and rely on no stop having happened there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "death_test_output.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/stop_signal_watcher.hpp"
#include "kestro/utils/thread.hpp"

namespace {

using kestro::utils::InterruptError;
using kestro::utils::InterruptTimer;
using kestro::utils::KSEvent;
using Clock = std::chrono::steady_clock;

// Uses the steady clock, so the bounds below are not affected by changes to the wall clock.
long elapsed_ms(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// These run while the process is not stopping; the stop itself is tested in child processes below.
TEST(KSEvent, OwnEventTimesOut) {
    const auto start = Clock::now();
    // With nullptr nothing can wake the wait, so it runs the full 100 ms and returns true; the
    // 5000 ms bound only guards against a hang.
    EXPECT_TRUE(InterruptTimer::Global().wait_for_event(100, nullptr));
    EXPECT_GE(elapsed_ms(start), 100);
    EXPECT_LT(elapsed_ms(start), 5000);
}

TEST(KSEvent, SignalBeforeWaitIsNotLost) {
    KSEvent event;
    // notify before the wait sets flag; the wait then returns false at once instead of sleeping
    // near 10 s, and it clears flag.
    event.notify();
    const auto start = Clock::now();
    EXPECT_FALSE(InterruptTimer::Global().wait_for_event(10000, &event));
    EXPECT_LT(elapsed_ms(start), 5000);
    EXPECT_FALSE(event.flag);
    // Cleared: the next wait times out.
    EXPECT_TRUE(InterruptTimer::Global().wait_for_event(20, &event));
}

TEST(KSEvent, SignalWakesUnlimitedAndTimedWaits) {
    // 0 waits without a limit; 60000 is long enough that only notify can end the wait early. The
    // 30 ms sleep lets the waiter start before notify, though the previous test shows an earlier
    // notify is not lost either.
    for (unsigned long limit : {0UL, 60000UL}) {
        KSEvent event;
        std::atomic<bool> result{true};
        std::thread waiter([&]() { result = InterruptTimer::Global().wait_for_event(limit, &event); });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const auto start = Clock::now();
        event.notify();
        waiter.join();
        EXPECT_FALSE(result) << limit;
        EXPECT_LT(elapsed_ms(start), 5000);
    }
}

TEST(KSEvent, ManyWaitersEachOnItsOwnEvent) {
    constexpr int kWaiters = 16;
    std::vector<KSEvent> events(kWaiters);
    std::atomic<int> signalled{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < kWaiters; ++i) {
        waiters.emplace_back([&, i]() {
            if (!InterruptTimer::Global().wait_for_event(0, &events[static_cast<size_t>(i)])) {
                ++signalled;
            }
        });
    }
    // Waiters come and go in any order: the list must stay consistent while entries are swapped out.
    for (int i = kWaiters - 1; i >= 0; i -= 2) {
        // Odd indices are notified from the top down and even ones upward, out of the order in
        // which the waiters registered.
        events[static_cast<size_t>(i)].notify();
    }
    for (int i = 0; i < kWaiters; i += 2) {
        events[static_cast<size_t>(i)].notify();
    }
    for (auto& waiter : waiters) {
        waiter.join();
    }
    // Every waiter must see its signal and none a timeout, since each waits with limit 0.
    EXPECT_EQ(signalled, kWaiters);
}

TEST(Interrupt, NotInterruptedWhileRunning) {
    // No stop has happened in the parent, so is_interrupted is false, interrupt_point returns
    // normally, and InterruptError's text is "interrupt".
    EXPECT_FALSE(kestro::utils::is_interrupted());
    EXPECT_NO_THROW(kestro::utils::interrupt_point());
    EXPECT_STREQ(InterruptError().what(), "interrupt");
}

class StopDeathTest : public ::testing::Test {
  protected:
    void SetUp() override { ::testing::GTEST_FLAG(death_test_style) = "threadsafe"; }
};

TEST_F(StopDeathTest, HandlersRunOnceInOrderOneAtATime) {
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            std::mutex mutex;
            std::vector<int> order;
            std::atomic<int> running{0};
            std::atomic<bool> overlapped{false};
            for (int i = 0; i < 3; ++i) {
                // Each of the three handlers counts how many handlers are running, sleeps 10 ms so
                // that an overlap would show, then records its index; exit code 0 shows none
                // overlapped, and the missing "late handler ran" line shows the handler it
                // registers is not run.
                kestro::utils::register_exit_handler([&, i]() {
                    if (++running > 1) {
                        overlapped = true;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        order.push_back(i);
                    }
                    --running;
                    // Registered during the stop: not run by it.
                    kestro::utils::register_exit_handler([]() { std::cerr << "late handler ran\n"; });
                });
            }
            kestro::utils::safe_exit(SIGINT);
            kestro::utils::safe_exit(SIGINT);
            try {
                // After the stop, interrupt_point throws. "order 3012" is the size 3 followed by
                // indices 0, 1 and 2, so the handlers ran once each, in registration order; the
                // second safe_exit adds only the WARNING line.
                kestro::utils::interrupt_point();
            } catch (const InterruptError& e) {
                std::cerr << "caught " << e.what() << "\n";
            }
            std::cerr << "order " << order.size() << order[0] << order[1] << order[2] << "\n";
            std::exit(overlapped ? 3 : 0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::StrEq("INFO thread safe exit ...\nWARNING thread exiting, wait for sometime please ...\n"
                         "caught interrupt\norder 3012\n"));
}

TEST_F(StopDeathTest, StopWakesWaitersWithInterruptError) {
    // The child raises the log level to ERROR, which keeps the stop's INFO and WARNING lines out
    // of the expected output.
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            kestro::utils::opt_log_level = kestro::utils::log_level::ERROR;
            constexpr int kWaiters = 4;
            std::vector<KSEvent> events(kWaiters);
            std::atomic<int> interrupted{0};
            std::vector<std::thread> waiters;
            for (int i = 0; i < kWaiters; ++i) {
                // Threads 0 and 2 wait without a limit and 1 and 3 for 600 s; thread 3 has no
                // event. All four must end with InterruptError when safe_exit runs.
                waiters.emplace_back([&, i]() {
                    try {
                        // Half wait without a limit, half with a long one; none is ever signalled.
                        InterruptTimer::Global().wait_for_event(
                            i % 2 == 0 ? 0 : 600000, i == 3 ? nullptr : &events[static_cast<size_t>(i)]);
                    } catch (const InterruptError&) {
                        ++interrupted;
                    }
                });
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            kestro::utils::safe_exit(SIGINT);
            for (auto& waiter : waiters) {
                waiter.join();
            }
            bool later_wait_throws = false;
            try {
                // A wait started after the stop throws at once instead of sleeping 600 s.
                InterruptTimer::Global().wait_for_event(600000, nullptr);
            } catch (const InterruptError&) {
                later_wait_throws = true;
            }
            std::cerr << "interrupted " << interrupted.load() << " later " << later_wait_throws << "\n";
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::StrEq("interrupted 4 later 1\n"));
}

// Polls a file that another thread appends to until it holds `count` copies of `text`.
bool wait_for_text(const std::string& path, const std::string& text, int count) {
    // Reopens the file on every pass, so text appended since the last read is seen; checks every 5
    // ms and returns false after 10 s without enough copies.
    const auto start = Clock::now();
    while (elapsed_ms(start) < 10000) {
        std::ifstream in(path);
        std::stringstream content;
        content << in.rdbuf();
        int found = 0;
        const std::string all = content.str();
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
            ++found;
        }
        if (found >= count) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The first of the two signals starts the stop, the second only writes the WARNING line; each order of
// SIGINT and SIGTERM. Sent to the process, as a terminal or a service manager does, not to a thread.
class StopSignalDeathTest : public StopDeathTest,
                            public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(StopSignalDeathTest, FirstSignalStopsThreadsQuietlySecondWarns) {
    const auto [first, second] = GetParam();
    // The first kill arrives while both workers run, and the inner block ends before the second
    // kill, which only writes the WARNING line; "handlers 1" shows the handler ran once despite
    // two signals.
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            const std::string log_path =
                ::testing::TempDir() + "kestro_signals_" + std::to_string(getpid()) + ".log";
            std::ofstream log_file(log_path);
            kestro::utils::opt_log_stream = &log_file;
            std::atomic<int> handler_runs{0};
            bool warned = false;
            {
                const kestro::utils::StopSignalWatcher watcher;
                kestro::utils::register_exit_handler([&]() { ++handler_runs; });
                {
                    kestro::utils::AutoJoinThread worker(kestro::utils::interruptible_thread([]() {
                        // Loops forever on an unlimited wait with no event, so only the stop can
                        // end this thread.
                        while (true) {
                            InterruptTimer::Global().wait_for_event(0, nullptr);
                        }
                    }));
                    kestro::utils::AutoJoinThread polling(kestro::utils::interruptible_thread([]() {
                        // Never waits, so this thread ends only when interrupt_point throws after
                        // the stop.
                        while (true) {
                            kestro::utils::interrupt_point();
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        }
                    }));
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    kill(getpid(), first);
                }
                kill(getpid(), second);
                warned = wait_for_text(log_path, "WARNING thread exiting, wait for sometime please ...", 1);
            }
            // The watcher is gone and the signals stay blocked: this one ends nothing.
            kill(getpid(), SIGINT);
            log_file.flush();
            std::ifstream in(log_path);
            std::cerr << in.rdbuf() << "handlers " << handler_runs.load() << " warned " << warned << "\n";
            std::remove(log_path.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::StrEq("INFO thread safe exit ...\nWARNING thread exiting, wait for sometime please ...\n"
                         "handlers 1 warned 1\n"));
}

// Runs the test twice: SIGINT then SIGTERM, and the reverse.
INSTANTIATE_TEST_SUITE_P(BothOrders, StopSignalDeathTest,
                         ::testing::Values(std::make_pair(SIGINT, SIGTERM), std::make_pair(SIGTERM, SIGINT)));

TEST_F(StopDeathTest, WatcherEndsWithoutAStopWhenNoSignalCame) {
    // A watcher that is created and destroyed with no signal arriving must not start a stop, so
    // is_interrupted stays false.
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            { const kestro::utils::StopSignalWatcher watcher; }
            std::cerr << "interrupted " << kestro::utils::is_interrupted() << "\n";
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::StrEq("interrupted 0\n"));
}

}  // namespace
