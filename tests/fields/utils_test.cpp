/*
 * Checks libff's bit and integer helpers: power-of-two rounding and ceiling log, bit reversal,
 * word-to-bit lists, two's complement conversion with its range asserts, div_ceil, the byte order,
 * FORMAT's length cut, and the text form of bit vectors.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "libff/common/utils.hpp"

namespace {

// get_power_of_two rounds up and maps 0 to 0; log2 is the ceiling logarithm, so log2(3) = 2 and
// log2(2^20 + 1) = 21.
TEST(BitUtilities, PowerOfTwoAndLogarithm) {
    const struct {
        size_t n, power, log;
    } cases[] = {
        {0, 0, 0},
        {1, 1, 0},
        {2, 2, 1},
        {3, 4, 2},
        {4, 4, 2},
        {5, 8, 3},
        {1ul << 20, 1ul << 20, 20},
        {(1ul << 20) + 1, 1ul << 21, 21},
        {1ul << 28, 1ul << 28, 28},
        {1ul << 32, 1ul << 32, 32},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(libff::get_power_of_two(c.n), c.power) << c.n;
        EXPECT_EQ(libff::log2(c.n), c.log) << c.n;
    }
}

TEST(BitUtilities, BitReverse) {
    // 1 is 001 in three bits and reverses to 100 = 4; 6 is 110 and reverses to 011 = 3; width 0
    // always gives 0.
    EXPECT_EQ(libff::bitreverse(1, 3), 4u);
    EXPECT_EQ(libff::bitreverse(6, 3), 3u);
    EXPECT_EQ(libff::bitreverse(12345, 0), 0u);
    for (size_t n = 0; n < 64; ++n) {
        EXPECT_EQ(libff::bitreverse(libff::bitreverse(n, 6), 6), n);
    }
    // 0b1011 in six bits is 001011, which reverses to 110100.
    EXPECT_EQ(libff::bitreverse(0b1011, 6), 0b110100u);
}

TEST(BitUtilities, IntListToBitsWritesEachWordMostSignificantBitFirst) {
    // Width 2 writes 1 as 01 and 2 as 10, giving false, true, true, false.
    EXPECT_EQ(libff::int_list_to_bits({1, 2}, 2), libff::bit_vector({false, true, true, false}));
    EXPECT_EQ(libff::int_list_to_bits({0x80000001, 5}, 32).size(), 64u);
    // 0x80000001 sets bits 31 and 0, which come out first and last because the most significant
    // bit is written first.
    const libff::bit_vector word = libff::int_list_to_bits({0x80000001}, 32);
    EXPECT_TRUE(word[0]);
    EXPECT_TRUE(word[31]);
    EXPECT_FALSE(word[1]);
    EXPECT_TRUE(libff::int_list_to_bits({}, 8).empty());
    EXPECT_TRUE(libff::int_list_to_bits({1, 2, 3}, 0).empty());
}

TEST(BitUtilities, TwosComplementAndDivision) {
    // -1 in 8 bits is 256 - 1 = 255, and -128 is 256 - 128 = 128.
    EXPECT_EQ(libff::to_twos_complement(-1, 8), 255u);
    EXPECT_EQ(libff::to_twos_complement(-128, 8), 128u);
    EXPECT_EQ(libff::to_twos_complement(127, 8), 127u);
    EXPECT_EQ(libff::from_twos_complement(255, 8), -1);
    EXPECT_EQ(libff::from_twos_complement(128, 8), -128);
    EXPECT_EQ(libff::from_twos_complement(127, 8), 127);
    EXPECT_EQ(libff::div_ceil(7, 2), 4);
    EXPECT_EQ(libff::div_ceil(6, 2), 3);
    EXPECT_TRUE(libff::is_little_endian());
}

// Values outside the signed or unsigned 8-bit range hit asserts whose text the regexes match.
TEST(BitUtilitiesDeathTest, TwosComplementOutOfRangeEndsTheProcess) {
    EXPECT_DEATH(libff::to_twos_complement(128, 8), "i < \\(1l<<\\(w-1\\)\\)");
    EXPECT_DEATH(libff::to_twos_complement(-129, 8), "i >= -\\(1l<<\\(w-1\\)\\)");
    EXPECT_DEATH(libff::from_twos_complement(256, 8), "i < \\(1ul<<w\\)");
}

TEST(BitUtilities, FormatCutsAt255Characters) {
    EXPECT_EQ(libff::FORMAT("pre ", "%d-%s", 42, "x"), "pre 42-x");
    const std::string long_text(400, 'a');
    // Output is cut to 255 characters however long the formatted text is.
    EXPECT_EQ(libff::FORMAT("", "%s", long_text.c_str()), std::string(255, 'a'));
}

TEST(BitUtilities, BitVectorTextRoundTrip) {
    std::ostringstream out;
    libff::serialize_bit_vector(out, libff::bit_vector{true, false});
    // The text form is the count on its own line, then one bit per line.
    EXPECT_EQ(out.str(), "2\n1\n0\n");
    std::istringstream in(out.str());
    libff::bit_vector v{false, false, false, true};
    // Reading replaces the vector's earlier four entries rather than appending to them.
    libff::deserialize_bit_vector(in, v);
    EXPECT_EQ(v, libff::bit_vector({true, false}));
}

TEST(BitUtilities, BitVectorReaderRejectsMalformedText) {
    // The inputs are empty text, a non-number count, fewer bits than the count, a bit other than 0
    // or 1, and a non-digit bit.
    for (const std::string text : {"", "x", "3\n1\n0\n", "2\n1\n7\n", "2\n1\nz\n"}) {
        std::istringstream in(text);
        libff::bit_vector v;
        EXPECT_THROW(libff::deserialize_bit_vector(in, v), std::runtime_error) << text;
    }
}

}  // namespace
