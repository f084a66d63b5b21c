/*
 * Checks libff's process-wide profiling state: enter_block and leave_block under the two inhibit
 * switches, the block_names stack, the indentation level, per-name counts and times, the
 * cumulative-time dump, exact counting from many threads, and the simple printers. Every
 * expectation reads globals that other tests in the process also touch. That is why the fixture
 * resets them before each test, and why each test turns off inhibit_profiling_info when it wants
 * statistics without output.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "libff/common/profiling.hpp"

namespace {

// Every test starts from switches on, no open block and no statistics, and puts the switches back.
class ProfilingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_counters_ = libff::inhibit_profiling_counters;
        saved_info_ = libff::inhibit_profiling_info;
        libff::inhibit_profiling_counters = false;
        libff::inhibit_profiling_info = false;
        // Earlier tests, the pairing tests included, leave counters and names behind; exact counts
        // and empty-stack checks below depend on this reset.
        libff::clear_profiling_counters();
        libff::block_names.clear();
        libff::indentation = 0;
    }
    // Indentation is reset here as well, because a failing test can leave a block open.
    void TearDown() override {
        libff::inhibit_profiling_counters = saved_counters_;
        libff::inhibit_profiling_info = saved_info_;
        libff::indentation = 0;
    }

  private:
    bool saved_counters_ = false;
    bool saved_info_ = false;
};

TEST_F(ProfilingTest, InhibitedCountersChangeNothingAndPrintNothing) {
    // With counters inhibited, enter and leave do nothing at all: no output, no stack entry, no
    // map entry, no indentation.
    libff::inhibit_profiling_counters = true;
    ::testing::internal::CaptureStdout();
    libff::enter_block("quiet block", true);
    libff::leave_block("quiet block", true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(libff::block_names.empty());
    EXPECT_EQ(libff::invocation_counts.count("quiet block"), 0u);
    EXPECT_EQ(libff::enter_times.count("quiet block"), 0u);
    EXPECT_EQ(libff::indentation, 0u);
}

TEST_F(ProfilingTest, InhibitedInfoKeepsStatisticsWithoutOutput) {
    // With only info inhibited, the stack and statistics are still kept, but indentation stays at
    // zero, so it follows printed nesting only.
    libff::inhibit_profiling_info = true;
    ::testing::internal::CaptureStdout();
    libff::enter_block("silent block", true);
    EXPECT_EQ(libff::block_names, std::vector<std::string>{"silent block"});
    EXPECT_EQ(libff::indentation, 0u);
    libff::leave_block("silent block", true);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(libff::block_names.empty());
    EXPECT_EQ(libff::invocation_counts.at("silent block"), 1u);
    EXPECT_GE(libff::last_times.at("silent block"), 0);
    EXPECT_EQ(libff::indentation, 0u);
}

TEST_F(ProfilingTest, TraceLinesAndIndentation) {
    ::testing::internal::CaptureStdout();
    // The second argument true makes the lines after this one indent; "flat" is entered with false
    // and leaves the level at one.
    libff::enter_block("outer", true);
    EXPECT_EQ(libff::indentation, 1u);
    libff::enter_block("flat", false);
    libff::leave_block("flat", false);
    EXPECT_EQ(libff::indentation, 1u);
    libff::print_indent();
    libff::leave_block("outer", true);
    EXPECT_EQ(libff::indentation, 0u);
    const std::string out = ::testing::internal::GetCapturedStdout();

    // The first line is printed at level zero: the name is padded to a fixed width, followed by a
    // tab, an empty bracketed field, another tab and an open parenthesis.
    EXPECT_EQ(out.find("(enter) outer                              \t[             ]\t("), 0u) << out;
    EXPECT_NE(out.find("\n  (enter) flat                               \t[             ]\t("),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n  (leave) flat                               \t["), std::string::npos) << out;
    // leave_block drops the level to zero before printing, so the two blanks in front of "(leave)
    // outer" are the ones print_indent wrote for level one.
    EXPECT_NE(out.find("from start)\n  (leave) outer"), std::string::npos)
        << "print_indent wrote two blanks\n"
        << out;
    EXPECT_NE(out.find(" from start)\n", out.find("(leave) outer")), std::string::npos) << out;
}

TEST_F(ProfilingTest, RepeatedRunsAccumulate) {
    libff::inhibit_profiling_info = true;
    libff::enter_block("twice");
    libff::leave_block("twice");
    // last_times holds only the latest run; cumulative_times holds the sum of both runs.
    const long long first = libff::last_times.at("twice");
    libff::enter_block("twice");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    libff::leave_block("twice");
    const long long second = libff::last_times.at("twice");
    EXPECT_EQ(libff::invocation_counts.at("twice"), 2u);
    EXPECT_EQ(libff::cumulative_times.at("twice"), first + second);
    // Times are in nanoseconds: the 2 ms sleep gives at least 2,000,000.
    EXPECT_GE(second, 2000000);

    ::testing::internal::CaptureStdout();
    libff::print_cumulative_times(1);
    const std::string dump = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(dump.find("Dumping times:\n   twice"), 0u) << dump;
    EXPECT_NE(dump.find("(2 invocations, "), std::string::npos) << dump;

    libff::clear_profiling_counters();
    EXPECT_TRUE(libff::invocation_counts.empty());
    // After clearing, printing an entry looks the name up with at(), which throws out_of_range.
    EXPECT_THROW(libff::print_cumulative_time_entry("twice", 1), std::out_of_range);
}

TEST_F(ProfilingTest, UnmatchedLeaveIsHarmless) {
    ::testing::internal::CaptureStdout();
    // A leave with no matching enter keeps the unsigned indentation at zero, still counts one
    // invocation and prints its line.
    libff::leave_block("never entered", true);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(libff::indentation, 0u);
    EXPECT_TRUE(libff::block_names.empty());
    EXPECT_EQ(libff::invocation_counts.at("never entered"), 1u);
    EXPECT_EQ(out.find("(leave) never entered"), 0u) << out;
}

TEST_F(ProfilingTest, BlocksFromManyThreadsKeepExactCounts) {
    libff::inhibit_profiling_info = true;
    constexpr int kThreads = 8;
    constexpr int kRuns = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string own = "thread " + std::to_string(t);
            for (int i = 0; i < kRuns; ++i) {
                libff::enter_block(own);
                libff::enter_block("shared");
                libff::leave_block("shared");
                libff::leave_block(own);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // 8 threads times 500 runs gives exactly 4000 entries of "shared", so no concurrent update may
    // be lost; every enter has its leave, so the stack ends up empty.
    EXPECT_EQ(libff::invocation_counts.at("shared"), size_t(kThreads) * kRuns);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(libff::invocation_counts.at("thread " + std::to_string(t)), size_t(kRuns));
    }
    EXPECT_TRUE(libff::block_names.empty());
}

TEST_F(ProfilingTest, Printers) {
    ::testing::internal::CaptureStdout();
    // print_header puts an 80-character rule of '=' above and below the title, and print_mem
    // prints the NO_PROCPS notice whatever its argument.
    libff::print_header("Title");
    libff::print_mem("ignored");
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string rule(80, '=');
    EXPECT_EQ(out,
              "\n" + rule + "\nTitle\n" + rule + "\n\n* Memory profiling not supported in NO_PROCPS mode\n");

    libff::inhibit_profiling_info = true;
    ::testing::internal::CaptureStdout();
    // print_time prints nothing while info is inhibited.
    libff::print_time("nothing");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
