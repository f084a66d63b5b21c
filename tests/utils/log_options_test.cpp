/*
 * Checks the "logs" option group of the command line parser end to end: which options it
 * registers, the exact help text, how parsed values change later log lines, how bad levels and bad
 * log files are refused, and what the gdb trace level does to failure reports. The fixture builds
 * a parser over that group of the process registry and saves the trace level, while its LogCapture
 * member saves every log setting and collects output in a string. Parsed options write
 * process-wide settings, so each parse in a test changes only the options it names and keeps the
 * rest from earlier parses. Death tests run the failing parse in a child process whose stderr
 * gtest matches.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "death_test_output.hpp"
#include "kestro/utils/cmd_parser.hpp"
#include "kestro/utils/failure.hpp"
#include "kestro/utils/log_options.hpp"
#include "kestro/utils/registry.hpp"
#include "log_capture.hpp"
#include "tests/common/file_text.hpp"

namespace {

using kestro::utils::CommandLineParser;
using kestro::utils::OptionalArgInfo;
using kestro_test::LogCapture;
using pelm_test::read_file;

// Padding for spelling out the help layout, where option names, defaults and descriptions sit at
// fixed columns.
std::string blanks(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

// A parser over the "logs" group of the process registry.
class LogOptionsTest : public ::testing::Test {
  protected:
    // Empty program name and description give the bare "Usage: [OPTIONS]" header that
    // HelpWithDefaults expects. option_add_group("logs") limits the parser to that group's
    // options. The trace level is saved here because LogCapture does not restore it, and two tests
    // change it.
    LogOptionsTest() : saved_trace_(kestro::utils::opt_trace_level) {
        parser.program_name = "";
        parser.description = "";
        parser.option_add_group("logs");
        ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    }
    // Puts back the gdb trace level so later tests see the value that was set before this one.
    ~LogOptionsTest() override { kestro::utils::opt_trace_level = saved_trace_; }

    // "prog" fills the argv[0] slot, so every given word is read as an argument. args is a copy,
    // so the insert never reaches the caller, and data() stays valid for the whole parse call.
    void parse(std::vector<const char*> args) {
        args.insert(args.begin(), "prog");
        parser.parse(static_cast<int>(args.size()), args.data());
    }

    // The process id in the name keeps runs of the suite that share a temp directory off each
    // other's files.
    std::string temp_path(const char* name) {
        return ::testing::TempDir() + "kestro_" + std::to_string(getpid()) + "_" + name;
    }

    // Members are destroyed in reverse order, so the parser goes first and the capture then
    // restores the log settings.
    LogCapture capture;
    CommandLineParser parser;

  private:
    // Trace level before the test, written back by the destructor.
    int saved_trace_;
};

// Every option of the group has no short name and priority 50, the default a fresh registry record
// gets.
TEST_F(LogOptionsTest, RegisteredInGroupLogs) {
    std::vector<std::string> names;
    for (OptionalArgInfo const* option : parser.options) {
        names.push_back(option->name);
        EXPECT_TRUE(option->short_name.empty());
        EXPECT_EQ(option->priority, 50UL);
    }
    // The names are matched in any order, so only membership is checked.
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("log-level", "log-time", "log-name", "log-source",
                                                       "log-color", "log-file", "gdb-trace-level"));
}

// Options are listed by name. Worked example: " --log-color" is 12 characters, so 3 blanks bring
// the default to column 15, and "=true" plus 5 blanks bring the description to column 25. "
// --gdb-trace-level L" is already 20 characters wide, so its default moves to a new line at column
// 15. --log-file has no default, so its description follows the padding directly. The 16 '='
// underline matches the length of "Usage: [OPTIONS]".
TEST_F(LogOptionsTest, HelpWithDefaults) {
    const std::string expected =
        "Usage: [OPTIONS]\n" + std::string(16, '=') + "\n" + "\nlogs:\n" + " --gdb-trace-level L\n" +
        blanks(15) + "=10" + blanks(7) + "Set gdb trace level when encounter error\n" + " --log-color" +
        blanks(3) + "=true" + blanks(5) + "Whether to enable colorize printer\n" + " --log-file FILE" +
        blanks(9) + "Redirect output to log file\n" + " --log-level" + blanks(3) + "=INFO" + blanks(5) +
        "Options: {FATAL,ERROR,WARNING,NOTICE,INFO,DEBUG};\n" + blanks(25) +
        "Log level for print verbosity, case sensitive\n" + " --log-name" + blanks(4) + "=true" + blanks(5) +
        "Whether to print log level name\n" + " --log-source" + blanks(2) + "=false" + blanks(4) +
        "Whether to print file&line when logging\n" + " --log-time" + blanks(4) + "=true" + blanks(5) +
        "Whether to print datetime when logging\n";
    EXPECT_EQ(parser.make_help(), expected);
}

// Colour off, "0" read as false for time, level DEBUG, and the name left at its default of true
// give "DEBUG d".
TEST_F(LogOptionsTest, OptionsChangeTheLine) {
    parse({"--log-color", "false", "--log-time", "0", "--log-level", "DEBUG"});
    LOG(DEBUG) << "d";
    EXPECT_EQ(capture.text(), "DEBUG d\n");
    capture.clear();

    // "--log-source" with no value sets true. The file and line show on the ERROR line but not on
    // the INFO line, and with names off neither line has a level word. The value of line is the
    // line of the LOG(ERROR) statement that follows it.
    parse({"--log-name", "false", "--log-source"});
    const int line = __LINE__ + 1;
    LOG(ERROR) << "e";
    LOG(INFO) << "i";
    EXPECT_EQ(capture.text(), "[" + std::string(__FILE__) + ":" + std::to_string(line) + "] e\ni\n");
    capture.clear();

    // The WARNING level hides INFO. Names are on again and source is off, giving the bare "WARNING
    // w".
    parse({"--log-level", "WARNING", "--log-name", "--log-source", "false"});
    LOG(INFO) << "hidden";
    LOG(WARNING) << "w";
    EXPECT_EQ(capture.text(), "WARNING w\n");
    capture.clear();

    // With colour on, the level name is padded to 8 characters and the whole line sits between a
    // colour escape and a reset.
    parse({"--log-color", "--log-level", "INFO"});
    LOG(INFO) << "c";
    EXPECT_EQ(capture.text(), "\x1b[38;5;47m    INFO c\x1b[0m\n");
    capture.clear();

    // The bracketed time comes before the padded level. The leading and trailing ".*" absorb the
    // colour escapes that are still on.
    parse({"--log-time"});
    LOG(INFO) << "t";
    EXPECT_THAT(capture.text(), ::testing::MatchesRegex(".*\\[[A-Za-z]+ [0-9:]+ [0-9-]+\\]     INFO t.*"));
}

// Level names are case sensitive, and NOTICE is 3. A refused name throws runtime_error, leaves the
// level unchanged and logs a FATAL validate line. The same name given to the parser instead ends
// the process with code 1 and lists the allowed names.
TEST_F(LogOptionsTest, LevelSetterRefusesUnknownNames) {
    capture.plain();
    kestro::utils::set_log_level("NOTICE");
    EXPECT_EQ(kestro::utils::opt_log_level, 3);
    EXPECT_THROW(kestro::utils::set_log_level("info"), std::runtime_error);
    EXPECT_EQ(kestro::utils::opt_log_level, 3);
    EXPECT_EQ(capture.text(), "FATAL Validate Failed: [info]\n\tError log level: info\n");
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parse({"--log-level", "info"});
        },
        ::testing::ExitedWithCode(1),
        ::testing::EndsWith(
            "Invalid parameter: `info` when parsing option: log-level, Available Options are: "
            "{FATAL,ERROR,WARNING,NOTICE,INFO,DEBUG}\n"));
}

// Opening a log file truncates it and flushes each line. A second --log-file moves output to the
// new file and leaves the first one as it was. A path that cannot be opened makes the callback
// throw, writes the report into the file still in use, and logging goes on there.
TEST_F(LogOptionsTest, LogFileTakesOverFromStandardOutput) {
    capture.plain();
    const std::string first = temp_path("first.log");
    const std::string second = temp_path("second.log");
    {
        std::ofstream old(first);
        old << "old content\n";
    }
    parse({"--log-file", first.c_str()});
    LOG(INFO) << "one";
    EXPECT_EQ(read_file(first), "INFO one\n");  // truncated, flushed per line
    parse({"--log-file", second.c_str()});
    LOG(INFO) << "two";
    EXPECT_EQ(read_file(first), "INFO one\n");
    EXPECT_EQ(read_file(second), "INFO two\n");

    // A file that cannot be opened is reported on the file still in use, which stays in use.
    const std::string missing = ::testing::TempDir() + "kestro_no_such_dir/x.log";
    // With trace level 0 no stack trace is added, so the file content can be matched exactly.
    kestro::utils::opt_trace_level = 0;
    // The record is edited and its callback called directly because going through parse would end
    // the process, as LogFileErrorsEndTheParse shows. parser.options holds const pointers, hence
    // the const_cast.
    OptionalArgInfo* file_option = nullptr;
    for (OptionalArgInfo const* option : parser.options) {
        if (option->name == "log-file") {
            file_option = const_cast<OptionalArgInfo*>(option);
        }
    }
    ASSERT_NE(file_option, nullptr);
    file_option->set_var(missing);
    // set_var only stores the path. The callback is the step that opens the file and throws.
    EXPECT_THROW(file_option->callback(), std::runtime_error);
    LOG(INFO) << "three";
    EXPECT_EQ(read_file(second),
              "INFO two\nFATAL Validate Failed: [ofs.is_open()]\n\tfailed to open log file: " + missing +
                  "\nINFO three\n");
    // Nothing reaches the captured stream, because file output has taken its place.
    EXPECT_EQ(capture.text(), "");
    std::remove(first.c_str());
    std::remove(second.c_str());
}

// Two ways a log file error ends a parse with code 1. A flag with no value fails the not-empty
// check. A path in a directory that does not exist fails to open. Each report is followed by the
// parser's exit message, which gives the help hint and the option name.
TEST_F(LogOptionsTest, LogFileErrorsEndTheParse) {
    const std::string hint = "CMD parsed error, print -h, --help for more usage\n\t";
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parse({"--log-file"});
        },
        ::testing::ExitedWithCode(1),
        ::testing::StrEq("FATAL Validate Failed: [!opt_log_file.empty()]\n\tOption --log-file is not set\n"
                         "FATAL Exit with message:\n\t" +
                         hint + "when parsing option: log-file\n"));
    const std::string missing = ::testing::TempDir() + "kestro_no_such_dir/x.log";
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parse({"--log-file", missing.c_str()});
        },
        ::testing::ExitedWithCode(1),
        ::testing::StrEq("FATAL Validate Failed: [ofs.is_open()]\n\tfailed to open log file: " + missing +
                         "\n" + "FATAL Exit with message:\n\t" + hint + "when parsing option: log-file\n"));
}

// At gdb trace level 0 a failed CHECK throws logic_error with no stack trace. At level 2 a failed
// VALIDATE throws runtime_error and logs a two-entry trace. Level DEBUG is set because the trace
// is logged at that level.
TEST_F(LogOptionsTest, TraceLevelOption) {
    capture.clear();
    parse({"--log-level", "DEBUG", "--gdb-trace-level", "0"});
    EXPECT_THROW(CHECK(false), std::logic_error);
    EXPECT_EQ(capture.text().find("Stack trace"), std::string::npos) << capture.text();
    capture.clear();
    parse({"--log-level", "DEBUG", "--gdb-trace-level", "2"});
    EXPECT_THROW(VALIDATE(false), std::runtime_error);
    EXPECT_THAT(capture.text(), ::testing::HasSubstr("Stack trace returned 2 entries:\n[bt] (0) "));
}

}  // namespace
