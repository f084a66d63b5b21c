// Parsing a witness text within the memory it may take.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "prover/server/witness_text.hpp"

namespace {

using nlohmann::json;
using pelm::server::kWitnessMemoryFloor;
using pelm::server::kWitnessMemoryPerByte;
using pelm::server::parse_witness_text;

std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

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
    const std::string text = file_text(PELM_SOURCE_DIR "/examples/block_8.json");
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

}  // namespace
