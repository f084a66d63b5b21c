/*
 * Tests the layout and delivery of single log lines: the prefix built from the colour, time,
 * level-name and source switches, trimming of the message, the level filter of LOG, file and line
 * of a call site, whole-line writes from many threads, and the limit of the time formatter.
 * Building a Log object directly skips the level filter, so PrefixTable can print DEBUG and
 * unknown levels while the level stays at its default. Each test or case owns a LogCapture, so
 * output lands in a string and every switch changed here is restored afterwards.
 */
#include "kestro/utils/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "log_capture.hpp"

namespace {

using kestro::utils::details::Log;
using kestro_test::LogCapture;

// Start byte of the terminal colour sequences that surround coloured lines.
const std::string kEsc = "\x1b";
// What strftime gives for "%A %H:%M:%S %Y-%m-%d".
const std::string kTime =
    "\\[(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday) [0-9]{2}:[0-9]{2}:[0-9]{2} "
    "[0-9]{4}-[0-9]{2}-[0-9]{2}\\] ";

// The text as a regular expression that matches exactly it.
std::string escape(const std::string& text) {
    // Puts a backslash before each regex metacharacter, so "[0m" becomes "\[0m" and matches itself
    // literally.
    std::string out;
    for (const char c : text) {
        if (std::string("[]\\^$.|?*+(){}").find(c) != std::string::npos) {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// All prefix parts except source are on: colour escape, bracketed time, level name padded to 8,
// message, reset, then the newline after the reset. Level 4 is INFO.
TEST(LogLine, DefaultLineLayout) {
    LogCapture capture;
    kestro::utils::opt_log_color = true;
    kestro::utils::opt_log_time = true;
    kestro::utils::opt_log_name = true;
    kestro::utils::opt_log_src = false;
    Log("f.cpp", 3, 4).stream() << "hello world";
    EXPECT_THAT(capture.text(),
                ::testing::MatchesRegex(escape(kEsc + "[38;5;47m") + kTime + "    INFO hello world" +
                                        escape(kEsc + "[0m") + "\n"));
}

// Levels 0 to 5 run FATAL, ERROR, WARNING, NOTICE, INFO, DEBUG. The rows show that the message is
// trimmed at both ends but keeps inner breaks, that file and line appear only for ERROR and FATAL,
// and that names are padded to 8 only when coloured. They also show that FATAL with names off
// prints the bare message in its colour, and that levels outside 0 to 5 print a warning first and
// then a FATAL line.
TEST(LogLine, PrefixTable) {
    const struct {
        int level;
        bool color, time, name, src;
        std::string message;
        std::string expected;  // regular expression of the whole output
    } cases[] = {
        {4, false, false, true, false, "m", "INFO m\n"},
        {2, false, false, true, false, "m", "WARNING m\n"},
        {0, false, false, true, false, "m", "FATAL m\n"},
        {5, false, false, false, false, "  m  \n", "m\n"},
        {1, false, false, true, true, "boom", "ERROR \\[src/x\\.cpp:12\\] boom\n"},
        {0, false, false, false, true, "boom", "\\[src/x\\.cpp:12\\] boom\n"},
        {4, false, false, true, true, "quiet", "INFO quiet\n"},
        {2, false, false, true, true, "quiet", "WARNING quiet\n"},
        {3, false, true, true, false, "n", kTime + "  NOTICE n\n"},
        {1, true, false, true, false, "e",
         escape(kEsc + "[38;5;196m") + "   ERROR e" + escape(kEsc + "[0m") + "\n"},
        {0, true, false, false, false, "f",
         escape(kEsc + "[30;48;5;196m") + "f" + escape(kEsc + "[0m") + "\n"},
        {4, false, false, true, false, "a\n\tb \n", "INFO a\n\tb\n"},
        {7, false, false, true, false, "x",
         "Unrecognized log priority:7, trace back into FATAL with output: \n   FATAL x\n"},
        {-1, false, false, false, false, "x",
         "Unrecognized log priority:-1, trace back into FATAL with output: \nx\n"},
    };
    // A fresh capture per case starts each row from the saved settings and from an empty string.
    for (const auto& c : cases) {
        LogCapture capture;
        kestro::utils::opt_log_color = c.color;
        kestro::utils::opt_log_time = c.time;
        kestro::utils::opt_log_name = c.name;
        kestro::utils::opt_log_src = c.src;
        // The line is complete in the capture once the temporary Log is destroyed at the end of
        // this statement.
        Log("src/x.cpp", 12, c.level).stream() << c.message;
        EXPECT_THAT(capture.text(), ::testing::MatchesRegex(c.expected)) << "level " << c.level;
    }
}

// Operands of a filtered LOG statement are never evaluated, so count runs only for INFO and
// WARNING and the numbers read 1 and 2. At level FATAL only FATAL lines pass, and at DEBUG every
// level passes.
TEST(LogLine, LevelFilterSkipsMessageEvaluation) {
    LogCapture capture;
    capture.plain();
    kestro::utils::opt_log_level = kestro::utils::log_level::INFO;
    int evaluated = 0;
    auto count = [&evaluated]() { return ++evaluated; };
    LOG(DEBUG) << "debug " << count();
    LOG(INFO) << "info " << count();
    LOG(WARNING) << "warning " << count();
    EXPECT_EQ(capture.text(), "INFO info 1\nWARNING warning 2\n");
    EXPECT_EQ(evaluated, 2);

    capture.clear();
    kestro::utils::opt_log_level = kestro::utils::log_level::FATAL;
    LOG(ERROR) << "error";
    LOG(FATAL) << "fatal";
    EXPECT_EQ(capture.text(), "FATAL fatal\n");

    capture.clear();
    kestro::utils::opt_log_level = kestro::utils::log_level::DEBUG;
    LOG(DEBUG) << "debug";
    EXPECT_EQ(capture.text(), "DEBUG debug\n");
}

// __LINE__ + 1 is the line of the LOG statement, which must be the line the prefix reports.
TEST(LogLine, SiteRecordsFileAndLine) {
    LogCapture capture;
    capture.plain();
    kestro::utils::opt_log_src = true;
    const int line = __LINE__ + 1;
    LOG(ERROR) << "here";
    EXPECT_EQ(capture.text(), "ERROR [" + std::string(__FILE__) + ":" + std::to_string(line) + "] here\n");
}

// 8 threads write 300 lines each. A line mixed with another would break the field pattern, change
// the 40-letter payload or leave extra words. Since every thread and index pair is distinct, 2400
// distinct lines prove that each line arrived once and intact.
TEST(LogLine, ConcurrentLinesNeverInterleave) {
    LogCapture capture;
    capture.plain();
    constexpr int kThreads = 8;
    constexpr int kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t]() {
            for (int i = 0; i < kLines; ++i) {
                LOG(INFO) << "thread " << t << " line " << i << " "
                          << std::string(40, static_cast<char>('a' + t));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::istringstream lines(capture.text());
    std::set<std::string> seen;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string level, thread_word, line_word, payload, rest;
        int t = -1;
        int i = -1;
        // rest is empty only when nothing follows the payload on the line.
        fields >> level >> thread_word >> t >> line_word >> i >> payload >> rest;
        ASSERT_EQ(level + thread_word + line_word, "INFOthreadline") << line;
        ASSERT_TRUE(t >= 0 && t < kThreads && i >= 0 && i < kLines) << line;
        EXPECT_EQ(payload, std::string(40, static_cast<char>('a' + t))) << line;
        EXPECT_EQ(rest, "") << line;
        seen.insert(line);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));
}

// The format is passed to strftime. 100 literal characters cannot fit in the buffer, so the result
// is empty.
TEST(LogLine, TimeText) {
    EXPECT_THAT(kestro::utils::kstime_str("%Y-%m-%d"), ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}"));
    // A result longer than the 80-byte buffer gives the empty text rather than an overrun.
    EXPECT_EQ(kestro::utils::kstime_str(std::string(100, 'x').c_str()), "");
}

}  // namespace
