// Parsing a witness text within the memory it may take.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kestro/utils/string.hpp"
#include "prover/server/error_text.hpp"
#include "prover/server/json_fault.hpp"
#include "prover/server/witness_text.hpp"
#include "tests/common/file_text.hpp"

namespace {

using nlohmann::json;
using pelm::server::find_json_fault;
using pelm::server::kWitnessMemoryFloor;
using pelm::server::kWitnessMemoryPerByte;
using pelm::server::parse_witness_text;
using pelm_test::read_file;

// `count` copies of `element` (with `count` as "%n" in it replaced by the copy's number) between
// `open` and `close`, separated by commas.
std::string repeated(const std::string& open, const std::string& element, size_t count,
                     const std::string& close) {
    std::string text = open;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) {
            text += ',';
        }
        std::string copy = element;
        const size_t number = copy.find("%n");
        if (number != std::string::npos) {
            copy.replace(number, 2, std::to_string(i));
        }
        text += copy;
    }
    return text + close;
}

TEST(WitnessText, ARealWitnessParsesAsJson) {
    const std::string text = read_file(PELM_SOURCE_DIR "/examples/block_8.json");
    ASSERT_GT(text.size(), 100000u);
    EXPECT_EQ(parse_witness_text(text), json::parse(text));
    EXPECT_EQ(parse_witness_text(R"({"tx_witness":[3,5]})"), json::parse(R"({"tx_witness":[3,5]})"));
    EXPECT_THROW(parse_witness_text(R"({"tx_witness":[3,5])"), json::parse_error);
    EXPECT_THROW(parse_witness_text(""), json::parse_error);
}

// Short values in many containers take many times their text once parsed; nested containers too.
TEST(WitnessText, TextsThatWouldTakeManyTimesTheirSizeAreRefused) {
    const size_t count = 300000;
    for (const std::string& text :
         {repeated("[", "[]", count, "]"), repeated("[", "{}", count, "]"), repeated("[", "0", count, "]"),
          repeated("{", R"("%n":0)", count, "}"), std::string(count, '[') + std::string(count, ']')}) {
        EXPECT_THAT(
            [&] { (void)parse_witness_text(text); },
            testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("bytes of memory per byte")))
            << text.substr(0, 20);
    }
}

// The memory the library's allocator holds for the blocks in use.
size_t allocated_bytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// For each shape, the least padded text of it that is taken (its elements padded with spaces just enough)
// takes no more memory parsed than the bound: the estimate the parse goes by is never below what the
// library allocates.
TEST(WitnessText, AWitnessTakenTakesNoMoreMemoryThanItsBound) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own accounts";
#endif
    const size_t count = 20000;
    const struct {
        const char* open;
        const char* element;
        const char* close;
    } shapes[] = {
        {"[", "0", "]"},
        {"[", "\"\"", "]"},
        {"[", "[]", "]"},
        {"[", "{}", "]"},
        {"[", "\"0123456789abcdef\"", "]"},
        {"[", "[0]", "]"},
        {"{", "\"%n\":0", "}"},
        {"{", "\"key-0123456789-%n\":\"value-0123456789\"", "}"},
        {"[", "{\"%n\":[]}", "]"},
    };
    for (const auto& shape : shapes) {
        bool taken = false;
        for (size_t padding = 0; padding <= 256 && !taken; ++padding) {
            const std::string text =
                repeated(shape.open, std::string(padding, ' ') + shape.element, count, shape.close);
            const size_t before = allocated_bytes();
            try {
                const json parsed = parse_witness_text(text);
                taken = true;
                EXPECT_LE(allocated_bytes() - before,
                          kWitnessMemoryFloor + kWitnessMemoryPerByte * text.size())
                    << shape.element << " padded with " << padding;
            } catch (const std::runtime_error&) {
            }
        }
        EXPECT_TRUE(taken) << shape.element;
    }
}

// The JSON library is the oracle of what a JSON text is (but for a NUL byte, where it stops reading):
// texts at the edges of the grammar, and random edits of a text that uses all of it.
TEST(JsonFault, IsFoundExactlyWhereTheJsonLibraryRefusesTheText) {
    std::vector<std::string> texts = {
        "",
        " ",
        "{}",
        "[]",
        "{} ",
        " \t\r\n[1] ",
        "\xEF\xBB\xBF{}",
        "\xEF\xBB{}",
        "\xEF{}",
        "\xBB{}",
        "0",
        "-0",
        "01",
        "-",
        "1.",
        "1.e5",
        ".5",
        "1e",
        "1e+",
        "1E-7",
        "-12.5e+03",
        "+1",
        "0x10",
        "1 2",
        "true",
        "tru",
        "truex",
        "nul",
        "null",
        "false",
        "False",
        "NaN",
        "Infinity",
        "[1,]",
        "[,1]",
        "{,}",
        R"({"a"})",
        R"({"a":})",
        R"({"a":1,})",
        R"({"a" 1})",
        R"({1:2})",
        R"({"a":1 "b":2})",
        "[[[]]",
        "[]]",
        R"("\u0041")",
        R"("\u00e9\ud83d\ude00")",
        R"("\ud83d")",
        R"("\ud83dx")",
        R"("\ud83d\u0041")",
        R"("\ude00")",
        R"("\u12")",
        R"("\u12g4")",
        R"("\x")",
        R"("\/\b\f\n\r\t\"\\")",
        "\"a\tb\"",
        "\"\x7f\"",
        "\"\xC2\xA9\"",
        "\"\xC1\xBF\"",
        "\"\xE0\x9F\xBF\"",
        "\"\xE0\xA0\x80\"",
        "\"\xED\xA0\x80\"",
        "\"\xED\x9F\xBF\"",
        "\"\xF0\x8F\xBF\xBF\"",
        "\"\xF0\x90\x80\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF4\x8F\xBF\xBF\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\xC2\"",
        "\"\xE2\x82\"",
        "\"abc",
        "\"abc\\",
        // Numbers at the edge of a double: the largest, halfway past it (a tie, rounding away), and values
        // that only look large.
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "1.797693134862315807937289714053e308",
        "1.797693134862315807937289714054e308",
        "-1e309",
        "1e308",
        "9e308",
        "0.1e310",
        "0.01e310",
        "100e306",
        "1000e306",
        "1e-400",
        "0e99999999999999999999",
        "0.000e400",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587"
        "207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711"
        "531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093"
        "042880177904174497791",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587"
        "207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711"
        "531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093"
        "042880177904174497792",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587"
        "207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711"
        "531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093"
        "042880177904174497791.99999",
    };
    // Random edits of a text holding every kind of token: bytes replaced, inserted and removed.
    const std::string seed =
        R"({"a":[1,-2.5e3,0,"x\u00e9\ud83d\ude00 é",true,false,null,{},[]],"b":{"c":"\\\"/","d":1E+2}})";
    const std::string alphabet = "{}[]:,\"\\/0123456789-+.eEtrufalsnx \t\n\r\x7f\xC3\xA9\xED\xF0\xEF\xBB\xBF";
    std::mt19937 random(61);
    for (int i = 0; i < 20000; ++i) {
        std::string text = seed;
        for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
            const size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.insert(at, 1, c);
                    break;
                default:
                    text.erase(at, 1);
            }
        }
        texts.push_back(text);
    }
    size_t refused = 0;
    for (const std::string& text : texts) {
        const bool fault = find_json_fault(text).has_value();
        EXPECT_EQ(fault, !json::accept(text)) << "'" << text << "'";
        refused += fault;
    }
    // The edits make texts of both kinds: most are refused, thousands are taken.
    EXPECT_GT(refused, texts.size() / 2);
    EXPECT_GT(texts.size() - refused, texts.size() / 20);
}

// What the JSON library takes for the end of its input is a fault here, wherever it is.
TEST(JsonFault, ANulByteIsAFaultWhereverItIs) {
    for (const std::string& text :
         {std::string("{}\0x", 4), std::string("{}\0", 3), std::string("{\"a\0\":1}", 8),
          std::string("[1,\0]", 5), std::string("\0", 1)}) {
        const auto fault = find_json_fault(text);
        ASSERT_TRUE(fault) << kestro::string::escape_control(text);
        EXPECT_EQ(fault->reason, "a NUL byte") << kestro::string::escape_control(text);
        EXPECT_EQ(text[fault->offset], '\0') << kestro::string::escape_control(text);
    }
}

// A text that is not JSON is refused with a message that says what and where the fault is, in a few
// words and a few bytes of the text, however long the text and the part of it at fault.
TEST(WitnessText, ATextThatIsNotJsonIsRefusedWithAShortMessageSayingWhere) {
    const size_t large = 4 << 20;
    const std::string lines(3, '\n');
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {lines + R"({"a":")" + std::string(large, 'x'),
         "a string that does not end at line 4, column 6: '\"xxxxxxxxxxxxxxxxxxxxxxx'..."},
        {"[1." + std::string(large, '5') + "e]",
         "a number without digits in its exponent at line 1, column " + std::to_string(large + 5) + ": ']'"},
        {"[" + std::string(large, '1') + "]",
         "a number too large for a double at line 1, column 2: '111111111111111111111111'..."},
        {"[" + std::string(large, '[') + "1,]",
         "not a JSON value at line 1, column " + std::to_string(large + 4) + ": ']'"},
        {R"({"tx_witness":[3,5]})" + std::string(large, ' ') + "x",
         "text after the JSON value at line 1, column " + std::to_string(large + 21) + ": 'x'"},
        {std::string("{\"tx_witness\":[3,5]}\0", 21) + std::string(large, 'x'),
         "a NUL byte at line 1, column 21: '\\x00xxxxxxxxxxxxxxxxxxxxxxx'..."},
        {std::string("{\"a\":\"x\0y\"}", 11), "a NUL byte at line 1, column 8: '\\x00y\"}'"},
        {R"({"a":"\ud83d)" + std::string(large, ' '),
         "a high surrogate without a low one after it at line 1, column 13: '                        '..."},
        {"\"\xC3\x28" + std::string(large, 'x') + "\"",
         "a byte that is not UTF-8 in a string at line 1, column 3: '(xxxxxxxxxxxxxxxxxxxxxxx'..."},
    };
    for (const auto& c : cases) {
        const std::string shown = kestro::string::escape_control(c.text.substr(0, 40));
        try {
            (void)parse_witness_text(c.text);
            ADD_FAILURE() << shown << " was taken";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), "the witness text is not JSON: " + c.message) << shown;
            EXPECT_LE(std::string(e.what()).size(), pelm::server::kMaxErrorText) << shown;
        }
    }
}

// A short text keeps the JSON library's own message; a NUL byte, which the library would not see as a
// fault, gets this service's.
TEST(WitnessText, AShortTextThatIsNotJsonIsRefusedWithTheJsonLibrarysMessage) {
    EXPECT_THAT(
        [] { (void)parse_witness_text("{}x"); },
        testing::ThrowsMessage<json::parse_error>(testing::HasSubstr("parse error at line 1, column 3")));
    EXPECT_THAT([] { (void)parse_witness_text(std::string("{}\0x", 4)); },
                testing::ThrowsMessage<std::runtime_error>(testing::StrEq(
                    "the witness text is not JSON: a NUL byte at line 1, column 3: '\\x00x'")));
}

}  // namespace
