/*
 * Tests the SHA-256 building-block gadgets one at a time: the three-input XOR over all bit
 * combinations, the four sigma functions plus choice and majority against the golden word-function
 * cases, the reduction of a wide sum to its low 32 bits, and the digest variable. Each test
 * allocates the inputs on a fresh board, builds the gadget, adds its constraints and generates its
 * witness. It then checks the packed or bit-level result, the variables and constraints the gadget
 * added, and that the board is satisfied. Most tests afterwards alter a result to show that a
 * constraint catches it.
 */
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ethsnarks/src/gadgets/sha256/big_sigma_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/choice_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/digest_variable.hpp"
#include "ethsnarks/src/gadgets/sha256/lastbits_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/majority_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/small_sigma_gadget.hpp"
#include "ethsnarks/src/gadgets/sha256/xor3_gadget.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/sha256_gadget/sha256_gadget_cases.hpp"
#include "tests/sha256_gadget/sha256_gadget_test_support.hpp"

namespace sha256_gadget_test {
namespace {

// Allocates one variable whose value stays zero until set; it adds no constraint.
Var fresh(Board& pb) {
    Var v;
    v.allocate(pb);
    return v;
}

// 32 variables holding the word's bits, least significant first, so word[j] is bit j. No
// constraints are added, which lets later checks compare total constraint counts with a gadget's
// cost.
VarArray word_of(Board& pb, uint32_t value) {
    VarArray word;
    word.allocate(pb, 32);
    word.fill_with_bits(pb, word_bits(value));
    return word;
}

// Reads a packed word back; the narrowing assumes the field value is below 2^32.
uint32_t value_of(const Board& pb, const Var& packed) {
    return static_cast<uint32_t>(pb.val(packed).as_ulong());
}

// What one gadget adds to an otherwise finished board.
struct Added {
    // Measured as the difference in variable count across the build.
    size_t variables;
    // Compared with the board's total, which equals the gadget's own count only because the inputs
    // add none.
    size_t constraints;
};

// With z_is_zero the gadget ignores z and adds no variable and one constraint; otherwise it adds
// one variable and two constraints.
TEST(XOR3Gadget, TruthTableCountsAndWrongResult) {
    for (const bool z_is_zero : {false, true}) {
        for (int bits = 0; bits < 8; ++bits) {
            Board pb;
            const Var x = fresh(pb), y = fresh(pb), z = fresh(pb), result = fresh(pb);
            pb.val(x) = FieldT(bits & 1);
            pb.val(y) = FieldT((bits >> 1) & 1);
            pb.val(z) = FieldT((bits >> 2) & 1);
            libsnark::XOR3_gadget<FieldT> gadget(pb, x, y, z, z_is_zero, result, "");
            gadget.generate_r1cs_constraints();
            gadget.generate_r1cs_witness();
            EXPECT_EQ(pb.num_variables(), z_is_zero ? 4u : 5u);
            EXPECT_EQ(pb.constraint_system.constraints.size(), z_is_zero ? 1u : 2u);

            // For bits = 5, x = 1, y = 0 and z = 1, so the result is 1 ^ 0 ^ 1 = 0, or 1 when z is
            // ignored.
            const int expected = (bits & 1) ^ ((bits >> 1) & 1) ^ (z_is_zero ? 0 : (bits >> 2) & 1);
            SCOPED_TRACE("bits " + std::to_string(bits) + (z_is_zero ? ", no z" : ""));
            EXPECT_EQ(pb.val(result), FieldT(expected));
            EXPECT_TRUE(satisfied(pb));
            flip(pb, result);
            EXPECT_FALSE(satisfied(pb));
        }
    }
}

// Builds one word-function gadget over x, y, z, runs it and checks its packed result and its cost; a
// flipped result bit must break a constraint.
void check_word_gadget(const WordFunctionCase& c, uint32_t expected, Added cost,
                       const std::function<VarArray(Board&, const VarArray&, const VarArray&, const VarArray&,
                                                    const Var&)>& build) {
    Board pb;
    const VarArray x = word_of(pb, c.x), y = word_of(pb, c.y), z = word_of(pb, c.z);
    const Var result = fresh(pb);
    // Taken after the inputs and result exist, so the difference is only what the builder's gadget
    // allocates.
    const size_t before = pb.num_variables();
    const VarArray result_bits = build(pb, x, y, z, result);
    EXPECT_EQ(pb.num_variables() - before, cost.variables);
    EXPECT_EQ(pb.constraint_system.constraints.size(), cost.constraints);
    EXPECT_EQ(value_of(pb, result), expected);
    EXPECT_TRUE(satisfied(pb));
    // The packed result follows the flipped bit, so only the word function's own constraints can object.
    const FieldT packed = pb.val(result);
    // The lowest, a middle and the highest bit of the result.
    for (const size_t i : {0u, 13u, 31u}) {
        flip(pb, result_bits[i]);
        pb.val(result) = result_bits.get_field_element_from_bits(pb);
        EXPECT_FALSE(satisfied(pb)) << "result bit " << i;
        flip(pb, result_bits[i]);
        // Restoring the packed value as well leaves the board satisfied for the next flip.
        pb.val(result) = packed;
    }
    EXPECT_TRUE(satisfied(pb));
}

// small and big bind the rotation and shift amounts into builders; only x feeds the sigmas, so y
// and z go unused there.
TEST(WordGadgets, MatchPythonWordFunctions) {
    for (const WordFunctionCase& c : kWordFunctionCases) {
        SCOPED_TRACE("x = " + std::to_string(c.x));
        const auto small = [](uint64_t r1, uint64_t r2, uint64_t s) {
            return [=](Board& pb, const VarArray& x, const VarArray&, const VarArray&, const Var& result) {
                libsnark::small_sigma_gadget<FieldT> g(pb, x, result, r1, r2, s, "");
                g.generate_r1cs_constraints();
                g.generate_r1cs_witness();
                return g.result_bits;
            };
        };
        const auto big = [](uint64_t r1, uint64_t r2, uint64_t r3) {
            return [=](Board& pb, const VarArray& x, const VarArray&, const VarArray&, const Var& result) {
                libsnark::big_sigma_gadget<FieldT> g(pb, x, result, r1, r2, r3, "");
                g.generate_r1cs_constraints();
                g.generate_r1cs_witness();
                return g.result_bits;
            };
        };
        // σ0 shifts 3 bits out of the word (3 one-constraint XORs), σ1 10.
        check_word_gadget(c, c.small_sigma0, {61, 62}, small(7, 18, 3));
        check_word_gadget(c, c.small_sigma1, {54, 55}, small(17, 19, 10));
        // Consistent with the XOR3 costs above: each Σ bit is a full XOR3, giving 32 result bits
        // plus 32 intermediates = 64 variables and 64 + 1 packing = 65 constraints. For σ0 this
        // gives 32 + 29 variables and 29·2 + 3 + 1 = 62 constraints.
        check_word_gadget(c, c.big_sigma0, {64, 65}, big(2, 13, 22));
        check_word_gadget(c, c.big_sigma1, {64, 65}, big(6, 11, 25));
        // Choice costs one constraint per result bit and majority two, over 32 result bits each,
        // plus one packing constraint: 33 and 65.
        check_word_gadget(
            c, c.choice, {32, 33},
            [](Board& pb, const VarArray& x, const VarArray& y, const VarArray& z, const Var& result) {
                libsnark::choice_gadget<FieldT> g(pb, x, y, z, result, "");
                g.generate_r1cs_constraints();
                g.generate_r1cs_witness();
                return g.result_bits;
            });
        check_word_gadget(
            c, c.majority, {32, 65},
            [](Board& pb, const VarArray& x, const VarArray& y, const VarArray& z, const Var& result) {
                libsnark::majority_gadget<FieldT> g(pb, x, y, z, result, "");
                g.generate_r1cs_constraints();
                g.generate_r1cs_witness();
                return g.result_bits;
            });
    }
}

TEST(WordGadgets, ChoiceOverConstantWordsIsAddedAndSatisfied) {
    // Words of constants, as in the first rounds over the initial value: both sides of each choice
    // constraint but the result are constants only.
    Board pb;
    // Each bit is a constant linear combination; evaluate fills its value so the witness step can
    // read it.
    LcArray x(32), y(32), z(32);
    for (size_t j = 0; j < 32; ++j) {
        x[j].assign(pb, libsnark::linear_combination<FieldT>(FieldT((0x6a09e667u >> j) & 1)));
        y[j].assign(pb, libsnark::linear_combination<FieldT>(FieldT((0xbb67ae85u >> j) & 1)));
        z[j].assign(pb, libsnark::linear_combination<FieldT>(FieldT((0x3c6ef372u >> j) & 1)));
        x[j].evaluate(pb);
        y[j].evaluate(pb);
        z[j].evaluate(pb);
    }
    const Var result = fresh(pb);
    libsnark::choice_gadget<FieldT> g(pb, x, y, z, result, "");
    g.generate_r1cs_constraints();
    g.generate_r1cs_witness();
    // Constant inputs still give 32 bit constraints plus the packing one.
    EXPECT_EQ(pb.constraint_system.constraints.size(), 33u);
    // Choice takes y's bit where x's bit is 1 and z's bit where it is 0.
    EXPECT_EQ(value_of(pb, result), (0x6a09e667u & 0xbb67ae85u) ^ (~0x6a09e667u & 0x3c6ef372u));
    EXPECT_TRUE(satisfied(pb));
}

// Widths 33 to 35, with sums at the top of the width, exactly 2^32, zero and values in between.
// The gadget allocates the width − 32 high bits and adds width + 2 constraints; for example, width
// 34 gives 2 variables and 36 constraints.
TEST(LastbitsGadget, ReducesModulo2To32AtEveryWidth) {
    struct Case {
        uint64_t width;
        uint64_t sum;
    };
    for (const Case& c : {Case{33, 0x1FFFFFFFFull}, Case{33, 0x100000000ull}, Case{34, 0x2DEADBEEFull},
                          Case{34, 0}, Case{35, 0x7FFFFFFFFull}, Case{35, 0x412345678ull}}) {
        SCOPED_TRACE("width " + std::to_string(c.width) + ", sum " + std::to_string(c.sum));
        Board pb;
        const Var sum = fresh(pb), result = fresh(pb);
        VarArray result_bits;
        result_bits.allocate(pb, 32);
        // Builds the field element from the sum read as an unsigned value.
        pb.val(sum) = FieldT(static_cast<long>(c.sum), true);
        const size_t before = pb.num_variables();
        libsnark::lastbits_gadget<FieldT> g(pb, sum, c.width, result, result_bits, "");
        g.generate_r1cs_constraints();
        g.generate_r1cs_witness();
        EXPECT_EQ(pb.num_variables() - before, c.width - 32);
        EXPECT_EQ(pb.constraint_system.constraints.size(), c.width + 2);
        // The result is the sum's low 32 bits, so 0x2DEADBEEF yields 0xDEADBEEF.
        EXPECT_EQ(value_of(pb, result), static_cast<uint32_t>(c.sum));
        EXPECT_EQ(result_bits.get_bits(pb), word_bits(static_cast<uint32_t>(c.sum)));
        EXPECT_TRUE(satisfied(pb));

        // A result that differs from the low bits of the sum breaks the unpacking.
        flip(pb, result_bits[5]);
        pb.val(result) = result_bits.get_field_element_from_bits(pb);
        EXPECT_FALSE(satisfied(pb));
    }
}

// 2^33 needs 34 bits, one more than the declared width of 33; the witness step refuses it even
// though no constraints were generated.
TEST(LastbitsGadget, SumWiderThanItsWidthIsAWitnessError) {
    Board pb;
    const Var sum = fresh(pb), result = fresh(pb);
    VarArray result_bits;
    result_bits.allocate(pb, 32);
    libsnark::lastbits_gadget<FieldT> g(pb, sum, 33, result, result_bits, "");
    pb.val(sum) = FieldT(static_cast<long>(1ull << 33), true);
    EXPECT_THROW(g.generate_r1cs_witness(), libsnark::WitnessError);
}

// A fresh board reserves index 0 for the constant one, so the 256 bits take indices 1..256, each
// with one constraint that rejects non-bit values.
TEST(DigestVariable, AllocatesBitsAndConstrainsEachToBeABit) {
    Board pb;
    libsnark::digest_variable<FieldT> digest(pb, 256, "");
    digest.generate_r1cs_constraints();
    EXPECT_EQ(digest.digest_size, 256u);
    EXPECT_EQ(pb.num_variables(), 256u);
    ASSERT_EQ(digest.bits.size(), 256u);
    EXPECT_EQ(digest.bits.front().index, 1u);
    EXPECT_EQ(digest.bits.back().index, 256u);
    EXPECT_EQ(pb.constraint_system.constraints.size(), 256u);
    pb.val(digest.bits[200]) = FieldT::one();
    EXPECT_TRUE(satisfied(pb));
    // 2 is not a bit, so its constraint fails.
    pb.val(digest.bits[200]) = FieldT(2);
    EXPECT_FALSE(satisfied(pb));
}

}  // namespace
}  // namespace sha256_gadget_test
