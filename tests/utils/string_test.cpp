/*
 * Table tests for the text helpers: trim with the default and a custom predicate, duplicate
 * against plain repeated concatenation, join, decimal to_string, and the two log-safety rewrites,
 * escape_control and one_line. Each case gives an input and the exact output expected.
 */
#include "kestro/utils/string.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kestro::string::duplicate;
using kestro::string::join;
using kestro::string::trim;

// Only the six ASCII white space bytes are trimmed. The bytes 0xA0 and 0x85 stay, and inner tabs
// stay too.
TEST(StringTrim, RemovesOnlyOuterWhiteSpace) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {" \t\n\v\f\r", ""},
        {"  a b\tc \n", "a b\tc"},
        {"x", "x"},
        {"\n\tx y\n\t", "x y"},
        {"\xA0x\xA0", "\xA0x\xA0"},  // not white space in the "C" locale
        {"\x85 x", "\x85 x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trim(c.in), c.out) << "input: " << c.in;
    }
}

// The predicate is applied at both ends, and text made only of matching characters trims to empty.
TEST(StringTrim, CustomPredicate) {
    EXPECT_EQ(trim("--a-b--", [](char c) { return c == '-'; }), "a-b");
    EXPECT_EQ(trim("----", [](char c) { return c == '-'; }), "");
}

// The expected text is built by plain concatenation for every count from 0 to 33, including the
// empty text and multi-character text.
TEST(StringDuplicate, RepeatsTextExactly) {
    for (const std::string text : {"", " ", "ab", "xyz"}) {
        for (unsigned long n = 0; n <= 33; ++n) {
            std::string expected;
            for (unsigned long i = 0; i < n; ++i) {
                expected += text;
            }
            EXPECT_EQ(duplicate(text, n), expected) << "'" << text << "' x " << n;
        }
    }
    EXPECT_EQ(duplicate(" ", 25), std::string(25, ' '));
}

// Two empty elements still give one separator, which shows it goes between elements even when they
// are empty.
TEST(StringJoin, SeparatorOnlyBetweenElements) {
    EXPECT_EQ(join(std::vector<std::string>{}, ","), "");
    EXPECT_EQ(join(std::vector<std::string>{"a"}, ", "), "a");
    EXPECT_EQ(join(std::vector<std::string>{"8", "32", "64"}, ","), "8,32,64");
    EXPECT_EQ(join(std::vector<std::string>{"", ""}, "|"), "|");
}

// INT_MIN is written as -2147483647 - 1 because 2147483648 alone is not an int literal.
TEST(StringToString, DecimalText) {
    EXPECT_EQ(kestro::string::to_string(-7), "-7");
    EXPECT_EQ(kestro::string::to_string(0), "0");
    EXPECT_EQ(kestro::string::to_string(2147483647), "2147483647");
    EXPECT_EQ(kestro::string::to_string(-2147483647 - 1), "-2147483648");
}

// Bytes below 0x20 and 0x7f become \x and two lowercase hex digits, and a backslash is doubled. So
// a message that already holds the text \x0a cannot pass for an escaped newline. Bytes from 0x80
// up, UTF-8 included, pass unchanged.
TEST(StringEscapeControl, ControlCharactersAndBackslashesAreEscaped) {
    const struct {
        std::string text;
        std::string logged;
    } cases[] = {
        {"block_json_str", "block_json_str"},
        {"", ""},
        {"a\nb", "a\\x0ab"},
        {"\r\n>>> forged line", "\\x0d\\x0a>>> forged line"},
        {std::string("\0\x1f\x7f\t", 4), "\\x00\\x1f\\x7f\\x09"},
        {"\\x0a", "\\\\x0a"},
        {"caf\xc3\xa9 | \x80\xff", "caf\xc3\xa9 | \x80\xff"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestro::string::escape_control(c.text), c.logged);
    }
}

// Each run of line breaks and tabs, together with the blanks around it, becomes one space, and the
// outer white space is dropped. For example, "a  \r\n \t b" gives "a b". Runs of plain blanks with
// no break stay, and other control bytes such as NUL and the escape byte are written as \x codes.
TEST(StringOneLine, BreaksBecomeOneBlankOtherControlsEscaped) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"Check Failed: [x]\n\tmessage", "Check Failed: [x] message"},
        {"\n\nStack trace\n", "Stack trace"},
        {"a  \r\n \t b", "a b"},
        {"keeps   three blanks", "keeps   three blanks"},
        {std::string("nul\0byte", 8) + "\x1b[31m\x7f", "nul\\x00byte\\x1b[31m\\x7f"},
        {"caf\xc3\xa9 \xff", "caf\xc3\xa9 \xff"},
        {" \n\t ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kestro::string::one_line(c.in), c.out);
    }
}

}  // namespace
