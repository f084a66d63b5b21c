/*
 * Tests the failure-report macros, the stack-trace text they log and Demangle. A LogCapture
 * records each report's log line, so a test can compare it with the exception text: CHECK forms
 * throw std::logic_error, VALIDATE forms and ERROR_THROW throw std::runtime_error, and
 * KESTRO_ASSERT_EXIT and EXIT_WITH end the process with status 1, checked in death tests. The
 * tests change global log options and the trace depth; TraceLevel restores the depth, and a trace
 * appears only when the log level admits DEBUG lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "kestro/utils/failure.hpp"
#include "log_capture.hpp"

namespace {

using kestro_test::LogCapture;

// Restores the trace depth of the failure reports.
class TraceLevel {
  public:
    // Saves the global trace depth and sets a new one; the destructor restores the saved value
    // even when a failed assertion returns early.
    explicit TraceLevel(int level) : saved_(kestro::utils::opt_trace_level) {
        kestro::utils::opt_trace_level = level;
    }
    ~TraceLevel() { kestro::utils::opt_trace_level = saved_; }

  private:
    int saved_;
};

// Counts the frame prefix "[bt] (", each search starting one past the last hit; a trace with
// frames (0), (1) and (2) gives 3.
int count_frames(const std::string& text) {
    int count = 0;
    for (std::string::size_type at = text.find("[bt] ("); at != std::string::npos;
         at = text.find("[bt] (", at + 1)) {
        ++count;
    }
    return count;
}

// The stack trace a report adds to its log line: the heading with the frame count, one line per frame.
void expect_trace_text(const std::string& log, int max_frames) {
    const std::string head = "Stack trace returned ";
    const std::string::size_type at = log.find(head);
    ASSERT_NE(at, std::string::npos) << log;
    size_t digits = 0;
    // stoi sets digits to the number of characters it used, so the next check finds " entries:"
    // right after the number; "Stack trace returned 3 entries:" gives count 3 and digits 1.
    const int count = std::stoi(log.substr(at + head.size()), &digits);
    ASSERT_EQ(log.compare(at + head.size() + digits, 10, " entries:\n"), 0) << log;
    EXPECT_GE(count, 1);
    EXPECT_LE(count, max_frames);
    // The count in the heading must equal the number of frame lines.
    EXPECT_EQ(count_frames(log), count);
    // Frame 0 is the trace function itself, shown with its readable name.
    EXPECT_NE(log.find("[bt] (0) "), std::string::npos);
    EXPECT_NE(log.find("kestro::utils::StackTrace"), std::string::npos) << log;
}

// Runs a report without a trace (so that its log line is exact) and returns its exception's text.
template <class Exception, class Report>
std::string expect_report(Report report, const std::string& line) {
    LogCapture capture;
    capture.plain();
    // FATAL lines are written whatever the level.
    kestro::utils::opt_log_level = kestro::utils::log_level::FATAL;
    std::string what;
    // A report that does not throw is a failure; an exception of another type escapes the catch
    // and fails the test.
    try {
        report();
        ADD_FAILURE() << "no exception for " << line;
    } catch (const Exception& e) {
        what = e.what();
    }
    EXPECT_EQ(capture.text(), line);
    return what;
}

TEST(FailureReport, PassingConditionsWriteAndEvaluateNothing) {
    LogCapture capture;
    int evaluated = 0;
    auto message = [&evaluated]() { return ++evaluated; };
    const int block_size = 4;
    // Each message is a call that would raise evaluated; 0 shows that passing reports never
    // evaluate what is streamed into them, and the empty capture shows nothing was logged.
    CHECK(block_size == 4) << message();
    CHECK_OP(0, <, block_size) << message();
    VALIDATE(block_size > 0) << message();
    VALIDATE_OP(block_size, ==, 4) << message();
    KESTRO_ASSERT_EXIT(block_size == 4) << message();
    // KESTRO_ASSERT_EXIT takes either one condition or three arguments that form a comparison.
    KESTRO_ASSERT_EXIT(block_size, !=, 5) << message();
    EXPECT_EQ(evaluated, 0);
    EXPECT_EQ(capture.text(), "");
}

TEST(FailureReport, ComparisonOperandsEvaluatedOnce) {
    LogCapture capture;
    capture.plain();
    int calls = 0;
    auto next = [&calls]() { return ++calls; };
    // calls stays 1, so the same evaluation of next() serves both the comparison and the "1 vs. 5"
    // text.
    EXPECT_THROW(CHECK_OP(next(), >, 5) << "m", std::logic_error);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.text(), "FATAL Check Failed: [next() > 5]\n\t1 vs. 5, m\n");
}

TEST(FailureReport, MixedSignIntegersCompareByValue) {
    LogCapture capture;
    capture.plain();
    const size_t in_bit_length = 0;
    const int negative = -1;
    // The largest unsigned long long value. Ordinary conversion would turn -1 into a huge unsigned
    // value against it or against 1U; these comparisons pass, so they go by mathematical value.
    const unsigned long long huge = 18446744073709551615ULL;
    CHECK_OP(negative, <, 1U);
    CHECK_OP(negative, <, huge);
    VALIDATE_OP(huge, >, 0);
    EXPECT_EQ(capture.text(), "");
    // For a size_t of zero, 0 < 0 is false, so this report fails and logs both operands as "0 vs.
    // 0".
    EXPECT_THROW(CHECK_OP(0, <, in_bit_length) << "invalid input bit size", std::logic_error);
    EXPECT_EQ(capture.text(), "FATAL Check Failed: [0 < in_bit_length]\n\t0 vs. 0, invalid input bit size\n");
}

// The exception carries the head and the message on one line, for the callers of the service; the log
// line keeps the report's own layout.
TEST(FailureReport, ThrowingFormsLineAndException) {
    const size_t block_size = 0;
    const std::string name = "key";
    // logic picks the expected exception: true for CHECK forms, false for VALIDATE and
    // ERROR_THROW. The log puts the message on a tab-indented second line, while what() joins head
    // and message with a space; a comparison with no message still ends in "vs. 0,".
    const struct {
        std::function<void()> report;
        bool logic;
        std::string line;
        std::string what;
    } cases[] = {
        {[&] { CHECK(block_size > 0) << "need " << 2 << " blocks"; }, true,
         "FATAL Check Failed: [block_size > 0]\n\tneed 2 blocks\n",
         "Check Failed: [block_size > 0] need 2 blocks"},
        {[&] { CHECK(block_size > 0); }, true, "FATAL Check Failed: [block_size > 0]\n",
         "Check Failed: [block_size > 0]"},
        {[&] { CHECK_OP(0U, <, block_size) << "m"; }, true,
         "FATAL Check Failed: [0U < block_size]\n\t0 vs. 0, m\n",
         "Check Failed: [0U < block_size] 0 vs. 0, m"},
        {[&] { CHECK_OP(name.size(), ==, 0U); }, true,
         "FATAL Check Failed: [name.size() == 0U]\n\t3 vs. 0,\n",
         "Check Failed: [name.size() == 0U] 3 vs. 0,"},
        {[&] { VALIDATE(!name.empty() && block_size) << name << " bad"; }, false,
         "FATAL Validate Failed: [!name.empty() && block_size]\n\tkey bad\n",
         "Validate Failed: [!name.empty() && block_size] key bad"},
        {[&] { VALIDATE_OP(name, !=, std::string("key")) << "same"; }, false,
         "FATAL Validate Failed: [name != std::string(\"key\")]\n\tkey vs. key, same\n",
         "Validate Failed: [name != std::string(\"key\")] key vs. key, same"},
        {[&] { ERROR_THROW << "Unrecognized parameter: `x`"; }, false,
         "FATAL Error with message:\n\tUnrecognized parameter: `x`\n",
         "Error with message: Unrecognized parameter: `x`"},
        // A message with line breaks of its own (a caller's text) still makes one line.
        {[&] { VALIDATE(false) << "first\r\nINFO forged\x01"; }, false,
         "FATAL Validate Failed: [false]\n\tfirst\r\nINFO forged\x01\n",
         "Validate Failed: [false] first INFO forged\\x01"},
    };
    // Each row needs the matching instantiation because expect_report catches only the type it is
    // given.
    for (const auto& c : cases) {
        const std::string what = c.logic ? expect_report<std::logic_error>(c.report, c.line)
                                         : expect_report<std::runtime_error>(c.report, c.line);
        EXPECT_EQ(what, c.what);
    }
}

TEST(FailureReport, CheckIsLogicErrorNotRuntimeError) {
    LogCapture capture;
    EXPECT_THROW(CHECK(false), std::logic_error);
    EXPECT_THROW(VALIDATE(false), std::runtime_error);
    // logic_error and runtime_error are siblings, so the runtime_error handler must not catch
    // CHECK; reaching the logic_error handler is the passing path.
    try {
        CHECK(false);
    } catch (const std::runtime_error&) {
        ADD_FAILURE() << "CHECK threw a runtime_error";
    } catch (const std::logic_error&) {
    }
}

// The trace goes to a DEBUG line after the report, to the depth the option asks for, and never into the
// exception.
TEST(FailureReport, TraceInLogOnlyToTheOptionsDepth) {
    // Each call has its own capture and trace depth, both restored on return; whatever the depth,
    // what() holds no trace.
    const auto report = [](int level) {
        LogCapture capture;
        capture.plain();
        kestro::utils::opt_log_level = kestro::utils::log_level::DEBUG;
        TraceLevel depth(level);
        try {
            CHECK(false) << "broken";
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), "Check Failed: [false] broken");
        }
        return capture.text();
    };
    std::string log = report(3);
    // rfind at position 0 checks that the log starts with the report, followed directly by the
    // DEBUG trace heading.
    EXPECT_EQ(log.rfind("FATAL Check Failed: [false]\n\tbroken\nDEBUG Stack trace returned ", 0), 0u) << log;
    expect_trace_text(log, 3);
    // A depth of 0 or a negative one yields no trace line.
    for (int off : {0, -5}) {
        EXPECT_EQ(report(off), "FATAL Check Failed: [false]\n\tbroken\n");
    }
    // Far beyond the sane bound: clamped, not an overrun.
    log = report(1 << 30);
    // Even with 1 << 30 requested, the count is at most 128.
    expect_trace_text(log, 128);
    // Below DEBUG, the trace is not even built.
    LogCapture capture;
    capture.plain();
    // At INFO the DEBUG trace is filtered out, and only the FATAL line is left.
    kestro::utils::opt_log_level = kestro::utils::log_level::INFO;
    EXPECT_THROW(VALIDATE(false), std::runtime_error);
    EXPECT_EQ(capture.text(), "FATAL Validate Failed: [false]\n");
}

TEST(FailureReport, ThrowingMessageDoesNotTerminate) {
    LogCapture capture;
    capture.plain();
    auto bad = []() -> int { throw std::out_of_range("message failed"); };
    // Forming the message throws; that exception, not the report's, reaches the caller, and the
    // heading was logged without a message line.
    EXPECT_THROW(CHECK(false) << bad(), std::out_of_range);
    EXPECT_EQ(capture.text(), "FATAL Check Failed: [false]\n");
}

TEST(FailureReport, ReportsInsideUnbracedIfElse) {
    LogCapture capture;
    bool reached_else = false;
    const int x = 1;
    // The macro is the only statement of an unbraced if; reached_else staying false shows the else
    // still belongs to the outer if.
    if (x == 1)
        CHECK_OP(x, ==, 1) << "fine";
    else
        reached_else = true;
    EXPECT_FALSE(reached_else);
}

TEST(Demangle, FrameLines) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"./prog(_ZN4pelm3fooEi+0x1c) [0x55d0]", "./prog(pelm::foo(int)+0x1c) [0x55d0]"},
        {"./prog(_ZN4pelm3barEv) [0x55d0]", "./prog(_ZN4pelm3barEv) [0x55d0]"},  // ")" does not end the name
        {"./prog(_ZN4pelm3barEv [0x55d0]", "./prog(pelm::bar() [0x55d0]"},
        {"./prog(main+0x10) [0x1]", "./prog(main+0x10) [0x1]"},
        {"./prog(_Zgarbage+0x10) [0x1]", "./prog(_Zgarbage+0x10) [0x1]"},
        {"_ZN4pelm3fooEi", "_ZN4pelm3fooEi"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestro::utils::Demangle(nullptr, c.in.c_str()), c.out);
    }
}

class FailureExitDeathTest : public ::testing::Test {
  protected:
    // Threadsafe style runs each child as a fresh execution of the test binary instead of forking
    // this process.
    void SetUp() override { ::testing::GTEST_FLAG(death_test_style) = "threadsafe"; }
};

// The report line goes to standard error inside the dying child so that the death test can match it.
void log_to_stderr_plain() {
    kestro::utils::opt_log_stream = &std::cerr;
    kestro::utils::opt_log_color = false;
    kestro::utils::opt_log_time = false;
    // With the level at FATAL, the anchored patterns below match the report line as the whole
    // output.
    kestro::utils::opt_log_level = kestro::utils::log_level::FATAL;
}

TEST_F(FailureExitDeathTest, AssertExitEndsWithStatusOne) {
    const int got = 3;
    EXPECT_EXIT(
        {
            log_to_stderr_plain();
            KESTRO_ASSERT_EXIT(got == 4) << "need four";
        },
        ::testing::ExitedWithCode(1), "^FATAL Assert Failed:\n\tneed four\n$");
    EXPECT_EXIT(
        {
            log_to_stderr_plain();
            KESTRO_ASSERT_EXIT(got, ==, 4) << "need four";
        },
        ::testing::ExitedWithCode(1), "^FATAL Assert Failed:\n\t3 vs. 4, need four\n$");
}

TEST_F(FailureExitDeathTest, ExitWithEndsWithStatusOne) {
    EXPECT_EXIT(
        {
            log_to_stderr_plain();
            try {
                // The process ends with status 1 instead of throwing: the anchored pattern leaves
                // no room for "threw".
                EXIT_WITH << "bye";
            } catch (...) {
                std::cerr << "threw";
            }
        },
        ::testing::ExitedWithCode(1), "^FATAL Exit with message:\n\tbye\n$");
}

}  // namespace
