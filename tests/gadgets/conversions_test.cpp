/*
 * Checks the ethsnarks conversion helpers against fixed expected values. The areas covered are
 * byte strings read as field elements in both byte orders, the sign split of the field, bit and
 * byte packing with their rounding rules, integer lists, protoboard variable arrays, padding of
 * message bits into blocks, hex parsing and printed output. from_hex and to_hex let the tables be
 * written as text. The padding test allocates the message bits first and then measures exactly
 * what bits2blocks_padded adds on top of them. The death tests confirm that broken preconditions
 * abort the process with the asserted expression text.
 */
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ethsnarks/src/ethsnarks.hpp"
#include "ethsnarks/src/utils.hpp"
#include "tests/gadgetlib/field_text.hpp"

namespace {

using ethsnarks::FieldT;
using ethsnarks::ProtoboardT;
using ethsnarks::VariableArrayT;
using pelm_test::dec;

// Shorthand for small constants; negative values such as -F(1) come from field negation, so -F(1)
// is r − 1.
FieldT F(long x) {
    return FieldT(x);
}

// Reads two hex digits per byte with base-16 stoul. An odd final digit is ignored because size() /
// 2 rounds down, and "" yields an empty vector.
std::vector<uint8_t> from_hex(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
    }
    return bytes;
}

// Packs whole bytes with bv_to_bytes and writes them as lowercase hex, high nibble first. For
// example, bits 1000 0001 give 0x81 and then "81". A trailing partial byte is dropped because
// bits.size() / 8 rounds down.
std::string to_hex(const std::vector<bool>& bits) {
    std::vector<uint8_t> bytes(bits.size() / 8);
    ethsnarks::bv_to_bytes(bits, bytes.data());
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// One input written as hex, with its expected decimal field values when read most-significant-byte
// first and least-significant-byte first.
struct BytesCase {
    const char* bytes;
    const char* big_endian;
    const char* little_endian;
};

// From tools/gen_gadget_cases.py: the bytes as integers in both orders, reduced modulo r.
const BytesCase kBytes[] = {
    {"0100", "256", "1"},
    {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
     "6350874878119819312338956282401532410528162663560392320966563075034087161850",
     "6350874878119819312338956282401532410528162663560392320966563075034087161850"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20",
     "455867356320691211509944977504407603390036387149619137164185182714736811808",
     "14528991250861404666834535435384615765856667510756806797353855100662256435713"},
    {"30644e72e131a029b85045b68181585d2833e84879b9709143e1f593f0000001", "0",
     "452319334552522519132666256239749122011720197023090812780655029424824935472"},
    {"abcdef", "11259375", "15715755"},
    {"", "0", "0"},
};

// For "0100", big-endian gives 1·256 + 0 = 256 and little-endian gives 0·256 + 1 = 1. The empty
// input gives 0 both ways. The hex is streamed on failure so the failing row is named.
TEST(Conversions, BytesToFieldElementsInBothOrders) {
    for (const BytesCase& c : kBytes) {
        const std::vector<uint8_t> bytes = from_hex(c.bytes);
        EXPECT_EQ(dec(ethsnarks::bytes_to_FieldT_bigendian(bytes.data(), bytes.size())), c.big_endian)
            << c.bytes;
        EXPECT_EQ(dec(ethsnarks::bytes_to_FieldT_littleendian(bytes.data(), bytes.size())), c.little_endian)
            << c.bytes;
    }
}

// The threadsafe style makes the death child re-execute the test binary rather than fork the
// current process. 33 bytes trips the byte-count assertion, whose text must appear in stderr.
TEST(ConversionsDeathTest, MoreThan32BytesEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<uint8_t> bytes(33, 1);
    EXPECT_DEATH(ethsnarks::bytes_to_FieldT_bigendian(bytes.data(), bytes.size()), "in_count <= n_bytes");
}

// is_negative is true from 1 up to (r − 1) / 2 and false for 0 and from (r + 1) / 2 up to r − 1,
// so −1 and −12345 count as non-negative.
TEST(Conversions, IsNegativeSplitsTheFieldAtHalf) {
    // 2 · (r + 1) / 2 = r + 1, which is 1 mod r, so this product is the inverse of 2.
    const FieldT half = F(2).inverse();  // (r + 1) / 2
    EXPECT_FALSE(ethsnarks::is_negative(F(0)));
    EXPECT_TRUE(ethsnarks::is_negative(F(1)));
    EXPECT_FALSE(ethsnarks::is_negative(-F(1)));
    EXPECT_TRUE(ethsnarks::is_negative(half - F(1)));
    EXPECT_FALSE(ethsnarks::is_negative(half));
    EXPECT_FALSE(ethsnarks::is_negative(-F(12345)));
}

// bytes_to_bv emits 8 bits per byte, most significant first. So 0x80 becomes a 1 and seven zeros,
// and 0x01 becomes seven zeros and a 1.
TEST(Conversions, BitsAndBytesMostSignificantFirst) {
    const uint8_t two[] = {0x80, 0x01};
    EXPECT_EQ(ethsnarks::bytes_to_bv(two, 2),
              (std::vector<bool>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(ethsnarks::bytes_to_bv(two, 0).empty());

    // Prefilled with 0x55 so that any byte the call writes shows up as changed.
    uint8_t out[2] = {0x55, 0x55};
    // 11 bits: the first eight, 10000001, pack to 0x81.
    ethsnarks::bv_to_bytes({1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}, out);
    EXPECT_EQ(out[0], 0x81);
    EXPECT_EQ(out[1], 0x55);  // the 3-bit tail writes nothing

    // bit_list_to_ints cuts only whole chunks of the given width, so 7 bits in width 8 yield
    // nothing.
    EXPECT_TRUE(ethsnarks::bit_list_to_ints(std::vector<bool>(7, true), 8).empty());
    // With width 3: 101 = 5, 110 = 6, and the final lone 1 is dropped.
    EXPECT_EQ(ethsnarks::bit_list_to_ints({1, 0, 1, 1, 1, 0, 1}, 3), (std::vector<unsigned long>{5, 6}));
    EXPECT_EQ(ethsnarks::bit_list_to_ints(std::vector<bool>(64, true), 64),
              (std::vector<unsigned long>{~0ul}));

    // int_list_to_bits writes each integer in its own width, most significant first: 1 in 2 bits
    // is 01 and 2 is 10.
    EXPECT_EQ(ethsnarks::int_list_to_bits({1, 2}, {2, 2}), (std::vector<bool>{0, 1, 1, 0}));
    // 5 in 3 bits is 101 and 1 in 2 bits is 01.
    EXPECT_EQ(ethsnarks::int_list_to_bits({5, 1}, {3, 2}), (std::vector<bool>{1, 0, 1, 0, 1}));
    // The second width has no value, yet it still adds three zero bits after 11.
    EXPECT_EQ(ethsnarks::int_list_to_bits({3}, {2, 3}), (std::vector<bool>{1, 1, 0, 0, 0}));
}

// Index 0 is the constant one, so a takes 1–2, none takes nothing and b takes 3–5. None of these
// helpers adds constraints; VariableArray_from_bits only sets values.
TEST(Conversions, VariableArrays) {
    ProtoboardT pb;
    const VariableArrayT a = ethsnarks::make_var_array(pb, 2, "a");
    const VariableArrayT none = ethsnarks::make_var_array(pb, 0, "none");
    const VariableArrayT b = ethsnarks::VariableArray_from_bits(pb, {true, false, true}, "b");
    EXPECT_EQ(pb.num_variables(), 5u);
    EXPECT_EQ(pb.constraint_system.auxiliary_input_size, 5u);
    EXPECT_TRUE(pb.constraint_system.constraints.empty());
    EXPECT_EQ(b.get_bits(pb), (std::vector<bool>{true, false, true}));
    // A freshly allocated variable reads zero.
    EXPECT_EQ(pb.val(a[1]), F(0));

    // flatten concatenates in argument order and empty arrays add nothing, so the indexes run 1
    // through 5.
    const VariableArrayT all = ethsnarks::flatten({a, none, b});
    ASSERT_EQ(all.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(all[i].index, i + 1);
    }
    EXPECT_TRUE(ethsnarks::flatten({}).empty());

    // The sum is b0 + 3·b2 + 100·a0 = 1 + 3·1 + 100·0 = 4.
    libsnark::linear_combination<FieldT> lc(b[0]);
    lc.add_term(b[2], F(3));
    lc.add_term(a[0], F(100));
    EXPECT_EQ(dec(ethsnarks::lc_val(pb, lc)), "4");
}

// Message length in bytes, block size in bits, expected block count and expected padded bits as
// hex.
struct PaddingCase {
    size_t message_bytes;
    size_t block_size;
    size_t blocks;
    const char* padded;
};

// From tools/gen_gadget_cases.py: message byte i is (37 i + 11) mod 256; the padded message in hex.
const PaddingCase kPadding[] = {
    {1, 512, 1,
     "0b80000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000008"},
    {55, 512, 1,
     "0b30557a9fc4e90e33587da2c7ec11365b80a5caef14395e83a8cdf2173c6186abd0f51a3f6489aed3f81d42678cb1d6fb20456"
     "a8fb4d98000000000000001b8"},
    {56, 512, 2,
     "0b30557a9fc4e90e33587da2c7ec11365b80a5caef14395e83a8cdf2173c6186abd0f51a3f6489aed3f81d42678cb1d6fb20456"
     "a8fb4d9fe8000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000001c0"},
    {64, 512, 2,
     "0b30557a9fc4e90e33587da2c7ec11365b80a5caef14395e83a8cdf2173c6186abd0f51a3f6489aed3f81d42678cb1d6fb20456"
     "a8fb4d9fe23486d92b7dc0126800000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000200"},
    {3, 64, 2, "0b305580000000000000000000000018"},
    {8, 64, 3, "0b30557a9fc4e90e80000000000000000000000000000040"},
    {2, 32, 3, "0b3080000000000000000010"},
};

// Block counts follow from the message bits plus one 1 bit and 64 length bits. For example, 55
// bytes gives 440 + 1 + 64 = 505 ≤ 512, which is one block; 56 bytes gives 513, which is two
// blocks; 2 bytes in 32-bit blocks gives 81 bits, which is three blocks.
TEST(Conversions, PaddingIntoBlocksAroundBlockBoundaries) {
    for (const PaddingCase& c : kPadding) {
        SCOPED_TRACE(std::to_string(c.message_bytes) + " bytes, blocks of " + std::to_string(c.block_size));
        ProtoboardT pb;
        std::vector<uint8_t> message(c.message_bytes);
        for (size_t i = 0; i < message.size(); ++i) {
            message[i] = static_cast<uint8_t>((i * 37 + 11) & 0xFF);
        }
        const VariableArrayT bits = ethsnarks::VariableArray_from_bits(
            pb, ethsnarks::bytes_to_bv(message.data(), message.size()), "");
        // Snapshot so that only the variables allocated for padding are counted.
        const size_t before = pb.num_variables();
        const std::vector<VariableArrayT> blocks = ethsnarks::bits2blocks_padded(pb, bits, c.block_size);
        ASSERT_EQ(blocks.size(), c.blocks);
        const size_t total = c.blocks * c.block_size;
        // Each padding bit costs exactly one new variable and one constraint.
        EXPECT_EQ(pb.num_variables() - before, total - bits.size());
        EXPECT_EQ(pb.constraint_system.constraints.size(), total - bits.size());
        for (size_t i = 0; i < bits.size(); ++i) {
            // The message bit variables are reused in place at the front of the blocks, not
            // copied.
            ASSERT_EQ(blocks[i / c.block_size][i % c.block_size].index, bits[i].index);
        }
        EXPECT_EQ(to_hex(ethsnarks::flatten(blocks).get_bits(pb)), c.padded);
        EXPECT_TRUE(pb.constraint_system.is_satisfied(pb.values));
        // Every padding position is fixed: the 1 bit, a zero and a length bit.
        for (const size_t p : {bits.size(), bits.size() + 1, total - 61}) {
            // A reference into pb.values, so the change is seen by is_satisfied.
            FieldT& value = pb.val(blocks[p / c.block_size][p % c.block_size]);
            value += F(1);
            EXPECT_FALSE(pb.constraint_system.is_satisfied(pb.values)) << p;
            // Restores the value so that each position is tested alone.
            value -= F(1);
        }
    }
}

// Padding requires a non-empty whole number of bytes. The expected texts are regexes, so their
// parentheses are escaped.
TEST(ConversionsDeathTest, PaddingNeedsWholeBytes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ProtoboardT pb;
    const VariableArrayT seven = ethsnarks::make_var_array(pb, 7, "");
    EXPECT_DEATH(ethsnarks::bits2blocks_padded(pb, seven, 512), "\\(in_bits.size\\(\\) % 8\\) == 0");
    EXPECT_DEATH(ethsnarks::bits2blocks_padded(pb, VariableArrayT(), 512), "in_bits.size\\(\\) > 0");
}

// char2int accepts 0–9, a–f and A–F. The rejected list includes the ASCII neighbours of those
// ranges: '/', ':', '@' and '`'.
TEST(Conversions, HexText) {
    EXPECT_EQ(ethsnarks::char2int('0'), 0);
    EXPECT_EQ(ethsnarks::char2int('9'), 9);
    EXPECT_EQ(ethsnarks::char2int('a'), 10);
    EXPECT_EQ(ethsnarks::char2int('F'), 15);
    for (const char bad : {'g', 'G', 'x', ' ', '/', ':', '@', '`'}) {
        EXPECT_THROW(ethsnarks::char2int(bad), std::invalid_argument) << bad;
    }

    uint8_t out[3] = {0xEE, 0xEE, 0xEE};
    // hex_to_bytes allows a lowercase "0x" prefix, and its digits are case-insensitive.
    EXPECT_TRUE(ethsnarks::hex_to_bytes("0x0aFf", out, 2));
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_TRUE(ethsnarks::hex_to_bytes("10ab20", out, 3));
    EXPECT_EQ(out[2], 0x20);
    // A bare prefix with zero bytes succeeds.
    EXPECT_TRUE(ethsnarks::hex_to_bytes("0x", out, 0));
    // With an uppercase "0X" the prefix is not stripped, so 4 characters do not match 1 byte and
    // the call returns false without parsing.
    EXPECT_FALSE(ethsnarks::hex_to_bytes("0X0a", out, 1));
    EXPECT_FALSE(ethsnarks::hex_to_bytes("abc", out, 1));
    EXPECT_FALSE(ethsnarks::hex_to_bytes("a", out, 0));
    EXPECT_FALSE(ethsnarks::hex_to_bytes("0x0a0b", out, 1));
    out[0] = 0xEE;
    try {
        // Here the 4 characters do match 2 bytes, so "0X" is parsed as a digit pair. 'X' then
        // throws before anything is written, which leaves out[0] at 0xEE.
        ethsnarks::hex_to_bytes("0X0a", out, 2);
        ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid hex");
    }
    EXPECT_EQ(out[0], 0xEE);
    // Bytes before a bad digit are written.
    EXPECT_THROW(ethsnarks::hex_to_bytes("12zz", out, 2), std::invalid_argument);
    EXPECT_EQ(out[0], 0x12);
}

// Per the expected text, 17 bits print with a space after the ninth and seventeenth bits, an empty
// vector prints only its label, and bytes print as uppercase hex with no separators.
TEST(Conversions, PrintedForms) {
    testing::internal::CaptureStdout();
    ethsnarks::print_bv("b", std::vector<bool>(17, true));
    ethsnarks::print_bv("e", {});
    const uint8_t bytes[] = {0x0a, 0xff};
    ethsnarks::print_bytes("k", 2, bytes);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "b: 111111111 11111111 \ne: \nk: 0AFF\n");
}

}  // namespace
