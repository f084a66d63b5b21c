/*
 * Exercises CommandLineParser through a fixture that binds seven OptionalArgInfo records to its
 * own member variables and inserts them into a parser with help enabled. A helper prepends a
 * program name and parses an argument vector. Successful parses are checked through the bound
 * variables, the parsed flags, rest_args and option_values. Failures run as death tests: the child
 * sends its log and standard output to standard error and must exit with 1, or with 255 for help.
 * Each test gets a fresh fixture, but successive parse calls within one test keep the results of
 * earlier ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test_output.hpp"
#include "kestro/utils/cmd_parser.hpp"
#include "log_capture.hpp"

namespace {

using kestro::utils::CommandLineParser;
using kestro::utils::OptionalArgInfo;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

// The hint that parse errors in these expectations put before their specific message; for bad
// boolean or integer values it appears only on the second, Exit line.
const std::string kHint = "CMD parsed error, print -h, --help for more usage\n\t";

// A parser over options of its own (not the process registry), as a program would set one up.
class ParserTest : public ::testing::Test {
  protected:
    // Each record is bound before insertion, so the parser sees the short names, the alias and
    // block's allowed set; touch has a callback and no bound variable. Threadsafe death tests run
    // the child as a fresh execution of the test binary rather than as a fork of this process.
    ParserTest()
        : flag_info("flag"),
          number_info("number"),
          count_info("count"),
          text_info("text"),
          list_info("list"),
          block_info("block"),
          touch_info("touch") {
        flag_info.bind_var(flag).short_name = "f";
        number_info.bind_var(number).short_name = "n";
        count_info.bind_var(count);
        text_info.bind_var(text).alias = "txt";
        list_info.bind_var(list);
        // Only 8, 32 and 64 are accepted for block; any other value, or no value at all, ends the
        // process, as the error cases show.
        block_info.bind_var(block).optional_values(std::vector<int>{8, 32, 64});
        touch_info.callback = [this]() { ++touched; };
        for (OptionalArgInfo* info :
             {&flag_info, &number_info, &count_info, &text_info, &list_info, &block_info, &touch_info}) {
            parser.options.insert(info);
        }
        parser.option_enable_help();
        ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    }

    // Takes the vector by value, so "prog" becomes argv[0] of this copy only and the case tables
    // stay reusable.
    void parse(std::vector<const char*> args) {
        args.insert(args.begin(), "prog");
        parser.parse(static_cast<int>(args.size()), args.data());
    }

    // The starting values differ from anything the cases parse, so a row that leaves a variable
    // untouched shows up: number stays 1 and text stays "t".
    bool flag = false;
    int number = 1;
    unsigned int count = 2;
    std::string text = "t";
    std::vector<std::string> list;
    int block = 8;
    int touched = 0;
    // The parser keeps pointers to these records; declaring them before parser means they are
    // destroyed after it.
    OptionalArgInfo flag_info, number_info, count_info, text_info, list_info, block_info, touch_info;
    CommandLineParser parser;
};

TEST_F(ParserTest, StoresValuesInArgumentOrder) {
    // Each row is one parse from reset values. The rows show: a bare boolean option sets true; a
    // word after -f is taken as its value; names without dashes ("flag", "number") are accepted;
    // an integer takes its leading digits ("12abc" gives 12); a repeated option keeps the last
    // value; a string option followed by another option, or by nothing, becomes empty; "-" is a
    // value, not an option; and each --list adds one element without splitting at commas.
    const struct {
        std::vector<const char*> args;
        bool flag;
        int number;
        std::string text;
        std::vector<std::string> list;
    } cases[] = {
        {{}, false, 1, "t", {}},
        {{"--flag"}, true, 1, "t", {}},
        {{"-f", "false"}, false, 1, "t", {}},
        {{"flag", "1", "number", "4"}, true, 4, "t", {}},
        {{"--flag", "--number", "12abc"}, true, 12, "t", {}},
        {{"-n", "3", "-n", "9"}, false, 9, "t", {}},
        {{"--text", "--flag"}, true, 1, "", {}},
        {{"--text", "-"}, false, 1, "-", {}},
        {{"--txt", "hello world"}, false, 1, "hello world", {}},
        {{"--text"}, false, 1, "", {}},
        {{"--list", "a", "--list", "b,c", "-f"}, true, 1, "t", {"a", "b,c"}},
        {{"--list", "--text", "x"}, false, 1, "x", {""}},
    };
    // The variables are reset for each row because the fixture is built once per test, not once
    // per row.
    for (const auto& c : cases) {
        flag = false;
        number = 1;
        text = "t";
        list.clear();
        parse(c.args);
        EXPECT_EQ(flag, c.flag) << ::testing::PrintToString(c.args);
        EXPECT_EQ(number, c.number) << ::testing::PrintToString(c.args);
        EXPECT_EQ(text, c.text) << ::testing::PrintToString(c.args);
        EXPECT_EQ(list, c.list) << ::testing::PrintToString(c.args);
    }
}

TEST_F(ParserTest, AllowedValuesCallbacksAndParsedFlags) {
    EXPECT_FALSE(block_info.parsed);
    // touch appears twice and its callback runs once per occurrence, giving 2; parsed becomes true
    // only for options that appear.
    parse({"--block", "64", "--touch", "--touch"});
    EXPECT_EQ(block, 64);
    EXPECT_EQ(touched, 2);
    EXPECT_TRUE(block_info.parsed);
    EXPECT_TRUE(touch_info.parsed);
    EXPECT_FALSE(count_info.parsed);
    // A callback-only option takes no value: the next word is read as an argument of its own.
    parse({"--touch", "flag"});
    // The second parse reads "flag" as an argument of its own, so flag becomes true and touched
    // reaches 3 (2 from the first parse plus 1).
    EXPECT_TRUE(flag);
    EXPECT_EQ(touched, 3);
}

TEST_F(ParserTest, RequiredCountsOptionsOfEarlierParses) {
    count_info.required = true;
    // parsed is not reset between calls, so after --count was seen once, a later empty parse still
    // satisfies required.
    parse({"--count", "7"});
    EXPECT_EQ(count, 7U);
    parse({});
    EXPECT_TRUE(count_info.parsed);
}

TEST_F(ParserTest, KeepUnknownCollectsWholeArguments) {
    parser.keep_unknown = true;
    // With keep_unknown set, unknown words go to rest_args unchanged, including the "5" after the
    // unknown --x, the lone "--" and "-"; the known -f is still applied.
    parse({"--x", "5", "-f", "--", "-"});
    EXPECT_EQ(parser.rest_args, (std::vector<std::string>{"--x", "5", "--", "-"}));
    EXPECT_TRUE(flag);
}

TEST_F(ParserTest, SubCommandParsesTheRest) {
    int depth = 0;
    OptionalArgInfo depth_info("depth");
    depth_info.bind_var(depth);
    // The sub-parser takes its program name from the word and the parent's description, and has
    // help disabled.
    CommandLineParser& sub = parser.add_parser("run", true);
    sub.options.insert(&depth_info);
    EXPECT_EQ(sub.program_name, "run");
    EXPECT_EQ(sub.description, parser.description);
    EXPECT_FALSE(sub.help_option.enabled);
    // Words before "run" go to the parent; everything after it is parsed by the sub-parser, so
    // --depth reaches depth_info.
    parse({"-f", "1", "run", "--depth", "5"});
    EXPECT_TRUE(flag);
    EXPECT_EQ(depth, 5);
}

TEST_F(ParserTest, OptionValues) {
    number_info.show_default = true;
    list_info.show_default = true;
    list = {"a", "b"};
    // With false, only records with show_default appear, and the list is joined with commas,
    // giving "a,b".
    EXPECT_EQ(parser.option_values(false),
              (std::unordered_map<std::string, std::string>{{"number", "1"}, {"list", "a,b"}}));
    const auto all = parser.option_values(true);
    // With true, all seven records appear; flag, which has no show_default, is reported as
    // "unknown" rather than as its value.
    EXPECT_EQ(all.size(), 7U);
    EXPECT_EQ(all.at("flag"), "unknown");
    EXPECT_EQ(all.at("number"), "1");
}

TEST_F(ParserTest, GroupsAddAndRemove) {
    parser.option_del_all();
    EXPECT_TRUE(parser.options.empty());
    // After option_del_all the list is empty, so every record present afterwards was added by
    // option_add_group and must carry the group "logs".
    parser.option_add_group("logs");
    EXPECT_FALSE(parser.options.empty());
    for (OptionalArgInfo const* option : parser.options) {
        EXPECT_EQ(option->group, "logs");
    }
    parser.option_del_group("logs");
    EXPECT_TRUE(parser.options.empty());
}

// Each error: the argument vector and every FATAL line the process writes before it exits with 1.
TEST_F(ParserTest, ErrorsEndTheProcessWithStatusOne) {
    // The rows show: an unknown long, short or bare word fails with its dashes stripped;
    // "--level=3" is not split at "="; "-fn" is not split into -f and -n; a lone "--" is reported
    // as "-"; a bad boolean or integer value fails in the value parser and then again with an Exit
    // line naming the option; a negative count fails as uint32_t; a value outside block's set, or
    // no value, lists the set; and an unknown word ends the parse before a later --help.
    const struct {
        std::vector<const char*> args;
        std::string output;
    } cases[] = {
        {{"--foo"}, "FATAL Assert Failed:\n\t" + kHint + "Unrecognized parameter: `foo`\n"},
        {{"word"}, "FATAL Assert Failed:\n\t" + kHint + "Unrecognized parameter: `word`\n"},
        {{"--level=3"}, "FATAL Assert Failed:\n\t" + kHint + "Unrecognized parameter: `level=3`\n"},
        {{"-fn"}, "FATAL Assert Failed:\n\t" + kHint + "Unrecognized parameter: `fn`\n"},
        {{"--"}, "FATAL Assert Failed:\n\t" + kHint + "Unrecognized parameter: `-`\n"},
        {{"-f", "yes"},
         "FATAL Error with message:\n\tUnrecognized parameter: `yes` for type boolean\n"
         "FATAL Exit with message:\n\t" +
             kHint + "when parsing option: f\n"},
        {{"--number", "-5"},
         "FATAL Validate Failed: [!iss.fail()]\n\tUnrecognized parameter: `` for type int\n"
         "FATAL Exit with message:\n\t" +
             kHint + "when parsing option: number\n"},
        {{"--count", "-5"},
         "FATAL Validate Failed: [!iss.fail()]\n\tUnrecognized parameter: `` for type uint32_t\n"
         "FATAL Exit with message:\n\t" +
             kHint + "when parsing option: count\n"},
        {{"--block", "16"},
         "FATAL Assert Failed:\n\t" + kHint +
             "Invalid parameter: `16` when parsing option: block, Available Options are: {8,32,64}\n"},
        {{"--block"},
         "FATAL Assert Failed:\n\t" + kHint +
             "Invalid parameter: `` when parsing option: block, Available Options are: {8,32,64}\n"},
        {{"--foo", "--help"}, "FATAL Assert Failed:\n\t" + kHint + "Unrecognized parameter: `foo`\n"},
    };
    for (const auto& c : cases) {
        // Each row runs in its own child, which redirects before parsing so that StrEq sees every
        // line.
        EXPECT_EXIT(
            {
                kestro_test::report_to_stderr();
                parse(c.args);
            },
            ExitedWithCode(1), ::testing::StrEq(c.output))
            << ::testing::PrintToString(c.args);
    }
}

TEST_F(ParserTest, MissingRequiredOption) {
    // -f alone parses cleanly, so the only failure is that the required count never appeared.
    count_info.required = true;
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parse({"-f"});
        },
        ExitedWithCode(1),
        ::testing::StrEq("FATAL Assert Failed:\n\t" + kHint + "Missing required option: count\n"));
}

TEST_F(ParserTest, DuplicateKeysAndNamelessRecords) {
    OptionalArgInfo clash("clash");
    // The short name "h" clashes with the enabled help option's -h; even an empty argument list
    // exits, so the check runs before any argument is read.
    clash.short_name = "h";
    parser.options.insert(&clash);
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parse({});
        },
        ExitedWithCode(1), HasSubstr("Duplicate registered option key: h in option "));
    // Removed so that the clash does not end the next case first.
    parser.options.erase(&clash);

    // A record with an empty name and a short name can be inserted; using -z fails without the
    // hint prefix.
    OptionalArgInfo nameless("");
    nameless.short_name = "z";
    parser.options.insert(&nameless);
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parse({"-z"});
        },
        ExitedWithCode(1), ::testing::StrEq("FATAL Assert Failed:\n\tOption name not set\n"));
}

TEST_F(ParserTest, HelpPrintsAndExitsWith255) {
    parser.program_name = "prog";
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parse({"-f", "--help", "--foo"});
        },
        ExitedWithCode(255), ::testing::StartsWith("Usage: prog [OPTIONS]\n"));
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parse({"help"});
        },
        ExitedWithCode(255), HasSubstr("\n -f, --flag "));
    // A copy prints its own help.
    CommandLineParser copy = parser;
    // The usage line is headed by the copy's program name, so help is built from the copy's own
    // fields.
    copy.program_name = "copy";
    const char* help_args[] = {"prog", "-h"};
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            copy.parse(2, help_args);
        },
        ExitedWithCode(255), ::testing::StartsWith("Usage: copy [OPTIONS]\n"));
    // Disabled help is an unknown word.
    parser.option_disable_help();
    // Once help is disabled, -h is unknown and fails like any other unknown word, with status 1.
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parse({"-h"});
        },
        ExitedWithCode(1), HasSubstr("Unrecognized parameter: `h`"));
}

}  // namespace
