/*
 * Tests small gadgets on a protoboard: the boolean constraint, dual_variable_gadget (a packed
 * value with its bits), disjunction_gadget and comparison_gadget. For each, the tests check the
 * indices the constructor allocates, the count and terms of the constraints it adds, and the
 * witness it computes. They also check that changing one output value breaks satisfaction and that
 * out-of-range inputs raise WitnessError. Comparison cases come from a table of expected values,
 * checked at small widths and at the 32- and 64-bit edges.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libff/algebra/fields/bigint.hpp"
#include "libsnark/gadgetlib1/gadgets/boolean_constraint.hpp"
#include "libsnark/gadgetlib1/gadgets/comparison_gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/disjunction_gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/dual_variable_gadget.hpp"
#include "libsnark/gadgetlib1/gadgets/packing_gadget.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/gadgetlib/field_text.hpp"

namespace {

using pelm_test::dec;
using pelm_test::FieldT;
using pelm_test::term;
using pelm_test::Term;
using pelm_test::terms_of;
using Board = libsnark::protoboard<FieldT>;
using PbVar = libsnark::pb_variable<FieldT>;
using PbArray = libsnark::pb_variable_array<FieldT>;
using Terms = std::vector<Term>;

FieldT F(long x) {
    return FieldT(x);
}

// Checks the board's constraints against the board's own values.
bool satisfied(const Board& pb) {
    return pb.constraint_system.is_satisfied(pb.values);
}

// Allocates one new variable and returns it.
PbVar fresh(Board& pb) {
    PbVar v;
    v.allocate(pb);
    return v;
}

TEST(BooleanConstraint, IsVTimesOneMinusVEqualsZero) {
    Board pb;
    const PbVar v = fresh(pb);
    // Adds v·(1 - v) = 0, with C stored as a zero constant term rather than left empty.
    libsnark::generate_boolean_r1cs_constraint<FieldT>(pb, v);
    const auto& constraint = *pb.constraint_system.constraints.at(0);
    EXPECT_EQ(terms_of(constraint.getA()), (Terms{term(1, F(1))}));
    EXPECT_EQ(terms_of(constraint.getB()), (Terms{term(0, F(1)), term(1, -F(1))}));
    EXPECT_EQ(terms_of(constraint.getC()), (Terms{term(0, F(0))}));
    for (const long value : {0L, 1L}) {
        pb.val(v) = F(value);
        EXPECT_TRUE(satisfied(pb));
    }
    // 2·(1 - 2) = -2, which is not zero.
    pb.val(v) = F(2);
    EXPECT_FALSE(satisfied(pb));
}

TEST(DualVariable, AllocatesPackedFirstAndCountsConstraints) {
    Board pb;
    // One variable first, so the gadget's indices start at 2.
    fresh(pb);
    libsnark::dual_variable_gadget<FieldT> dual(pb, 8);
    // Eight bits plus the packed variable add 9 variables.
    EXPECT_EQ(pb.num_variables(), 1u + 9u);
    EXPECT_EQ(dual.packed.index, 2u);
    EXPECT_EQ(dual.bits.front().index, 3u);
    EXPECT_EQ(dual.bits.back().index, 10u);
    // With true the gadget adds the packing constraint plus one booleanity constraint per bit (1 +
    // 8). With false, as the next call shows, it adds only the packing constraint.
    dual.generate_r1cs_constraints(true);
    EXPECT_EQ(pb.constraint_system.constraints.size(), 9u);
    dual.generate_r1cs_constraints(false);
    EXPECT_EQ(pb.constraint_system.constraints.size(), 10u);
    // The packing constraint: 1 · Σ 2^i bit_i = packed.
    const auto& packing = *pb.constraint_system.constraints.at(0);
    EXPECT_EQ(terms_of(packing.getA()), (Terms{term(0, F(1))}));
    EXPECT_EQ(terms_of(packing.getB()).size(), 8u);
    // The last bit, index 10, has weight 2^7 = 128.
    EXPECT_EQ(terms_of(packing.getB())[7], term(10, F(128)));
    EXPECT_EQ(terms_of(packing.getC()), (Terms{term(2, F(1))}));

    const PbVar given = fresh(pb);
    const size_t before = pb.num_variables();
    // Reuses the given packed variable and allocates only its 16 bits.
    libsnark::dual_variable_gadget<FieldT> from_packed(pb, given, 16);
    EXPECT_EQ(pb.num_variables(), before + 16);
    EXPECT_EQ(from_packed.packed.index, given.index);
    // Reuses the existing bits and allocates only a new packed variable, one more in total.
    libsnark::dual_variable_gadget<FieldT> from_bits(pb, dual.bits);
    EXPECT_EQ(pb.num_variables(), before + 17);
    EXPECT_EQ(from_bits.bits[0].index, dual.bits[0].index);

    const libsnark::dual_variable_gadget<FieldT> copy(dual);
    EXPECT_EQ(copy.consistency_check, dual.consistency_check);
}

TEST(DualVariable, WitnessBothWays) {
    Board pb;
    libsnark::dual_variable_gadget<FieldT> dual(pb, 8);
    dual.generate_r1cs_constraints(true);

    pb.val(dual.packed) = F(5);
    // 5 is 101 in binary, so bits 0 and 2 are set, lowest first.
    dual.generate_r1cs_witness_from_packed();
    EXPECT_EQ(dual.bits.get_bits(pb),
              (libff::bit_vector{true, false, true, false, false, false, false, false}));
    EXPECT_TRUE(satisfied(pb));
    // The bits now read 13 while packed is still 5, so the packing constraint fails.
    pb.val(dual.bits[3]) = F(1);
    EXPECT_FALSE(satisfied(pb));

    dual.bits.fill_with_bits(pb, libff::bit_vector(8, true));
    dual.generate_r1cs_witness_from_bits();
    // Eight set bits pack to 255.
    EXPECT_EQ(dec(pb.val(dual.packed)), "255");
    EXPECT_TRUE(satisfied(pb));
    pb.val(dual.packed) = F(254);
    EXPECT_FALSE(satisfied(pb));

    // 3 is not a bit.
    pb.val(dual.bits[0]) = F(3);
    EXPECT_THROW(dual.generate_r1cs_witness_from_bits(), libsnark::WitnessError);
}

TEST(DualVariable, ValuesWiderThanTheBitsAreWitnessErrors) {
    Board pb;
    libsnark::dual_variable_gadget<FieldT> dual(pb, 8);
    dual.bits.fill_with_bits(pb, libff::bit_vector{true, true, false, false, false, false, false, false});
    // 256 needs nine bits.
    pb.val(dual.packed) = F(256);
    EXPECT_THROW(dual.generate_r1cs_witness_from_packed(), libsnark::WitnessError);
    EXPECT_EQ(dec(dual.bits.get_field_element_from_bits(pb)), "3");  // the bits are left unchanged
    // -1 is the largest field element, far wider than eight bits.
    pb.val(dual.packed) = -F(1);
    EXPECT_THROW(dual.generate_r1cs_witness_from_packed(), libsnark::WitnessError);

    // With zero bits only the value 0 fits.
    libsnark::dual_variable_gadget<FieldT> empty(pb, 0);
    pb.val(empty.packed) = F(0);
    EXPECT_NO_THROW(empty.generate_r1cs_witness_from_packed());
    pb.val(empty.packed) = F(1);
    EXPECT_THROW(empty.generate_r1cs_witness_from_packed(), libsnark::WitnessError);
}

TEST(Disjunction, OutputIsOneExactlyWhenTheSumIsNonZero) {
    Board pb;
    PbArray inputs;
    inputs.allocate(pb, 3);
    const PbVar output = fresh(pb);
    libsnark::disjunction_gadget<FieldT> gadget(pb, inputs, output);
    // Inputs take 1 to 3 and output 4, so the inverse gets 5.
    EXPECT_EQ(gadget.sum_inverse.index, 5u);
    gadget.generate_r1cs_constraints();
    ASSERT_EQ(pb.constraint_system.constraints.size(), 2u);
    const auto& first = *pb.constraint_system.constraints[0];
    // The first constraint is inverse·(x1 + x2 + x3) = output. The second has A = 1 - output and C
    // = 0.
    EXPECT_EQ(terms_of(first.getA()), (Terms{term(5, F(1))}));
    EXPECT_EQ(terms_of(first.getB()), (Terms{term(1, F(1)), term(2, F(1)), term(3, F(1))}));
    EXPECT_EQ(terms_of(first.getC()), (Terms{term(4, F(1))}));
    const auto& second = *pb.constraint_system.constraints[1];
    EXPECT_EQ(terms_of(second.getA()), (Terms{term(0, F(1)), term(4, -F(1))}));
    EXPECT_EQ(terms_of(second.getC()), (Terms{term(0, F(0))}));

    // {5, -5, 0} sums to zero, so the output is 0 even though two inputs are nonzero: the gadget
    // looks at the sum.
    const std::vector<std::vector<long>> cases{{0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {5, -5, 0}, {0, 0, 7}};
    for (const auto& values : cases) {
        for (size_t i = 0; i < 3; ++i) {
            pb.val(inputs[i]) = F(values[i]);
        }
        gadget.generate_r1cs_witness();
        const bool any = values[0] + values[1] + values[2] != 0;
        EXPECT_EQ(pb.val(output), any ? F(1) : F(0));
        // The witness is the inverse of the sum, or zero when the sum is zero.
        EXPECT_EQ(pb.val(gadget.sum_inverse), any ? F(values[0] + values[1] + values[2]).inverse() : F(0));
        EXPECT_TRUE(satisfied(pb));
        // The opposite output breaks one of the two constraints.
        pb.val(output) = any ? F(0) : F(1);
        EXPECT_FALSE(satisfied(pb));
    }
}

TEST(DisjunctionDeathTest, NeedsAnInput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Board pb;
    const PbVar output = fresh(pb);
    EXPECT_DEATH(libsnark::disjunction_gadget<FieldT>(pb, PbArray(), output), "inputs.size\\(\\) >= 1");
}

// diff is the expected decimal value of diff_packed, which constraint 6 below sets to 2^n - a + b.
// For n = 4, a = 3, b = 5: 16 - 3 + 5 = 18. Bit 4 is set, so less_or_eq is 1, and the low bits are
// nonzero, so less is 1.
struct ComparisonCase {
    size_t n;
    uint64_t a;
    uint64_t b;
    const char* diff;
    int less_or_eq;
    int low_bits_nonzero;
    int less;
};

// From tools/gen_gadget_cases.py.
const ComparisonCase kComparisons[] = {
    {4, 3u, 5u, "18", 1, 1, 1},
    {4, 7u, 7u, "16", 1, 0, 0},
    {4, 9u, 2u, "9", 0, 1, 0},
    {4, 0u, 0u, "16", 1, 0, 0},
    {4, 0u, 15u, "31", 1, 1, 1},
    {4, 15u, 0u, "1", 0, 1, 0},
    {4, 14u, 15u, "17", 1, 1, 1},
    {4, 15u, 14u, "15", 0, 1, 0},
    {1, 0u, 1u, "3", 1, 1, 1},
    {1, 1u, 0u, "1", 0, 1, 0},
    {8, 200u, 201u, "257", 1, 1, 1},
    {8, 255u, 255u, "256", 1, 0, 0},
    {32, 4294967295u, 4294967294u, "4294967295", 0, 1, 0},
    {64, 9223372036854775808ull, 9223372036854775809ull, "18446744073709551617", 1, 1, 1},
};

// Goes through a bigint from the unsigned value instead of long as F does, so the 64-bit cases at
// and above 2^63 enter unsigned.
FieldT from_u64(uint64_t x) {
    return FieldT(libff::bigint<4>(static_cast<unsigned long>(x)));
}

TEST(Comparison, DecidesAtTheBoundaries) {
    for (const ComparisonCase& c : kComparisons) {
        SCOPED_TRACE(std::to_string(c.n) + " bits, " + std::to_string(c.a) + " vs " + std::to_string(c.b));
        Board pb;
        const PbVar a = fresh(pb);
        const PbVar b = fresh(pb);
        const PbVar less = fresh(pb);
        const PbVar less_or_eq = fresh(pb);
        libsnark::comparison_gadget<FieldT> gadget(pb, c.n, a, b, less, less_or_eq);
        // Besides the four operands the gadget allocates n diff bits, diff_packed,
        // low_bits_nonzero and the inverse. Bit n is less_or_eq itself.
        EXPECT_EQ(pb.num_variables(), 4 + c.n + 3);
        gadget.generate_r1cs_constraints();
        // For n = 3 the ten constraints below are 3 + 7: the 3 low-bit booleanity constraints plus
        // 7 others.
        EXPECT_EQ(pb.constraint_system.constraints.size(), c.n + 7);

        pb.val(a) = from_u64(c.a);
        pb.val(b) = from_u64(c.b);
        gadget.generate_r1cs_witness();
        // For a = b = 7: 16 - 7 + 7 = 16. Only bit 4 is set, so less_or_eq = 1 and
        // low_bits_nonzero = 0, giving less = 0.
        EXPECT_EQ(dec(pb.val(gadget.diff_packed)), c.diff);
        EXPECT_EQ(pb.val(less_or_eq), F(c.less_or_eq));
        EXPECT_EQ(pb.val(gadget.low_bits_nonzero), F(c.low_bits_nonzero));
        EXPECT_EQ(pb.val(less), F(c.less));
        EXPECT_TRUE(satisfied(pb));
        // less = less_or_eq·low_bits_nonzero, so the flipped value cannot hold.
        pb.val(less) = F(1 - c.less);
        EXPECT_FALSE(satisfied(pb));
    }
}

TEST(Comparison, VariablesAndConstraintsInOrder) {
    Board pb;
    const PbVar a = fresh(pb);
    const PbVar b = fresh(pb);
    const PbVar less = fresh(pb);
    const PbVar less_or_eq = fresh(pb);
    libsnark::comparison_gadget<FieldT> gadget(pb, 3, a, b, less, less_or_eq);
    // Bits 5, 6, 7 then less_or_eq; diff_packed 8; low_bits_nonzero 9; the OR gadget's inverse 10.
    EXPECT_EQ(gadget.diff_bits[0].index, 5u);
    // The top diff bit is less_or_eq itself, not a new variable.
    EXPECT_EQ(gadget.diff_bits[3].index, less_or_eq.index);
    EXPECT_EQ(gadget.diff_packed.index, 8u);
    EXPECT_EQ(gadget.low_bits_nonzero.index, 9u);
    EXPECT_EQ(gadget.nonzero_test->sum_inverse.index, 10u);
    gadget.generate_r1cs_constraints();
    const auto& constraints = pb.constraint_system.constraints;
    ASSERT_EQ(constraints.size(), 10u);
    EXPECT_EQ(terms_of(constraints[0]->getA()), (Terms{term(9, F(1))}));  // booleanity of low_bits_nonzero
    // Index 4 (less_or_eq, weight 8) sorts before the low bits 5, 6 and 7.
    EXPECT_EQ(terms_of(constraints[1]->getB()),
              (Terms{term(4, F(8)), term(5, F(1)), term(6, F(2)), term(7, F(4))}));  // packing, sorted
    EXPECT_EQ(terms_of(constraints[5]->getA()), (Terms{term(4, F(1))}));  // booleanity of less_or_eq
    // Sets diff_packed = 8 - a + b, with 8 = 2^3.
    EXPECT_EQ(terms_of(constraints[6]->getB()), (Terms{term(0, F(8)), term(1, -F(1)), term(2, F(1))}));
    EXPECT_EQ(terms_of(constraints[6]->getC()), (Terms{term(8, F(1))}));
    // The disjunction's sum runs over the three low bits.
    EXPECT_EQ(terms_of(constraints[7]->getB()), (Terms{term(5, F(1)), term(6, F(1)), term(7, F(1))}));
    EXPECT_EQ(terms_of(constraints[9]->getA()), (Terms{term(4, F(1))}));
    // less = less_or_eq·low_bits_nonzero.
    EXPECT_EQ(terms_of(constraints[9]->getB()), (Terms{term(9, F(1))}));
    EXPECT_EQ(terms_of(constraints[9]->getC()), (Terms{term(3, F(1))}));
}

TEST(Comparison, OperandsAboveTheWidthAreWitnessErrors) {
    Board pb;
    const PbVar a = fresh(pb);
    const PbVar b = fresh(pb);
    const PbVar less = fresh(pb);
    const PbVar less_or_eq = fresh(pb);
    libsnark::comparison_gadget<FieldT> gadget(pb, 4, a, b, less, less_or_eq);
    pb.val(a) = F(0);
    // 16 does not fit in 4 bits.
    pb.val(b) = F(16);
    EXPECT_THROW(gadget.generate_r1cs_witness(), libsnark::WitnessError);
    // 40 does not fit either, on the a side.
    pb.val(a) = F(40);
    pb.val(b) = F(3);
    EXPECT_THROW(gadget.generate_r1cs_witness(), libsnark::WitnessError);
}

}  // namespace
