/*
 * Tests the help text of CommandLineParser: a golden text covering groups, priorities, defaults,
 * required marks, option lists and wrapping, the usage line, each per-option piece, message
 * wrapping, overlong names, and the column checks that end parsing with exit status one. The
 * expected strings are built from column padding so the column layout can be read off them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "death_test_output.hpp"
#include "kestro/utils/cmd_parser.hpp"

namespace {

using kestro::utils::CommandLineParser;
using kestro::utils::OptionalArgInfo;

// Pads expected text to a column; the golden layout starts defaults at column 15 and descriptions
// at column 25.
std::string blanks(int n) {
    return std::string(static_cast<size_t>(n), ' ');
}

TEST(Help, GoldenTextOfSmallParser) {
    int alpha = 3;
    bool beta = false;
    std::string address = "localhost";
    int port = 443;
    bool verbose = false;
    int zed = 0;
    int aaa = 0;
    // Beta, with priority 5, prints before alpha in the ungrouped section. In extra, zed prints
    // before aaa, which has priority 60.
    OptionalArgInfo alpha_info("alpha"), beta_info("beta"), address_info("address"), port_info("port"),
        verbose_info("verbose-logging-mode-for-tests"), zed_info("zed"), aaa_info("aaa");
    alpha_info.bind_var(alpha).short_name = "a";
    alpha_info.value_name = "N";
    alpha_info.show_default = true;
    alpha_info.help = "First option";
    beta_info.bind_var(beta).required = true;
    beta_info.priority = 5;
    address_info.bind_var(address).alias = "addr";
    address_info.group = "net";
    address_info.show_default = true;
    // The leading blanks and trailing newline are trimmed in the output, and wrapping breaks
    // mid-word, giving lines of 25 + 56 = 81 characters.
    address_info.help = "  Address of the node to poll for new blocks; it is read once at start-up.\n";
    port_info.bind_var(port).optional_values(std::vector<int>{80, 443}).group = "net";
    port_info.show_default = true;
    port_info.help = "Port";
    verbose_info.bind_var(verbose).group = "logs";
    zed_info.bind_var(zed).group = "extra";
    zed_info.help = "Z";
    aaa_info.bind_var(aaa).group = "extra";
    aaa_info.priority = 60;
    aaa_info.help = "A";

    CommandLineParser parser;
    parser.program_name = "tool";
    parser.description = "Proves blocks.\n\nSecond paragraph";
    parser.footer = "See the docs";
    for (OptionalArgInfo* info :
         {&alpha_info, &beta_info, &address_info, &port_info, &verbose_info, &zed_info, &aaa_info}) {
        parser.options.insert(info);
    }
    parser.option_enable_help();

    // A name that reaches the default column, such as the 18-character address names, pushes its
    // default onto the next line, padded to column 15. A missing default is padded with blanks up
    // to column 25. Extra and net share a rank and print in name order.
    const std::string expected =
        "Usage: tool [OPTIONS]\n" + std::string(21, '=') + "\n" +
        "  Proves blocks.\n"
        "  \n"
        "  Second paragraph\n"
        "\nOPTIONS:\n" +
        " --beta" + blanks(8) + " REQUIRED" + " " + "\n" + " -a, --alpha N" + blanks(1) + "=3" + blanks(8) +
        "First option\n" + "\nextra:\n" + " --zed" + blanks(9) + blanks(10) + "Z\n" + " --aaa" + blanks(9) +
        blanks(10) + "A\n" + "\nnet:\n" + " --address, --addr\n" + blanks(15) + "=localhost\n" + blanks(25) +
        "Address of the node to poll for new blocks; it is read o\n" + blanks(25) + "nce at start-up.\n" +
        " --port" + blanks(8) + "=443" + blanks(6) + "Options: {80,443};\n" + blanks(25) + "Port\n" +
        "\nlogs:\n" + " --verbose-logging-mode-for-tests\n" + "\n------------\nSee the docs\n";
    EXPECT_EQ(parser.make_help(), expected);
    // Groups without a rank got the middle rank; the defaults stay.
    EXPECT_EQ(parser.group_order.at("net"), 50);
    EXPECT_EQ(parser.group_order.at("extra"), 50);
    EXPECT_EQ(parser.group_order.at("logs"), 100);
    EXPECT_EQ(parser.group_order.at(""), 10);
}

TEST(Help, UsageLine) {
    CommandLineParser parser;
    parser.program_name = "";
    // The rule of equals signs matches the usage line's length, seven here for "Usage: ", and
    // "[OPTIONS]" appears only once an option is registered.
    EXPECT_EQ(parser._make_usage(), "Usage: \n=======");
    OptionalArgInfo info("x");
    parser.options.insert(&info);
    EXPECT_EQ(parser._make_usage(), "Usage: [OPTIONS]\n================");
    parser.program_name = "pelm_node";
    EXPECT_EQ(parser._make_usage(), "Usage: pelm_node [OPTIONS]\n==========================");
}

TEST(Help, OptionPieces) {
    CommandLineParser parser;
    int value = -4;
    OptionalArgInfo info("block-size");
    // The built-in help option already carries a short name.
    EXPECT_EQ(parser._make_option_name(&parser.help_option), "-h, --help");
    EXPECT_EQ(parser._make_option_name(&info), "--block-size");
    info.short_name = "b";
    info.alias = "bs";
    info.value_name = "N";
    // Pieces follow the order short name, long name, alias, then value name.
    EXPECT_EQ(parser._make_option_name(&info), "-b, --block-size, --bs N");
    EXPECT_EQ(parser._make_option_default(&info), "");
    info.required = true;
    EXPECT_EQ(parser._make_option_default(&info), " REQUIRED");
    info.show_default = true;
    EXPECT_EQ(parser._make_option_default(&info), " REQUIRED");  // no printer yet
    info.bind_var(value);
    // With show_default set and a variable bound, the value is printed before the required mark.
    EXPECT_EQ(parser._make_option_default(&info), "=-4 REQUIRED");
    EXPECT_EQ(parser._make_option_opt_vals(&info), "{}");
    info.help = "Size";
    EXPECT_EQ(parser._make_option_desc(&info), "Size");
    info.optional_values(std::vector<int>{8, 32});
    // The list of allowed values comes first and ends with a semicolon and a line break before the
    // help text.
    EXPECT_EQ(parser._make_option_desc(&info), "Options: {8,32};\nSize");
    EXPECT_EQ(parser._make_error_message(), "CMD parsed error, print -h, --help for more usage\n\t");
}

TEST(Help, MessageWrapping) {
    CommandLineParser parser;
    // The last argument is the total width including the indent, so 10 - 4 = 6 characters fit per
    // line and continuation lines start with four blanks.
    EXPECT_EQ(parser._make_message("", 4, 10), "");
    EXPECT_EQ(parser._make_message("abcdefghijkl", 4, 10), "abcdef\n    ghijkl");
    EXPECT_EQ(parser._make_message("abcdefghijklm", 4, 10), "abcdef\n    ghijkl\n    m");
    // Each line is trimmed of surrounding whitespace, and an empty line survives as indent only.
    EXPECT_EQ(parser._make_message(" one  \n\n\t two \n", 2, 40), "one\n  \n  two");
    // When the indent leaves no room, the text is kept whole on one line.
    EXPECT_EQ(parser._make_message("keep whole line", 10, 10), "keep whole line");
    parser.format_text = false;
    // With format_text off, the text is returned untouched, whitespace included.
    EXPECT_EQ(parser._make_message(" raw\n text ", 4, 6), " raw\n text ");
}

TEST(Help, LongNamesNeverOverflowColumns) {
    CommandLineParser parser;
    parser.program_name = "p";
    parser.description = "";
    std::string value = "v";
    OptionalArgInfo a("an-option-name-far-longer-than-every-column");
    a.bind_var(value).show_default = true;
    OptionalArgInfo b("name-to-column");  // names end between the default and the description column
    b.help = "text";
    parser.options.insert(&a);
    parser.options.insert(&b);
    // The long name takes a line of its own and its default follows on the next line at column 15.
    // The second name ends at 17 characters, past the default column, so no default column is
    // printed and the text starts at column 25.
    const std::string help = parser.make_help();
    EXPECT_EQ(help,
              "Usage: p [OPTIONS]\n==================\n\nOPTIONS:\n"
              " --an-option-name-far-longer-than-every-column\n" +
                  blanks(15) + "=v" + blanks(8) + "\n" + " --name-to-column" + blanks(8) + "text\n");
}

TEST(Help, BadColumnsEndTheHelpWithStatusOne) {
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    const std::string hint = "CMD parsed error, print -h, --help for more usage\n\t";
    CommandLineParser parser;
    parser.option_enable_help();
    const char* args[] = {"p", "--help"};
    // Each setting below breaks exactly one check while the earlier checks pass, so the three
    // assertion messages appear in the checks' order.
    parser.max_column = 30;
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parser.parse(2, args);
        },
        ::testing::ExitedWithCode(1),
        ::testing::StrEq("FATAL Assert Failed:\n\t30 vs. 30, " + hint +
                         "Option max column must larger than description column\n"));
    parser.max_column = 81;
    parser.default_column = 6;
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parser.parse(2, args);
        },
        ::testing::ExitedWithCode(1),
        ::testing::StrEq("FATAL Assert Failed:\n\t6 vs. 6, " + hint +
                         "Option default value column must larger than name\n"));
    parser.default_column = 25;
    EXPECT_EXIT(
        {
            kestro_test::report_to_stderr();
            parser.parse(2, args);
        },
        ::testing::ExitedWithCode(1),
        ::testing::StrEq("FATAL Assert Failed:\n\t25 vs. 25, " + hint +
                         "Option description column must larger than default val\n"));
}

}  // namespace
