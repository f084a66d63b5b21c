/*
 * Checks the variable-base ScalarMult and window-based fixed_base_mul gadgets, each case on a
 * fresh protoboard. A test allocates the point coordinates (ScalarMult only) and the scalar bits,
 * builds the gadget, and calls generate_r1cs_constraints before generate_r1cs_witness. It then
 * compares the result with an expected point from jubjub_cases and pins the counts of variables
 * and constraints with closed formulas. Layout tests fix the exact variable indices and constraint
 * order. The remaining tests cover a hostile input point, non-bit scalar values and widths that
 * abort construction.
 */
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ethsnarks/src/jubjub/fixed_base_mul.hpp"
#include "ethsnarks/src/jubjub/scalar_mult.hpp"
#include "libsnark/gadgetlib1/witness_error.hpp"
#include "tests/gadgetlib/field_text.hpp"
#include "tests/jubjub/jubjub_cases.hpp"
#include "tests/jubjub/jubjub_test_support.hpp"

namespace {

using namespace jubjub_test;
using ethsnarks::jubjub::fixed_base_mul;
using ethsnarks::jubjub::ScalarMult;
using pelm_test::dec;
using pelm_test::term;
using pelm_test::Term;
using pelm_test::terms_of;
using Terms = std::vector<Term>;

// Full scalar width; every count formula below is written in terms of it.
constexpr size_t kBits = 254;

// Compares the coordinate texts, so only a case spelled exactly like kBase counts as the base.
bool is_base(const jubjub_cases::Point& p) {
    return std::string(p.x) == jubjub_cases::kBase.x && std::string(p.y) == jubjub_cases::kBase.y;
}

TEST(ScalarMultTest, MultiplesMatchPython) {
    for (const auto& c : jubjub_cases::kMultiples) {
        SCOPED_TRACE(c.k_hex);
        ProtoboardT pb;
        const VariableT x = input(pb, F(c.p.x)), y = input(pb, F(c.p.y));
        const VariableArrayT bits = scalar_bits(pb, c.k_hex, kBits);
        ScalarMult mult(pb, block_params(), x, y, bits, "");
        mult.generate_r1cs_constraints();
        mult.generate_r1cs_witness();
        // Each bit after the first costs a doubler of 6 constraints, a conditional of 2 and an
        // adder of 7, and the first conditional adds 2 more, so 15·254 − 13 = 3797 constraints.
        // Each constraint brings one new variable, so the count is 2 coordinates + 254 bits + 3797
        // = 4053.
        EXPECT_EQ(pb.num_variables(), 2 + kBits + 15 * kBits - 13);
        EXPECT_EQ(pb.constraint_system.constraints.size(), 15 * kBits - 13);
        EXPECT_TRUE(satisfied(pb));
        expect_point(pb.val(mult.result_x()), pb.val(mult.result_y()), c.kp);
    }
}

// fixed_base_mul takes the base as field constants rather than variables, so only cases whose
// input point is the base apply here.
TEST(FixedBaseMulTest, MultiplesOfTheBaseMatchPython) {
    for (const auto& c : jubjub_cases::kMultiples) {
        if (!is_base(c.p)) {
            continue;
        }
        SCOPED_TRACE(c.k_hex);
        ProtoboardT pb;
        const VariableArrayT bits = scalar_bits(pb, c.k_hex, kBits);
        fixed_base_mul mult(pb, block_params(), F(c.p.x), F(c.p.y), bits, "");
        mult.generate_r1cs_constraints();
        mult.generate_r1cs_witness();
        // Windows are two bits wide. Each window costs one x and one y lookup constraint, and each
        // join of windows costs a 7-constraint adder, so 127 windows give 2·127 + 7·126 = 1136. No
        // coordinate variables are allocated, so the count is the bits plus one variable per
        // constraint.
        EXPECT_EQ(pb.num_variables(), kBits + 1136);
        EXPECT_EQ(pb.constraint_system.constraints.size(), 1136u);
        EXPECT_TRUE(satisfied(pb));
        expect_point(pb.val(mult.result_x()), pb.val(mult.result_y()), c.kp);
    }
}

// Scalar 2 over two bits needs one doubler, two conditionals and one adder: 6 + 2·2 + 7 = 17
// constraints.
TEST(ScalarMultTest, TwoBitsLayout) {
    ProtoboardT pb;
    const VariableT x = input(pb, F(jubjub_cases::kBase.x)), y = input(pb, F(jubjub_cases::kBase.y));
    const VariableArrayT bits = scalar_bits(pb, "2", 2);
    ScalarMult mult(pb, block_params(), x, y, bits, "");
    mult.generate_r1cs_constraints();
    mult.generate_r1cs_witness();
    EXPECT_EQ(pb.num_variables(), 4u + 17u);
    ASSERT_EQ(pb.constraint_system.constraints.size(), 17u);
    ASSERT_EQ(mult.doublers.size(), 1u);
    ASSERT_EQ(mult.conditionals.size(), 2u);
    ASSERT_EQ(mult.adders.size(), 1u);
    // Index 0 is the constant one, 1 and 2 are the coordinates, and 3 and 4 are the bits.
    // Allocation then puts conditional 0 at 5–6, the doubler at 7–12, conditional 1 at 13–14 and
    // the adder at 15–21, an order that differs from the constraint order.
    EXPECT_EQ(mult.conditionals[0].out_x.index, 5u);
    EXPECT_EQ(mult.doublers[0].xx.index, 7u);
    EXPECT_EQ(mult.conditionals[1].out_x.index, 13u);
    EXPECT_EQ(mult.adders[0].x1y2.index, 15u);
    EXPECT_EQ(mult.result_y().index, 21u);
    const auto& constraints = pb.constraint_system.constraints;
    // The doubler's six constraints come first, then the conditionals, then the adder.
    EXPECT_EQ(terms_of(constraints[0]->getC()), (Terms{term(7, FieldT::one())}));
    EXPECT_EQ(terms_of(constraints[5]->getB()), (Terms{term(12, FieldT::one())}));
    EXPECT_EQ(terms_of(constraints[6]->getC()), (Terms{term(5, FieldT::one())}));
    // Constraint 8 is conditional 1's first and reads variable 11, inside the doubler's range
    // 7–12.
    EXPECT_EQ(terms_of(constraints[8]->getA()), (Terms{term(11, FieldT::one())}));
    EXPECT_EQ(terms_of(constraints[10]->getC()), (Terms{term(15, FieldT::one())}));
    expect_point(pb.val(mult.result_x()), pb.val(mult.result_y()), jubjub_cases::kMultiples[2].kp);
    // Covers the gadget's own variables, 5 through 21.
    expect_every_change_detected(pb, 5, 21);
}

TEST(ScalarMultTest, EveryOwnedValueIsBound) {
    ProtoboardT pb;
    const VariableT x = input(pb, F(jubjub_cases::kBase.x)), y = input(pb, F(jubjub_cases::kBase.y));
    const VariableArrayT bits = scalar_bits(pb, "b", 4);
    ScalarMult mult(pb, block_params(), x, y, bits, "");
    mult.generate_r1cs_constraints();
    mult.generate_r1cs_witness();
    // Scalar 0xb over four bits leaves 6 variables before the gadget (coordinates and bits) and
    // 15·4 − 13 = 47 owned by it, so the gadget's range starts at 7.
    EXPECT_EQ(pb.num_variables(), 6u + 15u * 4u - 13u);
    expect_every_change_detected(pb, 7, pb.num_variables());
}

// With the hostile point the witness is still generated, but the circuit must fail. For scalar 3
// the only failing constraint is the first adder's; for 0x2b7 more may fail, but that one must be
// among them.
TEST(ScalarMultTest, HostilePublicKeyGivesAnUnsatisfiedCircuit) {
    struct Case {
        const char* k_hex;
        bool only_first_adder_fails;
    };
    for (const Case& c : {Case{"3", true}, Case{"2b7", false}}) {
        SCOPED_TRACE(c.k_hex);
        ProtoboardT pb;
        const VariableT x = input(pb, F(jubjub_cases::kHostileKey.x)),
                        y = input(pb, F(jubjub_cases::kHostileKey.y));
        const VariableArrayT bits = scalar_bits(pb, c.k_hex, kBits);
        ScalarMult mult(pb, block_params(), x, y, bits, "");
        mult.generate_r1cs_constraints();
        mult.generate_r1cs_witness();
        // 253 doublers and 254 conditionals come first; the 7th constraint of the first adder has the
        // zero denominator.
        const size_t first_adder_y = 6 * (kBits - 1) + 2 * kBits + 6;
        const std::vector<size_t> failing = failing_constraints(pb);
        if (c.only_first_adder_fails) {
            EXPECT_EQ(failing, std::vector<size_t>{first_adder_y});
        } else {
            EXPECT_NE(std::find(failing.begin(), failing.end(), first_adder_y), failing.end());
        }
        EXPECT_FALSE(satisfied(pb));
    }
}

TEST(ScalarMultTest, NonBitScalarValuesCompleteUnsatisfied) {
    ProtoboardT pb;
    const VariableT x = input(pb, F(jubjub_cases::kBase.x)), y = input(pb, F(jubjub_cases::kBase.y));
    const VariableArrayT bits = scalar_bits(pb, "5", 8);
    // Bit 1 is set to 2 after allocation and before the gadget exists. ScalarMult still completes
    // its witness and only fails satisfaction.
    pb.val(bits[1]) = FieldT(2);
    ScalarMult mult(pb, block_params(), x, y, bits, "");
    mult.generate_r1cs_constraints();
    mult.generate_r1cs_witness();
    EXPECT_FALSE(satisfied(pb));
}

// Four bits form two 2-bit windows: two x lookups, two y lookups and one adder, so 4 + 7 = 11
// constraints.
TEST(FixedBaseMulTest, FourBitsLayoutAndWindowTables) {
    ProtoboardT pb;
    const VariableArrayT bits = scalar_bits(pb, "7", 4);
    fixed_base_mul mult(pb, block_params(), F(jubjub_cases::kBase.x), F(jubjub_cases::kBase.y), bits, "");
    mult.generate_r1cs_constraints();
    mult.generate_r1cs_witness();
    EXPECT_EQ(pb.num_variables(), 4u + 11u);
    ASSERT_EQ(pb.constraint_system.constraints.size(), 11u);
    ASSERT_EQ(mult.lookups_x.size(), 2u);
    ASSERT_EQ(mult.lookups_y.size(), 2u);
    ASSERT_EQ(mult.adders.size(), 1u);
    // Lookup results are allocated x then y per window (5–8), and the adder then owns 9–15.
    EXPECT_EQ(mult.lookups_x[0].result().index, 5u);
    EXPECT_EQ(mult.lookups_y[0].result().index, 6u);
    EXPECT_EQ(mult.lookups_x[1].result().index, 7u);
    EXPECT_EQ(mult.lookups_y[1].result().index, 8u);
    EXPECT_EQ(mult.adders[0].x1y2.index, 9u);
    EXPECT_EQ(mult.result_y().index, 15u);
    // Window 1 reads the scalar's third and fourth bits, variables 3 and 4.
    EXPECT_EQ(mult.lookups_x[1].b[0].index, 3u);
    EXPECT_EQ(mult.lookups_x[1].b[1].index, 4u);

    const auto& table_x = mult.lookups_x[1].c;
    const auto& table_y = mult.lookups_y[1].c;
    ASSERT_EQ(table_x.size(), 4u);
    ASSERT_EQ(table_y.size(), 4u);
    // Entry 0 of each table is (0, 1), the Edwards identity, and entries 1–3 must equal kWindow1.
    EXPECT_EQ(table_x[0], FieldT::zero());
    EXPECT_EQ(table_y[0], FieldT::one());
    for (size_t j = 1; j < 4; ++j) {
        expect_point(table_x[j], table_y[j], jubjub_cases::kWindow1[j - 1]);
    }
    // Constraints: the x lookups, the y lookups, then the adder.
    EXPECT_EQ(terms_of(pb.constraint_system.constraints[4]->getC()), (Terms{term(9, FieldT::one())}));
    // 7 = 3 + 1·4: window 0 selects 3B, window 1 selects 4B.
    expect_point(pb.val(mult.result_x()), pb.val(mult.result_y()), jubjub_cases::kBaseTimes7);
}

TEST(FixedBaseMulTest, EveryOwnedValueIsBound) {
    ProtoboardT pb;
    const VariableArrayT bits = scalar_bits(pb, "27", 6);
    fixed_base_mul mult(pb, block_params(), F(jubjub_cases::kBase.x), F(jubjub_cases::kBase.y), bits, "");
    mult.generate_r1cs_constraints();
    mult.generate_r1cs_witness();
    // Three windows give 2·3 + 7·2 = 20 constraints and variables, after the 6 bits.
    EXPECT_EQ(pb.num_variables(), 6u + 9u * 3u - 7u);
    expect_every_change_detected(pb, 7, pb.num_variables());
}

// A single window needs no adder: the two lookup constraints and their two results are the whole
// gadget, and k = 0 must yield the identity entry.
TEST(FixedBaseMulTest, OneWindowGivesTheLookupPair) {
    for (unsigned k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        ProtoboardT pb;
        const VariableArrayT bits = scalar_bits(pb, std::to_string(k), 2);
        fixed_base_mul mult(pb, block_params(), F(jubjub_cases::kBase.x), F(jubjub_cases::kBase.y), bits, "");
        mult.generate_r1cs_constraints();
        mult.generate_r1cs_witness();
        EXPECT_EQ(pb.num_variables(), 2u + 2u);
        EXPECT_TRUE(satisfied(pb));
        expect_point(pb.val(mult.result_x()), pb.val(mult.result_y()), jubjub_cases::kMultiples[k].kp);
    }
}

// Unlike ScalarMult, fixed_base_mul rejects a bit valued 2 during witness generation by throwing
// WitnessError.
TEST(FixedBaseMulTest, NonBitScalarValueIsAWitnessError) {
    ProtoboardT pb;
    const VariableArrayT bits = scalar_bits(pb, "5", 8);
    pb.val(bits[3]) = FieldT(2);
    fixed_base_mul mult(pb, block_params(), F(jubjub_cases::kBase.x), F(jubjub_cases::kBase.y), bits, "");
    mult.generate_r1cs_constraints();
    EXPECT_THROW(mult.generate_r1cs_witness(), libsnark::WitnessError);
}

// ScalarMult needs at least two bits. fixed_base_mul needs a non-empty scalar whose width is a
// multiple of its 2-bit window, so 3 bits aborts. The expected messages are regexes, hence the
// escaped parentheses.
TEST(ScalarMultDeathTest, WidthsTheGadgetsCannotBuild) {
    ProtoboardT pb;
    const VariableT x = input(pb, F(jubjub_cases::kBase.x)), y = input(pb, F(jubjub_cases::kBase.y));
    const VariableArrayT one_bit = scalar_bits(pb, "1", 1);
    const VariableArrayT three_bits = scalar_bits(pb, "1", 3);
    const FieldT bx = F(jubjub_cases::kBase.x);
    const FieldT by = F(jubjub_cases::kBase.y);
    EXPECT_DEATH(ScalarMult(pb, block_params(), x, y, one_bit, ""), "in_scalar.size\\(\\) > 1");
    EXPECT_DEATH(fixed_base_mul(pb, block_params(), bx, by, three_bits, ""),
                 "\\(in_scalar.size\\(\\) % window_size_bits\\) == 0");
    EXPECT_DEATH(fixed_base_mul(pb, block_params(), bx, by, VariableArrayT(), ""), "!in_scalar.empty\\(\\)");
}

}  // namespace
