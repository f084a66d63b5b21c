/*
 * Exercises FloatGadget, which splits a packed float held in one field element into its bits and
 * computes mantissa × 10^exponent inside the constraint system. FloatBoard sets up the block
 * constants first, so the gadget's variables start at a recorded index, and it adds only the
 * gadget's constraints. Each test then supplies the witness. The tests pin the counts and the
 * variable layout of both encodings. They also decode every table float, check the bit order, show
 * that a flipped bit breaks the system, and run every Float16 exponent.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "circuit/gadgets/float_gadget.hpp"
#include "circuit/gadgets/math/constants.hpp"
#include "tests/circuit_gadgets/circuit_test_support.hpp"
#include "tests/circuit_gadgets/float_cases.hpp"

namespace circuit_gadgets_test {
namespace {

// The constants and one float gadget, constrained.
struct FloatBoard : Board {
    pelm::Constants constants;
    // Index of the first variable after the constants. Every layout check counts from it.
    const uint32_t first;
    pelm::FloatGadget gadget;

    // The constants get both constraints and witness here. The gadget gets only its constraints,
    // so each test must call generate_r1cs_witness itself.
    explicit FloatBoard(const pelm::FloatEncoding& encoding)
        : constants(pb, ""), first(next()), gadget(pb, constants, encoding, "") {
        constants.generate_r1cs_constraints();
        constants.generate_r1cs_witness();
        gadget.generate_r1cs_constraints();
    }
};

TEST(FloatGadget, SizesOfBothEncodings) {
    struct Case {
        const pelm::FloatEncoding& encoding;
        size_t variables, constraints;
    };
    // Counts exclude the 19 constraints that are present apart from the gadget's. Float24 has 8
    // more bits than Float16 and needs 16 more variables and 16 more constraints.
    for (const Case& c : {Case{pelm::Float16Encoding, 42, 47}, Case{pelm::Float24Encoding, 58, 63}}) {
        FloatBoard board(c.encoding);
        EXPECT_EQ(board.next() - board.first, c.variables);
        EXPECT_EQ(board.constraints() - 19, c.constraints);
        const size_t n = c.encoding.numBitsExponent + c.encoding.numBitsMantissa;
        // Layout: the n bits f, then n running values (the last one, at first + 2n − 1, is the
        // decoded value), then the base multipliers, then the multipliers.
        EXPECT_EQ(board.gadget.f.size(), n);
        EXPECT_EQ(board.gadget.f[0].index, board.first);
        EXPECT_EQ(board.gadget.values[0].index, board.first + n);
        EXPECT_EQ(board.gadget.baseMultipliers[0].index, board.first + 2 * n);
        EXPECT_EQ(board.gadget.multipliers[0].result().index, board.first + 2 * n + 1);
        EXPECT_EQ(board.gadget.value().index, board.first + 2 * n - 1);
    }
}

TEST(FloatGadget, DecodesEveryTableFloat) {
    for (const FloatCase& c : kFloatCases) {
        if (c.encoded < 0) {
            continue;
        }
        SCOPED_TRACE(std::to_string(c.bits) + " bits, F = " + std::to_string(c.encoded));
        FloatBoard board(c.bits == 16 ? pelm::Float16Encoding : pelm::Float24Encoding);
        // The packed float goes in as a field element. Every variable from first onwards must
        // receive a value.
        board.gadget.generate_r1cs_witness(F(c.encoded));
        EXPECT_EQ(board.value(board.gadget.value()), decimal(c.decoded));
        EXPECT_TRUE(board.freeVariables(board.first).empty());
    }
}

TEST(FloatGadget, BitLayoutAndAFlippedBit) {
    FloatBoard board(pelm::Float24Encoding);
    // 576716 = 1 × 2^19 + 52428, so exponent 1 and mantissa 52428 decode to 524280.
    board.gadget.generate_r1cs_witness(F(576716));
    EXPECT_EQ(board.value(board.gadget.value()), F(524280));
    // Mantissa 52428 first, least significant bit first, then exponent 1.
    for (size_t i = 0; i < 19; ++i) {
        EXPECT_EQ(board.value(board.gadget.f[i]), F((52428 >> i) & 1)) << i;
    }
    EXPECT_EQ(board.value(board.gadget.f[19]), F(1));
    for (size_t i = 20; i < 24; ++i) {
        EXPECT_EQ(board.value(board.gadget.f[i]), F(0)) << i;
    }
    EXPECT_TRUE(board.satisfied());
    // Setting exponent bit 20 while the value stays the same makes the system unsatisfied.
    board.pb.val(board.gadget.f[20]) = F(1);
    EXPECT_FALSE(board.satisfied());

    // Bits above the float are dropped.
    board.gadget.generate_r1cs_witness(F((1L << 24) + 576716));
    EXPECT_EQ(board.value(board.gadget.value()), F(524280));
    EXPECT_TRUE(board.satisfied());
}

TEST(FloatGadget, EveryExponentOfTheLargestMantissa) {
    // With mantissa 2047, each of the 32 five-bit exponents decodes to 2047 × 10^exponent, up to
    // 2047 × 10^31.
    for (long exponent = 0; exponent < 32; ++exponent) {
        FloatBoard board(pelm::Float16Encoding);
        board.gadget.generate_r1cs_witness(F((exponent << 11) + 2047));
        EXPECT_EQ(board.value(board.gadget.value()),
                  F(2047) * (F(10) ^ static_cast<unsigned long>(exponent)));
        EXPECT_TRUE(board.satisfied());
    }
}

}  // namespace
}  // namespace circuit_gadgets_test
