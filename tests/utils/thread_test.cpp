/*
 * Tests the helpers for threads: interruptible_thread with its argument binding, the name table
 * thread_names guarded by thread_mutex, AutoJoinThread removing a name, and what happens when a
 * thread ends by an exception. An InterruptError ends a thread quietly. Any other exception is
 * logged with the thread's name or id and sets the interrupted state. The failure cases run as
 * death tests, so that state and the changed log level stay in a child process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "death_test_output.hpp"
#include "kestro/utils/failure.hpp"
#include "kestro/utils/interrupt.hpp"
#include "kestro/utils/thread.hpp"
#include "log_capture.hpp"

namespace {

using kestro::utils::AutoJoinThread;
using kestro::utils::interruptible_thread;
using kestro_test::LogCapture;

// A thread with no registered name is shown by its id in std::thread's stream form.
std::string id_text(std::thread::id id) {
    std::ostringstream text;
    text << id;
    return text.str();
}

void add_into(int& out, int value) {
    out += value;
}

// Arguments are stored by value unless wrapped in std::ref, so total changes to 6 while copied is
// passed as 5.
TEST(InterruptibleThread, BindsArgumentsByCopyAndByReference) {
    int total = 1;
    int copied = 5;
    std::thread t = interruptible_thread(add_into, std::ref(total), copied);
    t.join();
    EXPECT_EQ(total, 6);
    std::string seen;
    interruptible_thread([&seen](const std::string& s) { seen = s; }, std::string("abc")).join();
    EXPECT_EQ(seen, "abc");
}

// An InterruptError leaves the thread with no log line and does not set the interrupted state.
TEST(InterruptibleThread, InterruptErrorEndsQuietly) {
    LogCapture capture;
    interruptible_thread([]() { throw kestro::utils::InterruptError(); }).join();
    EXPECT_EQ(capture.text(), "");
    EXPECT_FALSE(kestro::utils::is_interrupted());
}

// The gate is held while the thread starts and is named, so the thread reads its name only after
// both registrations, and the second name replaces the first. Plain std::thread keeps its name
// after join, so the test erases it by hand. dead_thread on a thread with no name does nothing.
TEST(ThreadNames, RegisterLookUpAndForget) {
    EXPECT_EQ(kestro::utils::thread_name(), id_text(std::this_thread::get_id()));
    std::mutex gate;
    std::string inside;
    std::thread t;
    {
        // The thread reads its name only after the registration below.
        std::lock_guard<std::mutex> hold(gate);
        t = std::thread([&]() {
            std::lock_guard<std::mutex> wait(gate);
            inside = kestro::utils::thread_name();
        });
        kestro::utils::register_thread(t, "worker");
        kestro::utils::register_thread(t, "proof-local");
    }
    // The id is read before join, because a joined std::thread reports the default id.
    const std::thread::id id = t.get_id();
    t.join();
    EXPECT_EQ(inside, "proof-local");
    {
        std::lock_guard<std::mutex> lock(kestro::utils::thread_mutex);
        EXPECT_EQ(kestro::utils::thread_names.count(id), 1U);
        kestro::utils::thread_names.erase(id);
    }
    std::thread other([]() {});
    kestro::utils::dead_thread(other);  // no name: nothing happens
    other.join();
}

// When the holder leaves scope it joins the thread and removes its name from the table.
TEST(ThreadNames, AutoJoinThreadForgetsTheName) {
    std::thread::id id;
    {
        std::thread t([]() {});
        id = t.get_id();
        kestro::utils::register_thread(t, "proof-server");
        AutoJoinThread holder(std::move(t));
    }
    std::lock_guard<std::mutex> lock(kestro::utils::thread_mutex);
    EXPECT_EQ(kestro::utils::thread_names.count(id), 0U);
}

// The threadsafe style runs each death test in a fresh run of the test binary, which fits tests
// that start threads.
class ThreadFailureDeathTest : public ::testing::Test {
  protected:
    void SetUp() override { ::testing::GTEST_FLAG(death_test_style) = "threadsafe"; }
};

// Starts a runner whose name is registered before it reads it.
std::thread named_failing_thread(const std::string& name) {
    // The thread starts while thread_mutex is held, and its name is put in the table under that
    // same lock before the lock is released.
    std::lock_guard<std::mutex> hold(kestro::utils::thread_mutex);
    std::thread t = interruptible_thread([]() { throw std::runtime_error("x"); });
    kestro::utils::thread_names[t.get_id()] = name;
    return t;
}

// A runtime_error logs an ERROR line with the name padded to 15 characters ("   proof-client" is 3
// blanks and 12 letters), then an INFO line, and the interrupted state reads 1 after join.
TEST_F(ThreadFailureDeathTest, FailureIsLoggedAndStartsTheStop) {
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            named_failing_thread("proof-client").join();
            std::cerr << "interrupted " << kestro::utils::is_interrupted() << "\n";
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::StrEq("ERROR Thread: [   proof-client] encounter for error: x\n"
                         "INFO thread safe exit ...\ninterrupted 1\n"));
}

// With no name, the padded thread id takes the name's place in the ERROR line.
TEST_F(ThreadFailureDeathTest, UnnamedThreadShowsItsId) {
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            kestro::utils::opt_log_level = kestro::utils::log_level::ERROR;
            interruptible_thread([]() { throw std::out_of_range("y"); }).join();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::MatchesRegex("ERROR Thread: \\[ *[0-9]+\\] encounter for error: y\n"));
}

// At level FATAL both lines are hidden, but the failure still sets the interrupted state.
TEST_F(ThreadFailureDeathTest, QuietLevelStillStops) {
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            kestro::utils::opt_log_level = kestro::utils::log_level::FATAL;
            kestro::utils::opt_trace_level = 0;
            named_failing_thread("proof-client").join();
            std::cerr << "interrupted " << kestro::utils::is_interrupted() << "\n";
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), ::testing::StrEq("interrupted 1\n"));
}

// A failed CHECK in the thread logs its FATAL report and one DEBUG stack trace. The ERROR line
// then repeats the message flattened to one line, so the newline and tab before "math" become one
// space.
TEST_F(ThreadFailureDeathTest, ReportInThreadLogsItsTraceOnce) {
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            kestro::utils::opt_log_level = kestro::utils::log_level::DEBUG;
            interruptible_thread([]() { CHECK(1 + 1 == 3) << "math"; }).join();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        ::testing::MatchesRegex("FATAL Check Failed: \\[1 \\+ 1 == 3\\]\n\tmath\nDEBUG Stack trace returned "
                                "[0-9]+ entries:\n(.|\n)*"
                                "ERROR Thread: \\[ *[0-9]+\\] encounter for error: Check Failed: \\[1 \\+ 1 "
                                "== 3\\] math\n(.|\n)*"));
}

}  // namespace
